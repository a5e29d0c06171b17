#pragma once
// CMemoryMapRDP: one band of pixels of one pixel type held as aligned rows in memory, with
// the tags that describe it. The pixels live in an owned heap block, in a block of a
// MemoryManagementUnit, or inside an internal raster file mapped through m_FileMap.
//
// Tags come in three maps: the file's own tags (offsets into the mapping, the pixel data tag
// left out) and two owned in-memory sets. Set 0 is the image's own: a read with index 0 looks
// at the file's tags first, a write or delete with index 0 hides the file's record for good.
// Set 1 belongs to the second view of the pixels, the subset window.
//
// No lock: parallel kernels touch disjoint rows; everything else runs on the owning thread.
#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MemoryManager.h"
#include "MemoryMap.h"
#include "RDPTags.h"
#include "TagMemInfo.h"

class CMeterInfoBase;
class RDPByteSource;
class SubSet;
struct CreateViewStruct;
struct tdStructForCompareComplexFloat;

class CMemoryMapRDP {
public:
    using FileTagMap = std::map<int32_t, int64_t>;              // id -> offset in the mapping
    using MemTagMap = std::map<int32_t, std::vector<uint8_t>>;  // id -> owned record copy

    CMemoryMapRDP() = default;
    ~CMemoryMapRDP();
    CMemoryMapRDP(const CMemoryMapRDP&) = delete;
    CMemoryMapRDP& operator=(const CMemoryMapRDP&) = delete;

    // ---- pixel memory --------------------------------------------------------------------

    // Rows of width * bytesPerPixel bytes aligned to 2^alignPower (power 2..10, else 1), the
    // padding zeroed. reuse keeps the memory (and pixels, not the tags) when stride, height
    // and alignment are unchanged. A unit that has no block large enough is passed over.
    // Throws CMemoryException* when the heap has no room (the image is then empty).
    void CreateData(int64_t width, int64_t height, int bytesPerPixel, int alignPower, int reuse = 0,
                    MemoryManagementUnit* unit = nullptr);
    // bSetType, then CreateData with the type's pixel size; 0 (nothing allocated) for a bad type.
    int bCreateDataOfType(int64_t width, int64_t height, int type, int alignPower, int reuse = 0,
                          MemoryManagementUnit* unit = nullptr);
    // 1 and the type recorded for codes 1..16; 0 and nothing changed otherwise.
    int bSetType(int type);
    // Releases pixels, row pointers, every tag and the file mapping; sizes are kept.
    void deleteData();

    // ---- speckle filters (Despeckle.h) -----------------------------------------------------

    // Filters this raster into out (another object), which takes this raster's type and size.
    void DespeckleFilter(CMemoryMapRDP& out, int kind, int method, int window, float coefficient,
                         int threadCount, CMeterInfoBase* meter, bool filterBorders);
    // The same over caller-supplied rows of type pixels (input and output must not overlap).
    static void s_DespeckleFilter(int type, int kind, int method, int window, float coefficient,
                                  int width, int height, void** inputRows, void** outputRows,
                                  int threadCount, CMeterInfoBase* meter, bool filterBorders);

    // ---- subset window -------------------------------------------------------------------

    // Sets the window and records it as tag 0 of set 1.
    void CreateSubData(int64_t left, int64_t width, int64_t top, int64_t height);
    int bSubDataIsFull() const;

    // ---- tag-set housekeeping ------------------------------------------------------------

    // Set 0 (with the file's tag map) or set 1 emptied; other values do nothing.
    void clearMap(int set);
    // Set 1 becomes a copy of the file's tags (pixel data excepted) overlaid by set 0.
    void copyMap_0_to_1();

    // ---- tags (index 0 or 1; other indexes do nothing and give 0 / null) -----------------

    // Index 0 and a file tag: copies min(size, length) bytes. A memory record: copies size
    // bytes when it holds at least that many. 1 when copied.
    int GetTag(int index, int id, int64_t size, void* buffer) const;
    // Address of the record when it holds at least size bytes, else null.
    void* GetTagData(int index, int id, int64_t size) const;
    // Stores a copy of size bytes (nothing for size <= 0).
    void SetTag(int index, int id, int64_t size, const void* data);
    void DeleteTag(int index, int id);
    void TraceTagMap(int index) const;
    // Adds the tags with firstId <= id <= lastId (with copyOnly: ids below 5 and records with
    // a nonzero copy flag) to the list, replacing elements of the same id. Count of tags taken.
    int iGetTags(std::vector<TagMemInfo>& list, int index, int firstId, int lastId,
                 int copyOnly) const;
    int iSetTags(int index, const std::vector<TagMemInfo>& list);
    int iCopyTagsFrom(const CMemoryMapRDP& source, int sourceIndex, int destinationIndex,
                      int firstId, int lastId, int copyOnly);
    // Writes the record into layer 0 of the file at path; the result of the file SetTag.
    int bCopyTagToFile(int index, int id, const char* path) const;

