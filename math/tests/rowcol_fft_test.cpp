/*
 * Tests an engine that transforms either a single row, with FFT(data), or several columns side by
 * side, with FFT(data, width), both in place on interleaved floats. An order has to be set first,
 * separately for rows and columns, because that call builds the tables the transforms read;
 * without it they leave the data alone. Results are compared with the plain DFT from reference.h,
 * while Block lays out a matrix with spare room at the row ends to show which columns were
 * touched. The remaining tests cover table sizes, order limits, copying and moving, and use of one
 * engine from several threads.
 */
#include "RowColFFT.h"
#include "rowcol_tables.h"
#include "reference.h"

#include <gtest/gtest.h>

#include <thread>

using ref::cd;

namespace {

class RowOrder : public ::testing::TestWithParam<int> {};

TEST_P(RowOrder, RowTransformsMatchDftAndRoundTrip) {
    const int p = GetParam();
    const std::size_t n = std::size_t(1) << p;
    BFFT_RI4_RI4 engine;
    // The setter returns the order it accepted, or 0 if it refused.
    ASSERT_EQ(engine.iSetFourieOrderRows(p), p);
    const auto x = ref::AsFloat(ref::Random(n, 10 + p));
    ref::FloatBuffer buf(2 * n);
    buf.Set(x);
    engine.FFT(buf.data());
    EXPECT_LT(ref::RelError(buf.Get(n), ref::Dft(x, -1)), 2e-6 * p);
    buf.Set(x);
    engine.IFFT(buf.data());
    auto inv = ref::Dft(x, +1);
    // The row inverse includes the division by n, so the reference is scaled to match.
    for (auto& v : inv) v /= double(n);
    EXPECT_LT(ref::RelError(buf.Get(n), inv), 2e-6 * p);
    // Works on the inverse just computed, so the forward transform has to bring back x.
    engine.FFT(buf.data());
    EXPECT_LT(ref::RelError(buf.Get(n), x), 2e-6 * p);
}

// The upper bound is exclusive: orders 6 to 11, that is 64 to 2048 points.
INSTANTIATE_TEST_SUITE_P(Orders, RowOrder, ::testing::Range(6, 12));

// Columns of a block of 2^p rows, 'width' complex values each, rows 'stride' floats apart.
struct Block {
    int p;
    // Units differ: width counts complex values, stride counts floats. A row therefore needs
    // stride >= 2 * width.
    std::size_t width, stride;
    ref::FloatBuffer buf;
    Block(int order, std::size_t w, std::size_t s)
        : p(order), width(w), stride(s), buf(s * (std::size_t(1) << order)) {}
    std::size_t rows() const { return std::size_t(1) << p; }
    // Accepts c beyond width as long as it lies within the stride, which is how the spare columns
    // are read.
    std::vector<cd> Column(std::size_t c) {
        std::vector<cd> v(rows());
        for (std::size_t r = 0; r < rows(); ++r)
            v[r] = cd(buf[r * stride + 2 * c], buf[r * stride + 2 * c + 1]);
        return v;
    }
    void Fill(unsigned seed) {
        const auto x = ref::AsFloat(ref::Random(buf.size() / 2, seed));
        buf.Set(x);
    }
};

class ColOrder : public ::testing::TestWithParam<int> {};

TEST_P(ColOrder, ColumnTransformsMatchDftAndRoundTrip) {
    const int p = GetParam();
    Block b(p, 16, 2 * 16 + 8);  // 16 columns, 4 spare complex values per row
    b.Fill(40 + p);
    std::vector<std::vector<cd>> before;
    // Twenty columns are saved, the 16 to be transformed and the 4 spare ones.
    for (std::size_t c = 0; c < 20; ++c) before.push_back(b.Column(c));
    BFFT_RI4_RI4 engine;
    // The engine takes the row distance in bytes: 40 floats * 4 = 160.
    ASSERT_EQ(engine.iSetFourieOrderCols(p, std::int64_t(b.stride * sizeof(float))), p);
    engine.FFT(b.buf.data(), 16);
    for (std::size_t c = 0; c < 16; ++c)
        EXPECT_LT(ref::RelError(b.Column(c), ref::Dft(before[c], -1)), 2e-6 * p) << c;
    // Exact comparison: the spare columns must not be written at all.
    for (std::size_t c = 16; c < 20; ++c) EXPECT_EQ(b.Column(c), before[c]);
    engine.IFFT(b.buf.data(), 16);
    for (std::size_t c = 0; c < 16; ++c)
        EXPECT_LT(ref::RelError(b.Column(c), before[c]), 2e-6 * p) << c;
}

INSTANTIATE_TEST_SUITE_P(Orders, ColOrder, ::testing::Range(6, 12));

TEST(RowColFFT, OrderLimits) {
    BFFT_RI4_RI4 engine;
    // Orders 5 and 30 lie outside the accepted range; a refusal leaves order 0 and empty tables.
    EXPECT_EQ(engine.iSetFourieOrderRows(5), 0);
    EXPECT_EQ(engine.iSetFourieOrderRows(30), 0);
    EXPECT_EQ(engine.iGetFourieOrderRows(), 0);
    EXPECT_TRUE(BFFT_RI4_RI4_Tables::RowResort(engine).empty());
    EXPECT_EQ(engine.iSetFourieOrderRows(6), 6);
    EXPECT_EQ(engine.iSetFourieOrderCols(30, 64), 0);
    EXPECT_EQ(engine.iGetFourieOrderCols(), 0);
}

TEST(RowColFFT, TableSizesOfOrderSix) {
    BFFT_RI4_RI4 engine;
    engine.iSetFourieOrderRows(6);
    engine.iSetFourieOrderCols(6, 512);
    // One factor for each butterfly position of the six stages: 32 + 16 + 8 + 4 + 2 + 1 = 63
    // complex values, two floats each.
    EXPECT_EQ(BFFT_RI4_RI4_Tables::RowForward(engine).size(), 2u * 63);
    // Of 64 indices, 8 read the same with their six bits reversed, which leaves (64 - 8) / 2 = 28
    // exchanges. The column table has 36 = 28 + 8 pairs.
    EXPECT_EQ(BFFT_RI4_RI4_Tables::RowResort(engine).size(), 2u * 28);
    EXPECT_EQ(BFFT_RI4_RI4_Tables::ColForward(engine).size(), 2u * 63);
    EXPECT_EQ(BFFT_RI4_RI4_Tables::ColResort(engine).size(), 2u * 36);
    // Entry for 0 in the forward table: (1, -0).
    EXPECT_EQ(BFFT_RI4_RI4_Tables::RowForward(engine)[0], 1.0f);
    // -0 compares equal to 0, so only signbit can show the sign.
    EXPECT_TRUE(std::signbit(BFFT_RI4_RI4_Tables::RowForward(engine)[1]));
}

TEST(RowColFFT, ImpulseAndConstantRows) {
    BFFT_RI4_RI4 engine;
    engine.iSetFourieOrderRows(7);
    const std::size_t n = 128;
    ref::FloatBuffer buf(2 * n);
    std::vector<cd> x(n, 0.0);
    x[0] = 1.0;
    buf.Set(x);
    engine.FFT(buf.data());
    for (const cd& v : buf.Get(n)) ASSERT_EQ(v, cd(1.0, 0.0));
    buf.Set(std::vector<cd>(n, 1.0));
    engine.FFT(buf.data());
    const auto y = buf.Get(n);
    // All 128 ones add up in bin 0, exactly representable in float; the other bins cancel except
    // for rounding.
    EXPECT_EQ(y[0], cd(double(n), 0.0));
    for (std::size_t k = 1; k < n; ++k) ASSERT_NEAR(std::abs(y[k]), 0.0, 1e-4) << k;
}

TEST(RowColFFT, PartialColumnBlockLeavesTheRest) {
    Block b(6, 12, 24);
    b.Fill(3);
    std::vector<std::vector<cd>> before;
    for (std::size_t c = 0; c < 12; ++c) before.push_back(b.Column(c));
    BFFT_RI4_RI4 engine;
    engine.iSetFourieOrderCols(6, 24 * sizeof(float));
    engine.FFT(b.buf.data(), 12);
    // Columns are handled in groups of eight, so of the 12 requested only the first 8 are
    // transformed and the rest stay as they were.
    for (std::size_t c = 0; c < 8; ++c)
        EXPECT_LT(ref::RelError(b.Column(c), ref::Dft(before[c], -1)), 1e-5);
    for (std::size_t c = 8; c < 12; ++c) EXPECT_EQ(b.Column(c), before[c]) << c;
}

TEST(RowColFFT, RowLengthSetLaterServesBothDirections) {
    Block b(6, 8, 4096);  // rows 16384 bytes apart
    b.Fill(8);
    const auto col0 = b.Column(0);
    BFFT_RI4_RI4 engine;
    engine.iSetFourieOrderCols(6, 8192);
    // Replaces the 8192 given above; 4096 floats are 16384 bytes. Both directions must use the new
    // distance, or they would pick up values from the wrong rows.
    engine.SetRowLen(16384);
    EXPECT_EQ(engine.iGetRowLen(), 16384);
    engine.FFT(b.buf.data(), 8);
    EXPECT_LT(ref::RelError(b.Column(0), ref::Dft(col0, -1)), 1e-5);
    engine.IFFT(b.buf.data(), 8);
    EXPECT_LT(ref::RelError(b.Column(0), col0), 1e-5);
}

TEST(RowColFFT, UnsetOrderDoesNothing) {
    BFFT_RI4_RI4 engine;
    ref::FloatBuffer buf(256);
    // All values differ, so even a mere exchange of two elements would be noticed.
    for (std::size_t i = 0; i < 256; ++i) buf[i] = float(i);
    engine.FFT(buf.data());
    engine.IFFT(buf.data(), 8);
    for (std::size_t i = 0; i < 256; ++i) ASSERT_EQ(buf[i], float(i));
}

TEST(RowColFFT, CopiesAndMovesOwnTheirTables) {
    const std::size_t n = 256;
    const auto x = ref::AsFloat(ref::Random(n, 21));
    ref::FloatBuffer want(2 * n), got(2 * n);
    want.Set(x);
    auto source = std::make_unique<BFFT_RI4_RI4>();
    source->iSetFourieOrderRows(8);
    source->FFT(want.data());

    BFFT_RI4_RI4 copy(*source);
    BFFT_RI4_RI4 assigned;
    // Gives the target tables of another order, so the assignment has to replace existing ones.
    assigned.iSetFourieOrderRows(6);
    assigned = *source;
    // Destroyed before the copies are used: an engine that still pointed to the source's tables
    // would read freed memory.
    source.reset();
    for (BFFT_RI4_RI4* e : {&copy, &assigned}) {
        got.Set(x);
        e->FFT(got.data());
        EXPECT_EQ(got.Get(n), want.Get(n));
    }
    BFFT_RI4_RI4 moved(std::move(copy));
    // Moving takes the tables along and leaves the source with none.
    EXPECT_TRUE(BFFT_RI4_RI4_Tables::RowResort(copy).empty());
    auto& self = moved;
    // Move assignment to itself must not drop the tables; the transform below still needs them.
    moved = std::move(self);
    got.Set(x);
    moved.FFT(got.data());
    EXPECT_EQ(got.Get(n), want.Get(n));
    EXPECT_EQ(moved.iGetFourieOrderRows(), 8);
}

TEST(RowColFFT, BitReversal) {
    EXPECT_EQ(BFFT_RI4_RI4::s_ibitr1(1, 3), 4);
    EXPECT_EQ(BFFT_RI4_RI4::s_ibitr1(6, 3), 3);
    EXPECT_EQ(BFFT_RI4_RI4::s_ibitr1(6, 0), 0);
}

}  // namespace

