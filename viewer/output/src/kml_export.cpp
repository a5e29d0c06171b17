// Filling and writing "contour.kml".
#include "KmlExport.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "KmlArea.h"
#include "RDPTagFunctions.h"

bool KmlDataForArea(int x0, int y0, int w, int h, int centreX, int centreY,
                    const KmlMapper& map, const std::string& date, KMLData& out) {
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
    out.strSatellite = "Satellite";
    out.strDate = date;
    return true;
}

std::optional<double> KmlGeocodingDay(const std::string& rdpPath) {
    // int32 length, int32 copy flag, then the day of the first line.
    unsigned char record[16] = {};
    if (GetSizeTag(rdpPath.c_str(), 309) < 16) return std::nullopt;
    if (!GetTag(rdpPath.c_str(), 309, sizeof record, record)) return std::nullopt;
    double day;
    std::memcpy(&day, record + 8, sizeof day);
    return day;
}

KmlMapper KmlCornerMapper(const std::string& rdpPath, int width, int height) {
    struct {
        int32_t length, copy;
        double c[8];  // lat, lon of upper-left, upper-right, lower-left, lower-right
    } rec{};
    static_assert(sizeof rec == 72);
    if (width <= 0 || height <= 0 || GetSizeTag(rdpPath.c_str(), 302) < 72 ||
        !GetTag(rdpPath.c_str(), 302, sizeof rec, &rec))
        return {};
    double c[8];
    std::memcpy(c, rec.c, sizeof c);
    return [=](double x, double y, double& lat, double& lon) {
        const double u = width > 1 ? x / (width - 1) : 0;
        const double v = height > 1 ? y / (height - 1) : 0;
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

std::string KmlContourPath(const std::string& imagePath) {
    const auto p = imagePath.find_last_of("\\/");
    return (p == std::string::npos ? std::string(".") : imagePath.substr(0, p)) + "/contour.kml";
}

bool WriteContourKml(const std::string& path, const KMLData& data, bool groundOverlay) {
    // Both save beside path and rename over it once complete: a failed save keeps an old file.
    return groundOverlay ? EditKML_ql(path.c_str(), nullptr, data) : EditKML(path.c_str(), data);
}