    static int s_bGetTag(const FileTagMap& map, const unsigned char* base, int id, int64_t size,
                         void* buffer);
    static int64_t s_GetTagOffset(const FileTagMap& map, const unsigned char* base, int id);
    static void s_CheckAndAdd(std::vector<TagMemInfo>& list, const TagMemInfo& element);

    // ---- loading from internal raster files ----------------------------------------------

    // 0 done, 1 the file cannot be mapped, 2 not a raster this reader accepts (the raster is
    // then empty). Pages the file in with one read in every step bytes.
    int iRDPOpenAndLoad(const char* path, int64_t step = 0, CMeterInfoBase* progress = nullptr);
    // Sets the raster up over the mapped file: 1 done, 0 refused (no pixels, no file tags).
    int bCreateDataFromRDP();
    // List form of layer 0 of the mapped file: 1 (20-byte entries), -1 (12-byte), 0 unknown;
    // the chosen walk goes into map. Cached until deleteData.
    int iCheckUse32or64bitsListTag(FileTagMap& map);
    // XOR of one byte in every step bytes of every row: pages a mapped raster in.
    unsigned char bFileLoadingIntoMemory(int step, const char* name, CMeterInfoBase* progress);

    // ---- sizes and rows ------------------------------------------------------------------

    int64_t i64GetW(int window = 0) const { return window ? m_i64SubW : m_i64W; }
    int64_t i64GetH(int window = 0) const { return window ? m_i64SubH : m_i64H; }
    int64_t i64GetW0(int window = 0) const { return window ? m_i64SubW0 : 0; }
    int64_t i64GetH0(int window = 0) const { return window ? m_i64SubH0 : 0; }
    int iGetW(int window = 0) const { return static_cast<int>(i64GetW(window)); }
    int iGetH(int window = 0) const { return static_cast<int>(i64GetH(window)); }
    int iGetW0(int window = 0) const { return static_cast<int>(i64GetW0(window)); }
    int iGetH0(int window = 0) const { return static_cast<int>(i64GetH0(window)); }
    int iGetAlign() const { return m_iAlign; }
    int iGetPowAlign() const;
    int iGetType() const { return m_iType; }
    int iGetBytesPerPixel() const { return m_iBytesPerPixel; }
    int64_t i64GetStride() const { return m_i64Stride; }

    void** ppGetData() const { return m_ppRows; }
    void* pGetRow(int64_t row) const { return m_ppRows[row]; }
    unsigned char* pbGetRow(int window, int64_t row) const;
    // this or null by mode & 3: 0 always; 1 a file is mapped; 2 data and rows are present;
    // 3 both.
    CMemoryMapRDP* pGetOutPointer(int mode);
    CMemoryMapRDP* pGetOutPointer() { return pGetOutPointer(3); }

    // The index-th int32 of a record.
    static int s_iGetIntByIndex(const void* record, int index);

    // ---- statistics and histograms (defined with the kernels) ----------------------------

    using CalcStatsFun = void (*)(int64_t x0, int64_t x1, int64_t y0, int64_t y1,
                                  unsigned char** rows, StatsTag& stats, StatsTag& phaseStats,
                                  RealImagMinMaxTag& reIm, int threads, CMeterInfoBase* meter);
    using HistAndRowDegradeFun = void (*)(double* out, void* row, int64_t outCount, int64_t inCount,
                                          double factor, int64_t* hist, int64_t binCount,
                                          double histMin, double histScale);
    static CalcStatsFun g_afunCalcStats[16];
    static HistAndRowDegradeFun g_afunHistAndRowDegrade[16];

    void SetStatsCalc(int set, int threads, int withHist, CMeterInfoBase* meter);
    void CalcHist(StatsTag& stats, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                  int threads) const;
    void CalcHist(int64_t* hist, int64_t binCount, double min, double max, int64_t x0, int64_t y0,
                  int64_t x1, int64_t y1, int threads) const;
    static void s_HistLimitation(unsigned int* dst, const int64_t* src, int64_t count,
                                 int64_t limit);
    static void s_HistSumAndLimitation(unsigned int* dst, int64_t* parts, int partCount,
                                       int64_t count, int64_t limit);

