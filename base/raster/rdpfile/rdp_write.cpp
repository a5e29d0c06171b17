// CMemoryMapRDP as a single-layer internal raster file: fixed tags 0, 2, [3, 5], 4, 6, the
// pixel data with its block header, then the further tags; the save dispatcher by extension.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "GlobalSettings.h"
#include "MeterInfo.h"
#include "RDPFormat.h"
#include "RDPWrite.h"
#include "RasterReduction.h"
#include "PixelTypeTraits.h"
#include "RasterStats.h"
#include "rdp_write_internal.h"
#include "plat/file_checks.h"
#include "plat/staged_file.h"
#include "plat/status.h"
#include "plat/text.h"

// Writes a raster as an internal file through one routine, iWriteLayout, which runs against a
// stream, a mapped buffer or a sink that only counts. Both iWriteRDP forms first gather the fixed
// records, calculating absent ones, and pass them to iWriteFile, which fills a staged file and
// commits it after success. When mapping is asked for, the layout runs twice, once for the size
// and once for the bytes. A table of step codes tells the shared routine what to report for each
// form. bSaveCMemoryMapRDP sends .tif and .img to functions registered in this map by
// SaveCMemoryMapRDP objects and writes other names in the internal format.
std::multimap<std::string, CMemoryMapRDP::SaveFun> CMemoryMapRDP::ms_mapFunSave;

