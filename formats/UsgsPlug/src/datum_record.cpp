/*
 * Builds a datum tag in two stages: a fixed table gives the names, then a catalogue lookup on a
 * scratch record gives the numbers.
 */
#include <cstring>

#include "DatumRecord.h"

namespace usgs {

DatumParamTag DatumRecord(int code) {
    struct Entry {
        const char* datum;
        const char* ellipsoid;
        int epsg;
    };
    // The export compares the NAD 27 pair by exact spelling to skip corner conversion.
    static const Entry kEntries[] = {{"NAD 27", "Clarke 1866", 6267},
                                     {"WGS 72", "WGS 72", 6322},
                                     {"WGS 84", "WGS 84", 6326}};
    // Code 3 takes index 2; 0 or 7 takes index 0.
    const Entry& e = kEntries[(code == 2 || code == 3) ? code - 1 : 0];
    DatumParamTag r{};
    r.size = sizeof r;
    r.version = 1;
    DatumParamTag catalogued = r;
    std::strncpy(catalogued.datumName, e.datum, sizeof catalogued.datumName - 1);
    const CGeoReferenceData catalogue;
    // The lookup by name runs only when the one by code fails.
    if (catalogue.GetDatumParamByCode(e.epsg, &catalogued) ||
        catalogue.GetDatumParam(&catalogued)) {
        r.axisKm = catalogued.axisKm;
        r.invFlattening = catalogued.invFlattening;
        std::memcpy(r.shift1, catalogued.shift1, sizeof r.shift1);
        std::memcpy(r.shift2, catalogued.shift2, sizeof r.shift2);
    }
    // The zeroed record and the bound of size - 1 keep the name terminated.
    std::strncpy(r.datumName, e.datum, sizeof r.datumName - 1);
    std::strncpy(r.ellipsName, e.ellipsoid, sizeof r.ellipsName - 1);
    return r;
}

}  // namespace usgs
