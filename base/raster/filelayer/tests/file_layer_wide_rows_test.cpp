// Rows wide enough to have their running statistics taken beside the write, and the close
// passes that read the mapped file: the stored records are those of one scan in order, the
// signs of zero extremes and NaN included, on one thread as on several, in both layouts.
#include <omp.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "ThreadCount.h"
#include "file_layer_fixture.h"

using namespace flt;

namespace {

class FileLayerWideRowsTest : public TempDirTest {};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Statistics and histogram of one scan of every pixel in order: the extremes keep the first
// of equal values (so the sign of the first zero) and leave NaN out, as the sums do; the sums
// are taken about the first pixel (0 when it is not finite).
StatsTag OneScan(const std::vector<uint8_t>& img, int w, int h, int type) {
    const int p = GetSize(type);
    const auto value = [&](size_t i) {
        if (type == RDP_FLOAT32) return double(At<float>(img, int64_t(i) * p));
        return At<double>(img, int64_t(i) * p);
    };
    const size_t n = size_t(w) * h;
    StatsTag s;
    const double v0 = value(0);
    double mn = std::isnan(v0) ? kInf : v0, mx = std::isnan(v0) ? -kInf : v0;
    double sum = 0, sq = 0, taken = 0;
    const double shift = std::isfinite(v0) ? v0 : 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double v = value(i);
        mn = std::min(mn, v);
        mx = std::max(mx, v);
        if (std::isnan(v)) continue;
        sum += v - shift;
        sq += (v - shift) * (v - shift);
        ++taken;
    }
    const double m = sum / taken;
    s.min = mn;
    s.max = mx;
    s.mean = shift + m;
    s.dev = std::sqrt(std::fabs(sq / taken - m * m));
    const double scale = mx != mn ? 255.0 / (mx - mn) : 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double b = (value(i) - mn) * scale;
        ++s.histogram[b >= 0 ? static_cast<int>(std::min(b, 255.0)) : 0];
    }
    return s;
}

struct Pixels {
    const char* name;
    // Value of pixel (x, y) of a raster of 40 rows of 2500 or 2503 pixels.
    std::function<double(int, int)> f;
};

double Smooth(int x, int y) {
    return 100.0 + 40.0 * std::sin(0.01 * x) + (x * 7 + y * 3) % 17;
}

const Pixels kPixels[] = {
    // The minimum 0 met first as -0 in an odd column of row 0, later as +0 in an even one.
    {"negative zero first",
     [](int x, int y) {
         if (y == 0 && x == 1001) return -0.0;
         if (y == 0 && x == 2000) return 0.0;
         if (y == 3 && x % 2 == 0) return 0.0;
         return Smooth(x, y);
     }},
    // All values at most 0, the maximum 0 met first as +0 in an odd column, later as -0 in
    // an even one.
    {"positive zero maximum",
     [](int x, int y) {
         if (y == 1 && x == 7) return 0.0;
         if (y == 1 && x == 10) return -0.0;
         if (y > 1 && x % 5 == 0) return (x & 1) ? -0.0 : 0.0;
         return -Smooth(x, y);
     }},
    {"NaN first", [](int x, int y) { return x == 0 && y == 0 ? kNaN : Smooth(x, y); }},
    {"NaN and infinity inside",
     [](int x, int y) {
         if (x == 1313 && y == 2) return kNaN;
         if (x == 2499 && y == 39) return -kInf;
         return y == 20 && x % 101 == 0 ? kNaN : Smooth(x, y);
     }},
    {"one value", [](int, int) { return 3.5; }},
    // Beyond column 2499 only in the wider raster: the last pixels of a row, past any
    // group of four.
    {"extremes in the last columns",
     [](int x, int y) {
         if (x == 2502 && y == 5) return 1e30;
         if (x == 2501 && y == 7) return -1e30;
         if (x == 2500 && y == 9) return kNaN;
         return Smooth(x, y);
     }},
};

}  // namespace

