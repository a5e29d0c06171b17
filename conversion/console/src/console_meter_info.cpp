#include "ConsoleMeterInfo.h"

#include <omp.h>

#include <algorithm>
#include <cstdint>

namespace {

constexpr size_t kTextLimit = 1023;

// Longest prefix of at most limit bytes that ends on a character of the UTF-8 text.
size_t Utf8Prefix(const std::string& text, size_t limit) {
    if (text.size() <= limit) return text.size();
    size_t n = limit;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

std::string Seconds(const char* format, double seconds) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, seconds);
    return buf;
}

}  // namespace

CConsoleMeterInfo::CConsoleMeterInfo(std::FILE* out, bool terminal, int flags)
    : CMeterInfo(CString()),
      m_out(out),
      m_terminal(terminal),
      m_iFlags(flags),
      m_dStart(omp_get_wtime()) {}

CConsoleMeterInfo::~CConsoleMeterInfo() {
    if (!m_held.empty()) std::fwrite(m_held.data(), 1, m_held.size(), m_out);
    std::fflush(m_out);
}

double CConsoleMeterInfo::Elapsed() const {
    return omp_get_wtime() - m_dStart;
}

void CConsoleMeterInfo::Emit(const std::string& text) {
    if (text.empty()) return;
    m_atLineStart = text.back() == '\n';
    if (m_terminal) {
        std::fwrite(text.data(), 1, text.size(), m_out);
        return;
    }
    m_held += text;
    const size_t end = m_held.rfind('\n');
    if (end == std::string::npos) return;
    std::fwrite(m_held.data(), 1, end + 1, m_out);
    m_held.erase(0, end + 1);
}

void CConsoleMeterInfo::Flush() {
    std::fflush(m_out);
}

void CConsoleMeterInfo::SetText(const char* text) {
    const std::string t = text ? text : "";
    m_text.assign(t, 0, Utf8Prefix(t, kTextLimit));
}

void CConsoleMeterInfo::SetPos(int position) {
    m_iPos = position;
    if (position == 0) {
        m_iDrawn = 0;
        Emit((m_iFlags & kFlagShowTimes) ? "\n" + m_text + Seconds(" - %lg\n", Elapsed())
                                         : "\n" + m_text + "\n");
        Emit("0%-----------------------------100%\n");
    }
    DrawBar();
}

void CConsoleMeterInfo::SetRange(uint64_t lower, uint64_t upper) {
    SetRange(static_cast<int>(static_cast<uint32_t>(lower)),
             static_cast<int>(static_cast<uint32_t>(upper)));
}

void CConsoleMeterInfo::SetRange(int lower, int upper) {
    m_iMin = lower;
    m_iMax = upper;
    m_iDrawn = 0;
}

void CConsoleMeterInfo::GetRange(int* lower, int* upper) {
    if (lower) *lower = m_iMin;
    if (upper) *upper = m_iMax;
}

void CConsoleMeterInfo::GetPos(int* position) {
    if (position) *position = m_iPos;
}

void CConsoleMeterInfo::StepIt() {
    if (m_iPos < INT32_MAX) ++m_iPos;
    DrawBar();
}

void CConsoleMeterInfo::ShowElapsed() {
    if (m_iFlags & kFlagShowTimes) Emit(Seconds(" - %lg", Elapsed()));
    Flush();
}

void CConsoleMeterInfo::DrawBar() {
    const int64_t span = static_cast<int64_t>(m_iMax) - m_iMin;
    if (span != 0) {
        // 64-bit: a large position must not overflow; a position outside the range draws an empty
        // or a full bar.
        const int64_t target =
            std::clamp<int64_t>(static_cast<int64_t>(m_iPos) * kBarWidth / span, 0, kBarWidth);
        if (target > m_iDrawn) Emit(std::string(static_cast<size_t>(target - m_iDrawn), '|'));
        if (target == kBarWidth && m_iDrawn != kBarWidth) {
            Emit((m_iFlags & kFlagShowTimes) ? Seconds(" - %lg\n", Elapsed()) : "\n");
        }
        m_iDrawn = static_cast<int>(target);
    }
    Flush();
}

void CConsoleMeterInfo::EndLine() {
    if (!m_atLineStart) Emit("\n");
    Flush();
}
