#pragma once
// CRasterData: the display pyramid of one single-band view. The image, stretched once to
// 8 bits, is kept at full resolution (level 1) and at successive halvings (level k has
// factor 2^(k-1) and size ceil(W / f) x ceil(H / f)), each level cut into tiles of at most
// 256 x 256 pixels stored one after another (tile rows from the top, tiles from the left, each
// tile's rows at its own width), levels without gaps.
//
// The pyramid lives in a memory-mapped cache file: a 2052-byte header (histogram, flag word,
// size, stretch limits, source time as a FILETIME) followed by the levels; the file is 4 bytes
// longer than header plus levels. A cache under the standard name beside the image ("<base>"
// + ".tmf" phase, ".tmi" imaginary, ".tmr" real, ".tmp" otherwise) is reused when its length,
// size, limits, flag word and source time all match; the test reads nothing before it has
// checked the file's length. A cache whose build did not complete is deleted when the pyramid
// is emptied, so a cancelled build leaves no file. Without a kept name the cache is a
// temporary file (deleted when closed) in the folder of temporary files (GetNotExistFileName),
// never beside the image, or memory that the caller supplies.
//
// Copying is deleted: the pyramid owns its mappings.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MemoryMap.h"

namespace vk {
struct RowConverter;
}

class CMeterInfoBase;
class CViewSourceFile;
class CVectorImage;
class CRasterData;

using PixelToByteFn = unsigned char (*)(int type, void* pixel);

constexpr int kPyramidTileSide = 256;
constexpr int kPyramidHeaderBytes = 2052;  // level data start
constexpr int kPyramidFileExtra = 2056;    // file length = level bytes + this

#pragma pack(push, 1)
struct PyramidCacheHeader {
    uint32_t histogram[256];
    uint32_t flags;  // 0x20: level 1 stored apart
    int32_t width;
    int32_t height;
    int32_t zero1;
    double pseudoMin;
    double pseudoMax;
    uint32_t timeLow;  // source last-write time, FILETIME
    uint32_t timeHigh;
    uint8_t zero2[988];
};
#pragma pack(pop)
static_assert(sizeof(PyramidCacheHeader) == kPyramidHeaderBytes);

struct PyramidTile {
    int firstColumn, firstRow, lastColumn, lastRow;  // full-resolution pixels, inclusive
    int width, height;                               // level pixels
    int bytes;
    int factor;
    unsigned char* data;
};

// One level of the pyramid.
class CWindowConstScale {
public:
    int m_filledElsewhere = 0;
    int m_fullWidth = 0, m_fullHeight = 0;
    int m_width = 0, m_height = 0;
    int m_tilesAcross = 0, m_tilesDown = 0;
    int m_factor = 1;
    unsigned char* m_base = nullptr;
    std::vector<PyramidTile> m_tiles;
    std::vector<CRasterData*> m_links;  // pyramids whose same level this level's build fills

    void Init(unsigned char* base, int fullWidth, int fullHeight, int factor, int filledElsewhere);
    const PyramidTile& Tile(int row, int column) const { return m_tiles[row * m_tilesAcross + column]; }
    // Level pixel (x, y), which the caller keeps inside the level.
    unsigned char Pixel(int x, int y) const;
    unsigned char* PixelAddress(int x, int y);
};

// Levels of a W x H image: 1 when the larger side is at most 256, else
// 1 + Round(ln((L + 255) / 256) / ln 2).
int PyramidLevelCount(int width, int height);
// Level of a read at scale s (image pixels per screen pixel), from 1.
int PyramidLevelForScale(double scale, int levelCount);
// Bytes of all levels (level 1 left out when firstLevelApart), 64-bit.
int64_t GetViewerTempSize(int width, int height, int firstLevelApart);
// Cache file name for the option bits.
std::string PyramidCacheName(const std::string& cacheBase, int options);

// What the reuse test compares.
struct PyramidReuseKey {
    int width = 0, height = 0;
    double pseudoMin = 0, pseudoMax = 0;
    int firstLevelApart = 0;
    uint64_t sourceTime = 0;  // 0: not compared
};
// 1 when the mapped cache of `length` bytes at data may be reused for key; the length is
// compared first, so nothing is read from a file shorter than the header.
int PyramidCacheReusable(const unsigned char* data, int64_t length, const PyramidReuseKey& key);

// Burns the lines (every segment between consecutive vertices, through RasterizeLine) and
// the points inside the buffer of one layer of the vector image, or of all layers for -1,
// into width x height bytes with the value layer + 1. 0 when dst is null, else 1.
int VectorToRaster(unsigned char* dst, int width, int height, CVectorImage* image, int layer);

// Clears the first byte of every pixel of the rectangle.
void SetZeroRect(unsigned char* dst, int rowBytes, int pixelBytes, int x, int y, int width,
                 int height);

class CRasterData {
public:
    CRasterData() = default;
    ~CRasterData();
    CRasterData(const CRasterData&) = delete;
    CRasterData& operator=(const CRasterData&) = delete;