namespace {

// Longest single fwrite that s_fwrite makes, in bytes.
constexpr size_t kWritePiece = 262144;

// Shared by all writers in the process, like the write counter below; SetWriteFaults replaces one
// and clears the other.
rdpwrite_detail::WriteFaults g_faults;
int64_t g_i64Writes = 0;

// False when the injected faults fail this write of bytes into the file.
bool bFaultFree() {
    if (g_faults.failAtWrite < 0) return true;
    // With failAtWrite 2 the first two writes pass, and the third and those after it fail. A
    // negative value turns this off, and then nothing is counted.
    return g_i64Writes++ < g_faults.failAtWrite;
}

// Sequential C stream; seeks only for the final patch of the last entry.
class StreamSink final : public RDPByteSink {
public:
    // Borrows the stream, which must stand at its beginning because m_pos starts at 0.
    explicit StreamSink(FILE* f) : m_file(f) {}
    bool bWriteAt(int64_t offset, const void* src, size_t n) override {
        if (!bFaultFree()) return false;
        // Writes that follow one another need no seek, so the C buffer is not flushed between
        // them.
        if (offset != m_pos) {
            if (std::fseek(m_file, static_cast<long>(offset), SEEK_SET) != 0) return false;
            m_pos = offset;
        }
        const size_t done = CMemoryMapRDP::s_fwrite(src, 1, n, m_file, nullptr, nullptr);
        // Advanced by what was really written, so that m_pos still matches the stream after a
        // short write.
        m_pos += static_cast<int64_t>(done);
        return done == n;
    }

private:
    FILE* m_file;
    int64_t m_pos = 0;
};

// A block of known size at a base position (the mapping of the file).
class BufferSink final : public RDPByteSink {
public:
    // The capacity counts from base, not from the start of the block that base points into.
    BufferSink(unsigned char* base, int64_t capacity) : m_base(base), m_cap(capacity) {}
    bool bWriteAt(int64_t offset, const void* src, size_t n) override {
        if (!bFaultFree()) return false;
        // The room left is compared by subtraction, without adding n to offset. This keeps a
        // layout larger than its count pass from running over the mapping.
        if (offset < 0 || static_cast<int64_t>(n) > m_cap - offset) return false;
        if (n) std::memcpy(m_base + offset, src, n);
        return true;
    }

private:
    unsigned char* m_base;
    int64_t m_cap;
};

// Size pass: nothing is written.
class CountSink final : public RDPByteSink {
public:
    // Accepts whatever comes, so the writer takes the same path as in a real write and its
    // position ends at the file size. The injected faults do not count here.
    bool bWriteAt(int64_t, const void*, size_t) override { return true; }
};

// Codes of one tag: record missing, length differs, entry, data.
struct TagCodes {
    int missing, length, entry, data;
};

// Four codes in a row: Based(50) gives 50, 51, 52 and 53.
constexpr TagCodes Based(int base) {
    return {base, base + 1, base + 2, base + 3};
}

// The step codes of one writer form.
struct WriteCodes {
    int header, layer;
    TagCodes image, stats, phase, minMax, complexPreview, preview, previewEx;
    // Tells whether failures in further tags have codes of their own. It is false for
    // iWriteRDP(path), which passes no further tags.
    bool furtherCodes;
};

constexpr WriteCodes kFullCodes{
    kRDPWriteHeader,
    kRDPWriteLayer,
    {kRDPWriteImageEntry, kRDPWriteImageEntry, kRDPWriteImageEntry, kRDPWriteImageData},
    Based(kRDPWriteStatsBase),
    Based(kRDPWritePhaseBase),
    Based(kRDPWriteMinMaxBase),
    Based(kRDPWriteComplexPreviewBase),
    Based(kRDPWritePreviewBase),
    Based(kRDPWritePreviewExBase),
    true};

// iWriteRDP(path): entry e and data e + 10 of each tag.
constexpr TagCodes EntryData(int e) {
    // The first three failures share one code: EntryData(40) gives 40, 40, 40 and 50.
    return {e, e, e, e + 10};
}
constexpr WriteCodes kWholeCodes{10,
                                 20,
                                 {30, 30, 30, 30},
                                 EntryData(40),
                                 EntryData(60),
                                 EntryData(80),
                                 EntryData(100),
                                 EntryData(120),
                                 EntryData(140),
                                 false};

// The six fixed records to write; for real types phase and minMax are unused.
struct FixedRecords {
    // The pointers are borrowed and must stay valid until the write ends. A null one that the type
    // needs is reported by iPutTag as a missing record.
    const StatsTag* stats = nullptr;
    const StatsTag* phase = nullptr;
    const RealImagMinMaxTag* minMax = nullptr;
    const void* preview = nullptr;  // PreViewTag or PreViewTagComplex
    const PreViewExTag* previewEx = nullptr;
};

int32_t iLengthField(const void* record) {
    int32_t n;
    // Copied bytewise, since nothing is known about the alignment of the record.
    std::memcpy(&n, record, sizeof n);
    return n;
}

// Entry and data of one tag, with its codes.
int iPutTag(RDPLayoutWriter& w, int id, const void* record, int64_t size, const TagCodes& c) {
    if (!record) return c.missing;
    // Readers trust the length field inside the record, so it must agree with the number of bytes
    // written.
    if (iLengthField(record) != size) return c.length;
    const int64_t start = w.i64Position();
    if (w.bAddTag(id, record, size)) return 0;
    // A position that has not moved means that the entry failed; otherwise the entry is out and
    // its data failed.
    return w.i64Position() == start ? c.entry : c.data;
}

// The single-layer layout of iWriteRDP into sink: header, layer record, fixed tags, pixels,
// further tags.
int iWriteLayout(RDPByteSink& sink, CMemoryMapRDP& r, int index, const FixedRecords& fixed,
                 const std::vector<TagMemInfo>& further, const WriteCodes& codes,
                 CMeterInfoBase* progress, int64_t* end) {
    // Index 0 is the raster and 1 its window. The same index is used for sizes and rows, so the
    // two have to agree.
    const int type = r.iGetType();
    if (!pixtype::IsPixelType(type)) return kRDPWriteBadType;
    if (index != 0 && index != 1) return kRDPWriteBadIndex;
    const bool cplx = pixtype::IsComplexType(type);
    const int64_t width = r.i64GetW(index), height = r.i64GetH(index);
    const int power = r.iGetPowAlign();
    RDPLayoutWriter w(sink);
    if (!w.bPutHeader(3, iRDPFlagsWord(power))) return codes.header;
    if (!w.bBeginLayer(0)) return codes.layer;
    const RDPImageTag image{
        24, static_cast<int32_t>(width), static_cast<int32_t>(height), type, 0, kRDPTagData};
    int rc = iPutTag(w, kRDPTagImage, &image, sizeof image, codes.image);
    // Once rc is set the following tags are skipped, so the first failure is the one reported.
    if (!rc) rc = iPutTag(w, kRDPTagStats, fixed.stats, sizeof(StatsTag), codes.stats);
    // Complex types have two more tags, and their preview record has another size.
    if (cplx) {
        if (!rc) rc = iPutTag(w, kRDPTagPhaseStats, fixed.phase, sizeof(StatsTag), codes.phase);
        if (!rc)
            rc = iPutTag(w, kRDPTagRealImagMinMax, fixed.minMax, sizeof(RealImagMinMaxTag),
                         codes.minMax);
        if (!rc)
            rc = iPutTag(w, kRDPTagPreview, fixed.preview, sizeof(PreViewTagComplex),
                         codes.complexPreview);
    } else if (!rc) {
        rc = iPutTag(w, kRDPTagPreview, fixed.preview, sizeof(PreViewTag), codes.preview);
    }
    if (!rc)
        rc = iPutTag(w, kRDPTagPreviewEx, fixed.previewEx, PreViewExTag::s_iGetSizeByTypeData(type),
                     codes.previewEx);
    if (rc) return rc;

    // Pixel data: the failed step follows from how far the writer got.
    const int bpp = r.iGetBytesPerPixel();
    const int64_t rowBytes = width * bpp;
    // Row length including alignment padding; needed below only to tell which step failed.
    const int64_t stride = i64RDPRowStride(width, type, power);
    const int64_t start = w.i64Position();
    const bool window = index == 1;
    if (window && progress) {
        progress->SetStep(1);
        progress->SetRange(0, static_cast<int>(height));
        progress->SetPos(0);
    }
    // The writer fetches rows through this callback. The step for a row is made when the next one
    // is asked for, so the last row gets its step after the loop.
    auto row = [&](int64_t y) -> const void* {
        if (window && progress && y > 0) progress->StepIt();
        return r.pbGetRow(index, y);
    };
    if (!w.bAddPixelTag(kRDPTagData, power, rowBytes, height, row)) {
        // Bytes of this tag already out, compared with the order entry, 28-byte header, padding,
        // rows. With a 20-byte entry, 30 bytes out means that the header failed.
        const int64_t at = w.i64Position() - start;
        const int64_t pad = i64RDPDataPadding(start + kRDPEntry64, power);
        if (at < kRDPEntry64) return kRDPWritePixelEntry;
        if (at < kRDPEntry64 + 28) return kRDPWritePixelHeader;
        if (at < kRDPEntry64 + 28 + pad) return kRDPWritePixelPadding;
        if (!window) return kRDPWritePixels;
        // A whole number of strides means that a row itself failed, a remainder its padding. With
        // stride 304 and 301 pixel bytes, 608 bytes of rows point to row 2 and 909 to the padding
        // of row 2.
        return (at - kRDPEntry64 - 28 - pad) % stride == 0 ? kRDPWriteWindowRow
                                                           : kRDPWriteWindowRowPadding;
    }
    if (window && progress && height > 0) progress->StepIt();

    for (size_t k = 0; k < further.size(); ++k) {
        const TagMemInfo& t = further[k];
        const TagCodes c =
            codes.furtherCodes ? Based(iRDPWriteFurtherBase(static_cast<int>(k))) : TagCodes{};
        if ((rc = iPutTag(w, t.id, t.data, t.size, c))) return rc;
    }
    // Closing the list concerns the entry written last, so a failure gets that entry's code: the
    // last further tag, or the pixel data if there is none.
    if (!w.bEndList())
        return further.empty()
                   ? kRDPWritePixelEntry
                   : Based(iRDPWriteFurtherBase(static_cast<int>(further.size() - 1))).entry;
    if (end) *end = w.i64Position();
    return 0;
}

// Output of the internal writer: a stream, a buffer at a position, or neither (count mode,
// the position advancing by the size of the file).
int iWriteTo(FILE* stream, unsigned char* buffer, int64_t capacity, int64_t* position,
             CMemoryMapRDP& r, int index, const FixedRecords& fixed,
             const std::vector<TagMemInfo>& further, const WriteCodes& codes,
             CMeterInfoBase* progress) {
    // A stream excludes buffer and position, and a buffer needs a position. A position alone, or
    // nothing at all, selects count mode.
    if (stream && (buffer || position)) return kRDPWriteContradictory;
    if (!stream && buffer && !position) return kRDPWriteBufferNoPosition;
    if (position && *position < 0) return kRDPWriteNegativePosition;
    int64_t end = 0;
    if (stream) {
        StreamSink sink(stream);
        return iWriteLayout(sink, r, index, fixed, further, codes, progress, &end);
    }
    // Offsets inside the file start at 0 wherever it lies in the buffer; the base goes into the
    // sink's pointer and the final position only.
    const int64_t base = position ? *position : 0;
    int rc;
    if (buffer) {
        BufferSink sink(buffer + base, capacity - base);
        rc = iWriteLayout(sink, r, index, fixed, further, codes, progress, &end);
    } else {
        CountSink sink;
        rc = iWriteLayout(sink, r, index, fixed, further, codes, nullptr, &end);
    }
    // Moved only on success: a file of 5000 bytes written at position 100 leaves 5100.
    if (!rc && position) *position = base + end;
    return rc;
}

// Stream or a mapping of the exact size (after a count pass), into a file beside path that
// replaces it only once written whole.
int iWriteFile(const char* path, int useMapping, CMemoryMapRDP& r, int index,
               const FixedRecords& fixed, const std::vector<TagMemInfo>& further,
               const WriteCodes& codes, CMeterInfoBase* progress) {
    // Only a regular file is replaced: a device or a FIFO is never written into.
    if (!path || !plat::bOutputTargetAllowed(path)) return kRDPWriteCreate;
    plat::StagedFile staged;
    if (staged.Open(path) != plat::kOk) return kRDPWriteCreate;
    int rc;
    if (!useMapping) {
        FILE* f = staged.Stream();
        if (!f) return kRDPWriteCreate;
        rc = iWriteTo(f, nullptr, 0, nullptr, r, index, fixed, further, codes, progress);
        // Buffered data may fail to reach the disk only at closing, so this result counts as well,
        // unless an earlier error is already set. It has to be known before Commit.
        if (!staged.CloseDescriptor() && rc == 0) rc = codes.header;
    } else {
        int64_t size = 0;
        // The count pass starts at 0 and leaves the exact file size in size, which the mapping is
        // created with.
        rc = iWriteTo(nullptr, nullptr, 0, &size, r, index, fixed, further, codes, nullptr);
        if (rc) return rc;
        if (!staged.CloseDescriptor()) return kRDPWriteCreate;
        // Local to this branch, so the mapping is destroyed before Commit puts the file in place.
        CMemoryMap map;
        auto* bytes = static_cast<unsigned char*>(map.Create(staged.TempPath(), size, 0));
        if (!bytes) return kRDPWriteCreate;
        int64_t pos = 0;
        rc = iWriteTo(nullptr, bytes, size, &pos, r, index, fixed, further, codes, progress);
    }
    // After a failure there is no commit, and the file at path is not replaced.
    if (rc == 0 && staged.Commit() != plat::kOk) rc = codes.header;
    return rc;
}

// Histogram of stats and both previews of the window; rasters of one row or column are
// reduced from a copy with that row or column doubled, their histogram counted on their own
// pixels. 1 done.
int bPreviews(CMemoryMapRDP& r, int index, int threads, CMeterInfoBase* progress, StatsTag& stats,
              void* preview, PreViewExTag& ex) {
    if (g_faults.previewFails) return 0;
    const int type = r.iGetType(), bpp = r.iGetBytesPerPixel();
    const int64_t w = r.i64GetW(index), h = r.i64GetH(index);
    if (w < 1 || h < 1) return 0;
    // One of the two pointers is null, which tells the calculation which kind of preview to fill.
    auto* real = !pixtype::IsComplexType(type) ? static_cast<PreViewTag*>(preview) : nullptr;
    auto* cplx = pixtype::IsComplexType(type) ? static_cast<PreViewTagComplex*>(preview) : nullptr;
    if (w > 1 && h > 1)
        return RasterHistAndPreviewCalc(stats, real, cplx, &ex, type, r.pbGetRow(index, 0),
                                        r.i64GetStride(), bpp, w, h, threads, progress);
    // Both sides become at least 2: a raster of 1 by 5 is copied as 2 by 5.
    const int64_t w2 = std::max<int64_t>(w, 2), h2 = std::max<int64_t>(h, 2);
    std::vector<unsigned char> copy(static_cast<size_t>(w2 * h2 * bpp));
    // The min calls repeat the last row or column. For width 1, x = 1 reads pixel 0 again.
    for (int64_t y = 0; y < h2; ++y)
        for (int64_t x = 0; x < w2; ++x)
            std::memcpy(copy.data() + (y * w2 + x) * bpp,
                        r.pbGetRow(index, std::min(y, h - 1)) + std::min(x, w - 1) * bpp, bpp);
    if (!RasterHistAndPreviewCalc(stats, real, cplx, &ex, type, copy.data(), w2 * bpp, bpp, w2, h2,
                                  threads, progress))
        return 0;
    // The doubled pixels were counted twice in the histogram above, so it is counted again over
    // the real rows.
    std::vector<unsigned char*> rows(static_cast<size_t>(h));
    for (int64_t y = 0; y < h; ++y) rows[static_cast<size_t>(y)] = r.pbGetRow(index, y);
    RasterCalcHist(rows.data(), type, stats, 0, 0, w - 1, h - 1, 1);
    return 1;
}

// Owned fixed records of a raster for one write.
struct OwnedRecords {
    StatsTag stats, phase;
    RealImagMinMaxTag minMax;
    // One block serves both kinds: for real types a PreViewTag lies at its start. View hands it on
    // without a type, and iWriteLayout picks the size by pixel type.
    std::unique_ptr<PreViewTagComplex> preview = std::make_unique<PreViewTagComplex>();
    std::unique_ptr<PreViewExTag> previewEx = std::make_unique<PreViewExTag>();

