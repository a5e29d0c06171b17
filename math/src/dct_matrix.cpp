// Matrix forms of BDCT: cosine matrices as type 8 rasters and the separable 2-D transform.
#include <cmath>

#include "DCT.h"
#include "MatrixProducts.h"
#include "MemoryMapRDP.h"
#include "MeterInfo.h"
#include "plat/mfc/exceptions.h"

namespace {

constexpr int kFloat64 = 8;
constexpr int kRowAlign = 6;  // 64-byte rows
constexpr std::int64_t kBlock = 8;
const double kPi = std::acos(-1.0);

double* Row(CMemoryMapRDP& m, std::int64_t r) {
    return static_cast<double*>(m.pGetRow(r));
}

// Takes rows before columns, whereas Allocate takes columns first; for non-square rasters a swap
// of the two matters.
bool IsMatrix(const CMemoryMapRDP& m, std::int64_t rows, std::int64_t cols) {
    return m.iGetType() == kFloat64 && m.ppGetData() && m.i64GetH() == rows && m.i64GetW() == cols;
}

// m as a rows x cols type 8 raster; false (m empty) when memory runs out.
bool Allocate(CMemoryMapRDP& m, std::int64_t cols, std::int64_t rows) {
    try {
        return m.bCreateDataOfType(cols, rows, kFloat64, kRowAlign) != 0;
    } catch (CException* e) {
        // MFC exceptions are caught by pointer and must be released through Delete.
        e->Delete();
        m.deleteData();
        return false;
    }
}

// element is called as (row, column). With n below 1, m is left as it was. A failed allocation
// isn't reported here; it shows up later when IsMatrix rejects m.
template <class Element>
void Fill(CMemoryMapRDP& m, std::int64_t n, Element element) {
    if (n < 1 || !Allocate(m, n, n)) return;
    for (std::int64_t i = 0; i < n; ++i) {
        double* row = Row(m, i);
        for (std::int64_t j = 0; j < n; ++j) row[j] = element(i, j);
    }
}

using InitFun = void (*)(CMemoryMapRDP&, std::int64_t);

struct Captions {
    const char* columns;
    const char* rows;
};
constexpr Captions kForward{"DCT по столбцам", "DCT по строкам"};
constexpr Captions kInverse{"IDCT по столбцам", "IDCT по строкам"};

// Builds a square matrix for the columns (h x h), one for the rows (w x w) and a work raster the
// size of the image. Nothing is returned, so Transform2D's shape checks are what detect an
// incomplete set.
void InitSet(InitFun init, std::int64_t w, std::int64_t h, CMemoryMapRDP& tH, CMemoryMapRDP& tW,
             CMemoryMapRDP& work) {
    init(tH, h);
    init(tW, w);
    if (w >= 1 && h >= 1) Allocate(work, w, h);
}

// Separable transform: tH times in goes to work, then work times the transpose of tW goes to out.
// For w = 3 and h = 2, a 2x2 by 2x3 product fills the 2x3 work, and the 3x3 tW then gives the 2x3
// out.
void Transform2D(const Captions& text, CMemoryMapRDP& in, CMemoryMapRDP& out, CMemoryMapRDP& tH,
                 CMemoryMapRDP& tW, CMemoryMapRDP& work, CMeterInfo* meter, int threads) {
    const std::int64_t w = in.i64GetW(), h = in.i64GetH();
    // All five rasters are checked before the first product, so a mismatch or an earlier
    // allocation failure leaves out untouched.
    if (w < 1 || h < 1 || !IsMatrix(in, h, w) || !IsMatrix(out, h, w) || !IsMatrix(work, h, w) ||
        !IsMatrix(tH, h, h) || !IsMatrix(tW, w, w))
        return;
    CMeterInfoBase* progress = meter;
    if (progress) progress->SetText(text.columns);
    MulMatrixBlock(tH, in, work, kBlock, kBlock, meter, threads);
    if (progress) progress->SetText(text.rows);
    MulMatrixTranspBlock(work, tW, out, kBlock, kBlock, meter, threads);
}

void Transform2DOwn(InitFun init, const Captions& text, CMemoryMapRDP& in, CMemoryMapRDP& out,
                    std::int64_t w, std::int64_t h, CMeterInfo* meter, int threads) {
    // Checked before the matrices are built, so a bad call doesn't pay for h² + w² cosines.
    if (w < 1 || h < 1 || !IsMatrix(in, h, w) || !IsMatrix(out, h, w)) return;
    CMemoryMapRDP tH, tW, work;  // released on every way out
    InitSet(init, w, h, tH, tW, work);
    Transform2D(text, in, out, tH, tW, work, meter, threads);
}

}  // namespace

