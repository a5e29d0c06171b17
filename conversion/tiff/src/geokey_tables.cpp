// The EPSG codes that translate: UTM zones of a few datums, a few polar stereographic and
// transverse Mercator systems in metres and the geographic systems whose datum has a code.
#include "geokey_tables.h"

#include <cmath>
#include <cstring>

#include "GeoReferenceData.h"
#include "TiffDescription.h"
#include "tiff_convert.h"

namespace {

constexpr int kWgs84 = 6326;

struct Range {
    int first, last;
    int datum;  // EPSG datum code
    const char* name;
    int zoneBase;  // zone = code - zoneBase
    int hemisphere;
};

// UTM zones only: state-plane systems are not UTM and do not translate.
const Range kUtm[] = {
    {20538, 20539, 6205, "Afgooye", 20500, 1},
    {26703, 26722, 6267, "NAD 27", 26700, 1},
    {26903, 26923, 6269, "NAD 83", 26900, 1},
    {32201, 32260, 6322, "WGS 72", 32200, 1},
    {32301, 32360, 6322, "WGS 72", 32300, -1},
    {32601, 32660, kWgs84, "WGS 84", 32600, 1},
    {32701, 32760, kWgs84, "WGS 84", 32700, -1},
};

struct Plane {
    int code;
    int datum;
    const char* name;
    PlaneSystem system;
};

constexpr auto kTm = PlaneMethod::kTransverseMercator;
constexpr auto kPs = PlaneMethod::kPolarStereographic;

const Plane kPlanes[] = {
    {3031, kWgs84, "WGS 84", {kPs, -71, 0, 1, 0, 0}},    // Antarctic polar stereographic
    {3976, kWgs84, "WGS 84", {kPs, -70, 0, 1, 0, 0}},    // NSIDC sea ice south
    {3413, kWgs84, "WGS 84", {kPs, 70, -45, 1, 0, 0}},   // NSIDC sea ice north
    {3995, kWgs84, "WGS 84", {kPs, 71, 0, 1, 0, 0}},     // Arctic polar stereographic
    {32145, 6269, "NAD 83", {kTm, 42.5, -72.5, 0.999964286, 500000, 0}},  // Vermont
};

bool SamePlane(const PlaneSystem& a, const PlaneSystem& b) {
    return a.method == b.method && std::fabs(a.latitude - b.latitude) < 1e-9 &&
           std::fabs(a.longitude - b.longitude) < 1e-9 && std::fabs(a.scale - b.scale) < 1e-12 &&
           std::fabs(a.falseEasting - b.falseEasting) < 1e-6 &&
           std::fabs(a.falseNorthing - b.falseNorthing) < 1e-6;
}

struct Geographic {
    int code;
    int datum;
    const char* name;
};

// In the order the export tries them; the datum codes of these systems are theirs + 2000.
const Geographic kGeographic[] = {
    {4205, 6205, "Afgooye"},       {4267, 6267, "NAD 27"},        {4269, 6269, "NAD 83"},
    {4322, 6322, "WGS 72"},        {4326, kWgs84, "WGS 84"},
    {4001, 6001, "Airy 1830"},     {4002, 6002, "Modified Airy"},
    {4003, 6003, "Australian National"}, {4004, 6004, "Bessel 1841"},
    {4006, 6006, "Bessel 1841 (Namibia)"}, {4008, 6008, "Clarke 1866"},
    {4019, 6019, "GRS 80"},        {4020, 6020, "Helmert 1906"},
    {4022, 6022, "International 1924"},    {4024, 6024, "Krassovsky 1940"},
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

bool DatumOfProjectedCode(int code, GeoDatum* datum, int* zone, int* hemisphere) {
    for (const Range& r : kUtm)
        if (code >= r.first && code <= r.last) {
            *datum = GeoDatum{r.datum, r.name};
            *zone = code - r.zoneBase;
            *hemisphere = r.hemisphere;
            return true;
        }
    return false;
}

bool DatumOfGeographicCode(int code, GeoDatum* datum) {
    for (const Geographic& g : kGeographic)
        if (g.code == code) {
            *datum = GeoDatum{g.datum, g.name};
            return true;
        }
    return false;
}

bool PlaneSystemOfProjectedCode(int code, GeoDatum* datum, PlaneSystem* system) {
    for (const Plane& p : kPlanes)
        if (p.code == code) {
            *datum = GeoDatum{p.datum, p.name};
            *system = p.system;
            return true;
        }
    return false;
}

uint16_t ProjectedCodeOfPlane(int datumCode, const PlaneSystem& system) {
    for (const Plane& p : kPlanes)
        if (p.datum == datumCode && SamePlane(p.system, system)) return static_cast<uint16_t>(p.code);
    return 0;
}

// Keys in ascending order; the double parameters go to GeoDoubleParams (tag 34736).
bool PlaneGeoKeys(int datumCode, const PlaneSystem& s, std::vector<uint16_t>* dir,
                  std::vector<double>* doubles) {
    doubles->clear();
    if (const uint16_t code = ProjectedCodeOfPlane(datumCode, s)) {
        *dir = {1, 1, 0, 3, 1024, 0, 1, 1, 1025, 0, 1, 1, 3072, 0, 1, code};
        return true;
    }
    const uint16_t geographic = GeographicCodeOfDatum(datumCode);
    if (!geographic) return false;
    const bool tm = s.method == PlaneMethod::kTransverseMercator;
    *dir = {1, 1, 0, 0, 1024, 0, 1, 1, 1025, 0, 1, 1, 2048, 0, 1, geographic,
            3072, 0, 1, 32767, 3074, 0, 1, 32767,
            3075, 0, 1, static_cast<uint16_t>(tm ? kCtTransverseMercator : kCtPolarStereographic),
            3076, 0, 1, 9001};
    auto add = [&](uint16_t key, double value) {
        dir->insert(dir->end(), {key, 34736, 1, static_cast<uint16_t>(doubles->size())});
        doubles->push_back(value);
    };
    if (tm) add(3080, s.longitude);     // ProjNatOriginLongGeoKey
    add(3081, s.latitude);              // ProjNatOriginLatGeoKey
    add(3082, s.falseEasting);          // ProjFalseEastingGeoKey
    add(3083, s.falseNorthing);         // ProjFalseNorthingGeoKey
    add(3092, tm ? s.scale : 1.0);      // ProjScaleAtNatOriginGeoKey
    if (!tm) add(3095, s.longitude);    // ProjStraightVertPoleLongGeoKey
    (*dir)[3] = static_cast<uint16_t>(dir->size() / 4 - 1);
    return true;
}

uint16_t GeographicCodeOfDatum(int datumCode) {
    for (const Geographic& g : kGeographic)
        if (datumCode == g.datum) return static_cast<uint16_t>(g.code);
    return 0;
}

uint16_t ProjectedCodeOf(int datumCode, int zone, int hemisphere, const std::string& projection) {
    if (projection == "Gauss-Kruger") {
        if (datumCode == kWgs84 && hemisphere == -1 && zone >= 1 && zone <= 60)
            return static_cast<uint16_t>(28400 + zone);
        return 0;
    }
    if (projection != "UTM") return 0;
    for (const Range& r : kUtm) {
        if (datumCode != r.datum || hemisphere != r.hemisphere) continue;
        const int code = r.zoneBase + zone;
        if (code >= r.first && code <= r.last) return static_cast<uint16_t>(code);
    }
    return 0;
}

namespace {

// EPSG code of the records for a model type (1 projected, 2 geographic); 0 when none.
uint16_t EpsgOfRecords(int model, const TiffProjectionBlock& p, const TiffDatumBlock& d) {
    if (model != 1 && model != 2) return 0;
    const std::string datum(d.datum, strnlen(d.datum, sizeof d.datum));
    const int datumCode = CGeoReferenceData().GetDatumEpsgCode(datum.c_str());
    if (model == 2) return GeographicCodeOfDatum(datumCode);
    const std::string name(p.name, strnlen(p.name, sizeof p.name));
    return ProjectedCodeOf(datumCode, p.zone, p.hemisphere, name);
}

}  // namespace

uint16_t TiffDescription::FindEpsgCode() const {
    if (m_GeoKeyDir.size() < 8) return 0;
    return EpsgOfRecords(m_GeoKeyDir[7], m_Projection, m_Datum);
}

bool GeoKeysOfRecords(const TiffProjectionBlock& projection, const TiffDatumBlock& datum,
                      std::vector<uint16_t>* directory, std::vector<double>* doubles) {
    directory->clear();
    doubles->clear();
    const std::string name(projection.name, strnlen(projection.name, sizeof projection.name));
    PlaneSystem plane;
    if (PlaneOfRecord(projection, &plane)) {
        const std::string d(datum.datum, strnlen(datum.datum, sizeof datum.datum));
        const int datumCode = CGeoReferenceData().GetDatumEpsgCode(d.c_str());
        if (PlaneGeoKeys(datumCode, plane, directory, doubles)) return true;
    } else if (name == "UTM" || name == "Gauss-Kruger" || name == "Geographic") {
        const bool geographic = name == "Geographic";
        if (const uint16_t code = EpsgOfRecords(geographic ? 2 : 1, projection, datum)) {
            if (geographic)
                *directory = {1, 1, 0, 5, 1024, 0, 1, 2, 1025, 0, 1, 1, 2048, 0, 1, code,
                              2052, 0, 1, 9001, 2054, 0, 1, 9102};
            else
                *directory = {1, 1, 0, 3, 1024, 0, 1, 1, 1025, 0, 1, 1, 3072, 0, 1, code};
            return true;
        }
    }
    directory->clear();
    doubles->clear();
    return false;
}
