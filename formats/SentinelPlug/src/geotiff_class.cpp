#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "EpsgTables.h"
#include "FileLayer.h"
#include "GeoTiffClass.h"
#include "GeoTiffPlugClass.h"
#include "PackBits.h"
#include "RDPFormat.h"
#include "RowSumsTeam.h"
#include "InstructionSets.h"
#include "MeterInfo.h"
#include "PluginStrings.h"
#include "RDPTagFunctions.h"
#include "ResourceStrings.h"
#include "SafeManifest.h"
#include "Tops.h"
#include "plat/files.h"
#include "plat/thread.h"
#include "plat/ui/msgbox.h"

namespace {

void CopyText(char* dst, size_t n, const char* src) {
    std::memset(dst, 0, n);
    std::strncpy(dst, src, n - 1);
}

struct ProductTypeTag {
    int32_t length = 168;
    int32_t copy = 1;
    char type[50] = "Image";
    char platform[50] = "Sentinel-1";
    char level[10] = "UNDEFINED";
    char name[50] = "UNDEFINED";
};
static_assert(sizeof(ProductTypeTag) == 168);

}  // namespace

void GeoTiffMessage(int id) {
    RMessageBox(static_cast<HWND>(nullptr), sentinel::PlugString(id).c_str(),
                sentinel::PlugString(28016).c_str(), MB_OK | MB_ICONERROR);
}

int64_t CGeoTiffClass::Key::Int(uint32_t i) const {
    if (i >= count) return 0;
    const uint8_t* p = values.data() + size_t(i) * size;
    switch (type) {
        case 1: case 2: case 7: return p[0];
        case 6: return int8_t(p[0]);
        case 3: { uint16_t v; std::memcpy(&v, p, 2); return v; }
        case 8: { int16_t v; std::memcpy(&v, p, 2); return v; }
        case 4: { uint32_t v; std::memcpy(&v, p, 4); return v; }
        case 9: { int32_t v; std::memcpy(&v, p, 4); return v; }
        default: {
            // Reals outside the integer range (or not numbers) give 0.
            const double r = Real(i);
            return std::isfinite(r) && std::fabs(r) < 9.2e18 ? static_cast<int64_t>(r) : 0;
        }
    }
}

double CGeoTiffClass::Key::Real(uint32_t i) const {
    if (i >= count) return 0;
    const uint8_t* p = values.data() + size_t(i) * size;
    switch (type) {
        case 11: { float v; std::memcpy(&v, p, 4); return v; }
        case 12: { double v; std::memcpy(&v, p, 8); return v; }
        case 5: { uint32_t a[2]; std::memcpy(a, p, 8); return a[1] ? double(a[0]) / a[1] : 0; }
        case 10: { int32_t a[2]; std::memcpy(a, p, 8); return a[1] ? double(a[0]) / a[1] : 0; }
        default: return static_cast<double>(Int(i));
    }
}

CGeoTiffClass::CGeoTiffClass() : m_tiff(std::make_unique<gtiff::CGeoTiffClass>()) {}

CGeoTiffClass::~CGeoTiffClass() { CloseGeoTiff(); }

int CGeoTiffClass::SizeCalculate(uint16_t type) {
    return gtiff::CGeoTiffClass::SizeCalculate(type);
}

void CGeoTiffClass::ReadKeyData(const void* source, void* destination, int type) {
    const int n = type >= 0 && type <= 0xFFFF ? SizeCalculate(uint16_t(type)) : 0;
    if (n > 0 && source && destination) std::memcpy(destination, source, size_t(n));
}

void CGeoTiffClass::SwapData(uint8_t* data, int sampleSize, int count, int flag) {
    gtiff::CGeoTiffClass::SwapData(data, sampleSize, count, flag);
}

bool CGeoTiffClass::UnpackBits(const uint8_t* in, size_t inSize, std::vector<uint8_t>& out) {
    return gtiff::UnpackBits(in, inSize, out.data(), out.size());
}

uint64_t CGeoTiffClass::FileSize() const {
    const RDPByteSource* s = m_tiff->Source();
    return s ? uint64_t(s->i64Size()) : 0;
}

