#pragma once
// CFileLayer: one layer of an internal raster file, read and written through a file manager
// without holding the image in memory. Create writes a new file in row layout (version 3,
// mode bit 0 set) or block layout (version 4); Close computes, as the close flags ask, the
// statistics, histogram and previews and stores them as tags 2-6.
//
// Close flags: 1 statistics, 2 histogram and tags 2 (3, 5), 4 previews and tags 4 and 6,
// 8 temporary layer (removed at Close).
// Close state: 1 running statistics started, 2 histogram filled by the caller, 4 previews
// filled by the caller, 8 running statistics cover the whole image.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "FileMgrBase.h"
#include "PixelTypeTraits.h"
#include "RDPPixelTypes.h"
#include "RDPTags.h"
#include "plat/mfc/geometry.h"
#include "plat/staged_file.h"
#include "plat/wintypes.h"

class CLayerPixels;
struct CRowSums;
class CMeterInfoBase;
class CRDPLayer;
class CRowPartner;
class CRunningPreview;

enum FileLayerCloseFlags : DWORD {
    FL_CLOSE_STATS = 1,
    FL_CLOSE_HIST = 2,
    FL_CLOSE_PREVIEW = 4,
    FL_CLOSE_TEMP = 8,
};

enum FileLayerCloseState : DWORD {
    FL_STATE_RUNNING = 1,
    FL_STATE_OWN_HIST = 2,
    FL_STATE_OWN_PREVIEW = 4,
    FL_STATE_WHOLE = 8,
};

class CFileLayer {
public:
    struct ExtraTag {
        int32_t id;
        int32_t size;  // bytes of data, its first int32 being the record's length
        void* data;
    };

    explicit CFileLayer(CMeterInfoBase* progress = nullptr);
    virtual ~CFileLayer();
    CFileLayer(const CFileLayer&) = delete;
    CFileLayer& operator=(const CFileLayer&) = delete;

    // ---- lifecycle: 1 on success, 0 on failure (no manager left, no file left by Create)
    int Create(const char* path, int width, int height, int type, DWORD mode, DWORD closeFlags,
               ExtraTag* extra = nullptr, int extraCount = 0);
    // A block-layout layer under a new name in the temporary folder, removed at Close.
    int CreateTempLayer(int width, int height, int type, DWORD mode);
    // Appends a layer (the layout of the file's version) and opens it for writing; on a file
    // without layers it is Create.
    int AddLayer(const char* path, int width, int height, int type, DWORD mode, int closeFlags);
    int Open(const char* path, DWORD mode, int layer, DWORD access);
    // Finishes as the close flags ask and closes. Throws CRDPExcept* when finishing failed
    // (the layer is then removed) and, with code 1, when rows held in memory could not be
    // written back (the file is kept as the disk took it).
    void Close();
    // Closes without finishing and removes the layer from its file.
    void DestroyLayer();

    // ---- pixel access (forwarded to the manager; 0 or nothing when not open)
    int ReadRow(void* buf, int x, int y, int count);
    int ReadCol(void* buf, int y, int x, int count);
    void ReadValue(void* buf, int x, int y);
    void WriteValue(void* buf, int x, int y);
    void ReadNearValues(void* buf, int x, int y);
    void WriteNearValues(void* buf, int x, int y);
    int SetBlockMode(int mode, int x, int y, int count, int lines, int = 0);
    int SetFirstRowBlock(int first, int = 0);
    int ShiftBlock(int delta, int = 0);
    int SetFreeReadMode(int mode, int lines);
    void* GetRowAddr(int line);
    int64_t GetDataOffset() const;

    // Writes that feed the running statistics when statistics is nonzero (rows: only when the
    // close flags ask for statistics, histogram or previews).
    int WriteRow(BYTE* buf, int x, int y, int count, int statistics);
    // Window line `line` back to the file.
    int WriteRow(int line, int statistics);
    int WriteCol(BYTE* buf, int y, int x, int count, int statistics);

