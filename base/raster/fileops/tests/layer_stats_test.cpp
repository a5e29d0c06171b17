// The memory entry point against the file entry point over the same pixels.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "FileStatistics.h"
#include "RDPLayer.h"
#include "TempDir.h"
#include "raster_stats_support.h"

namespace {

// Length of the zero-filled header put before the pixels in the file. The file call gets it as its
// data offset, while the memory call is handed the first pixel directly.
constexpr int kHead = 16;

// The counts and the return value start at -1, which a successful call does not give, so a call
// that leaves them alone shows up in the checks.
struct Result {
    StatsTag stats, phase;
    RealImagMinMaxTag reIm;
    int64_t minCount = -1, maxCount = -1;
    int result = -1;
};

struct Options {
    int swap, statistics, histogram, phaseHistogram, component, step;
};

// The records are compared byte by byte, histograms included, so this is stricter than comparing
// fields: 0.0 and -0.0 differ here although == calls them equal.
bool Same(const Result& a, const Result& b) {
    return a.result == b.result && std::memcmp(&a.stats, &b.stats, sizeof a.stats) == 0 &&
           std::memcmp(&a.phase, &b.phase, sizeof a.phase) == 0 &&
           std::memcmp(&a.reIm, &b.reIm, sizeof a.reIm) == 0 && a.minCount == b.minCount &&
           a.maxCount == b.maxCount;
}

class LayerStatistics : public ::testing::Test {
protected:
    // Both entry points over the image's bytes (stored as given), sampled with o.step.
    void Both(stats_fixture::Image& img, const std::vector<unsigned char>& bytes, const Options& o,
              Result& memory, Result& file) {
        // Sampling is expressed through the strides alone: both grow by n while width and height
        // shrink by n. For the 14 x 9 image a step of 2 gives 7 x 4 and a step of 3 gives 4 x 3;
        // the division rounds down, so the last sample stays inside the image.
        const int n = o.step;
        const int w = img.w / n, h = img.h / n;
        // A separate copy goes to the call, so the original bytes remain for checking that the
        // block was not changed.
        std::vector<unsigned char> block = bytes;
        memory.result = CalcStatisticsRDPLayer(
            int64_t{img.Stride()} * n, int64_t{img.bpp} * n, block.data(), img.type, w, h, o.swap,
            o.statistics, o.histogram, o.phaseHistogram, &memory.stats, &memory.phase, &memory.reIm,
            nullptr, nullptr, nullptr, nullptr, o.component, &memory.minCount, &memory.maxCount);
        EXPECT_EQ(block, bytes) << "the block is only read";
        // The file is rewritten under one name for each set of options, so the call below reads
        // the bytes written just before it.
        const std::string path =
            dir.Write("f.raw", std::string(kHead, '\0') + std::string(bytes.begin(), bytes.end()));
        file.result = CalcStatistics(path.c_str(), img.Stride() * n, img.bpp * n, kHead, img.type,
                                     w, h, o.swap, o.statistics, o.histogram, o.phaseHistogram,
                                     &file.stats, &file.phase, &file.reIm, nullptr, nullptr,
                                     nullptr, o.component, &file.minCount, &file.maxCount);
    }
    TempDir dir;
};

TEST_F(LayerStatistics, EveryOptionAgreesWithTheFileStatistics) {
    // The columns follow the fields of Options: swap, statistics, histogram, phaseHistogram,
    // component, step. The row {1, 1, 1, 1, 1, 2} thus means swapped bytes, all passes on,
    // component 1 and a step of 2.
    const Options options[] = {
        {0, 1, 1, 1, 0, 1}, {1, 1, 1, 1, 0, 1}, {0, 1, 1, 0, 1, 1}, {0, 1, 1, 1, 2, 1},
        {1, 1, 1, 1, 1, 2}, {0, 1, 0, 0, 0, 3}, {0, 0, 0, 1, 0, 1}, {1, 0, 0, 1, 0, 2},
    };
    for (int type : {RDP_SINT16, RDP_FLOAT64, RDP_CFLOAT32, RDP_CSINT16, RDP_CUINT8}) {
        stats_fixture::Image img(type, 14, 9, [&](int x, int y, int c) {
            return stats_fixture::Pattern(type, x, y, c);
        });
        for (const bool stored_swapped : {false, true}) {
            const std::vector<unsigned char> bytes = stored_swapped ? img.Swapped() : img.bytes;
            for (const Options& o : options) {
                // The swap flag has to match the byte order of the stored pixels, so five rows run
                // on the plain bytes and three on the swapped ones.
                if (o.swap != int(stored_swapped)) continue;
                SCOPED_TRACE(testing::Message()
                             << "type " << type << " swap " << o.swap << " stats " << o.statistics
                             << " hist " << o.histogram << " phase " << o.phaseHistogram
                             << " component " << o.component << " step " << o.step);
                Result memory, file;
                Both(img, bytes, o, memory, file);
                EXPECT_TRUE(Same(memory, file));
                EXPECT_EQ(memory.result, 1);
                // Even a successful call leaves this flag at 0 in the main record. The phase
                // record differs: its flag is set to 1 by the statistics pass, as checked below.
                EXPECT_EQ(memory.stats.stats_ready, 0) << "the caller's flag";
                // Types from 9 upward are complex and have a phase. Without the statistics option
                // the phase extremes are not computed, so they are not checked.
                if (o.statistics && type >= 9) {
                    EXPECT_EQ(memory.phase.stats_ready, 1);
                    // The phase extremes are those of the pixels.
                    EXPECT_EQ(memory.phase.min, file.phase.min);
                    // Phases lie in 0 up to but excluding 2 pi, hence the strict comparison.
                    EXPECT_LT(memory.phase.max, 2 * M_PI);
                }
            }
        }
    }
}

// Direct checks of the options that the comparison could hide if both sides shared a fault.
TEST_F(LayerStatistics, OptionsChooseTheirQuantities) {
    // Complex 16-bit pixels (x - 1, -y) of 3 x 2: real -1..1, imaginary -1..0.
    std::vector<int16_t> px;
    // Pixels are appended in row order: (-1, 0), (0, 0), (1, 0), then (-1, -1), (0, -1), (1, -1).
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) px.insert(px.end(), {int16_t(x - 1), int16_t(-y)});
    // The data is taken by value, so one call cannot affect the pixels of the next. A row is 3
    // pixels of 4 bytes, which gives the stride of 12.
    const auto calc = [&](int swap, int component, std::vector<int16_t> data) {
        Result r;
        r.result = CalcStatisticsRDPLayer(12, 4, data.data(), RDP_CSINT16, 3, 2, swap, 1, 1, 1,
                                          &r.stats, &r.phase, &r.reIm, nullptr, nullptr, nullptr,
                                          nullptr, component, &r.minCount, &r.maxCount);
        return r;
    };
    // Component 1 selects the real parts -1, 0, 1, -1, 0, 1. Both extremes occur twice, and with a
    // scale of 255 / 2 they fall into bins 0 and 255.
    const Result real = calc(0, 1, px);
    EXPECT_EQ(real.stats.min, -1);
    EXPECT_EQ(real.stats.max, 1);
    EXPECT_EQ(real.minCount, 2);
    EXPECT_EQ(real.maxCount, 2);
    EXPECT_EQ(real.stats.histogram[0], 2u);
    EXPECT_EQ(real.stats.histogram[255], 2u);
    // Component 2 selects the imaginary parts, three zeros and then three times -1.
    const Result imag = calc(0, 2, px);
    EXPECT_EQ(imag.stats.min, -1);
    EXPECT_EQ(imag.stats.max, 0);
    EXPECT_EQ(imag.minCount, 3);
    // Component 0 selects the amplitudes 1, 0, 1, sqrt(2), 1, sqrt(2), so the minimum occurs once.
    const Result amp = calc(0, 0, px);
    EXPECT_EQ(amp.stats.min, 0);
    EXPECT_DOUBLE_EQ(amp.stats.max, std::sqrt(2.0));
    EXPECT_EQ(amp.minCount, 1);
    // Phases: 0 at (1, 0), pi at (-1, 0) and (-1, -1) 5 pi / 4, (0, -1) 3 pi / 2, (1, -1) 7 pi / 4;
    // (0, 0) has phase 0.
    EXPECT_EQ(amp.phase.min, 0);
    EXPECT_DOUBLE_EQ(amp.phase.max, 7 * M_PI / 4);
    EXPECT_EQ(amp.phase.stats_ready, 1);
    // The two pixels with phase 0 are (0, 0) and (1, 0).
    EXPECT_EQ(amp.phase.histogram[0], 2u);
    // Pi maps to 127.5, which truncates to bin 127. The next phase, 5 pi / 4, maps to 159.375, so
    // (-1, 0) is alone in this bin.
    EXPECT_EQ(amp.phase.histogram[int(M_PI * 255 / (2 * M_PI))], 1u);

    std::vector<int16_t> swapped = px;
    // The conversion to unsigned comes first because a right shift of a negative value would bring
    // in sign bits. The value 1 becomes 0x0100, and the outer cast drops what the left shift
    // pushes above 16 bits.
    for (int16_t& v : swapped) v = static_cast<int16_t>(uint16_t(v) >> 8 | uint16_t(v) << 8);
    const Result back = calc(1, 1, swapped);
    EXPECT_TRUE(Same(back, real));
}

}  // namespace