    // The view points into this object and must not outlive it.
    FixedRecords View() const { return {&stats, &phase, &minMax, preview.get(), previewEx.get()}; }
    // Sets the sizes that depend on the pixel type; iPutTag later compares the length fields with
    // them.
    void SizePreviews(int type) {
        if (!pixtype::IsComplexType(type))
            reinterpret_cast<PreViewTag*>(preview.get())->length = sizeof(PreViewTag);
        previewEx->SetTypeData(type);
    }
};

}  // namespace

void rdpwrite_detail::SetWriteFaults(const WriteFaults& faults) {
    g_faults = faults;
    // The numbering of writes starts anew with each set of faults.
    g_i64Writes = 0;
}

// Returns complete elements, like fwrite. Without a stream it copies to buffer at *position and
// moves the position on; the caller must have made sure that the bytes fit.
size_t CMemoryMapRDP::s_fwrite(const void* data, size_t elementSize, size_t count, FILE* stream,
                               char* buffer, int64_t* position) {
    const size_t n = elementSize * count;
    // Nothing to write counts as success, even with null pointers.
    if (n == 0) return count;
    if (!stream) {
        if (!buffer || !position) return 0;
        std::memcpy(buffer + *position, data, n);
        *position += static_cast<int64_t>(n);
        return count;
    }
    if (elementSize == 0) return 0;
    if (n <= kWritePiece) return std::fwrite(data, 1, n, stream) / elementSize;
    // Pieces are of equal size: 600000 bytes make 3 pieces of 200000. If the division leaves a
    // rest, one more short write follows, as for 600001.
    const size_t pieces = (n + kWritePiece - 1) / kWritePiece;
    const size_t piece = n / pieces;
    const auto* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < n) {
        const size_t want = std::min(piece, n - done);
        const size_t got = std::fwrite(p + done, 1, want, stream);
        done += got;
        // Stops at the first short write; the return value then tells how many whole elements got
        // out.
        if (got != want) break;
    }
    return done / elementSize;
}

