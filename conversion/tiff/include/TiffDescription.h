#pragma once
// Structure of TIFF and BigTIFF files as read by Transvert's own directory reader, and the
// description of one file (TiffDescription) that the libtiff-based import and export share.
//
// ReadDirectories reads every image file directory with its values into TiffDir objects,
// converted to host byte order. Every read is bounded by the file's size: counts, sizes and
// offsets from the file are checked before anything is allocated or read, a chain that
// returns to an earlier directory ends the walk, and a failure is an int code (see
// ReadDirectories). ReadDirectory interprets one directory into the description: sizes,
// photometric, colour map, the GeoTIFF tags, the GeoKeys and the RPC coefficients.
//
// The tag blocks have the layout of the internal raster tags they become (302 corners, 310
// rational function model, 1000 projection, 1001 datum, 0 image, 303 window, 308 shift, 201
// palette); each begins with its own length as an int32. Corners are the centres of the
// corner pixels, Y (northing or latitude) before X, in the units of the file's coordinate
// system. One description is used by one call on one thread.
//
// Tag 336 (tie points) keeps what the corners cannot: the control points of a file
// georeferenced by tie points alone, and the pixel size of a frame one pixel wide or high.
// The export writes them back.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GeocodData.h"
#include "ImageSubset.h"

#pragma pack(push, 1)
struct ClassicTiffEntry {
    uint16_t m_TagID;
    uint16_t m_DataType;
    uint32_t m_DataCount;
    uint32_t m_DataOffset;
};
struct BigTiffEntry {
    uint16_t m_TagID;
    uint16_t m_DataType;
    uint64_t m_DataCount;
    uint64_t m_DataOffset;
};
// What GetBigTiffEntry copies: tag, type and count.
struct BigTiffEntryHead {
    uint16_t m_TagID;
    uint16_t m_DataType;
    uint64_t m_DataCount;
};
#pragma pack(pop)
static_assert(sizeof(ClassicTiffEntry) == 12 && sizeof(BigTiffEntry) == 20 &&
              sizeof(BigTiffEntryHead) == 12);

// Byte size of one value of a TIFF field type; 0 for unknown types.
uint64_t TiffFieldSize(uint16_t type);

struct TiffTagSize {
    uint64_t TagSize = 0;  // bytes of the entry's values
    uint64_t offset = 0;   // their offset in m_Data
};

// One directory with its values (host byte order). Only entries with values appear in the
// maps; a tag written twice keeps its first occurrence.
class TiffDir {
public:
    virtual ~TiffDir() = default;
    virtual void Dump(FILE* out) const = 0;
    // 0 copied; 1 null output; 10 tag absent; 40 stored index out of range; 100 other kind.
    virtual int GetBigTiffEntry(uint16_t tag, BigTiffEntryHead* out) const = 0;
    virtual int GetClassicTiffEntry(uint16_t tag, ClassicTiffEntry* out) const = 0;

    // Type and count of a tag through the lookup of this directory's kind; false if absent.
    bool TypeAndCount(uint16_t tag, uint16_t* type, uint64_t* count) const;
    // Byte size of a tag's values (0 when absent).
    uint64_t ValueBytes(uint16_t tag) const;
    const uint8_t* Values(uint16_t tag) const;

    std::vector<TiffTagSize> m_TagSizes;
    std::vector<uint8_t> m_Data;
    std::map<uint16_t, size_t> m_IndexByTag;
    std::map<uint16_t, const uint8_t*> m_DataByTag;

protected:
    void DumpValues(FILE* out, uint16_t type, uint64_t count, size_t index) const;
};

class ClassicTiffDir : public TiffDir {
public:
    ~ClassicTiffDir() override;
    void Dump(FILE* out) const override;
    int GetBigTiffEntry(uint16_t tag, BigTiffEntryHead* out) const override;
    int GetClassicTiffEntry(uint16_t tag, ClassicTiffEntry* out) const override;

    uint32_t m_ui32Offset = 0;
    uint16_t m_ui16TagCount = 0;
    std::vector<ClassicTiffEntry> m_Entries;
};

class BigTiffDir : public TiffDir {
public:
    ~BigTiffDir() override;
    void Dump(FILE* out) const override;
    int GetBigTiffEntry(uint16_t tag, BigTiffEntryHead* out) const override;
    int GetClassicTiffEntry(uint16_t tag, ClassicTiffEntry* out) const override;

    uint64_t m_ui64Offset = 0;
    uint64_t m_ui64TagCount = 0;
    std::vector<BigTiffEntry> m_Entries;
};

