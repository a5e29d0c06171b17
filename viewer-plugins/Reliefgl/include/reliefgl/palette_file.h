#pragma once
// ".pal" palette files: a text file with CR LF line ends holding the four transfer levels
// (inHistmin, inHistmax, outHistmin, outHistmax) and a table of 256 colours, one line
// "index R G B" per entry after the line "PALETTE (index R G B)".
//
// The reader skips the first line, finds the four key lines in order and takes the number
// between the first two single quotes of each (clamped into 0..255), then reads 256 entry
// lines. A missing key, a key line without its quotes or a number, an entry line with fewer
// than four numbers, an index outside 0..255 or a file ending early is a failure, and the
// caller's values stay as they were. An index given twice keeps its last colour; entries
// the file does not assign are black. Components keep their low 8 bits. Only a regular file
// of at most kMaxPaletteFileBytes is read (a FIFO or device is refused without being waited
// on, a larger file as a failure).
#include <cstddef>
#include <istream>
#include <optional>
#include <string>

#include "reliefgl/palette_state.h"

namespace reliefgl {

// A palette file holds some 4 KB; nothing larger is read.
inline constexpr size_t kMaxPaletteFileBytes = 1u << 20;

struct PaletteFileData {
    int inMin = 0;
    int inMax = 255;
    int outMin = 0;
    int outMax = 255;
    ColourTable table{};
};

std::optional<PaletteFileData> ParsePaletteFile(std::istream& in);
std::optional<PaletteFileData> LoadPaletteFile(const std::string& path);

// The file's text, CR LF line ends.
std::string FormatPaletteFile(int inMin, int inMax, int outMin, int outMax,
                              const ColourTable& table);
// Writes the file beside path and renames it over path once complete: false when it cannot be
// created or written (a full disk among the causes), the old file then kept as it was.
bool SavePaletteFile(const std::string& path, int inMin, int inMax, int outMin, int outMax,
                     const ColourTable& table);

}  // namespace reliefgl
