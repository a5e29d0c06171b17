// 200 x 200 previews of rasters (tags 4 and 6) from files and from rows in memory.
#include "RasterPreview.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "DisplayConvert.h"
#include "LineDoubleConvert.h"
#include "LineStatistics.h"
#include "RDPPixelTypes.h"
#include "ByteOrder.h"
#include "ReducedCopy.h"
#include "plat/file_checks.h"
#include "plat/status.h"
#include "plat/wintypes.h"

namespace {

constexpr int kSide = kRDPPreviewSide;
// Tied to kSide: 200 * 200 = 40000 samples enter Measure's sums, so a change of one needs a change
// of the other.
constexpr double kInvCount = 2.5e-5;               // 1 / 40000
constexpr double kPhaseScale = 40.58451048843331;  // 255 / (2 pi)

// A linear mapping onto display bytes: offset is the value that lands on 0 and scale the number of
// byte steps per unit of value.
struct Stretch {
    double offset = 0;
    double scale = 0;
};

// Minimum to mean + 2 deviations of the values (amplitudes of complex types) onto 0..255.
Stretch Measure(BYTE* samples, int type) {
    const int rowBytes = kSide * GetSize(type);
    double first = 0;
    // The extremes start from the first sample, an amplitude for complex types, so no sentinel can
    // survive into the range. The table is indexed from type 1, which Build's range check
    // guarantees.
    g_afunToDoubleAmpl[type - 1](samples, &first, IsComplex(type) ? 2 : 1);
    double mn = first, mx = first, sum = 0, sq = 0, phaseSum = 0, phaseSq = 0;
    double reMin = DBL_MAX, reMax = -DBL_MAX, imMin = DBL_MAX, imMax = -DBL_MAX;
    for (int r = 0; r < kSide; ++r)
        StatsCalc(samples + r * rowBytes, type, 1, kSide, mn, mx, sum, sq, phaseSum, phaseSq, reMin,
                  reMax, imMin, imMax);
    const double mean = sum * kInvCount;
    // Rounding can take the difference of two nearly equal terms slightly below zero; fabs keeps
    // sqrt from returning NaN then.
    const double dev = std::sqrt(std::fabs(sq * kInvCount - mean * mean));
    // A flat area has no deviation and its mean is its minimum, so the division below would be by
    // zero. Otherwise, with minimum 10, mean 100 and deviation 20, the scale is 255 / 130, and the
    // value 140 reaches 255.
    if (mn == mx) return {mn, 0.0};
    return {mn, 255.0 / (2.0 * dev + mean - mn)};
}

// Bytes of one component into the extended record (top-down) and a tag-4 plane (bottom-up).
void BytePlane(BYTE* samples, int type, int component, Stretch s, uint8_t* topDown,
               uint8_t* bottomUp) {
    const int pixel = GetSize(type);
    for (int r = 0; r < kSide; ++r) {
        uint8_t* row = topDown + r * kSide;
        ReadLineToByte(row, 1, samples + r * kSide * pixel, pixel, type, component, 0, kSide,
                       &s.offset, &s.scale);
        // Row 0 of the record becomes row 199 of the plane, at byte 39800, so both hold the same
        // bytes in opposite row order.
        std::memcpy(bottomUp + (kSide - 1 - r) * kSide, row, kSide);
    }
}

using Resampler = std::function<int(BYTE* area, int rowBytes, int type)>;

// Common path of the entry points: the resampler fills a packed 200 x 200 area of the stored type,
// from which the extended record and the tag-4 planes are made. Returns 1 on success and 0 with
// the records untouched.
int Build(PreViewTag* preview, PreViewTagComplex* complexPreview, PreViewExTag* extended, int type,
          const Resampler& resample, bool bytesAreSamples) {
    if (!extended || type < 1 || type > 16) return 0;
    const bool complex = IsComplex(type) != 0;
    if (complex ? !complexPreview : !preview) return 0;
    // Double complex samples are kept as float complex, so everything below must work with stored
    // for sizes and conversions. A row then takes half the bytes.
    const int stored = type == RDP_CFLOAT64 ? RDP_CFLOAT32 : type;
    const int rowBytes = kSide * GetSize(stored);
    // Resampled aside first, so that a failure leaves the records as they were.
    std::vector<BYTE> samples(static_cast<size_t>(rowBytes) * kSide);
    if (!resample(samples.data(), rowBytes, stored)) return 0;

    extended->SetTypeData(type);
    std::memcpy(extended->GetSourceData(), samples.data(), samples.size());
    // With bytesAreSamples, 8-bit samples keep their values under offset 0 and scale 1, so a pixel
    // of 77 is shown as 77. Other cases get the measured stretch.
    const Stretch s = bytesAreSamples && stored == RDP_UINT8 ? Stretch{0.0, 1.0}
                                                             : Measure(samples.data(), stored);
    BytePlane(samples.data(), stored, RDP_COMP_AMPLITUDE, s, extended->GetByteDataAmpl(),
              complex ? complexPreview->ampl : preview->data);
    // The phase needs no measured range: its scale is fixed, so pi falls at 127.5, the middle of
    // the byte range.
    if (complex)
        BytePlane(samples.data(), stored, RDP_COMP_PHASE, {0.0, kPhaseScale},
                  extended->GetByteDataPhase(), complexPreview->phase);
    return 1;
}

}  // namespace