    // ---- accessors
    int Width() const { return m_iWidth; }
    int Height() const { return m_iHeight; }
    int Type() const { return m_iType; }
    int GetType() const { return m_iType; }
    int PixelSize() const { return m_iPixelBytes; }
    int LineSize() const { return m_iLineBytes; }
    int64_t ImageSize() const { return m_i64ImageSize; }
    int IsComplex() const { return pixtype::IsComplexType(m_iType); }
    int IsOpen() const { return m_pMgr && m_pMgr->IsOpen(); }
    int GetLayer() const { return m_iLayer; }
    // The file's name; a new file keeps it while it is written beside it (plat::StagedName).
    const char* GetFileName() const {
        return m_staged.IsOpen() ? m_staged.Target().c_str() : m_strPath.c_str();
    }
    double Min() const { return m_stats.min; }
    double Max() const { return m_stats.max; }
    double Mean() const { return m_stats.mean; }
    double StdDev() const { return m_stats.dev; }
    StatsTag& rGetStatsTag() { return m_stats; }
    StatsTag& rGetPhaseStats() { return m_phaseStats; }
    RealImagMinMaxTag& rGetRealImagMinMax() { return m_reIm; }
    PreViewExTag* pGetPreView();
    PreViewTag* pGetTagReal();
    PreViewTagComplex* pGetTagComplex();
    void SetMeterInfo(CMeterInfoBase* progress) { m_pMeterInfo = progress; }
    void ClearMeterInfo() { m_pMeterInfo = nullptr; }
    void SetCloseState(DWORD state) { m_dwCloseState = state; }
    DWORD dwGetCloseState() const { return m_dwCloseState; }
    DWORD dwGetCloseFlags() const { return m_dwCloseFlags; }

    // ---- statistics of Close taken while the rows are written
    // For a writer that writes every row once, whole, with WriteRow (statistics 0) and
    // nothing else before Close: BeginRowSums(row 0) before the first sums; then AddRowSums
    // for groups of RowSumsGroup() rows (the last one may be shorter), from any thread and in
    // any order, each group once, with the pixels the file gets. Close then takes these sums
    // instead of reading the file, as its statistics pass would have taken them from the
    // file. False from BeginRowSums when Close would not use them (no statistics asked,
    // running statistics, sampled statistics); any other write drops them.
    bool BeginRowSums(const BYTE* firstRow);
    int RowSumsGroup() const;
    // Rows group x RowSumsGroup() .. of the group, LineSize() bytes apart from rows; with
    // groups > 1, that many groups from group on, their rows back to back.
    void AddRowSums(int group, const BYTE* rows, int groups = 1);

    // ---- statistics, histogram, previews
    // Full pass over every step-th row and column when no running statistics cover the image
    // or force is set; then mean and deviation from the sums.
    void StatsCalc(int step, int force);
    void HistCalc(int step);
    // Tags 4 and 6 (the caller's records with close state bit 4, else computed from the file).
    void PreviewCalc();

    // ---- sampled reads: bilinear from the 2 x 2 neighbourhood of (trunc x, trunc y); the
    // missing neighbours of the last column or row repeat their row's or column's pixel.
    void ReadInterpValue(double* out, double& x, double& y);
    // 1.0 when any of the four neighbours is not 0, else 0.0.
    void ReadBinaryInterpValue(double* out, double& x, double& y);
    // Real and imaginary parts interpolated apart (real types: imaginary 0).
    void ReadInterpValue(COMPLEX_FLOAT64* out, double& x, double& y);

    void SetZero();

