// Statistics of memory blocks and mapped files, and the per-type row accumulators.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "BlockStatistics.h"
#include "ByteOrder.h"
#include "DisplayConvert.h"
#include "LineStatistics.h"
#include "MemoryMap.h"
#include "MeterInfo.h"
#include "RDPPixelTypes.h"
#include "SampleMoments.h"
#include "raster/fileops/raster_stats_engine.h"
#include "raster/pixel/PixelTypeTraits.h"

using namespace pixtype;
using namespace rstats;

namespace {

// Adds one row to the running record in acc: it continues from the extremes, sums and skipped
// count already there and writes them back after the loop, so calling it row by row gives the
// moments of all rows together. A NaN fails both comparisons and therefore never becomes an
// extreme. The shift is only read here; it has to stay the same for every row added to one record,
// since the sums are taken about it.
template <class T>
void RowStats(const void* row, int64_t count, RowMoments* acc) {
    // An empty or null row leaves the record as it was.
    if (!row || count < 1 || !acc) return;
    const auto* p = static_cast<const unsigned char*>(row);
    double mn = acc->min, mx = acc->max, sum = acc->sum, sq = acc->sq;
    const double shift = acc->shift;
    int64_t skipped = acc->skipped;
    for (int64_t i = 0; i < count; ++i) {
        const double v = LoadDouble<T>(p + i * int64_t{sizeof(T)});
        if (v < mn) mn = v;
        if (v > mx) mx = v;
        moments::Add(v, shift, sum, sq, skipped);
    }
    *acc = RowMoments{mn, mx, shift, sum, sq, skipped};
}

// The accumulator of a raster of a real type code whose first pixel (machine byte order) is at
// first: its sums about that pixel.
RowMoments NewAccumulator(int type, const unsigned char* first) {
    RowMoments acc;
    // Subtracting a typical value keeps the squares small. With a shift of 1000001, a pixel of
    // 1000003 adds 2 and 4 to the sums instead of 1000003 and about 1e12, where a small deviation
    // would drown in rounding. Complex types, and a null first, keep the default shift.
    if (first)
        Dispatch(type, [&]<class C, bool Cplx>() {
            if constexpr (!Cplx) acc.shift = moments::ShiftOf(LoadDouble<C>(first));
        });
    return acc;
}

// Extremes, mean and deviation of an accumulator over samples pixels into the record.
void StoreMoments(RowMoments acc, double samples, StatsTag& record) {
    // Skipped pixels count neither for the mean nor for the deviation: 100 samples with 3 skipped
    // are divided as 97. Without samples the extremes keep their start values, because EndExtremes
    // is not called.
    const double n = samples - static_cast<double>(acc.skipped);
    if (samples > 0) moments::EndExtremes(acc.min, acc.max);
    record.min = acc.min;
    record.max = acc.max;
    moments::Complete(acc.shift, acc.sum, acc.sq, n, record.mean, record.dev);
}

// Extremes start values of the in-memory statistics by component type.
template <class C, bool Cplx>
constexpr std::pair<double, double> StartExtremes() {
    // Each pair starts the minimum high and the maximum low so that the first pixel replaces both.
    // Complex types take the double range whatever their component, because the value compared is
    // an amplitude in double. uint32_t needs its own pair: with a start of 2147483647, a raster
    // filled with 3000000000 would keep the start value as its minimum.
    if constexpr (Cplx || std::is_same_v<C, double>)
        return {DBL_MAX, -DBL_MAX};
    else if constexpr (std::is_same_v<C, float>)
        return {FLT_MAX, -FLT_MAX};
    else if constexpr (std::is_same_v<C, uint32_t>)
        return {4294967295.0, 0.0};
    else
        return {2147483647.0, -2147483648.0};
}

// Bytes the rows span from the first row's start: lowest and one past the highest offset.
bool RowsSpan(int64_t rowStride, int64_t rowBytes, int64_t rows, int64_t& low, int64_t& high) {
    // The offset of the last row's start. With 5 rows of 80 bytes, a stride of 100 gives low 0 and
    // high 480; a stride of -100 gives last -400, low -400 and high 80. No rows at all count as
    // success and leave low and high as the caller set them; an overflow returns false.
    int64_t last;
    if (rows < 1 || __builtin_mul_overflow(rows - 1, rowStride, &last)) return rows < 1;
    low = std::min<int64_t>(0, last);
    return !__builtin_add_overflow(std::max<int64_t>(0, last), rowBytes, &high);
}

// True when every row lies inside a mapped file of length bytes.
bool RowsInFile(int64_t length, int64_t offset, int64_t rowStride, int64_t rowBytes, int64_t rows) {
    // With nothing to read, only a negative offset is refused.
    if (rows < 1 || rowBytes < 1) return offset >= 0;
    if (rowBytes > std::numeric_limits<int64_t>::max() / 2) return false;
    int64_t low = 0, high = 0;
    if (offset < 0 || !RowsSpan(rowStride, rowBytes, rows, low, high)) return false;
    // Compared as length - offset, because offset + high could overflow for a huge offset. The
    // left sum cannot: offset is not negative here and low is at most 0.
    return offset + low >= 0 && high <= length - offset;
}

}  // namespace

