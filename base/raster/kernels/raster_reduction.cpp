// One-pass reduction of an in-memory raster with its histogram, and the preview tags.
#include "RasterReduction.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "KernelTables.h"
#include "MemoryMapRDP.h"
#include "LineDoubleConvert.h"
#include "LineKernels.h"
#include "MeterInfo.h"
#include "MeterKeeper.h"
#include "PixelTypeTraits.h"
#include "RDPExceptConvert.h"
#include "RDPPixelTypes.h"
#include "RasterStats.h"
#include "reduction_rows.h"

namespace {

constexpr double kPhaseToByte = 40.58451048843331;  // 255 / (2 pi)
constexpr int kSide = kRDPPreviewSide;

// Centre of output cell i of n over a source extent of `extent` pixels.
std::vector<int> CellCentres(int64_t extent, int n) {
    std::vector<int> at(static_cast<size_t>(n));
    // Extent 9 with n 3 gives k = 1.5 and the centres 1, 4 and 7, the middle pixels of three cells
    // of three.
    const double k = static_cast<double>(extent) / (2.0 * n);
    for (int i = 0; i < n; ++i) at[static_cast<size_t>(i)] = iRound(k * (2 * i + 1) - 0.5);
    return at;
}

// Works in two passes. The threads first shrink every source row to outW columns and count the
// histogram on the way; then one thread blends those rows into outH output rows. The whole
// intermediate image is held as doubles, so memory grows with H times outW. Returns 0 if a needed
// table entry for the type is null.
int Reduce(unsigned char* dst, int dstStride, int type, const void* src, int64_t srcStride,
           int64_t W, int64_t H, int outW, int outH, int threads, int64_t* hist, int64_t histSize,
           double histMin, double histScale, CMeterInfoBase* meter) {
    const bool cplx = pixtype::IsComplexType(type);
    const CMemoryMapRDP::HistAndRowDegradeFun rowDegrade =
        CMemoryMapRDP::g_afunHistAndRowDegrade[type - 1];
    const PFN_FromDoublePolar fromDouble = g_afunFromDoublePolar[type - 1];
    const PFN_PhaseAtColumns phaseAt = g_afunPhaseAtColumns[type - 1];
    // Only complex types need the phase function, so a null entry does not stop a real type.
    if (!rowDegrade || !fromDouble || (cplx && !phaseAt)) return 0;

    std::vector<int> sampleCols, sampleRows;
    // The phase of a complex cell is taken from the one source pixel at its centre, not averaged
    // over the cell.
    if (cplx) {
        sampleCols = CellCentres(W, outW);
        sampleRows = CellCentres(H, outH);
    }
    const auto* source = static_cast<const unsigned char*>(src);
    auto srcRow = [&](int64_t i) { return const_cast<unsigned char*>(source + i * srcStride); };

    // A complex column takes two doubles.
    const int64_t n = cplx ? 2 * int64_t{outW} : outW;
    // Rounds the row length up to a multiple of four, so 5 becomes 8 and 8 stays 8. The padding
    // belongs to the row stride, and the blending loops run to n only.
    const int64_t n4 = (n + 3) / 4 * 4;
    std::vector<double> reduced(static_cast<size_t>(H * n4), 0.0);
    const double s = static_cast<double>(W - 1) / outW;
    const int nThreads = std::max(threads, 1);
    // The range is about one thread's share of the rows, as thread 0 alone reports. With H 8000
    // and 4 threads, top is 2001 and the meter moves every 20 rows.
    const int top = static_cast<int>(H / nThreads + 1);
    if (meter) {
        meter->SetRange(0, top);
        meter->SetPos(0);
    }
    const int64_t every = std::max<int64_t>(H / 100 / nThreads, 1);
    ParallelRows(0, H, threads, [&](int64_t i, int t) {
        // Each thread counts into its own block of histSize counters, which needs no locking. The
        // caller therefore supplies max(threads, 1) * histSize zeroed counters and adds the blocks
        // up afterwards. Without hist the row is only reduced.
        rowDegrade(reduced.data() + i * n4, srcRow(i), outW, W, s,
                   hist ? hist + t * histSize : nullptr, histSize, histMin, histScale);
        if (t == 0 && meter && i > 1 && i % every == 0) meter->SetPos(static_cast<int>(i - 1));
    });
    if (meter) meter->SetPos(top);

    std::vector<double> out(static_cast<size_t>(n4), 0.0);
    const double B = static_cast<double>(H - 1) / outH;
    for (int j = 0; j < outH; ++j) {
        // The weighted rows are added up in out, so it must start from zero for each output row.
        std::fill(out.begin(), out.end(), 0.0);
        auto add = [&](int64_t r, double w) {
            // A row index outside the raster repeats the edge row instead of reading beyond
            // reduced.
            const double* row = reduced.data() + std::clamp<int64_t>(r, 0, H - 1) * n4;
            for (int64_t c = 0; c < n; ++c) out[static_cast<size_t>(c)] += w * row[c];
        };
        // The weighted sums become averages here; a divisor of 1 needs no pass.
        if (const double divisor = ReductionRowWeights(j, B, H, add); divisor != 1.0)
            for (int64_t c = 0; c < n; ++c) out[static_cast<size_t>(c)] /= divisor;
        if (cplx) {
            // Must come after the averaging and before the conversion, so that fromDouble writes
            // the sampled phases with the averaged amplitudes.
            phaseAt(out.data(), srcRow(sampleRows[static_cast<size_t>(j)]), outW,
                    sampleCols.data());
        }
        fromDouble(dst + static_cast<int64_t>(j) * dstStride, out.data(), outW);
        if (B <= 1 && meter) meter->StepIt();
    }
    return 1;
}

}  // namespace

