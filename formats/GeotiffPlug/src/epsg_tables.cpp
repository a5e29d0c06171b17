// The EPSG tables of projected and geographic coordinate systems.
#include <cstring>

#include "EpsgTables.h"

namespace gtiff {

namespace {

// Each of these is the geographic code of the same datum plus 2000, such as 4326 and 6326;
// DatumEpsgOf relies on that step.
constexpr int kNad27 = 6267, kNad83 = 6269, kWgs72 = 6322, kWgs84 = 6326, kAfgooye = 6205;

// The code ranges do not overlap, so a code has at most one row. In the rows with a region in
// brackets the base is one below the first code, which makes their zones count from 1: 26942 is
// zone 2 of "NAD 83 (California)". In the plain rows the zone is the UTM zone: 32637 is zone 37.
const ProjectedRow kProjected[] = {
    {20538, 20538, "Afgooye", 20500, 1, false, kAfgooye},
    {20539, 20539, "Afgooye", 20500, 1, false, kAfgooye},
    {26703, 26722, "NAD 27", 26700, 1, false, kNad27},
    {26788, 26788, "NAD 27 (North Michigan)", 26787, 1, false, kNad27},
    {26791, 26793, "NAD 27 (Minnesota)", 26790, 1, false, kNad27},
    {26794, 26794, "NAD 27 (East Mississippi, river Including Louisiana)", 26793, 1, false, kNad27},
    {26795, 26795, "NAD 27 (West Mississippi)", 26794, 1, false, kNad27},
    {26796, 26798, "NAD 27 (Missouri)", 26795, 1, false, kNad27},
    {26903, 26923, "NAD 83", 26900, 1, false, kNad83},
    {26931, 26940, "NAD 83 (Alaska)", 26930, 1, false, kNad83},
    {26941, 26946, "NAD 83 (California)", 26940, 1, false, kNad83},
    {26948, 26950, "NAD 83 (Arizona)", 26947, 1, false, kNad83},
    {26953, 26955, "NAD 83 (Colorado)", 26952, 1, false, kNad83},
    {26956, 26956, "NAD 83 (Connecticut)", 26955, 1, false, kNad83},
    {26958, 26960, "NAD 83 (Florida)", 26957, 1, false, kNad83},
    {26961, 26965, "NAD 83 (Hawaii)", 26960, 1, false, kNad83},
    {26966, 26967, "NAD 83 (Georgia)", 26965, 1, false, kNad83},
    {26968, 26970, "NAD 83 (Idaho)", 26967, 1, false, kNad83},
    {26971, 26972, "NAD 83 (Illinois)", 26970, 1, false, kNad83},
    {26973, 26974, "NAD 83 (Indiana)", 26972, 1, false, kNad83},
    {26975, 26976, "NAD 83 (Iowa)", 26974, 1, false, kNad83},
    {26977, 26978, "NAD 83 (Kansas)", 26976, 1, false, kNad83},
    {26979, 26980, "NAD 83 (Kentucky)", 26978, 1, false, kNad83},
    {26981, 26982, "NAD 83 (Louisiana)", 26980, 1, false, kNad83},
    {26983, 26984, "NAD 83 (Maine)", 26982, 1, false, kNad83},
    {26985, 26985, "NAD 83 (Maryland)", 26984, 1, false, kNad83},
    {26986, 26987, "NAD 83 (Massachusetts)", 26985, 1, false, kNad83},
    {26988, 26990, "NAD 83 (Michigan)", 26987, 1, false, kNad83},
    {26991, 26993, "NAD 83 (Minnesota)", 26990, 1, false, kNad83},
    {26994, 26995, "NAD 83 (Mississippi)", 26993, 1, false, kNad83},
    {26996, 26998, "NAD 83 (Missouri)", 26995, 1, false, kNad83},
    {32201, 32260, "WGS 72", 32200, 1, false, kWgs72},
    {32301, 32360, "WGS 72", 32300, -1, false, kWgs72},
    {32601, 32660, "WGS 84", 32600, 1, true, kWgs84},
    {32701, 32760, "WGS 84", 32700, -1, true, kWgs84},
};

const GeographicRow kGeographic[] = {
    {4205, "Afgooye"},
    {4267, "NAD 27"},
    {4322, "WGS 72"},
    {4326, "WGS 84"},
    {4001, "Airy 1830"},
    {4002, "Modified Airy"},
    {4003, "Australian National"},
    {4004, "Bessel 1841"},
    {4006, "Bessel 1841 (Namibia)"},
    {4008, "Clarke 1866"},
    {4019, "GRS 80"},
    {4020, "Helmert 1906"},
    {4022, "International 1924"},
    {4024, "Krassovsky 1940"},
};

// A text shorter than the prefix compares as different, so no length check is needed. Case and
// spacing must match exactly.
bool Begins(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

}  // namespace

const ProjectedRow* FindProjectedRow(int code) {
    for (const ProjectedRow& r : kProjected)
        if (code >= r.first && code <= r.last) return &r;
    return nullptr;
}

// Wider than the table: 26947, 32261 to 32300 and 32661 to 32700 are recognised here while
// FindProjectedRow answers null for them, so a caller must still test the row. A new row in the
// table needs its codes added here as well.
bool IsRecognisedUtmCode(int code) {
    return code == 20538 || code == 20539 || (code >= 26703 && code <= 26722) || code == 26788 ||
           (code >= 26791 && code <= 26798) || (code >= 26903 && code <= 26923) ||
           (code >= 26931 && code <= 26950) || (code >= 26953 && code <= 26956) ||
           (code >= 26958 && code <= 26998) || (code >= 32201 && code <= 32360) ||
           (code >= 32601 && code <= 32760);
}

const char* GeographicDatum(int code) {
    for (const GeographicRow& r : kGeographic)
        if (r.code == code) return r.datum;
    return nullptr;
}

// The projected code decides when it has a row: 32637 with 4267 gives 6326, not 6267. Otherwise
// the geographic code is used, if the table has it.
int DatumEpsgOf(int projectedCode, int geographicCode) {
    if (const ProjectedRow* r = FindProjectedRow(projectedCode)) return r->datumEpsg;
    if (GeographicDatum(geographicCode)) return geographicCode + 2000;
    return 0;
}

// Several names can begin the same text, so the longest one wins whatever the row order: "Bessel
// 1841 (Namibia)" also begins with "Bessel 1841", but gives 4006 and not 4004. A regional name
// such as "NAD 27 (Missouri)" falls to the plain "NAD 27", 4267.
int GeographicCodeFor(const std::string& datum) {
    const GeographicRow* best = nullptr;
    for (const GeographicRow& r : kGeographic)
        if (Begins(datum, r.datum) && (!best || std::strlen(r.datum) > std::strlen(best->datum)))
            best = &r;
    return best ? best->code : 0;
}

int ProjectedCodeFor(const std::string& datum, int zone, int hemisphere,
                     const std::string& projection) {
    const ProjectedRow* best = nullptr;
    for (const ProjectedRow& r : kProjected) {
        if (!Begins(datum, r.datum) || r.hemisphere != hemisphere) continue;
        // The zone must lie in the row's own range, so zone 61 of "WGS 84" finds no row and gives
        // 0.
        if (zone < r.first - r.zoneBase || zone > r.last - r.zoneBase) continue;
        if (r.utmOnly && !Begins(projection, "UTM")) continue;
        // "NAD 27 (Missouri)" in zone 3 fits both the plain "NAD 27" row (26703) and its own; the
        // longer name makes it 26798.
        if (!best || std::strlen(r.datum) > std::strlen(best->datum)) best = &r;
    }
    return best ? best->zoneBase + zone : 0;
}

}  // namespace gtiff
