#pragma once
// CKepleria: the orbit of one satellite. State vectors (fVector) in the inertial or the
// Earth-fixed (Greenwich) frame, conversions between the frames and Kepler elements, orbit
// propagation (J2 gravity, simple drag; Runge-Kutta start-up, Adams predictor-corrector),
// interpolation of the state from the propagation history, ground points of a radar look and
// Doppler and attitude quantities.
//
// Units: km, km/s, s, radians (degrees where a function says so). Times are seconds from 0 h
// of day 1 (1 January 1900); a vector's day number selects the sidereal angle of its day.
//
// An orbit exists after a propagation with a non-zero step (InitLagrange, or SetProgParam
// then prog); IsOrbitReady tells. Without one, propagation refuses (the state is kept) and
// the interpolation functions give zero vectors. Interpolation uses the signed distance from
// the newest node, so times beyond the nodes are extrapolated rather than mirrored.
// Geolocation reports an impossible geometry (no intersection with the ellipsoid, no
// convergence, no orbit) through its status and marks the returned point with kind -1.
//
// Threads: propagation and the member functions that interpolate (they write the last
// interpolated vector) run on one thread per object; the static s_* functions only read the
// object and may run from many threads once the orbit is built.
#include <cstdint>

struct fVector {
    double x, y, z;
    double vx, vy, vz;
    double day;
    double time;
    double drag;  // sigma of the drag term, km^2/kg; 0 switches drag off
};
static_assert(sizeof(fVector) == 72);

struct fVectorSimple {
    double caller[3];  // the caller's; never touched
    double x, y, z;
    double vx, vy, vz;
};

struct Geopoint {
    double a = 6378.137;
    double f = 0.00335281066477558;
    double x = 0, y = 0, z = 0;
    double latitude = 0;
    double longitude = 0;
    double height = 0;
    int32_t kind = 0;  // 0 geodetic, 1 geocentric, -1 no valid point
    void CalcGeodetic();
    void CalcGeocentric();
};

struct OrbitDate {
    int32_t year = 1900, month = 1, day = 1, field4 = 0, field5 = 0;
    double value = 0;
    int32_t dayNumber = 1;
    double seconds = 0;
};

struct Ephemeris_Struct {
    OrbitDate date;
    int32_t frame = 0;  // 0 Greenwich, other inertial
    double x = 0, y = 0, z = 0, vx = 0, vy = 0, vz = 0;
    double day = 0;
    double seconds = 0;
    double reserved[2] = {0, 0};
};

struct Elements_Struct {
    OrbitDate date;
    double a = 0, e = 0, i = 0, omega = 0, u = 0, nu = 0;
};

class CKepleria;
using LagrangeOptFun = void (*)(const CKepleria&, fVector&, double);

// Status values of geolocation.
constexpr int kGeoValid = 1;
constexpr int kGeoNoPoint = 0;
constexpr int kGeoNoOrbit = -1;

class CKepleria {
public:
    CKepleria();

    static constexpr double kEarthRate = 7.29211515e-5;
    static constexpr double kDegree = 0.0174532925156;
    static constexpr double kMu = 398600.398;

    // Accessors.
    fVector getVector() const { return m_state; }
    void setVector(const fVector& v) { m_state = v; }
    double getStep() const { return m_step; }
    void setStep(double h) { m_step = h; }
    int GetSystem() const { return m_system; }
    void SetSystem(int s) { m_system = s; }
    void GetEllipsoid(double* a, double* b) const;
    void SetEllipsoid(double a, double b);
    fVector* GetfVector(int which);
    double dGetSat_radius() const;
    bool IsOrbitReady() const { return m_orbit != 0; }

    // Frames and elements.
    static fVector ABS_Grnv(const fVector& v);
    static fVector ABS_Grnv(const fVector& v, double S0deg);
    static fVector ABS_GrnvR_t(const fVector& v, double angle0deg, double t0);
    static fVector Grnv_ABS(const fVector& v);
    static void ABS_to_Grinvich(const Ephemeris_Struct* in, Ephemeris_Struct* out);
    static void Grinvich_to_ABS(const Ephemeris_Struct* in, Ephemeris_Struct* out);
    static double StarTime(double day);
    static void Elements_to_Ephemeris(Ephemeris_Struct* out, const Elements_Struct* in);
    static void Ephemeris_to_Elements(const Ephemeris_Struct* in, Elements_Struct* out);

