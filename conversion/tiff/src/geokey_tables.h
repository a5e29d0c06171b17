#pragma once
// EPSG codes of GeoTIFF against the projection and datum names of the internal raster tags.
#include <cstdint>
#include <string>

// Projected coordinate systems that are UTM zones.
bool IsUtmProjectedCode(int code);
// Geographic systems with a catalogue name.
bool IsKnownGeographicCode(int code);
// Datum, zone and hemisphere of a UTM projected code; false for other codes.
bool DatumOfProjectedCode(int code, std::string* datum, int* zone, int* hemisphere);
// Datum of a geographic code; false for other codes.
bool DatumOfGeographicCode(int code, std::string* datum);
// Datum name of GeogEllipsoid 7019.
inline const char* kGrs80DatumName = "GRS 80";

// Export: geographic code of a datum; 0 when none.
uint16_t GeographicCodeOfDatum(const std::string& datum);
// Export: projected code of a datum, zone, hemisphere and projection name; 0 when none.
uint16_t ProjectedCodeOf(const std::string& datum, int zone, int hemisphere,
                         const std::string& projection);