// Indexed by type code - 1. The eight entries without a function are null, so a caller must test
// the entry before using it; iCalcStatistics answers codes 9 to 16 with -200 for this reason.
const PFN_RowStatsAccumulate g_afunRowStatsAccumulate[16] = {
    RowStats<uint8_t>,  RowStats<int8_t>,  RowStats<uint16_t>, RowStats<int16_t>,
    RowStats<uint32_t>, RowStats<int32_t>, RowStats<float>,    RowStats<double>,
};
// Single bytes have no order to reverse, so they share the plain accumulators. A null entry tells
// iCalcStatistics to pass the row through a swapping copy first.
const PFN_RowStatsAccumulate g_afunRowStatsAccumulateSwap[16] = {RowStats<uint8_t>,
                                                                 RowStats<int8_t>};

// Works in up to two passes over the rows: the first finds extremes, mean and deviation, the
// second counts a 256-bin histogram of the value or amplitude over the range the first pass
// stored. The meter is stepped once per row in each pass. Refused arguments return the initial
// record, with stats_ready still 0.
StatsTag CalcStatistics(void* data, int rowStride, int pixelStride, int type, int width, int rows,
                        int statistics, int histogram, int phaseHistogram, CMeterInfoBase* meter) {
    StatsTag result;  // zeroed, length 1064, extremes at the largest double
    if (!data || !IsPixelType(type) || width < 0 || rows < 0) return result;
    // Without columns there is no first pixel to take the shift from, so the row loops must not
    // run.
    if (width == 0) rows = 0;
    MemoryBands source(static_cast<const unsigned char*>(data), rowStride, pixelStride, type, width,
                       rows, 0);
    Cursor cursor;
    return RethrowAsRDP([&] {
        if (statistics) {
            Dispatch(type, [&]<class C, bool Cplx>() {
                auto [mn, mx] = StartExtremes<C, Cplx>();
                double sum = 0, sq = 0, shift = 0;
                int64_t skipped = 0;
                constexpr int64_t size = Cplx ? 2 * sizeof(C) : sizeof(C);
                for (int r = 0; r < rows; ++r) {
                    const unsigned char* row = source.Rows(r, r + 1, cursor).first;
                    for (int i = 0; i < width; ++i) {
                        const unsigned char* p = row + i * size;
                        double v = LoadDouble<C>(p);
                        // A complex pixel is two adjacent components, and its statistics are those
                        // of the amplitude.
                        if constexpr (Cplx) v = Amplitude(v, LoadDouble<C>(p + sizeof(C)));
                        // Set before the first Add, because all sums must be taken about one and
                        // the same shift.
                        if (r == 0 && i == 0) shift = moments::ShiftOf(v);
                        if (v < mn) mn = v;
                        if (v > mx) mx = v;
                        moments::Add(v, shift, sum, sq, skipped);
                    }
                    StepMeter(meter);
                }
                // Multiplied as double: 50000 x 50000 is 2500000000, more than an int holds.
                const double samples = double(width) * rows;
                if (samples > 0) moments::EndExtremes(mn, mx);
                result.min = mn;
                result.max = mx;
                // A raster without pixels other than NaN has no statistics to offer.
                result.stats_ready = moments::Complete(shift, sum, sq, samples - double(skipped),
                                                       result.mean, result.dev)
                                         ? 1
                                         : 0;
            });
        }
        if (histogram || (IsComplexType(type) && phaseHistogram)) {
            std::vector<uint32_t> bins(256, 0);
            std::vector<unsigned char> bytes(static_cast<size_t>(width));
            // Reads the extremes from result, so this pass has to follow the statistics pass.
            double offset = result.min, scale = HistScale(result.min, result.max);
            for (int r = 0; r < rows; ++r) {
                auto* row = const_cast<unsigned char*>(source.Rows(r, r + 1, cursor).first);
                ReadLineToByte(bytes.data(), 1, row, GetSize(type), type, RDP_COMP_AMPLITUDE, 0,
                               width, &offset, &scale);
                calchist(bins.data(), bytes.data(), width, 0);
                StepMeter(meter);
            }
            if (histogram) std::memcpy(result.histogram, bins.data(), sizeof result.histogram);
        }
        return result;
    });
}

