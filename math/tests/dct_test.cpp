/*
 * Checks the one-dimensional DCT and its inverse on vectors: known values for constant and
 * one-element input, then a round trip on seeded noise at several lengths.
 */
#include "Calcwerk.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

TEST(DCT, ConstantVectorAndSingleValue) {
    std::vector<double> c(7, 1.5), out(7);
    BDCT::s_DCT(c.data(), out.data(), 7);
    // Coefficient 0 is twice the plain sum, here 21; the others cancel out for constant input.
    EXPECT_DOUBLE_EQ(out[0], 2 * 7 * 1.5);
    for (int j = 1; j < 7; ++j) EXPECT_NEAR(out[j], 0, 1e-13) << j;
    double v = 3, t = 0, back = 0;
    BDCT::s_DCT(&v, &t, 1);
    EXPECT_EQ(t, 6);
    BDCT::s_IDCT(&t, &back, 1);
    EXPECT_EQ(back, 3);  // T_1 = [2], M_1 = [0.5]
}

TEST(DCT, InverseUndoesForward) {
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int n : {1, 2, 3, 8, 13, 64}) {
        std::vector<double> x(n), y(n), z(n);
        for (double& v : x) v = u(gen);
        BDCT::s_DCT(x.data(), y.data(), n);
        BDCT::s_IDCT(y.data(), z.data(), n);
        for (int i = 0; i < n; ++i) EXPECT_NEAR(z[i], x[i], 1e-12) << n << " " << i;
    }
}

}  // namespace
