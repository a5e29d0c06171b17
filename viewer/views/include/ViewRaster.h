#pragma once
// CViewRaster: the view of one band of a raster image held in a raw file (layout from the
// creation options) or in memory. It prepares itself on a worker thread (statistics,
// histogram, stretch limits, display pyramid), draws window rectangles into a caller's
// 24-bit buffer (blue, green, red) through the brightness table or the palette and optional
// relief shading, applies a display transform (flips, scale, rotation), converts view pixels
// to map points, and reads pixel values straight from its source.
//
// Option bits: 0x1 phase, 0x2 real part, 0x4 imaginary part, 0x8 no pyramid, 0x10 keep the
// cache, 0x20 level 1 apart, 0x80 black instead of a direct read when asked not to read,
// 0x100 statistics at preparation for real types, 0x200 other byte order.
//
// The statistics that set the display stretch leave out the no-data value of a raster that
// has one (the voids of a signed 16-bit elevation raster), so that a model with voids shows
// its relief.
//
// Reads of the source go through CViewSourceFile: every read is positional and bounded, so
// the window thread and the preparing worker never share a file position.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "GeoTransform.h"
#include "RDPTags.h"
#include "RasterData.h"
#include "ViewSourceFile.h"
#include "ViewVirtual.h"

struct FormatItem;
class CGraphProfileList;
class CImageGeolocation;

// Format command 0x40000 (scene corners): the request, and the part of the reply that the
// view reads. The row table is allocated by the format with new unsigned char[] and freed by
// the caller: int32 byte length of the table, int32 spare, int32 row count, then per row six
// doubles (latitude at the first, middle and last pixel, then longitude at the same three).
constexpr int kSceneCornersCommand = 0x40000;
struct SceneCornersRequest {
    int32_t width;
    int32_t height;
    CMeterInfoBase* progress;
};
struct SceneCornersReply {
    int32_t geocodingLength;  // 984 and 1: the tag 309 header the caller initialises
    int32_t geocodingFlag;
    unsigned char geocoding[976];
    double corners[4][2];  // (latitude, longitude) of (0, 0), (W-1, 0), (0, H-1), (W-1, H-1)
    TransformMatrix transform;
    unsigned char* rowTable;
};

#pragma pack(push, 4)
struct BrightnessBlock {
    unsigned char table[256];
    int32_t settings[8];
};
struct PaletteBlock {
    uint32_t palette[256];    // COLORREF 0x00BBGGRR
    uint32_t reference[256];
    int32_t settings[10];
};
struct ReliefBlock {
    int32_t on;
    int32_t azimuth;
    int32_t elevation;
    int32_t spare;
    double heightUnit;
};
struct HistogramRequest {
    int* hist[3];
    int32_t width;
    int32_t height;
};
#pragma pack(pop)

// Display-transform record of a view.
struct ViewAffine {
    int active = 0, flipV = 0, flipH = 0;
    double sx = 1, sy = 1, angle = 0;
    double cosA = 1, sinA = 0, ox = 0, oy = 0;
    double isx = 1, isy = 1, cosN = 1, sinN = 0, ix = 0, iy = 0;
    int width = 0, height = 0;
};

// Stretch limits of a statistics result (the table of stretch modes).
struct PseudoLimits {
    double pseudoMin = 0, pseudoMax = 0, k = 0, gain = 0;
    int directCopy = 0;
};
// mode -1 .. 4; other modes leave limits as given in `io`. counted: the pixels the histogram
// stands for when it leaves some out (the no-data pixels); -1 for width x height.
void GetPseudoMinMax(PseudoLimits& io, int mode, int type, int width, int height, int options,
                     const uint32_t* histogram, double min, double max, double mean, double sd,
                     double fixedMin, double fixedMax, double fixedK, int backgroundBin,
                     int64_t counted = -1);

// The transforms between a file's coordinate system, as its projection and datum records
// (tags 1000 and 1001) give it, and the default geographic system: toGeographic from the
// file's system, fromGeographic to it. Both are initialised.
void FileSystemTransforms(const ProjectionParamTag& projection, const DatumParamTag& datum,
                          CGeoTransform& toGeographic, CGeoTransform& fromGeographic);
