/*
 * Reads and writes bracket-sectioned text files made of key = 'value' lines, and converts the
 * numbers, colours and names in them. For input, LineReader loads the whole file at construction
 * and BlockReader groups its lines into blocks by header. Preamble has to run before bNextBlock,
 * because it stops at the first bracket line and flags a matching header for the next call. For
 * output, LineWriter puts lines into a staged file that bClose commits or aborts.
 */
#include "GCPText.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <limits>

#include "ResourceStrings.h"
#include "VectorStrings.h"
#include "plat/file_checks.h"
#include "plat/status.h"
#include "plat/ui/msgbox.h"

namespace gcptext {

namespace {

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

void Say(const std::string& text) {
    RMessageBox(static_cast<HWND>(nullptr), text.c_str(), nullptr, MB_OK | MB_ICONERROR);
}

}  // namespace

// The value runs from the first quote after '=' to the last quote on the line, so Name = 'a'b'
// gives a'b. With fewer than two quotes the key is still returned, but without a value.
std::optional<KeyLine> SplitKeyLine(const std::string& line) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) return std::nullopt;
    KeyLine k;
    k.key = Trim(line.substr(0, eq));
    const auto first = line.find('\'', eq + 1);
    const auto last = line.rfind('\'');
    if (first != std::string::npos && last != first) k.value = line.substr(first + 1, last - first - 1);
    return k;
}

// Trailing text is ignored and text without a number gives 0. Values beyond 32 bits saturate:
// 99999999999 becomes 2147483647.
int32_t ParseInt(const std::string& text) {
    const char* s = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s, &end, 10);
    if (end == s) return 0;
    return static_cast<int32_t>(std::clamp<long long>(v, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
}

double ParseDouble(const std::string& text) {
    const char* s = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(s, &end);
    return end == s ? 0.0 : v;
}

// ParseInt stops at each comma, so the tail of the string can be passed as it is. "(255, 128, 0)"
// gives 255 | 128 << 8 = 33023. Components keep only their low 8 bits, so 256 turns into 0.
std::optional<COLORREF> ParseColor(const std::string& text) {
    const auto open = text.find('(');
    if (open == std::string::npos) return std::nullopt;
    const auto close = text.find(')', open + 1);
    if (close == std::string::npos) return std::nullopt;
    const std::string inner = text.substr(open + 1, close - open - 1);
    const auto c1 = inner.find(',');
    if (c1 == std::string::npos) return std::nullopt;
    const auto c2 = inner.find(',', c1 + 1);
    if (c2 == std::string::npos) return std::nullopt;
    const auto r = static_cast<uint32_t>(ParseInt(inner)) & 0xFF;
    const auto g = static_cast<uint32_t>(ParseInt(inner.substr(c1 + 1))) & 0xFF;
    const auto b = static_cast<uint32_t>(ParseInt(inner.substr(c2 + 1))) & 0xFF;
    return static_cast<COLORREF>(r | g << 8 | b << 16);
}

LineReader::LineReader(const char* path) {
    if (!path) return;
    std::string text;
    const int rc = plat::ReadInputFile(path, kMaxGCPFileBytes, text);
    if (rc == plat::kMoreData) Say(TooLargeText(path, kMaxGCPFileBytes));
    // After any failed read m_open is not set, and bNext then reports the end at once. Only an
    // oversized file is announced to the user.
    if (rc != plat::kOk) return;
    m_in.str(std::move(text));
    m_open = true;
}

bool LineReader::bNext(std::string& line) {
    line.clear();
    if (!m_open) return false;
    bool any = false;
    for (int c; (c = m_in.get()) != EOF;) {
        any = true;
        if (c == '\n') break;
        // Characters past the limit are still consumed, so the rest of an overlong line cannot
        // show up as the next line.
        if (line.size() < kMaxGCPLine) line.push_back(static_cast<char>(c));
    }
    // Nothing read at all means the end; an empty line still returns true.
    if (!any) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool Block::bHas(const std::string& key) const {
    return values.count(key) != 0;
}

// A key that was stored without a quoted value also gives nullopt; bHas tells that case from a
// missing key.
std::optional<std::string> Block::Get(const std::string& key) const {
    const auto it = values.find(key);
    return it == values.end() ? std::nullopt : it->second;
}

BlockReader::BlockReader(const char* path, std::string word, std::vector<std::string> keys)
    : m_lines(path), m_word(std::move(word)), m_keys(std::move(keys)) {}

bool BlockReader::bIsHeader(const std::string& line) const {
    const std::string t = Trim(line);
    return !t.empty() && t[0] == '[' && t.find(m_word) != std::string::npos;
}

void BlockReader::Keep(Block& block, const std::string& line,
                       const std::vector<std::string>& keys) const {
    const auto k = SplitKeyLine(line);
    // The first occurrence of a key wins and later duplicates are dropped.
    if (!k || block.bHas(k->key)) return;
    if (std::find(keys.begin(), keys.end(), k->key) == keys.end()) return;
    block.values.emplace(k->key, k->value);
}

Block BlockReader::Preamble(const std::vector<std::string>& keys) {
    Block block;
    std::string line;
    while (m_lines.bNext(line)) {
        if (!Trim(line).empty() && Trim(line)[0] == '[') {
            if (bIsHeader(line)) {
                m_pending = line;
                m_hasPending = true;
            }
            return block;
        }
        Keep(block, line, keys);
    }
    m_end = true;
    return block;
}

// The header that ends one block starts the next, so it is remembered in m_hasPending. A bracket
// line without the word also ends the block, and the next call skips that section's lines until a
// header matches. A block cut off by the end of the file is still returned.
bool BlockReader::bNextBlock(Block& block) {
    block = Block{};
    std::string line;
    if (!m_hasPending) {
        for (;;) {
            if (m_end || !m_lines.bNext(line)) {
                m_end = true;
                return false;
            }
            if (bIsHeader(line)) break;
        }
    }
    m_hasPending = false;
    while (m_lines.bNext(line)) {
        const std::string t = Trim(line);
        if (!t.empty() && t[0] == '[') {
            if (bIsHeader(line)) m_hasPending = true;
            return true;
        }
        Keep(block, line, m_keys);
    }
    m_end = true;
    return true;
}

LineWriter::LineWriter(const char* path) {
    if (!path) return;
    m_path = path;
    m_out = m_staged.Open(m_path, plat::StagedKind::kKeptFile) == plat::kOk ? m_staged.Stream() : nullptr;
    if (!m_out) Say(CreateFailureText(m_path));
}

void LineWriter::Line(const std::string& text) {
    // The first error is kept for bClose to report, and later lines are skipped.
    if (!m_out || m_error) return;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), m_out) != text.size() ||
        std::fwrite("\r\n", 1, 2, m_out) != 2)
        m_error = errno ? errno : EIO;
}

