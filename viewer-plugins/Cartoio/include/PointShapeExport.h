#pragma once
// Named points written as a point shapefile (".shp", ".shx" and a ".dbf" of seven fields:
// "Name", "Color", "file X", "file Y", "Longitude", "Latitude", "Feature"), and the
// projection file of geographic WGS 84 coordinates.
//
// The attribute fields are at least 11 characters wide and widened to the longest value, so
// no value is cut; the numeric fields carry six decimals, as their "%lf" texts do.
// Every file is written beside its name and renamed over it once complete (the three files of
// a shapefile together): a kill or a full disk leaves the old files. Results: 1 on success, 0
// when a file cannot be made or fully written (the old files then stay as they were).
#include "plat/mfc/collections.h"
#include "plat/mfc/cstring.h"
#include "plat/wintypes.h"

struct PointObject {
    CString name;
    COLORREF color = 0;  // 0x00BBGGRR
    double fileX = 0, fileY = 0;
    double longitude = 0, latitude = 0;
    float feature = 0;
};

// The first count points (count <= 0: nothing written, 1); the files are path without its
// extension followed by ".shp", ".shx" and ".dbf". An empty path, or a count larger than the
// list or than a shapefile can hold, gives 0.
int Points_to_shape(CString path, int count, CArray<PointObject>& points);
// Writes the WGS 84 projection text as the file path.
int PrjFileGeneration(CString path);

// The projection text, without a line break.
extern const char kWgs84PrjText[];
