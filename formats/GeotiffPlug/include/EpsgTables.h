#pragma once
// The EPSG codes the GeoTIFF readers know (the GeoTIFF plug-in's and the Sentinel-1
// plug-in's measurement reader), one table for both directions: projected UTM systems by
// datum name, zone and hemisphere, and geographic systems by datum name.
#include <cstdint>
#include <string>

namespace gtiff {

struct ProjectedRow {
    int first, last;  // codes of the row
    const char* datum;
    int zoneBase;    // zone = code - zoneBase
    int hemisphere;  // 1 north, -1 south
    bool utmOnly;    // written only for a projection name beginning "UTM"
    int datumEpsg;   // EPSG datum code of the catalogue
};

struct GeographicRow {
    int code;
    const char* datum;
};

// The row holding a ProjectedCSType code; null when none.
const ProjectedRow* FindProjectedRow(int code);
// Whether a ProjectedCSType code is a UTM system the import recognises (rows and the codes
// beside them that name no datum).
bool IsRecognisedUtmCode(int code);
// The datum name of a GeographicType code; null when not in the table.
const char* GeographicDatum(int code);
// The EPSG datum code that a geographic or projected code stands on; 0 when unknown.
int DatumEpsgOf(int projectedCode, int geographicCode);

// Writing: the code for a datum name (matched by its beginning, longest row name wins), or 0.
int GeographicCodeFor(const std::string& datum);
int ProjectedCodeFor(const std::string& datum, int zone, int hemisphere,
                     const std::string& projection);

}  // namespace gtiff
