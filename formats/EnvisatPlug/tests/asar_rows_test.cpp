// The row kernels of the ASAR conversion against their one-pixel forms (incidence angles of
// columns placed once, power of every pixel type, sigma and gamma of whole rows), and the
// conversion in several bands of rows against one-line windows and across thread counts.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

#include "AsarConvert.h"
#include "FileLayer.h"
#include "RecordingMeter.h"
#include "TempDir.h"
#include "asar_fixture.h"

using namespace envisat;
using asar_fixture::Options;

namespace {

// Compares bytes, not values: a NaN equals itself if its bits match, and 0 differs from -0. The
// sizes are compared first so that memcmp stays within both buffers.
bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Three granules of uneven lines, tie points at uneven columns, angles that do not rise
// evenly.
IncidenceGrid UnevenGrid() {
    std::vector<GeoGranule> g(3);
    // These line counts put the grid's rows at 0, 7, 10 and 21, the last one being 7 + 3 + 12 - 1.
    const int lines[3] = {7, 3, 12};
    const uint32_t cols[11] = {1, 4, 9, 10, 30, 31, 55, 80, 81, 120, 200};
    for (int q = 0; q < 3; ++q) {
        g[q].lines = lines[q];
        for (int k = 0; k < 11; ++k) {
            g[q].samples[k] = cols[k];
            // The term in k * k gives neighbouring tie intervals different slopes, so an angle
            // taken from the wrong interval comes out different.
            g[q].incidenceFirst[k] = 19.3f + 1.7f * k + 0.37f * q + 0.01f * k * k;
            g[q].incidenceLast[k] = 19.9f + 1.6f * k + 0.41f * q;
        }
    }
    IncidenceGrid grid;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this function
    // has to return a grid.
    EXPECT_TRUE(grid.Build(g));
    return grid;
}

// PlaceColumns works out once where the columns fall among the tie points, and the placement then
// serves every line. The result must match the call that places its columns anew, to the last bit
// and not within a tolerance.
TEST(IncidenceRows, PlacedColumnsGiveTheAnglesOfEachPixelBitForBit) {
    const IncidenceGrid grid = UnevenGrid();
    struct Case {
        int n;
        // The n columns share span evenly from x0 on: 3 columns from 0 over 250 stand at 0, 83.3
        // and 166.7.
        float x0, span;
    };
    // Inside, before the first and past the last tie point, several tie intervals within one
    // column step, a single column, widths around the vector widths.
    const Case cases[] = {{1, 0, 1},       {7, 3, 7},     {8, 0, 200},     {9, -5, 9},
                          {17, 190, 40},   {3, 0, 250},   {255, 0.5f, 199}, {257, 11, 257},
                          {1024, -20, 260}};
    // Rows themselves (0, 7, 21), points between rows, 9.99 just short of the row at 10, and 25
    // and -2 outside the grid on either side.
    const float lines[] = {0, 1, 6.5f, 7, 9.99f, 21, 25, -2};
    for (const Case& c : cases) {
        const IncidenceGrid::Placement placed = grid.PlaceColumns(c.n, c.x0, c.span);
        for (const float y : lines) {
            // The filler of -1 makes a column that the kernel leaves unwritten show up as a
            // difference.
            std::vector<float> each(size_t(c.n)), once(size_t(c.n), -1);
            grid.InterpolateRow(each.data(), c.n, c.x0, y, c.span);
            grid.InterpolateRow(once.data(), placed, y);
            EXPECT_TRUE(SameBits(each, once)) << c.n << " columns from " << c.x0 << ", line " << y;
        }
    }
}

TEST(IncidenceRows, PowerOfEveryPixelType) {
    // Nine samples of each type, with the extremes of their ranges.
    const int8_t s8[] = {-128, 127, 0, -1, 1, 5, -77, 100, 3};
    const int16_t s16[] = {-32768, 32767, 0, -1, 1, 500, -7700, 10000, 3};
    // Room to spare: the longest input, nine int16 values, takes 18 bytes.
    std::vector<uint8_t> bytes(64);
    // parts is 1 for a real pixel and 2 for a complex one, size is the bytes of one part, and sign
    // tells how the same bytes are read.
    struct Case {
        int type, parts, size;
        bool sign;
    };
    const Case cases[] = {{1, 1, 1, false},  {2, 1, 1, true},  {3, 1, 2, false},
                          {4, 1, 2, true},   {11, 2, 1, false}, {12, 2, 1, true},
                          {13, 2, 2, false}, {14, 2, 2, true}};
    for (const Case& c : cases) {
        // Nine values make nine real pixels or four complex ones, with the last value left over.
        const int count = 9 / c.parts;
        // Gives the expected sample straight from the arrays. For unsigned types the same bits are
        // read anew, so -128 counts as 128 and, in 16 bits, -1 as 65535.
        const auto value = [&](int i) -> float {
            if (c.size == 1) return c.sign ? float(s8[i]) : float(uint8_t(s8[i]));
            return c.sign ? float(s16[i]) : float(uint16_t(s16[i]));
        };
        if (c.size == 1)
            std::memcpy(bytes.data(), s8, sizeof s8);
        else
            std::memcpy(bytes.data(), s16, sizeof s16);
        std::vector<float> power(static_cast<size_t>(count), -1);
        SamplePower(bytes.data(), c.type, count, power.data());
        for (int i = 0; i < count; ++i) {
            const float re = value(c.parts * i), im = c.parts == 2 ? value(2 * i + 1) : 0.0f;
            // The expected power is computed in float, as exact equality requires. The first int16
            // pair, -32768 and 32767, gives a sum near 2147418113, which a float cannot hold
            // without rounding.
            EXPECT_EQ(power[size_t(i)], re * re + im * im) << "type " << c.type << " sample " << i;
        }
    }
}

// The lengths sit on both sides of 8 and 256, so whole blocks, remainders and rows shorter than a
// block all come up.
TEST(IncidenceRows, RowsOfSigmaAndGammaEqualTheirPixels) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const int n : {1, 7, 8, 255, 256, 257, 600}) {
        // static_cast is needed here: power(size_t(n)) would declare a function taking n and not a
        // vector of n floats.
        std::vector<float> power(static_cast<size_t>(n)), angle(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            // Every 13th power is zero, which reaches the special case of the decibel form in the
            // middle of a row as well as at its start.
            power[size_t(i)] = i % 13 == 0 ? 0.0f : float(i * i % 9973) * 37.5f + 0.25f;
            angle[size_t(i)] = 15.0f + 30.0f * float(i) / float(n) + 0.001f * float(i % 7);
        }
        // A NaN in mid-row must come through as it does for a single pixel and must not touch its
        // neighbours. The row of one pixel keeps its zero.
        power[size_t(n / 2)] = n > 2 ? nan : power[size_t(n / 2)];
        for (const bool linear : {true, false}) {
            const float k = 32284.94140625f;
            std::vector<float> sigma(size_t(n), -1), gamma(size_t(n), -1), alone(size_t(n), -1);
            std::vector<float> wantSigma(static_cast<size_t>(n)), wantGamma(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                wantSigma[size_t(i)] = SigmaNought(power[size_t(i)], angle[size_t(i)], k, linear);
                wantGamma[size_t(i)] = GammaNought(power[size_t(i)], angle[size_t(i)], k, linear);
            }
            CalibrateRow(power.data(), angle.data(), n, k, linear, sigma.data(), gamma.data());
            EXPECT_TRUE(SameBits(sigma, wantSigma)) << n << (linear ? " linear" : " dB");
            EXPECT_TRUE(SameBits(gamma, wantGamma)) << n << (linear ? " linear" : " dB");
            // A null gamma skips that output, and sigma must not change because of it.
            CalibrateRow(power.data(), angle.data(), n, k, linear, alone.data(), nullptr);
            EXPECT_TRUE(SameBits(alone, wantSigma)) << n;
            // The two steps: a sine without cosine serves sigma alone.
            std::vector<float> sine(static_cast<size_t>(n)), cosine(static_cast<size_t>(n));
            IncidenceTrig(angle.data(), n, sine.data(), nullptr);
            CalibrateTrigRow(power.data(), sine.data(), nullptr, n, k, linear, alone.data(),
                             nullptr);
            EXPECT_TRUE(SameBits(alone, wantSigma)) << n;
            // Gamma is a tangent, sine over cosine, so both arrays are filled this time, and sigma
            // is the output left out.
            IncidenceTrig(angle.data(), n, sine.data(), cosine.data());
            CalibrateTrigRow(power.data(), sine.data(), cosine.data(), n, k, linear, nullptr,
                             alone.data());
            EXPECT_TRUE(SameBits(alone, wantGamma)) << n;
        }
    }
}

