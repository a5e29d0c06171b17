// BDCT: unnormalised DCT-II with factor 2 and its exact inverse, on single vectors and on
// 64-bit float rasters (pixel type 8) as two dense matrix products: columns, then rows.
#pragma once

#include <cstdint>

class CMemoryMapRDP;
class CMeterInfo;

class BDCT {
public:
    // dst[0] = 2 sum src; dst[j] = 2 sum cos(j pi / n (k + 0.5)) src[k].
    static void s_DCT(const double* src, double* dst, std::int64_t n);
    // dst[i] = (0.5 src[0] + sum_{j>=1} cos((i + 0.5) pi / n j) src[j]) / n.
    static void s_IDCT(const double* src, double* dst, std::int64_t n);
    // dst[i] = sum_j t[i][j] src[j]; nothing unless t is an n x n raster of type 8.
    static void s_DCT(const double* src, double* dst, CMemoryMapRDP& t, std::int64_t n);

    // m becomes the n x n forward matrix: row 0 all 2, row i 2 cos(i pi / n (j + 0.5)).
    // Rows padded to 64 bytes. Nothing for n < 1; m is left empty when memory runs out.
    static void s_InitDCT(CMemoryMapRDP& m, std::int64_t n);
    static void s_InitTM_DCT_double(CMemoryMapRDP& m, std::int64_t n) { s_InitDCT(m, n); }
    // m becomes the n x n inverse matrix: column 0 0.5 / n, column j cos((i + 0.5) pi j / n) / n.
    static void s_InitTM_IDCT_double(CMemoryMapRDP& m, std::int64_t n);

    // tH, tW the matrices of sizes h and w of the direction, work an h x w type 8 raster.
    static void s_InitMatrixForDCT2D__2x1D(std::int64_t w, std::int64_t h, CMemoryMapRDP& tH,
                                           CMemoryMapRDP& tW, CMemoryMapRDP& work, int unused);
    static void s_InitMatrixForIDCT2D__2x1D(std::int64_t w, std::int64_t h, CMemoryMapRDP& tH,
                                            CMemoryMapRDP& tW, CMemoryMapRDP& work, int unused);

    // out = tH . in . tW^T with prepared matrices; nothing unless all five are of type 8 and
    // in, out, work are H x W, tH H x H and tW W x W. The meter may be null; a confirmed
    // cancel leaves as the cancellation exception.
    static void s_DCT2D__2x1D(CMemoryMapRDP& in, CMemoryMapRDP& out, CMemoryMapRDP& tH,
                              CMemoryMapRDP& tW, CMemoryMapRDP& work, CMeterInfo* meter,
                              int threads);
    static void s_IDCT2D__2x1D(CMemoryMapRDP& in, CMemoryMapRDP& out, CMemoryMapRDP& tH,
                               CMemoryMapRDP& tW, CMemoryMapRDP& work, CMeterInfo* meter,
                               int threads);
    // The same with the matrices built for the call and released after it; nothing unless
    // in and out are h x w rasters of type 8.
    static void s_DCT2D__2x1D(CMemoryMapRDP& in, CMemoryMapRDP& out, std::int64_t w, std::int64_t h,
                              CMeterInfo* meter, int threads);
    static void s_IDCT2D__2x1D(CMemoryMapRDP& in, CMemoryMapRDP& out, std::int64_t w,
                               std::int64_t h, CMeterInfo* meter, int threads);
};
