#pragma once
// Datum records (tag 1001) of the USGS DEM horizontal datum codes.
#include "GeoReferenceData.h"

namespace usgs {

// Code 1 (and every code the format does not define) "NAD 27" on "Clarke 1866", 2 "WGS 72",
// 3 "WGS 84". The names are the record's; axis, flattening and shifts come from the datum
// catalogue's entry of the same datum (by its EPSG code), zero when the catalogue lacks it.
DatumParamTag DatumRecord(int code);
// The record of NAD 27, the datum of the export's corners.
inline DatumParamTag Nad27Record() { return DatumRecord(1); }

}  // namespace usgs
