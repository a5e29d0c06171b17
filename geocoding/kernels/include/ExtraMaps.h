#pragma once
// Additional maps of an orthorectification run, derived from the per-cell height (metres),
// range position (input samples), look angle (radians) and ground direction of growing slant
// range (radians from east toward north) that the kernel recorded: local slope toward far
// range (1), local incidence angle (2), layover mask (4) and radar shadow mask (8). The
// direction comes from the sensor's position, so that terrain which reverses the order of the
// range samples (layover) keeps its true slope. Each requested map is written beside the output as
// base + "_slope",
// "_layover", "_incidence" or "_shadow" + the output's extension when that is ".tif" or
// ".img" (any case), else ".rdp", with the output's georeference tags and its statistics.
// Cells without a valid height hold 0 in every input map.
//
// Result: 1 for a mask outside 1..15 (nothing to do); 10 height or range map missing or of
// another size or type; 20 the look-angle or direction map missing or of another size or
// type; 1000 when any save failed; 0 when every map was saved.
#include "KernelFrame.h"

int RunExtraMaps(int mask, CMemoryMapRDP* heightMap, CMemoryMapRDP* rangeMap,
                 CMemoryMapRDP* lookMap, CMemoryMapRDP* directionMap,
                 const ImgFilesStruct& settings, const OutputGeoTags& tags,
                 const DatumParamTag& datum, KernelContext* records, int threads,
                 CMeterInfoBase* meter);

// The file of one map beside the output.
std::string ExtraMapPath(const std::string& output, const char* suffix);
