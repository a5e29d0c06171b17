// The EPSG codes that translate: UTM zones of a few datums and the geographic systems of the
// catalogue. Names are compared whole.
#include "geokey_tables.h"

#include <cstring>

#include "TiffDescription.h"

namespace {

struct Range {
    int first, last;
    const char* datum;
    int zoneBase;  // zone = code - zoneBase
    int hemisphere;
};

// UTM zones only: state-plane systems are not UTM and do not translate.
const Range kUtm[] = {
    {20538, 20539, "Afgooye", 20500, 1},
    {26703, 26722, "NAD 27", 26700, 1},
    {26903, 26923, "NAD 83", 26900, 1},
    {32201, 32260, "WGS 72", 32200, 1},
    {32301, 32360, "WGS 72", 32300, -1},
    {32601, 32660, "WGS 84", 32600, 1},
    {32701, 32760, "WGS 84", 32700, -1},
};

struct Geographic {
    int code;
    const char* datum;
};

// In the order the export tries them.
const Geographic kGeographic[] = {
    {4205, "Afgooye"},       {4267, "NAD 27"},
    {4322, "WGS 72"},        {4326, "WGS 84"},
    {4001, "Airy 1830"},     {4002, "Modified Airy"},
    {4003, "Australian National"}, {4004, "Bessel 1841"},
    {4006, "Bessel 1841 (Namibia)"}, {4008, "Clarke 1866"},
    {4019, "GRS 80"},        {4020, "Helmert 1906"},
    {4022, "International 1924"},    {4024, "Krassovsky 1940"},
};

}  // namespace

bool IsUtmProjectedCode(int code) {
    for (const Range& r : kUtm)
        if (code >= r.first && code <= r.last) return true;
    return false;
}

bool IsKnownGeographicCode(int code) {
    for (const Geographic& g : kGeographic)
        if (g.code == code) return true;
    return false;
}

bool DatumOfProjectedCode(int code, std::string* datum, int* zone, int* hemisphere) {
    for (const Range& r : kUtm)
        if (code >= r.first && code <= r.last) {
            *datum = r.datum;
            *zone = code - r.zoneBase;
            *hemisphere = r.hemisphere;
            return true;
        }
    return false;
}

bool DatumOfGeographicCode(int code, std::string* datum) {
    for (const Geographic& g : kGeographic)
        if (g.code == code) {
            *datum = g.datum;
            return true;
        }
    return false;
}

uint16_t GeographicCodeOfDatum(const std::string& datum) {
    for (const Geographic& g : kGeographic)
        if (datum == g.datum && g.code != 4006) return static_cast<uint16_t>(g.code);
    return 0;
}

uint16_t ProjectedCodeOf(const std::string& datum, int zone, int hemisphere,
                         const std::string& projection) {
    if (projection == "Gauss-Kruger") {
        if (datum == "WGS 84" && hemisphere == -1 && zone >= 1 && zone <= 60)
            return static_cast<uint16_t>(28400 + zone);
        return 0;
    }
    if (projection != "UTM") return 0;
    for (const Range& r : kUtm) {
        if (datum != r.datum || hemisphere != r.hemisphere) continue;
        const int code = r.zoneBase + zone;
        if (code >= r.first && code <= r.last) return static_cast<uint16_t>(code);
    }
    return 0;
}

uint16_t TiffDescription::FindEpsgCode() const {
    if (m_GeoKeyDir.size() < 8) return 0;
    const int model = m_GeoKeyDir[7];
    const std::string datum(m_Datum.datum, strnlen(m_Datum.datum, sizeof m_Datum.datum));
    if (model == 2) return GeographicCodeOfDatum(datum);
    if (model != 1) return 0;
    const std::string name(m_Projection.name, strnlen(m_Projection.name, sizeof m_Projection.name));
    return ProjectedCodeOf(datum, m_Projection.zone, m_Projection.hemisphere, name);
}
