/*
 * Direct O(n²) cosine transforms of a vector, written as plain sums. The forward one carries a
 * factor 2, and the inverse halves term 0 and divides by n, so s_IDCT undoes s_DCT: with n = 1, 3
 * becomes 6 and returns as 3.
 */
#include "DCT.h"

#include <cmath>

namespace {
const double kPi = std::acos(-1.0);
}

void BDCT::s_DCT(const double* src, double* dst, std::int64_t n) {
    if (n < 1 || !src || !dst || src == dst) return;
    for (std::int64_t j = 0; j < n; ++j) {
        double s = 0;
        for (std::int64_t k = 0; k < n; ++k)
            s +=
                (j == 0 ? 1.0 : std::cos(double(j) * kPi / double(n) * (double(k) + 0.5))) * src[k];
        dst[j] = 2 * s;
    }
}

void BDCT::s_IDCT(const double* src, double* dst, std::int64_t n) {
    if (n < 1 || !src || !dst || src == dst) return;
    for (std::int64_t i = 0; i < n; ++i) {
        double s = 0.5 * src[0];
        for (std::int64_t j = 1; j < n; ++j)
            s += std::cos((double(i) + 0.5) * kPi / double(n) * double(j)) * src[j];
        dst[i] = s / double(n);
    }
}