    // Propagation. prog returns the state; with a zero or non-finite step, or a non-finite
    // span, nothing is propagated and IsOrbitReady stays false.
    void InitLagrange(const fVector* v, double span, int system);
    void InitLagrange(const fVector* v, double span, double step, int system);
    void SetProgParam(const fVector* v, double step, int system);
    fVector prog(double span);
    fVector adams(fVector& v, double h);
    fVector runceK(const fVector& v, double h) const;

    // Interpolation.
    fVector Lagrange(const double* t, int order);
    void Lagrange(fVector& out, const double* t, int order);
    void Lagrange4(fVectorSimple& out, double t) const { s_Lagrange4(*this, out, t); }
    void Lagrange4_rFv_t(fVectorSimple& out, double dt) const {
        s_Lagrange4_m_Fv_t(*this, out, dt);
    }
    double dLagrange4_rFv_t(const Geopoint& p, double dt) const {
        return s_dLagrange4_rFv_t(*this, p, dt);
    }
    static void s_Lagrange4(const CKepleria& k, fVectorSimple& out, double t);
    static void s_Lagrange4_m_Fv_t(const CKepleria& k, fVectorSimple& out, double dt);
    static void s_Lagrange_m_Fv_t(const CKepleria& k, fVectorSimple& out, double dt, int order);
    static void s_LagrangeOpt_0(const CKepleria& k, fVector& out, double t);
    static void s_LagrangeOpt_1(const CKepleria& k, fVector& out, double t);
    static void s_LagrangeOpt_2(const CKepleria& k, fVector& out, double t);
    static void s_LagrangeOpt_3(const CKepleria& k, fVector& out, double t);
    static void s_LagrangeOpt_4(const CKepleria& k, fVector& out, double t);
    static void s_LagrangeOpt_567(const CKepleria& k, fVector& out, double t);
    static double s_dLagrange4_rFv_t(const CKepleria& k, const Geopoint& p, double dt);
    static LagrangeOptFun GetFunLagrangeOpt(int order);
    static const LagrangeOptFun ms_afunLagrangeOpt[8];

    // Geolocation on the orbit.
    static double matr_bariz(const fVector& v, double M[3][3]);
    static double matr_barizRECT(const fVector& v, double M[3][3]);
    Geopoint GeoLocation(double t, double range, int side, double alpha, double beta, double gamma);
    int GeoLocation(Geopoint& out, double t, double range, int side, double alpha, double beta,
                    double gamma);
    Geopoint GeoProssess(double t, double range, double rangeRate, int side);
    int GeoProssess(Geopoint& out, double t, double range, double rangeRate, int side);

    // Doppler and attitude. status (optional) receives kGeoValid, kGeoNoPoint or kGeoNoOrbit;
    // without a valid geometry the result is 0 and the outputs are 0.
    double centroid(double t, double range, double alpha, double beta, double gamma, int side,
                    int* status = nullptr);
    double centroid_NEW(double t, double range, double alpha, double beta, double reserved,
                        int side, int* status = nullptr);
    double radial_speed(double t, double latitude, double longitude, double height, double* range,
                        int* status = nullptr);
    double attitude(double t, double* pitch, double* yaw, double* roll, int* status = nullptr);
    void PitchYaw(double t, double range1, double rangeRate1, double range2, double rangeRate2,
                  double* pitch, double* yaw, int side, int* status = nullptr);

    // Members (public as the sensor model uses them).
    fVector m_state{};
    fVector m_last{};
    fVector m_history[8]{};
    double m_step = 0;
    int32_t m_system = 0;
    double m_a = 6378.137;
    double m_b = 6356.752314245;

private:
    void adamsR(const fVector& v, double h);
    fVector right(const fVector& v) const;
    int32_t m_orbit = 0;
};