TEST_F(FileLayerWideRowsTest, RunningStatisticsOfWideRowsEqualOneScanInOrder) {
    const int H = 40;
    int n = 0;
    // Wide enough for the statistics beside the write; a whole number of groups of four
    // pixels, and three more.
    for (const int W : {2500, 2503})
        for (const Pixels& px : kPixels)
            for (int type : {RDP_FLOAT32, RDP_FLOAT64})
                for (DWORD layout : {DWORD{1}, DWORD{0}})
                    for (int threads : {1, 4}) {
                        SCOPED_TRACE(testing::Message()
                                     << W << " wide, " << px.name << ", type " << type
                                     << ", layout " << layout << ", " << threads << " threads");
                        ThreadCount count(threads);
                        auto img = Image(W, H, type,
                                         [&](int x, int y) { return std::pair(px.f(x, y), 0.0); });
                        const StatsTag want = OneScan(img, W, H, type);
                        const std::string path = Path("w" + std::to_string(n++) + ".rdp");
                        CFileLayer layer;
                        ASSERT_EQ(layer.Create(path.c_str(), W, H, type, layout,
                                               FL_CLOSE_STATS | FL_CLOSE_HIST),
                                  1);
                        WriteImage(layer, img, 1);
                        layer.Close();
                        StatsTag got;
                        ASSERT_TRUE(GetTag(path.c_str(), 0, kRDPTagStats, sizeof got, &got));
                        EXPECT_TRUE(SameBits(got.min, want.min)) << got.min << " " << want.min;
                        EXPECT_TRUE(SameBits(got.max, want.max)) << got.max << " " << want.max;
                        EXPECT_TRUE(SameBits(got.mean, want.mean)) << got.mean << " " << want.mean;
                        EXPECT_TRUE(SameBits(got.dev, want.dev)) << got.dev << " " << want.dev;
                        for (int b = 0; b < 256; ++b)
                            EXPECT_EQ(got.histogram[b], want.histogram[b]) << "bin " << b;
                    }
}

// Layers written at once from the threads of a parallel region take their running sums on
// the writing thread: the same records as one scan.
TEST_F(FileLayerWideRowsTest, LayersWrittenInsideAParallelRegionStoreOneScan) {
    const int W = 2503, H = 12, kLayers = 4;
    auto img = Image(W, H, RDP_FLOAT32, [](int x, int y) {
        return std::pair(x == 2502 && y == 3 ? -0.0 : Smooth(x, y) - 110.0, 0.0);
    });
    const StatsTag want = OneScan(img, W, H, RDP_FLOAT32);
    ThreadCount count(4);
    int created = 0;
#pragma omp parallel for num_threads(kLayers) reduction(+ : created)
    for (int k = 0; k < kLayers; ++k) {
        CFileLayer layer;
        const std::string path = Path("par" + std::to_string(k) + ".rdp");
        if (layer.Create(path.c_str(), W, H, RDP_FLOAT32, DWORD(k & 1), FL_CLOSE_STATS) != 1)
            continue;
        const size_t line = size_t(W) * 4;
        for (int y = 0; y < H; ++y) layer.WriteRow(img.data() + y * line, 0, y, W, 1);
        layer.Close();
        ++created;
    }
    ASSERT_EQ(created, kLayers);
    for (int k = 0; k < kLayers; ++k) {
        SCOPED_TRACE(k);
        StatsTag got;
        ASSERT_TRUE(GetTag(Path("par" + std::to_string(k) + ".rdp").c_str(), 0, kRDPTagStats,
                           sizeof got, &got));
        EXPECT_TRUE(SameBits(got.min, want.min)) << got.min << " " << want.min;
        EXPECT_TRUE(SameBits(got.max, want.max)) << got.max << " " << want.max;
        EXPECT_TRUE(SameBits(got.mean, want.mean)) << got.mean << " " << want.mean;
        EXPECT_TRUE(SameBits(got.dev, want.dev)) << got.dev << " " << want.dev;
    }
}

// A complex layer written without statistics: Close counts the phase histogram with the
// statistics pass; the records equal those of the two passes run apart.
TEST_F(FileLayerWideRowsTest, CloseOfComplexLayerStoresWhatTheSeparatePassesCompute) {
    const int W = 2100, H = 37;
    int n = 0;
    for (int type : {RDP_CFLOAT32, RDP_CSINT16})
        for (DWORD layout : {DWORD{1}, DWORD{0}})
            for (int threads : {1, 3}) {
                SCOPED_TRACE(testing::Message() << "type " << type << ", layout " << layout << ", "
                                                << threads << " threads");
                ThreadCount count(threads);
                auto img = Image(W, H, type, [](int x, int y) {
                    return std::pair(double((x * 37 + y * 11) % 601) - 300.0,
                                     double((x * 13 + y * 29) % 487) - 243.0);
                });
                const std::string closed = Path("c" + std::to_string(n) + ".rdp");
                const std::string apart = Path("a" + std::to_string(n++) + ".rdp");
                CFileLayer a;
                ASSERT_EQ(a.Create(apart.c_str(), W, H, type, layout, 0), 1);
                WriteImage(a, img, 0);
                a.StatsCalc(1, 1);
                a.HistCalc(1);
                CFileLayer c;
                ASSERT_EQ(
                    c.Create(closed.c_str(), W, H, type, layout, FL_CLOSE_STATS | FL_CLOSE_HIST),
                    1);
                WriteImage(c, img, 0);
                c.Close();
                StatsTag stats, phase;
                ASSERT_TRUE(GetTag(closed.c_str(), 0, kRDPTagStats, sizeof stats, &stats));
                ASSERT_TRUE(GetTag(closed.c_str(), 0, kRDPTagPhaseStats, sizeof phase, &phase));
                EXPECT_EQ(std::memcmp(&stats, &a.rGetStatsTag(), sizeof stats), 0);
                EXPECT_EQ(std::memcmp(&phase, &a.rGetPhaseStats(), sizeof phase), 0);
                uint64_t total = 0;
                for (uint32_t b : phase.histogram) total += b;
                EXPECT_EQ(total, uint64_t(W) * H) << "every pixel's phase counted once";
                a.DestroyLayer();
            }
}