bool CGeoTiffClass::ReadAt(uint64_t offset, void* dst, size_t n) const {
    const RDPByteSource* s = m_tiff->Source();
    return s && offset <= uint64_t(INT64_MAX) && s->bReadAt(int64_t(offset), dst, n);
}

void CGeoTiffClass::CloseGeoTiff() {
    m_tiff->CloseGeoTiff();
    m_keys.clear();
    m_bits.clear();
    m_stripOffsets.clear();
    m_stripCounts.clear();
    m_tiePoints.clear();
    m_geoDoubles.clear();
    m_geoKeys.clear();
    m_planar = 1;
    m_sampleFormat = 1;
    m_orientation = 1;
    m_tiled = false;
    m_fromTransformation = false;
}

int CGeoTiffClass::OpenGeoTiff(const char* path) {
    m_path = path ? path : "";
    if (!plat::FileExists(m_path)) {
        const std::string text = std::string(static_cast<const char*>(GetResourceString(202))) +
                                 "\n" + m_path;
        RMessageBox(static_cast<HWND>(nullptr), text.c_str(),
                    static_cast<const char*>(GetResourceString(278)), MB_OK | MB_ICONERROR);
        return 0;
    }
    CloseGeoTiff();
    if (!sentinel::IsRegularFile(m_path)) return 0;  // a FIFO would block the open
    if (!m_tiff->OpenGeoTiff(m_path.c_str())) return 0;
    return ReadTiffHeaderAndKeys();
}

int CGeoTiffClass::OpenGeoTiffBytes(std::vector<uint8_t> bytes) {
    CloseGeoTiff();
    if (!m_tiff->OpenGeoTiffBytes(std::move(bytes))) return 0;
    return ReadTiffHeaderAndKeys();
}

int CGeoTiffClass::ReadTiffHeaderAndKeys() {
    // The GeoTIFF reader has the header and the first directory, values in host order;
    // a measurement is a classic TIFF of version 42.
    m_keys.clear();
    uint8_t head[4];
    if (!ReadAt(0, head, sizeof head)) return 0;
    m_bigEndian = m_tiff->BigEndian() != 0;
    const int version = m_bigEndian ? head[2] << 8 | head[3] : head[3] << 8 | head[2];
    if (version != 42) return 0;
    for (const gtiff::Key& d : m_tiff->Directory()) {
        Key k;
        k.tag = d.tag;
        k.size = d.size;
        k.type = d.type;
        k.count = d.count;
        k.values = d.value;
        m_keys.push_back(std::move(k));
    }
    return 1;
}

