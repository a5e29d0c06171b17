// The close passes of a file layer on several threads: the statistics and histograms equal
// those of one scan of the sampled pixels, alike for any number of threads, in row and block
// layout; a cancel during them stops every thread and leaves no file.
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ThreadCount.h"
#include "file_layer_fixture.h"

using namespace flt;

namespace {

class FileLayerParallelTest : public TempDirTest {};

double Field(int x, int y, int c) {
    return double((x * 7919 + y * 104729 + c * 31 + x * y) % 997) - 498.0 + (x % 3) * 0.25;
}

// Components of pixel (x, y) of img as the layer stores them.
void Components(const std::vector<uint8_t>& img, int width, int type, int x, int y, double& re,
                double& im) {
    const int p = GetSize(type);
    const size_t at = (size_t(y) * width + x) * p;
    switch (GetComponentType(type)) {
        case 4:
            re = At<int16_t>(img, at);
            im = IsComplex(type) ? At<int16_t>(img, at + 2) : 0;
            break;
        case 6:
            re = At<int32_t>(img, at);
            im = IsComplex(type) ? At<int32_t>(img, at + 4) : 0;
            break;
        case 7:
            re = At<float>(img, at);
            im = IsComplex(type) ? At<float>(img, at + 4) : 0;
            break;
        default:
            re = At<double>(img, at);
            im = IsComplex(type) ? At<double>(img, at + 8) : 0;
            break;
    }
}

double PhaseOf(int type, double re, double im) {
    switch (GetComponentType(type)) {
        case 4:
            return Arg(static_cast<short>(re), static_cast<short>(im));
        case 6:
            return Arg(static_cast<int>(re), static_cast<int>(im));
        case 7:
            return Arg(static_cast<float>(re), static_cast<float>(im));
        default:
            return Arg(re, im);
    }
}

// One scan of the sampled pixels in order, by the rules of the close passes.
struct Scan {
    StatsTag stats, phase;
    RealImagMinMaxTag reIm;
    Scan(const std::vector<uint8_t>& img, int w, int h, int type, int step) {
        const bool cplx = IsComplex(type) != 0;
        double re, im;
        Components(img, w, type, 0, 0, re, im);
        // The sums in extended precision: the reference the passes' rounding is held to.
        double mn = cplx ? std::sqrt(re * re + im * im) : re, mx = mn;
        long double sum = 0, sq = 0, ps = 0, psq = 0;
        double rmn = re, rmx = re, imn = im, imx = im;
        for (int y = 0; y < h; y += step)
            for (int x = 0; x < w / step * step; x += step) {
                Components(img, w, type, x, y, re, im);
                const double v = cplx ? std::sqrt(re * re + im * im) : re;
                mn = std::min(mn, v);
                mx = std::max(mx, v);
                sum += v;
                sq += v * v;
                if (cplx) {
                    const double a = PhaseOf(type, re, im);
                    ps += a;
                    psq += a * a;
                    rmn = std::min(rmn, re), rmx = std::max(rmx, re);
                    imn = std::min(imn, im), imx = std::max(imx, im);
                }
            }
        const long double n = static_cast<long double>((h - 1) / step + 1) * (w / step);
        stats.min = mn, stats.max = mx;
        stats.mean = static_cast<double>(sum / n);
        stats.dev = static_cast<double>(std::sqrt(std::fabs(sq / n - (sum / n) * (sum / n))));
        phase.mean = static_cast<double>(ps / n);
        phase.dev = static_cast<double>(std::sqrt(std::fabs(psq / n - (ps / n) * (ps / n))));
        reIm.real_min = rmn, reIm.real_max = rmx, reIm.imag_min = imn, reIm.imag_max = imx;
        const double scale = mx != mn ? 255.0 / (mx - mn) : 0.0;
        for (int y = 0; y < h; y += step)
            for (int x = 0; x < w; x += step) {
                Components(img, w, type, x, y, re, im);
                const double b = ((cplx ? std::sqrt(re * re + im * im) : re) - mn) * scale;
                ++stats.histogram[b >= 0 ? static_cast<int>(std::min(b, 255.0)) : 0];
                if (cplx)
                    ++phase.histogram[std::clamp(
                        static_cast<int>(PhaseOf(type, re, im) * 40.58451048843331), 0, 255)];
            }
        for (int b = 0; b < 256; ++b) {
            stats.histogram[b] *= step * step;
            phase.histogram[b] *= step * step;
        }
    }
};

struct Closed {
    StatsTag stats, phase;
    RealImagMinMaxTag reIm;
    bool operator==(const Closed& o) const {
        return std::memcmp(&stats, &o.stats, sizeof stats) == 0 &&
               std::memcmp(&phase, &o.phase, sizeof phase) == 0 &&
               std::memcmp(&reIm, &o.reIm, sizeof reIm) == 0;
    }
};

void ExpectNear(double got, double want) {
    EXPECT_NEAR(got, want, 1e-12 * std::fabs(want));
}

}  // namespace

