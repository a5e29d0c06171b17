#pragma once
// The geometry of a TerraSAR-X level-1 annotation and its tags (302 corners, 303 frame size,
// 305 common parameters, 308 transform, 309 geocoding record).
//
// ParseGeometry reads the annotation as far as it goes: the corners of a product other than
// SSC are taken before the later elements are checked, the geocoding record only once every
// element read. An annotation without state vectors gives nothing.
#include <string>

#include "GeocodData.h"

namespace terrasar {

struct AnnotationGeometry {
    bool ssc = false;
    bool hasCorners = false;
    double corners[8] = {};  // latitude, longitude of left up, right up, left down, right down
    bool complete = false;   // record and stateVectors hold the whole geometry
    Geocod_Data_Struct record;
    int stateVectors = 0;
};

AnnotationGeometry ParseGeometry(const std::string& xmlText);
// Corners (degrees) of the record's frame by the sensor model.
void SensorCorners(Geocod_Data_Struct record, double corners[8]);
// Writes what the annotation gives into the raster file.
void DeriveGeometryTags(const std::string& xmlText, const char* rasterPath);

}  // namespace terrasar