    // ---- reduction and previews into memory (defined with the kernels) -------------------

    static int s_bHistAndDegradeToMemoryRDPLayer(unsigned char* destination, int destinationStride,
                                                 int type, void* source, int64_t sourceStride,
                                                 int sourceBytesPerPixel, int64_t width,
                                                 int64_t height, int outWidth, int outHeight,
                                                 int threads, int64_t* histogram,
                                                 int64_t histogramSize, double histogramLow,
                                                 double histogramScale, CMeterInfoBase* progress);
    static int s_bHistAndPreviewCalcRDPLayer(StatsTag& statistics, PreViewTag* preview,
                                             PreViewTagComplex* complexPreview,
                                             PreViewExTag* extendedPreview, int type, void* source,
                                             int64_t sourceStride, int bytesPerPixel, int64_t width,
                                             int64_t height, int threads, CMeterInfoBase* progress);

    // ---- writing internal raster files (defined with the writer) -------------------------

    using SaveFun = int (*)(CMemoryMapRDP& raster, int, const char* path, CMeterInfoBase* progress,
                            const char* parameter, int value, void*);
    static std::multimap<std::string, SaveFun> ms_mapFunSave;

    int iWriteRDP(const char* path);
    int iWriteRDP(const char* path, int useMapping, int index, int threads, int addOwnTags,
                  std::vector<TagMemInfo>* tags, CMeterInfoBase* progress);
    static size_t s_fwrite(const void* data, size_t elementSize, size_t count, FILE* stream,
                           char* buffer, int64_t* position);
    static SaveFun s_funGetSaveFun(const char* extension);
    int bSaveCMemoryMapRDP(const char* path, int threads, CMeterInfoBase* progress,
                           const char* parameter, int value);
    void writeData(FILE* stream, int withPadding);
    void writeData(const char* path, int withPadding);
    std::wstring wstrGetXmlInfo(const wchar_t* element, int indent);

    // ---- conversion, components, fills and transposition (defined with the kernels) ------

    static int s_iGetComplexSubType(int type);
    CMemoryMapRDP* pcmmConvertType(int type, int threads, CMeterInfoBase* meter) const;
    int bCopyRect(const CMemoryMapRDP& src, int useWindow, int64_t srcX, int64_t srcY, int64_t dstX,
                  int64_t dstY, int64_t width, int64_t height, int component, int threads,
                  CMeterInfoBase* meter);
    CMemoryMapRDP* pcmmCreateComplexComponent(int component, int threads,
                                              CMeterInfoBase* meter) const;
    CMemoryMapRDP* pcmmCreateComplexComponent(int component, int type, int threads,
                                              CMeterInfoBase* meter) const;
    int iCreateComplexComponent(CMemoryMapRDP* ampl, CMemoryMapRDP* phase, int type, int threads,
                                CMeterInfoBase* meter) const;
    int iGetAmplAndNormalize(CMemoryMapRDP& ampl, int amplType, CMemoryMapRDP& norm, int normType,
                             int threads, CMeterInfoBase* meter);
    void SetValue(double value);
    void SetValueRect(int64_t x0, int64_t y0, int64_t width, int64_t height, double value);
    void SetValueBorder(double value, int thickness);
    int bTransp(const CMemoryMapRDP& src, int useWindow);
    int bTransp(int64_t dstX, int64_t dstY, const CMemoryMapRDP& src, int useWindow, int64_t srcX,
                int64_t srcY, int64_t srcRows, int64_t srcCols);
    int bTranspBlock(const CMemoryMapRDP& src, int useWindow, int64_t srcX, int64_t width,
                     int64_t srcY, int64_t height, int64_t dstX, int64_t dstY, int64_t block,
                     int threads, CMeterInfoBase* meter);
    CMemoryMapRDP* pcmmMirrorFraming(int rowMargin, int colMargin, int threads,
                                     CMeterInfoBase* meter);
    CMemoryMapRDP* pcmmMirrorFramingF32toU8binary(int rowMargin, int colMargin, int threads,
                                                  CMeterInfoBase* meter);

    // ---- quick-looks and bitmaps (defined in raster/quicklook, QuickLook.h) -------------