namespace {

TEST(RowColFFT, RebuildingTablesKeepsTheTransform) {
    const std::size_t n = 64;
    const auto x = ref::AsFloat(ref::Random(n, 2));
    ref::FloatBuffer a(2 * n), b(2 * n);
    BFFT_RI4_RI4 engine;
    engine.iSetFourieOrderRows(6);
    a.Set(x);
    engine.FFT(a.data());
    // Rebuilds the tables for the order already set; results must match bit for bit.
    engine.InitFftResortCS();
    engine.InitFftColsResortCS();  // no column order yet: nothing
    b.Set(x);
    engine.FFT(b.data());
    EXPECT_EQ(a.Get(n), b.Get(n));
    EXPECT_EQ(engine.iGetFourieOrderCols(), 0);
}

}  // namespace

namespace {

TEST(RowColFFT, OneObjectServesSeveralThreads) {
    const int p = 10;
    const std::size_t n = std::size_t(1) << p;
    BFFT_RI4_RI4 engine;
    engine.iSetFourieOrderRows(p);
    const auto x = ref::AsFloat(ref::Random(n, 31));
    ref::FloatBuffer want(2 * n);
    want.Set(x);
    engine.FFT(want.data());
    const auto expected = want.Get(n);
    // Uses int because std::vector<bool> packs elements into shared words, and writing neighbours
    // from several threads would be a data race.
    std::vector<int> same(6, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            // Each thread has its own buffer, so the engine is the only shared object that FFT
            // uses; FFT must not keep working data in it.
            ref::FloatBuffer buf(2 * n);
            bool ok = true;
            for (int round = 0; round < 20 && ok; ++round) {
                buf.Set(x);
                engine.FFT(buf.data());
                ok = buf.Get(n) == expected;
            }
            same[t] = ok;
        });
    for (auto& t : threads) t.join();
    for (int s : same) EXPECT_EQ(s, 1);
}

}  // namespace