// A product of 600 lines of 13 samples: its records come in bands of 256 rows.
class AsarBands : public ::testing::Test {
protected:
    // 600 lines make bands of 256, 256 and 88 rows. The three granules have 200 lines each, so the
    // granules' borders at 200 and 400 fall inside bands and not on their edges.
    void SetUp() override {
        Options o;
        o.width = 13;
        o.lines = 600;
        o.granules = 3;
        in = n1::Write(dir.File("bands.N1"), asar_fixture::Product(o).Build());
        choices.source = choices.sigma = choices.gamma = 1;
        choices.linear = 1;
        choices.factor[0] = 3.5f;
    }
    // The three files of a conversion of the window to out, byte for byte.
    std::vector<n1::Bytes> Convert(const std::string& out, const CreateViewStruct& v) {
        // Anything but three files gives an empty result, so callers check for a size of 3 before
        // they use it.
        if (AsarToRdp(out.c_str(), in.c_str(), 1, &v, choices, nullptr) != 3) return {};
        // Cuts the four characters of .rdp, so out has to end in that extension.
        const std::string stem = out.substr(0, out.size() - 4);
        return {n1::ReadFile(out), n1::ReadFile(stem + "(sigma).rdp"),
                n1::ReadFile(stem + "(gamma).rdp")};
    }
    // values counts numbers of type T while ReadRow counts pixels and reads the full width. For
    // the complex source it must therefore be twice the width, or the buffer is too short.
    template <class T>
    static std::vector<T> Row(const std::string& rdp, int y, int values) {
        CFileLayer l;
        std::vector<T> out(static_cast<size_t>(values));
        if (!l.Open(rdp.c_str(), 1, 0, 1)) return {};
        l.ReadRow(out.data(), 0, y, l.Width());
        l.Close();
        return out;
    }
    TempDir dir;
    asar_fixture::Messages messages;
    std::string in;
    NoughtChoices choices;
};