bool LineWriter::bClose() {
    if (!m_out) return false;
    // Clearing the stream makes a second bClose return false without committing again.
    m_out = nullptr;
    if (!m_error) {
        errno = 0;
        if (m_staged.Commit() == plat::kOk) return true;
        m_error = errno ? errno : EIO;
    }
    m_staged.Abort();
    Say(WriteFailureText(m_path, m_error));
    return false;
}

std::string Format(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // vsnprintf returns the length the full text would have had, so it is capped at the 511
    // characters that fit.
    return n < 0 ? std::string() : std::string(buffer, std::min<size_t>(n, sizeof buffer - 1));
}

// A line break inside a name would split its entry over two lines of the file.
std::string NameForFile(const std::string& name) {
    std::string s = name;
    std::replace(s.begin(), s.end(), '\r', ' ');
    std::replace(s.begin(), s.end(), '\n', ' ');
    return s;
}

std::string ColorText(COLORREF color) {
    return Format("(%d, %d, %d)", static_cast<int>(color & 0xFF),
                  static_cast<int>((color >> 8) & 0xFF), static_cast<int>((color >> 16) & 0xFF));
}

// Growth leaves spare elements: storing index 0 in an empty array makes its size 5, and index 5
// makes it 10. The caller must therefore keep its own count instead of using GetSize.
void Store(GCPArray& points, int index, const GCPData& point) {
    if (index >= points.GetSize()) points.SetSize(index + 5);
    points[index] = point;
}

}  // namespace gcptext
