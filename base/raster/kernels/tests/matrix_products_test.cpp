#include "MatrixProducts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "MemoryMapRDP.h"

namespace {

// A w x h raster of `type` with 64-byte rows, filled with values from seed (0 = all zero).
void Make(CMemoryMapRDP& m, int64_t w, int64_t h, unsigned seed, int type = 8) {
    ASSERT_EQ(m.bCreateDataOfType(w, h, type, 6), 1);
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int64_t r = 0; r < h; ++r)
        for (int64_t c = 0; c < w; ++c) {
            if (type == 8)
                static_cast<double*>(m.pGetRow(r))[c] = seed ? u(gen) : 0;
            else
                static_cast<float*>(m.pGetRow(r))[c] = seed ? float(u(gen)) : 0;
        }
}

double At(const CMemoryMapRDP& m, int64_t r, int64_t c) {
    return static_cast<const double*>(m.pGetRow(r))[c];
}

// Plain triple loop; transposed reads B(c, k).
std::vector<double> Reference(const CMemoryMapRDP& A, const CMemoryMapRDP& B, bool transposed) {
    const int64_t n = A.i64GetH(), depth = A.i64GetW();
    const int64_t cols = transposed ? B.i64GetH() : B.i64GetW();
    std::vector<double> out(static_cast<size_t>(n * cols));
    for (int64_t r = 0; r < n; ++r)
        for (int64_t c = 0; c < cols; ++c) {
            double s = 0;
            for (int64_t k = 0; k < depth; ++k)
                s += At(A, r, k) * (transposed ? At(B, c, k) : At(B, k, c));
            out[static_cast<size_t>(r * cols + c)] = s;
        }
    return out;
}

struct Case {
    int64_t n, depth, cols, block, band;
    int threads;
};

class MatrixProductsTest : public ::testing::TestWithParam<Case> {};

TEST_P(MatrixProductsTest, BothFormsMatchTripleLoop) {
    const Case k = GetParam();
    for (bool transposed : {false, true}) {
        SCOPED_TRACE(transposed ? "transposed" : "plain");
        CMemoryMapRDP A, B, C;
        Make(A, k.depth, k.n, 1);
        if (transposed)
            Make(B, k.depth, k.cols, 2);
        else
            Make(B, k.cols, k.depth, 2);
        Make(C, k.cols, k.n, 3);  // garbage that the product must overwrite
        if (transposed)
            MulMatrixTranspBlock(A, B, C, k.block, k.band, nullptr, k.threads);
        else
            MulMatrixBlock(A, B, C, k.block, k.band, nullptr, k.threads);
        const std::vector<double> ref = Reference(A, B, transposed);
        for (int64_t r = 0; r < k.n; ++r)
            for (int64_t c = 0; c < k.cols; ++c)
                ASSERT_NEAR(At(C, r, c), ref[static_cast<size_t>(r * k.cols + c)], 1e-12)
                    << "r " << r << " c " << c;
    }
}

// The unblocked forms sum in the reference's order, so they match it exactly; the blocked
// forms agree with them up to the order of additions, exactly when one k tile spans A.
TEST_P(MatrixProductsTest, UnblockedFormsMatchTripleLoopAndBlockedForms) {
    const Case k = GetParam();
    for (bool transposed : {false, true}) {
        SCOPED_TRACE(transposed ? "transposed" : "plain");
        CMemoryMapRDP A, B, C, D;
        Make(A, k.depth, k.n, 4);
        if (transposed)
            Make(B, k.depth, k.cols, 5);
        else
            Make(B, k.cols, k.depth, 5);
        Make(C, k.cols, k.n, 6);  // garbage that the product must overwrite
        Make(D, k.cols, k.n, 7);
        if (transposed) {
            MulMatrixTransp(A, B, C, nullptr, k.threads);
            MulMatrixTranspBlock(A, B, D, k.block, k.band, nullptr, k.threads);
        } else {
            MulMatrix(A, B, C, nullptr, k.threads);
            MulMatrixBlock(A, B, D, k.block, k.band, nullptr, k.threads);
        }
        const std::vector<double> ref = Reference(A, B, transposed);
        for (int64_t r = 0; r < k.n; ++r)
            for (int64_t c = 0; c < k.cols; ++c) {
                ASSERT_EQ(At(C, r, c), ref[static_cast<size_t>(r * k.cols + c)])
                    << "r " << r << " c " << c;
                if (k.block >= k.depth)
                    ASSERT_EQ(At(D, r, c), At(C, r, c)) << "r " << r << " c " << c;
                else
                    ASSERT_NEAR(At(D, r, c), At(C, r, c), 1e-12) << "r " << r << " c " << c;
            }
    }
}

