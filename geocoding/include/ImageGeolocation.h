#pragma once
// CImageGeolocation: the ground point (WGS-84 latitude and longitude, degrees) of an image point
// of an internal raster, from the finest geolocation the raster carries (Source()):
//   kRows         the geographic coordinates of the first, middle and last pixel of every row
//                 (tag 321), linear between rows. Across a row the sensor model gives the shape
//                 when the raster also has one that lands within kRowsModelAgreement of the
//                 rows: the model's point plus the rows' offset from the model at the three
//                 pixels (a quadratic in the column). Otherwise the quadratic through the
//                 three pixels' own values, as the viewer draws them.
//   kSensorModel  the range-Doppler model on the raster's geocoding record (tag 309, or the
//                 record built from the product tags), with tag 304's ground-to-slant
//                 polynomials when present: COrthogen::Calculate_Ground_Pos at the record's
//                 target height, or at the height asked for.
//   kCorners      the four frame corners (tag 302), bilinear over the frame, in the system of
//                 tags 1000 and 1001 (degrees when they are absent or geographic on WGS 84;
//                 anything else is converted to WGS-84 geographic, and a system that cannot be
//                 converted leaves no corners).
//   kNone         none of these: ToGeographic answers false.
// Rows of a projected system are not taken (their corners are).
//
// Pixel convention: an image point (col, row) counts columns and rows from 0 at the CENTRE of
// the first pixel; pixel (i, j) covers i - 0.5 .. i + 0.5 and j - 0.5 .. j + 0.5. Every record
// is sampled at pixel centres: tag 321 holds pixels 0, (W - 1) / 2 and W - 1 of each row, tag
// 302 the centres of the corner pixels, the sensor model's line and pixel are sample positions,
// and the products' own grids agree (an Envisat tie point of sample s, 1-based, is pixel s - 1,
// which GDAL reports at s - 0.5 in its corner-based raster space; a Sentinel-1 grid point of
// pixel p is pixel p). A writer of GeoTIFF's PixelIsArea raster space adds 0.5 to both.
//
// Windows: a raster cut from a larger frame keeps its place in it. The sensor model places it
// by the record's subset start. The corners are those of the frame of tag 303, the raster
// starting at the offsets of tag 308 (else those of tag 303); a raster that does not fit in
// that frame is its own frame. Tag 321 rows that are as many as the frame's rows describe the
// frame (its columns from the frame's first); rows as many as the raster's describe the raster.
// Where both readings are possible the one the sensor model agrees with is taken, else the
// frame's.
//
// Load reads the records once (1 when some geolocation was found, 0 otherwise; a new Load
// replaces the old). The queries are const and may run on many threads at once: the sensor
// model runs under the object's lock. Objects are not copied.
#include <memory>

class CMemoryMapRDP;

class CImageGeolocation {
public:
    enum SourceKind { kNone = 0, kCorners = 1, kSensorModel = 2, kRows = 3 };
    // Largest distance (m) between the rows of tag 321 and the sensor model at which the
    // model still shapes the rows.
    static constexpr double kRowsModelAgreement = 10000.0;

    CImageGeolocation();
    ~CImageGeolocation();
    CImageGeolocation(const CImageGeolocation&) = delete;
    CImageGeolocation& operator=(const CImageGeolocation&) = delete;

    // Layer layer of the internal raster file rdpPath.
    int Load(const char* rdpPath, int layer);
    // Tag set layer (0 the whole image, 1 its subset window) of an in-memory raster, with the
    // size of that set.
    int Load(CMemoryMapRDP* map, int layer);

    // Image point to WGS-84 degrees (longitude in (-180, 180]); false when there is no
    // geolocation or the sensor model finds no ground point there.
    bool ToGeographic(double col, double row, double* lat, double* lon) const;
    // The same at a height above the ellipsoid (m) where the sensor model answers; the rows and
    // corners answer as they are.
    bool ToGeographic(double col, double row, double height, double* lat, double* lon) const;

    int Source() const;
    // Raster size of the loaded layer (0 before a Load).
    int Width() const;
    int Height() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};
