#pragma once
// Control points and their stored forms: the plain ".gcp" text file, the extended ".gcp" file
// with the points' coordinate system, and the tie-point tag 336 of an internal raster file.
//
// A point ties an image position (file column, row) to a ground position (two map coordinates
// and a height). In the plain forms coord1 is the longitude and coord2 the latitude in decimal
// degrees; the extended file keeps the latitude (or north) in coord1 and the longitude (or
// east) in coord2, and names both by key.
//
// Readers set *count to 0 first, overwrite elements from index 0 and grow the array in steps
// of five zero-filled elements; they never shrink it, so only *count says how many are valid.
// Writers take the count (not above the array's size) and write elements 0 .. count - 1.
// Every function returns 1 on success and 0 on failure.
//
// Text files are read block by block: a block starts at a line "[record ...]" and its keys are
// taken from its own lines only; a block that lacks a key or holds a malformed value is
// dropped and the next block reads on its own. A value runs from the first to the last
// apostrophe of its line. Names are written with line breaks turned into blanks, so a name
// can never add lines or keys to a file.
#include <cstdint>
#include <string>

#include "plat/mfc/collections.h"
#include "plat/wintypes.h"

struct GCPData {
    std::string name;
    int32_t active = 0;
    COLORREF color = 0;  // 0x00BBGGRR
    int32_t fileX = 0;
    int32_t fileY = 0;
    double coord1 = 0.0;
    double coord2 = 0.0;
    double height = 0.0;
};

using GCPArray = CArray<GCPData, GCPData>;

// Tag of the tie-point record in layer 0 of an internal raster file.
constexpr int kTiePointsTag = 336;

int SaveGCPArray(const char* path, GCPArray& points, int count);
int LoadGCPArray(GCPArray& points, int* count, const char* path);

// Writes tag 336 of exactly 12 + 48 count bytes (a stored tag of another length is replaced);
// the result of the tag write.
int SaveGCPArrayToTag(const char* rasterPath, GCPArray& points, int count);
// Points named "GTP", coloured red. A missing tag shows message 2322 and gives 0; a tag whose
// point count is negative or runs past its stored length gives 0 with no points.
int LoadGCPArrayFromTag(GCPArray& points, int* count, const char* rasterPath);

// Header of the extended file: the points' coordinate system as projection code (1 Geographic
// .. 7 Decart), datum index and parameters. scale is written as it stands for code 4 and as
// "1" for every other code.
struct GCPFileSystem {
    int projection = 1;
    int datum = 0;
    double scale = 1.0;
    double centralMeridian = 0.0;
    double latitudeOfOrigin = 0.0;
    int32_t falseEasting = 0;
    int32_t falseNorthing = 0;  // the zone for UTM (code 2)
};

int SaveGCPArrayEx(const char* path, const GCPFileSystem& system, GCPArray& points, int count);
// A file without its seven header keys loads no points and leaves system unchanged (result 1).
// The map blocks "[recMap ...]" pair with the points by position; a map block beyond the file
// blocks adds a point at file position 0, 0 with the name, flag and colour of the map block.
int LoadGCPArrayEx(GCPArray& points, int* count, GCPFileSystem& system, const char* path);
