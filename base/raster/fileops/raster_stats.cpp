// Raster statistics of files: the shared passes and the file entry points.
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <type_traits>

#include "ByteOrder.h"
#include "ComplexRows.h"
#include "DisplayConvert.h"
#include "FileStatistics.h"
#include "InstructionSets.h"
#include "LineStatistics.h"
#include "MemoryMapRDP.h"
#include "MeterInfo.h"
#include "RDPPixelTypes.h"
#include "RDPLayer.h"
#include "RasterPreview.h"
#include "RasterReduction.h"
#include "plat/file_checks.h"
#include "plat/mfc/file.h"
#include "plat/status.h"
#include "ResourceStrings.h"
#include "raster/fileops/raster_stats_engine.h"
#include "raster/fileops/stats_rows.h"
#include "raster/pixel/PixelTypeTraits.h"
#include "plat/ui/msgbox.h"

using namespace pixtype;

// Population deviation from the plain sums: for 1 and 3, 10 / 2 - 2 * 2 = 1. fabs catches a
// difference that rounding has made negative. The count must not be 0, as it divides.
double sar::Stats::Deviation() const {
    const double mean = Mean();
    return std::sqrt(
        std::fabs(m_data->sumOfSquares / static_cast<double>(m_data->count) - mean * mean));
}

