#pragma once
// The KML of an exported area: the record filled from the area's corners and centre
// through a pixel-to-map function, the observation date of an internal raster file, and
// the writing of "contour.kml" beside the image. The caller opens the KML with the
// desktop's opener only when WriteContourKml answered true.
#include <functional>
#include <optional>
#include <string>

#include "KMLExport.h"

// Pixel (x, y) of the image to map coordinates: latitude (map y) and longitude (map x).
using KmlMapper = std::function<bool(double x, double y, double& lat, double& lon)>;

// The record of the area with top-left pixel (x0, y0), width w and height h, its centre
// given in pixels; false when a point cannot be mapped.
bool KmlDataForArea(int x0, int y0, int w, int h, int centreX, int centreY,
                    const KmlMapper& map, const std::string& date, KMLData& out);

// The first value of the geocoding record (tag 309) of an internal raster file.
std::optional<double> KmlGeocodingDay(const std::string& rdpPath);

// The mapper of the corner record (tag 302, the centres of the four corner pixels), bilinear
// between them; empty when the file has no such record.
KmlMapper KmlCornerMapper(const std::string& rdpPath, int width, int height);

// "<folder>/contour.kml" of the image.
std::string KmlContourPath(const std::string& imagePath);
// Replaces the KML at path with the frame outline (no quick-look) or the ground overlay
// naming the template's quick-look. True only when the new file was written.
bool WriteContourKml(const std::string& path, const KMLData& data, bool groundOverlay);