int RasterHistAndDegradeToMemory(unsigned char* dst, int dstStride, int type, const void* src,
                                 int64_t srcStride, int, int64_t W, int64_t H, int outW, int outH,
                                 int threads, int64_t* hist, int64_t histSize, double histMin,
                                 double histScale, CMeterInfoBase* meter) {
    // At least two pixels are needed each way, as the steps in Reduce come from W - 1 and H - 1. A
    // refused call leaves dst and hist untouched.
    if (!pixtype::IsPixelType(type) || W <= 1 || H <= 1 || outW < 1 || outH < 1 || !dst || !src)
        return 0;
    return RunAsRDPExcept(
        [&] {
            return Reduce(dst, dstStride, type, src, srcStride, W, H, outW, outH, threads, hist,
                          histSize, histMin, histScale, meter);
        },
        kRDPExceptAllCancel);
}

// Reads stats.min and stats.max, so these must be set beforehand, and replaces stats.histogram.
// One pass over the source gives both the histogram and the small image in ex; the byte previews
// are then made from the small image alone. Both preview pointers may be null.
int RasterHistAndPreviewCalc(StatsTag& stats, PreViewTag* preview,
                             PreViewTagComplex* complexPreview, PreViewExTag* ex, int type,
                             const void* src, int64_t srcStride, int bytesPerPixel, int64_t W,
                             int64_t H, int threads, CMeterInfoBase* meter) {
    if (!ex || !pixtype::IsPixelType(type)) return 0;
    const double lower = stats.min;
    // Maps min to 0 and max to 255: limits 0 and 510 give a scale of 0.5. Equal limits give 0,
    // which avoids a division by zero.
    const double scale = stats.min < stats.max ? 255.0 / (stats.max - stats.min) : 0.0;
    ex->SetTypeData(type);
    const int recorded = ex->type_data;  // 10 is stored as 9
    const int bpp = GetSize(recorded);
    const int nThreads = std::max(threads, 1);
    // One block of 256 counters per thread. A block is 2048 bytes, a multiple of 64, so each one
    // starts on a 64-byte boundary.
    AlignedArray counters(int64_t{nThreads} * 256, 6);
    unsigned char* typed = ex->GetSourceData();
    int done = 0;
    {
        // The inner braces end the keeper's life once the reduction is over, and the former meter
        // text comes back then.
        CMeterKeeper text(meter, CMeterKeeper::kText);
        text.SetText("Calculation preview");
        if (type == 10) {
            // Reduce the 64-bit pixels themselves, then narrow to the recorded complex float.
            std::vector<double> wide(static_cast<size_t>(kSide) * kSide * 2);
            // The stride of kSide * 16 bytes is two 8-byte doubles per pixel.
            done = RasterHistAndDegradeToMemory(reinterpret_cast<unsigned char*>(wide.data()),
                                                kSide * 16, type, src, srcStride, bytesPerPixel, W,
                                                H, kSide, kSide, threads, counters.data(), 256,
                                                lower, scale, meter);
            if (done) {
                for (size_t i = 0; i < wide.size(); ++i) {
                    const auto f = static_cast<float>(wide[i]);
                    // Copying the bytes asks no float alignment of the buffer behind typed.
                    std::memcpy(typed + i * sizeof(float), &f, sizeof f);
                }
            }
        } else {
            done = RasterHistAndDegradeToMemory(typed, kSide * bpp, type, src, srcStride,
                                                bytesPerPixel, W, H, kSide, kSide, threads,
                                                counters.data(), 256, lower, scale, meter);
        }
    }
    // On failure stats.histogram and the byte previews keep their content, though ex already
    // carries the new type.
    if (!done) return 0;

    std::fill(std::begin(stats.histogram), std::end(stats.histogram), 0u);
    RasterHistSumAndLimitation(stats.histogram, counters.data(), nThreads, 256, kRasterHistLimit);

    unsigned char* rows[kSide];
    // The statistics function takes a table of row pointers, so one is built over the contiguous
    // small image.
    for (int i = 0; i < kSide; ++i) rows[i] = typed + static_cast<int64_t>(i) * kSide * bpp;
    StatsTag small, smallPhase;
    RealImagMinMaxTag smallReIm;
    RasterInitStatsRecords(small, smallPhase, smallReIm);
    // These limits come from the reduced pixels, not from the full raster in stats. The null meter
    // keeps this short step out of the progress.
    CMemoryMapRDP::g_afunCalcStats[recorded - 1](0, kSide, 0, kSide, rows, small, smallPhase,
                                                 smallReIm, threads, nullptr);
    const double pLower = small.min;
    // White is set at mean + 2 dev instead of the maximum, so a few very bright pixels do not
    // darken the rest. With min 10, mean 60 and dev 25 the scale is 255 / 100 = 2.55, and 110 maps
    // to 255. The divisor stays positive because the mean lies above min whenever min < max.
    const double pScale =
        small.min < small.max ? 255.0 / (small.mean + 2 * small.dev - small.min) : 0.0;

    unsigned char* ampl = ex->GetByteDataAmpl();
    if (recorded <= 8) {
        for (int i = 0; i < kSide; ++i) {
            unsigned char* line = ampl + i * kSide;
            g_afunReadLineToByte[recorded - 1](line, rows[i], kSide, pLower, pScale);
            // The plain preview holds the rows bottom up: row 0 goes to row kSide - 1. The images
            // in ex keep the source order.
            if (preview) std::memcpy(preview->data + (kSide - 1 - i) * kSide, line, kSide);
        }
    } else {
        unsigned char* phase = ex->GetByteDataPhase();
        // The complex table starts at type code 9, hence the different offset.
        const PFN_ReadLineComplexToByte toByte = g_afunReadLineComplexToByte[recorded - 9];
        for (int i = 0; i < kSide; ++i) {
            unsigned char* pLine = phase + i * kSide;
            unsigned char* aLine = ampl + i * kSide;
            // Phase uses a fixed scale from 0, so its grey levels compare between rasters;
            // amplitude is stretched to the limits of this image.
            toByte(pLine, rows[i], kSide, RDP_COMP_PHASE, 0.0, kPhaseToByte);
            toByte(aLine, rows[i], kSide, RDP_COMP_AMPLITUDE, pLower, pScale);
            if (complexPreview) {
                std::memcpy(complexPreview->phase + (kSide - 1 - i) * kSide, pLine, kSide);
                std::memcpy(complexPreview->ampl + (kSide - 1 - i) * kSide, aLine, kSide);
            }
        }
    }
    return 1;
}

