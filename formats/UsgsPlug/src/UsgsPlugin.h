#pragma once
// The "USGS" format ("dem"): import of a USGS DEM file into an internal raster of signed
// 16-bit elevations, and export of an internal raster of elevations as a USGS DEM file.
//
// Command function (UsgsInfoProc), capability word 0x1C840:
//   1  runs the file test: width = the number of profiles, height = the longest profile,
//      pixel type 4; 0 when the test fails.
//   11 answers 0: a text DEM cannot be read in place.
//   13 import (UsgsToRdp); 0 for a target sub-format other than 0, an empty input path (the
//      request's output path then becomes empty) or a failed import.
//   14 export (RdpToUsgs) of the internal raster named by the path; 0 for an empty path, a
//      raster whose maximum does not fit four characters (with a message) or a failed export.
//      Profiles run south to north along the grid: a frame north or south up, mirrored east-west
//      or not, is written exactly; one rotated or sheared against its coordinate system (by its
//      corners, tag 302, or its transform to them, tag 308) is refused with that reason.
//   Every other command answers the capability word and touches nothing.
// The file test's width and height belong to the call that ran it: nothing is kept between
// commands.
#include <cstdint>
#include <string>

class CMeterInfoBase;

namespace usgs {

constexpr unsigned long kCapabilities = 0x1C840;

enum StringId : int {
    kStrName = 26501,
    kStrCopyRaster = 26502,
    kStrSides = 26503,
    kStrProfileRows = 26504,
    kStrGroundUnit = 26505,
    kStrElevationUnit = 26506,
    kStrPlanimetric = 26507,
    kStrAnalysis = 26508,
    kStrDataType = 26509,
    kStrNoTags = 26510,
    kStrNotDem = 26511,
    kStrMissingProfiles = 26512,
    kStrNotAlongAxes = 26513,
};

std::string PlugString(int id);
// A message box with the plug-in's caption "USGS": the text of the plug-in's string id, or of
// the base library's when base is set.
void ShowMessage(int id, bool base = false);

// 1 when the output file was written with all its tags; 0 otherwise (a message was shown,
// unless a tag write failed, and nothing is left at the output path).
int UsgsToRdp(const char* outputPath, const char* inputPath, CMeterInfoBase* progress);
int RdpToUsgs(const char* outputPath, const char* inputPath, CMeterInfoBase* progress);

unsigned long UsgsInfoProc(const char* path, int command, void* data, int64_t param);

}  // namespace usgs