namespace rstats {

void StepMeter(CMeterInfoBase* meter) {
    if (meter) meter->StepIt();
}

// Swaps in place, so the row must be writable. A complex pixel counts as two units: 10 pixels of 8
// bytes become 20 swaps of 4 bytes. Without a swap function for the width the row stays as it is.
void SwapPixels(unsigned char* row, int type, int count) {
    const int size = GetSize(type);
    const int comps = IsComplex(type) ? 2 : 1;
    const int width = comps ? size / comps : 0;
    if (const PFN_SwapDataLocal swap = pfunGetSwapDataLocal(width))
        swap(row, width, int64_t{count} * comps);
}

// Adds the sums without converting them, so both sides must be taken about the same shift; an
// empty accumulator adopts the other's. StatsPass ensures this by starting all its chunks from the
// same shifts.
void Acc::Merge(const Acc& o) {
    if (count == 0) shift = o.shift;
    count += o.count;
    skipped += o.skipped;
    // A new extreme brings its own count, an equal one adds to it: minimum 3 seen twice, merged
    // with 3 seen five times, gives 7, while merged with a single 2 it gives 1. On equality the
    // value already held stays, which also settles 0 against -0.
    if (o.minimum < minimum) {
        minimum = o.minimum;
        minCount = o.minCount;
    } else if (o.minimum == minimum) {
        minCount += o.minCount;
    }
    if (o.maximum > maximum) {
        maximum = o.maximum;
        maxCount = o.maxCount;
    } else if (o.maximum == maximum) {
        maxCount += o.maxCount;
    }
    sum += o.sum;
    sumOfSquares += o.sumOfSquares;
}

Cursor::Cursor() = default;
Cursor::~Cursor() {
    // In MFC, Abort closes the file without throwing, as a destructor needs.
    if (file) file->Abort();
}

void BandSource::SetGeometry(int type, int width, int rows, int swap) {
    m_type = type;
    // Width and row count fall to 0 together, so a test of the row count alone recognises an empty
    // raster. A raster that has rows therefore has at least one column too.
    m_width = width > 0 && rows > 0 ? width : 0;
    m_rows = m_width > 0 ? rows : 0;
    m_bpp = GetSize(type);
    // Single bytes have no order, so dropping the flag here spares MemoryBands a needless copy.
    m_swap = swap && m_bpp > 1;
}

// Rows per chunk, from the raster's shape alone. Since the thread count has no part in it, the
// grouping of the floating-point sums, and with it their rounding, is the same however many
// threads run.
int BandSource::ChunkRows() const {
    constexpr int64_t kChunkBytes = 256 * 1024, kMinChunks = 64, kMaxChunks = 1 << 16;
    const int64_t rowBytes = std::max<int64_t>(1, int64_t{m_width} * m_bpp);
    // For 1000 rows of 40000 bytes, 262144 / 40000 gives 6 rows, below the bound of 16 from the
    // next step, so 167 chunks result.
    int64_t k = std::max<int64_t>(1, kChunkBytes / rowBytes);
    k = std::min(k, std::max<int64_t>(1, (m_rows + kMinChunks - 1) / kMinChunks));
    // This bound comes last and wins over the others: 1000000 rows need at least 16 rows per chunk
    // to stay within 65536 chunks, and StatsPass holds one partial result for each chunk.
    k = std::max(k, (m_rows + kMaxChunks - 1) / kMaxChunks);
    return static_cast<int>(std::max<int64_t>(1, k));
}

void BandSource::Finish(unsigned char* rows, int count) const {
    if (m_swap) SwapPixels(rows, m_type, count * m_width);
}

// Returns 1 when the rows can be read, 0 for a file that does not open or a geometry out of range,
// and -1 when the file is too short. CalcStatisticsSrc shows its message for 0 but not for -1.
int FileBands::Open(const char* path, int rowStride, int pixelStride, int64_t dataOffset, int type,
                    int width, int rows, int swap) {
    SetGeometry(type, width, rows, swap);
    m_path = path;
    // An empty raster has no bytes to check, but a file that cannot be opened is still reported.
    if (width == 0 || rows == 0) return plat::InputFile().Open(path) == plat::kOk ? 1 : 0;
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    const int64_t rowBytes = int64_t{width} * m_bpp;
    // Bytes from the start of a row's first pixel to the end of its last: 100 pixels of 4 bytes at
    // stride 12 span 99 * 12 + 4 = 1192.
    const int64_t span = int64_t{width - 1} * pixelStride + m_bpp;
    if (width < 0 || rows < 0 || rowStride < 0 || pixelStride <= 0 || m_bpp <= 0 ||
        dataOffset < 0 || rowBytes > kMax || span > kMax)
        return 0;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return 0;
    int64_t length = 0;
    try {
        length = static_cast<int64_t>(file.GetLength());
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    // This handle served to learn the length; reading goes through the handles that OpenCursor
    // makes.
    file.Abort();
    m_rowStride = rowStride;
    m_pixelStride = pixelStride;
    m_offset = dataOffset;
    m_spanBytes = span;
    // Every row inside the file.
    const int64_t lastEnd = int64_t{rows - 1} * rowStride + span;
    // The offset is taken from the length rather than added to lastEnd, so a huge offset cannot
    // overflow. The last row needs its span but not its full stride, so padding after it may be
    // absent.
    if (lastEnd > length - dataOffset) return -1;
    return 1;
}

// Gives the cursor a file handle of its own, because Seek and Read share one position per handle
// and threads would otherwise disturb each other. With no rows it succeeds without a file.
bool FileBands::OpenCursor(Cursor& cursor) const {
    if (m_rows == 0) return true;
    cursor.file = std::make_unique<CFile>();
    if (!cursor.file->Open(m_path.c_str(), CFile::modeRead | CFile::shareDenyNone)) {
        cursor.file.reset();
        return false;
    }
    return true;
}

namespace {

// Reads bytes at offset in full; false on a short read or an error.
bool ReadAt(CFile& file, int64_t offset, unsigned char* to, int64_t bytes) {
    try {
        file.Seek(offset, CFile::begin);
        while (bytes > 0) {
            // A read is limited to 1 GiB so that the length fits in a UINT; the loop collects
            // longer runs and short reads.
            const UINT part = static_cast<UINT>(std::min<int64_t>(bytes, 1 << 30));
            const UINT got = file.Read(to, part);
            // Zero bytes means the end of the file, and without this test the loop would not end.
            if (got == 0) return false;
            to += got;
            bytes -= got;
        }
        return true;
    } catch (CException* e) {
        // MFC exceptions are caught by pointer, and the handler has to delete them.
        e->Delete();
        return false;
    }
}

}  // namespace

// Delivers rows r0 up to but not including r1, packed and in machine byte order. The band points
// into the cursor's buffer, so the next call with the same cursor overwrites it. A band with a
// null first pointer reports a failure.
Band FileBands::Rows(int r0, int r1, Cursor& cursor) const {
    if (!cursor.file || r1 <= r0) return {};
    const int64_t rowBytes = int64_t{m_width} * m_bpp;
    const int n = r1 - r0;
    cursor.buffer.resize(static_cast<size_t>(rowBytes * n));
    unsigned char* out = cursor.buffer.data();
    const int64_t start = m_offset + int64_t{r0} * m_rowStride;
    // Three layouts, cheapest first: gapless rows come in one read, packed rows with gaps in one
    // read per row, and spread pixels are read as a whole span per row and then gathered.
    if (m_pixelStride == m_bpp && m_rowStride == rowBytes) {
        if (!ReadAt(*cursor.file, start, out, rowBytes * n)) return {};
    } else if (m_pixelStride == m_bpp) {
        for (int i = 0; i < n; ++i)
            if (!ReadAt(*cursor.file, start + i * m_rowStride, out + i * rowBytes, rowBytes))
                return {};
    } else {
        // The span stops at the last pixel, so the last row does not ask for bytes past those that
        // Open has checked.
        cursor.span.resize(static_cast<size_t>(m_spanBytes));
        for (int i = 0; i < n; ++i) {
            if (!ReadAt(*cursor.file, start + i * m_rowStride, cursor.span.data(), m_spanBytes))
                return {};
            unsigned char* row = out + i * rowBytes;
            for (int c = 0; c < m_width; ++c)
                std::memcpy(row + int64_t{c} * m_bpp, cursor.span.data() + c * m_pixelStride,
                            static_cast<size_t>(m_bpp));
        }
    }
    Finish(out, n);
    return {out, rowBytes};
}

// Keeps the pointer and does not copy, so the block must outlive the source.
MemoryBands::MemoryBands(const unsigned char* first, int64_t rowStride, int64_t pixelStride,
                         int type, int width, int rows, int swap)
    : m_first(first), m_rowStride(rowStride), m_pixelStride(pixelStride) {
    SetGeometry(type, width, rows, swap);
}

Band MemoryBands::Rows(int r0, int r1, Cursor& cursor) const {
    if (r1 <= r0 || !m_first) return {};
    // Packed rows that need no swap are handed out in place, with the block's own stride; callers
    // must step by the band's stride, not by the row's bytes. All else goes through the cursor's
    // buffer, since Finish swaps in place and the block must not change.
    if (!m_swap && m_pixelStride == m_bpp) return {m_first + r0 * m_rowStride, m_rowStride};
    const int64_t rowBytes = int64_t{m_width} * m_bpp;
    const int n = r1 - r0;
    cursor.buffer.resize(static_cast<size_t>(rowBytes * n));
    unsigned char* out = cursor.buffer.data();
    for (int i = 0; i < n; ++i) {
        const unsigned char* src = m_first + (r0 + i) * m_rowStride;
        unsigned char* row = out + i * rowBytes;
        if (m_pixelStride == m_bpp) {
            std::memcpy(row, src, static_cast<size_t>(rowBytes));
        } else {
            for (int c = 0; c < m_width; ++c)
                std::memcpy(row + int64_t{c} * m_bpp, src + c * m_pixelStride,
                            static_cast<size_t>(m_bpp));
        }
    }
    Finish(out, n);
    return {out, rowBytes};
}

// The passes size their per-thread bins by this number and ForEachChunk limits its team by it, so
// a team number indexes within those bins as long as the value stays the same between the two
// calls.
int PassThreads() {
    return iGetMaxThreads();
}

// Reads the chunks on a team of threads and hands each band to body with chunk number, first row,
// end row and team number. Chunks finish in no fixed order and body runs concurrently, so it must
// write to places owned by its chunk or its thread. Returns false when a read or body fails; an
// exception is rethrown after the team has ended.
bool ForEachChunk(const BandSource& source, CMeterInfoBase* meter,
                  const std::function<bool(int, const Band&, int, int, int)>& body) {
    const int rows = source.Count();
    if (rows <= 0) return true;
    const int chunkRows = source.ChunkRows();
    // Rounded up: 1000 rows in chunks of 6 make 167 chunks, the last with rows 996 to 999. The
    // 64-bit sum avoids an overflow near the largest int.
    const int chunks = static_cast<int>((int64_t{rows} + chunkRows - 1) / chunkRows);
    const int threads = std::max(1, std::min(PassThreads(), chunks));
    std::atomic<int> done{0};
    std::atomic<bool> stop{false}, failed{false};
    std::exception_ptr error;
    int stepped = 0;  // by team member 0 only
#pragma omp parallel num_threads(threads)
    {
        const int t = omp_get_thread_num();
        Cursor cursor;
        bool ready = true;
        // An exception may not leave an OpenMP parallel region, so one from opening is turned into
        // a plain failure here.
        try {
            ready = source.OpenCursor(cursor);
        } catch (...) {
            ready = false;
        }
        // A thread without a cursor may not return: all members of the team have to reach the loop
        // below. It sets the flags and then passes over its chunks.
        if (!ready) {
            failed = true;
            stop = true;
        }
#pragma omp for schedule(dynamic, 1)
        for (int k = 0; k < chunks; ++k) {
            // An OpenMP loop cannot be left with break, so after a failure the remaining chunks
            // run through empty.
            if (stop.load(std::memory_order_relaxed)) continue;
            try {
                const int r0 = k * chunkRows, r1 = std::min(rows, r0 + chunkRows);
                const Band band = source.Rows(r0, r1, cursor);
                if (!band.first || !body(k, band, r0, r1, t)) {
                    failed = true;
                    stop = true;
                    continue;
                }
                // fetch_add returns the count before the addition, hence the second term: with 12
                // rows done and 6 more finished, now is 18.
                const int now = done.fetch_add(r1 - r0) + (r1 - r0);
                // Member 0 is the thread that called this function, so the meter is not touched
                // from the others. It catches up on the rows that all members have finished.
                if (t == 0 && meter)
                    for (; stepped < now; ++stepped) meter->StepIt();
            } catch (...) {
#pragma omp critical(rstats_pass_error)
                // The first exception is kept and later ones are dropped; the critical section
                // guards the shared pointer.
                if (!error) error = std::current_exception();
                stop = true;
            }
        }
    }
    // The exception goes first, because a thread that caught one sets stop but not failed; testing
    // failed alone would report success.
    if (error) std::rethrow_exception(error);
    if (failed) return false;
    // Member 0 may have finished its last chunk before the others did. These steps bring the meter
    // to exactly one step per row.
    if (meter)
        for (; stepped < rows; ++stepped) meter->StepIt();
    return true;
}

namespace {

// Sub-histograms per thread: pixel i counts into copy i % 4, so that runs of one bin do not
// wait on their own increments.
constexpr int kHistCopies = 4;

// Row buffers of a thread: the parts of complex pixels as doubles, a derived quantity and
// the phase estimates.
struct Scratch {
    std::vector<double> re, im, value, phase;
    void Fit(int width) {
        const size_t n = static_cast<size_t>(width);
        // The buffers grow but do not shrink, and they are resized together, so the size of re
        // speaks for all four.
        if (re.size() >= n) return;
        re.resize(n);
        im.resize(n);
        value.resize(n);
        phase.resize(n);
    }
};
// The buffers of the calling thread, kept from chunk to chunk.
Scratch& ThreadScratch(int width) {
    // One set per thread, which needs no locking and spares an allocation per chunk. The reference
    // must not be passed to another thread.
    thread_local Scratch s;
    s.Fit(width);
    return s;
}
// Points into a Scratch without owning it: the next SplitRow on the same buffers overwrites the
// values, and growing them in Fit invalidates the pointers.
struct Split {
    const double* re;
    const double* im;
};

template <class C>
Split SplitRow(const unsigned char* row, int count, Scratch& s) {
    // The buffers must already hold count values; Fit has to come first, as nothing is resized
    // here.
    double* re = s.re.data();
    double* im = s.im.data();
    if constexpr (std::is_same_v<C, int16_t>) {
        SplitInt16(row, count, re, im);
        return {re, im};
    } else if constexpr (std::is_same_v<C, float>) {
        SplitFloat(row, count, re, im);
        return {re, im};
    }
    // The parts alternate in memory: pixel 3 has its real part at element 6 and its imaginary part
    // at element 7.
    for (int i = 0; i < count; ++i) {
        re[i] = static_cast<double>(Load<C>(row + (2 * i) * sizeof(C)));
        im[i] = static_cast<double>(Load<C>(row + (2 * i + 1) * sizeof(C)));
    }
    return {re, im};
}

// Feeds a row to the quantities in need; phaseBins (kHistCopies x 256, may be null) counts
// the phase histogram as ReadLineToByte converts the phase (in double precision).
template <class C, bool Cplx>
void KernelRow(const unsigned char* row, int count, Quantities& q, unsigned need,
               uint32_t* phaseBins, Scratch& scratch) {
    constexpr size_t size = Cplx ? 2 * sizeof(C) : sizeof(C);
    if constexpr (!Cplx) {
        if (count <= 0) return;
        // Extremes and sums about the shift in four lanes, without branches; then the values
        // equal to the row's extremes are counted. A NaN never wins a comparison, so it is
        // skipped as the step rule skips it, and it is counted out of the sums.
        const double shift = q.real.shift;
        double mn[4], mx[4], sm[4] = {}, sq[4] = {};
        int64_t nan[4] = {};
        // Start values that any ordinary number replaces. In a row of NaN alone they stay, with a
        // count of 0, and Merge then leaves the extremes of other rows as they are.
        for (int j = 0; j < 4; ++j) mn[j] = 1.7976931348623157e308, mx[j] = -1.7976931348623157e308;
        const auto lane = [&](int j, double v) {
            // With v on the left a NaN makes the comparison false, and the old extreme stays.
            mn[j] = v < mn[j] ? v : mn[j];
            mx[j] = v > mx[j] ? v : mx[j];
            // NaN is the one value unequal to itself. It adds 0 to the sums and 1 to the skipped
            // count.
            const bool number = v == v;
            const double d = number ? v - shift : 0.0;
            // With shift 1000, the values 1001 and 1003 add 1 and 3 to the sum and 1 and 9 to the
            // squares. Small differences lose fewer digits than squares near a million would.
            sm[j] += d;
            sq[j] += d * d;
            nan[j] += !number;
        };
        int i = 0;
        for (; i + 4 <= count; i += 4) {
            const unsigned char* p = row + i * size;
            for (int j = 0; j < 4; ++j) lane(j, LoadDouble<C>(p + j * size));
        }
        // The one to three values left over go to lanes 0, 1 and 2, so the split into lanes
        // depends on the position alone.
        for (int j = 0; i < count; ++i, ++j) lane(j, LoadDouble<C>(row + i * size));
        Acc r;
        r.count = count;
        r.skipped = (nan[0] + nan[1]) + (nan[2] + nan[3]);
        r.shift = shift;
        r.minimum = std::min({mn[0], mn[1], mn[2], mn[3]});
        r.maximum = std::max({mx[0], mx[1], mx[2], mx[3]});
        // The fixed pairing of the lanes is part of the result, since another order of addition
        // could round differently.
        r.sum = (sm[0] + sm[1]) + (sm[2] + sm[3]);
        r.sumOfSquares = (sq[0] + sq[1]) + (sq[2] + sq[3]);
        int64_t nMin = 0, nMax = 0;
        // A second sweep is needed because the extremes are not known until the first has ended.
        // In the row 2, 5, 2 it finds the minimum twice and the maximum once.
        for (int k = 0; k < count; ++k) {
            const double v = LoadDouble<C>(row + k * size);
            nMin += v == r.minimum;
            nMax += v == r.maximum;
        }
        r.minCount = nMin;
        r.maxCount = nMax;
        // Of equal extremes (0 and -0) one scan keeps the first.
        if (r.minimum == 0 || r.maximum == 0) {
            // 0 and -0 compare equal, so the lanes may have kept either. For the row -0, 0, 5 the
            // minimum becomes -0, the first zero met. An extreme other than zero counts as done
            // from the start.
            bool minDone = r.minimum != 0, maxDone = r.maximum != 0;
            for (int k = 0; k < count && !(minDone && maxDone); ++k) {
                const double v = LoadDouble<C>(row + k * size);
                if (!minDone && v == 0) r.minimum = v, minDone = true;
                if (!maxDone && v == 0) r.maximum = v, maxDone = true;
            }
        }
        q.real.Merge(r);
    } else {
        const Split parts = SplitRow<C>(row, count, scratch);
        // The bounds of int16 parts straight from the integers (no NaN, no negative zero).
        const bool intBounds = std::is_same_v<C, int16_t> && !(need & (kQReal | kQImag)) &&
                               (need & (kQRealBounds | kQImagBounds));
        // Those of float parts straight from the floats, in one sweep for both.
        const bool floatBounds = std::is_same_v<C, float> && !(need & (kQReal | kQImag)) &&
                                 (need & kQRealBounds) && (need & kQImagBounds);
        // This sweep and the int16 one below fill minimum and maximum and leave counts and sums
        // alone. That is enough for StoreRealImag but not for StoreStats.
        if (floatBounds)
            complexrows::FloatExtremes(row, count, q.real.minimum, q.real.maximum, q.imag.minimum,
                                       q.imag.maximum);
        if (intBounds) {
            // The limits start crossed over so that the first pixel replaces them. There is at
            // least one pixel, as an empty raster has no chunks; otherwise these start values
            // would enter the result.
            int reLo = INT16_MAX, reHi = INT16_MIN, imLo = INT16_MAX, imHi = INT16_MIN;
            complexrows::Int16Extremes(row, count, reLo, reHi, imLo, imHi);
            if (need & kQRealBounds) {
                q.real.minimum = std::min(q.real.minimum, static_cast<double>(reLo));
                q.real.maximum = std::max(q.real.maximum, static_cast<double>(reHi));
            }
            if (need & kQImagBounds) {
                q.imag.minimum = std::min(q.imag.minimum, static_cast<double>(imLo));
                q.imag.maximum = std::max(q.imag.maximum, static_cast<double>(imHi));
            }
        }
        // Full values include the extremes, so the bounds are swept separately just where the full
        // quantity is not asked for and no direct sweep has supplied them.
        if (need & kQReal)
            AddValues(parts.re, count, q.real);
        else if ((need & kQRealBounds) && !intBounds && !floatBounds)
            AddExtremes(parts.re, count, q.real);
        if (need & kQImag)
            AddValues(parts.im, count, q.imag);
        else if ((need & kQImagBounds) && !intBounds && !floatBounds)
            AddExtremes(parts.im, count, q.imag);
        // The amplitudes must be added up here, before the float phase branch below reuses the
        // same value buffer.
        if (need & kQAmplitude) {
            Amplitudes(parts.re, parts.im, count, scratch.value.data());
            AddValues(scratch.value.data(), count, q.amplitude);
        }
        const bool wantPh = need & kQPhase;
        // Deriving the phase is extra work for each pixel, so it is left out when neither its
        // statistics nor its bins are wanted.
        if (!wantPh && !phaseBins) return;
        double* estimate = scratch.phase.data();
        if constexpr (std::is_same_v<C, float>) {
            // The phase of float samples is the float rule's, every value exact; the display
            // conversion (the bins) takes it from the parts as doubles.
            if (wantPh) {
                double* v = scratch.value.data();
                phase::FloatValues(parts.re, parts.im, count, v, nullptr, phaseBins);
                AddPhases(v, count, q.phase);
            } else {
                phase::Estimates(parts.re, parts.im, count, estimate, phaseBins);
            }
        } else {
            if constexpr (std::is_integral_v<C>)
                phase::IntegerEstimates(parts.re, parts.im, count, estimate, phaseBins);
            else
                phase::Estimates(parts.re, parts.im, count, estimate, phaseBins);
            // The estimates call has already counted the bins, so this step adds to the statistics
            // alone and is left out when just the histogram is wanted.
            if (wantPh) PhaseValues(parts.re, parts.im, estimate, count, q.phase, std::is_integral_v<C>);
        }
    }
}

// Counts the bins of every request over a row (each request's sub-histograms at bins + k *
// kHistCopies * 256); the quantities are derived once for all requests.
template <class C, bool Cplx>
void HistRow(const unsigned char* row, int count, std::span<const HistRequest> requests,
             uint32_t* bins, Scratch& s) {
    constexpr size_t kCopy = kHistCopies * 256;
    if constexpr (!Cplx) {
        // Real samples are converted to doubles once, and all requests then bin the same values
        // whatever component they name.
        double* v = s.value.data();
        for (int i = 0; i < count; ++i) v[i] = LoadDouble<C>(row + i * sizeof(C));
        for (size_t k = 0; k < requests.size(); ++k)
            BinValues(v, count, -requests[k].offset, requests[k].scale, bins + k * kCopy);
    } else {
        const Split parts = SplitRow<C>(row, count, s);
        // These flags say what the shared buffers hold: amplitude that s.value has the amplitudes,
        // estimated that s.phase has the estimates. They must follow each overwrite, or a later
        // request would bin the wrong quantity.
        bool amplitude = false, estimated = false;
        for (size_t k = 0; k < requests.size(); ++k) {
            const HistRequest& q = requests[k];
            const double* v = nullptr;
            switch (q.component) {
                case RDP_COMP_AMPLITUDE:
                    if (!amplitude) Amplitudes(parts.re, parts.im, count, s.value.data());
                    amplitude = true;
                    v = s.value.data();
                    break;
                case RDP_COMP_PHASE:
                    if (!estimated) {
                        if constexpr (std::is_integral_v<C>)
                            phase::IntegerEstimates(parts.re, parts.im, count, s.phase.data());
                        else
                            phase::Estimates(parts.re, parts.im, count, s.phase.data());
                    }
                    estimated = true;
                    // The exact comparison works because the entry points pass precisely 0.0 and
                    // this constant. The full-circle range can be binned straight from the
                    // estimates, so the common step after the switch is passed over.
                    if (q.offset == 0.0 && q.scale == kPhaseScale) {
                        phase::Bins(parts.re, parts.im, s.phase.data(), count, bins + k * kCopy);
                        continue;
                    }
                    // Another range: the exact phases.
                    for (int i = 0; i < count; ++i)
                        s.value[static_cast<size_t>(i)] = phase::Double(parts.re[i], parts.im[i]);
                    // The exact phases have just replaced the amplitudes in s.value, so an
                    // amplitude request that follows must derive them again.
                    amplitude = false;
                    v = s.value.data();
                    break;
                case RDP_COMP_REAL:
                    v = parts.re;
                    break;
                case RDP_COMP_IMAG:
                    v = parts.im;
                    break;
                // A component of another kind counts nothing, and its bins stay 0.
                default:
                    continue;
            }
            BinValues(v, count, -q.offset, q.scale, bins + k * kCopy);
        }
    }
}

// The accumulators of a pass, empty, their shifts from the quantities of the first pixel as
// the row kernels derive them; all 0 when the raster has no pixel. False when the first row
// cannot be read.
bool FirstPixelShifts(const BandSource& source, Quantities& q) {
    // Reset before the early return, so an empty raster still yields accumulators ready for use.
    // Just row 0 is read, through a cursor that closes on return.
    q = Quantities{};
    if (source.Count() <= 0 || source.Width() <= 0) return true;
    Cursor cursor;
    if (!source.OpenCursor(cursor)) return false;
    const Band band = source.Rows(0, 1, cursor);
    if (!band.first) return false;
    Dispatch(source.Type(), [&]<class C, bool Cplx>() {
        if constexpr (!Cplx) {
            q.real.shift = moments::ShiftOf(LoadDouble<C>(band.first));
        } else {
            Scratch s;
            s.Fit(1);
            const Split parts = SplitRow<C>(band.first, 1, s);
            double amplitude = 0, angle = 0;
            Amplitudes(parts.re, parts.im, 1, &amplitude);
            // The angle follows the same rule as the phase statistics in KernelRow: the float rule
            // for float samples, the double rule for the rest.
            if constexpr (std::is_same_v<C, float>)
                angle = phase::Float(static_cast<float>(parts.re[0]), static_cast<float>(parts.im[0]));
            else
                angle = phase::Double(parts.re[0], parts.im[0]);
            q.real.shift = moments::ShiftOf(parts.re[0]);
            q.imag.shift = moments::ShiftOf(parts.im[0]);
            q.amplitude.shift = moments::ShiftOf(amplitude);
            q.phase.shift = moments::ShiftOf(angle);
        }
    });
    return true;
}

// Sums the sub-histograms of every thread into 256 bins.
void SumCopies(const uint32_t* copies, int count, uint32_t* out) {
    for (int b = 0; b < 256; ++b) out[b] = 0;
    for (int c = 0; c < count; ++c)
        for (int b = 0; b < 256; ++b) out[b] += copies[c * 256 + b];
}

}  // namespace

// Accumulates the quantities in need over the whole raster. Each chunk gets its own result, and
// these are merged in chunk order at the end, so the sums do not depend on which thread took which
// chunk or when it finished.
bool StatsPass(const BandSource& source, Quantities& q, unsigned need, CMeterInfoBase* meter,
               uint32_t* phaseBins) {
    const int chunkRows = source.ChunkRows();
    const int rows = source.Count();
    // Must give the same number as ForEachChunk computes, because its chunk numbers index partial.
    const int chunks = rows > 0 ? static_cast<int>((int64_t{rows} + chunkRows - 1) / chunkRows) : 0;
    std::vector<Quantities> partial(static_cast<size_t>(chunks));
    const int type = source.Type(), width = source.Width();
    const bool binPhase = phaseBins && IsComplexType(type);
    const int threads = std::max(1, PassThreads());
    // The bins are kept per thread rather than per chunk: integer counts add up the same in any
    // order, and 1024 counters per thread take far less room than a set for each chunk.
    std::vector<uint32_t> copies(binPhase ? static_cast<size_t>(threads) * kHistCopies * 256 : 0,
                                 0);
    Quantities start;
    if (!FirstPixelShifts(source, start)) return false;
    const bool ok =
        ForEachChunk(source, meter, [&](int k, const Band& band, int r0, int r1, int t) {
            // A fresh copy with the common shifts and no values. Starting from anything else would
            // make the sums unfit for Merge.
            Quantities local = start;
            uint32_t* bins =
                binPhase ? copies.data() + static_cast<size_t>(t) * kHistCopies * 256 : nullptr;
            // KernelRow uses no row buffers for real types, so they are not made to grow.
            Scratch& scratch = ThreadScratch(IsComplexType(type) ? width : 0);
            Dispatch(type, [&]<class C, bool Cplx>() {
                // The band begins at row r0, not at row 0 of the raster, hence the difference in
                // the offset.
                for (int r = r0; r < r1; ++r)
                    KernelRow<C, Cplx>(band.first + (r - r0) * band.stride, width, local, need,
                                       bins, scratch);
            });
            // The slot belongs to this chunk alone, so no lock is needed.
            partial[static_cast<size_t>(k)] = local;
            return true;
        });
    if (!ok) return false;
    // The results are written from here on, after success, so a failed pass leaves q and phaseBins
    // as the caller had them.
    q = start;
    for (const Quantities& p : partial) q.Merge(p);
    if (binPhase) SumCopies(copies.data(), threads * kHistCopies, phaseBins);
    return true;
}

void StepRows(CMeterInfoBase* meter, int rows) {
    if (meter)
        for (int r = 0; r < rows; ++r) meter->StepIt();
}

// Bins per unit of value: the range 0 to 510 gives 0.5, which puts 100 at 50. A range without
// width gives 0 instead of a division by zero.
double HistScale(double minimum, double maximum) {
    return maximum == minimum ? 0.0 : 255.0 / (maximum - minimum);
}

// The range is copied now, so min and max must already be final. The bins point into the record
// itself, which must therefore live until HistPass has returned.
HistRequest RangeRequest(int component, StatsTag& record) {
    return {component, record.min, HistScale(record.min, record.max), record.histogram};
}

// Counts the histograms of all requests in a single reading of the raster. The requests' own bins
// are overwritten at the end, after success, and not added to.
bool HistPass(const BandSource& source, std::span<const HistRequest> requests,
              CMeterInfoBase* meter) {
    const size_t n = requests.size();
    const int threads = std::max(1, PassThreads());
    // Sub-histograms per thread and request: integer counts, so their sum does not depend on
    // the split.
    constexpr size_t kCopy = kHistCopies * 256;
    // Ordered by thread, then request, then copy: 8 threads with 2 requests take 16 blocks of 1024
    // counters. HistRow relies on the inner part of this order.
    std::vector<uint32_t> bins(static_cast<size_t>(threads) * n * kCopy, 0);
    const int type = source.Type(), width = source.Width();
    const bool ok = ForEachChunk(source, meter, [&](int, const Band& band, int r0, int r1, int t) {
        uint32_t* mine = bins.data() + static_cast<size_t>(t) * n * kCopy;
        Scratch& scratch = ThreadScratch(width);
        Dispatch(type, [&]<class C, bool Cplx>() {
            for (int r = r0; r < r1; ++r)
                HistRow<C, Cplx>(band.first + (r - r0) * band.stride, width, requests, mine,
                                 scratch);
        });
        return true;
    });
    if (!ok) return false;
    for (size_t k = 0; k < n; ++k) {
        uint32_t total[256] = {};
        for (int t = 0; t < threads; ++t) {
            uint32_t part[256];
            // First the four copies of one thread and request are summed, then the threads, giving
            // one total of 256 bins per request.
            SumCopies(bins.data() + (static_cast<size_t>(t) * n + k) * kCopy, kHistCopies, part);
            for (int b = 0; b < 256; ++b) total[b] += part[b];
        }
        std::memcpy(requests[k].bins, total, sizeof total);
    }
    return true;
}

void StoreStats(const Acc& s, StatsTag* record, bool markReady, int64_t* minCount,
                int64_t* maxCount) {
    // The counts are delivered even without a record, which is why the test for the record comes
    // after them.
    if (minCount) *minCount = s.minCount;
    if (maxCount) *maxCount = s.maxCount;
    if (!record) return;
    record->min = s.minimum;
    record->max = s.maximum;
    const bool any = s.Moments(record->mean, record->dev);
    // The record is marked ready when there are moments and both are finite; a NaN or infinite
    // mean leaves it not ready. Without markReady the flag keeps its former value.
    if (markReady)
        record->stats_ready = any && std::isfinite(record->mean) && std::isfinite(record->dev);
}

void StoreRealImag(const Quantities& q, RealImagMinMaxTag* reIm) {
    if (!reIm) return;
    reIm->real_min = q.real.minimum;
    reIm->real_max = q.real.maximum;
    reIm->imag_min = q.imag.minimum;
    reIm->imag_max = q.imag.maximum;
}

// Makes the previews from the raster as CMemoryMapRDP opens it, not from the strides and offset
// given to CalcStatisticsSrc. A file it cannot load, or one of another type, yields no preview and
// no error, so the statistics already stored still count.
void FilePreviews(PreViewTag* preview, PreViewTagComplex* complexPreview, PreViewExTag* extended,
                  int type, const char* path, CMeterInfoBase* meter) {
    const bool complex = IsComplex(type) != 0;
    if (complex ? !complexPreview : !preview) return;
    CMemoryMapRDP raster;
    if (raster.iRDPOpenAndLoad(path) != 0 || raster.iGetType() != type) return;
    std::unique_ptr<PreViewExTag> temporary;
    // The extended record is optional for the caller but is passed on in any case, so a temporary
    // one stands in until the function returns.
    if (!extended) {
        temporary = std::make_unique<PreViewExTag>();
        extended = temporary.get();
    }
    // The histogram that the reduction fills belongs to a copy.
    StatsTag scratch;
    RasterHistAndPreviewCalc(
        scratch, complex ? nullptr : preview, complex ? complexPreview : nullptr, extended, type,
        raster.pbGetRow(0, 0), raster.i64GetStride(), raster.iGetBytesPerPixel(), raster.i64GetW(),
        raster.i64GetH(), 1, meter);
}

void ShowOpenError() {
    RMessageBox(static_cast<HWND>(nullptr), GetResourceString(200), GetResourceString(278), MB_OK);
}

}  // namespace rstats

using namespace rstats;

// Runs the statistics pass, the histogram pass and the previews, in that order, because the
// histogram takes its range from the record that the statistics fill. With statistics off, the
// caller must have set min and max. Returns 1 on success, and 0 for bad arguments, a file that
// does not open or is too short, or a failed pass.
int CalcStatisticsSrc(const char* path, int rowStride, int pixelStride, int64_t dataOffset,
                      int type, int width, int rows, int swap, int statistics, int histogram,
                      int phaseHistogram, StatsTag* stats, StatsTag* phaseStats,
                      RealImagMinMaxTag* reIm, PreViewTag* preview,
                      PreViewTagComplex* complexPreview, PreViewExTag* extendedPreview,
                      CMeterInfoBase* meter, int component, int64_t* minCount, int64_t* maxCount) {
    if (!path || !IsPixelType(type) || width < 0 || rows < 0) return 0;
    if ((statistics || histogram || phaseHistogram) && !stats) return 0;
    const bool complex = IsComplexType(type);
    // Real samples have no phase and no complex preview, so these requests are dropped here rather
    // than refused.
    if (!complex) {
        phaseHistogram = 0;
        complexPreview = nullptr;
    }
    if (!phaseStats) phaseHistogram = 0;

    FileBands source;
    const int opened =
        source.Open(path, rowStride, pixelStride, dataOffset, type, width, rows, swap);
    if (opened == 0) {
        ShowOpenError();
        return 0;
    }
    if (opened < 0) return 0;
    return RethrowAsRDP([&]() -> int {
        // The phase histogram needs no range: with the statistics pass it is counted there,
        // and stored when the histogram pass is through.
        const bool fusedPhase = statistics && phaseHistogram;
        uint32_t phaseBins[256] = {};
        if (statistics) {
            Quantities q;
            // Only the quantities that reach a record.
            const unsigned chosenBit = !complex || component == 0 ? kQAmplitude
                                       : component == 1           ? kQReal
                                                                  : kQImag;
            // With component 0, reIm given and phaseStats null, this is the amplitude in full and
            // just the bounds of the two parts; their sums would reach no record.
            const unsigned need =
                !complex ? kQReal
                         : chosenBit | (reIm ? kQRealBounds | kQImagBounds : 0u) |
                               (phaseStats ? kQPhase : 0u);
            if (!StatsPass(source, q, need, meter, fusedPhase ? phaseBins : nullptr)) return 0;
            // The choice must match chosenBit above: a quantity whose bit is not set has not been
            // accumulated in full.
            const Acc& chosen = !complex         ? q.real
                                : component == 0 ? q.amplitude
                                : component == 1 ? q.real
                                                 : q.imag;
            StoreStats(chosen, stats, false, minCount, maxCount);
            StoreRealImag(q, reIm);
            StoreStats(q.phase, phaseStats, true, nullptr, nullptr);
        }
        if (histogram || phaseHistogram) {
            std::vector<HistRequest> requests;
            if (phaseHistogram && !fusedPhase)
                requests.push_back({RDP_COMP_PHASE, 0.0, kPhaseScale, phaseStats->histogram});
            if (histogram) {
                const int comp = !complex || component == 0 ? RDP_COMP_AMPLITUDE
                                 : component == 1           ? RDP_COMP_REAL
                                                            : RDP_COMP_IMAG;
                // Reads the minimum and maximum that StoreStats has just written, or the caller's
                // own when statistics is off.
                requests.push_back(RangeRequest(comp, *stats));
            }
            // With the phase already counted and no other histogram wanted there is nothing to
            // read, but the meter still gets the row steps of a second pass.
            if (requests.empty())
                StepRows(meter, source.Count());
            else if (!HistPass(source, requests, meter))
                return 0;
            // Stored after the histogram pass, so a failure there leaves the phase histogram of
            // the record unchanged.
            if (fusedPhase) std::memcpy(phaseStats->histogram, phaseBins, sizeof phaseBins);
        }
        FilePreviews(preview, complexPreview, extendedPreview, type, path, meter);
        return 1;
    });
}

int CalcStatistics(const char* path, int rowStride, int pixelStride, int64_t dataOffset, int type,
                   int width, int rows, int swap, int statistics, int histogram, int phaseHistogram,
                   StatsTag* stats, StatsTag* phaseStats, RealImagMinMaxTag* reIm,
                   PreViewTag* preview, PreViewTagComplex* complexPreview,
                   PreViewExTag* extendedPreview, CMeterInfoBase* meter, int component,
                   int64_t* minCount, int64_t* maxCount) {
    return CalcStatisticsSrc(path, rowStride, pixelStride, dataOffset, type, width, rows, swap,
                             statistics, histogram, phaseHistogram, stats, phaseStats, reIm,
                             preview, complexPreview, extendedPreview, meter, component, minCount,
                             maxCount);
}

int CalcStatistics(const char* path, int rowStride, int pixelStride, int64_t dataOffset, int type,
                   int width, int rows, int swap, int statistics, int histogram, int phaseHistogram,
                   StatsTag* stats, StatsTag* phaseStats, RealImagMinMaxTag* reIm,
                   PreViewTag* preview, PreViewTagComplex* complexPreview, CMeterInfoBase* meter,
                   int component, int64_t* minCount, int64_t* maxCount) {
    // The null stands for the extended record that this overload lacks; FilePreviews then uses a
    // temporary one.
    return CalcStatisticsSrc(path, rowStride, pixelStride, dataOffset, type, width, rows, swap,
                             statistics, histogram, phaseHistogram, stats, phaseStats, reIm,
                             preview, complexPreview, nullptr, meter, component, minCount,
                             maxCount);
}

// The memory entry point: the passes of the file entry point over rows of a memory block
// (gathered into a private buffer when their pixels are apart or need a swap, so that the
// block is only read).
int CalcStatisticsRDPLayer(int64_t rowStride, int64_t pixelStride, void* firstPixel, int type,
                           int width, int rows, int swap, int statistics, int histogram,
                           int phaseHistogram, StatsTag* stats, StatsTag* phaseStats,
                           RealImagMinMaxTag* reIm, PreViewTag* preview,
                           PreViewTagComplex* complexPreview, PreViewExTag* extendedPreview,
                           CMeterInfoBase* meter, int component, int64_t* minCount,
                           int64_t* maxCount) {
    // The same argument checks as for files, but with no message to the user, as there is no file
    // to open.
    if (!firstPixel || !IsPixelType(type) || width < 0 || rows < 0) return 0;
    if ((statistics || histogram || phaseHistogram) && !stats) return 0;
    const bool complex = IsComplexType(type);
    if (!complex) {
        phaseHistogram = 0;
        complexPreview = nullptr;
    }
    if (!phaseStats) phaseHistogram = 0;
    const auto* first = static_cast<const unsigned char*>(firstPixel);
    MemoryBands source(first, rowStride, pixelStride, type, width, rows, swap);
    const int comp = !complex || component == 0 ? RDP_COMP_AMPLITUDE
                     : component == 1           ? RDP_COMP_REAL
                                                : RDP_COMP_IMAG;
    const auto chosen = [&](const Quantities& q) -> const Acc& {
        // The statistics here are taken with kQAll, so whichever quantity is chosen has been
        // accumulated in full.
        return !complex || component == 0 ? q.Value(type) : component == 1 ? q.real : q.imag;
    };
    return RethrowAsRDP([&]() -> int {
        if (statistics) {
            Quantities q;
            StatsPass(source, q, kQAll, meter);
            StoreStats(chosen(q), stats, false, minCount, maxCount);
            StoreRealImag(q, reIm);
            StoreStats(q.phase, phaseStats, true, nullptr, nullptr);
        } else if (histogram && stats->min > stats->max) {
            // A histogram asked for without a range: the range of the pixels.
            Quantities q;
            // This extra pass gets no meter, so the steps shown remain those of the histogram
            // pass.
            StatsPass(source, q, kQAll, nullptr);
            stats->min = chosen(q).minimum;
            stats->max = chosen(q).maximum;
        }
        if (histogram || phaseHistogram) {
            std::vector<HistRequest> requests;
            // Unlike the file entry point, this one counts the phase in the histogram pass even
            // when the statistics have run, so the meter steps come from a real pass.
            if (phaseHistogram)
                requests.push_back({RDP_COMP_PHASE, 0.0, kPhaseScale, phaseStats->histogram});
            if (histogram) requests.push_back(RangeRequest(comp, *stats));
            HistPass(source, requests, meter);
        }
        if (complex ? complexPreview != nullptr : preview != nullptr) {
            std::unique_ptr<PreViewExTag> temporary;
            if (!extendedPreview) {
                temporary = std::make_unique<PreViewExTag>();
                extendedPreview = temporary.get();
            }
            // The reduction reads packed rows in the machine's byte order.
            const int bpp = GetSize(type);
            const unsigned char* src = first;
            int64_t stride = rowStride;
            std::vector<unsigned char> packed;
            // Pixels that are apart or in foreign byte order are gathered through the source,
            // which does both jobs; 100 pixels of 4 bytes then give a stride of 400. Other blocks
            // are used directly with their own stride.
            if (swap || pixelStride != bpp) {
                stride = int64_t{width} * bpp;
                packed.resize(static_cast<size_t>(stride) * static_cast<size_t>(rows));
                Cursor cursor;
                // With no width the source hands out no rows, and the test of stride keeps the
                // copy from being tried. One cursor serves all rows, since a row is copied out
                // before the next call overwrites it.
                for (int r = 0; stride > 0 && r < rows; ++r)
                    std::memcpy(packed.data() + r * stride, source.Rows(r, r + 1, cursor).first,
                                static_cast<size_t>(stride));
                src = packed.data();
            }
            // The cast meets the parameter type. The pixel size goes to the argument that
            // PreviewCalcRDPLayer leaves unused, which is why the rows had to be packed first.
            PreviewCalcRDPLayer(complex ? nullptr : preview, complexPreview, extendedPreview, type,
                                const_cast<unsigned char*>(src), static_cast<int>(stride), bpp,
                                width, rows, meter);
        }
        return 1;
    });
}
