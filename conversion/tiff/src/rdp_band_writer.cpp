// Band-by-band writing of a single-layer internal raster file in the layout of iWriteRDP, and
// the statistics and previews taken from a mapping of its pixels.
#include "rdp_band_writer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "MemoryMapRDP.h"
#include "PixelTypeTraits.h"
#include "RDPFormat.h"
#include "RDPTags.h"
#include "RDPWrite.h"
#include "RasterReduction.h"
#include "RasterStats.h"
#include "plat/file_checks.h"
#include "plat/mapping.h"
#include "plat/staged_file.h"
#include "plat/status.h"

namespace {

// Rows of the rasters the TIFF import makes start on 64-byte boundaries.
constexpr int kAlignPower = 6;
// How often the passes over the mapping give its pages back.
constexpr auto kReleaseEvery = std::chrono::milliseconds(4);

// Sequential writes into a C stream. Bytes from the held buffer (the band) that continue
// both the file and the buffer are gathered into one write, so the caller flushes before it
// changes the buffer; any other bytes go out at once. With a writer thread (background) the
// gathered bytes of a flush are queued and written there, in order, while the caller goes on
// (the caller keeps them unchanged until bWaitFor of the flush's ticket, Queued(), returns);
// other bytes go out once every queued write is done. A failed write fails the next flush,
// wait or write.
class FileSink final : public RDPByteSink {
public:
    FileSink(FILE* f, bool background) : m_file(f) {
        if (background) m_writer = std::thread([this] { Writes(); });
    }
    explicit FileSink(FILE* f) : FileSink(f, false) {}
    // The queued writes end first (the buffers outlive the sink).
    ~FileSink() {
        if (!m_writer.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_end = true;
        }
        m_wake.notify_all();
        m_writer.join();
    }
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    void Hold(const uint8_t* buffer, size_t size) {
        m_held = buffer;
        m_heldSize = size;
    }
    // Every later write fails: the caller stops.
    void Stop() { m_stopped = true; }
    bool bWriteAt(int64_t offset, const void* src, size_t n) override {
        if (m_stopped) return false;
        if (n == 0) return true;
        const auto* p = static_cast<const uint8_t*>(src);
        const bool held = m_held && p >= m_held && n <= m_heldSize &&
                          size_t(p - m_held) <= m_heldSize - n;
        if (held && m_size && offset == m_start + int64_t(m_size) && p == m_bytes + m_size) {
            m_size += n;
            return true;
        }
        if (!bFlush()) return false;
        if (held) {
            m_start = offset;
            m_bytes = p;
            m_size = n;
            return true;
        }
        return bWaitFor(m_queued) && bPut(offset, p, n);
    }
    bool bFlush() {
        const size_t n = m_size;
        m_size = 0;
        if (!m_writer.joinable()) return n == 0 || bPut(m_start, m_bytes, n);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (n) {
            m_jobs.push_back(Job{m_start, m_bytes, n});
            ++m_queued;
            m_wake.notify_all();
        }
        return !m_failed;
    }
    // Flushes queued so far: the ticket of the last one.
    int64_t Queued() const { return m_queued; }
    // Returns once the first `ticket` flushes are written; false when a write failed.
    bool bWaitFor(int64_t ticket) {
        if (!m_writer.joinable()) return true;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [&] { return m_done >= ticket; });
        return !m_failed;
    }

private:
    struct Job {
        int64_t offset;
        const uint8_t* bytes;
        size_t size;
    };

    bool bPut(int64_t offset, const uint8_t* p, size_t n) {
        if (offset != m_pos) {
            if (std::fseek(m_file, static_cast<long>(offset), SEEK_SET) != 0) return false;
            m_pos = offset;
        }
        const size_t done = std::fwrite(p, 1, n, m_file);
        m_pos += static_cast<int64_t>(done);
        return done == n;
    }

