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
#include <string>

#include "FrameCorners.h"
#include "GeocodData.h"
#include "GroundSlantRecord.h"
#include "Kepleria.h"
#include "ThreadContext.h"

class CGeoReferenceData;
class CGeoTransform;
class CFileLayer;
class CMemoryMapRDP;
class CMeterInfoBase;
struct ImgFilesStruct;
struct GeoCoordTag;
struct TransformMatrix;
struct DatumParamTag;
struct RDPImageTag;
struct MemoryMakerArgs;
struct RGBLayerStruct;
struct RGBFilesStruct;
struct ThreadContext;
struct GeocodTagSource;
struct Options;
class COrthogen;

// Start of GeoLocation_ReversePow4_fast: the state at the time its previous search found and
// one kCacheStep later, with the orbit they were interpolated on.
struct ReverseStartCache {
    bool valid = false;
    SatState a{}, b{};
    double orbitTime = 0, orbitStep = 0, orbitX = 0;
};

// An instance of an in-memory image maker for one pixel type (ImageFrame.h).
using MemoryMakerFun = int (*)(COrthogen& model, MemoryMakerArgs& args);

// Result of a reverse search that did not reach the Doppler condition.
constexpr double kReverseNoConvergence = -1.0;
// Iteration bounds.
constexpr int kGroundRangeNewtonLimit = 50;
constexpr int kGeocodingNewtonLimit = 100;
constexpr int kReverseDopplerSteps = 200;
constexpr int kReverseZeroDopplerSteps = 100;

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
    // Ground-to-slant polynomials along the azimuth time (tag 304); empty: tag 309's alone.
    GroundSlantList m_groundSlant;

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
    // Tag 304 of a raster file (or of the tag set layer of an in-memory raster when map is
    // non-null) into m_groundSlant (emptied when the tag is absent or does not pass
    // GroundSlantTagFromBytes); 1 when loaded. Get_Geocod_Data_Struct and
    // Set_Geocod_Data_Struct load it with the record. Writes a list as tag 304; 1 when written.
    int LoadGroundSlantTag(const char* path, int layer);
    int LoadGroundSlantTag(const char* path, CMemoryMapRDP* map, int layer);
    // m_groundSlant when it applies to the record (a ground-range record and a loaded list),
    // else null: the one rule by which every run picks tag 304 or tag 309's polynomial.
    const GroundSlantList* GroundSlantOf(const Geocod_Data_Struct* data) const;
    static int SetGroundSlantTag(const char* path, int layer, const GroundSlantList& list);

    // The record of a raster: its tag 309 (a look side stored as 0 or 90 reads as -1), or, when
    // that is absent, built from tags 307, 305, 0, 308, 303 and the orbit points of tag 306,
    // each read only with its own stored length. 1 when built, 0 otherwise (out untouched).
    // With a record from tag 309 the raster's tag 304 goes into m_groundSlant; in every other
    // case m_groundSlant is emptied.
    int Get_Geocod_Data_Struct(const char* path, int layer, Geocod_Data_Struct* out);
    // Tag 309 (into tag, 984 bytes) after tags 308 and 0: when tag 308 shifts both axes, the
    // subset of the record becomes the frame box of the raster's corners. 0 when one is missing.
    int GetGeocodDataTagAndCalcSubset(const char* path, int layer, void* tag);
    // The record as Get_Geocod_Data_Struct gives it (from tag 309 with its subset update, else
    // built from the product tags), written back as tag 309; 1 when written.
    int Set_Geocod_Data_Struct(const char* path, int layer, Geocod_Data_Struct* out);
    // A stored record whose first day is the processing day of tag 305 (counted from 0)
    // moves on by one day and gets its ephemeris again; 1 when done or not needed.
    int DayCorrection(const char* path, int layer, Geocod_Data_Struct* record);
    int BuildFromProductTags(const char* path, int layer, Geocod_Data_Struct* out);
    // The same on the tag set layer (0 or 1) of an in-memory raster when map is non-null (a
    // record written there is also written into the raster's file when it has one).
    int GetGeocodDataTag(const char* path, CMemoryMapRDP* map, int layer, void* tag) const;
    int GetGeocodDataTagAndCalcSubset(const char* path, CMemoryMapRDP* map, int layer, void* tag);
    int Get_Geocod_Data_Struct(const char* path, CMemoryMapRDP* map, int layer,
                               Geocod_Data_Struct* out);
    int Set_Geocod_Data_Struct(const char* path, CMemoryMapRDP* map, int layer,
                               Geocod_Data_Struct* out);
    int EphemerisStep(const GeocodTagSource& source, const unsigned char* tag305, bool radarsat,
                      Geocod_Data_Struct* data);
    int DayCorrection(const GeocodTagSource& source, Geocod_Data_Struct* record);
    int BuildFromProductTags(const GeocodTagSource& source, Geocod_Data_Struct* out);
    // The ephemeris of a record from tag 306 and tag 305 (the point nearest the first line,
    // interpolated to it); 0 when tag 306 does not hold num_orbit_points points or the orbit
    // lies more than ten days from the image. The unit of the stored vectors (km, m or mm;
    // km/s, m/s or mm/s) is told by their length (OrbitUnits.h); radarsat is no longer needed
    // for it and is kept for the callers.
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
    // Slant range of a pixel at a line time (s, the record's time scale): from m_groundSlant
    // for a ground-range record when the list is loaded, else data_Rsl.
    double SlantRangeAt(double pixel, double time, const Geocod_Data_Struct* data) const;
    // out[0] raster line, out[1] raster pixel of a slant range and a time; the ground distance
    // of the ground-range inversion is returned (0 for slant range) for the next call's start.
    // A failed inversion writes (-1, -1) and returns start; so does a record that carries the
    // mark of a per-line list (HasGroundSlantList), which only FileCoordAt can take.
    static double Calculate_File_Coord(double slantRange, double time,
                                       const Geocod_Data_Struct* data, double* out, double start);
    static double Calculate_File_CoordRelativelyTimeStart(double slantRange, double time,
                                                          const Geocod_Data_Struct* data,
                                                          double* out, double start);
    // Calculate_File_Coord with the ground-to-slant polynomial of the time from m_groundSlant
    // when it is loaded (a ground-range record).
    double FileCoordAt(double slantRange, double time, const Geocod_Data_Struct* data, double* out,
                       double start) const;
    static double ExctractVrPixel(const Geocod_Data_Struct* data, double pixel);
    // Doppler (Hz) of a pixel by the fixed model of the attitude estimate (independent of the
    // record's coefficients): tau = |R(pixel) - R(0)| / 300000 s.
    double ExctractDoppler(const Geocod_Data_Struct* data, int pixel) const;
    // Pitch and yaw (CKepleria::PitchYaw) from the fixed model at the near range and the mid
    // swath, at the first line in time; the orbit interpolation prepared by InitLagrange.
    void PitchYawFun(const Geocod_Data_Struct* data, double* pitch, double* yaw, int mode);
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
    // Ground point of a satellite state (converted to Earth-fixed when inertial is 1) at slant
    // range R and radial velocity vr (km/s), on the orbit object's ellipsoid at height 0.
    Geopoint GeoLocation(const fVector& state, int inertial, double R, double vr, int lookSide);
    // Effective velocity (km/s) of a slant range: the V of R(t) = sqrt(R^2 + V^2 (t - tm)^2)
    // fitted over the frame to the distances from the orbit to the zero-Doppler ground point
    // of R at mid-frame (tm). Prepares the orbit interpolation from ephemeris 1. 0 when the
    // record has no frame, the orbit cannot be built or the range reaches no ground.
    double LinearVp(double slantRange, Geocod_Data_Struct& data);
    // Ground point seen from position S and velocity v (x, y, z, length; km, km/s) at slant
    // range R on the record's Doppler cone (dopler_angle, rad) and look side, on the ellipsoid
    // raised by h (km): out = x, y, z, length. 1 when the iteration settled; else 0 and out 0.
    int Geo_Process(const double* S, const double* v, double R, const Geocod_Data_Struct* data,
                    double* out, double h);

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
    // Earth-fixed centre (x, y, z, length; km) of a frame in the source system of transform
    // (map units; a geographic frame in radians). 1 when converted, else 0.
    int Calculate_Image_Center(const ImgFrameStruct* frame, double* xyz, CGeoTransform* transform);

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
    // Order-4 searches on a context (ThreadContext.h) with the record's Doppler: from the
    // context's time with a first step of 0.1 s, of h0, or (fastF) from the prepared state A
    // to the prepared state B, interpolating only from the third evaluation on.
    double GeoLocation_ReversePow4(const Geocod_Data_Struct* data, ThreadContext& context);
    double GeoLocation_ReversePow4_rFv_t(const Geocod_Data_Struct* data, ThreadContext& context,
                                         double h0);
    double GeoLocation_ReversePow4_fastF(const Geocod_Data_Struct* data, ThreadContext& context);
    // Order-4 search with the record's Doppler for G that starts from the two states the
    // previous successful search of this object left (ReverseStartCache) when they belong to
    // the current orbit, else from *t. The time found goes back into *t.
    double GeoLocation_ReversePow4_fast(const Geocod_Data_Struct* data, const Geopoint& G,
                                        double* t);
    void ResetReverseStart() { m_reverseStart.valid = false; }
    bool ReverseStartCacheFits() const;
    ReverseStartCache m_reverseStart;
    // Through an interpolation function of the orbit (GetFunLagrangeOpt).
    double GeoLocation_ReverseOpt(const Geocod_Data_Struct* data, const Geopoint& G, double* t,
                                  LagrangeOptFun fun);
    double Reverse_GeocodingOpt(const Geopoint& G, double* t, LagrangeOptFun fun);
    // Per-thread forms for parallel loops: the ground point and the start time from the
    // context (ThreadContext.h); the time found, the last interpolated state (its time in
    // state.caller[0]) and the result (also in reverse) go back into it. Pow4: order 4; the
    // others: the interpolation order of the run. The record is that of the run.
    static double s_GeoLocation_ReversePow4(const CKepleria& orbit, const ImgFilesStruct& files,
                                            ThreadContext& context);
    static double s_GeoLocation_ReversePow4_m_Fv_t(const CKepleria& orbit,
                                                   const ImgFilesStruct& files,
                                                   ThreadContext& context);
    static double s_GeoLocation_Reverse_m_Fv_t(const CKepleria& orbit, const ImgFilesStruct& files,
                                               ThreadContext& context);
    static double s_Reverse_GeocodingPow4_m_Fv_t(const CKepleria& orbit,
                                                 const ImgFilesStruct& files,
                                                 ThreadContext& context);
    static double s_Reverse_Geocoding_m_Fv_t(const CKepleria& orbit, const ImgFilesStruct& files,
                                             ThreadContext& context);

    // ---- geocoded images (ImageFrame.h, ImageMakers.h) ------------------------------------
    int getTransformMatrix(CFileLayer& layer, CMemoryMapRDP* map, int layerIndex,
                           TransformMatrix& matrix, GeoCoordTag* corners);
    int dem_Tag(CFileLayer& layer, TransformMatrix& matrix, Kadr_Corners_Struct* frameCorners,
                double* box);
    int dem_Tag(CFileLayer& layer, CMemoryMapRDP* map, int layerIndex, TransformMatrix& matrix,
                Kadr_Corners_Struct* frameCorners, double* box);
    int dem_TagMem(GeoCoordTag* corners, RDPImageTag* image, TransformMatrix& matrix,
                   Kadr_Corners_Struct* frameCorners, double* box);
    static int DataFormatAccounting(const std::string& path, CMemoryMapRDP* map, int layerIndex,
                                    GeoCoordTag* corners);

    int Make_Image(CFileLayer& input, CFileLayer& dem, CFileLayer& output, CFileLayer& aux,
                   ImgFilesStruct& files, Kadr_Corners_Struct* frameCorners, CMeterInfoBase* meter,
                   CGeoTransform* transform, int mode);
    int Make_Image(int width, int height, void* buffer, CFileLayer& input, CFileLayer& dem,
                   CFileLayer& aux, ImgFilesStruct& files, Kadr_Corners_Struct* frameCorners,
                   CMeterInfoBase* meter, CGeoTransform* transform, int mode);
    int Make_BinaryImage(CFileLayer& input, CFileLayer& dem, CFileLayer& output, CFileLayer& aux,
                         ImgFilesStruct& files, Kadr_Corners_Struct* frameCorners,
                         CMeterInfoBase* meter, CGeoTransform* transform, int mode);
    int Make_Image_Ex(CFileLayer& input, CFileLayer& dem, CFileLayer& output,
                      CFileLayer& heightOutput, CFileLayer& aux, ImgFilesStruct& files,
                      Kadr_Corners_Struct* frameCorners, CMeterInfoBase* meter,
                      CGeoTransform* transform, int mode);
    int FastGeocoding(CFileLayer& input, CFileLayer& spare, CFileLayer& output, CFileLayer& aux,
                      ImgFilesStruct& files, Kadr_Corners_Struct* frameCorners,
                      CMeterInfoBase* meter, CGeoTransform* transform, int mode);
    int Make_Image_OpenMP(CFileLayer& input, CFileLayer& dem, CFileLayer& output, CFileLayer& spare,
                          CFileLayer& aux, ImgFilesStruct& files, Kadr_Corners_Struct* frameCorners,
                          DatumParamTag& datum, CMeterInfoBase* meter, int mode);
    int Geocoding_OpenMP_Test(CFileLayer& input, CFileLayer& spare, CFileLayer& output,
                              CFileLayer& spare2, CFileLayer& aux, ImgFilesStruct& files,
                              Kadr_Corners_Struct* frameCorners, DatumParamTag& datum,
                              CMeterInfoBase* meter, int mode);

    // In-memory images (ImageMakers.h).
    int Make_Image(CMemoryMapRDP& input, CMemoryMapRDP* dem, CMemoryMapRDP& output,
                   CMemoryMapRDP* aux, ImgFilesStruct& files, Kadr_Corners_Struct* frameCorners,
                   CMeterInfoBase* meter, CGeoTransform* transform, int mode);
    int iMakeImageRealToReal(CMemoryMapRDP& input, CMemoryMapRDP* dem, CMemoryMapRDP& output,
                             CMemoryMapRDP* aux, ImgFilesStruct& files, TransformMatrix& demMatrix,
                             TransformMatrix& auxMatrix, int gridCode, int lookupCode, double time,
                             double fill, int geokodMode, double colA, double colB, double colC,
                             double rowA, double rowB, double rowC, CMeterInfoBase* meter,
                             CGeoTransform* transform, int mode);
    int iMakeImage(CMemoryMapRDP& input, CMemoryMapRDP* dem, CMemoryMapRDP& output,
                   CMemoryMapRDP* aux, ImgFilesStruct& files, Kadr_Corners_Struct* frameCorners,
                   CMeterInfoBase* meter, int threads, bool binary);
    // Polynomial rectification of colour layers (RgbRectification.h).
    int Make_Rectification(RGBLayerStruct& layers, RGBFilesStruct& files,
                           Kadr_Corners_Struct* corners, CGeoTransform* transform,
                           CMeterInfoBase* meter, long double* forward, long double* inverse,
                           int order);
    int Make_Rectification(int64_t* rows, int width, int height, RGBLayerStruct& layers,
                           RGBFilesStruct& files, Kadr_Corners_Struct* corners,
                           CGeoTransform* transform, CMeterInfoBase* meter, long double* forward,
                           long double* inverse, int order);

    // Instances by pixel type - 1 for the real types 1..8: sequential and parallel makers.
    static const MemoryMakerFun g_afunMakeImageReal[8];
    static const MemoryMakerFun g_afuniMakeImage[8];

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