    // ---- copies into this layer, clipped to both layers, converted between pixel types;
    // 1, or CRDPExcept* with the code of a caught exception.
    // size.cx / size.cy of -1: to this layer's right / bottom edge.
    int ReadData(CFileLayer* source, CPoint from, CPoint to, CSize size);
    // An empty rect means the whole source.
    int ReadData2(CFileLayer* source, CRect rect, CPoint to);
    int ReadRDPLayerData(CRDPLayer* source, CPoint from, CPoint to, CSize size);

private:
    struct Geometry;
    void SetGeometry(int width, int height, int type);
    void ResetStats();
    void DropManager();
    // Adds count pixels to the running statistics.
    void StatsCalc(BYTE* pixels, int count);
    void StartExtremes(const BYTE* pixel);
    // Adds every step-th of count pixels to the sums and extremes, in double precision.
    void AddPixels(const BYTE* pixels, int step, int count);
    // A write of count pixels from (x, y); row: a row write of the caller's pixels; on: the
    // caller asked for statistics. Counted writes that are not one in-order pass of whole
    // rows, and plain writes once counting started, leave the sums to a full pass over the
    // file at completion.
    void AddRunning(const BYTE* pixels, int x, int y, int count, bool row, bool on);
    // A counted row write whose running statistics are taken on the partner thread while the
    // manager writes the row, kept only when the write succeeded; 0 when it failed.
    int iWriteCountedRow(BYTE* buf, int x, int y, int count);
    // The histogram pass, with preview: made together with the preview reduction of the
    // mapped file.
    void HistPass(int step, const CLayerPixels* preview);
    // Close: the histogram and the preview reduction in one pass over the mapped file; false
    // (nothing done) when that pass does not apply.
    bool bHistAndPreview(int step);
    // Close: the preview reduction made from the rows as they were written, when every row
    // was written once in order and the pixels were not written any other way; false
    // (nothing done) otherwise.
    bool bTakeRunningPreview();
    // Leaves the preview to the reduction of the file: the pixels were written otherwise
    // than by counted whole rows in order.
    void DropRunningPreview();
    // Preview records of this layer's type, zeroed.
    void ClearPreviews();
    // The caller placed preview records of its own: the one of the layer's kind is enough.
    bool bOwnPreview() const;
    // Whether the running statistics hold exactly the pixels of the file.
    bool bRunningCoversFile() const;
    int iStoreStatsTags();
    // Writes the header of a new file for path: a staged file beside it (a temporary layer:
    // path itself), whose name goes to written.
    int iCreateFile(const char* path, DWORD mode, const ExtraTag* extra, int extraCount,
                    int64_t& dataOffset, std::string& written);
    int iAppendLayer(const char* path, int n);
    int iOpenManager(bool rows, int64_t dataOffset, DWORD mode, DWORD access);
    // Reads the four neighbours, repeating the edge pixels for the missing ones.
    bool bReadNear(unsigned char* buf, double& x, double& y, double& fx, double& fy);
    void CopyRows(CFileLayer* source, int sx, int sy, int dx, int dy, int columns, int rows);

    std::unique_ptr<CFileMgrBase> m_pMgr;
    DWORD m_dwCloseState = 0;
    std::string m_strPath;  // the file written: while a new file is written, its staged name
    // A new file is written beside its target and renamed over it by a Close without error.
    plat::StagedFile m_staged;
    CMeterInfoBase* m_pMeterInfo = nullptr;
    int m_iLayer = 0;
    int m_iWidth = 0;
    int m_iHeight = 0;
    int m_iType = 0;
    DWORD m_dwCloseFlags = 0;
    int m_iPixelBytes = 0;
    int m_iLineBytes = 0;
    int64_t m_i64ImageSize = 0;
    StatsTag m_stats;
    StatsTag m_phaseStats;
    RealImagMinMaxTag m_reIm;
    std::unique_ptr<PreViewExTag> m_pPreViewEx;
    std::unique_ptr<PreViewTagComplex> m_pPreViewComplex;
    std::unique_ptr<PreViewTag> m_pPreViewReal;
    // Row window last laid out through SetBlockMode (pixels per window line, 0 for none).
    int m_iWindowCount = 0;
    int m_iWindowStart = 0;
    // Rows the running statistics took, in order from row 0; set once a write breaks that
    // order (a rewrite, a partial row, a column, a copy).
    int m_iRunningRows = 0;
    bool m_bRunningBroken = false;
    // While statistics are gathered: the values the sums are taken about (the first pixel's
    // value and phase, 0 where not finite) and the NaN pixels left out of the sums.
    double m_dStatsShift = 0;
    double m_dPhaseShift = 0;
    int64_t m_i64StatsSkipped = 0;
    // Close: the step of its histogram pass, whose phase histogram a statistics pass over the
    // same samples counts on the way (0 outside Close), and those counts.
    int m_iPhaseStep = 0;
    std::unique_ptr<uint32_t[]> m_pPhaseBins;
    // The phase histogram of complex rows counted while they were written (every pixel, as
    // a histogram pass at step 1 counts it), and the rows it holds: the running rows from
    // row 0, or -1 once a counted row may be in it twice or only in part.
    std::unique_ptr<uint32_t[]> m_pRunningPhaseBins;
    int m_iRunningBinRows = 0;
    // Close: the preview reduction was made with the histogram pass.
    bool m_bPreviewReduced = false;
    // Takes the running sums of a row while this thread writes it.
    std::unique_ptr<CRowPartner> m_pPartner;
    // The preview reduction of the rows written so far, and the thread that adds each row
    // to it while this thread writes the row.
    std::unique_ptr<CRunningPreview> m_pRunningPreview;
    std::unique_ptr<CRowPartner> m_pPreviewPartner;
    // Sums of the statistics pass taken by AddRowSums, and whether a write other than whole
    // rows came since BeginRowSums.
    std::shared_ptr<CRowSums> m_pRowSums;
    std::atomic<bool> m_bRowSumsBroken{false};
};
