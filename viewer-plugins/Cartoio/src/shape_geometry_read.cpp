// The walk over the ".shx" index and the point step; the builders are in shape_builders.cpp.
#include <cstring>
#include <filesystem>
#include <memory>

#include "MemoryMap.h"
#include "ShapeBytes.h"
#include "ShapeGeometry.h"
#include "ViewVirtual.h"

namespace {

// In both files data starts after a header of this size. Index entry 0 sits at byte 100, entry 1
// at byte 108.
constexpr int64_t kHeaderBytes = 100;
constexpr int kFileCode = 9994;
constexpr int kMinVersion = 1000;

// Gives false for a missing path or a directory, which lets the reader tell an empty file from an
// absent one after a mapping fails.
bool IsEmptyFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0 && !ec;
}

// Returns 0, the reader's failure result, so a check can store the code and leave in one
// statement. A null error pointer is accepted.
int Fail(int* error, int code) {
    if (error) *error = code;
    return 0;
}

}  // namespace

namespace shapebytes {

// The pixel is loaded with longitude and latitude first, because MapToFile converts it in place.
// After a false return its content must not be used as a position.
bool MapPoint(CViewVirtual* view, double lon, double lat, SPoint& pixel) {
    if (!std::isfinite(lon) || !std::isfinite(lat)) return false;
    pixel = {lon, lat};
    if (!view->MapToFile(pixel, 0, false)) return false;
    // Positions beyond what a pixel coordinate (float, int32 for polygons) holds are left out.
    constexpr double kLimit = 2.0e9;
    return std::isfinite(pixel.x) && std::isfinite(pixel.y) && std::fabs(pixel.x) < kLimit &&
           std::fabs(pixel.y) < kLimit;
}

// In a wrapped extent min.x is the western edge and max.x the eastern one beyond the 180th
// meridian. With min.x 170 and max.x -170, longitudes 175 and -175 pass, while 100 and -100 fail.
bool PointInside(const ShapeExtent& e, double x, double y) {
    if (y < e.min.y || y > e.max.y) return false;
    if (!e.wrapped) return e.min.x <= x && x <= e.max.x;
    if (x > 0 && x < e.min.x) return false;
    if (x < 0 && x > e.max.x) return false;
    return true;
}

// True means the whole box can be skipped. For a wrapped extent from 170 to -170, a box from 100
// to 120 ends before the western edge and is outside, while one from 165 to 175 reaches over it
// and is kept.
bool BoxOutside(const ShapeExtent& e, double xmin, double ymin, double xmax, double ymax) {
    xmin = NormaliseLongitude(xmin);
    xmax = NormaliseLongitude(xmax);
    if (ymax < e.min.y || ymin > e.max.y) return true;
    if (!e.wrapped) return xmax < e.min.x || xmin > e.max.x;
    return (xmax > 0 && xmax < e.min.x) || (xmin < 0 && xmin > e.max.x);
}

}  // namespace shapebytes

