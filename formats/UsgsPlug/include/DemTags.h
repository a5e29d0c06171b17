#pragma once
// Georeference records that the elevation-model imports write into their internal rasters:
// frame corners (tag 302), frame size (tag 303) and row coordinates (tag 321). Header only;
// the USGS, GTOPO30 and SRTM plug-ins share it.
//
// Corners are the centres of the corner pixels, first coordinate (latitude or northing)
// before the second (longitude or easting). Row coordinates of a north-up raster of H rows:
// per row r from the top, the first coordinate at the first, the middle and the last column,
// then the second coordinate at the same columns, blended linearly between the top and the
// bottom corners with s = r / (H - 1) (s = 0 for a single row).
#include <cstdint>
#include <cstring>
#include <vector>

namespace demtags {

constexpr int kTagCorners = 302;
constexpr int kTagFrame = 303;
constexpr int kTagRows = 321;

#pragma pack(push, 1)
struct Point {
    double first;
    double second;
};
struct CornersTag {
    int32_t length = 72;
    int32_t copy_flag = 1;
    Point leftUp{}, rightUp{}, leftDown{}, rightDown{};
};
struct FrameTag {
    int32_t length = 24;
    int32_t copy_flag = 1;
    int32_t width = 0;
    int32_t height = 0;
    int32_t horiz_offs = 0;
    int32_t vert_offs = 0;
};
#pragma pack(pop)
static_assert(sizeof(CornersTag) == 72 && sizeof(FrameTag) == 24);

// A geographic longitude brought into -180..180 by one step of 360 each way.
inline double NormalLongitude(double lon) {
    if (lon > 180) lon -= 360;
    if (lon < -180) lon += 360;
    return lon;
}

inline CornersTag MakeCorners(double top, double bottom, double left, double right) {
    CornersTag t;
    t.leftUp = {top, left};
    t.rightUp = {top, right};
    t.leftDown = {bottom, left};
    t.rightDown = {bottom, right};
    return t;
}

// The bytes of tag 321: int32 length (12 + 48 H), int32 copy flag 1, int32 H, then six
// doubles per row.
inline std::vector<uint8_t> RowCoordinates(const CornersTag& c, int height) {
    const size_t size = 12 + 48 * static_cast<size_t>(height > 0 ? height : 0);
    std::vector<uint8_t> out(size);
    const int32_t head[3] = {static_cast<int32_t>(size), 1, height};
    std::memcpy(out.data(), head, sizeof head);
    uint8_t* p = out.data() + 12;
    for (int r = 0; r < height; ++r, p += 48) {
        const double s = height > 1 ? double(r) / double(height - 1) : 0.0;
        const double lf = (1 - s) * c.leftUp.first + s * c.leftDown.first;
        const double rf = (1 - s) * c.rightUp.first + s * c.rightDown.first;
        const double ls = (1 - s) * c.leftUp.second + s * c.leftDown.second;
        const double rs = (1 - s) * c.rightUp.second + s * c.rightDown.second;
        const double row[6] = {lf, (lf + rf) / 2, rf, ls, (ls + rs) / 2, rs};
        std::memcpy(p, row, sizeof row);
    }
    return out;
}

}  // namespace demtags