// Returns 0 when done, or when statistics is 0 and nothing is asked for; -10 for a type code
// outside 1 to 16, -200 for a code without an accumulator and -1 for a null pointer or negative
// size. The checks run in that order. Only the stats record is written; the unnamed parameters are
// ignored.
int iCalcStatistics(void* data, int64_t rowStride, int64_t dataOffset, int type, int64_t width,
                    int64_t rows, int swap, int statistics, int, int, StatsTag* stats, StatsTag*,
                    RealImagMinMaxTag*, PreViewTag*, PreViewTagComplex*, PreViewExTag*,
                    CMeterInfoBase* meter, int) {
    if (type < 1 || type > 16) return -10;
    if (!statistics) return 0;
    const int bpp = GetSize(type);
    PFN_RowStatsAccumulate accumulate = g_afunRowStatsAccumulate[type - 1];
    PFN_SwapDataCopy swapCopy = nullptr;
    if (swap) {
        // For example, type 3 with swap finds a null entry, so its 2-byte pixels are reversed into
        // line and the plain uint16_t accumulator reads them there. Types 1 and 2 are read in
        // place.
        if (g_afunRowStatsAccumulateSwap[type - 1])
            accumulate = g_afunRowStatsAccumulateSwap[type - 1];
        else
            swapCopy = pfunGetSwapData(bpp);
    }
    if (!accumulate) return -200;
    if (!data || !stats || width < 0 || rows < 0) return -1;
    // The swap buffer holds one row of pixels, whatever the row stride.
    std::vector<unsigned char> line(swapCopy ? static_cast<size_t>(width * bpp) : 0);
    const auto* first = static_cast<const unsigned char*>(data) + dataOffset;
    RowMoments acc;
    for (int64_t r = 0; r < rows; ++r) {
        const unsigned char* row = first + r * rowStride;
        if (swapCopy) {
            swapCopy(line.data(), row, bpp, width);
            row = line.data();
        }
        // Created inside the loop because the shift must come from the pixel after swapping, not
        // from the stored bytes.
        if (r == 0 && width > 0) acc = NewAccumulator(type, row);
        accumulate(row, width, &acc);
        StepMeter(meter);
    }
    StoreMoments(acc, double(width) * double(rows), *stats);
    return 0;
}

// Maps the file and hands its address to the version for memory, which cannot know where the data
// ends; the rows are therefore checked against the file length here. Returns 10 when the file
// cannot be mapped or the rows leave it, otherwise the other version's code. Bad type codes and
// negative widths pass this check and are refused there. The division by 16 keeps width * bpp from
// overflowing. The map object outlives the call in the return statement, so the address stays
// valid throughout.
int iCalcStatistics(const char* path, int64_t rowStride, int64_t dataOffset, int type,
                    int64_t width, int64_t rows, int swap, int statistics, int a, int b,
                    StatsTag* stats, StatsTag* phaseStats, RealImagMinMaxTag* reIm,
                    PreViewTag* preview, PreViewTagComplex* complexPreview,
                    PreViewExTag* extendedPreview, CMeterInfoBase* meter, int c) {
    CMemoryMap map;
    auto* base = path ? static_cast<unsigned char*>(map.Open(path, 0, 0)) : nullptr;
    const int bpp = GetSize(type);
    if (!base || (bpp > 0 && width > 0 &&
                  (width > std::numeric_limits<int64_t>::max() / 16 ||
                   !RowsInFile(map.Length(), dataOffset, rowStride, width * bpp, rows)))) {
        map.Close();
        ShowOpenError();
        return 10;
    }
    return iCalcStatistics(base, rowStride, dataOffset, type, width, rows, swap, statistics, a, b,
                           stats, phaseStats, reIm, preview, complexPreview, extendedPreview, meter,
                           c);
}