// Tag-block layouts shared with the internal raster format.
#pragma pack(push, 1)
struct TiffCornersBlock {  // tag 302
    int32_t length = 72;
    int32_t copy = 1;
    double v[8] = {};  // UL Y, UL X, UR Y, UR X, LL Y, LL X, LR Y, LR X
};
struct TiffImageBlock {  // tag 0
    int32_t length = 24, width = 0, height = 0, type = 0, flag = 0, data = 1;
};
struct TiffWindowBlock {  // tag 303
    int32_t length = 24, copy = 1, frameWidth = 0, frameHeight = 0, x = 0, y = 0;
};
struct TiffShiftBlock {  // tag 308
    int32_t length = 56, copy = 1;
    double m[6] = {1, 0, 0, 1, 0, 0};  // a11, a12, a21, a22, b1, b2
};
struct TiffPaletteBlock {  // tag 201
    int32_t length = 1032, copy = 1;
    uint8_t rgbx[256][4] = {};
};
struct TiffProjectionBlock {  // tag 1000
    int32_t length = 170, copy = 1;
    char name[50] = {};
    uint8_t params[24] = {};
    int32_t hemisphere = 0;  // byte 82
    int32_t zone = 0;        // byte 86
    uint8_t reserved[80] = {};
};
struct TiffDatumBlock {  // tag 1001
    int32_t length = 136, copy = 1;
    char datum[50] = {};
    char ellipsoid[50] = {};
    double axis = 0;  // byte 108
    double flattening = 0;
    int16_t shifts[6] = {};
};
// Tag 336: this header, then per point column, row, X, Y as doubles. Columns and rows count
// from the outer corner of the frame's first pixel.
struct TiffTiePointsHeader {
    int32_t length = 16;  // header and points
    int32_t copy = 1;
    int32_t count = 0;
    int32_t kind = 0;  // kTiePointsControl or kTiePointsFrame
};
#pragma pack(pop)
// Control points of the file; three points (0, 0), (W, 0), (0, H) of a frame's affine map.
constexpr int32_t kTiePointsControl = 1, kTiePointsFrame = 2;
// Points kept at most (the file's own list may be longer: the rest is dropped).
constexpr size_t kMaxTiePoints = 4096;
static_assert(sizeof(TiffCornersBlock) == 72 && sizeof(TiffImageBlock) == 24 &&
              sizeof(TiffWindowBlock) == 24 && sizeof(TiffShiftBlock) == 56 &&
              sizeof(TiffPaletteBlock) == 1032 && sizeof(TiffProjectionBlock) == 170 &&
              sizeof(TiffDatumBlock) == 136);

// Index of each block in the ready flags.
enum TiffBlock {
    kBlock302,
    kBlock310,
    kBlock1000,
    kBlock1001,
    kBlock0,
    kBlock303,
    kBlock308,
    kBlock201,
    kBlock336,
    kBlockCount
};

class CMemoryMapRDP;
class CMeterInfoBase;
typedef struct tiff TIFF;

// x = a col + b row + c, y = d col + e row + f over a raster, columns and rows counted from
// the outer corner of its first pixel.
struct RasterAffine {
    double a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
    bool Finite() const;
    // North up, columns eastward: a pixel scale and one tie point say it all.
    bool NorthUp() const;
};

// The affine map of a raster that is a window of a frame of frameWidth x frameHeight pixels,
// starting at column x0 and row y0 of the frame. corners are the centres of the frame's corner
// pixels (tag 302 order: upper-left, upper-right, lower-left, lower-right, each Y then X);
// framePoints, when not null, the points of tag 336 of kind kTiePointsFrame (column, row, X,
// Y in frame positions), which give the map of a frame one pixel wide or high. False when
// neither gives a regular, finite map.
bool FrameToRasterAffine(const double* corners, double frameWidth, double frameHeight, double x0,
                         double y0, const std::vector<double>* framePoints, RasterAffine* out);

// The points of tag 336 as stored (column, row, X, Y each) with its header; empty when the
// header's count is outside 1..kMaxTiePoints, the stored size does not hold the points or a
// value is not finite.
std::vector<double> TiePointsOfTag(const std::vector<uint8_t>& tag, TiffTiePointsHeader* head);

// Tag 336 of kind kTiePointsFrame: the outer corners (0, 0), (W, 0) and (0, H) of a frame of
// W x H pixels through map(column, row) -> (X, Y); empty when a value is not finite.
template <class Map>
std::vector<uint8_t> FrameTiePointsTag(double W, double H, Map map) {
    std::vector<double> pts;
    const double at[3][2] = {{0, 0}, {W, 0}, {0, H}};
    for (const auto& p : at) {
        const auto [x, y] = map(p[0], p[1]);
        pts.insert(pts.end(), {p[0], p[1], x, y});
    }
    for (double v : pts)
        if (!(v - v == 0)) return {};
    TiffTiePointsHeader head;
    head.count = 3;
    head.kind = kTiePointsFrame;
    head.length = static_cast<int32_t>(sizeof head + pts.size() * sizeof(double));
    std::vector<uint8_t> tag(static_cast<size_t>(head.length));
    std::memcpy(tag.data(), &head, sizeof head);
    std::memcpy(tag.data() + sizeof head, pts.data(), pts.size() * sizeof(double));
    return tag;
}


