#pragma once
// The settings record of one geocoding or orthorectification run and the georeference tag
// records that a run writes into its output (302 corners, 303 frame size). The records are
// the sensor model's; this header gives them to the kernels whether or not the sensor
// model's image-frame header is part of the build.
//
// ImgFilesStruct: output is the path whose tags a file run writes; record the input's
// geocoding record; order the orbit interpolation order (4 selects the fourth-order form);
// frame the output grid (radians): top latitude, left longitude, two extents, latitude step
// per row (latitude falls row by row), longitude step per column.
#include <cstdint>
#include <string>

#include "FrameCorners.h"
#include "GeocodData.h"

#if __has_include("ImageFrame.h")
#include "ImageFrame.h"
#else
#pragma pack(push, 4)
// Tag 302: corners (latitude, longitude) left-up, right-up, left-down, right-down, degrees.
struct GeoCoordTag {
    int32_t length = 72;
    int32_t copy_flag = 1;
    double c[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};
#pragma pack(pop)
static_assert(sizeof(GeoCoordTag) == 72);

constexpr int kGeoCoordTagId = 302;
constexpr int kFrameSizeTagId = 303;

struct ImgFilesStruct {
    std::string input;
    std::string elevation;
    std::string output;
    Geocod_Data_Struct record;
    double slantToGround[6] = {0, 0, 0, 0, 0, 0};
    int32_t order = 7;
    ImgFrameStruct frame{0, 0, 0, 0, 0, 0};
};
#endif

// Tag 303: logical frame of the raster.
struct FrameSizeTag {
    int32_t length = 24;
    int32_t copy_flag = 1;
    int32_t width = 0;
    int32_t height = 0;
    int32_t x0 = 0;
    int32_t y0 = 0;
};
static_assert(sizeof(FrameSizeTag) == 24);