int CGeoTiffClass::FillRDPParameters() {
    const Key* geoDir = nullptr;
    m_stripOffsets.clear();
    m_stripCounts.clear();
    for (const Key& k : m_keys) {
        switch (k.tag) {
            case 256: m_width = int(std::clamp<int64_t>(k.Int(), 0, INT32_MAX)); break;
            case 257: m_height = int(std::clamp<int64_t>(k.Int(), 0, INT32_MAX)); break;
            case 258:
                m_bits.clear();
                for (uint32_t i = 0; i < k.count && i < 16; ++i) m_bits.push_back(int(k.Int(i)));
                m_samplesPerPixel = int(k.count);
                break;
            case 259: m_compression = int(k.Int()); break;
            case 262: m_photometric = int(k.Int()); break;
            case 273:
                for (uint32_t i = 0; i < k.count; ++i) m_stripOffsets.push_back(uint64_t(k.Int(i)));
                break;
            case 277:
                if (m_bits.empty()) m_samplesPerPixel = int(k.Int());
                break;
            case 278: m_rowsPerStrip = int(std::clamp<int64_t>(k.Int(), 0, INT32_MAX)); break;
            case 279:
                for (uint32_t i = 0; i < k.count; ++i) m_stripCounts.push_back(uint64_t(k.Int(i)));
                break;
            case 274: m_orientation = int(k.Int()); break;
            case 284: m_planar = int(k.Int()); break;
            case 322: case 323: case 324: m_tiled = true; break;
            case 339: m_sampleFormat = int(k.Int()); break;
            case 33550:
                for (uint32_t i = 0; i < 3 && i < k.count; ++i) m_scale[i] = k.Real(i);
                break;
            case 33922:
                if (!m_fromTransformation) {
                    m_tiePoints.clear();
                    for (uint32_t i = 0; i < k.count; ++i) m_tiePoints.push_back(k.Real(i));
                }
                break;
            case 34264: {
                if (k.count != 16 || k.type != 12) break;
                double m[16];
                for (int i = 0; i < 16; ++i) m[i] = k.Real(i);
                if (m[15] != 1 || m[14] != 0 || m[13] != 0 || m[12] != 0 || m[11] != 0 ||
                    m[10] != 0 || m[9] != 0 || m[8] != 0 || m[6] != 0 || m[2] != 0)
                    break;
                double x0 = m[3], y0 = m[7];
                if (!std::isfinite(x0) || !std::isfinite(y0)) break;
                x0 = std::remainder(x0, 360.0);
                y0 = std::remainder(y0, 360.0);
                const double w = m_width - 1, h = m_height - 1;
                if (w > 0 && h > 0) {
                    m_scale[0] = (h * m[1] + w * m[0] + m[3] - x0) / w;
                    m_scale[1] = std::fabs(h * m[5] + w * m[4] + m[7] - y0) / h;
                    m_scale[2] = 0;
                }
                m_tiePoints = {0, 0, 0, x0, y0, 0};
                m_fromTransformation = true;
                break;
            }
            case 34735: geoDir = &k; break;
            case 34736:
                m_geoDoubles.clear();
                for (uint32_t i = 0; i < k.count; ++i) m_geoDoubles.push_back(k.Real(i));
                break;
            default: break;
        }
    }
    if (geoDir && !GeoTiffTagRead(*geoDir)) return 0;
    return 1;
}

int CGeoTiffClass::GeoTiffTagRead(const Key& dir) {
    m_geoKeys.clear();
    if (dir.type != 3 || dir.count % 4 != 0 || dir.count < 4) return 0;
    auto word = [&](uint32_t i) { return int(dir.Int(i)); };
    if (word(0) != 1) return 0;
    const uint32_t keys = uint32_t(word(3));
    for (uint32_t i = 0; i < keys; ++i) {
        const uint32_t at = 4 + 4 * i;
        if (at + 3 >= dir.count) break;  // the key count is not trusted beyond the array
        const int id = word(at), count = word(at + 2), value = word(at + 3);
        (void)count;
        if (id < 0 || id > 0xFFFF) continue;
        if (gtiff::IsShortGeoKey(uint16_t(id))) {
            m_geoKeys.emplace_back(id, value);
        } else if (gtiff::IsDoubleGeoKey(uint16_t(id))) {
            const double v = size_t(value) < m_geoDoubles.size() ? m_geoDoubles[size_t(value)] : 0.0;
            m_geoKeys.emplace_back(id, v);
        }
    }
    return 1;
}

bool CGeoTiffClass::HasKey(int id) const {
    for (const auto& [k, v] : m_geoKeys)
        if (k == id) return true;
    return false;
}

int CGeoTiffClass::ShortKey(int id) const {
    for (const auto& [k, v] : m_geoKeys)
        if (k == id) return int(v);
    return 0;
}

double CGeoTiffClass::DoubleKey(int id) const {
    for (const auto& [k, v] : m_geoKeys)
        if (k == id) return v;
    return 0;
}

const CGeoTiffClass::Key* CGeoTiffClass::FindKey(uint16_t tag) const {
    for (const Key& k : m_keys)
        if (k.tag == tag) return &k;
    return nullptr;
}

