// BDCT: unnormalised DCT-II with factor 2 and its exact inverse, on single vectors.
#pragma once

#include <cstdint>

class BDCT {
public:
    // dst[0] = 2 sum src; dst[j] = 2 sum cos(j pi / n (k + 0.5)) src[k].
    static void s_DCT(const double* src, double* dst, std::int64_t n);
    // dst[i] = (0.5 src[0] + sum_{j>=1} cos((i + 0.5) pi / n j) src[j]) / n.
    static void s_IDCT(const double* src, double* dst, std::int64_t n);
};
