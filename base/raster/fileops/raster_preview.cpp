// 200 x 200 previews of rasters (tags 4 and 6) from files and from rows in memory.
#include "RasterPreview.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "DisplayConvert.h"
#include "LineDoubleConvert.h"
#include "LineStatistics.h"
#include "RDPPixelTypes.h"
#include "ReducedCopy.h"
#include "plat/wintypes.h"

namespace {

constexpr int kSide = kRDPPreviewSide;
constexpr double kInvCount = 2.5e-5;               // 1 / 40000
constexpr double kPhaseScale = 40.58451048843331;  // 255 / (2 pi)

struct Stretch {
    double offset = 0;
    double scale = 0;
};

// Minimum to mean + 2 deviations of the values (amplitudes of complex types) onto 0..255.
Stretch Measure(BYTE* samples, int type) {
    const int rowBytes = kSide * GetSize(type);
    double first = 0;
    g_afunToDoubleAmpl[type - 1](samples, &first, IsComplex(type) ? 2 : 1);
    double mn = first, mx = first, sum = 0, sq = 0, phaseSum = 0, phaseSq = 0;
    double reMin = DBL_MAX, reMax = -DBL_MAX, imMin = DBL_MAX, imMax = -DBL_MAX;
    for (int r = 0; r < kSide; ++r)
        StatsCalc(samples + r * rowBytes, type, 1, kSide, mn, mx, sum, sq, phaseSum, phaseSq, reMin,
                  reMax, imMin, imMax);
    const double mean = sum * kInvCount;
    const double dev = std::sqrt(std::fabs(sq * kInvCount - mean * mean));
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
        std::memcpy(bottomUp + (kSide - 1 - r) * kSide, row, kSide);
    }
}

using Resampler = std::function<int(BYTE* area, int rowBytes, int type)>;

int Build(PreViewTag* preview, PreViewTagComplex* complexPreview, PreViewExTag* extended, int type,
          const Resampler& resample, bool bytesAreSamples) {
    if (!extended || type < 1 || type > 16) return 0;
    const bool complex = IsComplex(type) != 0;
    if (complex ? !complexPreview : !preview) return 0;
    const int stored = type == RDP_CFLOAT64 ? RDP_CFLOAT32 : type;
    const int rowBytes = kSide * GetSize(stored);
    // Resampled aside first, so that a failure leaves the records as they were.
    std::vector<BYTE> samples(static_cast<size_t>(rowBytes) * kSide);
    if (!resample(samples.data(), rowBytes, stored)) return 0;

    extended->SetTypeData(type);
    std::memcpy(extended->GetSourceData(), samples.data(), samples.size());
    const Stretch s = bytesAreSamples && stored == RDP_UINT8 ? Stretch{0.0, 1.0}
                                                             : Measure(samples.data(), stored);
    BytePlane(samples.data(), stored, RDP_COMP_AMPLITUDE, s, extended->GetByteDataAmpl(),
              complex ? complexPreview->ampl : preview->data);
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
    return Build(
        preview, complexPreview, extended, type,
        [&](BYTE* area, int rowBytes, int stored) {
            return DegradeRowsToMemory(area, rowBytes, stored, firstPixel, rowStride, type, width,
                                       rows, kSide, kSide, meter);
        },
        true);
}
