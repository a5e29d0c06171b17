// Statistics of all four quantities of a complex raster file in one reading.
#include <cstring>
#include <vector>

#include "ComplexStatistics.h"
#include "PixelTypeTraits.h"
#include "RDPPixelTypes.h"
#include "raster/fileops/raster_stats_engine.h"

using namespace rstats;

// Reads the file in one statistics pass and at most one histogram pass, then makes the previews.
// Real types are accepted too: their values go to stats and the other records are stored empty.
// Returns 1 when done, 0 when arguments are refused, the file cannot be used or a pass fails; a
// failed pass skips the previews.
int CalcStatisticsOfComplexImage(
    const char* path, int rowStride, int pixelStride, int64_t dataOffset, int type, int width,
    int rows, int swap, int statistics, int amplitudeHistogram, int phaseHistogram,
    int realHistogram, int imagHistogram, StatsTag* stats, StatsTag* phaseStats,
    StatsTag* realStats, StatsTag* imagStats, RealImagMinMaxTag* reIm, PreViewTag* preview,
    PreViewTagComplex* complexPreview, PreViewExTag* extendedPreview, CMeterInfoBase* meter, int,
    int64_t* amplitudeMinCount, int64_t* amplitudeMaxCount, int64_t* phaseMinCount,
    int64_t* phaseMaxCount, int64_t* realMinCount, int64_t* realMaxCount, int64_t* imagMinCount,
    int64_t* imagMaxCount) {
    if (!path || !pixtype::IsPixelType(type) || width < 0 || rows < 0) return 0;
    // The amplitude histogram needs this record both for its range and as its destination.
    if ((statistics || amplitudeHistogram) && !stats) return 0;
    const bool complex = pixtype::IsComplexType(type);
    if (!complex && phaseHistogram) {
        phaseHistogram = realHistogram = imagHistogram = 0;
        complexPreview = nullptr;
    }
    if (!complex) complexPreview = nullptr;

    FileBands source;
    // Three outcomes: positive goes on, 0 shows the open error, and a negative value returns 0
    // without a message.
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
        const bool fusedPhase = statistics && phaseHistogram && phaseStats && complex;
        uint32_t phaseBins[256] = {};
        if (statistics) {
            Quantities q;
            // Only the quantities that reach a record.
            const unsigned need =
                !complex
                    ? kQReal
                    : kQAmplitude | (phaseStats || phaseMinCount || phaseMaxCount ? kQPhase : 0u) |
                          (realStats || realMinCount || realMaxCount || reIm ? kQReal : 0u) |
                          (imagStats || imagMinCount || imagMaxCount || reIm ? kQImag : 0u);
            if (!StatsPass(source, q, need, meter, fusedPhase ? phaseBins : nullptr)) return 0;
            StoreStats(q.Value(type), stats, false, amplitudeMinCount, amplitudeMaxCount);
            StoreStats(q.phase, phaseStats, true, phaseMinCount, phaseMaxCount);
            // A real type's value accumulator serves tag 5 as its real part; its real
            // record stays empty, as its imaginary and phase records do.
            const Acc empty;
            StoreStats(complex ? q.real : empty, realStats, true, realMinCount, realMaxCount);
            StoreStats(q.imag, imagStats, true, imagMinCount, imagMaxCount);
            StoreRealImag(q, reIm);
        }
        std::vector<HistRequest> requests;
        const bool phaseWanted = phaseHistogram && phaseStats;
        if (phaseWanted && !fusedPhase)
            requests.push_back({RDP_COMP_PHASE, 0.0, kPhaseScale, phaseStats->histogram});
        // The range requests read records that the block above has just filled, so they cannot be
        // built earlier. When statistics is 0, they use the values the caller left there.
        if (amplitudeHistogram) requests.push_back(RangeRequest(RDP_COMP_AMPLITUDE, *stats));
        // Without its record, a real or imaginary histogram is dropped silently, whereas a missing
        // amplitude record was refused at the start.
        if (realHistogram && realStats) requests.push_back(RangeRequest(RDP_COMP_REAL, *realStats));
        if (imagHistogram && imagStats) requests.push_back(RangeRequest(RDP_COMP_IMAG, *imagStats));
        if (!requests.empty() || fusedPhase) {
            // Nothing is left to count, but the meter still advances by the rows a histogram pass
            // would have taken.
            if (requests.empty())
                StepRows(meter, source.Count());
            else if (!HistPass(source, requests, meter))
                return 0;
            // Reached only after a successful histogram pass, so a failure or cancellation leaves
            // the phase histogram as it was.
            if (fusedPhase) std::memcpy(phaseStats->histogram, phaseBins, sizeof phaseBins);
        }
        FilePreviews(preview, complexPreview, extendedPreview, type, path, meter);
        return 1;
    });
}
