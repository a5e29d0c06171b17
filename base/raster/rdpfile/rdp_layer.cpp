// CRDPLayer: creating, appending, opening, closing and removing layers of internal raster
// files, temporary layers, and the tags of the open layer in the mapping.
//
// The statistics pointers point at an aligned copy of tag 2 (records in a file lie at any
// offset); the copy is written back into the mapping whenever the mapping is read-write and
// the record is read or closed.
#include "RDPLayer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <new>

#include "GlobalSettings.h"
#include "KZRegKey.h"
#include "MeterInfo.h"
#include "PixelTypeTraits.h"
#include "MeterKeeper.h"
#include "RDPExceptConvert.h"
#include "RDPFormat.h"
#include "RDPTagFunctions.h"
#include "ResourceStrings.h"
#include "plat/file_checks.h"
#include "plat/files.h"
#include "plat/mfc/file.h"

namespace {

// A sink that passes every write on but the zeros of the pixel rows: from the first write of
// the zero row on, writes of zeros are left to the file's extension (i64End: the length the
// file then needs).
class RowZerosLeftOut final : public RDPByteSink {
public:
    // The caller's zero row must outlive this sink and the writer in front of it, because its
    // address is compared on every write.
    explicit RowZerosLeftOut(const void* zeroRow) : m_zeroRow(zeroRow) {}
    void Into(RDPByteSink& to) { m_to = &to; }
    // The start of the pixel rows is recognised by address, not content: the first write whose
    // source is the zero row sets m_rows. Records before it pass through even when they hold only
    // zeros, because their bytes are not left to the extension. Behind it a write of zeros, such
    // as row padding, only raises m_end and reports success, while other bytes still reach the
    // file.
    bool bWriteAt(int64_t offset, const void* src, size_t n) override {
        if (src == m_zeroRow && m_rows < 0) m_rows = offset;
        if (m_rows >= 0 && offset >= m_rows && (src == m_zeroRow || bZeros(src, n))) {
            m_end = std::max(m_end, offset + static_cast<int64_t>(n));
            return true;
        }
        return m_to && m_to->bWriteAt(offset, src, n);
    }
    int64_t i64End() const { return m_end; }

private:
    static bool bZeros(const void* src, size_t n) {
        const auto* p = static_cast<const uint8_t*>(src);
        return std::all_of(p, p + n, [](uint8_t b) { return b == 0; });
    }
    RDPByteSink* m_to = nullptr;
    const void* m_zeroRow;
    int64_t m_rows = -1;
    int64_t m_end = 0;
};

// Extends the file to length (never shortens it), the space of the new zeros taken at once
// where the file system can: a full disk shows here, not in a write through the mapping.
bool bExtendAllocated(const std::string& path, int64_t length) {
    // A CFile error is turned into false here, so CreateLayer can clean up by its ordinary failure
    // path. A file that already has the length is left alone.
    try {
        CFile f;
        if (!f.Open(path.c_str(), CFile::modeReadWrite | CFile::shareDenyNone)) return false;
        if (static_cast<int64_t>(f.GetLength()) < length)
            f.SetLengthAllocated(static_cast<ULONGLONG>(length));
        f.Close();
        return true;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
}

constexpr int kStrStatistics = 129;
constexpr int kStrSaving = 234;
constexpr int kStrCreating = 235;
// The limit itself still counts as in memory: 1024 x 1024 pixels of one byte are exactly 1048576
// bytes and stay in the heap, 1025 x 1024 go to a temporary file.
constexpr int64_t kTempInMemoryLimit = 1048576;

void ShowText(CMeterInfoBase* meter, int id) {
    if (meter) meter->SetText(GetResourceString(id));
}

// Errors are dropped on purpose of the error_code overload: a file that does not exist or cannot
// be removed raises nothing, so this may be called on cleanup paths.
void RemoveFile(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

void TruncateFile(const std::string& path, int64_t size) {
    std::error_code ec;
    std::filesystem::resize_file(path, static_cast<uintmax_t>(size), ec);
}

// Offset of layer record k, following the chain from the first record; -1 when the chain
// breaks (every next offset must lie further on and inside the file).
int64_t i64FindLayerRecord(const RDPByteSource& src, int k) {
    // Record 0 has a fixed place directly behind the file header; the others are reached only
    // through the next fields. DestroyLayer depends on this when it removes layer 0.
    int64_t offset = static_cast<int64_t>(sizeof(RDPFileHeader));
    RDPLayerRecord rec{};
    if (!src.bRead(offset, rec)) return -1;
    for (int i = 0; i < k; ++i) {
        // Requiring a strictly larger offset keeps a damaged chain from looping, and subtracting
        // the record size makes sure the whole record lies inside the file. A next of 0, the end
        // of the chain, fails here too when k asks for more layers than there are.
        if (rec.next <= offset || rec.next > src.i64Size() - int64_t{sizeof rec}) return -1;
        offset = rec.next;
        if (!src.bRead(offset, rec)) return -1;
    }
    return offset;
}

struct NewRecords {
    StatsTag stats;
    StatsTag phase;
    RealImagMinMaxTag reIm;
};

}  // namespace

// ---- construction ----------------------------------------------------------------------

CRDPLayer::CRDPLayer(CMeterInfoBase* progress) : m_pMeterInfo(progress) {}

// Destroying an open written layer runs the full close with statistics and previews. That close
// can throw on cancellation, and an exception leaving a destructor would end the process, so it is
// swallowed here.
CRDPLayer::~CRDPLayer() {
    try {
        CloseLayer();
    } catch (CException* e) {
        e->Delete();
    }
}

// Returns the object to its closed state but does not touch m_map, so callers close the mapping
// themselves. It also clears m_strPath, m_iLayer's companion for finding the file again, so code
// that still needs the path copies it first. The meter, the close flags and the m_pPreViewEx
// buffer survive.
void CRDPLayer::Reset() {
    m_bClosed = 1;
    m_bWritten = 0;
    m_pStatsTag = nullptr;
    m_pMax = m_pMin = m_pMean = m_pStdDev = nullptr;
    m_pStatsReady = nullptr;
    m_pHist = nullptr;
    m_pImageTag = nullptr;
    m_pBase = m_pData = nullptr;
    m_ppRows = nullptr;
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_pTempBlock.reset();
    m_iWidth = m_iHeight = 0;
    m_iType = -1;
    m_bTemp = m_bTempInMemory = 0;
    m_iBytesPerPixel = 0;
    m_strPath.clear();
    m_bReadOnly = 0;
    m_iEntrySize = 0;
    m_i64FirstEntry = -1;
}

// Needs m_pData, m_i64RowBytes and m_iHeight to be set. The table holds addresses into the mapping
// or heap block, so each row pointer handed to a caller dies when the layer is closed. With a
// stride of 416 bytes, row 3 begins at m_pData + 1248.
void** CRDPLayer::MakeRows() {
    RunAsRDPExcept([&] { m_rows.assign(static_cast<size_t>(m_iHeight), nullptr); });
    for (int i = 0; i < m_iHeight; ++i)
        m_rows[static_cast<size_t>(i)] = m_pData + i * m_i64RowBytes;
    m_ppRows = m_rows.data();
    return m_ppRows;
}

// The record is allocated on first use and then kept for later layers of the same object, so
// whoever writes it as a new tag has to clear the old picture first.
void CRDPLayer::PreparePreviewEx() {
    if (!m_pPreViewEx) m_pPreViewEx = std::make_unique<PreViewExTag>();
}

// Does nothing for temporary layers, which have no tag 2, and for read-only mappings, where a
// write to the view would fault.
void CRDPLayer::FlushStats() {
    if (m_pStatsTag && !m_bReadOnly) std::memcpy(m_pStatsTag, &m_stats, sizeof m_stats);
}

// Replaces the copy without looking at it: values set since the last FlushStats are lost unless
// they were flushed before.
void CRDPLayer::LoadStats() {
    if (m_pStatsTag) std::memcpy(&m_stats, m_pStatsTag, sizeof m_stats);
}

// These pointers lead into this object rather than the mapping, so setters such as SetMin change
// the file's record only at the next FlushStats.
void CRDPLayer::PointStatsAtCopy() {
    m_pMin = &m_stats.min;
    m_pMax = &m_stats.max;
    m_pMean = &m_stats.mean;
    m_pStdDev = &m_stats.dev;
    m_pStatsReady = reinterpret_cast<uint32_t*>(&m_stats.stats_ready);
    m_pHist = m_stats.histogram;
}

// Checks everything first and assigns members only once nothing can be refused any more. On false
// the mapping is still open and the members are as they were; the caller closes and resets.
bool CRDPLayer::bBindMappedLayer(int layer) {
    auto* base = static_cast<uint8_t*>(m_map.AdresData());
    const int64_t size = m_map.m_i64Length;
    if (!base || size < kRDPMinFileSize || std::memcmp(base, kRDPMagic, 4) != 0) return false;
    const RDPMemorySource src({base, static_cast<size_t>(size)});
    RDPTagMap map;
    if (iRDPReadTagMap(src, layer, map) != 0) return false;
    // Gives the data offset of a tag only when its length field covers the whole structure
    // expected, so a short record counts as absent instead of being read past its end.
    const auto record = [&](int32_t id, int64_t minimum) -> int64_t {
        const auto it = map.data.find(id);
        if (it == map.data.end()) return -1;
        return i64RDPReadTagLength(src, it->second) >= minimum ? it->second : -1;
    };
    const int64_t image = record(kRDPTagImage, sizeof(RDPImageTag));
    if (image < 0) return false;
    // The record may lie at an unaligned offset, so its fields are checked and read from a local
    // copy, not through a pointer into the mapping.
    RDPImageTag tag;
    std::memcpy(&tag, base + image, sizeof tag);
    if (!pixtype::IsPixelType(tag.type_data) || tag.width <= 0 || tag.height <= 0) return false;
    // The image record names the tag that holds its pixels, so the id is taken from there and not
    // assumed to be kRDPTagData.
    const auto data = map.data.find(tag.data_tag);
    if (data == map.data.end()) return false;
    RDPPixelLayout layout;
    if (iRDPReadPixelLayout(src, data->second, tag.width, tag.height, tag.type_data, layout) != 0)
        return false;
    // Tag 2 is mandatory: the statistics accessors and the close work on it, so a layer without a
    // full record is refused.
    const int64_t stats = record(kRDPTagStats, sizeof(StatsTag));
    if (stats < 0) return false;

    m_pBase = base;
    m_pImageTag = reinterpret_cast<RDPImageTag*>(base + image);
    m_iWidth = tag.width;
    m_iHeight = tag.height;
    m_iType = tag.type_data;
    m_iImageFlag = tag.flag;
    m_iBytesPerPixel = GetSize(m_iType);
    // The header stores the alignment as a power of two: 5 gives 32 bytes. Packed rows without the
    // header count as alignment 1.
    m_iAlign = layout.withHeader ? 1 << layout.alignPower : 1;
    m_i64RowBytes = layout.stride;
    // This is the row's pitch in pixels with its padding, which can exceed m_iWidth: 101 pixels of
    // 4 bytes take 404 bytes, padded to 416, which makes 104.
    m_i64RowPixels = layout.stride / m_iBytesPerPixel;
    m_i64DataLen = layout.stride * m_iHeight;
    m_pData = base + layout.firstRow;
    m_pStatsTag = reinterpret_cast<StatsTag*>(base + stats);
    // m_pStatsTag has to be set before this call, or the copy would keep the values of an earlier
    // layer.
    LoadStats();
    PointStatsAtCopy();
    m_iEntrySize = map.entrySize;
    m_i64FirstEntry = map.firstEntry;
    m_strPath = m_map.GetFileName();
    return true;
}

// ---- create, add, open -----------------------------------------------------------------

void** CRDPLayer::CreateLayer(const char* path, int width, int height, int type, int flags) {
    // An object holds one layer at a time. This is checked before any member changes, so the open
    // layer survives the exception unharmed.
    if (!m_bClosed) AfxThrowRDPExcept(kRdpLayerOpen);
    if (!pixtype::IsPixelType(type) || !path || width <= 0 || height <= 0) return nullptr;
    m_iLayer = 0;
    m_dwFlags = static_cast<uint32_t>(flags);
    m_bTemp = m_bTempInMemory = m_bWritten = 0;
    m_iWidth = width;
    m_iHeight = height;
    m_iType = type;
    PreparePreviewEx();
    m_iBytesPerPixel = GetSize(type);
    constexpr int kAlignPower = 5;
    m_iAlign = 1 << kAlignPower;
    m_i64RowBytes = i64RDPRowStride(width, type, kAlignPower);
    m_i64RowPixels = m_i64RowBytes / m_iBytesPerPixel;
    m_i64DataLen = m_i64RowBytes * height;

    CMeterKeeper keep(m_pMeterInfo, CMeterKeeper::kText);
    ShowText(m_pMeterInfo, kStrCreating);

    const std::string file(path);
    // The file is removed and made anew: only a regular file may stand there.
    if (!plat::bOutputTargetAllowed(file)) {
        Reset();
        return nullptr;
    }
    RemoveFile(file);
    bool written = false;
    // One unpadded row that serves for all rows. Its address is what tells rowsLeftOut where the
    // pixels start, so no earlier write may use this buffer as its source.
    const std::vector<uint8_t> zero(static_cast<size_t>(width) * m_iBytesPerPixel);
    RowZerosLeftOut rowsLeftOut(zero.data());
    {
        // The sink lives in its own block so that it is closed before the file is extended and
        // mapped below.
        RDPFileSink sink(file, true);
        if (sink.bIsOpen()) {
            rowsLeftOut.Into(sink);
            RDPLayoutWriter w(rowsLeftOut);
            const bool complex = bRDPIsComplexType(type);
            NewRecords rec;
            RDPImageTag image;
            image.width = width;
            image.height = height;
            image.type_data = type;
            w.bPutHeader(3, iRDPFlagsWord(kAlignPower));
            w.bBeginLayer(0);
            w.bAddTag(kRDPTagImage, &image, sizeof image);
            w.bAddTag(kRDPTagStats, &rec.stats, sizeof rec.stats);
            if (complex) {
                w.bAddTag(kRDPTagPhaseStats, &rec.phase, sizeof rec.phase);
                w.bAddTag(kRDPTagRealImagMinMax, &rec.reIm, sizeof rec.reIm);
            }
            if (flags & kRDPLayerPreview) {
                if (complex) {
                    auto preview = std::make_unique<PreViewTagComplex>();
                    w.bAddTag(kRDPTagPreview, preview.get(), sizeof *preview);
                } else {
                    auto preview = std::make_unique<PreViewTag>();
                    w.bAddTag(kRDPTagPreview, preview.get(), sizeof *preview);
                }
                // The type is set before the length is read, and the picture is cleared because
                // the buffer may still hold an earlier layer's preview. The tag gets as many bytes
                // as the record's own length says.
                m_pPreViewEx->SetTypeData(type);
                std::memset(m_pPreViewEx->data, 0, sizeof m_pPreViewEx->data);
                w.bAddTag(kRDPTagPreviewEx, m_pPreViewEx.get(), m_pPreViewEx->length);
            }
            // The callback returns the same buffer for every row, so the rows cost no writes:
            // rowsLeftOut only notes how far they would reach.
            w.bAddPixelTag(kRDPTagData, kAlignPower, static_cast<int64_t>(zero.size()), height,
                           [&](int64_t) { return zero.data(); });
            w.bEndList();
            written = !w.bFailed() && sink.bFlush();
        }
    }
    // The skipped rows exist only after this extension. Without it the file would end before its
    // pixels, and the mapping would not cover them.
    written = written && bExtendAllocated(file, rowsLeftOut.i64End());
    // The new file is bound by the same checks as an opened one, so the members set above are
    // replaced by what the file really says.
    if (!written || !m_map.Open(file, 0, 1) || !bBindMappedLayer(0)) {
        m_map.Close();
        RemoveFile(file);
        Reset();
        return nullptr;
    }
    MakeRows();
    m_bClosed = 0;
    // Marks the layer as written, which is what makes CloseLayer honour the close flags.
    m_bWritten = 1;
    return m_ppRows;
}

void** CRDPLayer::AddLayer(const char* path, int width, int height, int type, int flags) {
    if (!m_bClosed) AfxThrowRDPExcept(kRdpLayerOpen);
    if (!path) return nullptr;
    // An appended layer needs a chain to hang on. Without one the call turns into CreateLayer,
    // whose rows are aligned, not packed. A version 2 file counts as one layer but is refused, as
    // is a bad type or size.
    const int n = GetNumLayer(path);
    if (n == 0) return CreateLayer(path, width, height, type, flags);
    if (n == 1 && GetVersion(path) == 2) return nullptr;
    if (!pixtype::IsPixelType(type) || width <= 0 || height <= 0) return nullptr;
    const int bpp = GetSize(type);
    const int64_t rowBytes = int64_t{width} * bpp;
    // For example, 20000 x 20000 pixels of 4 bytes are 1.6e9 bytes and fit the limit below, while
    // 8 bytes per pixel give 3.2e9 and are refused before the file is touched.
    const int64_t dataBytes = rowBytes * height;
    // The header-less pixel tag stores its length in an int32.
    if (4 + dataBytes > std::numeric_limits<int32_t>::max()) return nullptr;

    const std::string file(path);
    int64_t end = -1;
    int64_t previous = -1;
    {
        RDPFileSource src(file);
        if (!src.bIsOpen()) return nullptr;
        // The old size does double duty: it is the offset where the new layer record goes, and the
        // length to cut back to when a later step fails.
        end = src.i64Size();
        previous = i64FindLayerRecord(src, n - 1);
        RDPTagMap first;
        if (previous < 0 || iRDPReadTagMap(src, 0, first) != 0) return nullptr;
        // The new list must use the entry width of layer 0, since the tag functions walk a whole
        // file with the width they find there.
        m_iEntrySize = first.entrySize;
    }
    const int entry = m_iEntrySize;
    m_iLayer = n;
    m_dwFlags = static_cast<uint32_t>(flags);
    m_bTemp = m_bTempInMemory = m_bWritten = 0;
    PreparePreviewEx();

    // The new layer first, the link from the previous record last: a failure before the
    // link leaves the file as it was once the tail is cut off again.
    bool linked = false;
    // Undoes the append in reverse order: first the former last record becomes the end of the
    // chain again, then the tail is cut off, so no link ever points behind the end of the file.
    // The mapping must be closed before this is called.
    const auto unlink = [&] {
        if (linked) {
            RDPFileSink sink(file, false);
            const int64_t zero = 0;
            sink.bWriteAt(previous + offsetof(RDPLayerRecord, next), &zero, sizeof zero);
        }
        TruncateFile(file, end);
        Reset();
        return nullptr;
    };
    {
        RDPFileSink sink(file, false);
        if (!sink.bIsOpen()) return unlink();
        RDPLayoutWriter w(sink, end);
        w.SetEntryWidth(entry);
        RDPImageTag image;
        image.width = width;
        image.height = height;
        image.type_data = type;
        w.bBeginLayer(n);
        w.bAddTag(kRDPTagImage, &image, sizeof image);
        const std::vector<uint8_t> zero(static_cast<size_t>(rowBytes));
        // The power -1 asks for the pixel tag without a header, with packed rows. Unlike in
        // CreateLayer the zeros are really written.
        w.bAddPixelTag(kRDPTagData, -1, rowBytes, height, [&](int64_t) { return zero.data(); });
        w.bEndList();
        // The layer is flushed before the link is written, so the chain is never led to a record
        // that has not yet been handed over.
        if (w.bFailed() || !sink.bFlush()) return unlink();
        if (!sink.bWriteAt(previous + offsetof(RDPLayerRecord, next), &end, sizeof end) ||
            !sink.bFlush())
            return unlink();
        linked = true;
    }
    NewRecords rec;
    // The free SetTag finds layer n through the chain, so these records can only be added after
    // the link. They are appended behind the pixels, and the layer must have tag 2 before it can
    // be bound.
    bool tagged = ::SetTag(path, n, kRDPTagStats, sizeof rec.stats, &rec.stats);
    if (bRDPIsComplexType(type)) {
        tagged = tagged && ::SetTag(path, n, kRDPTagPhaseStats, sizeof rec.phase, &rec.phase);
        tagged = tagged && ::SetTag(path, n, kRDPTagRealImagMinMax, sizeof rec.reIm, &rec.reIm);
    }
    if (tagged && (flags & kRDPLayerPreview)) {
        if (bRDPIsComplexType(type)) {
            auto preview = std::make_unique<PreViewTagComplex>();
            tagged = ::SetTag(path, n, kRDPTagPreview, sizeof *preview, preview.get());
        } else {
            auto preview = std::make_unique<PreViewTag>();
            tagged = ::SetTag(path, n, kRDPTagPreview, sizeof *preview, preview.get());
        }
        m_pPreViewEx->SetTypeData(type);
        std::memset(m_pPreViewEx->data, 0, sizeof m_pPreViewEx->data);
        tagged = tagged && ::SetTag(path, n, kRDPTagPreviewEx,
                                    static_cast<int>(m_pPreViewEx->length), m_pPreViewEx.get());
    }
    // The last condition makes sure the file is read back with the packed stride it was written
    // with; otherwise the row pointers would miss the rows.
    if (!tagged || !m_map.Open(file, 0, 1) || !bBindMappedLayer(n) || m_i64RowBytes != rowBytes) {
        m_map.Close();
        return unlink();
    }
    MakeRows();
    m_bClosed = 0;
    m_bWritten = 1;
    return m_ppRows;
}

void** CRDPLayer::OpenLayerEx(const char* path, int layer, int mode) {
    if (!m_bClosed) AfxThrowRDPExcept(kRdpLayerOpenOnOpen);
    m_iLayer = layer;
    m_bTemp = m_bTempInMemory = m_bWritten = 0;
    // A read-only open stays read-only: it never asks for write access.
    if (!path || !m_map.Open(path, 0, mode == 1 ? 1 : 0)) {
        CloseLayer();
        m_map.Close();
        return nullptr;
    }
    // Has to be known before anything calls FlushStats, which relies on it to keep off a read-only
    // view. Since m_bWritten stays 0, closing an opened layer stores changed statistics in mode 1
    // but computes none.
    m_bReadOnly = mode == 1 ? 0 : 1;
    if (!bBindMappedLayer(layer)) {
        m_map.Close();
        Reset();
        return nullptr;
    }
    MakeRows();
    m_bClosed = 0;
    return m_ppRows;
}

void** CRDPLayer::CreateTempLayer(int width, int height, int type) {
    if (!m_bClosed) AfxThrowRDPExcept(kRdpLayerOpen);
    // Bad arguments throw here, whereas CreateLayer and AddLayer answer them with null.
    if (!pixtype::IsPixelType(type) || width <= 0 || height <= 0)
        AfxThrowRDPExcept(kRdpBadArgument);
    m_bTemp = 1;
    m_dTempMin = m_dTempMax = 0;
    // Only the two extremes get storage, outside m_stats. The mean, deviation, ready flag and
    // histogram pointers stay null, which the accessors test for.
    m_pMax = &m_dTempMax;
    m_pMin = &m_dTempMin;
    m_pStatsReady = nullptr;
    m_iWidth = width;
    m_iHeight = height;
    m_iType = type;
    m_iBytesPerPixel = GetSize(type);
    // The first factor is widened so that the product is formed in 64 bits: 40000 x 40000 x 4
    // would overflow an int.
    const int64_t bytes = int64_t{width} * height * m_iBytesPerPixel;
    uint8_t* block = nullptr;
    if (bytes > kTempInMemoryLimit) {
        const CString name = GetNotExistFileName(nullptr);
        if (name.GetLength() > 0)
            block = static_cast<uint8_t*>(m_map.Create(name.GetString(), bytes, 1));
        // The name was reserved by creating an empty file, so that file has to go when it cannot
        // be mapped.
        if (!block && name.GetLength() > 0) RemoveFile(name.GetString());
        m_strPath = m_map.GetFileName();
    } else {
        m_bTempInMemory = 1;
        // The trailing parentheses zero the block. A failed allocation gives null and joins the
        // common error exit below. m_strPath stays empty in this branch, which tells the close
        // that there is no file to delete.
        m_pTempBlock.reset(new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]());
        block = m_pTempBlock.get();
    }
    if (!block) {
        Reset();
        AfxThrowRDPExcept(kRdpNoMemory);
    }
    m_pBase = m_pData = block;
    m_i64RowBytes = int64_t{width} * m_iBytesPerPixel;
    m_iAlign = 1;
    m_i64RowPixels = width;
    m_i64DataLen = bytes;
    try {
        MakeRows();
    } catch (CException*) {
        // The path is saved because Reset clears it. The exception is passed on with a bare throw
        // and must therefore not be deleted here.
        const std::string name = m_strPath;
        m_map.Close();
        if (!name.empty()) RemoveFile(name);
        Reset();
        throw;
    }
    m_bClosed = 0;
    return m_ppRows;
}

// ---- closing ---------------------------------------------------------------------------

int CRDPLayer::CloseLayer() {
    if (m_bClosed) return 0;
    if (m_bTemp) {
        // The mapping is released before its file is removed; for a heap layer the name is empty
        // and Reset frees the block.
        const std::string name = m_strPath;
        m_map.Close();
        if (!name.empty()) RemoveFile(name);
        Reset();
        return 1;
    }
    // The mask 7 is the three close flags together. m_dwFlags can be left over from an earlier
    // layer, so m_bWritten is asked first: a layer that was merely opened always takes this short
    // way.
    if (!m_bWritten || (m_dwFlags & 7) == 0) {
        CMeterKeeper keep(m_pMeterInfo, CMeterKeeper::kText | CMeterKeeper::kRange);
        // Must come before the view is flushed and closed, since this is the last chance for the
        // statistics copy to reach the file.
        FlushStats();
        if (m_bWritten) {
            ShowText(m_pMeterInfo, kStrSaving);
            // The view's flush starts the write-back; closing does not wait for the disk.
            if (const auto* f = m_map.GetFileHandle()) f->Flush(0, 0, false);
        }
        m_rows.clear();
        ShowText(m_pMeterInfo, kStrSaving);
        m_map.Close();
        keep.Restore();
        Reset();
        return 1;
    }
    return iCloseWritten();
}

int CRDPLayer::iCloseWritten() {
    CMeterKeeper keep(m_pMeterInfo, CMeterKeeper::kText | CMeterKeeper::kRange);
    // These values are needed after the mapping is gone, when the tags are written by path and
    // layer number.
    const std::string path = m_strPath;
    const int layer = m_iLayer;
    const int type = m_iType;
    const bool complex = IsComplex() != 0;
    const bool wantStats = (m_dwFlags & kRDPLayerStats) != 0;
    const bool wantHist = (m_dwFlags & kRDPLayerHist) != 0;
    const bool wantPreview = (m_dwFlags & kRDPLayerPreview) != 0;
    int oldStep = 1;
    bool stepSet = false;
    try {
        // Only every step-th pixel of every step-th row is visited. With step 4, 4001 x 3000
        // pixels give 1000 columns and 750 rows, the last column being 3996, so the grid stays
        // inside the raster. The maximum with 1 keeps a raster narrower than the step from having
        // no samples.
        const int step = GetStatsStep(m_iWidth, m_iHeight);
        const int columns = std::max(1, m_iWidth / step);
        const int rows = std::max(1, m_iHeight / step);
        if (m_pMeterInfo) {
            m_pMeterInfo->SetText(GetResourceString(kStrStatistics));
            // One position per row of each pass, plus 200 for the preview: 750 sampled rows with
            // all flags set give 200 + 750 + 750 = 1700.
            m_pMeterInfo->SetRange(
                0, (wantPreview ? 200 : 0) + (wantStats ? rows : 0) + (wantHist ? rows : 0));
            m_pMeterInfo->SetPos(0);
            oldStep = m_pMeterInfo->SetStep(1);
            stepSet = true;
        }
        NewRecords rec;
        if (!wantStats) {
            // Without a statistics pass the histogram and preview work from the stored extremes,
            // so values the caller set through SetMin or SetMax are flushed and taken over into
            // the new record.
            FlushStats();
            std::memcpy(&rec.stats, m_pStatsTag, sizeof rec.stats);
            rec.stats.length = sizeof(StatsTag);
        }
        std::unique_ptr<PreViewTag> preview;
        std::unique_ptr<PreViewTagComplex> complexPreview;
        if (wantPreview) {
            PreparePreviewEx();
            preview = std::make_unique<PreViewTag>();
            complexPreview = std::make_unique<PreViewTagComplex>();
        }
        // Sampling is done purely by the byte distances: both steps are multiplied by step, so the
        // function sees a smaller raster. The results go into local records, not into the mapping.
        CalcStatisticsRDPLayer(m_i64RowBytes * step, int64_t{step} * m_iBytesPerPixel, m_pData,
                               type, columns, rows, 0, wantStats, wantHist, wantHist, &rec.stats,
                               &rec.phase, &rec.reIm, preview.get(), complexPreview.get(),
                               wantPreview ? m_pPreViewEx.get() : nullptr, m_pMeterInfo, 0, nullptr,
                               nullptr);

        ShowText(m_pMeterInfo, kStrSaving);
        if (const auto* f = m_map.GetFileHandle()) f->Flush(0, 0, false);
        m_rows.clear();
        // The free SetTag opens the file by itself and may append to it, so the mapping has to be
        // closed before the records are stored.
        m_map.Close();
        // Sampled counts are scaled up to the full raster: with step 4 each bin is multiplied by
        // 16, so 750000 samples stand for 12000000 pixels. The product is formed in 64 bits and
        // capped, so a bin of 300000000 becomes 4294967295 instead of wrapping.
        if (step > 1 && wantHist) {
            const uint64_t factor = uint64_t(step) * uint64_t(step);
            for (auto* h : {rec.stats.histogram, rec.phase.histogram}) {
                for (int i = 0; i < 256; ++i)
                    h[i] = static_cast<uint32_t>(std::min<uint64_t>(h[i] * factor, UINT32_MAX));
            }
        }
        if (stepSet) m_pMeterInfo->SetStep(oldStep);
        stepSet = false;
        // The statistics pass leaves the flag of tag 2 to its caller, so it is set here, after the
        // pass came through without an exception.
        rec.stats.stats_ready = 1;
        rec.phase.stats_ready = 1;
        // The histogram lives in tag 2 too: it is stored whenever it was computed.
        if (wantStats || wantHist) {
            ::SetTag(path.c_str(), layer, kRDPTagStats, sizeof rec.stats, &rec.stats);
            if (complex) {
                ::SetTag(path.c_str(), layer, kRDPTagPhaseStats, sizeof rec.phase, &rec.phase);
                // Without a statistics pass rec.reIm holds no computed extremes, so the record
                // already in the file is kept.
                if (wantStats)
                    ::SetTag(path.c_str(), layer, kRDPTagRealImagMinMax, sizeof rec.reIm,
                             &rec.reIm);
            }
        }
        if (wantPreview) {
            if (complex)
                ::SetTag(path.c_str(), layer, kRDPTagPreview, sizeof *complexPreview,
                         complexPreview.get());
            else
                ::SetTag(path.c_str(), layer, kRDPTagPreview, sizeof *preview, preview.get());
            ::SetTag(path.c_str(), layer, kRDPTagPreviewEx, static_cast<int>(m_pPreViewEx->length),
                     m_pPreViewEx.get());
        }
    } catch (CException* e) {
        // Any CException from the block above ends here and is reported as a cancellation. The
        // whole file is removed, including the other layers when this one was appended. The
        // mapping is closed first, and the meter is restored before the new exception leaves.
        e->Delete();
        if (stepSet) m_pMeterInfo->SetStep(oldStep);
        m_rows.clear();
        ShowText(m_pMeterInfo, kStrSaving);
        m_map.Close();
        RemoveFile(path);
        keep.Restore();
        Reset();
        AfxThrowRDPExcept(kRdpCancel);
    }
    m_rows.clear();
    ShowText(m_pMeterInfo, kStrSaving);
    m_map.Close();
    keep.Restore();
    Reset();
    return 1;
}

void CRDPLayer::DestroyLayer() {
    if (m_bClosed) return;
    if (m_bTemp) {
        CloseLayer();
        return;
    }
    // Path and number are copied because Reset clears the path. The statistics copy is not
    // flushed, as the record is about to be dropped.
    const std::string path = m_strPath;
    const int k = m_iLayer;
    Reset();
    m_map.Close();
    const int n = GetNumLayer(path.c_str());
    if (n <= 1) {
        RemoveFile(path);
        return;
    }
    const RDPFileSource src(path);
    RDPFileSink sink(path, false);
    if (!src.bIsOpen() || !sink.bIsOpen()) return;
    // Only layer records are rewritten from here on. The removed layer's tags and pixels stay in
    // the file as unreachable bytes, so its size does not shrink.
    const int64_t removed = i64FindLayerRecord(src, k);
    RDPLayerRecord rec{};
    if (removed < 0 || !src.bRead(removed, rec)) return;
    int64_t next = rec.next;
    if (k > 0) {
        // The previous record is linked past the removed one: with records A, B, C, removing layer
        // 1 makes A point to C, and C is then renumbered from 2 to 1.
        const int64_t before = i64FindLayerRecord(src, k - 1);
        if (before < 0 ||
            !sink.bWriteAt(before + offsetof(RDPLayerRecord, next), &next, sizeof next))
            return;
    } else {
        // Record 0 must stay behind the header, so it cannot be skipped. Instead the second record
        // is copied over it as layer 0: with A, B, C, place A then leads to B's tags and on to C,
        // and renumbering starts at C.
        RDPLayerRecord second{};
        if (next <= removed || !src.bRead(next, second)) return;
        second.layer = 0;
        if (!sink.bWriteAt(removed, &second, sizeof second) || !sink.bFlush()) return;
        next = second.next;
    }
    // Renumber the records behind the removed one; the chain must move forward.
    int64_t at = next;
    // The count is an upper bound: when layer 0 was removed, one record fewer is left to renumber,
    // and the loop ends at the chain's closing next of 0.
    for (int i = 0; i < n - k - 1 && at > 0; ++i) {
        RDPLayerRecord r{};
        if (!src.bRead(at, r)) break;
        --r.layer;
        if (!sink.bWriteAt(at + offsetof(RDPLayerRecord, layer), &r.layer, sizeof r.layer)) break;
        if (r.next <= at) break;
        at = r.next;
    }
    sink.bFlush();
}

// ---- tags of the open layer ------------------------------------------------------------

int64_t CRDPLayer::i64FindTag(int id) const {
    // Temporary layers have no tag list, so each lookup in them fails here. For the others the
    // list is walked anew on every call, starting from the entry remembered when the layer was
    // bound.
    if (m_bClosed || m_bTemp || !m_pBase || m_i64FirstEntry < 0) return -1;
    const RDPMemorySource src({m_pBase, static_cast<size_t>(m_map.m_i64Length)});
    const RDPTagWalk walk = RDPWalkTagList(src, m_i64FirstEntry, m_iEntrySize);
    if (!walk.valid) return -1;
    for (const RDPTagEntry& e : walk.entries) {
        // The first entry with the id decides. A length below 4 could not even cover the length
        // field, so it counts as absent; GetTag and SetTag rely on this for their length
        // arithmetic.
        if (e.id == id) return i64RDPReadTagLength(src, e.data) >= 4 ? e.data : -1;
    }
    return -1;
}

void* CRDPLayer::GetTag(int id, int size, void* buffer) {
    // Brings values set through the statistics accessors into the mapping, so that a read of tag 2
    // shows them.
    FlushStats();
    const int64_t at = i64FindTag(id);
    if (at < 0) return nullptr;
    // The address may be unaligned and is valid only until the layer is closed. Changes made
    // through it to tag 2 are overwritten by the next FlushStats; SetTag is the way to change that
    // record.
    if (!buffer) return m_pBase + at;
    int32_t length = 0;
    std::memcpy(&length, m_pBase + at, sizeof length);
    // A negative size copies nothing, and a size beyond the record is cut to its length, so the
    // rest of the caller's buffer is left untouched.
    std::memcpy(buffer, m_pBase + at, static_cast<size_t>(std::clamp(size, 0, length)));
    return buffer;
}

int CRDPLayer::SetTag(int id, int size, const void* data) {
    if (m_bClosed || !data || m_bReadOnly) return 0;
    FlushStats();
    const int64_t at = i64FindTag(id);
    if (at < 0) return 0;
    int32_t length = 0;
    std::memcpy(&length, m_pBase + at, sizeof length);
    // The record's own length decides what is copied: the caller's data must hold it.
    if (size < length) return 0;
    // Both sides skip 4 bytes: the data is expected in record form with its own length field in
    // front, and that field is ignored.
    std::memcpy(m_pBase + at + 4, static_cast<const uint8_t*>(data) + 4,
                static_cast<size_t>(length - 4));
    // Without this the old copy would be written over the new record at the next FlushStats.
    if (id == kRDPTagStats) LoadStats();
    return 1;
}

// The bins go into the aligned copy and reach the file with the next FlushStats.
void CRDPLayer::SetHistogram(const uint32_t* bins) {
    if (m_bClosed) AfxThrowRDPExcept(kRdpLayerNotOpen);
    if (m_pHist && bins) std::memcpy(m_pHist, bins, 256 * sizeof(uint32_t));
}

// ---- temporary names -------------------------------------------------------------------

namespace {
// Creation and clean-up must use the same prefix and suffix, or files left by ended processes
// would no longer be found.
constexpr const char* kTempPrefix = "##TEMP";
constexpr const char* kTempSuffix = "##.000";
}  // namespace

std::string TemporaryFilesFolder() {
    std::string dir = getRegistryStrKey("General", "TempDir").GetString();
    while (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
    if (!dir.empty()) return plat::NormalizePath(dir);
    dir = plat::UserTempFolder();
    return dir.empty() ? plat::TempFolder() : dir;
}

CString GetNotExistFileName(const char* folder) {
    std::string dir;
    if (folder) {
        // At most 255 characters of the folder are used and one trailing separator is dropped. A
        // folder that is empty after that means the root.
        dir.assign(folder, strnlen(folder, 255));
        if (!dir.empty() && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
        if (dir.empty()) dir = "/";
    } else {
        dir = TemporaryFilesFolder();
    }
    std::string path;
    if (plat::CreateProcessTempFile(path, kTempPrefix, kTempSuffix, plat::NormalizePath(dir)) != plat::kOk)
        return CString();
    return CString(path.c_str());
}

int RemoveEndedTempFiles() {
    const std::string own = TemporaryFilesFolder(), system = plat::TempFolder();
    int removed = plat::RemoveEndedProcessTempFiles(own, kTempPrefix, kTempSuffix);
    // The two folders are often the same; the comparison avoids a second pass over it.
    if (system != own) removed += plat::RemoveEndedProcessTempFiles(system, kTempPrefix, kTempSuffix);
    return removed;
}

float GetTMPFlag(CString path) {
    std::string name = path.GetString();
    // The first dot of the whole path counts, not the one of the extension: scan.rdp leads to
    // scan.tmp, while /d/v1.2/a.rdp leads to /d/v1.tmp. A path without a dot gives just .tmp.
    const size_t dot = name.find('.');
    name = (dot == std::string::npos ? std::string() : name.substr(0, dot)) + ".tmp";
    if (dot == std::string::npos) name = ".tmp";
    double value = 0;
    {
        std::ifstream in(name, std::ios::binary);
        if (in && in.read(reinterpret_cast<char*>(&value), sizeof value))
            return static_cast<float>(value);
    }
    // A second attempt through a mapping when the stream could not deliver 8 bytes. The length is
    // checked before the copy, so a shorter file falls through to the default.
    CMemoryMap map;
    if (map.Open(name, 0, 0) && map.m_i64Length >= static_cast<int64_t>(sizeof value)) {
        std::memcpy(&value, map.AdresData(), sizeof value);
        return static_cast<float>(value);
    }
    return 2.0f;
}
