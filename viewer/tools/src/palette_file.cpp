/*
 * Converts palette data to and from a text of four quoted levels, a header line and 256 lines of
 * index and colour. Reading makes one forward pass through Lines, so these sections must come in
 * that order, and the caller's data changes only after the whole text has been accepted. Writing
 * formats the complete text first and then puts it in place through a staged file. The public read
 * and write functions return 1 for success and 0 for failure.
 */
#include "PaletteFile.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "plat/file_checks.h"
#include "plat/staged_file.h"
#include "plat/status.h"

namespace {

// Line reader over the text: CR LF, LF or a lone CR at the end of a line.
class Lines {
public:
    // Keeps a view, not a copy: the text must outlive this object and the lines taken from it.
    explicit Lines(std::string_view text) : m_text(text) {}
    // False at the end of the text or for an overlong line (then `overlong` is set).
    bool Next(std::string_view& line) {
        if (m_pos >= m_text.size()) return false;
        size_t end = m_text.find('\n', m_pos);
        if (end == std::string_view::npos) end = m_text.size();
        line = m_text.substr(m_pos, end - m_pos);
        // After a last line without a line feed this passes the end of the text, and the next call
        // returns false.
        m_pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The limit applies to the line without its line ending. Callers see an overlong line as
        // the end of the text and so refuse the file.
        if (line.size() > kPaletteLineMax) {
            overlong = true;
            return false;
        }
        return true;
    }
    bool overlong = false;

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

// Decimal integer with optional sign and surrounding blanks filling all of s.
bool ParseInt(std::string_view s, int& v) {
    // " -12 " gives -12, while "12a", "+" and an empty string fail. On failure v keeps its old
    // value.
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    const size_t digits = i;
    long long n = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        n = n * 10 + (s[i++] - '0');
        // Checked after each digit, so n cannot overflow however long the number is; 1000000 still
        // passes.
        if (n > 1000000) return false;
    }
    if (i == digits) return false;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i != s.size()) return false;
    v = static_cast<int>(neg ? -n : n);
    return true;
}

// Skips lines up to the one holding `key`; its number between the first two quotes.
bool FindLevel(Lines& lines, const char* key, int& value) {
    // Lines that are passed over are used up, so a key standing before the previous one is not
    // found. A line with the key but without two quotes fails at once instead of continuing the
    // search.
    std::string_view line;
    while (lines.Next(line)) {
        if (line.find(key) == std::string_view::npos) continue;
        const size_t q1 = line.find('\'');
        if (q1 == std::string_view::npos) return false;
        const size_t q2 = line.find('\'', q1 + 1);
        if (q2 == std::string_view::npos) return false;
        return ParseInt(line.substr(q1 + 1, q2 - q1 - 1), value) && value >= 0 && value <= 255;
    }
    return false;
}

// Four blank-separated numbers.
bool ParseEntry(std::string_view line, int* v) {
    size_t i = 0;
    for (int k = 0; k < 4; ++k) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        // Catches both a missing field and one that is not a number; an empty line fails here on
        // the first field.
        if (j == i || !ParseInt(line.substr(i, j - i), v[k])) return false;
        i = j;
    }
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    // Anything after the fourth number, such as a fifth field, makes the line invalid.
    return i == line.size();
}

}  // namespace

// The four keys, the quotes and the PALETTE line must match what ParsePaletteFile looks for. The
// first line is not checked on reading; the search for the first level skips it.
std::string FormatPaletteFile(const PaletteFileData& d) {
    std::string s;
    char buf[64];
    auto line = [&](const char* fmt, int v) {
        std::snprintf(buf, sizeof buf, fmt, v);
        s += buf;
        s += "\r\n";
    };
    s += "[Palette file]\r\n";
    line("inHistmin = '%d'", d.inLow);
    line("inHistmax = '%d'", d.inHigh);
    line("outHistmin = '%d'", d.outLow);
    line("outHistmax = '%d'", d.outHigh);
    s += "PALETTE (index R G B)\r\n";
    for (int i = 0; i < 256; ++i) {
        const COLORREF c = d.palette[i];
        std::snprintf(buf, sizeof buf, "%d %d %d %d\r\n", i, GetRValue(c), GetGValue(c), GetBValue(c));
        s += buf;
    }
    return s;
}

int ParsePaletteFile(std::string_view text, PaletteFileData& out) {
    if (text.size() > kPaletteFileMax) return 0;
    Lines lines(text);
    PaletteFileData d;
    // `||` works from left to right and stops at the first failure, so the four levels are
    // searched for in exactly the order FormatPaletteFile writes them.
    if (!FindLevel(lines, "inHistmin", d.inLow) || !FindLevel(lines, "inHistmax", d.inHigh) ||
        !FindLevel(lines, "outHistmin", d.outLow) || !FindLevel(lines, "outHistmax", d.outHigh))
        return 0;
    std::string_view line;
    bool header = false;
    while (lines.Next(line))
        if (line.find("PALETTE (index R G B)") != std::string_view::npos) {
            header = true;
            break;
        }
    if (!header) return 0;
    // Exactly 256 entry lines must follow the header without blank lines between them; later text
    // is ignored.
    for (int n = 0; n < 256; ++n) {
        int v[4];
        if (!lines.Next(line) || !ParseEntry(line, v)) return 0;
        for (int k = 0; k < 4; ++k)
            if (v[k] < 0 || v[k] > 255) return 0;
        // The index on the line decides the slot, so entries may come in any order, and a repeated
        // index replaces the earlier colour. The range check above keeps the index inside the
        // array.
        d.palette[v[0]] = RGB(static_cast<BYTE>(v[1]), static_cast<BYTE>(v[2]), static_cast<BYTE>(v[3]));
    }
    out = d;
    return 1;
}

int ReadPaletteFile(const std::string& path, PaletteFileData& out) {
    std::string text;
    if (plat::ReadInputFile(path, kPaletteFileMax, text) != plat::kOk) return 0;
    return ParsePaletteFile(text, out);
}

int WritePaletteFile(const std::string& path, const PaletteFileData& data) {
    const std::string text = FormatPaletteFile(data);
    // A file the user keeps: written beside path and renamed over it once complete.
    plat::StagedFile staged;
    std::FILE* f =
        staged.Open(path, plat::StagedKind::kKeptFile) == plat::kOk ? staged.Stream() : nullptr;
    // Commit runs only after the full text was accepted by fwrite; a failed open, a short write or
    // a failed commit gives 0.
    return f && std::fwrite(text.data(), 1, text.size(), f) == text.size() &&
                   staged.Commit() == plat::kOk
               ? 1
               : 0;
}