TEST_F(FileLayerParallelTest, ClosePassesEqualOneScanOnAnyThreadCount) {
    struct Case {
        int type, w, h, step;
        DWORD mode;
    } cases[] = {
        {RDP_FLOAT32, 2001, 1100, 1, 1},  // several batches of rows
        {RDP_SINT16, 333, 517, 3, 0},    {RDP_FLOAT64, 97, 301, 2, 1},
        {RDP_CFLOAT32, 1001, 700, 1, 0}, {RDP_CSINT16, 251, 403, 3, 1},
        {RDP_CSINT16, 251, 203, 1, 1},  // every pixel: the part extremes from the integers
        {RDP_CSINT32, 129, 257, 1, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << c.type << " " << c.w << " x " << c.h << " step " << c.step);
        auto img = Image(c.w, c.h, c.type,
                         [](int x, int y) { return std::pair(Field(x, y, 0), Field(x, y, 1)); });
        const Scan scan(img, c.w, c.h, c.type, c.step);
        Closed first;
        for (int threads : {1, 3, 8}) {
            ThreadCount count(threads);
            CFileLayer layer;
            ASSERT_EQ(layer.Create(Path("p" + std::to_string(n++) + ".rdp").c_str(), c.w, c.h,
                                   c.type, c.mode, 0),
                      1);
            WriteImage(layer, img);
            layer.StatsCalc(c.step, 1);
            layer.HistCalc(c.step);
            Closed got{layer.rGetStatsTag(), layer.rGetPhaseStats(), layer.rGetRealImagMinMax()};
            if (threads == 1) {
                first = got;
                EXPECT_EQ(got.stats.min, scan.stats.min);
                EXPECT_EQ(got.stats.max, scan.stats.max);
                ExpectNear(got.stats.mean, scan.stats.mean);
                ExpectNear(got.stats.dev, scan.stats.dev);
                for (int b = 0; b < 256; ++b)
                    EXPECT_EQ(got.stats.histogram[b], scan.stats.histogram[b]) << b;
                if (IsComplex(c.type)) {
                    ExpectNear(got.phase.mean, scan.phase.mean);
                    ExpectNear(got.phase.dev, scan.phase.dev);
                    for (int b = 0; b < 256; ++b)
                        EXPECT_EQ(got.phase.histogram[b], scan.phase.histogram[b]) << b;
                    EXPECT_EQ(got.reIm.real_min, scan.reIm.real_min);
                    EXPECT_EQ(got.reIm.real_max, scan.reIm.real_max);
                    EXPECT_EQ(got.reIm.imag_min, scan.reIm.imag_min);
                    EXPECT_EQ(got.reIm.imag_max, scan.reIm.imag_max);
                }
            } else {
                EXPECT_TRUE(got == first) << threads << " threads";
            }
        }
    }
}

TEST_F(FileLayerParallelTest, CancelDuringTheClosePassesLeavesNoFile) {
    auto img =
        Image(2001, 1100, RDP_FLOAT32, [](int x, int y) { return std::pair(Field(x, y, 0), 0.0); });
    ThreadCount count(6);
    // In the statistics pass, in the histogram pass (with previews: the one that reduces the
    // previews as well), in the preview steps after it.
    struct Case {
        int at;
        DWORD flags;
        DWORD layout;
    } cases[] = {
        {20, FL_CLOSE_STATS | FL_CLOSE_HIST, 1},
        {150, FL_CLOSE_STATS | FL_CLOSE_HIST, 1},
        {150, FL_CLOSE_STATS | FL_CLOSE_HIST | FL_CLOSE_PREVIEW, 1},
        {150, FL_CLOSE_STATS | FL_CLOSE_HIST | FL_CLOSE_PREVIEW, 0},
        {300, FL_CLOSE_STATS | FL_CLOSE_HIST | FL_CLOSE_PREVIEW, 0},
    };
    for (const Case& c : cases) {
        const int at = c.at;
        SCOPED_TRACE(testing::Message() << at << " flags " << c.flags << " layout " << c.layout);
        const std::string path = Path("cancel" + std::to_string(at) + "_" +
                                      std::to_string(c.flags + 8 * c.layout) + ".rdp");
        TestMeter meter;
        CFileLayer layer(&meter);
        ASSERT_EQ(layer.Create(path.c_str(), 2001, 1100, RDP_FLOAT32, c.layout, c.flags), 1);
        WriteImage(layer, img);
        meter.cancelAt = at;
        EXPECT_EQ(ThrownCode([&] { layer.Close(); }), kRdpCancel);
        EXPECT_EQ(meter.ticks, at) << "no progress after the cancel";
        EXPECT_FALSE(layer.IsOpen());
        EXPECT_FALSE(fs::exists(path));
    }
}