// Static, so it works on pixels given by pointer and stride, without a raster object.
int CMemoryMapRDP::s_bHistAndDegradeToMemoryRDPLayer(
    unsigned char* destination, int destinationStride, int type, void* source, int64_t sourceStride,
    int sourceBytesPerPixel, int64_t width, int64_t height, int outWidth, int outHeight,
    int threads, int64_t* histogram, int64_t histogramSize, double histogramLow,
    double histogramScale, CMeterInfoBase* progress) {
    return RasterHistAndDegradeToMemory(destination, destinationStride, type, source, sourceStride,
                                        sourceBytesPerPixel, width, height, outWidth, outHeight,
                                        threads, histogram, histogramSize, histogramLow,
                                        histogramScale, progress);
}

int CMemoryMapRDP::s_bHistAndPreviewCalcRDPLayer(StatsTag& statistics, PreViewTag* preview,
                                                 PreViewTagComplex* complexPreview,
                                                 PreViewExTag* extendedPreview, int type,
                                                 void* source, int64_t sourceStride,
                                                 int bytesPerPixel, int64_t width, int64_t height,
                                                 int threads, CMeterInfoBase* progress) {
    return RasterHistAndPreviewCalc(statistics, preview, complexPreview, extendedPreview, type,
                                    source, sourceStride, bytesPerPixel, width, height, threads,
                                    progress);
}
