#pragma once
// CGeoTiffClass: the GeoTIFF reader and writer of the GeoTIFF plug-in, with its own TIFF
// code (no TIFF library).
//
// Reading: OpenGeoTiff loads the header and the first image directory of a classic TIFF file
// ("II" or "MM", version 42; a BigTIFF, version 43, is refused) into memory in host byte
// order (a rational as its two longs). Every read goes through a byte source that refuses
// any byte outside the file: an entry whose count x size overflows or whose value lies past
// the end, values of more than 64 MiB in all, a directory chain that loops or leaves the
// file, all end the read with 0; an entry of a type outside 1..12 is passed over. The
// source stays open for the pixels until CloseGeoTiff (Source). The Sentinel-1 plug-in's
// measurement reader reads its header and directory through this class.
// FillRDPParameters interprets the directory (image layout, GeoTIFF tags and GeoKeys),
// FillGeographicalTags turns the georeference into the raster records 302, 1000, 1001, 0,
// 303, 308 and 310, and 336 (frame tie points) for a raster one pixel wide or high, whose
// corners do not give its pixel size. Tag 302 holds the centres of the corner pixels: a tiepoint with a pixel
// scale, a ModelTransformation or four tiepoints standing at the raster's corners give them,
// with GTRasterType 2 (PixelIsPoint) putting raster position (0, 0) at the centre of the
// first pixel and PixelIsArea (the default) at its outer corner. Tiepoints anywhere else
// without a pixel scale give no georeference.
//
// Of the user-defined systems only UTM zones are taken: a projection of its own parameters
// has no place in the projection record.
//
// WriteTIFFtoRDP imports the first image (grey, palette or RGB; uncompressed or PackBits
// strips, uncompressed grey tiles) into an internal raster file (RGB: "_R", "_G", "_B") or
// into in-memory images; signed 8-bit samples stay signed. Strip and tile offsets, counts and
// indexes are checked against the file and the image: nothing is read or written outside
// them, and a header whose size the strips or tiles do not hold is refused. A file whose only
// georeference is an RPC model keeps the model (record 310). WriteRDPtoTIFF writes one
// internal raster as a little-endian, uncompressed, one-row-per-strip GeoTIFF, signed samples
// as signed (a complex pixel as amplitude and phase, the phase an extra sample): a pixel scale
// and tiepoint for a north-up frame, a ModelTransformation for a rotated or sheared one and for
// geocoded rasters (record 309), each for the raster's own place in a larger frame (records
// 303 and 308); a SAR scene or window of one that its own rows or sensor model place goes
// where they put it, as one affine map or a grid of tie points (LocatedGeoreference.h); a
// raster with an RPC model alone goes out with the model alone. The coordinate system goes out
// by the plug-in's own EPSG code, else as the TIFF converter writes it (GeoKeysOfRecords:
// transverse Mercator and polar stereographic systems among them); a system neither can write
// is refused with a message that names it. A signed 16-bit raster carries
// GDAL's no-data tag (42113) of its elevation voids (ElevationNoData.h). Failures show one message box (captioned "Geo TIFF Import/Export")
// that names the TIFF value refused, and answer 0; a failed or cancelled conversion leaves no
// partial output (cancellation is passed on to the caller).
//
// One object serves one conversion on one thread; objects are not copied.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GeoReferenceData.h"
#include "RDPTags.h"

class CMeterInfoBase;
class CMemoryMapRDP;
class RDPByteSource;