// A map point (x east or longitude, y north or latitude) through t; false, p unchanged, when t
// refuses it.
bool MapPointThrough(CGeoTransform& t, SPoint& p);

class CViewRaster : public CViewVirtual {
public:
    CViewRaster();
    ~CViewRaster() override;

    int Create(const char* path, CreateViewStruct* options);
    int Create(const char* name, void* source, int width, int height, int type, int pixelBytes,
               unsigned long options, unsigned char* pyramidMemory, unsigned long* palette,
               double pseudoMin, double pseudoMax, int firstLevelApart, PixelToByteFn pixelToByte);

    int PrepareImage(CWnd* window, CMeterInfoBase* progress) override;
    unsigned int* GetHistAddr(int channel) override;
    int GetInfoEx() override;
    int ViewProc(unsigned cmd, void* data, int64_t param) override;
    const char* GetFileName(int channel) override;
    const char* GetTitle() override { return m_title.c_str(); }
    void GetValue(char* text, int len, int x, int y) override;
    void GetComplexValue(double& re, double& im, int x, int y) override;
    void GetPixelBright(unsigned char* bgr, int x, int y, int) override;
    double Min(int c) override { return c == 1 ? m_min : 0.0; }
    double Max(int c) override { return c == 1 ? m_max : 0.0; }
    double Mean(int c) override { return c == 1 ? m_mean : 0.0; }
    double StDev(int c) override { return c == 1 ? m_sd : 0.0; }
    double GetPseudoMin(int c) override { return c == 1 ? m_pseudoMin : 0.0; }
    double GetPseudoMax(int c) override { return c == 1 ? m_pseudoMax : 0.0; }
    CString GetStringSizePixel(int c) override;
    CString GetStringTypeData(int c) override;
    int GetSizePixel() override { return m_relief.on ? 3 : 1; }
    // The map-to-file matrix (from longitude and latitude) as the only georeference.
    void SetTransFormMatrix(TransformMatrix m) override;
    int GeoTagExist(int channel) override { return channel == 0 ? m_georef : 0; }
    int ImageToMap(SPoint& p, int channel) override;
    int MapToImage(SPoint& p, int channel) override;
    int FileToMap(SPoint& p, int channel, bool affine) override;
    int MapToFile(SPoint& p, int channel, bool affine) override;
    // With the projection flag the box of points along all four edges (a projection bends
    // them), widened to every longitude and to the pole's latitude when a pole lies in the
    // image; else the corners' box.
    int GetMinMaxGeoCoord(SPoint& min, SPoint& max, int channel, bool affine) override;
    int IsRedrawRequired() override { return m_dataChanged | m_settingsChanged; }
    void RedrawRequired() override { m_dataChanged = 1; }
    int GetNumRasterOperation() override { return m_relief.on ? 3 : 2; }
    int GetRGBPlane(unsigned char* dst, int rowBytes, int dstX, int dstY, int srcX, int srcY,
                    int width, int height, double scale, int noFileRead, int pixelBytes,
                    int bottomUp, CMeterInfoBase* progress, unsigned char* dst2,
                    unsigned char* dst3) override;
    void GetTrueColorData(unsigned char* dst, int rowBytes, int dstX, int dstY, int srcX, int srcY,
                          int width, int height, double scale, int noFileRead, int bottomUp,
                          CMeterInfoBase* progress) override;
    void DrawRect(HDC hdc, unsigned char* dib, int rowBytes, int dstX, int dstY, int srcX,
                  int srcY, int width, int height, double scale, int noFileRead, int reread,
                  int external) override;
    void SetScale(double scale) override;
    // A graph of the values of row `position` (axis 1) or column `position` (other axes);
    // the graph joins the view's profile list, whose windows close with the view.
    void ShowProfile(int axis, int position) override;
    CGraphProfileList* Profiles() { return m_profiles.get(); }
    int IsAffineActive() override { return m_affine.active; }
    int AffineImageWidth() override { return m_affine.active ? m_affine.width : m_width; }
    int AffineImageHeight() override { return m_affine.active ? m_affine.height : m_height; }
    void AffineDirect(SPoint& p, unsigned long skip) override;
    void AffineInverse(SPoint& p, unsigned long skip) override;
    void SetAffineData(int on, int flipV, int flipH, double sx, double sy, double angle) override;
    int GetAffineData(int& flipV, int& flipH, double& sx, double& sy, double& angle) override;
    void GetChannelName(char* text, int len, int) override;
    void GetChannelPathName(char* text, int len, int) override;
    int GetTypeData() override { return m_pixelType; }
    int GetFazaFlag() override { return static_cast<int>(m_options); }
    void LinkFileDataRead(unsigned char* dst, int firstColumn, int row, int index, int count,
                          int sourceCount, int step) override;
    void LinkFileDataReadLine(unsigned char* dst, int column, int row, int, int count, int,
                              int pixelBytes) override;
    // Adds the display bytes of every rowStep-th row to the histogram (bins then stand for
    // rowStep rows each).
    // The linked views (SetLink) add the same rows to theirs.
    int QuickCalcHist(CMeterInfoBase* progress, int rowStep);
    // Adds the display bytes of one row to the histogram; 0 when the row cannot be read.
    int LinkQuickCalcHist(int row);
    // Replaces the histogram by the display bytes of rows 0, s, 2s, ... (each counted s times).
    void CountDisplayHistogram(int rowStep);
    // The pyramid's build gives the histogram (not for a phase view without option 0x100).
    bool PyramidCountsHistogram() const;
    int LinkedPlaneFilled() const { return m_linkedPlaneFilled; }

