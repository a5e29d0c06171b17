#pragma once
// An internal raster file written from rows that arrive band by band, laid out byte for byte
// as CMemoryMapRDP::iWriteRDP lays out the same raster held in memory: header, layer, fixed
// tags 0, 2, [3, 5], 4, 6, the pixel data with its block header, then the further tags. The
// statistics, histogram and previews are taken, with the same routines and thread count as
// iWriteRDP takes them from memory, from a mapping of the written pixels, and written into
// their places ahead of the pixels. With more than one thread a band goes out on a writer
// thread of its own while the next one is filled, in a second buffer. Resident memory stays
// at one or two of the caller's bands and a few pages of the mapping, whose pages are
// released while the passes read them.
#include <cstdint>
#include <functional>

class CMemoryMapRDP;
class CMeterInfoBase;

struct RdpBandSource {
    int type = 0;  // pixel type of the raster
    int64_t width = 0, height = 0;
    // End (exclusive) of the band that starts at row y; more than y.
    std::function<int64_t(int64_t y)> bandEnd;
    // Fills rows y0 .. y1 - 1 of the raster at dst, rows stride bytes apart; false on failure.
    std::function<bool(int64_t y0, int64_t y1, uint8_t* dst, int64_t stride)> fill;
};

// Writes the raster of source to path with the further tags (ids 7 and up) held by tags and
// statistics over `threads` threads; the result codes of iWriteRDP (0 done), -1 when
// source.fill failed. A raster less than two pixels wide or high is refused
// (kRDPWriteBadIndex): iWriteRDP takes those from a copy with a doubled row or column. A
// failed write leaves no file. bandBytes: the largest band the caller fills.
int WriteRdpFromBands(const char* path, const RdpBandSource& source, const CMemoryMapRDP& tags,
                      int threads, int64_t bandBytes, CMeterInfoBase* meter);

// Bytes of one raster row in the file (the rows of the band buffer are as far apart).
int64_t RdpBandStride(int64_t width, int type);
