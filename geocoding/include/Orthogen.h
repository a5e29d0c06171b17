#pragma once
// COrthogen: the range-Doppler sensor model of a SAR image on its geocoding record.
//
// The object holds one orbit object (CKepleria) and keeps its interpolation between calls:
// InitLagrange prepares it over the frame of a record, the ground-point and reverse functions
// run it. One COrthogen serves one record and one thread at a time. The record is passed to
// every call; the object keeps no reference to it.
//
// Units: km, km/s, s, radians, Hz (wavelength in m); Doppler cone angles in degrees where the
// name says so. Lines and pixels count from 0 in the full frame unless a function says raster.
//
// Failures: the iterative functions are bounded. Process_Geocoding and Geocoding_plane return
// a point of kind -1 when the geometry has no solution or the iteration does not settle;
// Calculate_File_Coord writes (-1, -1) when the ground-range inversion fails; the reverse
// functions return kReverseNoConvergence (a negative range) when the search does not settle.
#include <cstdint>

#include "FrameCorners.h"
#include "GeocodData.h"
#include "Kepleria.h"

class CGeoReferenceData;
class CFileLayer;
class CMemoryMapRDP;
class CMeterInfoBase;
struct ImgFilesStruct;
struct DatumParamTag;
struct Options;

// Result of a reverse search that did not reach the Doppler condition.
constexpr double kReverseNoConvergence = -1.0;
// Iteration bounds.
constexpr int kGroundRangeNewtonLimit = 50;
constexpr int kGeocodingNewtonLimit = 100;
constexpr int kReverseDopplerSteps = 200;
constexpr int kReverseZeroDopplerSteps = 100;

constexpr double kLightSpeedKmS = 299792.458;
// Longest orbit propagation of InitLagrange (ten days, s); a longer span leaves no orbit.
constexpr double kMaxPropagationSpan = 10 * 86400.0;

// Latitude, longitude and height of a Geopoint to its Earth-fixed x, y, z (its own a and f).
void CalcCartesian(Geopoint& point);

class COrthogen {
public:
    COrthogen();

    CKepleria m_kepleria;
    int32_t m_pr_Geokod90 = 1;
    double m_semimajor = 6378.137;
    double m_semiminor = 6356.752314245;

    void InitKepleriaStruct();
    void GetCeocodMode(int* mode) const;
    void SetGeocodMode(int mode);

    // Tag 309 of a raster file (984 bytes, header included, into tag); 1 when present with its
    // own length, else 0.
    int GetGeocodDataTag(const char* path, int layer, void* tag) const;
    // Writes the record as tag 309; 1 when written.
    int SetGeocodDataTag(const char* path, int layer, const Geocod_Data_Struct& record) const;
    // Orbit points of tag 306 (8-byte header, n points of x, y, z, vx, vy, vz): 1 only when the
    // stored tag length is exactly 8 + 48 n; the points (6 n doubles) into points.
    static int GetOrbitPointsTag(const char* path, int layer, int n, double* points);

    // The record of a raster: its tag 309 (a look side stored as 0 or 90 reads as -1), or, when
    // that is absent, built from tags 307, 305, 0, 308, 303 and the orbit points of tag 306,
    // each read only with its own stored length. 1 when built, 0 otherwise (out untouched).
    int Get_Geocod_Data_Struct(const char* path, int layer, Geocod_Data_Struct* out);
    // The ephemeris of a record from tag 306 and tag 305 (the point nearest the first line,
    // interpolated to it); 0 when tag 306 does not hold num_orbit_points points or the orbit
    // lies more than ten days from the image.
    int EphemerisStep(const char* path, int layer, const unsigned char* tag305, bool radarsat,
                      Geocod_Data_Struct* data);

    void Calculate_coeffs(Geocod_Data_Struct* data) const;
    // Prepares the orbit interpolation over the frame from ephemeris 1 (which = 0) or 2 (1).
    void InitLagrange(int which, Geocod_Data_Struct& data);
    // Propagates the orbit from v over span (bounded by kMaxPropagationSpan); 1 when ready.
    int PrepareOrbit(const fVector& v, double span, int system);

    // Range-Doppler relations.
    double time_line(double line, const Geocod_Data_Struct* data) const;
    void GetCoefficientsFor_TimeLine_Calculations(double* out,
                                                  const Geocod_Data_Struct* data) const;
    double data_Rsl(double pixel, const Geocod_Data_Struct* data) const;
    // out[0] raster line, out[1] raster pixel of a slant range and a time; the ground distance
    // of the ground-range inversion is returned (0 for slant range) for the next call's start.
    // A failed inversion writes (-1, -1) and returns start.
    static double Calculate_File_Coord(double slantRange, double time,
                                       const Geocod_Data_Struct* data, double* out, double start);
    static double Calculate_File_CoordRelativelyTimeStart(double slantRange, double time,
                                                          const Geocod_Data_Struct* data,
                                                          double* out, double start);
    static double ExctractVrPixel(const Geocod_Data_Struct* data, double pixel);
    double getDopplerAngle(const Geocod_Data_Struct& data) const;
    double getDoppAngle(const Geocod_Data_Struct& data) const;
    // out[0] latitude, out[1] longitude in [0, 2 pi), out[2] height (km), out[3] longitude in
    // (-pi, pi]; 0 when the latitude iteration did not settle.
    int Calculate_LatLonAlt(const double* xyz, double* out);
    static double Modulus(double a, double b);
    // Inverse x(y) of the fifth-degree polynomial c on [from, to], by six samples; always 1.
    static int CoefficientsInversion(double* out, const double* c, double from, double to);

