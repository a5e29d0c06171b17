// Filling and writing "contour.kml".
#include "KmlExport.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "KmlArea.h"
#include "RDPTagFunctions.h"

namespace {
// The text of a fixed-size field: up to its first zero, without surrounding blanks, and
// nothing when it holds other than printable characters.
std::string FieldText(const unsigned char* field, size_t size) {
    std::string text;
    for (size_t i = 0; i < size && field[i]; ++i) {
        // One control character discards the whole field instead of cutting it there; bytes from
        // 0x80 up are let through.
        if (field[i] < 0x20 || field[i] == 0x7F) return {};
        text += static_cast<char>(field[i]);
    }
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The folder and the stem of a path.
void SplitImagePath(const std::string& imagePath, std::string& folder, std::string& stem) {
    const auto slash = imagePath.find_last_of("\\/");
    // A bare name gives the folder ".", and "/scene.rdp" leaves an empty folder that is turned
    // into "/".
    folder = slash == std::string::npos ? std::string(".") : imagePath.substr(0, slash);
    if (folder.empty()) folder = "/";
    stem = slash == std::string::npos ? imagePath : imagePath.substr(slash + 1);
    const auto dot = stem.find_last_of('.');
    if (dot != std::string::npos && dot > 0) stem.erase(dot);
}
}  // namespace

KmlProductText KmlProductOf(const std::string& rdpPath) {
    KmlProductText product;
    // Tag 307: int32 length and copy flag, then type (50), platform (50), level (10), name (50).
    constexpr int kPlatform = 58, kPlatformSize = 50;
    // Zeroed, so that a tag shorter than 168 bytes leaves empty fields behind: FieldText stops at
    // the first zero. The platform starts at 4 + 4 + 50 = 58, so at least 108 bytes are needed.
    unsigned char type[168] = {};
    if (GetSizeTag(rdpPath.c_str(), 307) >= kPlatform + kPlatformSize &&
        GetTag(rdpPath.c_str(), 307, sizeof type, type)) {
        product.satellite = FieldText(type + kPlatform, kPlatformSize);
        if (product.satellite == "UNDEFINED") product.satellite.clear();
    }
    if (const auto day = KmlGeocodingDay(rdpPath)) product.date = KmlObservationDate(*day);
    return product;
}

// Returns false when the mapper is empty, the area has no pixels or a point cannot be mapped. out
// may then be half filled and must not be used.
bool KmlDataForArea(int x0, int y0, int w, int h, int centreX, int centreY,
                    const KmlMapper& map, const KmlProductText& product, KMLData& out) {
    if (!map || w <= 0 || h <= 0) return false;
    const auto corners = KmlAreaCorners(x0, y0, w, h);
    for (int i = 0; i < 4; ++i) {
        KMLPoint& p = out.aCorners[i];
        p.height = 0;
        if (!map(corners[i].x, corners[i].y, p.lat, p.lon)) return false;
    }
    out.ptCentre.height = 0;
    if (!map(centreX, centreY, out.ptCentre.lat, out.ptCentre.lon)) return false;
    out.strName = "Location";
    out.strPointName = "Location";
    out.strSatellite = product.satellite;
    out.strDate = product.date;
    return true;
}

std::optional<double> KmlGeocodingDay(const std::string& rdpPath) {
    // int32 length, int32 copy flag, then the day of the first line.
    unsigned char record[16] = {};
    if (GetSizeTag(rdpPath.c_str(), 309) < 16) return std::nullopt;
    if (!GetTag(rdpPath.c_str(), 309, sizeof record, record)) return std::nullopt;
    double day;
    // memcpy reads the double out of the byte array without breaking alignment or aliasing rules.
    std::memcpy(&day, record + 8, sizeof day);
    return day;
}

KmlMapper KmlCornerMapper(const std::string& rdpPath, int width, int height) {
    struct {
        int32_t length, copy;
        double c[8];  // lat, lon of upper-left, upper-right, lower-left, lower-right
    } rec{};
    // The record is read as raw bytes: 2 * 4 + 8 * 8 = 72 holds only without padding.
    static_assert(sizeof rec == 72);
    if (width <= 0 || height <= 0 || GetSizeTag(rdpPath.c_str(), 302) < 72 ||
        !GetTag(rdpPath.c_str(), 302, sizeof rec, &rec))
        return {};
    double c[8];
    std::memcpy(c, rec.c, sizeof c);
    // The corners are captured by value, so the mapper still works after this function has
    // returned.
    return [=](double x, double y, double& lat, double& lon) {
        // The first pixel gives 0 and the last gives 1, so x = 50 in a width of 101 gives 0.5. A
        // single column has no span to divide by and takes the left edge.
        const double u = width > 1 ? x / (width - 1) : 0;
        const double v = height > 1 ? y / (height - 1) : 0;
        // c holds lat and lon in turn, so k = 0 picks the latitudes at 0, 2, 4 and 6, and k = 1
        // the longitudes. The top and bottom edges are interpolated along x first, then the two
        // results along y.
        auto mix = [&](int k) {
            const double top = c[k] + (c[2 + k] - c[k]) * u;
            const double bottom = c[4 + k] + (c[6 + k] - c[4 + k]) * u;
            return top + (bottom - top) * v;
        };
        lat = mix(0);
        lon = mix(1);
        return true;
    };
}

KmlFiles KmlFilesOf(const std::string& imagePath) {
    std::string folder, stem;
    SplitImagePath(imagePath, folder, stem);
    // "/data/scene.rdp" gives "/data/scene_contour.kml" and its two companions; the root folder
    // already ends in a slash and gets no second one.
    const std::string base = (folder == "/" ? folder : folder + "/") + stem;
    return {base + "_contour.kml", base + "_quicklook.bmp", base + "_subset.rdp"};
}

std::string KmlFiles::bitmapName() const {
    const auto slash = bitmap.find_last_of('/');
    return slash == std::string::npos ? bitmap : bitmap.substr(slash + 1);
}

std::string KmlContourPath(const std::string& imagePath) {
    return KmlFilesOf(imagePath).kml;
}

bool WriteContourKml(const std::string& path, const KMLData& data, bool groundOverlay,
                     const std::string& bitmapName) {
    // Both save beside path and rename over it once complete: a failed save keeps an old file.
    if (!groundOverlay) return EditKML(path.c_str(), data);
    return EditKML_ql(path.c_str(), bitmapName.empty() ? nullptr : bitmapName.c_str(), data);
}