int PreviewCalc(PreViewTag* preview, PreViewTagComplex* complexPreview, PreViewExTag* extended,
                int type, const char* path, CMeterInfoBase* meter) {
    return Build(
        preview, complexPreview, extended, type,
        [&](BYTE* area, int rowBytes, int stored) {
            return DegradeToMemory(area, rowBytes, stored, path, kSide, kSide, meter);
        },
        false);
}

int PreviewCalcRDPLayer(PreViewTag* preview, PreViewTagComplex* complexPreview,
                        PreViewExTag* extended, int type, void* firstPixel, int rowStride, int,
                        int width, int rows, CMeterInfoBase* meter) {
    // The unnamed argument is not passed on, so pixels must lie packed within a row; rowStride
    // alone tells the distance between rows.
    return Build(
        preview, complexPreview, extended, type,
        [&](BYTE* area, int rowBytes, int stored) {
            return DegradeRowsToMemory(area, rowBytes, stored, firstPixel, rowStride, type, width,
                                       rows, kSide, kSide, meter);
        },
        true);
}

namespace {
constexpr int kRawSamples = 2 * kSide;  // pixels taken across and down a raw raster
constexpr int64_t kMaxRawSpan = int64_t{16} << 20;  // bytes of one row read at once
}  // namespace

// Picks up to 400 x 400 pixels through the reader, puts them into machine byte order and leaves
// the rest to Build. All layout checks come before the first read.
int PreviewCalcRaw(PreViewTag* preview, PreViewTagComplex* complexPreview,
                   const RawRasterLayout& L, int64_t size, const RawBytesReader& read) {
    const int type = L.type;
    if (type < 1 || type > 16 || !read || size <= 0) return 0;
    const int pixel = GetSize(type);
    // The row stride need only hold one pixel, not a whole row, so layouts whose columns are
    // stored one after another pass as well.
    if (L.width < 2 || L.height < 2 || L.offset < 0 || L.pixelStride < pixel ||
        L.rowStride < pixel)
        return 0;
    // The last pixel must lie in the source; the products are kept below 2^62.
    constexpr int64_t kLimit = int64_t{1} << 62;
    // Dividing the limit instead of multiplying the operands keeps the test itself from
    // overflowing.
    if (L.pixelStride > kLimit / L.width || L.rowStride > kLimit / L.height) return 0;
    const int64_t lastRow = (L.height - 1) * L.rowStride, lastColumn = (L.width - 1) * L.pixelStride;
    // For 100 x 50 pixels of 4 bytes with strides 4 and 400 at offset 0, the end is 19600 + 396 +
    // 4 = 20000, which size must reach. The first comparison makes sure that the sum in the second
    // cannot overflow.
    if (L.offset > kLimit - lastRow - lastColumn - pixel ||
        L.offset + lastRow + lastColumn + pixel > size)
        return 0;
    const int sw = std::min(L.width, kRawSamples), sh = std::min(L.height, kRawSamples);
    std::vector<int64_t> columns(static_cast<size_t>(sw));
    // Evenly spread source columns, rounded down: of 1000 columns, 400 are taken, with i = 1
    // giving 2 and i = 399 giving 997. Up to 400 columns, each is taken once.
    for (int i = 0; i < sw; ++i) columns[static_cast<size_t>(i)] = int64_t{i} * L.width / sw;
    const size_t sampleRow = static_cast<size_t>(sw) * static_cast<size_t>(pixel);
    std::vector<BYTE> samples(sampleRow * static_cast<size_t>(sh));
    const int64_t span = columns.back() * L.pixelStride + pixel;
    // An empty buffer is the mark for reading pixel by pixel below. The span ends with the last
    // column taken, so a read does not run on to the end of the stride.
    std::vector<BYTE> row(span <= kMaxRawSpan ? static_cast<size_t>(span) : 0);
    for (int j = 0; j < sh; ++j) {
        const int64_t start = L.offset + (int64_t{j} * L.height / sh) * L.rowStride;
        BYTE* out = samples.data() + static_cast<size_t>(j) * sampleRow;
        if (!row.empty()) {
            if (!read(start, row.data(), row.size())) return 0;
            for (int i = 0; i < sw; ++i)
                std::memcpy(out + static_cast<size_t>(i) * pixel,
                            row.data() + columns[static_cast<size_t>(i)] * L.pixelStride, pixel);
        } else {  // a row too long to read whole: its pixels one by one
            for (int i = 0; i < sw; ++i)
                if (!read(start + columns[static_cast<size_t>(i)] * L.pixelStride,
                          out + static_cast<size_t>(i) * pixel, static_cast<size_t>(pixel)))
                    return 0;
        }
    }
    if (L.swap) {
        // Complex pixels are swapped part by part; swapping the whole pixel would also exchange
        // the real and imaginary parts.
        const int component = IsComplex(type) ? pixel / 2 : pixel;
        if (component > 1)
            SwapData(samples.data(), component,
                     static_cast<int>(samples.size() / static_cast<size_t>(component)));
    }
    // Build refuses a null extended record, and this entry point has none to offer its caller, so
    // a temporary one takes that output.
    const auto extended = std::make_unique<PreViewExTag>();
    return Build(
        preview, complexPreview, extended.get(), type,
        [&](BYTE* area, int rowBytes, int stored) {
            return DegradeRowsToMemory(area, rowBytes, stored, samples.data(),
                                       static_cast<int64_t>(sampleRow), type, sw, sh, kSide,
                                       kSide, nullptr);
        },
        false);
}

