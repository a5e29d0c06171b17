#pragma once
// CRDPLayer: direct pixel access to one layer of an internal raster file. The whole file is
// mapped read-write and the rows are reached through an array of row pointers into the
// mapping. A layer can also be a temporary raster in a heap block or a temporary file.
//
// Misuse throws CRDPExcept* through AfxThrowRDPExcept: 3 not open, 4 already open (create,
// add, temporary), 5 already open (open), 7 no memory, 9 row out of range, 11 cancelled.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MemoryMap.h"
#include "PixelTypeTraits.h"
#include "RDPPixelTypes.h"
#include "RDPTags.h"
#include "plat/mfc/cstring.h"
#include "plat/mfc/geometry.h"

class CMeterInfoBase;
class CFileLayer;

// Close flags of a written layer.
enum : uint32_t {
    kRDPLayerStats = 1,
    kRDPLayerHist = 2,
    kRDPLayerPreview = 4,
};

class CRDPLayer {
public:
    explicit CRDPLayer(CMeterInfoBase* progress = nullptr);
    ~CRDPLayer();
    CRDPLayer(const CRDPLayer&) = delete;
    CRDPLayer& operator=(const CRDPLayer&) = delete;

    // ---- opening and closing -------------------------------------------------------------

    // New single-layer file (version 3, rows aligned to 32 bytes). Null on failure; the file
    // is then gone.
    void** CreateLayer(const char* path, int width, int height, int type, int flags);
    // Appends a layer (packed rows) to the file, or creates the file when it has none.
    void** AddLayer(const char* path, int width, int height, int type, int flags);
    void** OpenLayer(const char* path, int mode) { return OpenLayerEx(path, 0, mode); }
    // mode 0 read-only, 1 read-write. Null when the file or layer is refused.
    void** OpenLayerEx(const char* path, int layer, int mode);
    // Packed rows in a heap block (up to 1 MiB) or in a temporary file deleted on close.
    void** CreateTempLayer(int width, int height, int type);
    // 1 when a layer was open. A written layer gets its statistics, histogram and previews
    // as its close flags ask; cancellation deletes the file and throws 11.
    int CloseLayer();
    // Removes the layer from its file (the file when it was the only one).
    void DestroyLayer();

    // ---- tags in the mapping -------------------------------------------------------------

    // With a buffer: copies min(size, length) bytes of the record into it and returns it;
    // without: the record's address in the mapping. Null when absent or closed.
    void* GetTag(int id, int size, void* buffer);
    void* GetTag(int id) { return GetTag(id, 0, nullptr); }
    // Copies the record's length - 4 bytes of data from offset 4 over the record (its length
    // stays); 0 when closed, data null or the tag absent (or data shorter than the record).
    int SetTag(int id, int size, const void* data);

    // ---- window copies into this layer (LayerCopy.h) -------------------------------------

    int ReadData(CRDPLayer* source, CPoint sourceOrigin, CPoint destinationOrigin, CSize extent);
    int ReadFileLayerData(CFileLayer* source, CPoint sourceOrigin, CPoint destinationOrigin,
                          CSize extent);

    int IsComplex() const { return pixtype::IsComplexType(m_iType) ? 1 : 0; }
    const plat::MappedFile* GetFileHandle() const { return m_map.GetFileHandle(); }

    // ---- statistics ----------------------------------------------------------------------

    // Temporary layers have only Min and Max; the others read 0 there and store nothing.
    double Min() const { return m_pMin ? *m_pMin : 0.0; }
    double Max() const { return m_pMax ? *m_pMax : 0.0; }
    double Mean() const { return m_pMean ? *m_pMean : 0.0; }
    double StdDev() const { return m_pStdDev ? *m_pStdDev : 0.0; }
    void SetMin(double v) {
        if (m_pMin) *m_pMin = v;
    }
    void SetMax(double v) {
        if (m_pMax) *m_pMax = v;
    }
    void SetMean(double v) {
        if (m_pMean) *m_pMean = v;
    }
    void SetStdDev(double v) {
        if (m_pStdDev) *m_pStdDev = v;
    }
    int StatsReady() const { return m_pStatsReady ? static_cast<int>(*m_pStatsReady) : 0; }
    void SetStatsReady(int ready) {
        if (m_pStatsReady) *m_pStatsReady = static_cast<uint32_t>(ready);
    }
    uint32_t* HistAdr() const { return m_pHist; }
    // Copies 256 bins; throws 3 when closed (a temporary layer has no histogram: no-op).
    void SetHistogram(const uint32_t* bins);

    void SetMeterInfo(CMeterInfoBase* progress) { m_pMeterInfo = progress; }
    void ClearMeterInfo() { m_pMeterInfo = nullptr; }

    // ---- fills and statistics over rectangles (right and bottom inclusive, null: all) ----

    int SetZero(const RECT* rect);
    int SetValue(double value, const RECT* rect);
    int SetValue(COMPLEX_FLOAT64 value, const RECT* rect);
    // Minimum and maximum over the sampled rectangle (moduli for complex types, and tag 5).
    int MaxMinCount(const RECT* rect);
    // Mean, deviation and histogram of the whole layer over its present minimum and maximum
    // (complex types: also tag 3 of the phase).
    void StatsCalc();

