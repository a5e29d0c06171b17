// Strips and tiles decoded band by band, in parallel over handles of the same file.
#include "tiff_bands.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

namespace {

constexpr int64_t kDefaultBudget = int64_t{64} << 20;
std::atomic<int64_t> g_budget{kDefaultBudget};
std::atomic<bool> g_inMemory{false};

void ZeroNaN(uint8_t* row, int64_t n, int P) {
    if (P == 7) {
        for (int64_t i = 0; i < n; ++i) {
            float v;
            std::memcpy(&v, row + 4 * i, 4);
            if (std::isnan(v)) std::memset(row + 4 * i, 0, 4);
        }
    } else if (P == 8) {
        for (int64_t i = 0; i < n; ++i) {
            double v;
            std::memcpy(&v, row + 8 * i, 8);
            if (std::isnan(v)) std::memset(row + 8 * i, 0, 8);
        }
    }
}

// Another handle of the file at the directory, its pixels read through read() so that
// resident memory does not grow with the file; null when it is not the same layout.
TIFF* Sibling(TIFF* main, int directory) {
    const char* name = TIFFFileName(main);
    if (!name || !*name) return nullptr;
    TIFF* t = TIFFOpen(name, "rm");
    if (!t) return nullptr;
    uint32_t w0 = 0, h0 = 0, w1 = 0, h1 = 0;
    TIFFGetField(main, TIFFTAG_IMAGEWIDTH, &w0);
    TIFFGetField(main, TIFFTAG_IMAGELENGTH, &h0);
    const bool same = TIFFSetDirectory(t, static_cast<tdir_t>(directory)) &&
                      TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w1) &&
                      TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h1) && w0 == w1 && h0 == h1 &&
                      TIFFIsTiled(t) == TIFFIsTiled(main) &&
                      TIFFNumberOfStrips(t) == TIFFNumberOfStrips(main) &&
                      TIFFStripSize(t) == TIFFStripSize(main) &&
                      TIFFTileSize(t) == TIFFTileSize(main) &&
                      TIFFScanlineSize(t) == TIFFScanlineSize(main);
    if (same) return t;
    TIFFClose(t);
    return nullptr;
}

}  // namespace

// Helpers that take the items of a band beside the calling thread (member 0). Between bands
// they sleep on a condition variable: while a band is written the cores are free (a team of
// OpenMP threads would spin there).
struct TiffBandReader::Team {
    explicit Team(int helpers) {
        for (int i = 1; i <= helpers; ++i) threads.emplace_back([this, i] { Serve(i); });
    }
    ~Team() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            end = true;
        }
        wake.notify_all();
        for (std::thread& t : threads) t.join();
    }
    Team(const Team&) = delete;
    Team& operator=(const Team&) = delete;

    // job(member, j) for every j < jobs, each once, over every member; returns when all ran.
    void Run(int64_t jobs, const std::function<void(int, int64_t)>& job) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            fun = &job;
            count = jobs;
            next.store(0);
            busy = static_cast<int>(threads.size());
            ++round;
        }
        wake.notify_all();
        Take(0);
        std::unique_lock<std::mutex> lock(mutex);
        idle.wait(lock, [&] { return busy == 0; });
        fun = nullptr;
    }

private:
    void Take(int member) {
        for (int64_t j = next.fetch_add(1); j < count; j = next.fetch_add(1)) (*fun)(member, j);
    }
    void Serve(int member) {
        uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return end || round != seen; });
            if (end) return;
            seen = round;
            lock.unlock();
            Take(member);
            lock.lock();
            if (--busy == 0) idle.notify_one();
        }
    }

    std::vector<std::thread> threads;
    std::mutex mutex;
    std::condition_variable wake, idle;
    const std::function<void(int, int64_t)>* fun = nullptr;
    int64_t count = 0;
    std::atomic<int64_t> next{0};
    int busy = 0;
    uint64_t round = 0;
    bool end = false;
};

void tiffimport_detail::SetInMemory(bool inMemory) {
    g_inMemory.store(inMemory);
}

bool tiffimport_detail::InMemory() {
    return g_inMemory.load();
}

int64_t TiffImportBudget() {
    return g_budget.load();
}

void SetTiffImportBudget(int64_t bytes) {
    g_budget.store(bytes > 0 ? bytes : kDefaultBudget);
}

bool FileCanHold(TIFF* tif, int64_t bytes) {
    if (bytes < 0) return false;
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    constexpr uint64_t kExpansion = 4096;
    const uint64_t file = static_cast<uint64_t>(TIFFGetSizeProc(tif)(TIFFClientdata(tif)));
    const uint64_t most = compression == COMPRESSION_NONE ? file : file * kExpansion;
    return static_cast<uint64_t>(bytes) <= most;
}