int CGeoTiffClass::FillGeographicalTags() {
    m_projection = ProjectionParamTag{};
    m_projection.size = 170;
    m_projection.version = 1;
    m_datum = DatumParamTag{};
    m_datum.size = 136;
    m_datum.version = 1;
    if (m_tiePoints.empty() || m_tiePoints.size() % 6 != 0) return 0;
    const char* datum = nullptr;
    bool utm = false;
    if (HasKey(3072)) {
        const int code = ShortKey(3072);
        if (code == 32767) return 0;
        if (const gtiff::ProjectedRow* r = gtiff::FindProjectedRow(code)) {
            utm = true;
            datum = r->datum;
            CopyText(m_projection.name, sizeof m_projection.name, "UTM");
            m_projection.iparam1 = r->hemisphere;
            m_projection.iparam2 = code - r->zoneBase;
        }
    }
    if (!utm) {
        if (!HasKey(2048)) return 0;
        if (!gtiff::GeographicDatum(ShortKey(2048))) return 0;
        CopyText(m_projection.name, sizeof m_projection.name, "Geographic");
    }
    if (HasKey(2048))
        if (const char* g = gtiff::GeographicDatum(ShortKey(2048))) datum = g;
    if (!datum) return 0;
    CopyText(m_datum.datumName, sizeof m_datum.datumName, datum);
    CGeoReferenceData ref;
    const int found = ref.GetDatumParam(&m_datum);
    return (found || m_fromTransformation) ? 1 : 0;
}

int CGeoTiffClass::IsFileGeoTiff(const char* path) {
    const int found = OpenGeoTiff(path) == 1 && FillRDPParameters() == 1 && FillGeographicalTags() == 1;
    CloseGeoTiff();
    return found ? 1 : 0;
}

bool CGeoTiffClass::OwnReaderFits() const {
    if (m_tiled) return false;
    if (m_compression != 1 && m_compression != 32773) return false;
    if (m_rowsPerStrip != 1 && !(m_height == 1)) return false;
    if (m_stripOffsets.size() < size_t(m_height)) return false;
    if (m_compression == 32773 && m_stripCounts.size() < size_t(m_height)) return false;
    return true;
}

namespace {
void Deramp(uint8_t* row, int count, const sentinel::CDerampingInfo* d, int fileRow, int x,
            std::vector<double>& phase) {
    d->RowPhase(fileRow, x, count, phase.data());
    for (int c = 0; c < count; ++c) {
        int16_t iq[2];
        std::memcpy(iq, row + 4 * c, 4);
        const double s = std::sin(phase[c]), co = std::cos(phase[c]);
        const double i2 = iq[0] * co - iq[1] * s;
        const double q2 = iq[0] * s + iq[1] * co;
        auto sample = [](double v) {
            return std::isnan(v) ? int16_t(0)
                                 : static_cast<int16_t>(std::clamp(std::trunc(v), -32768.0, 32767.0));
        };
        iq[0] = sample(i2);
        iq[1] = sample(q2);
        std::memcpy(row + 4 * c, iq, 4);
    }
}
}  // namespace

