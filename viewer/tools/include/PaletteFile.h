#pragma once
// Palette files (".pal"): plain text, lines ended by CR LF. The header "[Palette file]", the
// four levels as "inHistmin = '%d'", "inHistmax = '%d'", "outHistmin = '%d'",
// "outHistmax = '%d'", the line "PALETTE (index R G B)", then 256 lines "%d %d %d %d" with
// the index and the red, green and blue components of each entry.
//
// The reader looks for each key in order, skipping other lines, then for the palette header,
// then takes the next 256 lines as entries. It refuses the whole file (and changes nothing)
// when a key or the header is missing, an entry line is missing or malformed, a level,
// index or component lies outside 0..255, a line is longer than kPaletteLineMax characters,
// or the file is larger than kPaletteFileMax bytes. Entries the file does not name stay 0.
#include <cstdint>
#include <string>
#include <string_view>

#include "plat/wintypes.h"

constexpr size_t kPaletteLineMax = 255;
constexpr size_t kPaletteFileMax = 1 << 20;

struct PaletteFileData {
    int inLow = 0, inHigh = 255, outLow = 0, outHigh = 255;
    COLORREF palette[256] = {};  // byte 0 red
};

// Text of a palette file.
std::string FormatPaletteFile(const PaletteFileData& data);
// 1 when text is a usable palette file; out is written only then.
int ParsePaletteFile(std::string_view text, PaletteFileData& out);

// 1 on success; 0 when the file cannot be read or is refused (a FIFO or device is refused
// without being waited on).
int ReadPaletteFile(const std::string& path, PaletteFileData& out);
// 1 when the whole file was written beside path and renamed over it; 0 otherwise (a full disk
// among the causes), the old file then kept as it was.
int WritePaletteFile(const std::string& path, const PaletteFileData& data);