// Statistics come first because the previews are calculated from them, then the records are
// gathered and written. Records calculated here are also stored in the raster, so a later write
// finds them.
int CMemoryMapRDP::iWriteRDP(const char* path, int useMapping, int index, int threads,
                             int addOwnTags, std::vector<TagMemInfo>* tags,
                             CMeterInfoBase* progress) {
    const int type = m_iType;
    if (!pixtype::IsPixelType(type)) return kRDPWriteBadType;
    if (index != 0 && index != 1) return kRDPWriteBadIndex;
    const bool cplx = pixtype::IsComplexType(type);
    const int exSize = PreViewExTag::s_iGetSizeByTypeData(type);
    const int64_t previewSize = cplx ? sizeof(PreViewTagComplex) : sizeof(PreViewTag);

    // Gives the id of the first missing statistics tag, or 0. It is asked once to see whether to
    // calculate and once more to see whether that worked.
    auto statsMissing = [&]() -> int {
        if (!GetTagData(index, kRDPTagStats, sizeof(StatsTag))) return 2;
        if (cplx && !GetTagData(index, kRDPTagPhaseStats, sizeof(StatsTag))) return 3;
        if (cplx && !GetTagData(index, kRDPTagRealImagMinMax, sizeof(RealImagMinMaxTag))) return 5;
        return 0;
    };
    if (statsMissing()) {
        if (!g_faults.statsLost) SetStatsCalc(index, threads, 0, progress);
        // The ids 2, 3 and 5 become offsets 0, 1 and 2 from the complex code.
        if (const int id = statsMissing())
            return cplx ? kRDPWriteNoStatsComplex + (id == 2   ? 0
                                                     : id == 3 ? 1
                                                               : 2)
                        : kRDPWriteNoStats;
    }
    // If either preview is missing, both are made anew, since one calculation yields the two.
    if (!GetTagData(index, kRDPTagPreview, previewSize) ||
        !GetTagData(index, kRDPTagPreviewEx, exSize)) {
        // Worked on as a copy because the calculation also fills its histogram; the result is
        // stored back together with the previews.
        StatsTag stats;
        std::memcpy(&stats, GetTagData(index, kRDPTagStats, sizeof stats), sizeof stats);
        auto preview = std::make_unique<PreViewTagComplex>();
        if (!cplx) reinterpret_cast<PreViewTag*>(preview.get())->length = sizeof(PreViewTag);
        auto ex = std::make_unique<PreViewExTag>();
        if (!bPreviews(*this, index, threads, progress, stats, preview.get(), *ex))
            return cplx ? kRDPWriteNoPreviewComplex : kRDPWriteNoPreview;
        SetTag(index, kRDPTagStats, sizeof stats, &stats);
        SetTag(index, kRDPTagPreview, previewSize, preview.get());
        SetTag(index, kRDPTagPreviewEx, exSize, ex.get());
    }

    // Copies again, so that stats_ready is set in the file without changing the raster's own
    // record.
    StatsTag stats;
    std::memcpy(&stats, GetTagData(index, kRDPTagStats, sizeof stats), sizeof stats);
    stats.stats_ready = 1;
    FixedRecords fixed;
    fixed.stats = &stats;
    StatsTag phase;
    if (cplx) {
        std::memcpy(&phase, GetTagData(index, kRDPTagPhaseStats, sizeof phase), sizeof phase);
        phase.stats_ready = 1;
        fixed.phase = &phase;
        fixed.minMax = static_cast<const RealImagMinMaxTag*>(
            GetTagData(index, kRDPTagRealImagMinMax, sizeof(RealImagMinMaxTag)));
    }
    // Fetched after the SetTag calls above, so that the pointers refer to the records just stored.
    fixed.preview = GetTagData(index, kRDPTagPreview, previewSize);
    fixed.previewEx = static_cast<const PreViewExTag*>(GetTagData(index, kRDPTagPreviewEx, exSize));

    std::vector<TagMemInfo> further;
    // Copied, so that adding the raster's own tags does not change the caller's list.
    if (tags) further = *tags;
    // Starting at id 7 leaves out the fixed tags, whose ids are 0 to 6.
    if (addOwnTags) iGetTags(further, index, 7, 2147483647, 0);
    return iWriteFile(path, useMapping, *this, index, fixed, further, kFullCodes, progress);
}