namespace {

// Rows on their way to the layer, a band at a time. The layer takes the statistics of each
// band's groups of rows while the band is still in memory, so that Close does not read the
// file again for them: on one thread right after the band's rows are written, with more
// threads on helpers while the next bands are read and written (the writes themselves keep
// one core busy, and the others would wait). Rows too few to be worth a thread
// (iThreadsForBytes) are taken on one.
class RowBand {
public:
    // rows: how many rows will be written; they decide the threads worth starting.
    RowBand(CFileLayer& layer, size_t rowBytes, int width, size_t rows, CMeterInfoBase* progress)
        : m_layer(layer), m_rowBytes(rowBytes), m_width(width), m_rows(rows),
          m_threads(iThreadsForBytes(int64_t(rows) * int64_t(rowBytes))),
          m_progress(progress), m_buffers(1, std::vector<uint8_t>(rowBytes)) {}
    // Threads worth having for these rows: the writer's, and those it may start beside it.
    int Threads() const { return m_threads; }
    // The buffer of the next row.
    uint8_t* Row() { return m_buffers[m_cur].data() + size_t(m_held) * m_rowBytes; }
    // The row is filled.
    void Commit() {
        if (m_next == 0 && m_held == 0) Start();
        if (++m_held == m_capacity) Write();
    }
    // Writes the rows held, and waits for their sums.
    void Finish() {
        if (m_held > 0) Write();
        m_team.reset();
    }

private:
    void Start() {
        // Helpers beside the writer and the layer's write thread. Two threads share Close's
        // pass instead: with swaths imported side by side on 3 + 2 + 2 threads, that beat
        // both one helper (a third busy thread on a swath's two) and the sums on the
        // writer's thread. More than four helpers slowed the writes down on eight cores, the
        // rows of all of them going through the same memory.
        const int threads = m_threads;
        const int helpers = threads > 2 ? std::min(4, threads - 2) : 0;
        m_sums = (threads <= 1 || helpers > 0) && m_layer.BeginRowSums(m_buffers[0].data());
        m_group = m_sums ? m_layer.RowSumsGroup() : 1;
        // A few groups of rows, about 1 MiB; with helpers, four bands in turn of about
        // 4 MiB each (a band is filled again only once its sums are done).
        const size_t bandBytes = m_sums && helpers > 0 ? size_t{4} << 20 : size_t{1} << 20;
        // No more groups than the rows fill; a whole number of the groups the layer takes
        // side by side where the band holds that many.
        const size_t need = (m_rows + size_t(m_group) - 1) / size_t(m_group);
        size_t groups = std::max<size_t>(1, std::min(need, bandBytes / (size_t(m_group) * m_rowBytes)));
        if (groups > size_t(kSideBySide) && groups < need) groups -= groups % size_t(kSideBySide);
        m_capacity = int(groups) * m_group;
        std::vector<uint8_t> first = std::move(m_buffers[0]);
        first.resize(size_t(m_capacity) * m_rowBytes);
        m_buffers.clear();
        m_buffers.push_back(std::move(first));
        if (m_sums && helpers > 0) {
            m_team = std::make_unique<CRowSumsTeam>(m_layer, helpers);
            if (m_team->bRunning())
                for (int b = 1; b < kBands; ++b)
                    m_buffers.emplace_back(size_t(m_capacity) * m_rowBytes);
            else
                m_team.reset();
        }
    }
    const uint8_t* At(int i) const { return m_buffers[m_cur].data() + size_t(i) * m_rowBytes; }
    void Write() {
        const int n = m_held, first = m_next / m_group;
        const int groups = (n + m_group - 1) / m_group;
        for (int i = 0; i < n; ++i) {
            m_layer.WriteRow(const_cast<uint8_t*>(At(i)), 0, m_next + i, m_width, 0);
            m_progress->StepIt();
        }
        // Four groups at a time: the layer takes the sums of four side by side.
        for (int q = 0; m_sums && q < groups; q += kSideBySide) {
            const int k = std::min(kSideBySide, groups - q);
            if (m_team)
                m_team->Add(int(m_cur), first + q, At(q * m_group), k);
            else
                m_layer.AddRowSums(first + q, At(q * m_group), k);
        }
        m_next += n;
        m_held = 0;
        if (m_team) {
            m_cur = (m_cur + 1) % m_buffers.size();
            m_team->Wait(int(m_cur));
        }
    }

    static constexpr int kBands = 4, kSideBySide = 4;
    CFileLayer& m_layer;
    size_t m_rowBytes;
    int m_width;
    size_t m_rows;
    int m_threads;
    CMeterInfoBase* m_progress;
    std::vector<std::vector<uint8_t>> m_buffers;
    size_t m_cur = 0;
    bool m_sums = false;
    int m_group = 1, m_capacity = 1, m_held = 0, m_next = 0;
    // Last: it ends (waiting for the sums of the bands above) before they go.
    std::unique_ptr<CRowSumsTeam> m_team;
};

}  // namespace

