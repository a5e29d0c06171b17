#pragma once
// KML files that show a radar scene in a virtual-globe program, filled from the templates
// "template.kml" (scene outline as a polygon, centre placemark) and "template_ql.kml"
// (quick-look image as a ground overlay over the four corners, centre placemark) of the
// "Auxiliary Data" folder beside the Sarcore library. Everything in a template that is not
// filled passes through unchanged; a value whose node the template lacks is skipped.
//
// Both functions return false when the template cannot be loaded (no output is written) or
// the output cannot be saved, true otherwise. The output is written beside its name and
// renamed over it once complete: a kill or a failed save leaves the old file or nothing.
#include <string>

struct KMLPoint {
    double lat = 0;     // degrees
    double lon = 0;     // degrees
    double height = 0;  // metres
};

struct KMLData {
    std::string strName;       // the polygon placemark or the ground overlay
    KMLPoint aCorners[4];      // image pixels (first col, last row), (last col, last row),
                               // (last col, first row), (first col, first row)
    std::string strPointName;  // the centre placemark
    KMLPoint ptCentre;
    std::string strSatellite;  // the "Satellite" row of the description table
    std::string strDate;       // the "Observation date" row
};

bool EditKML(const char* outPath, const KMLData& data);
// quickLook, when not null, becomes the overlay's image reference.
bool EditKML_ql(const char* outPath, const char* quickLook, const KMLData& data);

// The same from a template file of the caller.
bool EditKMLFrom(const char* templatePath, const char* outPath, const KMLData& data);
bool EditKML_qlFrom(const char* templatePath, const char* outPath, const char* quickLook,
                    const KMLData& data);

// "%.7f,%.7f,%.1f " of longitude, latitude and height.
std::string strKMLCoordinates(const KMLPoint& p);
// The folder holding the templates.
std::string strKMLTemplateFolder();