// Row i holds the weights of output i with the factor 2 included, so a plain matrix product
// matches the direct s_DCT. For n = 2 the rows are {2, 2} and {1.414, -1.414}, which turn {1, 0}
// into {2, 1.414}.
void BDCT::s_InitDCT(CMemoryMapRDP& m, std::int64_t n) {
    Fill(m, n, [n](std::int64_t i, std::int64_t j) {
        return i == 0 ? 2.0 : 2.0 * std::cos(double(i) * kPi / double(n) * (double(j) + 0.5));
    });
}

// Column 0 is halved and all entries carry 1/n. For n = 2 the rows are {0.25, 0.354} and {0.25,
// -0.354}, which turn {2, 1.414} back into {1, 0}.
void BDCT::s_InitTM_IDCT_double(CMemoryMapRDP& m, std::int64_t n) {
    // For n = 0 this is infinite but unused, since Fill returns before calling the lambda.
    const double q = 1.0 / double(n);
    Fill(m, n, [q](std::int64_t i, std::int64_t j) {
        return j == 0 ? 0.5 * q : std::cos((double(i) + 0.5) * kPi * q * double(j)) * q;
    });
}

// The unnamed last argument has no effect. The set can be reused for further images of the same w
// and h.
void BDCT::s_InitMatrixForDCT2D__2x1D(std::int64_t w, std::int64_t h, CMemoryMapRDP& tH,
                                      CMemoryMapRDP& tW, CMemoryMapRDP& work, int) {
    InitSet(&BDCT::s_InitDCT, w, h, tH, tW, work);
}

void BDCT::s_InitMatrixForIDCT2D__2x1D(std::int64_t w, std::int64_t h, CMemoryMapRDP& tH,
                                       CMemoryMapRDP& tW, CMemoryMapRDP& work, int) {
    InitSet(&BDCT::s_InitTM_IDCT_double, w, h, tH, tW, work);
}

// The matrices must come from the forward initialiser: inverse ones have the same shapes, so the
// checks can't tell them apart.
void BDCT::s_DCT2D__2x1D(CMemoryMapRDP& in, CMemoryMapRDP& out, CMemoryMapRDP& tH,
                         CMemoryMapRDP& tW, CMemoryMapRDP& work, CMeterInfo* meter, int threads) {
    Transform2D(kForward, in, out, tH, tW, work, meter, threads);
}

void BDCT::s_IDCT2D__2x1D(CMemoryMapRDP& in, CMemoryMapRDP& out, CMemoryMapRDP& tH,
                          CMemoryMapRDP& tW, CMemoryMapRDP& work, CMeterInfo* meter, int threads) {
    Transform2D(kInverse, in, out, tH, tW, work, meter, threads);
}

void BDCT::s_DCT2D__2x1D(CMemoryMapRDP& in, CMemoryMapRDP& out, std::int64_t w, std::int64_t h,
                         CMeterInfo* meter, int threads) {
    Transform2DOwn(&BDCT::s_InitDCT, kForward, in, out, w, h, meter, threads);
}

void BDCT::s_IDCT2D__2x1D(CMemoryMapRDP& in, CMemoryMapRDP& out, std::int64_t w, std::int64_t h,
                          CMeterInfo* meter, int threads) {
    Transform2DOwn(&BDCT::s_InitTM_IDCT_double, kInverse, in, out, w, h, meter, threads);
}

// The matrix decides the direction: one from s_InitTM_IDCT_double makes this the inverse. src and
// dst must not overlap, because dst[i] is written while later rows still read src.
void BDCT::s_DCT(const double* src, double* dst, CMemoryMapRDP& t, std::int64_t n) {
    if (n < 1 || !src || !dst || !IsMatrix(t, n, n)) return;
    for (std::int64_t i = 0; i < n; ++i) {
        const double* row = Row(t, i);
        double s = 0;
        for (std::int64_t j = 0; j < n; ++j) s += row[j] * src[j];
        dst[i] = s;
    }
}
