/*
 * Checks the two-dimensional DCT and its inverse, both worked out with matrices, against a result
 * built from the one-dimensional vector transform. Seeded noise in a matrix of doubles goes
 * through the forward transform, is compared with Separable, and then goes back through the
 * inverse to the input. Other tests pass matrices of the wrong size or type and look for an
 * untouched probe value, or use a meter that records captions and can cancel. Prepared matrices
 * have to be filled by the matching init call before a transform takes them.
 */
#include "DCT.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "MemoryMapRDP.h"
#include "MeterInfo.h"

namespace {

// Goes through the row pointer, so padding at the end of a row does not matter. The matrix must
// hold doubles (type 8), since the cast is unchecked.
double& At(CMemoryMapRDP& m, int64_t r, int64_t c) {
    return static_cast<double*>(m.pGetRow(r))[c];
}

void Random(CMemoryMapRDP& m, int64_t w, int64_t h, unsigned seed) {
    ASSERT_EQ(m.bCreateDataOfType(w, h, 8, 6), 1);
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int64_t r = 0; r < h; ++r)
        for (int64_t c = 0; c < w; ++c) At(m, r, c) = u(gen);
}

// Forward 2-D DCT from the vector form: every column, then every row.
std::vector<double> Separable(CMemoryMapRDP& in) {
    const int64_t w = in.i64GetW(), h = in.i64GetH();
    // t serves both directions and so needs the longer side: for w = 2, h = 3 it has 3 elements,
    // and the row loop copies back just the first 2.
    std::vector<double> a(size_t(w * h)), col(static_cast<size_t>(h)),
        t(static_cast<size_t>(std::max(w, h)));
    for (int64_t c = 0; c < w; ++c) {
        for (int64_t r = 0; r < h; ++r) col[size_t(r)] = At(in, r, c);
        BDCT::s_DCT(col.data(), t.data(), h);
        for (int64_t r = 0; r < h; ++r) a[size_t(r * w + c)] = t[size_t(r)];
    }
    for (int64_t r = 0; r < h; ++r) {
        BDCT::s_DCT(&a[size_t(r * w)], t.data(), w);
        std::copy(t.begin(), t.begin() + w, a.begin() + r * w);
    }
    return a;
}

struct Size {
    int64_t w, h;
    int threads;
};

class DCTMatrixTest : public ::testing::TestWithParam<Size> {};

TEST_P(DCTMatrixTest, ForwardMatchesVectorFormAndInverseRestores) {
    const Size s = GetParam();
    CMemoryMapRDP in, coeffs, back;
    Random(in, s.w, s.h, 7);
    ASSERT_EQ(coeffs.bCreateDataOfType(s.w, s.h, 8, 6), 1);
    ASSERT_EQ(back.bCreateDataOfType(s.w, s.h, 8, 6), 1);
    BDCT::s_DCT2D__2x1D(in, coeffs, s.w, s.h, nullptr, s.threads);
    const std::vector<double> ref = Separable(in);
    for (int64_t r = 0; r < s.h; ++r)
        for (int64_t c = 0; c < s.w; ++c)
            ASSERT_NEAR(At(coeffs, r, c), ref[size_t(r * s.w + c)], 1e-9) << r << " " << c;

    // Prepared inverse matrices serve two transforms of the same size.
    CMemoryMapRDP tH, tW, work;
    BDCT::s_InitMatrixForIDCT2D__2x1D(s.w, s.h, tH, tW, work, 0);
    for (int pass = 0; pass < 2; ++pass) {
        BDCT::s_IDCT2D__2x1D(coeffs, back, tH, tW, work, nullptr, s.threads);
        for (int64_t r = 0; r < s.h; ++r)
            for (int64_t c = 0; c < s.w; ++c)
                ASSERT_NEAR(At(back, r, c), At(in, r, c), 1e-12) << pass << " " << r << " " << c;
        // Spoils one restored value so that the second pass has to write it again; without this, a
        // pass that did nothing would still match.
        At(back, 0, 0) = 99;
    }
}

// Covers wide, tall and square shapes, and with 2 x 3 on 4 threads more threads than rows or
// columns.
INSTANTIATE_TEST_SUITE_P(Sizes, DCTMatrixTest,
                         ::testing::Values(Size{1, 1, 1}, Size{3, 2, 1}, Size{2, 3, 4},
                                           Size{17, 9, 3}, Size{16, 16, 8}, Size{33, 20, 2}));