TEST(MatrixProducts, TwoByThreeTimesThreeByTwo) {
    CMemoryMapRDP A, B, Bt, C;
    Make(A, 3, 2, 0);
    Make(B, 2, 3, 0);
    Make(Bt, 3, 2, 0);
    Make(C, 2, 2, 0);
    const double a[2][3] = {{1, 2, 3}, {4, 5, 6}};
    const double b[3][2] = {{7, 8}, {9, 10}, {11, 12}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) {
            static_cast<double*>(A.pGetRow(c))[r] = a[c][r];
            static_cast<double*>(B.pGetRow(r))[c] = b[r][c];
            static_cast<double*>(Bt.pGetRow(c))[r] = b[r][c];
        }
    const double expected[2][2] = {{58, 64}, {139, 154}};
    for (int form = 0; form < 4; ++form) {
        SCOPED_TRACE(form);
        switch (form) {
            case 0:
                MulMatrix(A, B, C, nullptr, 2);
                break;
            case 1:
                MulMatrixTransp(A, Bt, C, nullptr, 2);
                break;
            case 2:
                MulMatrixBlock(A, B, C, 2, 1, nullptr, 2);
                break;
            default:
                MulMatrixTranspBlock(A, Bt, C, 2, 1, nullptr, 2);
                break;
        }
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) EXPECT_EQ(At(C, r, c), expected[r][c]);
        Make(C, 2, 2, 9);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, MatrixProductsTest,
    ::testing::Values(Case{2, 3, 2, 8, 8, 1},      // everything in one partial tile and band
                      Case{2, 3, 2, 1, 1, 4},      // tiles of one element
                      Case{16, 16, 16, 8, 8, 3},   // whole tiles only
                      Case{17, 9, 15, 8, 8, 4},    // partial tiles on every axis, one left-over row
                      Case{33, 24, 7, 8, 5, 2},    // left-over rows after 6 bands
                      Case{40, 13, 21, 4, 3, 8},   // more threads than bands share
                      Case{3, 5, 4, 100, 2, 8}));  // block beyond every dimension

TEST(MatrixProducts, MismatchLeavesResultUntouched) {
    struct Bad {
        int typeA, typeB, typeC;
        int64_t aw, ah, bw, bh, cw, ch;
        int64_t block, band;
    };
    // Plain form: A is ah x aw, B bh x bw, C ch x cw; correct would be bh = aw, cw = bw, ch = ah.
    const Bad cases[] = {
        {7, 8, 8, 3, 2, 2, 3, 2, 2, 8, 8},  // A of type 7
        {8, 7, 8, 3, 2, 2, 3, 2, 2, 8, 8}, {8, 8, 7, 3, 2, 2, 3, 2, 2, 8, 8},
        {8, 8, 8, 3, 2, 2, 4, 2, 2, 8, 8},  // B.height != A.width
        {8, 8, 8, 3, 2, 2, 3, 3, 2, 8, 8},  // C.width != B.width
        {8, 8, 8, 3, 2, 2, 3, 2, 3, 8, 8},  // C.height != A.height
        {8, 8, 8, 3, 2, 2, 3, 2, 2, 0, 8},  // block below 1
        {8, 8, 8, 3, 2, 2, 3, 2, 2, 8, 0},  // band below 1
    };
    for (const Bad& b : cases) {
        CMemoryMapRDP A, B, C;
        Make(A, b.aw, b.ah, 1, b.typeA);
        Make(B, b.bw, b.bh, 2, b.typeB);
        Make(C, b.cw, b.ch, 3, b.typeC);
        const int64_t bytes = C.i64GetW() * C.iGetBytesPerPixel();
        std::vector<unsigned char> before;
        for (int64_t r = 0; r < C.i64GetH(); ++r) {
            const auto* p = static_cast<const unsigned char*>(C.pGetRow(r));
            before.insert(before.end(), p, p + bytes);
        }
        MulMatrixBlock(A, B, C, b.block, b.band, nullptr, 2);
        for (int64_t r = 0; r < C.i64GetH(); ++r)
            EXPECT_EQ(std::memcmp(C.pGetRow(r), before.data() + r * bytes, size_t(bytes)), 0);
        if (b.block < 1 || b.band < 1) continue;  // the unblocked form has no tiles to refuse
        MulMatrix(A, B, C, nullptr, 2);
        for (int64_t r = 0; r < C.i64GetH(); ++r)
            EXPECT_EQ(std::memcmp(C.pGetRow(r), before.data() + r * bytes, size_t(bytes)), 0);
    }
    // The transposed form wants B.width = A.width: a B fit for the plain form is refused.
    CMemoryMapRDP A, B, C;
    Make(A, 3, 2, 1);
    Make(B, 2, 3, 2);
    Make(C, 2, 2, 3);
    const double keep = At(C, 1, 1);
    MulMatrixTranspBlock(A, B, C, 8, 8, nullptr, 2);
    EXPECT_EQ(At(C, 1, 1), keep);
    MulMatrixTransp(A, B, C, nullptr, 2);
    EXPECT_EQ(At(C, 1, 1), keep);
}

}  // namespace