    // Image-to-ground.
    Geopoint Process_Geocoding(const Geocod_Data_Struct* data, double R, const fVector& state,
                               const double M[3][3], double h, double delta) const;
    Geopoint Geocoding_plane(const Geocod_Data_Struct* data, double R, const fVector& state,
                             const double M[3][3], double h) const;
    Geopoint Calculate_Ground_Pos(double line, double pixel, Geocod_Data_Struct* data,
                                  int unused = 0);
    // Through the orbit object's own geolocation with the range-only Doppler model; leaves
    // m_pr_Geokod90 = 0.
    Geopoint Ground_Pos_Calculate(double line, double pixel, Geocod_Data_Struct* data,
                                  int unused = 0);

    // Frame corners (FrameCorners.h); 1 when every corner has a ground point. A null or
    // geographic system gives latitude and longitude, another system its x and y (at height).
    int Calculate_Kadr_Corners(Geocod_Data_Struct* data, Kadr_Corners_Struct* corners,
                               CGeoReferenceData* system, double height = 0);
    // Corners at target_height; the orbit interpolation prepared by InitLagrange.
    int Calculate_Kadr_Corners_NonZeroHeight(Geocod_Data_Struct* data, Kadr_Corners_Struct* corners,
                                             CGeoReferenceData* system);
    // Geographic frame, Earth-fixed centre (x, y, z, length; km) and centre latitude, longitude.
    int Calculate_Center_Pos(ImgFrameStruct* frame, Geocod_Data_Struct* data, double* xyz,
                             double* latLon, bool atTargetHeight = false);

    // Ground-to-image: the slant range at the time found (time in and out), or
    // kReverseNoConvergence.
    double GeoLocation_Reverse(const Geocod_Data_Struct* data, const Geopoint& G, double* t,
                               int order);
    double Reverse_Geocoding(const Geopoint& G, double* t, int order);
    // The same, reading a built orbit only (interpolation from its propagation history, order
    // 1..7): callable from many threads at once on one orbit object.
    static double s_GeoLocation_Reverse_m_Fv_t(const CKepleria& orbit,
                                               const Geocod_Data_Struct* data, const Geopoint& G,
                                               double* t, int order);
    static double s_Reverse_Geocoding_m_Fv_t(const CKepleria& orbit, const Geopoint& G, double* t,
                                             int order);

    // Geocoding and orthorectification of whole rasters through the kernel table, with the
    // generic paths as fallback (GeoKernels.h). The orbit interpolation must be prepared.
    int Geocoding_OpenMP(CFileLayer& in, CMemoryMapRDP* inMap, int inSelector, CFileLayer& dem,
                         CMemoryMapRDP* demMap, int demSelector, CFileLayer& out,
                         CMemoryMapRDP* outMap, CFileLayer& aux, CMemoryMapRDP* auxMap,
                         CFileLayer& geoid, CMemoryMapRDP* geoidMap, ImgFilesStruct& files,
                         DatumParamTag& datum, int threads, const Options* options,
                         CMeterInfoBase* meter, int frameUnits, int optionWord, int useRpc);
    int Orthorectification_Ex_OpenMP(CFileLayer& in, CMemoryMapRDP* inMap, int inSelector,
                                     CFileLayer& dem, CMemoryMapRDP* demMap, int demSelector,
                                     CFileLayer& out, CMemoryMapRDP* outMap, CFileLayer& aux,
                                     CMemoryMapRDP* auxMap, CFileLayer& geoid,
                                     CMemoryMapRDP* geoidMap, ImgFilesStruct& files,
                                     DatumParamTag& datum, int threads, const Options* options,
                                     CMeterInfoBase* meter, int frameUnits, int optionWord,
                                     int useRpc);
    int GeocodingOrOrthorectification_Opt_OpenMP(
        CFileLayer& in, CMemoryMapRDP* inMap, int inSelector, CFileLayer& dem,
        CMemoryMapRDP* demMap, int demSelector, CFileLayer& out, CMemoryMapRDP* outMap,
        CFileLayer& aux, CMemoryMapRDP* auxMap, CFileLayer& geoid, CMemoryMapRDP* geoidMap,
        ImgFilesStruct& files, DatumParamTag& datum, int threads, const Options* options,
        CMeterInfoBase* meter, int frameUnits, int optionWord, int& handled);
    int Geocoding_OpenMP_Src(CFileLayer& in, CFileLayer& dem, CFileLayer& out, CFileLayer& aux,
                             CFileLayer& geoid, ImgFilesStruct& files, DatumParamTag& datum,
                             CMeterInfoBase* meter, int frameUnits);
    int Orthorectification_Ex_OpenMP_Src(CFileLayer& in, CFileLayer& dem, CFileLayer& out,
                                         CFileLayer& aux, CFileLayer& geoid,
                                         ImgFilesStruct& files, DatumParamTag& datum,
                                         CMeterInfoBase* meter, int frameUnits);
};

// Rational function model: offsets and scales in the order longitude, latitude, height,
// pixel, line; coefficients: pixel numerator, pixel denominator, line numerator, line
// denominator (20 each, RPC00B term order). A zero denominator gives -1 for that output.
void execFun_3(const double* point, const double* offsets, const double* scales,
               const double* coeffs, double& pixel, double& line);
void execFun_5(double* point, const double* offsets, const double* scales, const double* coeffs);
// Evaluation arrays of a tag-310 model.
void RFMToEvaluationOrder(const RFM_Struct& model, double offsets[5], double scales[5],
                          double coeffs[80]);