namespace {

// The rows of an uncompressed measurement read ahead on a thread of their own, a chunk of
// rows at a time into a ring of chunks, while the writer writes the rows before: the reads
// (from the disk or the page cache) overlap the writes and the statistics. Rows that follow
// each other in the list and in the file are read with one read. The rows must lie in the
// offsets' range.
class RowPrefetch {
public:
    using Read = std::function<bool(uint64_t offset, void* dst, size_t n)>;
    RowPrefetch(const std::vector<int>& rows, const std::vector<uint64_t>& offsets, uint64_t skip,
                size_t rowBytes, Read read)
        : m_rows(rows), m_offsets(offsets), m_skip(skip), m_rowBytes(rowBytes), m_read(std::move(read)),
          m_chunkRows(std::max<size_t>(1, (size_t{1} << 20) / rowBytes)),
          m_chunks((rows.size() + m_chunkRows - 1) / m_chunkRows),
          m_ring(kSlots * m_chunkRows * rowBytes) {
        m_running = m_thread.Start("measurement rows", [this] { Fill(); }) == plat::kOk;
    }
    ~RowPrefetch() {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_cv.notify_all();
        if (m_running) m_thread.Join();
    }
    RowPrefetch(const RowPrefetch&) = delete;
    RowPrefetch& operator=(const RowPrefetch&) = delete;
    // False when the thread could not start (the caller then reads the rows itself).
    bool Running() const { return m_running; }
    // Row k of the list, asked for in order; nullptr when its chunk could not be read.
    const uint8_t* Row(size_t k) {
        const size_t chunk = k / m_chunkRows;
        if (chunk != m_current) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_released = chunk;  // the chunks before are written
            m_cv.notify_all();
            m_cv.wait(lock, [&] { return m_filled > chunk; });
            m_current = chunk;
            m_currentFailed = chunk >= m_failed;
        }
        if (m_currentFailed) return nullptr;
        return Slot(chunk) + (k % m_chunkRows) * m_rowBytes;
    }

private:
    static constexpr size_t kSlots = 3;
    uint8_t* Slot(size_t chunk) { return m_ring.data() + (chunk % kSlots) * m_chunkRows * m_rowBytes; }
    void Fill() {
        try {
            FillChunks();
        } catch (...) {
            Fail(0);
        }
    }
    // The chunks from c on are not read.
    void Fail(size_t c) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_failed = std::min(m_failed, c);
            m_filled = m_chunks;
        }
        m_cv.notify_all();
    }
    void FillChunks() {
        for (size_t c = 0; c < m_chunks; ++c) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_cv.wait(lock, [&] { return m_stop || c < m_released + kSlots; });
                if (m_stop) return;
            }
            bool ok = true;
            uint8_t* out = Slot(c);
            const size_t last = std::min(m_rows.size(), (c + 1) * m_chunkRows);
            for (size_t k = c * m_chunkRows; ok && k < last;) {
                const uint64_t at = m_offsets[size_t(m_rows[k])] + m_skip;
                size_t n = 1;
                while (k + n < last && m_rows[k + n] == m_rows[k] + int(n) &&
                       m_offsets[size_t(m_rows[k + n])] + m_skip == at + n * m_rowBytes)
                    ++n;
                ok = m_read(at, out, n * m_rowBytes);
                out += n * m_rowBytes;
                k += n;
            }
            if (!ok) {
                Fail(c);
                return;
            }
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_filled = c + 1;
            }
            m_cv.notify_all();
        }
    }

    const std::vector<int>& m_rows;
    const std::vector<uint64_t>& m_offsets;
    const uint64_t m_skip;
    const size_t m_rowBytes;
    const Read m_read;
    const size_t m_chunkRows, m_chunks;
    std::vector<uint8_t> m_ring;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    size_t m_filled = 0, m_released = 0, m_failed = SIZE_MAX;
    size_t m_current = SIZE_MAX;  // the writer's chunk, and whether it failed
    bool m_currentFailed = false;
    bool m_stop = false, m_running = false;
    // Last: it ends before the members it reads go.
    plat::Thread m_thread;
};

}  // namespace