TEST(DCTMatrix, OneByOneAndMatrices) {
    CMemoryMapRDP in, out, t, m;
    ASSERT_EQ(in.bCreateDataOfType(1, 1, 8, 6), 1);
    ASSERT_EQ(out.bCreateDataOfType(1, 1, 8, 6), 1);
    At(in, 0, 0) = 2.5;
    BDCT::s_DCT2D__2x1D(in, out, 1, 1, nullptr, 1);
    // The forward transform of one value doubles it once per direction: 2.5 * 2 * 2 = 10. The
    // inverse halves it twice.
    EXPECT_DOUBLE_EQ(At(out, 0, 0), 10.0);
    BDCT::s_IDCT2D__2x1D(out, in, 1, 1, nullptr, 1);
    EXPECT_DOUBLE_EQ(At(in, 0, 0), 2.5);

    BDCT::s_InitDCT(t, 5);
    BDCT::s_InitTM_IDCT_double(m, 5);
    ASSERT_EQ(t.iGetType(), 8);
    ASSERT_EQ(t.i64GetW(), 5);
    ASSERT_EQ(m.i64GetH(), 5);
    EXPECT_EQ(t.i64GetStride() % 64, 0);
    // Row 0 of the forward matrix makes coefficient 0 twice the sum, and column 0 of the inverse
    // spreads it back with 1 / (2 * 5) = 0.1.
    for (int j = 0; j < 5; ++j) EXPECT_EQ(At(t, 0, j), 2.0);
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(At(m, i, 0), 0.1);
    // The matrix form of the vector transform equals the direct one.
    const std::vector<double> x{0.5, -1, 2, 0.25, 3};
    std::vector<double> a(5), b(5);
    BDCT::s_DCT(x.data(), a.data(), t, 5);
    BDCT::s_DCT(x.data(), b.data(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(a[i], b[i], 1e-12);
    std::vector<double> untouched(5, -7);
    BDCT::s_DCT(x.data(), untouched.data(), t, 4);  // t is not 4 x 4
    EXPECT_EQ(untouched, std::vector<double>(5, -7));
}

TEST(DCTMatrix, WrongMatricesOrTypesDoNothing) {
    CMemoryMapRDP in, out, tH, tW, work;
    Random(in, 3, 2, 1);
    Random(out, 3, 2, 2);
    const double keep = At(out, 1, 2);
    BDCT::s_InitMatrixForDCT2D__2x1D(3, 2, tH, tW, work, 0);
    ASSERT_EQ(tH.i64GetW(), 2);
    ASSERT_EQ(tW.i64GetW(), 3);
    BDCT::s_DCT2D__2x1D(in, out, tW, tH, work, nullptr, 1);  // swapped
    EXPECT_EQ(At(out, 1, 2), keep);
    // The same matrices in the right order do change the probe, which shows that the swap alone
    // stopped the call before.
    BDCT::s_DCT2D__2x1D(in, out, tH, tW, work, nullptr, 1);
    EXPECT_NE(At(out, 1, 2), keep);

    CMemoryMapRDP in7, out7;
    ASSERT_EQ(out7.bCreateDataOfType(3, 2, 7, 6), 1);
    static_cast<float*>(out7.pGetRow(1))[2] = 4.5f;
    BDCT::s_DCT2D__2x1D(in, out7, tH, tW, work, nullptr, 1);
    BDCT::s_DCT2D__2x1D(in, out7, 3, 2, nullptr, 1);
    EXPECT_EQ(static_cast<float*>(out7.pGetRow(1))[2], 4.5f);
    BDCT::s_DCT2D__2x1D(in, out, 2, 3, nullptr, 1);  // w and h the wrong way round
    EXPECT_NE(At(out, 1, 2), keep);
}

// Records the texts it is given; cancels at the cancelAt-th step (0: never). No window.
class TextMeter : public CMeterInfo {
public:
    TextMeter() : CMeterInfo(CString("test")) {}
    void SetText(const char* text) override { texts.emplace_back(text); }
    void SetPos(int) override {}
    void SetRange(int, int) override {}
    int SetStep(int) override { return 1; }
    void StepIt() override {
        // Steps are counted just while cancelAt is set, so the two full transforms before the
        // cancel leave steps at 0, and cancelAt = 1 throws at the next step.
        if (cancelAt && ++steps >= cancelAt) AfxThrowRDPExcept(kRdpCancel);
    }
    std::vector<std::string> texts;
    int cancelAt = 0, steps = 0;
};

TEST(DCTMatrix, CaptionsAndCancellation) {
    CMemoryMapRDP in, out;
    Random(in, 24, 40, 3);
    ASSERT_EQ(out.bCreateDataOfType(24, 40, 8, 6), 1);
    TextMeter meter;
    BDCT::s_DCT2D__2x1D(in, out, 24, 40, &meter, 2);
    BDCT::s_IDCT2D__2x1D(out, in, 24, 40, &meter, 2);
    EXPECT_EQ(meter.texts, (std::vector<std::string>{"DCT по столбцам", "DCT по строкам",
                                                     "IDCT по столбцам", "IDCT по строкам"}));
    // A cancel inside the products leaves as the cancellation; the own matrices are released.
    meter.cancelAt = 1;
    bool cancelled = false;
    try {
        BDCT::s_DCT2D__2x1D(in, out, 24, 40, &meter, 3);
    } catch (CRDPExcept* e) {
        cancelled = e->IsCancel();
        // The exception comes as a pointer and is freed through Delete, so IsCancel has to be read
        // first.
        e->Delete();
    }
    EXPECT_TRUE(cancelled);
}

}  // namespace
