/*
 * Brings a folder path into a comparable text form and converts between UTF-8 and UTF-16, writing
 * a visible ASCII escape for each invalid unit instead of failing. Both converters collect output
 * in a Staged buffer and take their escapes from FormatA. Trailing backslashes have to go before
 * LongPathForm looks the folder up, and upper-casing has to follow it, because the lookup needs
 * the spelling used on disk. The CRC table and the locale of UpperCase are built once and only
 * read afterwards.
 */
#include "dk_text.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <locale>
#include <stdexcept>
#include <vector>

namespace deploykit {
namespace {

// Built once, before first use, by the thread-safe initialisation of a function-local static.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Appends through a staging buffer of 1000 units, flushed when full and at the end.
template <class S>
class Staged {
public:
    explicit Staged(S& out) : out_(out) {}
    ~Staged() { Flush(); }
    void Put(typename S::value_type u) {
        // Flushing before the store keeps the index in range: unit 1001 empties the buffer and
        // lands at index 0.
        if (n_ == buf_.size()) Flush();
        buf_[n_++] = u;
    }
    template <class T>
    void Put(const T& s) {
        // The cast selects the single-unit overload and widens the ASCII characters of an escape
        // when the target is UTF-16.
        for (auto u : s) Put(static_cast<typename S::value_type>(u));
    }
    void Flush() {
        out_.append(buf_.data(), n_);
        n_ = 0;
    }

private:
    S& out_;
    std::array<typename S::value_type, 1000> buf_{};
    size_t n_ = 0;
};

}  // namespace

uint32_t Crc32(const void* data, size_t size) {
    if (!data) return 0;
    const auto& t = CrcTable();
    const auto* p = static_cast<const unsigned char*>(data);
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = t[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void AppendUtf8(std::string& out, uint32_t cp) {
    auto put = [&out](uint32_t b) { out.push_back(static_cast<char>(b)); };
    if (cp < 0x80) { put(cp); return; }
    int len = cp < 0x800 ? 2 : cp < 0x10000 ? 3 : cp < 0x200000 ? 4 : cp < 0x4000000 ? 5 : 6;
    static const uint32_t lead[7] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    // The lead byte carries the length mark and the top bits, and each following byte 6 more.
    // 0x20AC takes 3 bytes: 0xE0 | 2 = E2, then 82 and AC.
    put(lead[len] | (cp >> (6 * (len - 1))));
    for (int i = len - 2; i >= 0; --i) put(0x80 | ((cp >> (6 * i)) & 0x3F));
}

std::string Utf16ToUtf8Escaped(std::u16string_view text) {
    std::string out;
    Staged<std::string> st(out);
    std::string enc;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint32_t u = text[i];
        enc.clear();
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra increment skips
            // the low half already used.
            AppendUtf8(enc, 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00u));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            enc = FormatA("{?w%lX}", static_cast<unsigned long>(u));
        } else {
            AppendUtf8(enc, u);
        }
        st.Put(enc);
    }
    // The destructor would flush only after the return value has been formed, so the last units
    // are appended here; its own flush then adds nothing.
    st.Flush();
    return out;
}

std::u16string Utf8ToUtf16Escaped(std::string_view text) {
    std::u16string out;
    Staged<std::u16string> st(out);
    static const uint32_t least[7] = {0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) { st.Put(char16_t(b)); ++i; continue; }
        int len = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4
                : (b & 0xFC) == 0xF8 ? 5 : (b & 0xFE) == 0xFC ? 6 : 0;
        bool ok = len > 0 && i + len <= text.size();
        // The mask keeps the payload bits of the lead byte: 0x1F for length 2, 0x0F for length 3.
        uint32_t v = len > 0 ? b & (0x7F >> len) : 0;
        for (int k = 1; ok && k < len; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            v = (v << 6) | (c & 0x3F);
        }
        // The least value per length rejects overlong forms: C0 80 decodes to 0, below the 0x80 a
        // two-byte form must reach.
        if (ok && v >= least[len] && (v < 0xD800 || v > 0xDFFF) && v < 0x110000) {
            if (v > 0xFFFF) {
                st.Put(char16_t(0xD800 + ((v - 0x10000) >> 10)));
                st.Put(char16_t(0xDC00 + ((v - 0x10000) & 0x3FF)));
            } else {
                st.Put(char16_t(v));
            }
            i += len;
        } else {
            // Only the lead byte is consumed, so decoding resumes at the next byte. In C3 28 the
            // C3 is escaped and the "(" survives.
            st.Put(FormatA("{?c%X}", static_cast<unsigned>(b)));
            ++i;
        }
    }
    st.Flush();
    return out;
}

std::string StripTrailingBackslashes(std::string_view s) {
    if (s.empty() || s.back() != '\\') return std::string(s);
    size_t keep = s.find_last_not_of('\\');
    keep = keep == std::string_view::npos ? 0 : keep + 1;
    // The two leading backslashes of a network path are kept even when nothing else is left: four
    // backslashes become two.
    if (s.size() > 1 && s[0] == '\\' && s[1] == '\\') keep = std::max<size_t>(keep, 2);
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    // A drive root keeps its backslash, since "C:" alone would mean something else: "C:\\" with
    // two backslashes is cut to 3 characters.
    if (s.size() > 2 && isLetter(s[0]) && s[1] == ':' && s[2] == '\\') keep = std::max<size_t>(keep, 3);
    if (s == "\\") keep = 1;
    return std::string(s.substr(0, keep));
}

std::string AddTrailingBackslash(std::string_view s) {
    std::string r(s);
    if (!r.empty() && r.back() != '\\') r += '\\';
    return r;
}

std::string LongPathForm(const std::string& text) {
    std::error_code ec;
    const std::filesystem::path p(text);
    if (!std::filesystem::is_directory(p, ec)) return text;
    auto r = std::filesystem::canonical(p, ec);
    return ec ? text : r.string();
}

std::u16string UpperCase(std::u16string_view text) {
    text = text.substr(0, std::min(text.find(u'\0'), text.size()));
    static const std::locale loc = [] {
        try {
            return std::locale("C.UTF-8");
        } catch (...) {
            return std::locale::classic();
        }
    }();
    const auto& ct = std::use_facet<std::ctype<wchar_t>>(loc);
    std::u16string out(text);
    for (auto& u : out)
        if (u < 0xD800 || u > 0xDFFF) {
            const wchar_t w = ct.toupper(static_cast<wchar_t>(u));
            // A mapping is taken only if it fits one ordinary unit, so the text keeps its length
            // and surrogate pairs stay intact.
            if (w >= 0 && w <= 0xFFFF && (w < 0xD800 || w > 0xDFFF)) u = static_cast<char16_t>(w);
        }
    return out;
}

std::string FormatA(const char* format, ...) {
    size_t size = 4096;
    for (int round = 0; round <= 18; ++round, size *= 2) {
        std::vector<char> buf(size);
        va_list ap;
        // The argument list is restarted each round because vsnprintf uses it up.
        va_start(ap, format);
        const int n = std::vsnprintf(buf.data(), size, format, ap);
        va_end(ap);
        if (n < 0) break;
        // n leaves out the terminator, so n == size was cut by one character and needs another
        // round.
        if (static_cast<size_t>(n) < size) return std::string(buf.data(), static_cast<size_t>(n));
    }
    throw std::length_error("formatted text too long");
}

}  // namespace deploykit
