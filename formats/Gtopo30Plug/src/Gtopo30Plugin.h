#pragma once
// The "GTOPO30" import format ("DEM" data files with ".HDR" and ".PRJ" companions).
//
// Command function (Gtopo30InfoProc), capability word 0x5B08:
//   1  width NCOLS, height NROWS, pixel type 4; 0 when a companion cannot be read or the grid
//      does not fit the data file.
//   11 fills the in-place read fields of the caller's view record (the tile is raw 16-bit
//      samples) and answers 1; 0 as for command 1.
//   13 converts the window of the request's view record (its in-place read fields, or the
//      whole tile when they are not filled) into an internal raster file whose corner and
//      frame tags describe that window; voids (-9999) become -32768, the raster's no-data
//      value. 0 for a target sub-format other than 0 or when nothing was written (with a
//      message for a grid that does not fit the data file and a georeference off the Earth).
//   Every other command answers the capability word and touches nothing.
// Nothing is kept between commands: each reads the companions again.
#include <cstdint>
#include <string>

class CMeterInfoBase;
struct CreateViewStruct;

namespace gtopo30 {

constexpr unsigned long kCapabilities = 0x5B08;

enum StringId : int {
    kStrCaption = 27507,
    kStrName = 27508,
    kStrRecalculation = 27534,
    kStrRasterCopy = 27535,
    kStrGeoreference = 27536,
};

std::string PlugString(int id);

// 1 when the output file was written with all its tags; 0 when nothing is left there.
int Gtopo30ToRdp(const char* outputPath, const char* inputPath, const CreateViewStruct* view,
                 CMeterInfoBase* progress);

unsigned long Gtopo30InfoProc(const char* path, int command, void* data, int64_t param);

}  // namespace gtopo30