// Writes the whole raster through a stream. Unlike the longer form it keeps calculated records to
// itself and does not store them in the raster.
int CMemoryMapRDP::iWriteRDP(const char* path) {
    const int type = m_iType;
    if (!pixtype::IsPixelType(type)) return kRDPWriteBadType;
    const bool cplx = pixtype::IsComplexType(type);
    const int exSize = PreViewExTag::s_iGetSizeByTypeData(type);
    OwnedRecords own;
    own.SizePreviews(type);
    // Complex rasters are calculated anew each time; real ones only if one of the three records is
    // missing.
    bool fresh = cplx;
    if (!cplx) {
        const void* s = GetTagData(0, kRDPTagStats, sizeof(StatsTag));
        const void* p = GetTagData(0, kRDPTagPreview, sizeof(PreViewTag));
        const void* e = GetTagData(0, kRDPTagPreviewEx, exSize);
        fresh = !s || !p || !e;
        if (!fresh) {
            std::memcpy(&own.stats, s, sizeof(StatsTag));
            std::memcpy(static_cast<void*>(own.preview.get()), p, sizeof(PreViewTag));
            // Only the part that this pixel type uses is present in the raster's record.
            std::memcpy(own.previewEx.get(), e, static_cast<size_t>(exSize));
        }
    }
    if (fresh) {
        RasterInitStatsRecords(own.stats, own.phase, own.minMax);
        auto** rows = reinterpret_cast<unsigned char**>(ppGetData());
        if (!rows || g_faults.statsLost ||
            !RasterStatsCalc(rows, type, 0, m_i64W, 0, m_i64H, 1, 1, nullptr, own.stats, own.phase,
                             own.minMax))
            return kRDPWriteNoStats;
        // Kept aside because bPreviews rewrites the histogram in the record it is given.
        const StatsTag counted = own.stats;
        if (!bPreviews(*this, 0, 1, nullptr, own.stats, own.preview.get(), *own.previewEx))
            return cplx ? kRDPWriteNoPreviewComplex : kRDPWriteNoPreview;
        own.stats = counted;  // the histogram over all pixels, as counted above
    }
    // The length fields are set here for both paths, as iPutTag refuses a record whose length
    // differs from its size.
    own.stats.length = sizeof(StatsTag);
    own.stats.stats_ready = 1;
    own.phase.stats_ready = 1;
    own.previewEx->length = static_cast<uint32_t>(exSize);
    return iWriteFile(path, 0, *this, 0, own.View(), {}, kWholeCodes, nullptr);
}