    // The writer thread: the queue in order; after a failure the rest are dropped.
    void Writes() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_end || !m_jobs.empty(); });
            if (m_jobs.empty()) return;
            const Job job = m_jobs.front();
            m_jobs.pop_front();
            const bool skip = m_failed || m_end;
            lock.unlock();
            const bool ok = !skip && bPut(job.offset, job.bytes, job.size);
            lock.lock();
            if (!ok) m_failed = true;
            ++m_done;
            m_wake.notify_all();
        }
    }

    FILE* m_file;
    int64_t m_pos = 0;
    const uint8_t* m_held = nullptr;
    size_t m_heldSize = 0;
    int64_t m_start = 0;
    const uint8_t* m_bytes = nullptr;
    size_t m_size = 0;
    bool m_stopped = false;
    std::thread m_writer;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    int64_t m_queued = 0, m_done = 0;
    bool m_failed = false, m_end = false;
};

// Gives the pages of a view back every few milliseconds while it lives.
class PageReleaser {
public:
    explicit PageReleaser(const plat::MapView& view)
        : m_thread([this, &view] {
              std::unique_lock<std::mutex> lock(m_mutex);
              while (!m_stop) {
                  m_wake.wait_for(lock, kReleaseEvery);
                  view.Release();
              }
          }) {}
    ~PageReleaser() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    PageReleaser(const PageReleaser&) = delete;
    PageReleaser& operator=(const PageReleaser&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

// Offsets of the data of the fixed tags that the passes fill.
struct FixedPlaces {
    int64_t stats = 0, phase = 0, minMax = 0, preview = 0, previewEx = 0;
};

struct Records {
    StatsTag stats, phase;
    RealImagMinMaxTag minMax;
    std::unique_ptr<PreViewTagComplex> preview = std::make_unique<PreViewTagComplex>();
    std::unique_ptr<PreViewExTag> previewEx = std::make_unique<PreViewExTag>();
};

// Header, layer, fixed tags (their records as placeholders), pixels, further tags; the
// places of the fixed records and of the first pixel row. 0, -1 when the source failed, or
// a write code.
int WriteLayout(FILE* f, const RdpBandSource& s, const Records& r,
                const std::vector<TagMemInfo>& further, int64_t bandBytes, bool background,
                FixedPlaces& places, int64_t& pixels) {
    const bool cplx = pixtype::IsComplexType(s.type);
    const int exSize = PreViewExTag::s_iGetSizeByTypeData(s.type);
    const int64_t stride = RdpBandStride(s.width, s.type);
    // Two bands with a writer thread: one is filled while the other goes out.
    std::vector<uint8_t> bands[2];
    for (int b = 0; b < (background ? 2 : 1); ++b)
        bands[b].resize(static_cast<size_t>(std::max(bandBytes, stride)));
    FileSink sink(f, background);
    RDPLayoutWriter w(sink);
    if (!w.bPutHeader(3, iRDPFlagsWord(kAlignPower))) return kRDPWriteHeader;
    if (!w.bBeginLayer(0)) return kRDPWriteLayer;
    const RDPImageTag image{24, static_cast<int32_t>(s.width), static_cast<int32_t>(s.height),
                            s.type, 0, kRDPTagData};
    auto put = [&](int id, const void* record, int64_t size, int64_t* place) {
        if (place) *place = w.i64Position() + kRDPEntry64;
        return w.bAddTag(id, record, size);
    };
    if (!put(kRDPTagImage, &image, sizeof image, nullptr)) return kRDPWriteImageEntry;
    if (!put(kRDPTagStats, &r.stats, sizeof r.stats, &places.stats)) return kRDPWriteStatsBase + 2;
    if (cplx) {
        if (!put(kRDPTagPhaseStats, &r.phase, sizeof r.phase, &places.phase))
            return kRDPWritePhaseBase + 2;
        if (!put(kRDPTagRealImagMinMax, &r.minMax, sizeof r.minMax, &places.minMax))
            return kRDPWriteMinMaxBase + 2;
        if (!put(kRDPTagPreview, r.preview.get(), sizeof(PreViewTagComplex), &places.preview))
            return kRDPWriteComplexPreviewBase + 2;
    } else if (!put(kRDPTagPreview, r.preview.get(), sizeof(PreViewTag), &places.preview)) {
        return kRDPWritePreviewBase + 2;
    }
    if (!put(kRDPTagPreviewEx, r.previewEx.get(), exSize, &places.previewEx))
        return kRDPWritePreviewExBase + 2;

    const int64_t entry = w.i64Position();
    pixels = entry + kRDPEntry64 + 28 + i64RDPDataPadding(entry + kRDPEntry64, kAlignPower);
    const int64_t rowBytes = s.width * iRDPBytesPerPixel(s.type);
    int cur = 0;
    int64_t sent[2] = {0, 0};  // ticket of each band's last flush
    sink.Hold(bands[0].data(), bands[0].size());
    int64_t first = 0, end = 0;
    bool failed = false, writeFailed = false;
    auto row = [&](int64_t y) -> const void* {
        if (y >= end && !failed) {
            first = y;
            end = std::min(std::max(s.bandEnd(y), y + 1), s.height);
            // The band's bytes still to go out go before a band is filled again: queued
            // behind the other band's, which must be out before that one is refilled.
            writeFailed = !sink.bFlush();
            sent[cur] = sink.Queued();
            if (background) cur = 1 - cur;
            writeFailed = writeFailed || !sink.bWaitFor(sent[cur]);
            std::vector<uint8_t>& band = bands[cur];
            sink.Hold(band.data(), band.size());
            failed = writeFailed || (end - first) * stride > static_cast<int64_t>(band.size()) ||
                     !s.fill(first, end, band.data(), stride);
            if (failed) sink.Stop();
            for (int64_t k = 0; !failed && rowBytes < stride && k < end - first; ++k)
                std::memset(band.data() + k * stride + rowBytes, 0,
                            static_cast<size_t>(stride - rowBytes));
        }
        // After a failure no row is written (the file is removed).
        return bands[cur].data() + (failed ? 0 : (y - first) * stride);
    };
    // Rows go out with the zeros that pad them to the stride, from the band: one gathered
    // write per band.
    if (!w.bAddPixelTag(kRDPTagData, kAlignPower, stride, s.height, row) || writeFailed)
        return failed && !writeFailed ? -1 : kRDPWritePixels;
    if (failed) return -1;
    for (size_t k = 0; k < further.size(); ++k)
        if (!w.bAddTag(further[k].id, further[k].data, further[k].size))
            return iRDPWriteFurtherBase(static_cast<int>(k)) + 2;
    if (!w.bEndList() || !sink.bFlush() || !sink.bWaitFor(sink.Queued()))
        return kRDPWritePixelEntry;
    return std::fflush(f) == 0 ? 0 : kRDPWritePixels;
}

// The records iWriteRDP computes: statistics, then the histogram and previews of one
// reduction, from the pixels at the mapping.
int Measure(const uint8_t* data, const RdpBandSource& s, int threads, CMeterInfoBase* meter,
            Records& r) {
    const bool cplx = pixtype::IsComplexType(s.type);
    const int64_t stride = RdpBandStride(s.width, s.type);
    std::vector<unsigned char*> rows(static_cast<size_t>(s.height));
    for (int64_t y = 0; y < s.height; ++y)
        rows[static_cast<size_t>(y)] = const_cast<uint8_t*>(data) + y * stride;
    RasterInitStatsRecords(r.stats, r.phase, r.minMax);
    if (!RasterStatsCalc(rows.data(), s.type, 0, s.width, 0, s.height, threads, 0, meter, r.stats,
                         r.phase, r.minMax))
        return cplx ? kRDPWriteNoStatsComplex : kRDPWriteNoStats;
    auto* real = cplx ? nullptr : reinterpret_cast<PreViewTag*>(r.preview.get());
    auto* complexPreview = cplx ? r.preview.get() : nullptr;
    if (real) real->length = sizeof(PreViewTag);
    if (!RasterHistAndPreviewCalc(r.stats, real, complexPreview, r.previewEx.get(), s.type, data,
                                  stride, iRDPBytesPerPixel(s.type), s.width, s.height, threads,
                                  meter))
        return cplx ? kRDPWriteNoPreviewComplex : kRDPWriteNoPreview;
    r.stats.length = sizeof(StatsTag);
    r.stats.stats_ready = 1;
    r.phase.stats_ready = 1;
    r.previewEx->length = static_cast<uint32_t>(PreViewExTag::s_iGetSizeByTypeData(s.type));
    return 0;
}

int Patch(FILE* f, const RdpBandSource& s, const Records& r, const FixedPlaces& places) {
    FileSink sink(f);
    const bool cplx = pixtype::IsComplexType(s.type);
    bool ok = sink.bWriteAt(places.stats, &r.stats, sizeof r.stats);
    if (cplx) {
        ok = ok && sink.bWriteAt(places.phase, &r.phase, sizeof r.phase) &&
             sink.bWriteAt(places.minMax, &r.minMax, sizeof r.minMax) &&
             sink.bWriteAt(places.preview, r.preview.get(), sizeof(PreViewTagComplex));
    } else {
        ok = ok && sink.bWriteAt(places.preview, r.preview.get(), sizeof(PreViewTag));
    }
    ok = ok && sink.bWriteAt(places.previewEx, r.previewEx.get(),
                             static_cast<size_t>(PreViewExTag::s_iGetSizeByTypeData(s.type)));
    return ok && sink.bFlush() ? 0 : kRDPWriteStatsBase + 3;
}

int WriteAndMeasure(FILE* f, const char* path, const RdpBandSource& s, const CMemoryMapRDP& tags,
                    int threads, int64_t bandBytes, CMeterInfoBase* meter) {
    Records r;
    r.previewEx->SetTypeData(s.type);
    r.previewEx->length = static_cast<uint32_t>(PreViewExTag::s_iGetSizeByTypeData(s.type));
    if (!pixtype::IsComplexType(s.type))
        reinterpret_cast<PreViewTag*>(r.preview.get())->length = sizeof(PreViewTag);
    std::vector<TagMemInfo> further;
    tags.iGetTags(further, 0, 7, 2147483647, 0);
    FixedPlaces places;
    int64_t pixels = 0;
    if (const int rc = WriteLayout(f, s, r, further, bandBytes, threads > 1, places, pixels))
        return rc;
    {
        plat::MappedFile file;
        if (file.Open(path, plat::MapAccess::ReadOnly) != plat::kOk) return kRDPWriteCreate;
        plat::MapView view;
        const size_t bytes = static_cast<size_t>(RdpBandStride(s.width, s.type) * s.height);
        if (file.View(static_cast<uint64_t>(pixels), bytes, view) != plat::kOk)
            return kRDPWriteCreate;
        file.Close();
        PageReleaser releaser(view);
        if (const int rc = Measure(view.Data(), s, threads, meter, r)) return rc;
    }
    return Patch(f, s, r, places);
}

}  // namespace

int64_t RdpBandStride(int64_t width, int type) {
    return i64RDPRowStride(width, type, kAlignPower);
}

int WriteRdpFromBands(const char* path, const RdpBandSource& s, const CMemoryMapRDP& tags,
                      int threads, int64_t bandBytes, CMeterInfoBase* meter) {
    if (!pixtype::IsPixelType(s.type)) return kRDPWriteBadType;
    if (s.width < 2 || s.height < 2 || !s.fill || !s.bandEnd) return kRDPWriteBadIndex;
    if (!path || !plat::bOutputTargetAllowed(path)) return kRDPWriteCreate;
    // Written beside path and renamed over it once complete; a failure or an exception
    // removes the staged file and leaves an old one as it was.
    plat::StagedFile staged;
    FILE* f = staged.Open(path) == plat::kOk ? staged.Stream() : nullptr;
    if (!f) return kRDPWriteCreate;
    int rc = WriteAndMeasure(f, staged.TempPath().c_str(), s, tags, threads, bandBytes, meter);
    if (rc == 0 && staged.Commit() != plat::kOk) rc = kRDPWriteHeader;
    return rc;
}