// Maps the file, gathers statistics, then histograms, then unmaps it and makes the previews. Real
// types use the row accumulators chunk by chunk, complex types the shared StatsPass. Returns 1
// when done and 0 for refused arguments or a file that cannot be mapped or is too short for the
// rows.
int CalcStatisticsFast(const char* path, int64_t rowStride, int, int64_t dataOffset, int type,
                       int64_t width, int64_t rows, int swap, int statistics, int histogram,
                       int phaseHistogram, StatsTag* stats, StatsTag* phaseStats,
                       RealImagMinMaxTag* reIm, PreViewTag* preview,
                       PreViewTagComplex* complexPreview, PreViewExTag* extendedPreview,
                       CMeterInfoBase* meter, int, int64_t*, int64_t*) {
    constexpr int64_t kIntMax = std::numeric_limits<int>::max();
    // The band source takes int sizes. The limit also keeps width * bpp far inside 64 bits.
    if (!path || !IsPixelType(type) || width < 0 || rows < 0 || width > kIntMax || rows > kIntMax)
        return 0;
    if ((statistics || histogram || phaseHistogram) && !stats) return 0;
    const bool complex = IsComplexType(type);
    if (!complex) {
        phaseHistogram = 0;
        complexPreview = nullptr;
    }
    // Without a phase record there is nowhere to store the bins.
    if (!phaseStats) phaseHistogram = 0;
    const int bpp = GetSize(type);
    CMemoryMap map;
    auto* base = static_cast<const unsigned char*>(map.Open(path, 0, 0));
    if (!base || !RowsInFile(map.Length(), dataOffset, rowStride, width * bpp, rows)) {
        map.Close();
        ShowOpenError();
        return 0;
    }
    const int w = static_cast<int>(width), h = width > 0 ? static_cast<int>(rows) : 0;
    MemoryBands source(base + dataOffset, rowStride, bpp, type, w, h, swap);
    RethrowAsRDP([&] {
        bool fusedPhase = false;
        uint32_t phaseBins[256] = {};
        if (statistics && !complex) {
            // The row accumulator per chunk; the chunks' records merged in chunk order.
            const int chunkRows = source.ChunkRows();
            Cursor first;
            // Every chunk starts from this one record. Sums about different shifts could not
            // simply be added when the chunks are merged.
            const RowMoments start =
                h > 0 ? NewAccumulator(type, source.Rows(0, 1, first).first) : RowMoments{};
            // Rounded up so that a short last chunk gets its own record: 1000 rows in chunks of
            // 300 give 4.
            std::vector<RowMoments> partial(
                h > 0 ? static_cast<size_t>((h + chunkRows - 1) / chunkRows) : 0, start);
            // The plain table serves swapped files too, because the source was given swap.
            const PFN_RowStatsAccumulate accumulate = g_afunRowStatsAccumulate[type - 1];
            // Each chunk touches only its own record, and r0 is subtracted because band.first is
            // the address of row r0.
            ForEachChunk(source, meter, [&](int k, const Band& band, int r0, int r1, int) {
                RowMoments& acc = partial[static_cast<size_t>(k)];
                for (int r = r0; r < r1; ++r)
                    accumulate(band.first + (r - r0) * band.stride, w, &acc);
                return true;
            });
            RowMoments acc = start;
            // The fixed order makes the rounding of the sums, and so the result, independent of
            // the order in which chunks were handled.
            for (const RowMoments& p : partial) {
                if (p.min < acc.min) acc.min = p.min;
                if (p.max > acc.max) acc.max = p.max;
                acc.sum += p.sum;
                acc.sq += p.sq;
                acc.skipped += p.skipped;
            }
            StoreMoments(acc, double(w) * h, *stats);
            // Only the length and copy flag survive; the other members return to their defaults.
            if (reIm) *reIm = RealImagMinMaxTag{reIm->length, reIm->copy_flag};
            if (phaseStats) {
                // A real type has no phase: an empty record, not marked ready.
                phaseStats->min = DBL_MAX;
                phaseStats->max = -DBL_MAX;
                phaseStats->dev = phaseStats->mean = 0;
                phaseStats->stats_ready = 0;
            }
        } else if (statistics) {
            Quantities q;
            const unsigned need =
                kQAmplitude | (phaseStats ? kQPhase : 0u) | (reIm ? kQRealBounds | kQImagBounds : 0u);
            // Phase bins have a fixed range, unlike amplitude bins, so they can be counted before
            // any extreme is known.
            StatsPass(source, q, need, meter, phaseHistogram ? phaseBins : nullptr);
            fusedPhase = phaseHistogram != 0;
            StoreStats(q.amplitude, stats, false, nullptr, nullptr);
            StoreStats(q.phase, phaseStats, true, nullptr, nullptr);
            StoreRealImag(q, reIm);
        }
        // The phase histogram came with the statistics pass; it is stored when the
        // histogram pass is through.
        std::vector<HistRequest> requests;
        if (phaseHistogram && !fusedPhase)
            requests.push_back({RDP_COMP_PHASE, 0.0, kPhaseScale, phaseStats->histogram});
        // Takes its range from stats, so it must come after the record has been stored. Without a
        // statistics pass, the range is what the caller's record already holds.
        if (histogram) requests.push_back(RangeRequest(RDP_COMP_AMPLITUDE, *stats));
        // When the phase was counted earlier and nothing else is left, the meter is still stepped
        // for the rows of the histogram pass it was promised.
        if (!requests.empty())
            HistPass(source, requests, meter);
        else if (fusedPhase)
            StepRows(meter, h);
        // Copied last, so that an exception from the histogram pass or the meter leaves the
        // caller's phase histogram unchanged.
        if (fusedPhase) std::memcpy(phaseStats->histogram, phaseBins, sizeof phaseBins);
    });
    // Released before FilePreviews, which works from the path and not from this mapping.
    map.Close();
    FilePreviews(preview, complexPreview, extendedPreview, type, path, meter);
    return 1;
}