// Returns 1 on success and 0 on failure. Failures before the image reset leave the image and
// recordNumbers as they were. A damaged index entry found later also returns 0, but the shapes
// drawn before it stay in the image.
int ReadShapeGeometry(ShapeImageSink* image, CArray<int, int>* recordNumbers, CViewVirtual* view,
                      const char* basePath, int* shapeType, int* error) {
    using namespace shapebytes;
    if (!image || !view || !basePath || !shapeType) return Fail(error, kShapeErrorOpenShp);
    const std::string base = basePath;
    CMemoryMap shpMap, shxMap;
    const auto* shp = static_cast<const uint8_t*>(shpMap.Open(base + ".shp", 0, 0));
    const auto* shx = static_cast<const uint8_t*>(shxMap.Open(base + ".shx", 0, 0));
    // An empty file cannot be mapped, but it is there: an empty main file is no shapefile, an
    // empty index holds no entry.
    const bool shpEmpty = !shp && IsEmptyFile(base + ".shp"), shxEmpty = !shx && IsEmptyFile(base + ".shx");
    if (!shp && !shpEmpty) return Fail(error, kShapeErrorOpenShp);
    if (!shx && !shxEmpty) return Fail(error, kShapeErrorOpenShx);
    if (shpEmpty) return Fail(error, kShapeErrorNotShapefile);
    const int64_t shpLen = shpMap.Length(), shxLen = shxEmpty ? 0 : shxMap.Length();
    // The length test must come first, since it guarantees that the header reads here and below
    // stay inside the mapping. The file code is big-endian, the version and shape type
    // little-endian.
    if (shpLen < kHeaderBytes || BigInt(shp) != kFileCode) return Fail(error, kShapeErrorNotShapefile);
    if (LittleInt(shp + 28) < kMinVersion) return Fail(error, kShapeErrorVersion);
    const int type = LittleInt(shp + 32);
    *shapeType = type;

    ShapeExtent extent;
    if (!view->GetMinMaxGeoCoord(extent.min, extent.max, 0, false)) return Fail(error, kShapeErrorData);
    // A western edge at or east of the eastern one means the view crosses the 180th meridian.
    extent.wrapped = extent.max.x <= extent.min.x;

    image->Reset();
    std::vector<int> numbers;
    int result = 1, code = kShapeOk;
    // Only complete 8-byte entries are read. An index of 120 bytes yields entries 0 and 1, and the
    // 4 bytes left over are ignored; length 0 yields none.
    for (int64_t entry = 0; kHeaderBytes + 8 * (entry + 1) <= shxLen; ++entry) {
        const uint8_t* e = shx + kHeaderBytes + 8 * entry;
        // The index counts in 16-bit words, so a stored offset of 50 is byte 100. Widening before
        // the doubling keeps large values from overflowing.
        const int64_t offset = 2 * int64_t(BigInt(e)), content = 2 * int64_t(BigInt(e + 4));
        // A record outside the main file, or overlapping its header, means the pair is damaged.
        if (offset < kHeaderBytes || content < 0 || offset + 8 + content > shpLen) {
            result = 0;
            code = kShapeErrorData;
            break;
        }
        const uint8_t* rec = shp + offset + 8;  // the content: shape type first
        // The length test guards the read of the type. Records whose type differs from the
        // header's, such as null shapes in a point file, are neither drawn nor numbered.
        if (content < 4 || LittleInt(rec) != type) continue;
        // Stays true for kinds that have no builder, so their entry numbers are still listed.
        bool drawn = true;
        switch (KindOf(type)) {
        case ShapeKind::Point: {
            SPoint pixel;
            // A point needs 20 bytes: 4 for the type and 8 for each of the two coordinates.
            drawn = content >= 20;
            if (drawn) {
                const double x = NormaliseLongitude(LittleDouble(rec + 4)), y = LittleDouble(rec + 12);
                drawn = PointInside(extent, x, y) && MapPoint(view, x, y, pixel);
            }
            if (drawn) {
                image->AddPoint(0, float(pixel.x), float(pixel.y));
                image->AddLabel(1, float(pixel.x), float(pixel.y));
            }
            break;
        }
        case ShapeKind::MultiPoint:
            drawn = AddMultiPointShape(image, view, rec, content, extent) != 0;
            break;
        case ShapeKind::PolyLine:
            drawn = AddPolyLineShape(image, view, rec, content, extent) != 0;
            break;
        case ShapeKind::Polygon:
            drawn = AddPolygonShape(image, view, rec, content, extent) != 0;
            break;
        case ShapeKind::Other:
            break;
        }
        // The zero-based index position is kept, which ReadShapeLabels takes as the table row.
        if (drawn) numbers.push_back(int(entry));
    }
    // Also runs after a damaged entry, and then lists the records accepted before it.
    if (recordNumbers) {
        recordNumbers->SetSize(INT_PTR(numbers.size()));
        for (size_t i = 0; i < numbers.size(); ++i) recordNumbers->SetAt(INT_PTR(i), numbers[i]);
    }
    if (error) *error = code;
    return result;
}