    // ---- rows as doubles and the preview ------------------------------------------------

    // component: 1 real part, 2 imaginary part (complex types only). Throws 3, 9.
    void GetDoubleLine(int row, double* out, unsigned component);
    void SetLineFromDouble(int row, const double* in, unsigned component);
    // 200 x 200 bytes stretched from min to mean + 2 deviations, rows bottom-up; complex
    // layers add the phase plane (80000 bytes in all). Throws 3, 11.
    void RescaleToPreview(unsigned char* buffer);

    // ---- data model ----------------------------------------------------------------------

    int32_t m_iLayer = 0;
    int32_t m_bClosed = 1;
    int32_t m_bWritten = 0;
    int32_t m_bTempInMemory = 0;
    int32_t m_bTemp = 0;
    uint32_t m_dwFlags = 0;
    CMemoryMap m_map;
    CMeterInfoBase* m_pMeterInfo = nullptr;
    StatsTag* m_pStatsTag = nullptr;
    double* m_pMax = nullptr;
    double* m_pMin = nullptr;
    double m_dTempMin = 0;
    double m_dTempMax = 0;
    double* m_pMean = nullptr;
    double* m_pStdDev = nullptr;
    uint32_t* m_pStatsReady = nullptr;
    uint32_t* m_pHist = nullptr;
    RDPImageTag* m_pImageTag = nullptr;
    int32_t m_iWidth = 0;
    int32_t m_iHeight = 0;
    int32_t m_iAlign = 0;
    int32_t m_iType = -1;
    int32_t m_iImageFlag = 0;
    uint8_t* m_pBase = nullptr;
    uint8_t* m_pData = nullptr;
    void** m_ppRows = nullptr;
    std::unique_ptr<PreViewExTag> m_pPreViewEx;
    std::string m_strPath;
    int32_t m_iBytesPerPixel = 0;
    int64_t m_i64RowBytes = 0;
    int64_t m_i64RowPixels = 0;
    int64_t m_i64DataLen = 0;

private:
    void** MakeRows();
    void Reset();
    void PreparePreviewEx();
    bool bBindMappedLayer(int layer);
    int iCloseWritten();
    void FlushStats();
    void LoadStats();
    void PointStatsAtCopy();
    int64_t i64FindTag(int id) const;
    // Sampled rectangle of the fills and statistics; false when empty.
    bool bClip(const RECT* rect, RECT& out) const;
    void CheckOpen() const;
    // Entry width and first entry of the open layer's tag list in the mapping.
    int m_iEntrySize = 0;
    int64_t m_i64FirstEntry = -1;
    std::vector<void*> m_rows;
    std::unique_ptr<uint8_t[]> m_pTempBlock;
    int m_bReadOnly = 0;
    alignas(8) StatsTag m_stats;  // aligned copy of tag 2 behind the statistics pointers
};

// The folder of temporary files: the setting General\TempDir, else the per-user temporary
// folder (never the folder of the data at hand, which may be read-only or shared), else the
// system's temporary folder.
std::string TemporaryFilesFolder();
// Unique temporary file "<folder>/##TEMP<pid>-...##.000", created empty (mode 0600) so that no
// other caller can be given the same name; the process id lets RemoveEndedTempFiles find the
// files of a process that ended without removing them. Folder null: TemporaryFilesFolder().
// Empty when no file could be created.
CString GetNotExistFileName(const char* folder);
// Removes the temporary files of GetNotExistFileName whose process has ended from the folder
// of temporary files and the system's temporary folder. The number removed.
int RemoveEndedTempFiles();
// The first 8 bytes of "<path up to its first dot>.tmp" as a double, returned as float; 2.0
// when the file cannot be read.
float GetTMPFlag(CString path);

// Pixel step of sampled statistics: 100 / NumberPointInStats when that is not 0, else 1.
int GetStatsStep(int width, int height);

// Statistics of rows x columns pixels of a memory block (rows rowStep, pixels columnStep
// bytes apart), with the passes, records and options of CalcStatistics: swap, the statistics,
// histogram and phase-histogram passes, the component of complex types (0 amplitude, 1 real,
// other imaginary), the counts of values at the extremes. The phase record is marked ready;
// the tag-2 record's flag is left to the caller. A histogram without the statistics pass
// ranges over the record's extremes, or over the pixels' when the record has none. Previews
// are built over the visited grid when their records are given. The block is only read.
// Cancellation leaves as CRDPExcept. 1 done; 0 for a null block, a type outside 1..16, a
// negative size or a pass without a record.
int CalcStatisticsRDPLayer(int64_t rowStep, int64_t columnStep, void* firstPixel, int type,
                           int columns, int rows, int swap, int wantStatistics, int wantHistogram,
                           int wantPhaseHistogram, StatsTag* statistics, StatsTag* phaseStatistics,
                           RealImagMinMaxTag* realImagMinMax, PreViewTag* preview,
                           PreViewTagComplex* complexPreview, PreViewExTag* extendedPreview,
                           CMeterInfoBase* progress, int component, int64_t* minCount,
                           int64_t* maxCount);