struct TiffBandReader::Handle {
    TIFF* tif = nullptr;
    bool own = false;
    std::vector<uint8_t> buffer;
    ~Handle() {
        if (own && tif) TIFFClose(tif);
    }
};

TiffBandReader::TiffBandReader(TIFF* tif, int directory, const TiffBandLayout& l, int64_t budget,
                               int threads)
    : m_l(l), m_main(tif) {
    if (!tif || l.pixelBytes <= 0 || l.width <= 0 || l.height <= 0) return;
    const int64_t pb = l.pixelBytes;
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    m_uncompressed = compression == COMPRESSION_NONE;
    if (l.tiled) {
        if (l.tw <= 0 || l.th <= 0) return;
        const tmsize_t ts = TIFFTileSize(tif);
        if (ts != static_cast<tmsize_t>(l.tw * l.th * pb)) return;
        m_itemRows = l.th;
        m_itemBytes = ts;
    } else {
        if (l.rps <= 0) return;
        const tmsize_t ss = TIFFStripSize(tif);
        if (ss < static_cast<tmsize_t>(l.rps * l.W * pb)) return;
        m_itemRows = l.rps;
        m_itemBytes = ss;
    }
    const int64_t half = std::max<int64_t>(budget / 2, 1);
    const int64_t rowBytes = l.width * pb;
    m_bandRows = std::max<int64_t>(1, half / rowBytes);
    if (m_bandRows >= m_itemRows) {
        m_bandRows -= m_bandRows % m_itemRows;
        m_aligned = true;
    }
    m_rowByRow = !l.tiled && m_itemBytes > half;
    int n = std::max(1, threads);
    if (m_rowByRow) {
        n = 1;
        if (TIFFScanlineSize(tif) < static_cast<tmsize_t>(l.W * pb)) return;
        m_itemBytes = TIFFScanlineSize(tif);
    } else {
        // No more handles than a band has strips or tiles.
        const int64_t rows = std::min(m_bandRows, l.height);
        const int64_t cols = l.tiled ? (l.x + l.width - 1) / l.tw - l.x / l.tw + 1 : 1;
        const int64_t items = ((rows + m_itemRows - 1) / m_itemRows + 1) * cols;
        n = static_cast<int>(std::clamp<int64_t>(std::min(half / m_itemBytes, items), 1, n));
    }
    if (!FileCanHold(tif, m_itemBytes)) return;
    for (int i = 0; i < n; ++i) {
        TIFF* t = Sibling(tif, directory);
        if (!t) break;
        auto h = std::make_unique<Handle>();
        h->tif = t;
        h->own = true;
        m_handles.push_back(std::move(h));
    }
    if (m_handles.empty()) {
        auto h = std::make_unique<Handle>();
        h->tif = tif;
        m_handles.push_back(std::move(h));
    }
    for (auto& h : m_handles) h->buffer.resize(static_cast<size_t>(m_itemBytes));
    if (m_handles.size() > 1) m_team = std::make_unique<Team>(static_cast<int>(m_handles.size()) - 1);
    m_usable = true;
}

TiffBandReader::~TiffBandReader() = default;

int64_t TiffBandReader::BandEnd(int64_t y) const {
    const int64_t Y = m_l.y + y;
    const int64_t E = m_aligned ? (Y / m_bandRows + 1) * m_bandRows : Y + m_bandRows;
    return std::min(E - m_l.y, m_l.height);
}

bool TiffBandReader::bDecode(Handle& h, int64_t item, int64_t rows) {
    const int64_t n = m_l.firstItem + item;
    if (n > UINT32_MAX) return false;
    // An uncompressed strip or tile is read past a byte count too short for its rows: the
    // count is checked first.
    const int64_t need = rows * (m_l.tiled ? m_l.tw : m_l.W) * m_l.pixelBytes;
    if (m_uncompressed && TIFFGetStrileByteCount(h.tif, static_cast<uint32_t>(n)) <
                              static_cast<uint64_t>(need))
        return false;
    if (m_l.tiled) {
        // A tile past the image's last row may hold only the rows the image needs.
        const tmsize_t want = static_cast<tmsize_t>(need);
        return TIFFReadEncodedTile(h.tif, static_cast<uint32_t>(n), h.buffer.data(), want) == want;
    }
    const tmsize_t got = TIFFReadEncodedStrip(h.tif, static_cast<uint32_t>(n), h.buffer.data(),
                                              static_cast<tmsize_t>(h.buffer.size()));
    return got >= 0 && got >= need;
}