    // Reduced copy by factor (limited to 1 .. min(width, height) / 2) written by the extension
    // of path: ".tif", ".bmp", ".img" or an internal raster file. QuickLookResult codes.
    int iCreateQuickLook(int factor, const char* path, int threads, CMeterInfoBase* progress);
    // One band (or the view's window of it) as an 8-bit bitmap. BmpWriteResult codes.
    int iRDPtoBMP(const char* path, CreateViewStruct* view, CMeterInfoBase* progress);
    // A 24-bit uncompressed bitmap into three 8-bit planes. BmpReadResult codes.
    static int s_iReadBMP(CMemoryMap& file, CMemoryMapRDP& blue, CMemoryMapRDP& green,
                          CMemoryMapRDP& red, bool bottomUp);

    // ---- comparison (defined in raster/compare, RasterCompare.h) --------------------------

    // Flags of s_iCompareRDP: per-type difference statistics; float values compared as phases.
    static constexpr int ms_iCompareRDP_CmpEl = 1;
    static constexpr int ms_iCompareRDP_Faza = 2;

    static int s_iCompareRDP(CMemoryMapRDP& first, CMemoryMapRDP& second, std::stringstream* report,
                             int flags, SubSet* window, int number, const char* prefix);
    static int s_iCompareRDP(CMemoryMapRDP& first, const char* second, std::stringstream* report,
                             int flags, SubSet* window, int number, const char* prefix);
    static int s_iCompareRDP(const char* first, const char* second, std::stringstream* report,
                             int flags, SubSet* window, int number, const char* prefix);
    static int s_iCompareRDP(const char* first, CMemoryMapRDP& second, std::stringstream* report,
                             int flags, SubSet* window, int number, const char* prefix);
    static void s_CompareComplexFloat(tdStructForCompareComplexFloat& accumulator,
                                      const float* first, const float* second, int64_t count,
                                      int number);
    static void s_CompareComplexFloat(const float* first, const float* second, int64_t count,
                                      std::stringstream* report, int number);

    // ---- rotation and pointwise filters (defined in raster/imageops, ImageOps.h) ----------

    int iRotate(CMemoryMapRDP& src, double cx, double cy, double angle);
    int iRotateAndScale(CMemoryMapRDP& src, double cx, double cy, double angle, double scale);
    int iHFilterFloat();
    int iConvRBR2GreyFloat(CMemoryMapRDP& r, CMemoryMapRDP& g, CMemoryMapRDP& b);
    void MulM1_pow_x_add_y_Float();
    void MulM1_pow_x_add_y_CFloat();
    void ResetHalfPlane(double a, double b, double c, int mode);

    // ---- transform tag (defined in raster/geometry, RasterTransform.h) --------------------

    // Tag 308 of this raster's set dstSet = the degrade step after tag 308 of src's set
    // srcSet (the identity when src is null). 1 when written.
    int SaveDegradeTransform(double kx, double ky, CMemoryMapRDP* src, int srcSet, int dstSet);

    // ---- data model ----------------------------------------------------------------------

    CMemoryMap m_FileMap;  // the mapped internal raster file, else empty
    int m_iAlign = 1;      // row alignment in bytes
    int m_iDataTag = kRDPTagData;
    FileTagMap m_mapFileTags;  // tags of the mapped file, pixel data tag left out
    MemTagMap m_aMapTags[2];   // in-memory tag sets 0 and 1
    int64_t m_i64W = 0;
    int m_iBytesPerPixel = 0;
    int m_iType = 0;
    int64_t m_i64H = 0;
    int64_t m_i64Stride = 0;     // bytes from row to row
    uint8_t* m_pHeap = nullptr;  // owned block holding the pixels, null otherwise
    uint8_t* m_pData = nullptr;  // first pixel of row 0
    void** m_ppRows = nullptr;   // m_i64H row pointers
    MemoryManagementUnit* m_pUnit = nullptr;
    stMMU* m_pUnitBlock = nullptr;
    int m_iListKind = 0;     // 0 undecided, 1 20-byte entries, -1 12-byte entries
    int64_t m_i64SubW0 = 0;  // subset window: left, width, top, height
    int64_t m_i64SubW = 0;
    int64_t m_i64SubH0 = 0;
    int64_t m_i64SubH = 0;

private:
    // Record of a tag and its usable size; null when absent. File records only for index 0.
    const uint8_t* pFindTag(int index, int id, int64_t& size) const;
    void FreePixels();
    int bSetUpOverFile(const RDPByteSource& src, uint8_t* base);

    std::unique_ptr<uint8_t[]> m_heapBlock;  // owner of m_pHeap
    std::unique_ptr<void*[]> m_heapRows;     // owner of m_ppRows unless a unit holds them
};