// An odd window from line 5: bands of 256, 256 and 78 rows.
TEST_F(AsarBands, EveryBandHoldsTheRowsOfItsOneLineWindows) {
    const int x0 = 3, w = 7, y0 = 5, h = 590;
    const CreateViewStruct v = asar_fixture::View(x0, y0, w, h);
    ASSERT_EQ(Convert(dir.File("all.rdp"), v).size(), 3u);
    // The first and last rows, one well inside a band, and those on either side of the borders at
    // 256 and 512, where a wrong offset into a band would show.
    for (const int r : {0, 1, 250, 255, 256, 257, 511, 512, 513, 589}) {
        SCOPED_TRACE(r);
        // A window of one line is a single band whose row 0 is the wanted row, so it gives the
        // reference without any band offset.
        const CreateViewStruct line = asar_fixture::View(x0, y0 + r, w, 1);
        ASSERT_EQ(Convert(dir.File("line.rdp"), line).size(), 3u);
        EXPECT_EQ(Row<int16_t>(dir.File("all.rdp"), r, 2 * w),
                  Row<int16_t>(dir.File("line.rdp"), 0, 2 * w));
        EXPECT_TRUE(SameBits(Row<float>(dir.File("all(sigma).rdp"), r, w),
                             Row<float>(dir.File("line(sigma).rdp"), 0, w)));
        EXPECT_TRUE(SameBits(Row<float>(dir.File("all(gamma).rdp"), r, w),
                             Row<float>(dir.File("line(gamma).rdp"), 0, w)));
        // Ties the rows to the product itself, as two equally wrong files would still match each
        // other. For r = 0 the value is 3 + 1 + 10 * 5 = 54.
        EXPECT_EQ(Row<int16_t>(dir.File("all.rdp"), r, 2 * w)[0], asar_fixture::Re(x0, y0 + r));
    }
}

TEST_F(AsarBands, OneTwoOrFourThreadsWriteTheSameFiles) {
    const CreateViewStruct v = asar_fixture::View(1, 0, 12, 0);
    // The thread count is a setting that outlives the test, so it is kept here and put back after
    // the loop.
    const int before = omp_get_max_threads();
    std::vector<std::vector<n1::Bytes>> files;
    for (const int threads : {1, 2, 4}) {
        omp_set_num_threads(threads);
        files.push_back(Convert(dir.File(("t" + std::to_string(threads) + ".rdp").c_str()), v));
    }
    omp_set_num_threads(before);
    ASSERT_EQ(files[0].size(), 3u);
    // The run on one thread is the reference. Whole files are compared, so tags and headers must
    // agree as well as pixels.
    for (size_t t = 1; t < files.size(); ++t)
        for (size_t f = 0; f < 3; ++f) EXPECT_TRUE(files[t][f] == files[0][f]) << t << " " << f;
}

TEST_F(AsarBands, ACancellationInALaterBandRemovesEveryOutput) {
    const int before = omp_get_max_threads();
    for (const int threads : {1, 4}) {
        omp_set_num_threads(threads);
        // Counting one step per row, 300 falls in the second band, rows 256 to 511, and 599 at the
        // end of the third. By then earlier bands have been through the conversion, and their
        // output has to go too.
        for (const int after : {300, 599}) {
            RecordingMeter meter;
            meter.cancelAfter = after;
            const std::string out = dir.File("cut.rdp");
            EXPECT_EQ(AsarToRdp(out.c_str(), in.c_str(), 1, nullptr, choices, &meter), 0);
            for (const char* name : {"cut.rdp", "cut(sigma).rdp", "cut(gamma).rdp"})
                EXPECT_FALSE(std::filesystem::exists(dir.File(name)))
                    << name << " after " << after << ", " << threads << " threads";
        }
    }
    omp_set_num_threads(before);
}

}  // namespace