CMemoryMapRDP::SaveFun CMemoryMapRDP::s_funGetSaveFun(const char* extension) {
    if (!extension) return nullptr;
    // The match is exact in case and includes the dot. An extension without a function gives null.
    const auto it = ms_mapFunSave.find(extension);
    return it == ms_mapFunSave.end() ? nullptr : it->second;
}

// Turns the writers' codes round: 1 for saved, 0 for not saved.
int CMemoryMapRDP::bSaveCMemoryMapRDP(const char* path, int threads, CMeterInfoBase* progress,
                                      const char* parameter, int value) {
    const CString ext = GetFileExt(path);
    for (const char* key : {".tif", ".img"}) {
        if (ext.CompareNoCase(key) != 0) continue;
        // Looked up by the key, not by the extension as typed, so .TIF finds the function
        // registered for .tif.
        const SaveFun save = s_funGetSaveFun(key);
        // No writer for the extension: nothing was saved.
        if (!save) return 0;
        return save(*this, 0, path, progress, parameter, value, nullptr) == 0 ? 1 : 0;
    }
    // Any other extension, or none, gets the internal format with the raster's own tags.
    return iWriteRDP(path, 0, 0, threads, 1, nullptr, progress) == 0 ? 1 : 0;
}

// Writes bare rows without header or tags. With padding each row takes the full stride, for
// example 304 bytes instead of 301. It stops at the first short write, which the caller can learn
// from the stream's error state.
void CMemoryMapRDP::writeData(FILE* stream, int withPadding) {
    if (!stream || !m_ppRows) return;
    const size_t n = static_cast<size_t>(withPadding ? m_i64Stride : m_i64W * m_iBytesPerPixel);
    for (int64_t y = 0; y < m_i64H; ++y)
        if (s_fwrite(m_ppRows[y], 1, n, stream, nullptr, nullptr) != n) return;
}