namespace gtiff {

// Plug-in string ids (English and Russian tables under the same ids).
enum StringId : int {
    kStrFormatName = 27612,
    kStrUnsupportedGeo = 27613,
    kStrCaption = 27614,
    kStrNoRdpGeoTags = 27615,
    kStrNoDataInTag = 27616,
    kStrCompression = 27617,
    kStrCannotOpenTiff = 27618,
    kStrCannotReadTags = 27619,
    kStrCannotOpenRdp = 27620,
    kStrPlanar = 27621,
    kStrPhotometric = 27622,
    kStrCannotCreateRdp = 27623,
    kStrImportProgress = 27624,
    kStrExportProgress = 27625,
    kStrCannotWriteTiff = 27626,
    kStrBigTiff = 27627,
    kStrSamplesPerPixel = 27628,
    kStrCannotReadRows = 27629,
    kStrNoPixelSize = 27630,
    kStrBitDepth = 27631,
    kStrSizeMismatch = 27632,
    kStrSystemNotWritten = 27633,
};

#pragma pack(push, 1)
// Tag 302: corners upper-left, upper-right, lower-left, lower-right, each (latitude,
// longitude), or (Y, X) of a projected system.
struct FrameTag {
    int32_t length = 72;
    int32_t copy = 1;
    double v[8] = {};
};
// Tag 303.
struct WindowTag {
    int32_t length = 24;
    int32_t copy = 1;
    int32_t width = 0;
    int32_t height = 0;
    int32_t horizOffset = 0;
    int32_t vertOffset = 0;
};
// Tag 308: a11, a12, a21, a22, b1, b2.
struct TransformTag {
    int32_t length = 56;
    int32_t copy = 1;
    double a[6] = {1, 0, 0, 1, 0, 0};
};
// Tag 310: the 92 RPC coefficients in the order of the GeoTIFF RPCCoefficientTag.
struct RpcTag {
    int32_t length = 752;
    int32_t copy = 1;
    double c[92] = {-1, -1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1};
    int32_t valid = 0;
    int32_t spare = 0;
};
#pragma pack(pop)
static_assert(sizeof(FrameTag) == 72 && sizeof(WindowTag) == 24 && sizeof(TransformTag) == 56 &&
              sizeof(RpcTag) == 752);

// One directory entry, its value in host byte order, elements in file order.
struct Key {
    uint16_t tag = 0;
    int32_t size = 0;  // bytes of one element
    uint16_t type = 0;
    uint32_t count = 0;
    std::vector<uint8_t> value;

    // Element i of a BYTE, SHORT or LONG entry widened to 32 bits; 0 for other types or
    // an index past the count.
    uint32_t Unsigned(size_t i) const;
    // Element i of a DOUBLE entry; 0 otherwise.
    double Double(size_t i) const;
};

// The interpreted directory.
struct Layout {
    uint32_t width = 0, height = 0;
    std::vector<uint16_t> bitsPerSample;
    std::vector<int16_t> sampleFormat{1};
    uint16_t compression = 1;
    uint16_t photometric = 1;
    uint16_t samplesPerPixel = 1;
    uint32_t rowsPerStrip = 0;
    std::vector<uint32_t> stripOffsets;
    std::vector<uint32_t> stripByteCounts;
    uint16_t planar = 1;
    uint32_t tileWidth = 0, tileLength = 0, tilesAcross = 0, tilesDown = 0;
    std::vector<uint32_t> tileOffsets;
    std::vector<double> tiepoints;
    double pixelScale[3] = {};
    std::vector<double> modelTransformation;  // 16 values or empty
    std::vector<double> doubleParams;
    std::vector<double> rpc;  // 92 values or empty
    bool hasPalette = false;
    RDPPaletteTag palette;
};

// GeoKeys kept from the key directory: SHORT keys by value, DOUBLE keys from
// GeoDoubleParams (a key whose index lies outside it is not kept).
// Whether a GeoKey id is one of the SHORT keys, or of the DOUBLE keys, that are kept.
bool IsShortGeoKey(uint16_t id);
bool IsDoubleGeoKey(uint16_t id);
struct GeoKeys {
    int modelType = 0, rasterType = 0, geographicType = 0, geodeticDatum = 0;
    int ellipsoid = 0, projectedCsType = 0, projection = 0;
    std::vector<std::pair<uint16_t, int>> shortKeys;
    std::vector<std::pair<uint16_t, double>> doubleKeys;
};

class CGeoTiffClass {
public:
    CGeoTiffClass();
    ~CGeoTiffClass();
    CGeoTiffClass(const CGeoTiffClass&) = delete;
    CGeoTiffClass& operator=(const CGeoTiffClass&) = delete;

    // ---- reading --------------------------------------------------------------------------

    // 1 when the file opened and its header and first directory were read.
    int OpenGeoTiff(const char* path);
    // The same over bytes in memory (fuzzing, tests).
    int OpenGeoTiffBytes(std::vector<uint8_t> bytes);
    // Frees everything read; the object can open another file.
    void CloseGeoTiff();
    // Interprets a directory; 0 when its key directory is refused. The no-argument form
    // takes the first directory.
    int FillRDPParameters(const Key* entries, int count);
    int FillRDPParameters();
    // Records 302, 1000, 1001, 0, 303, 308, 310 from the interpreted directory; 0 when the
    // georeference is not supported.
    int FillGeographicalTags();
    // 1 when the file opens, is interpreted and has a supported georeference.
    int IsFileGeoTiff(const char* path);

    // ---- import ---------------------------------------------------------------------------

