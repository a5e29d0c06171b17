#pragma once
// What GDAL reads from a raster file: bands as native bytes, the geotransform or the GCPs,
// the RPC metadata and the UTM zone. Without GDAL every query reports that it is absent.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct GdalReference {
    bool opened = false;
    int width = 0, height = 0, bands = 0;
    int pixelBytes = 0;
    std::string typeName;  // GDAL's name of band 1's data type
    bool hasGeoTransform = false;
    std::array<double, 6> gt{};
    std::vector<std::array<double, 4>> gcps;  // pixel, line, x, y
    std::map<std::string, std::string> rpc;
    int utmZone = 0;  // negative in the south; 0 when not UTM
    bool geographic = false;
    int epsg = 0;
    std::string wkt;  // coordinate system of the geotransform
    int gcpEpsg = 0;  // EPSG code of the control points' coordinate system
    std::vector<std::array<int, 3>> colours;  // colour table of band 1
    bool hasNoData = false;                   // band 1's no-data value
    double noData = 0;

    // Band b (1-based), window x, y, w, h, as native bytes.
    std::vector<uint8_t> Read(const std::string& path, int band, int x, int y, int w, int h) const;
};

bool GdalAvailable();
GdalReference GdalOpen(const std::string& path);
// Latitude and longitude (degrees, on the system's own datum) of plane point x, y of a
// projected system; false when GDAL cannot transform it.
bool GdalGeographicOf(const std::string& wkt, double x, double y, double* lat, double* lon);
// A GeoTIFF of w x h bytes written by GDAL with geotransform gt and the coordinate system of
// definition (anything GDAL's user input takes: "EPSG:3857", a PROJ string, ...); false when
// GDAL is absent or refuses it.
bool GdalWriteGeoTiff(const std::string& path, int w, int h, const std::array<double, 6>& gt,
                      const std::string& definition);
// GDAL holds the two coordinate systems for the same (both empty counts as the same).
bool GdalSameSystem(const std::string& wktA, const std::string& wktB);
