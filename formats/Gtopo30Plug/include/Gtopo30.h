#pragma once
// GTOPO30 tiles: a raw grid of signed 16-bit elevations (the data file, rows north to south,
// NCOLS samples a row, no header) with two text companions beside it, the header (".HDR")
// and the projection file (".PRJ").
//
// Companion files are "KEY value" lines. A line is the bytes up to a line feed, without a
// carriage return before it; the last line needs no line feed. A line longer than kMaxLine characters is ignored, and so is a file
// larger than kMaxCompanion bytes (it reads as unreadable). The key is the text before the
// first blank (empty when the line starts with one: ignored), the value the rest with
// blanks trimmed. Keys match exactly and case-sensitively; a later line overwrites an
// earlier one. Integers are a sign and digits, reals a decimal number; reading stops at the
// first character that does not belong to the number and a value without one is 0.
#include <cstdint>
#include <string>
#include <string_view>

#include "ElevationNoData.h"

struct CreateViewStruct;

namespace gtopo30 {

constexpr size_t kMaxLine = 124;
constexpr int64_t kMaxCompanion = 64 * 1024;
// A void of the tile; the converted raster holds kElevationNoData there.
constexpr int16_t kVoid = -9999;

struct Gtopo30Header {
    std::string byteOrder, layout;
    int32_t nrows = 0, ncols = 0, nbands = 0, nbits = 0;
    int32_t bandRowBytes = 0, totalRowBytes = 0, bandGapBytes = 0;
    double nodata = 0, ulxmap = 0, ulymap = 0, xdim = 0, ydim = 0;
    bool BigEndian() const { return byteOrder == "M"; }
};

struct Gtopo30Projection {
    std::string projection, datum, zunits, units, spheroid;
    double xshift = 0, yshift = 0;
    bool Geographic() const;
};

// The keywords, in the order they are matched, with their string ids.
struct Keyword {
    unsigned id;
    const char* text;
};
extern const Keyword kHeaderKeywords[14];
extern const Keyword kProjectionKeywords[7];
constexpr unsigned kStrGeographic = 27532;
extern const char kGeographicText[];

// The fields named by the lines of a companion file's text.
void ParseHeader(std::string_view text, Gtopo30Header& header);
void ParseProjection(std::string_view text, Gtopo30Projection& projection);

// Path of a companion: the data path with its extension replaced by ext (".HDR", ".PRJ"),
// found in the folder ignoring case; the upper-case name when no such file exists.
std::string CompanionPath(const std::string& dataPath, const char* ext);

// 1 when both companions exist and open for reading.
int TestGtopo30File(const char* path);
// 1 when both companions were read; 0 when either cannot be (missing, unreadable, too big).
int ReadGtopo30Header(const char* path, Gtopo30Header& header, Gtopo30Projection& projection);
// The header's grid is usable and lies inside a data file of that size: NCOLS and NROWS
// positive, NCOLS x NROWS x 2 bytes at most dataSize.
bool GridFits(const Gtopo30Header& header, int64_t dataSize);
// The header's georeference can place the grid: XDIM and YDIM positive; for a geographic
// tile every sample centre on the Earth (latitudes -90..90, ULXMAP -180..180, at most one
// turn of longitude), for a projected one map coordinates within 1e8 of the origin.
bool GeoreferenceFits(const Gtopo30Header& header, const Gtopo30Projection& projection);

// The in-place read fields of a view record for a tile (option word 1: the caller keeps its
// window and decimation; any other: the whole tile or the caller's size, no decimation).
// False, with the record unchanged, when the decimated strides do not fit their fields.
bool FillRawRead(CreateViewStruct& view, int mode, const Gtopo30Header& header);

}  // namespace gtopo30