    // Direct reads of display bytes (s > 1 shrinks, s < 1 magnifies).
    int GetFileData(unsigned char* dst, int rowBytes, int dstX, int dstY, int srcX, int srcY,
                    int width, int height, double s, int pixelStep, int bottomUp,
                    CMeterInfoBase* progress);
    int GetFileData16(unsigned short* dst, int rowCells, int srcX, int srcY, int width,
                      int height, double s);
    // Writes display bytes back as the first byte of each pixel: 8-bit sources only (0
    // otherwise).
    int SetFileData(unsigned char* src, int srcRowBytes, int x, int y, int srcX, int srcY,
                    int width, int height);

    int PrepareBuffer(int width, int height);
    void BrightCount(unsigned char* dst, int dstRowBytes, const unsigned char* src, int srcRowBytes,
                     int width, int height, const unsigned char* normals);
    void CalcHistRect(int* hist, int width, int height);
    void ComputeBumpNormals(const unsigned short* heights, int rowCells, int width, int height,
                            unsigned char* normals);
    void InvertImageHorz(int keepFlag);
    void InvertImageVert(int keepFlag);
    void CreateGrayPalette();
    int InitExData();
    CRasterData* GetRasterData() { return &m_pyramid; }
    // Links the two views' pyramids to this one's, so that this view's pass over a shared file
    // fills theirs (the bands of one pixel-interleaved file).
    void SetLink(CViewRaster* second, CViewRaster* third);
    int HasPyramid() const { return !m_noPyramid; }
    int IsPreparing() const { return m_preparing; }
    // Index (x, y) of the pixel's first byte from the start of the data; the caller checks the
    // pixel lies in the image.
    int64_t PixelAddress(int x, int y) const;
    // Asks the format for the scene corners and the per-row model; 1 when it answered.
    int PerformIndexFile(CMeterInfoBase* progress);
    void RowCoordFileToMap(const SPoint* file, SPoint* map) const;
    // The file pixel whose row-model position is nearest to the map point; (-1, -1) for
    // unusable input; outside the scene outline the nearest border position.
    void MapToRowCoordFile(const SPoint* map, SPoint* file) const;
    int HasRowModel() const { return !m_rowLat.empty(); }
    // Map points pass the forward transform after the file-to-map model (and the reverse one
    // before the map-to-file model) while the projection flag is set; derived views configure
    // both transforms. A point a transform refuses is not converted (result 0).
    // A locator of the file's finest geolocation (its rows, its sensor model) takes the map
    // points over from the rows, corners and projection: FileToMap answers the locator's
    // point of the file pixel; MapToFile inverts a lattice of its points (nodes every
    // kLocatorLatticeStep file pixels and at the last column and row, bilinear between them),
    // which is made on first use. Null: the view's own models again.
    void SetImageGeolocation(std::shared_ptr<const CImageGeolocation> locator);
    const CImageGeolocation* GetImageGeolocation() const { return m_locator.get(); }
    static constexpr int kLocatorLatticeStep = 256;
    void SetProjectionFlag(int on) { m_projection = on; }
    int GetProjectionFlag() const { return m_projection; }
    CGeoTransform* GetForwardTransform() { return &m_forward; }
    CGeoTransform* GetReverseTransform() { return &m_reverse; }

protected:
    bool ReadPixel(int x, int y, unsigned char* bytes, int& count);
    // (x, y) of the transformed picture to the pixel that every read takes there: the pixel's
    // centre back through the turn and the scale; the flips are the mirrored strides' own.
    void ShownToFilePixel(int& x, int& y);
    bool DirectRead() const;
    int ReadRowSpan(int row, int firstColumn, int count, std::vector<unsigned char>& out);
    void LoadTexts();
    bool StatsAtPreparation() const;
    int CreatePyramid();
    // The no-data value of the pixel type (an elevation void of signed 16-bit rasters); false
    // when the type has none.
    bool NoDataValue(double& value) const;
    // Statistics of every g-th pixel of every g-th row with the no-data pixels left out, and
    // their histogram between the extremes. The number of pixels counted; 0 (st untouched) when
    // every pixel is no-data or a row cannot be read.
    int64_t StatisticsWithoutNoData(int g, double noData, StatsTag& st, CMeterInfoBase* progress);