bool TiffBandReader::bCopyItem(Handle& h, int64_t r, int64_t c, int64_t Y0, int64_t Y1,
                               uint8_t* dst, int64_t stride) {
    const TiffBandLayout& l = m_l;
    const int64_t pb = l.pixelBytes;
    const int64_t top = r * m_itemRows;
    const int64_t rows = std::min(m_itemRows, l.H - top);
    const int64_t across = l.tiled ? (l.W + l.tw - 1) / l.tw : 1;
    if (!bDecode(h, l.tiled ? r * across + c : r, rows)) return false;
    const int64_t X0 = l.tiled ? std::max(l.x, c * l.tw) : l.x;
    const int64_t X1 = l.tiled ? std::min(l.x + l.width, (c + 1) * l.tw) : l.x + l.width;
    const int64_t itemWidth = l.tiled ? l.tw : l.W;
    const int64_t left = l.tiled ? c * l.tw : 0;
    const int64_t ob = l.sampleBytes ? l.sampleBytes : pb;
    for (int64_t Y = std::max(Y0, top); Y < std::min(Y1, top + rows); ++Y) {
        uint8_t* out = dst + (Y - Y0) * stride + (X0 - l.x) * ob;
        Take(out, h.buffer.data() + ((Y - top) * itemWidth + (X0 - left)) * pb, X1 - X0);
    }
    return true;
}

void TiffBandReader::Take(uint8_t* out, const uint8_t* src, int64_t n) const {
    const int64_t pb = m_l.pixelBytes;
    if (!m_l.sampleBytes || m_l.sampleBytes == pb) {
        std::memcpy(out, src, static_cast<size_t>(n * pb));
    } else {
        const size_t sb = static_cast<size_t>(m_l.sampleBytes);
        src += m_l.sampleOffset;
        for (int64_t i = 0; i < n; ++i) std::memcpy(out + i * m_l.sampleBytes, src + i * pb, sb);
    }
    if (m_l.zeroNaN) ZeroNaN(out, n, m_l.sampleType);
}

bool TiffBandReader::bReadRows(int64_t y0, int64_t y1, uint8_t* dst, int64_t stride) {
    Handle& h = *m_handles.front();
    const auto scan = [&](int64_t Y) {
        return Y <= UINT32_MAX &&
               TIFFReadScanline(h.tif, h.buffer.data(), static_cast<uint32_t>(Y),
                                static_cast<uint16_t>(m_l.plane)) >= 0;
    };
    for (int64_t y = y0; y < y1; ++y) {
        const int64_t Y = m_l.y + y;
        // Compressed strips are decoded from their first row on.
        if (Y != m_nextScanline)
            for (int64_t k = Y - Y % m_itemRows; k < Y; ++k)
                if (!scan(k)) return false;
        if (!scan(Y)) return false;
        m_nextScanline = Y + 1;
        Take(dst + (y - y0) * stride, h.buffer.data() + m_l.x * m_l.pixelBytes, m_l.width);
    }
    return true;
}

bool TiffBandReader::bRead(int64_t y0, int64_t y1, uint8_t* dst, int64_t stride) {
    if (!m_usable || y0 < 0 || y1 > m_l.height || y0 >= y1) return false;
    if (m_rowByRow) return bReadRows(y0, y1, dst, stride);
    const TiffBandLayout& l = m_l;
    const int64_t Y0 = l.y + y0, Y1 = l.y + y1;
    const int64_t r0 = Y0 / m_itemRows, r1 = (Y1 - 1) / m_itemRows + 1;
    const int64_t c0 = l.tiled ? l.x / l.tw : 0;
    const int64_t c1 = l.tiled ? (l.x + l.width - 1) / l.tw + 1 : 1;
    const int64_t cols = c1 - c0, jobs = (r1 - r0) * cols;
    std::atomic<bool> failed{false};
    const auto item = [&](int member, int64_t j) {
        if (failed.load(std::memory_order_relaxed)) return;
        Handle& h = *m_handles[static_cast<size_t>(member)];
        if (!bCopyItem(h, r0 + j / cols, c0 + j % cols, Y0, Y1, dst, stride))
            failed.store(true, std::memory_order_relaxed);
    };
    if (m_team && jobs > 1) {
        m_team->Run(jobs, item);
    } else {
        for (int64_t j = 0; j < jobs; ++j) item(0, j);
    }
    return !failed.load();
}