void CMemoryMapRDP::writeData(const char* path, int withPadding) {
    if (!path) return;
    plat::StagedFile staged;
    if (staged.Open(path) != plat::kOk || !staged.Stream()) return;
    writeData(staged.Stream(), withPadding);
    // A write error leaves the staged file uncommitted, so path is not replaced.
    if (!std::ferror(staged.Stream())) staged.Commit();
}

// Builds one line holding a single closed element. A negative indent counts as 0 and a null
// element name as empty.
std::wstring CMemoryMapRDP::wstrGetXmlInfo(const wchar_t* element, int indent) {
    std::wstring s(static_cast<size_t>(std::max(indent, 0)), L' ');
    s += L"<";
    s += element ? element : L"";
    s += L" w=\"" + std::to_wstring(m_i64W) + L"\"";
    s += L" h=\"" + std::to_wstring(m_i64H) + L"\"";
    s += L" type=\"" + std::to_wstring(m_iType) + L"\"";
    s += L" file=\"" + plat::Utf8ToWide(m_FileMap.GetFileName()) + L"\"";
    s += L"/>\n";
    return s;
}

// Constructing an object registers the function, so it can be found while the object lives.
SaveCMemoryMapRDP::SaveCMemoryMapRDP(std::string extension, CMemoryMapRDP::SaveFun function)
    : m_strExtension(std::move(extension)) {
    // The map accepts several functions under one extension, so a second registration does not
    // fail.
    CMemoryMapRDP::ms_mapFunSave.emplace(m_strExtension, function);
}

SaveCMemoryMapRDP::~SaveCMemoryMapRDP() {
    CMemoryMapRDP::ms_mapFunSave.erase(m_strExtension);
}