    // Into internal raster files: 1 converted (also without georeference), 0 failure.
    int WriteTIFFtoRDP(const char* tiffPath, const char* outputPath, CMeterInfoBase* progress);
    // Into new in-memory images appended to images (emptied first; the caller owns them).
    int WriteTIFFtoRDP(const char* tiffPath, std::vector<CMemoryMapRDP*>& images,
                       CMeterInfoBase* progress);
    static void s_clearVectorCmmRDP(std::vector<CMemoryMapRDP*>& images);
    // Stores a text file as tag tagId: 0 done, 1 no file, 2 empty, 3 no buffer.
    int iSetTagXML(const char* textPath, const char* rdpPath, int tagId);

    // ---- export ---------------------------------------------------------------------------

    int WriteRDPtoTIFF(const char* rdpPath, CMemoryMapRDP* image, int selector,
                       const char* tiffPath, CMeterInfoBase* progress, const char* text,
                       int textMode);
    int WriteRDPtoTIFF(const char* rdpPath, const char* tiffPath, CMeterInfoBase* progress,
                       const char* text, int textMode);
    // The ".tif" save function of in-memory rasters: 0 written, 1 failure.
    static int s_iSaveCMemoryMapRDP2Tif(CMemoryMapRDP& image, int selector, const char* path,
                                        CMeterInfoBase* progress, const char* text, int textMode,
                                        void* extra);
    // Least-squares x = c0 col + c1 row + c2, y = c3 col + c4 row + c5 over count points
    // (map (y, x), raster (row, col)); 0 (coefficients 0) for fewer than 3 points or a
    // singular system.
    static int s_AffineTransformEstimation(double* coefficients, const double* mapPoints,
                                           const double* rasterPoints, int count);
    // EPSG code of the projection and datum records (model type 2 geographic, 1 projected) by
    // the plug-in's tables; 0 when none fits. FillTag34735 shows a message then.
    uint16_t EpsgCode(int modelType) const;
    uint16_t FillTag34735(int modelType);

    // ---- parts and results ------------------------------------------------------------------

    static int SizeCalculate(uint16_t type);
    static void SwapData(unsigned char* data, int length, int count, int flag);
    void SetNumThreads(int threads) { m_threads = threads; }
    int iGetNumThreads() const { return m_threads; }
    const double* pdGetTag50844() const;
    unsigned uiGetStripOffsets(unsigned index) const;

    // The bytes of the open file (null when none is open); they outlive no CloseGeoTiff.
    const RDPByteSource* Source() const { return m_source.get(); }
    // The message id of a refusal that has its own message (a BigTIFF), else 0.
    int OpenError() const { return m_openError; }
    int BigEndian() const { return m_bigEndian; }
    const std::vector<Key>& Directory() const { return m_directory; }
    bool Present(unsigned number) const { return number < m_present.size() && m_present[number]; }
    const Layout& Image() const { return m_layout; }
    const GeoKeys& Keys() const { return m_keys; }
    int PixelType() const { return m_pixelType; }
    const FrameTag& Frame() const { return m_frame; }
    const ProjectionParamTag& Projection() const { return m_projection; }
    const DatumParamTag& Datum() const { return m_datum; }
    const RpcTag& Rpc() const { return m_rpc; }
    // Tag 336 (frame tie points) of a raster one pixel wide or high; empty otherwise.
    const std::vector<uint8_t>& FramePoints() const { return m_framePoints; }
    ProjectionParamTag& Projection() { return m_projection; }
    DatumParamTag& Datum() { return m_datum; }

    // Pixel type code of the first bits-per-sample and sample-format values; 0 unsupported.
    static int PixelTypeOf(int bits, int format);

private:
    friend struct Importer;
    friend struct Exporter;

    int ReadTiffHeaderAndKeys();
    int GeoTiffTagRead(const Key& keys);
    void ResetRecords();

    std::string m_path;
    std::unique_ptr<RDPByteSource> m_source;
    std::vector<Key> m_directory;
    int m_bigEndian = 0;
    int m_openError = 0;
    std::vector<uint8_t> m_present;
    Layout m_layout;
    GeoKeys m_keys;
    int m_pixelType = 0;
    int m_threads = 1;
    FrameTag m_frame;
    ProjectionParamTag m_projection{};
    DatumParamTag m_datum{};
    RDPImageTag m_image;
    WindowTag m_window;
    TransformTag m_transform;
    RpcTag m_rpc;
    std::vector<uint8_t> m_framePoints;  // tag 336 of a raster one pixel wide or high, or empty
};

}  // namespace gtiff
