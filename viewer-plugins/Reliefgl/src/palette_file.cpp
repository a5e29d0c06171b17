// Reading and writing ".pal" palette files.
#include "reliefgl/palette_file.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "plat/file_checks.h"
#include "plat/staged_file.h"
#include "plat/status.h"

namespace reliefgl {
namespace {

// Converts between palette data and a text form: a heading line, four quoted levels, then 256
// lines of index, red, green and blue. ParsePaletteFile reads strictly forward, so the levels must
// come in the order of this array, which FormatPaletteFile also writes. Loading yields nothing
// unless the whole text parses.
constexpr const char* kLevelKeys[4] = {"inHistmin", "inHistmax", "outHistmin", "outHistmax"};
constexpr const char* kTableKey = "PALETTE (index R G B)";

bool ReadLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    // Makes files with CRLF and LF line ends read alike.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// A decimal integer at text[pos], after blanks; saturates far outside the int range.
bool ParseInt(const std::string& text, size_t& pos, long long& value) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
    const size_t start = pos;
    long long v = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        // The cap keeps v * 10 well inside long long however many digits follow, and the remaining
        // digits are still consumed.
        v = std::min(v * 10 + (text[pos] - '0'), 1LL << 40);
        ++pos;
    }
    if (pos == start) return false;
    value = negative ? -v : v;
    return true;
}

// The number between the first and the second single quote of the line.
bool QuotedLevel(const std::string& line, int& level) {
    const size_t open = line.find('\'');
    if (open == std::string::npos) return false;
    const size_t close = line.find('\'', open + 1);
    if (close == std::string::npos) return false;
    const std::string inner = line.substr(open + 1, close - open - 1);
    size_t pos = 0;
    long long v = 0;
    if (!ParseInt(inner, pos, v)) return false;
    // Out-of-range levels are pulled in, not refused: '300' gives 255 and '-5' gives 0. Text after
    // the digits is ignored.
    level = int(std::clamp(v, 0LL, 255LL));
    return true;
}

// Skips lines without the key and leaves the stream just after the match, with that line in line.
bool FindLine(std::istream& in, const char* key, std::string& line) {
    while (ReadLine(in, line))
        if (line.find(key) != std::string::npos) return true;
    return false;
}

}  // namespace

std::optional<PaletteFileData> ParsePaletteFile(std::istream& in) {
    std::string line;
    if (!ReadLine(in, line)) return std::nullopt;  // the first line is not looked at
    PaletteFileData data;
    int* levels[4] = {&data.inMin, &data.inMax, &data.outMin, &data.outMax};
    for (int k = 0; k < 4; ++k)
        if (!FindLine(in, kLevelKeys[k], line) || !QuotedLevel(line, *levels[k]))
            return std::nullopt;
    if (!FindLine(in, kTableKey, line)) return std::nullopt;
    // Exactly 256 lines must follow, with no blank ones between. They may be in any order, and a
    // repeated index takes the last colour.
    for (int n = 0; n < 256; ++n) {
        if (!ReadLine(in, line)) return std::nullopt;
        long long v[4];
        size_t pos = 0;
        for (long long& x : v)
            if (!ParseInt(line, pos, x)) return std::nullopt;
        // A bad index rejects the file, while colour parts merely keep their low byte: 256 becomes
        // 0 and -1 becomes 255.
        if (v[0] < 0 || v[0] > 255) return std::nullopt;
        data.table[size_t(v[0])] = MakeColour(int(v[1] & 0xFF), int(v[2] & 0xFF), int(v[3] & 0xFF));
    }
    return data;
}

std::optional<PaletteFileData> LoadPaletteFile(const std::string& path) {
    std::string text;
    // Any status but kOk, whatever the cause, counts as no palette.
    if (plat::ReadInputFile(path, kMaxPaletteFileBytes, text) != plat::kOk) return std::nullopt;
    std::istringstream in(text);
    return ParsePaletteFile(in);
}

std::string FormatPaletteFile(int inMin, int inMax, int outMin, int outMax,
                              const ColourTable& table) {
    std::string text = "[Palette file]\r\n";
    const int levels[4] = {inMin, inMax, outMin, outMax};
    char buf[64];
    for (int k = 0; k < 4; ++k) {
        std::snprintf(buf, sizeof buf, "%s = '%d'\r\n", kLevelKeys[k], levels[k]);
        text += buf;
    }
    text += kTableKey;
    text += "\r\n";
    for (int i = 0; i < 256; ++i) {
        const Colour c = table[i];
        // Red is in the low byte, so 0x00FF00 at index 3 is written as "3 0 255 0".
        std::snprintf(buf, sizeof buf, "%d %d %d %d\r\n", i, int(c & 0xFF), int(c >> 8 & 0xFF),
                      int(c >> 16 & 0xFF));
        text += buf;
    }
    return text;
}

bool SavePaletteFile(const std::string& path, int inMin, int inMax, int outMin, int outMax,
                     const ColourTable& table) {
    const std::string text = FormatPaletteFile(inMin, inMax, outMin, outMax, table);
    // A file the user keeps: written beside path and renamed over it once complete.
    plat::StagedFile staged;
    std::FILE* out =
        staged.Open(path, plat::StagedKind::kKeptFile) == plat::kOk ? staged.Stream() : nullptr;
    // Commit runs only after every byte has been accepted, so a short write returns false without
    // it.
    return out && std::fwrite(text.data(), 1, text.size(), out) == text.size() &&
           staged.Commit() == plat::kOk;
}

}  // namespace reliefgl
