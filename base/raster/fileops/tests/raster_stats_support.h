#pragma once
// Fixtures of the statistics tests: rasters of any pixel type as bytes, raw and internal
// raster files in a temporary folder, a counting meter that can cancel, and the reference
// statistics of the in-memory kernels.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "MeterInfo.h"
#include "NullMeter.h"
#include "TempDir.h"
#include "RDPPixelTypes.h"
#include "RasterStats.h"
#include "ResourceStrings.h"
#include "sample_bytes.h"

namespace stats_fixture {

// w x h pixels of type, component c of pixel (x, y) from value(x, y, c).
struct Image {
    int type, w, h, bpp;
    std::vector<unsigned char> bytes;
    Image(int t, int width, int height, const std::function<double(int, int, int)>& value)
        : type(t), w(width), h(height), bpp(GetSize(t)) {
        const int comps = IsComplex(t) ? 2 : 1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < comps; ++c)
                    testing_samples::AppendComponent(bytes, t, value(x, y, c));
    }
    unsigned char* Row(int y) { return bytes.data() + static_cast<size_t>(y) * w * bpp; }
    int Stride() const { return w * bpp; }
    // The same pixels with each component's bytes reversed.
    std::vector<unsigned char> Swapped() const {
        std::vector<unsigned char> out = bytes;
        const int width = bpp / (IsComplex(type) ? 2 : 1);
        for (size_t i = 0; i + width <= out.size(); i += width)
            std::reverse(out.begin() + i, out.begin() + i + width);
        return out;
    }
};

// A varied pattern that fits every pixel type, signed types with negative values.
inline double Pattern(int type, int x, int y, int c) {
    const bool isSigned = type == 2 || type == 4 || type == 6 || type == 7 || type == 8 ||
                          type == 9 || type == 10 || type == 12 || type == 14 || type == 16;
    const double v = (x * 7 + y * 13 + c * 5) % 23;
    return isSigned ? v - 11 : v;
}

using TempDir = ::TempDir;

// Counts steps; throws the cancellation at step cancelAt (0: never).
class CountingMeter : public NullMeter {
public:
    int steps = 0;
    int cancelAt = 0;
    void GetRange(int* lower, int* upper) override { *lower = *upper = 0; }
    void GetPos(int* position) override { *position = steps; }
    int SetStep(int) override { return 1; }
    void StepIt() override {
        ++steps;
        if (cancelAt > 0 && steps >= cancelAt) AfxThrowRDPExcept(kRdpCancel);
    }
};

// Statistics of the in-memory kernels (with histogram) of the image.
struct Reference {
    StatsTag stats, phase;
    RealImagMinMaxTag reIm;
    explicit Reference(Image& img) {
        std::vector<unsigned char*> rows;
        for (int y = 0; y < img.h; ++y) rows.push_back(img.Row(y));
        RasterInitStatsRecords(stats, phase, reIm);
        EXPECT_EQ(RasterStatsCalc(rows.data(), img.type, 0, img.w, 0, img.h, 1, 1, nullptr, stats,
                                  phase, reIm),
                  1);
    }
};

inline void ExpectSameStats(const StatsTag& got, const StatsTag& want, bool withHist) {
    EXPECT_EQ(got.min, want.min);
    EXPECT_EQ(got.max, want.max);
    EXPECT_NEAR(got.mean, want.mean, 1e-9 * (1 + std::fabs(want.mean)));
    EXPECT_NEAR(got.dev, want.dev, 1e-9 * (1 + std::fabs(want.dev)));
    if (!withHist) return;
    for (int b = 0; b < 256; ++b) EXPECT_EQ(got.histogram[b], want.histogram[b]) << "bin " << b;
}

// Message boxes become silent for the test's lifetime.
struct SilentBoxes {
    int old = g_iSetTypeApp(2);
    ~SilentBoxes() { g_iSetTypeApp(old); }
};

}  // namespace stats_fixture
