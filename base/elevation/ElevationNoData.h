#pragma once
// The no-data value of elevation rasters: a signed 16-bit elevation sample of -32768 holds no
// height (an SRTM or GTOPO30 void, a cell without a tile). The elevation readers and imports
// write it, and the users of elevation rasters (geocoding, the relief view) take such a
// sample as missing, never as a height of -32768 m. Rasters of other pixel types have no
// no-data value.
#include <cstdint>

#include "RDPPixelTypes.h"

constexpr int16_t kElevationNoData = -32768;

// Whether value, a sample of an elevation raster of the pixel type, is its no-data value.
constexpr bool IsElevationNoData(int pixelType, double value) {
    return pixelType == RDP_SINT16 && value == kElevationNoData;
}