int PreviewCalcRawFile(PreViewTag* preview, PreViewTagComplex* complexPreview,
                       const RawRasterLayout& layout, const char* path) {
    plat::InputFile file;
    if (!path || file.Open(path) != plat::kOk) return 0;
    return PreviewCalcRaw(preview, complexPreview, layout, file.Size(),
                          [&](int64_t at, void* buffer, size_t n) {
                              // A short read counts as a failure, so PreviewCalcRaw does not go on
                              // with a partly filled buffer.
                              return file.ReadAt(at, buffer, n) == static_cast<int64_t>(n);
                          });
}

void PreviewToThumbnail(const uint8_t* preview, const RDPPaletteTag* palette, int width,
                        int height, unsigned char* pixels, int rowStride) {
    if (!preview || !pixels) return;
    // Anything beyond 200 x 200 in the target keeps its former contents; a smaller target gets the
    // upper left part, without scaling.
    const int w = std::min(width, kSide), h = std::min(height, kSide);
    for (int r = 0; r < h; ++r) {
        unsigned char* row = pixels + int64_t{r} * rowStride;
        for (int c = 0; c < w; ++c) {
            const uint8_t v = preview[r * kSide + c];
            unsigned char* px = row + 3 * c;
            if (palette) {
                // The palette channels are written in reverse order, as the three bytes of a pixel
                // in a 24-bit bitmap require.
                px[0] = palette->entries[v][2];
                px[1] = palette->entries[v][1];
                px[2] = palette->entries[v][0];
            } else {
                px[0] = px[1] = px[2] = v;
            }
        }
    }
}