// Complex rows written with their statistics: the phase histogram Close stores, counted as
// the rows were written, and the value histogram beside it are those of the passes run over
// the file, and every record is the one a histogram pass counting the phases again makes.
TEST_F(FileLayerWideRowsTest, CloseOfCountedComplexRowsStoresWhatTheFilePassesCount) {
    const int W = 2100, H = 37;
    struct Writes {
        const char* name;
        // Writes img into the layer, its rows counted where the layer takes them so.
        std::function<void(CFileLayer&, std::vector<uint8_t>&)> write;
    };
    const Writes kWrites[] = {
        {"rows in order", [](CFileLayer& l, std::vector<uint8_t>& img) { WriteImage(l, img, 1); }},
        {"a row written twice",
         [](CFileLayer& l, std::vector<uint8_t>& img) {
             const size_t line = size_t(l.Width()) * l.PixelSize();
             for (int y = 0; y < l.Height(); ++y)
                 for (int k = 0; k < (y == 5 ? 2 : 1); ++k)
                     ASSERT_EQ(l.WriteRow(img.data() + y * line, 0, y, l.Width(), 1), 1);
         }},
        {"the last row not counted",
         [](CFileLayer& l, std::vector<uint8_t>& img) {
             const size_t line = size_t(l.Width()) * l.PixelSize();
             for (int y = 0; y < l.Height(); ++y)
                 ASSERT_EQ(l.WriteRow(img.data() + y * line, 0, y, l.Width(), y + 1 < l.Height()),
                           1);
         }},
    };
    int n = 0;
    for (int type : {RDP_CSINT16, RDP_CFLOAT32})
        for (const Writes& w : kWrites)
            for (DWORD close : {DWORD{FL_CLOSE_STATS | FL_CLOSE_HIST},
                                DWORD{FL_CLOSE_STATS | FL_CLOSE_HIST | FL_CLOSE_PREVIEW}})
                for (int threads : {1, 3}) {
                    SCOPED_TRACE(testing::Message() << "type " << type << ", " << w.name
                                                    << ", close " << close << ", " << threads
                                                    << " threads");
                    ThreadCount count(threads);
                    auto img = Image(W, H, type, [](int x, int y) {
                        // A NaN part in the float rows, and pixels on the axes.
                        if (x == 1500 && y == 4) return std::pair(kNaN, 1.0);
                        if (x % 97 == 0) return std::pair(double(y % 3) - 1.0, 0.0);
                        return std::pair(double((x * 37 + y * 11) % 601) - 300.0,
                                         double((x * 13 + y * 29) % 487) - 243.0);
                    });
                    const std::string tag = std::to_string(n++);
                    const std::string closed = Path("k" + tag + ".rdp");
                    // The passes over a file written without statistics.
                    CFileLayer a;
                    ASSERT_EQ(a.Create(Path("p" + tag + ".rdp").c_str(), W, H, type, 1, 0), 1);
                    WriteImage(a, img, 0);
                    a.StatsCalc(1, 1);
                    a.HistCalc(1);
                    // The same writes, the histogram pass after them counting the phases.
                    CFileLayer r;
                    ASSERT_EQ(r.Create(Path("r" + tag + ".rdp").c_str(), W, H, type, 1, close), 1);
                    w.write(r, img);
                    r.StatsCalc(1, 0);
                    r.HistCalc(1);
                    CFileLayer c;
                    ASSERT_EQ(c.Create(closed.c_str(), W, H, type, 1, close), 1);
                    w.write(c, img);
                    c.Close();
                    StatsTag stats, phase;
                    ASSERT_TRUE(GetTag(closed.c_str(), 0, kRDPTagStats, sizeof stats, &stats));
                    ASSERT_TRUE(GetTag(closed.c_str(), 0, kRDPTagPhaseStats, sizeof phase, &phase));
                    EXPECT_EQ(std::memcmp(stats.histogram, a.rGetStatsTag().histogram,
                                          sizeof stats.histogram),
                              0);
                    EXPECT_EQ(std::memcmp(phase.histogram, a.rGetPhaseStats().histogram,
                                          sizeof phase.histogram),
                              0);
                    EXPECT_EQ(std::memcmp(&stats, &r.rGetStatsTag(), sizeof stats), 0);
                    EXPECT_EQ(std::memcmp(&phase, &r.rGetPhaseStats(), sizeof phase), 0);
                    uint64_t total = 0;
                    for (uint32_t b : phase.histogram) total += b;
                    EXPECT_EQ(total, uint64_t(W) * H) << "every pixel's phase counted once";
                    a.DestroyLayer();
                    r.DestroyLayer();
                }
}