int CGeoTiffClass::CopyOwn(CFileLayer& layer, const Subset& w, const std::vector<int>& rows,
                           int B, const sentinel::CDerampingInfo* deramp,
                           CMeterInfoBase* progress) {
    const size_t rowBytes = size_t(w.width) * B;
    std::vector<uint8_t> full, packed;
    std::vector<double> phase(deramp ? size_t(w.width) : 0);
    progress->SetRange(0, int(rows.size()));
    progress->SetPos(0);
    const uint64_t fileSize = FileSize();
    for (const int r : rows)
        if (r < 0 || r >= m_height || size_t(r) >= m_stripOffsets.size()) return 28006;
    RowBand band(layer, rowBytes, w.width, rows.size(), progress);
    // With a thread to spare, uncompressed rows are read ahead.
    std::unique_ptr<RowPrefetch> ahead;
    if (m_compression == 1 && band.Threads() >= 2) {
        ahead = std::make_unique<RowPrefetch>(rows, m_stripOffsets, uint64_t(w.x) * B, rowBytes,
                                              [this](uint64_t at, void* dst, size_t n) {
                                                  return ReadAt(at, dst, n);
                                              });
        if (!ahead->Running()) ahead.reset();
    }
    for (size_t k = 0; k < rows.size(); ++k) {
        uint8_t* const row = band.Row();
        const int r = rows[k];
        const uint64_t off = m_stripOffsets[size_t(r)];
        if (ahead) {
            const uint8_t* read = ahead->Row(k);
            if (!read) return 28006;
            std::memcpy(row, read, rowBytes);
        } else if (m_compression == 1) {
            if (!ReadAt(off + uint64_t(w.x) * B, row, rowBytes)) return 28006;
        } else {
            const uint64_t n = m_stripCounts[size_t(r)];
            if (off > fileSize || n > fileSize - off) return 28006;
            packed.resize(size_t(n));
            if (!ReadAt(off, packed.data(), packed.size())) return 28006;
            // A whole row decodes straight into the band; a window's row through the full
            // row (every byte of it is decoded, or the strip fails).
            if (w.x == 0 && w.width == m_width) {
                if (!gtiff::UnpackBits(packed.data(), packed.size(), row, rowBytes)) return 28006;
            } else {
                full.resize(size_t(m_width) * B);
                if (!UnpackBits(packed.data(), packed.size(), full)) return 28006;
                std::memcpy(row, full.data() + size_t(w.x) * B, rowBytes);
            }
        }
        SwapData(row, B, w.width, m_bigEndian && B > 1 && !(m_sampleFormat == 5 || m_sampleFormat == 6));
        if (m_bigEndian && (m_sampleFormat == 5 || m_sampleFormat == 6))
            SwapData(row, B / 2, w.width * 2, 1);
        if (deramp && B == 4) Deramp(row, w.width, deramp, r, w.x, phase);
        band.Commit();
    }
    band.Finish();
    return 0;
}

int CGeoTiffClass::CopyLibtiff(CFileLayer& layer, const Subset& w, const std::vector<int>& rows,
                               int B, const sentinel::CDerampingInfo* deramp,
                               CMeterInfoBase* progress) {
    TIFFSetWarningHandler(nullptr);
    TIFF* t = TIFFOpen(m_path.c_str(), "r");
    if (!t) return 28020;
    struct Closer {
        TIFF* t;
        ~Closer() { TIFFClose(t); }
    } closer{t};
    uint16_t comp = 1;
    TIFFGetField(t, TIFFTAG_COMPRESSION, &comp);
    if (!TIFFIsCODECConfigured(comp) || TIFFIsTiled(t)) return 28019;
    const tmsize_t line = TIFFScanlineSize(t);
    if (line < tmsize_t(size_t(m_width) * B)) return 28006;
    uint32_t rps = 0;
    if (!TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &rps) || rps == 0) return 28006;
    rps = std::min<uint32_t>(rps, uint32_t(m_height));
    // One decoded strip at a time: rows of the list that share a strip decode it once. The
    // strip's size comes from the file's own figures and is bounded.
    constexpr uint64_t kMaxStripBytes = 256ull << 20;
    if (uint64_t(line) * rps > kMaxStripBytes) return 28006;
    const size_t rowBytes = static_cast<size_t>(w.width) * B;
    // A strip of one whole row is decoded straight into the band.
    const bool inPlace = rps == 1 && size_t(line) == rowBytes;
    std::vector<uint8_t> strip(inPlace ? 0 : size_t(line) * rps);
    std::vector<double> phase(deramp ? size_t(w.width) : 0);
    progress->SetRange(0, int(rows.size()));
    progress->SetPos(0);
    uint32_t held = UINT32_MAX;
    RowBand band(layer, rowBytes, w.width, rows.size(), progress);
    for (size_t k = 0; k < rows.size(); ++k) {
        const int r = rows[k];
        if (r < 0 || r >= m_height) return 28006;
        uint8_t* const row = band.Row();
        if (inPlace) {
            if (TIFFReadEncodedStrip(t, TIFFComputeStrip(t, uint32_t(r), 0), row, line) != line)
                return 28006;
        } else {
            const uint32_t s = TIFFComputeStrip(t, uint32_t(r), 0);
            if (s != held) {
                if (TIFFReadEncodedStrip(t, s, strip.data(), tmsize_t(strip.size())) < 0) return 28006;
                held = s;
            }
            const size_t in = size_t(uint32_t(r) % rps) * size_t(line) + size_t(w.x) * B;
            std::memcpy(row, strip.data() + in, rowBytes);
        }
        if (deramp && B == 4) Deramp(row, w.width, deramp, r, w.x, phase);
        band.Commit();
    }
    band.Finish();
    return 0;
}

