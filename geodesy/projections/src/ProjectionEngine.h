#pragma once
// The projection engine behind CGeoTransform: plain records and functions, degrees and metres
// at every entry point, radians inside.
//
// A projection record is created zero-filled by one of the *_create functions and released
// with prj_free. Forward functions return 0 inside the record's validity box, 17 within two
// degrees outside it (converted all the same), -2 when the point lies farther out (outputs
// untouched) and -1 without a record. Inverse functions return the box test of their result.
// No function allocates except the *_create functions; none keeps global state.

namespace prj {

struct Record {
    double lambda0;  // central meridian, radians, within -pi..pi
    double phi0;     // origin latitude, radians
    double sinPhi0;
    double cosPhi0;
    double k0;
    double a;
    double e;
    double e2;
    double box[4];  // latMin, lonMin, latMax, lonMax in degrees
    double data[16];
};

constexpr int kInside = 0;
constexpr int kMargin = 17;
constexpr int kOutside = -17;
constexpr int kRefused = -2;
constexpr int kNoRecord = -1;

int prj_record_init(Record* r, double originLatDeg, double centralMeridianDeg, double a,
                    double ellipsoidValue);
int prj_check_bounds(const Record* r, double latDeg, double lonDeg);
double wrap_angle_rad(double angle);
double wrap_lon_deg(double lonDeg);
double prime_vertical_factor(double e, double sinPhi);

void arc_coefficients(double e, double A[5]);
void footpoint_coefficients(double e, double D[4]);
void conformal_coefficients(double e, double D[4]);
double meridian_arc(double phi, double sinPhi, const double A[5]);
double series_latitude(double psi, double sinPsi, const double D[4]);

void prj_free(Record* r);

// Transverse Mercator family.
Record* tm_create(double a, double invFlattening, double originLatDeg, double centralMeridianDeg,
                  double scale);
Record* utm_create(double a, double invFlattening);
int tm_geo_to_pr(const Record* r, double latDeg, double lonDeg, double* easting, double* northing,
                 int falseEasting, int falseNorthing);
int tm_pr_to_geo(const Record* r, double easting, double northing, double* latDeg, double* lonDeg,
                 int falseEasting, int falseNorthing);
int utm_zone_of(double lonDeg);
int utm_geo_to_pr(const Record* r, double latDeg, double lonDeg, int* zone, double* easting,
                  double* northing);
int utm_pr_to_geo(const Record* r, int zone, double easting, double northing, double* latDeg,
                  double* lonDeg);

// Mercator, polar stereographic, geocentric Cartesian.
Record* merc_create(double a, double invFlattening, double centralMeridianDeg,
                    double trueScaleLatDeg);
int merc_geo_to_pr(const Record* r, double latDeg, double lonDeg, double* x, double* y,
                   int falseEasting, int falseNorthing);
int merc_pr_to_geo(const Record* r, double x, double y, double* latDeg, double* lonDeg,
                   int falseEasting, int falseNorthing);
Record* ps_create(double a, double invFlattening, double trueScaleLatDeg,
                  double centralMeridianDeg);
bool ps_is_south(const Record* r);
int ps_geo_to_pr(const Record* r, double latDeg, double lonDeg, double* x, double* y,
                 int falseEasting, int falseNorthing);
// South pole: a northing is read in the signed form (every point of a raster in a system
// without a false origin, such as EPSG:3031, has its own latitude and longitude). A negative
// one whose signed reading leaves the southern hemisphere (box and margin) is read as the
// hemisphere-marker form -|y| of stored coordinates.
int ps_pr_to_geo(const Record* r, double x, double y, double* latDeg, double* lonDeg,
                 int falseEasting, int falseNorthing);
Record* decart_create(double a, double invFlattening);
int decart_geo_to_pr(const Record* r, double latDeg, double lonDeg, double h, double* X, double* Y,
                     double* Z);
int decart_pr_to_geo(const Record* r, double X, double Y, double Z, double* latDeg, double* lonDeg,
                     double* h);

// Datum shift between two ellipsoids with translation triples toward the pivot datum.
struct DatumShift {
    double fromA;
    double fromF;
    double toA;
    double toF;
    short fromT1[3];
    short toT1[3];
    short fromT2[3];
    short toT2[3];
    short method;  // 72, -72, 66, -66, 2, -2 or 0
};

DatumShift* datum_shift_create(double fromA, double fromInvF, const short fromT1[3],
                               const short fromT2[3], double toA, double toInvF,
                               const short toT1[3], const short toT2[3]);
void datum_shift_free(DatumShift* s);
int datum_shift_deltas(double latDeg, double lonDeg, double h, double* dLat, double* dLon,
                       double* dH, const DatumShift* s);
int datum_shift_apply(double latDeg, double lonDeg, double h, double* outLat, double* outLon,
                      double* outH, const DatumShift* s);
void wgs72_to_wgs84_deltas(double latDeg, double* dLat, double* dLon, double* dH);
void xyz_to_geo(double a, double e2, double X, double Y, double Z, double* latDeg, double* lonDeg,
                double* h);

}  // namespace prj
