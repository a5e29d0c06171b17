// CFileLayer: creating, opening, appending, closing and removing file layers, and the
// forwarded pixel access.
#include "FileLayer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "FileMgrBlock.h"
#include "FileMgrBlockMap.h"
#include "MeterInfo.h"
#include "MeterKeeper.h"
#include "RDPLayer.h"
#include "RDPFormat.h"
#include "RDPExceptConvert.h"
#include "RDPTagFunctions.h"
#include "ResourceStrings.h"
#include "row_partner.h"
#include "running_preview.h"
#include "file_layer_internal.h"
#include "plat/file_checks.h"
#include "plat/files.h"
#include "plat/mapping.h"

namespace {

std::atomic<bool> g_allocatePixels{true};

constexpr int64_t kRecordBytes = sizeof(RDPLayerRecord);
constexpr int64_t kEntryBytes = sizeof(ListTag);

void RemoveFile(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

// Data offset D of the pixel tag whose entry is at entry: directly behind the entry in row
// layout; in block layout so that the pixels (D + 4) start on the next 64 KiB boundary.
int64_t PixelTagData(int64_t entry, bool rows) {
    return rows ? entry + kEntryBytes : ((entry + 65559) & ~int64_t{0xFFFF}) - 4;
}

// Bytes of the pixels: packed rows, or whole blocks of 256 rows by 256 bytes.
int64_t PixelBytes(int width, int height, int pixelBytes, bool rows) {
    const int64_t line = int64_t{width} * pixelBytes;
    if (rows) return line * height;
    return int64_t{CFileMgrBlock::GetNumBlock(static_cast<int>(line))} * 256 *
           CFileMgrBlock::GetNumBlock(height) * 256;
}

bool WriteAt(CFile& f, int64_t pos, const void* p, size_t n) {
    try {
        f.Seek(pos, CFile::begin);
        f.Write(p, static_cast<UINT>(n));
        return true;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
}

// Writes the layout piece after piece from a starting offset; the first failure sticks.
class Writer {
public:
    Writer(CFile& file, int64_t origin) : m_file(file), m_pos(origin) {}
    int64_t Pos() const { return m_pos; }
    bool bOk() const { return m_bOk; }
    template <class T>
    void Put(const T& v) {
        PutRaw(&v, sizeof v);
    }
    void PutRaw(const void* p, size_t n) {
        m_bOk = m_bOk && WriteAt(m_file, m_pos, p, n);
        m_pos += static_cast<int64_t>(n);
    }
    // The bytes skipped stay zero: the file is new or was extended with zeros.
    void SkipTo(int64_t pos) { m_pos = pos; }
    // Entry {id, data = behind the entry, next = behind the data} and the data.
    void Tag(int32_t id, const void* data, int64_t size) {
        const int64_t at = m_pos + kEntryBytes;
        Put(ListTag{id, at, at + size});
        PutRaw(data, static_cast<size_t>(size));
    }

private:
    CFile& m_file;
    int64_t m_pos;
    bool m_bOk = true;
};

bool ReadAt(CFile& f, int64_t pos, void* p, size_t n) {
    try {
        f.Seek(pos, CFile::begin);
        return f.Read(p, static_cast<UINT>(n)) == n;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
}

// SetLength, with the disk space of what it adds taken at once when allocate is set; the
// errno of a failure in *osError.
bool SetLength(CFile& f, int64_t length, long* osError, bool allocate = false) {
    try {
        if (allocate && g_allocatePixels.load())
            f.SetLengthAllocated(static_cast<ULONGLONG>(length));
        else
            f.SetLength(static_cast<ULONGLONG>(length));
        return true;
    } catch (CFileException* e) {
        *osError = e->m_lOsError;
        e->Delete();
    } catch (CException* e) {
        e->Delete();
    }
    return false;
}

// The fixed tags after the image tag: statistics (and phase statistics and component
// extremes for complex types), with previews the zeroed preview records.
template <class Put>
void FixedTags(int type, DWORD closeFlags, Put&& put) {
    StatsTag stats, phase;
    RealImagMinMaxTag reIm;
    put(kRDPTagStats, &stats, int64_t{sizeof stats});
    if (IsRDPTypeComplex(type)) {
        put(kRDPTagPhaseStats, &phase, int64_t{sizeof phase});
        put(kRDPTagRealImagMinMax, &reIm, int64_t{sizeof reIm});
    }
    if (closeFlags & FL_CLOSE_PREVIEW) {
        if (IsRDPTypeComplex(type)) {
            auto p = std::make_unique<PreViewTagComplex>();
            put(kRDPTagPreview, p.get(), int64_t{sizeof *p});
        } else {
            auto p = std::make_unique<PreViewTag>();
            put(kRDPTagPreview, p.get(), int64_t{sizeof *p});
        }
        auto ex = std::make_unique<PreViewExTag>();
        ex->SetTypeData(type);
        ex->length = static_cast<uint32_t>(PreViewExTag::s_iGetSizeByTypeData(type));
        put(kRDPTagPreviewEx, ex.get(), int64_t{ex->length});
    }
}

bool ReadRecord(CFile& f, int64_t at, RDPLayerRecord& r) {
    return ReadAt(f, at, &r, sizeof r);
}
bool WriteRecord(CFile& f, int64_t at, const RDPLayerRecord& r) {
    return WriteAt(f, at, &r, sizeof r);
}

// Offset of the record of layer `layer` found by walking the chain from offset 12.
int64_t FindRecord(CFile& f, int layer) {
    int64_t at = sizeof(RDPFileHeader);
    RDPLayerRecord r{};
    for (int i = 0; i < layer; ++i) {
        if (!ReadRecord(f, at, r) || r.next <= 0) return -1;
        at = r.next;
    }
    return ReadRecord(f, at, r) ? at : -1;
}

}  // namespace

void SetFileLayerAllocation(bool allocate) {
    g_allocatePixels.store(allocate);
}

// ---- helpers shared with the statistics and copies --------------------------------------

// ---- construction ----------------------------------------------------------------------

CFileLayer::CFileLayer(CMeterInfoBase* progress) : m_pMeterInfo(progress) {
    ResetStats();
}

CFileLayer::~CFileLayer() {
    try {
        Close();
    } catch (CException* e) {
        e->Delete();
    }
}

void CFileLayer::ResetStats() {
    m_stats = StatsTag{};
    m_phaseStats = StatsTag{};
    m_reIm = RealImagMinMaxTag{};
    m_iRunningRows = 0;
    m_bRunningBroken = false;
    m_pRunningPhaseBins.reset();
    m_iRunningBinRows = 0;
    m_dStatsShift = m_dPhaseShift = 0;
    m_i64StatsSkipped = 0;
    m_pRowSums.reset();
    m_bRowSumsBroken = false;
}

void CFileLayer::DropManager() {
    if (m_pMgr) m_pMgr->Close();
    m_pMgr.reset();
    m_pPartner.reset();
    m_pRunningPreview.reset();
    m_pPreviewPartner.reset();
    m_pRowSums.reset();
    m_iWindowCount = 0;
}

void CFileLayer::SetGeometry(int width, int height, int type) {
    m_iWidth = width;
    m_iHeight = height;
    m_iType = type;
    m_iPixelBytes = GetSize(type);
    m_iLineBytes = width * m_iPixelBytes;
    m_i64ImageSize = int64_t{height} * m_iLineBytes;
}

// Sizes a file layer can take: positive, the row in a 32-bit byte count.
static bool bValidGeometry(int width, int height, int type) {
    const int p = GetSize(type);
    return pixtype::IsPixelType(type) && width > 0 && height > 0 &&
           int64_t{width} * p <= INT_MAX - 256;
}

PreViewExTag* CFileLayer::pGetPreView() {
    if (!m_pPreViewEx) m_pPreViewEx = std::make_unique<PreViewExTag>();
    return m_pPreViewEx.get();
}

PreViewTag* CFileLayer::pGetTagReal() {
    if (!m_pPreViewReal) m_pPreViewReal = std::make_unique<PreViewTag>();
    return m_pPreViewReal.get();
}

PreViewTagComplex* CFileLayer::pGetTagComplex() {
    if (!m_pPreViewComplex) m_pPreViewComplex = std::make_unique<PreViewTagComplex>();
    return m_pPreViewComplex.get();
}

// ---- Create ----------------------------------------------------------------------------

int CFileLayer::iCreateFile(const char* target, DWORD mode, const ExtraTag* extra, int extraCount,
                            int64_t& dataOffset, std::string& written) {
    const bool rows = (mode & 1) != 0;
    // Only a regular file may stand at the target. A file that outlives this layer is made
    // beside it and replaces it at Close; a temporary one is made in place.
    if (!plat::bOutputTargetAllowed(target)) return 0;
    if (m_dwCloseFlags & FL_CLOSE_TEMP) {
        RemoveFile(target);
        written = target;
    } else {
        if (m_staged.Open(target) != plat::kOk || !m_staged.CloseDescriptor()) {
            m_staged.Abort();
            return 0;
        }
        // Tags are set and read by the target's name while the rows go in.
        m_staged.Publish();
        written = m_staged.TempPath();
    }
    const char* path = written.c_str();
    CFile f;
    if (!f.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive)) {
        m_staged.Abort();
        return 0;
    }

    Writer b(f, 0);
    b.PutRaw(kRDPMagic, 4);
    b.Put(int32_t{rows ? 3 : 4});
    b.Put(int32_t{0});
    b.Put(RDPLayerRecord{0, sizeof(RDPFileHeader) + kRecordBytes, 0, 1});
    RDPImageTag image;
    image.width = m_iWidth;
    image.height = m_iHeight;
    image.type_data = m_iType;
    b.Tag(kRDPTagImage, &image, sizeof image);
    FixedTags(m_iType, m_dwCloseFlags,
              [&](int32_t id, const void* p, int64_t n) { b.Tag(id, p, n); });
    for (int i = 0; i < extraCount; ++i) {
        if (extra[i].size < 0 || (extra[i].size > 0 && !extra[i].data)) {
            f.Abort();
            RemoveFile(path);
            m_staged.Abort();
            return 0;
        }
        b.Tag(extra[i].id, extra[i].data, extra[i].size);
    }
    const int64_t entry = b.Pos();
    const int64_t D = PixelTagData(entry, rows);
    const int64_t S = PixelBytes(m_iWidth, m_iHeight, m_iPixelBytes, rows);
    b.Put(ListTag{kRDPTagData, D, 0});
    b.SkipTo(D);
    // The int32 length field of the pixel tag; beyond 4 GiB it keeps the low 32 bits.
    b.Put(static_cast<uint32_t>(S + 4));

    long osError = 0;
    if (!b.bOk()) {
        f.Abort();
        RemoveFile(path);
        m_staged.Abort();
        return 0;
    }
    // The pixels' space is taken now: a full disk shows here, and the rows written later
    // land in blocks the file system has already placed.
    if (!SetLength(f, D + S + 12, &osError, true)) {
        if (osError == ENOSPC || osError == EFBIG) {
            // The path goes into the text as data, never as a format.
            char size[64];
            std::snprintf(size, sizeof size, " \n%.0f Mb", static_cast<double>((S + 4) / 1048576));
            CString text = GetResourceString(386);
            if (text.IsEmpty()) text = "There is not enough free space\nFile size: ";
            text += target;
            text += size;
            RMessageBox(HWND{}, text, GetResourceString(kTextFileCaption), 0);
        }
        f.Abort();
        RemoveFile(path);
        m_staged.Abort();
        return 0;
    }
    const int64_t tagData = GetTagOffset(f, 0, kRDPTagData);
    f.Close();
    if (tagData != D) {
        RemoveFile(path);
        m_staged.Abort();
        return 0;
    }
    dataOffset = D + 4;
    return 1;
}

int CFileLayer::iOpenManager(bool rows, int64_t dataOffset, DWORD mode, DWORD access) {
    std::unique_ptr<CFileMgrBase> mgr;
    if (rows)
        mgr = std::make_unique<CFileMgrRaster>();
    else
        mgr = std::make_unique<CFileMgrBlockMap>();
    const auto u = static_cast<uint64_t>(dataOffset);
    if (!mgr->Open(m_strPath.c_str(), static_cast<DWORD>(u), static_cast<DWORD>(u >> 32), m_iWidth,
                   m_iHeight, m_iLineBytes, m_iPixelBytes, mode, access,
                   FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_FLAG_RANDOM_ACCESS))
        return 0;
    m_pMgr = std::move(mgr);
    return 1;
}

int CFileLayer::Create(const char* path, int width, int height, int type, DWORD mode,
                       DWORD closeFlags, ExtraTag* extra, int extraCount) {
    if (IsOpen()) return 0;
    DropManager();
    if (!path || !*path || !bValidGeometry(width, height, type) || extraCount < 0 ||
        (extraCount > 0 && !extra))
        return 0;
    m_iLayer = 0;
    m_dwCloseFlags = closeFlags;
    m_dwCloseState = 0;
    SetGeometry(width, height, type);
    CMeterKeeper text(m_pMeterInfo, CMeterKeeper::kText);
    text.SetText(GetResourceString(kTextFileCreating));

    int64_t dataOffset = 0;
    std::string written;
    if (!iCreateFile(path, mode, extra, extraCount, dataOffset, written)) return 0;
    m_strPath = written;
    if (!iOpenManager((mode & 1) != 0, dataOffset, mode, GENERIC_READ | GENERIC_WRITE)) {
        RemoveFile(written);
        m_staged.Abort();
        m_strPath.clear();
        return 0;
    }
    ResetStats();
    // Rows wide enough to be written beside their running sums feed the preview too.
    if ((closeFlags & FL_CLOSE_PREVIEW) && width >= kOverlapPixels &&
        CRunningPreview::bTakes(type, width, height))
        m_pRunningPreview = std::make_unique<CRunningPreview>(type, width, height);
    return 1;
}

void CFileLayer::DropRunningPreview() {
    m_pRunningPreview.reset();
}

int CFileLayer::CreateTempLayer(int width, int height, int type, DWORD mode) {
    std::string name = static_cast<const char*>(GetNotExistFileName(nullptr));
    if (name.empty() && plat::CreateTempFile(name, "##TEMP", "##.000") != plat::kOk) return 0;
    return Create(name.c_str(), width, height, type, mode & ~DWORD{1}, FL_CLOSE_TEMP, nullptr, 0);
}

// ---- Open ------------------------------------------------------------------------------

int CFileLayer::Open(const char* path, DWORD mode, int layer, DWORD access) {
    if (IsOpen()) return 0;
    DropManager();
    if (!path || layer < 0) return 0;
    RDPImageTag image;
    if (!GetTag(path, layer, kRDPTagImage, sizeof image, &image) || image.length < 24) return 0;
    if (!bValidGeometry(image.width, image.height, image.type_data)) return 0;
    m_iLayer = layer;
    m_dwCloseFlags = 0;
    m_dwCloseState = 0;
    SetGeometry(image.width, image.height, image.type_data);

    CFile f;
    if (!f.Open(path, CFile::modeRead | CFile::shareDenyNone)) return 0;
    const int64_t fileLength = GetFileSize(f);
    const int64_t T = GetTagOffset(f, layer, image.data_tag);
    if (T <= 0) return 0;
    RDPDataBlockHeader head{};
    int64_t dataOffset = T + 4;
    int64_t stride = m_iLineBytes;
    if (ReadAt(f, T, &head, sizeof head) &&
        std::equal(std::begin(kRDPDataMarker), std::end(kRDPDataMarker), head.marker)) {
        if (head.padding < 0) return 0;
        dataOffset = T + int64_t{sizeof head} + head.padding;
        if (head.alignPower >= 1 && head.alignPower <= 10) {
            const int64_t a = int64_t{1} << head.alignPower;
            stride = (stride + a - 1) / a * a;
        }
    }
    f.Close();
    if (stride > INT_MAX) return 0;
    // Rows, or the block layout (version 4, no data block header, pixels on a 64 KiB
    // boundary, whole blocks); a version-4 tag that is neither cannot be placed.
    const RDPPixelArrangement arrangement =
        RDPReadPixelArrangement(RDPFileSource(path), T, m_iLineBytes, m_iHeight);
    if (arrangement == kRDPPixelsUnknown) return 0;
    const bool rows = arrangement == kRDPPixelsRows;
    // The pixels must lie inside the file before anything is sized by them: the stored
    // offsets and sizes are not trusted.
    const int64_t pixelBytes =
        rows ? stride * m_iHeight : i64RDPBlockLayoutBytes(m_iLineBytes, m_iHeight);
    if (pixelBytes < 0 || dataOffset > fileLength || pixelBytes > fileLength - dataOffset) return 0;

    m_iLineBytes = static_cast<int>(stride);
    m_i64ImageSize = int64_t{m_iHeight} * stride;
    m_strPath = path;
    ResetStats();
    StatsTag s;
    RealImagMinMaxTag r;
    if (GetSizeTag(path, layer, kRDPTagStats) >= 1064 &&
        GetTag(path, layer, kRDPTagStats, sizeof s, &s))
        m_stats = s;
    if (GetSizeTag(path, layer, kRDPTagPhaseStats) >= 1064 &&
        GetTag(path, layer, kRDPTagPhaseStats, sizeof s, &s))
        m_phaseStats = s;
    if (GetSizeTag(path, layer, kRDPTagRealImagMinMax) >= 40 &&
        GetTag(path, layer, kRDPTagRealImagMinMax, sizeof r, &r))
        m_reIm = r;
    if (!iOpenManager(rows, dataOffset, mode, access | GENERIC_READ)) m_strPath.clear();
    return IsOpen();
}

// ---- AddLayer --------------------------------------------------------------------------

int CFileLayer::iAppendLayer(const char* path, int n) {
    const int version = GetVersion(path);
    if (version != 3 && version != 4) return 0;
    const bool rows = version == 3;
    CFile f;
    if (!f.Open(path, CFile::modeReadWrite | CFile::shareDenyNone)) return 0;
    const int64_t E = GetFileSize(f);
    const int64_t prevAt = FindRecord(f, n - 1);
    RDPLayerRecord prev{};
    if (E <= 0 || prevAt < 0 || !ReadRecord(f, prevAt, prev)) return 0;

    // Record, image tag, pixel tag entry and its length field; the pixels follow.
    const int64_t entry = E + kRecordBytes + kEntryBytes + int64_t{sizeof(RDPImageTag)};
    const int64_t D = PixelTagData(entry, rows);
    const int64_t S = PixelBytes(m_iWidth, m_iHeight, m_iPixelBytes, rows);
    long osError = 0;
    bool ok = SetLength(f, D + 4 + S, &osError, true);
    if (ok) {
        Writer b(f, E);
        b.Put(RDPLayerRecord{n, E + kRecordBytes, 0, 1});
        RDPImageTag image;
        image.width = m_iWidth;
        image.height = m_iHeight;
        image.type_data = m_iType;
        b.Tag(kRDPTagImage, &image, sizeof image);
        b.Put(ListTag{kRDPTagData, D, 0});
        b.SkipTo(D);
        b.Put(static_cast<uint32_t>(S + 4));
        const RDPLayerRecord linked{prev.layer, prev.tagList, E, prev.reserved};
        ok = b.bOk() && WriteRecord(f, prevAt, linked) && GetTagOffset(f, n, kRDPTagData) == D;
    }
    f.Close();
    if (ok) {
        FixedTags(m_iType, m_dwCloseFlags, [&](int32_t id, const void* p, int64_t size) {
            ok = ok && SetTag(path, n, id, static_cast<int>(size), p);
        });
    }
    if (!ok) {
        // Unlink and cut off what was appended, so the file stays as it was.
        CFile undo;
        if (undo.Open(path, CFile::modeReadWrite | CFile::shareDenyNone)) {
            WriteRecord(undo, prevAt, prev);
            SetLength(undo, E, &osError);
        }
        return 0;
    }
    return 1;
}

int CFileLayer::AddLayer(const char* path, int width, int height, int type, DWORD mode,
                         int closeFlags) {
    if (IsOpen()) return 0;
    DropManager();
    if (!path || !bValidGeometry(width, height, type)) return 0;
    const int n = GetNumLayer(path);
    if (n == 0)
        return Create(path, width, height, type, mode, static_cast<DWORD>(closeFlags), nullptr, 0);
    m_iLayer = n;
    m_dwCloseFlags = static_cast<DWORD>(closeFlags);
    m_dwCloseState = 0;
    SetGeometry(width, height, type);
    if (!iAppendLayer(path, n)) return 0;
    if (!Open(path, mode, n, GENERIC_WRITE)) return 0;
    m_dwCloseFlags = static_cast<DWORD>(closeFlags);
    return 1;
}

// ---- Close and DestroyLayer ------------------------------------------------------------

int CFileLayer::iStoreStatsTags() {
    const char* p = m_strPath.c_str();
    int ok = SetTag(p, m_iLayer, kRDPTagStats, sizeof m_stats, &m_stats);
    if (IsComplex()) {
        ok = ok && SetTag(p, m_iLayer, kRDPTagPhaseStats, sizeof m_phaseStats, &m_phaseStats);
        ok = ok && SetTag(p, m_iLayer, kRDPTagRealImagMinMax, sizeof m_reIm, &m_reIm);
    }
    return ok;
}

void CFileLayer::Close() {
    if (!m_pMgr) return;
    if (!m_pMgr->IsOpen()) {
        DropManager();
        return;
    }
    if (m_dwCloseFlags & FL_CLOSE_TEMP) {
        DestroyLayer();
        return;
    }
    int error = 0;
    {
        CMeterKeeper keep(m_pMeterInfo, CMeterKeeper::kText | CMeterKeeper::kRange);
        const DWORD work = m_dwCloseFlags & (FL_CLOSE_STATS | FL_CLOSE_HIST | FL_CLOSE_PREVIEW);
        if (work) {
            try {
                const int step = GetStatsStep(m_iWidth, m_iHeight);
                if (m_pMeterInfo) {
                    const int d = std::max(1, m_iHeight / step);
                    int total = (work & FL_CLOSE_PREVIEW) ? 200 : 0;
                    if (!(m_dwCloseState & FL_STATE_RUNNING) &&
                        (work & (FL_CLOSE_STATS | FL_CLOSE_HIST)))
                        total += d;
                    if (work & FL_CLOSE_HIST) total += d;
                    m_pMeterInfo->SetText(GetResourceString(kTextStatistics));
                    m_pMeterInfo->SetRange(0, total);
                    m_pMeterInfo->SetPos(0);
                    keep.SetStep(1);
                }
                // One mapping of the file serves every pass below (each one shares it).
                plat::MappedFile shared;
                shared.Open(m_strPath, plat::MapAccess::ReadOnly);
                // The histogram spans the extremes, and its tag carries mean and deviation:
                // both need the statistics completed.
                if (work & FL_CLOSE_HIST) m_iPhaseStep = step;
                if (work & (FL_CLOSE_STATS | FL_CLOSE_HIST)) StatsCalc(step, 0);
                // The preview made while writing, else the histogram and the preview
                // reduction together where one pass can make both.
                const bool written = (work & FL_CLOSE_PREVIEW) && bTakeRunningPreview();
                const bool both = !written && (work & FL_CLOSE_HIST) && (work & FL_CLOSE_PREVIEW) &&
                                  bHistAndPreview(step);
                if ((work & FL_CLOSE_HIST) && !both) HistCalc(step);
                m_iPhaseStep = 0;
                m_pPhaseBins.reset();
                if (work & FL_CLOSE_PREVIEW) PreviewCalc();
                // Statistics computed are statistics stored, with or without the histogram.
                if ((work & (FL_CLOSE_STATS | FL_CLOSE_HIST)) && !iStoreStatsTags())
                    AfxThrowRDPExcept(kFileLayerWriteError);
            } catch (CException*) {
                m_iPhaseStep = 0;
                m_pPhaseBins.reset();
                m_bPreviewReduced = false;
                error = iCurrentExceptionCode();
                DestroyLayer();
            }
        }
        // Rows the manager still holds in memory go to the file now: a failed write-back is
        // lost data, reported like a failed finish (the file stays as the disk took it).
        if (m_pMgr && !m_pMgr->bFlush() && !error) error = kFileLayerWriteError;
        if (m_pMgr) DropManager();
        if (m_pMeterInfo) m_pMeterInfo->SetText(GetResourceString(kTextFileSaving));
        m_strPath.clear();
        // A new file replaces its target only when complete; else the old one stays.
        if (m_staged.IsOpen()) {
            if (error)
                m_staged.Abort();
            else if (m_staged.Commit() != plat::kOk)
                error = kFileLayerWriteError;
        }
    }
    if (error) AfxThrowRDPExcept(error);
}

void CFileLayer::DestroyLayer() {
    if (!m_pMgr || !m_pMgr->IsOpen()) return;
    DropManager();
    const std::string path = m_strPath;
    m_strPath.clear();
    if (m_staged.IsOpen()) {
        // A new file holds this one layer: the target stays as it was.
        m_staged.Abort();
        return;
    }
    const int n = GetNumLayer(path.c_str());
    if (n <= 1) {
        RemoveFile(path);
        return;
    }
    CFile f;
    if (!f.Open(path.c_str(), CFile::modeReadWrite | CFile::shareDenyNone)) return;
    RDPLayerRecord r{};
    int64_t at = 0;  // the first record whose number drops by one
    if (m_iLayer > 0) {
        const int64_t prevAt = FindRecord(f, m_iLayer - 1);
        const int64_t curAt = FindRecord(f, m_iLayer);
        RDPLayerRecord prev{}, cur{};
        if (prevAt < 0 || curAt < 0 || !ReadRecord(f, prevAt, prev) || !ReadRecord(f, curAt, cur))
            return;
        prev.next = cur.next;
        if (!WriteRecord(f, prevAt, prev)) return;
        at = cur.next;
    } else {
        const int64_t secondAt = FindRecord(f, 1);
        if (secondAt < 0 || !ReadRecord(f, secondAt, r)) return;
        r.layer = 0;
        if (!WriteRecord(f, sizeof(RDPFileHeader), r)) return;
        at = r.next;
    }
    for (int i = 0; i < n && at > 0; ++i) {
        if (!ReadRecord(f, at, r)) return;
        r.layer -= 1;
        if (!WriteRecord(f, at, r)) return;
        at = r.next;
    }
}

// ---- forwarded pixel access ------------------------------------------------------------

int CFileLayer::ReadRow(void* buf, int x, int y, int count) {
    return IsOpen() ? m_pMgr->ReadRow(static_cast<BYTE*>(buf), x, y, count) : 0;
}
int CFileLayer::ReadCol(void* buf, int y, int x, int count) {
    return IsOpen() ? m_pMgr->ReadCol(static_cast<BYTE*>(buf), y, x, count) : 0;
}
void CFileLayer::ReadValue(void* buf, int x, int y) {
    if (IsOpen()) m_pMgr->ReadValue(buf, x, y);
}
void CFileLayer::WriteValue(void* buf, int x, int y) {
    DropRunningPreview();
    m_bRowSumsBroken = true;
    if (IsOpen()) m_pMgr->WriteValue(buf, x, y);
}
void CFileLayer::ReadNearValues(void* buf, int x, int y) {
    if (IsOpen()) m_pMgr->ReadNearValues(buf, x, y);
}
void CFileLayer::WriteNearValues(void* buf, int x, int y) {
    DropRunningPreview();
    m_bRowSumsBroken = true;
    if (IsOpen()) m_pMgr->WriteNearValues(buf, x, y);
}
int CFileLayer::SetBlockMode(int mode, int x, int y, int count, int lines, int r) {
    if (!IsOpen()) return 0;
    // Windows give out the pixels to be changed in place.
    DropRunningPreview();
    m_bRowSumsBroken = true;
    const int result = m_pMgr->SetBlockMode(mode, x, y, count, lines, r);
    const bool rowWindow = (m_pMgr->GetMode() & FMB_ROWS) != 0;
    m_iWindowCount = result && rowWindow ? std::min(count, m_iWidth - x) : 0;
    m_iWindowStart = x;
    return result;
}
int CFileLayer::SetFirstRowBlock(int first, int r) {
    return IsOpen() ? m_pMgr->SetFirstRowBlock(first, r) : 0;
}
int CFileLayer::ShiftBlock(int delta, int r) {
    return IsOpen() ? m_pMgr->ShiftBlock(delta, r) : 0;
}
int CFileLayer::SetFreeReadMode(int mode, int lines) {
    m_iWindowCount = 0;
    return IsOpen() ? m_pMgr->SetFreeReadMode(mode, lines) : 0;
}
void* CFileLayer::GetRowAddr(int line) {
    m_bRowSumsBroken = true;
    return IsOpen() ? m_pMgr->GetRowAddr(line) : nullptr;
}
int64_t CFileLayer::GetDataOffset() const {
    return m_pMgr ? m_pMgr->GetDataOffset() : 0;
}

int CFileLayer::WriteRow(BYTE* buf, int x, int y, int count, int statistics) {
    if (!IsOpen()) return 0;
    const bool on = statistics && (m_dwCloseFlags & 7);
    if (on || x != 0 || count != m_iWidth || !buf) m_bRowSumsBroken = true;
    if (on && buf && count >= kOverlapPixels) return iWriteCountedRow(buf, x, y, count);
    DropRunningPreview();
    if (!m_pMgr->WriteRow(buf, x, y, count)) return 0;
    AddRunning(buf, x, y, count, true, on);
    return 1;
}

int CFileLayer::WriteRow(int line, int statistics) {
    m_bRowSumsBroken = true;
    if (!IsOpen() || !m_pMgr->WriteRow(line)) return 0;
    // The window line holds the pixels the window was laid out with.
    // Window lines are not followed to their rows: the sums are redone from the file.
    if (m_iWindowCount > 0)
        AddRunning(static_cast<BYTE*>(m_pMgr->GetRowAddr(line)), m_iWindowStart, -1, m_iWindowCount,
                   false, statistics && (m_dwCloseFlags & 7));
    return 1;
}

int CFileLayer::WriteCol(BYTE* buf, int y, int x, int count, int statistics) {
    DropRunningPreview();
    m_bRowSumsBroken = true;
    if (!IsOpen() || !m_pMgr->WriteCol(buf, y, x, count)) return 0;
    AddRunning(buf, x, y, count, false, statistics != 0);
    return 1;
}