    // Set by a derived view whose stored statistics counted the no-data pixels: the display
    // statistics are then taken at preparation, without them.
    int m_statsWithoutNoData = 0;

    ReliefBlock m_relief{0, 315, 45, 0, 1.0};
    int m_normalsStale[2] = {1, 1};
    ViewAffine m_affine;
    PixelToByteFn m_callback = nullptr;
    int m_preparing = 0;
    std::string m_path, m_title;
    CRasterData m_pyramid;
    int64_t m_dataOffset = 0;
    unsigned char* m_sourceBuffer = nullptr;
    int m_rowBytes = 0, m_pixelBytes = 0;  // signed
    std::vector<unsigned char> m_display;
    int m_displayRow = 0;
    int m_dataChanged = 1, m_settingsChanged = 1;
    unsigned long m_options = 0;
    int m_pixelType = 0;
    std::string m_typeText, m_sizeText;
    double m_min = 0, m_max = 0, m_mean = 0, m_sd = 0, m_k = 0;
    double m_pseudoMin = 0, m_pseudoMax = 0, m_gain = 0;
    int m_directCopy = 0;
    BrightnessBlock m_bright{};
    PaletteBlock m_palette{};
    int m_grey = 1;
    uint32_t m_hist[256] = {};
    int m_statsReady = 0;
    int m_needsIndex = 0;
    FormatItem* m_format = nullptr;
    TransformMatrix m_mapToFile{1, 0, 0, 1, 0, 0};
    BilinearInterpMatrix m_corners;
    int m_georef = 0;
    int m_skipDirectRead = 0, m_noPyramid = 0;
    CViewSourceFile m_file;
    std::vector<unsigned char> m_normals[2];
    std::vector<double> m_rowLat, m_rowLon;  // three values per row
    int m_linkedPlaneFilled = 0;
    CViewRaster* m_links[2] = {nullptr, nullptr};
    int m_projection = 0;
    CGeoTransform m_forward, m_reverse;
    // The locator's map points of the file pixels, and the lattice MapToFile inverts.
    struct LocatorLattice;
    bool LocatorToMap(SPoint& filePixel) const;
    bool LocatorToFile(const SPoint& map, SPoint& filePixel, const SPoint& guess) const;
    const LocatorLattice* Lattice() const;
    std::shared_ptr<const CImageGeolocation> m_locator;
    mutable std::shared_ptr<const LocatorLattice> m_lattice;
    mutable std::unique_ptr<std::once_flag> m_latticeOnce;
    std::unique_ptr<CGraphProfileList> m_profiles;
};