int CGeoTiffClass::WriteTIFFtoRDP(const char* tiffPath, const char* rdpPath, int pixelType,
                                  CMeterInfoBase* progress, const Subset& subset,
                                  const std::vector<int>& rowList,
                                  const sentinel::CDerampingInfo* deramp) {
    CFileLayer layer(progress);
    if (!OpenGeoTiff(tiffPath)) {
        GeoTiffMessage(28020);
        return 0;
    }
    if (!FillRDPParameters()) {
        GeoTiffMessage(28021);
        return 0;
    }
    progress->SetText(sentinel::PlugString(28026).c_str());
    const int B = BitsPerSample() / 8 * std::max(1, m_planar == 1 ? m_samplesPerPixel : 1);
    Subset w = subset;
    if (w.width == 0 && w.height == 0) w = {0, 0, m_width, m_height};
    // A window reaching past the image (an annotation that names a larger image than the
    // file holds) is cut to the image.
    if (B > 0 && m_width > 0 && m_height > 0 && w.x >= 0 && w.y >= 0) {
        w.width = int(std::min<int64_t>(w.width, int64_t(m_width) - w.x));
        if (rowList.empty()) w.height = int(std::min<int64_t>(w.height, int64_t(m_height) - w.y));
    }
    if (B <= 0 || m_width <= 0 || m_height <= 0 || w.x < 0 || w.y < 0 || w.width <= 0 ||
        w.height <= 0) {
        GeoTiffMessage(28021);
        return 0;
    }
    m_window = w;
    std::vector<int> rows = rowList;
    if (rows.empty())
        for (int i = 0; i < w.height; ++i) rows.push_back(w.y + i);
    if (!layer.Create(rdpPath, w.width, int(rows.size()), pixelType, 273, 7)) {
        GeoTiffMessage(28025);
        return 0;
    }
    int failure = 0;
    if (m_planar == 2 && m_samplesPerPixel != 1)
        failure = 28023;
    else if (m_photometric != 1 && m_photometric != 0)
        failure = 28024;  // colour images are refused rather than left empty
    else if (layer.PixelSize() != B)
        failure = 28024;
    if (!failure) {
        try {
            failure = OwnReaderFits() ? CopyOwn(layer, w, rows, B, deramp, progress)
                                      : CopyLibtiff(layer, w, rows, B, deramp, progress);
        } catch (...) {
            layer.DestroyLayer();
            throw;
        }
    }
    if (failure) {
        layer.DestroyLayer();
        std::remove(rdpPath);
        GeoTiffMessage(failure);
        return 0;
    }
    layer.Close();
    if (FillGeographicalTags()) {
        SetTag(rdpPath, 0, 1000, sizeof m_projection, &m_projection);
        SetTag(rdpPath, 0, 1001, sizeof m_datum, &m_datum);
    }
    ProductTypeTag type;
    SetTag(rdpPath, 0, 307, sizeof type, &type);
    return 1;
}
