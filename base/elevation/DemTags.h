#pragma once
// The tags of an elevation cut on a geographic WGS 84 grid: 302 (the frame corners, latitude
// and longitude in degrees, north-west, north-east, south-west, south-east), 303 (the size),
// 1000 ("Geographic") and 1001 (WGS 84, semi-major axis in kilometres). Shared by the SRTM and
// GTOPO30 readers; every other tag of the raster is removed first by the caller.
#include "ElevationNoData.h"

class CMemoryMapRDP;

void SetElevationCutTags(CMemoryMapRDP& raster, double north, double west, double south, double east, int width,
                         int height);

// Fills the no-data (kElevationNoData) runs of a signed 16-bit raster along its rows: a whole row
// becomes 0, a leading run takes the first valid value after it, a trailing run the last
// before it, an inner run the straight line between its neighbours (truncated toward zero).
// Rasters of other pixel types are left alone.
void ClearElevationNoData(CMemoryMapRDP& raster);