    // Sets the pyramid up; does not build it. With pyramidMemory (at least
    // GetViewerTempSize + 2056 bytes, zeroed) no file is used; otherwise cacheBase is required.
    // A null sourceFile with a null sourceBuffer skips the source-time comparison.
    int Create(CViewSourceFile* sourceFile, int64_t dataOffset, void* pyramidMemory,
               void* sourceBuffer, const char* cacheBase, int width, int height, int lineBytes,
               int pixelBytes, int pixelType, int options, double pseudoMin, double pseudoMax,
               int temporaryOnly, int firstLevelApart, PixelToByteFn pixelToByte);
    // Builds the levels the reuse test did not find. 0 without header or when a build fails;
    // the cancellation exception of the progress reporter passes through (the cache stays
    // incomplete and is deleted by DeleteData).
    int PrepareData(CMeterInfoBase* progress);
    int CreateFirstLavel();
    int UpdateLayers(CMeterInfoBase* progress);
    int ReOpenToWrite();

    // width x height display bytes at (dstX, dstY) of dst from scroll position (srcX, srcY)
    // in destination pixels at `scale` image pixels per destination pixel.
    int GetViewData(unsigned char* dst, int dstRowBytes, int dstX, int dstY, int srcX, int srcY,
                    int width, int height, double scale, int dstPixelBytes, int bottomUp,
                    int flipVertical, int flipHorizontal, CMeterInfoBase* progress);
    int SetScale(double scale);
    int GetLine(unsigned char* dst, int width, int height, int index);
    int GetLine(int* dst, int width, int height, int index);
    int SaveLine(const unsigned char* src, int width, int height, int index);

    // Lets this pyramid's build of its first built level fill the other's same level too.
    void SetLink(CRasterData* other);
    void SetPseudoMin(double v) { m_pseudoMin = v; }
    void SetPseudoMax(double v) { m_pseudoMax = v; }
    uint32_t* GetHistData() { return m_header ? m_header->histogram : nullptr; }
    CWindowConstScale* GetConstScaleLayer(int i);
    // Bytes of all levels of a width x height image (64-bit: large images pass 2^31).
    int64_t GetSize(int width, int height) const;
    int IsFirstLavelExist() const;
    int IsFirstLavelDataReady() const { return m_firstLevelReady; }
    int IsReadOnly() const { return m_readOnly; }
    int IsComplete() const { return m_complete; }
    int NeedsBuilding() const { return m_needsBuilding; }
    int SourceLineSize() const { return m_lineBytes; }
    int SourcePixelSize() const { return m_pixelBytes; }
    int LevelCount() const { return static_cast<int>(m_levels.size()); }
    const std::string& CacheFileName() const { return m_cacheName; }
    int IsTemporary() const { return m_temporary; }
    int InitArray(int filledElsewhere);
    void DeleteData();

private:
    int ConvertRow(unsigned char* dst, uint32_t* hist, unsigned char* src, int count) const;
    int BuildFirstLevel(CMeterInfoBase* progress);
    int ConvertMappedFirstLevel(const vk::RowConverter& conv, int threads, CMeterInfoBase* progress);
    int FillBandOf(int tileRow, int firstRow, int rows);
    int BuildSecondLevelFromSource(CMeterInfoBase* progress);
    int BuildLevelsFromLower(int first, int last, CMeterInfoBase* progress);
    int ReadSourceRows(int firstRow, int rows, std::vector<unsigned char>& band);
    int OpenCache(const PyramidReuseKey& key, int64_t size, int temporaryOnly);
    // The levels lie in a kept cache file, whose written bands are flushed in the background
    // (a temporary file, deleted when closed, is not written back on purpose).
    bool KeptInFile() const { return !m_pyramidMemory && m_header && !m_temporary; }

    CViewSourceFile* m_source = nullptr;
    int64_t m_dataOffset = 0;
    unsigned char* m_pyramidMemory = nullptr;
    unsigned char* m_sourceBuffer = nullptr;
    CMemoryMap m_map;
    CMemoryMap m_apartMap;
    unsigned char* m_apartData = nullptr;
    std::string m_cacheName;
    int m_complete = 0;
    PixelToByteFn m_pixelToByte = nullptr;
    int m_lineBytes = 0, m_pixelBytes = 0;
    int m_width = 0, m_height = 0, m_type = 0, m_options = 0;
    double m_pseudoMin = 0, m_pseudoMax = 0;
    int m_temporaryOnly = 0, m_firstLevelApart = 0, m_needsBuilding = 0, m_temporary = 0;
    PyramidCacheHeader* m_header = nullptr;
    int m_readOnly = 0, m_firstLevelReady = 0;
    std::vector<CWindowConstScale> m_levels;
    // Resampling of GetViewData: the scale of the tables and the level they serve.
    double m_scale = 1.0;
    int m_scaleLevel = 1;
};