class TiffDescription {
public:
    TiffDescription();
    ~TiffDescription();
    TiffDescription(const TiffDescription&) = delete;
    TiffDescription& operator=(const TiffDescription&) = delete;

    // Reads the directory chain of the file; 0 on success, else a code (see tiff_dir.cpp).
    int ReadDirectories(const char* path);
    // Interprets directory index into the description; nothing for an index out of range.
    // Values of an earlier interpretation are dropped first.
    void ReadDirectory(int index);
    bool ParseGeoKeys(const uint16_t* values, unsigned count);
    void Clear();

    // GeoTIFF values to the tag blocks (always true).
    bool ReadGeoTags(const Subset* window, CMeterInfoBase* meter);
    // EPSG code for the GeoKey directory being built (model type at m_GeoKeyDir[7]).
    uint16_t FindEpsgCode() const;
    // Export tags of an internal raster (whole image or its window) into an open TIFF.
    bool WriteTiffTags(const char* rdpPath, CMemoryMapRDP* image, int window, TIFF* tif,
                       CMeterInfoBase* meter);
    // Least-squares x = a col + b row + c, y = d col + e row + f through n pairs of map
    // points (y, x) and raster points (row, col); false (zeros) for n <= 2 or a singular fit.
    static bool FitAffineTransform(double out[6], const double* mapPoints,
                                   const double* rasterPoints, int n);

    size_t DirectoryCount() const { return m_Dirs.size(); }
    const TiffDir* Directory(size_t i) const { return m_Dirs[i].get(); }
    bool Seen(uint16_t id) const { return m_Seen[id] != 0; }
    bool Ready(TiffBlock b) const { return m_Ready[b] != 0; }
    uint16_t ShortKey(uint16_t id) const;
    double DoubleKey(uint16_t id) const;

    std::vector<std::unique_ptr<TiffDir>> m_Dirs;
    TiffCornersBlock m_Corners;
    RFMTag m_RFM;
    TiffProjectionBlock m_Projection;
    TiffDatumBlock m_Datum;
    TiffImageBlock m_Image;
    TiffWindowBlock m_Window;
    TiffShiftBlock m_Shift;
    TiffPaletteBlock m_Palette;
    uint16_t m_ByteOrder = 0, m_Version = 0, m_BigOffsetSize = 0, m_BigReserved = 0;
    uint8_t m_LittleEndian = 0;
    uint8_t m_BigTiff = 0;
    uint32_t m_Width = 0, m_Height = 0;
    int32_t m_PixelType = 0;
    uint16_t m_Orientation = 0;
    std::vector<uint8_t> m_Seen;  // 65536 flags: TIFF tags and GeoKey ids
    uint8_t m_Ready[kBlockCount] = {};
    std::vector<uint16_t> m_BitsPerSample;
    std::vector<uint16_t> m_SampleFormat;
    uint16_t m_Compression = 0, m_Photometric = 0;
    uint16_t m_SamplesPerPixel = 0, m_Planar = 0;
    uint32_t m_RowsPerStrip = 0;
    std::vector<double> m_TiePoints;
    double m_PixelScale[3] = {0, 0, 0};
    std::vector<uint8_t> m_TiePointsTag;  // tag 336 as stored (kBlock336)
    // Export: why the georeference given could not be written (a string id); 0 when it was.
    int m_GeoProblem = 0;
    // Import: why the coordinate system of the file is not in the projection record (a string
    // id); 0 when it is or when the file names none. The frame (302) and tie points (336), in
    // that system's units, are then not ready either.
    int m_SystemProblem = 0;
    std::vector<double> m_ModelTransform;
    std::vector<uint16_t> m_GeoKeyDir;
    std::vector<double> m_GeoDoubles;
    std::vector<double> m_RPC;
    std::map<uint16_t, uint16_t> m_ShortKeys;
    std::map<uint16_t, double> m_DoubleKeys;

private:
    void ResetInterpretation();
    void InterpretModelTransform();
    void CornersFromTiePoints(const Subset& window);
    void ProjectionAndDatum();
    void TiePointsForExport(const Subset& window);
    bool WriteGeoreference(CMemoryMapRDP* image, TIFF* tif, int64_t W, int64_t H);
};

// The GeoKey directory and GeoDoubleParams (tag 34736) of a raster's projection and datum
// records, as the export writes them: UTM and Gauss-Kruger by their EPSG code, Geographic by
// its datum's, transverse Mercator and polar stereographic records by their code or as a
// user-defined system of their parameters. False (both empty) when the records name a system
// that has no code or form here.
bool GeoKeysOfRecords(const TiffProjectionBlock& projection, const TiffDatumBlock& datum,
                      std::vector<uint16_t>* directory, std::vector<double>* doubles);

// Pixel type code of libtiff's current directory from SampleFormat and BitsPerSample; 0
// when no internal type holds it.
uint16_t GetTiffPixelType(TIFF* tif);
