#pragma once
// Stored records of an internal raster file that the view reads and SaveBox adjusts, as laid
// out on disk (little-endian, packed).
#include <cstdint>

namespace rasterpane {

constexpr int kTagFrameCorners = 302;
constexpr int kTagFrameSize = 303;
constexpr int kTagTransform = 308;
constexpr int kTagGeocoding = 309;
constexpr int kTagRowCoordinates = 321;
constexpr int kTagTiePoints = 336;
constexpr int kTagProjection = 1000;
constexpr int kTagDatum = 1001;
constexpr int kProjectionTagSize = 170;
constexpr int kDatumTagSize = 136;
constexpr int kGeocodingTagSize = 984;

// Tag 309: byte offsets (header included) of the subset fields of the geocoding record.
constexpr int kGeoFlagImageSubset = 8 + 168;
constexpr int kGeoSubsetRangeStart = 8 + 176;
constexpr int kGeoSubsetRangeEnd = 8 + 184;
constexpr int kGeoSubsetAzimuthStart = 8 + 192;
constexpr int kGeoSubsetAzimuthEnd = 8 + 200;

#pragma pack(push, 1)
// Tag 302: (latitude, longitude) of the left upper, right upper, left lower and right lower
// corners.
struct FrameCornersTag {
    int32_t length = 72;
    int32_t copy_flag = 1;
    double corner[4][2] = {};
};
// Tag 303.
struct FrameSizeTag {
    int32_t length = 24;
    int32_t copy_flag = 1;
    int32_t width = 0, height = 0;
    int32_t offset_x = 0, offset_y = 0;
};
// Header of tag 321; the rows follow, six doubles each (latitude at the first, middle and
// last pixel, then longitude at the same three).
struct RowTableHeader {
    int32_t length = 12;
    int32_t copy_flag = 1;
    int32_t rows = 0;
};
// The head of the pixel data tag of newer files.
struct PixelDataHead {
    char marker[12];
    int32_t align_log2;
    int32_t spare[2];
    int32_t pad;
};
#pragma pack(pop)
static_assert(sizeof(FrameCornersTag) == 72);
static_assert(sizeof(FrameSizeTag) == 24);
static_assert(sizeof(RowTableHeader) == 12);
static_assert(sizeof(PixelDataHead) == 28);

constexpr int kRowTableRowBytes = 48;

// Where the pixels of a pixel data tag whose record starts at tagOffset begin, and the row
// stride rounded to the tag's alignment. head holds the bytes read there (count of them).
struct PixelPlacement {
    int64_t first = 0;
    int64_t rowStride = 0;
};
PixelPlacement PlacePixels(int64_t tagOffset, const unsigned char* head, int count,
                           int64_t rowStride);

// The projection name of a tag 1000 record, when it is "Geographic".
bool IsGeographicProjection(const unsigned char* tag, int size);

// Normalises the four corner longitudes (longitude above 180.00001 minus 360) and shifts the
// frame by 360 degrees when it crosses the antimeridian; true when shifted.
bool NormaliseFrame(double corner[4][2]);

}  // namespace rasterpane
