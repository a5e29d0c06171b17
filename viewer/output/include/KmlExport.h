#pragma once
// The KML of an exported area: the record filled from the area's corners and centre
// through a pixel-to-map function and from what the product's tags say of it (its platform
// and observation date), and the writing of the KML beside the image. The files of an export
// are named after the image ("<stem>_contour.kml", "<stem>_quicklook.bmp", "<stem>_subset.rdp"),
// so that the exports of several products in one folder never replace each other. The caller
// opens the KML with the desktop's opener only when WriteContourKml answered true.
#include <functional>
#include <optional>
#include <string>

#include "KMLExport.h"

// Pixel (x, y) of the image to map coordinates: latitude (map y) and longitude (map x).
using KmlMapper = std::function<bool(double x, double y, double& lat, double& lon)>;

// What the description table says of the product: the satellite and the observation date
// ("day.month.year"); empty texts for what is not known.
struct KmlProductText {
    std::string satellite, date;
};
// From the tags of an internal raster file: the platform of the product-type record (tag 307,
// its 168-byte text form) and the date of the first value of the geocoding record (tag 309).
// A file without them (a GeoTIFF import) or any other file gives empty texts.
KmlProductText KmlProductOf(const std::string& rdpPath);

// The record of the area with top-left pixel (x0, y0), width w and height h, its centre
// given in pixels; false when a point cannot be mapped.
bool KmlDataForArea(int x0, int y0, int w, int h, int centreX, int centreY,
                    const KmlMapper& map, const KmlProductText& product, KMLData& out);

// The first value of the geocoding record (tag 309) of an internal raster file.
std::optional<double> KmlGeocodingDay(const std::string& rdpPath);

// The mapper of the corner record (tag 302, the centres of the four corner pixels), bilinear
// between them; empty when the file has no such record.
KmlMapper KmlCornerMapper(const std::string& rdpPath, int width, int height);

// The files of an export of the image, in its folder ("." for a bare name).
struct KmlFiles {
    std::string kml;       // "<stem>_contour.kml"
    std::string bitmap;    // "<stem>_quicklook.bmp", the overlay's picture
    std::string subset;    // "<stem>_subset.rdp", the cut of an area that is not the whole image
    std::string bitmapName() const;  // the bitmap's name without its folder, as the KML names it
};
KmlFiles KmlFilesOf(const std::string& imagePath);
// The KML of the image's export: KmlFilesOf(imagePath).kml.
std::string KmlContourPath(const std::string& imagePath);
// Replaces the KML at path with the frame outline (no quick-look) or the ground overlay of
// the picture named bitmapName beside it. True only when the new file was written.
bool WriteContourKml(const std::string& path, const KMLData& data, bool groundOverlay,
                     const std::string& bitmapName = {});
