#pragma once
// The "SRTM DEM" import format ("hgt").
//
// Command function (SrtmDemInfoProc), capability word 0x14840:
//   1  width, height and pixel type 4 of a tile; 0 for a missing file, a file that is no tile
//      or while a conversion runs (with the busy message).
//   11 as command 1, then the in-place read fields of the caller's view record (big-endian
//      16-bit samples); 1 for a tile, else 0.
//   13 converts a tile; 0 for a target sub-format other than 0, a file that is no tile (with a
//      message naming why: a zip archive, no tile name, a cell outside the Earth, the length),
//      while another conversion runs (with the busy message) and when the conversion failed.
//   Every other command answers the capability word and touches nothing.
// The busy flag is the only state kept between commands.
#include <cstdint>
#include <string>
#include <utility>

namespace srtm {

constexpr unsigned long kCapabilities = 0x14840;

enum StringId : int {
    kStrName = 26700,
    kStrWriting = 26701,
    kStrCaption = 26702,
    kStrTagError = 26703,
    kStrBusy = 26704,
    kStrZipped = 26705,
    kStrNotATileName = 26706,
    kStrOutsideTheEarth = 26707,
    kStrTileLength = 26708,
};

// The message that names why a file is no tile (a reason of CSRTMDEMClass::Refusal): the
// string id, and whether it is the base library's; id 0 for no reason.
std::pair<int, bool> RefusalMessage(int refusal);

std::string PlugString(int id);
// A message box captioned "SRTM DEM Import": the plug-in's string id, or the base library's.
void ShowMessage(int id, bool base);

// The file test and size query: 0 when the file does not exist, while a conversion runs (with
// the busy message) or when it is no tile; else 1, and the outputs that are given receive
// pixel type 4, width, height, pixel stride 2, row stride width x 2 and data offset 0.
int SrtmDemFileInfo(const char* path, int* type = nullptr, int* width = nullptr,
                    int* height = nullptr, int* pixelStride = nullptr, int* rowStride = nullptr,
                    int64_t* offset = nullptr);

unsigned long SrtmDemInfoProc(const char* path, int command, void* data, int64_t param);

// Whether a conversion runs now.
bool Busy();

}  // namespace srtm
