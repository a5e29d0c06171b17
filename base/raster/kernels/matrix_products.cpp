/*
 * Multiplies matrices of doubles held as raster rows, C = A x B or C = A x B^T, either straight
 * through or in tiles. The public functions check element type and matching sizes first and return
 * with C untouched if a check fails. They then hand over to Unblocked or Blocked, which overwrite
 * C and share its rows among threads so that no two threads write the same row. Progress is
 * stepped by thread 0 alone and moved to its end after the loop. C must not share rows with A or
 * B, because it is cleared while they are still being read.
 */
#include "MatrixProducts.h"

#include <algorithm>
#include <cstring>

#include "KernelTables.h"
#include "MemoryMapRDP.h"
#include "MeterInfo.h"

namespace {

// The rows are cast straight to double, so AllFloat64 lets no other type code through.
constexpr int kFloat64 = 8;

const double* Row(const CMemoryMapRDP& m, int64_t r) {
    return static_cast<const double*>(m.pGetRow(r));
}

// Element (k, c) of the right factor, B(k, c) or B(c, k).
struct Plain {
    const CMemoryMapRDP& b;
    double operator()(int64_t k, int64_t c) const { return Row(b, k)[c]; }
};
// Here k runs along one row of B, whereas in Plain each step of k moves to another row.
struct Transposed {
    const CMemoryMapRDP& b;
    double operator()(int64_t k, int64_t c) const { return Row(b, c)[k]; }
};

// Rows r0..r1-1 of C += A x B over every column tile and k tile, whole tiles first, then
// the partial ones; each tile sum starts from 0 and runs in increasing k.
template <class BAt>
void Rows(const CMemoryMapRDP& A, const BAt& bAt, CMemoryMapRDP& C, int64_t block, int64_t r0,
          int64_t r1) {
    const int64_t cols = C.i64GetW();
    const int64_t depth = A.i64GetW();
    for (int64_t c0 = 0; c0 < cols; c0 += block) {
        // The min cuts the last tile short: 250 columns with block 100 give 0..99, 100..199 and
        // 200..249.
        const int64_t c1 = std::min(cols, c0 + block);
        for (int64_t k0 = 0; k0 < depth; k0 += block) {
            const int64_t k1 = std::min(depth, k0 + block);
            for (int64_t r = r0; r < r1; ++r) {
                const double* a = Row(A, r);
                double* out = static_cast<double*>(C.pGetRow(r));
                for (int64_t c = c0; c < c1; ++c) {
                    double s = 0;
                    for (int64_t k = k0; k < k1; ++k) s += a[k] * bAt(k, c);
                    // Adds to C instead of storing, because one element collects a partial sum
                    // from each k tile. With depth 250 and block 100 it is the sum of three, so
                    // rounding can differ from Unblocked.
                    out[c] += s;
                }
            }
        }
    }
}

bool AllFloat64(const CMemoryMapRDP& A, const CMemoryMapRDP& B, const CMemoryMapRDP& C) {
    for (const CMemoryMapRDP* m : {&A, &B, &C})
        if (m->iGetType() != kFloat64 || !m->ppGetData()) return false;
    return true;
}

template <class BAt>
void Blocked(CMemoryMapRDP& A, const BAt& bAt, CMemoryMapRDP& C, int64_t block, int64_t rowBand,
             CMeterInfo* meter, int threads) {
    threads = std::max(threads, 1);
    const int64_t height = A.i64GetH();
    // Rows only adds, so C has to be zero before the first tile.
    for (int64_t r = 0; r < height; ++r)
        std::memset(C.pGetRow(r), 0, static_cast<size_t>(C.i64GetW()) * sizeof(double));
    // Only whole bands go to the threads. Height 1000 with rowBand 64 gives 15 bands for rows
    // 0..959, and the call after the loop does the last 40. A height below rowBand gives no bands,
    // and that call does all the rows.
    const int64_t bands = height / rowBand;
    // The extra one counts the partial band at the end.
    KernelProgress progress(meter, bands + 1, threads, false, nullptr, true);
    ParallelRows(0, bands, threads, [&](int64_t band, int t) {
        Rows(A, bAt, C, block, band * rowBand, (band + 1) * rowBand);
        if (t == 0) progress.Row(band);
    });
    Rows(A, bAt, C, block, bands * rowBand, height);
    progress.Finish();
}

// Every element of C = A x B (or A x B^T) stored afresh, rows shared statically over the
// threads; each sum starts from 0 and runs in increasing k.
template <bool Transposed>
void Unblocked(CMemoryMapRDP& A, CMemoryMapRDP& B, CMemoryMapRDP& C, CMeterInfo* meter,
               int threads) {
    threads = std::max(threads, 1);
    const int64_t height = A.i64GetH();
    const int64_t depth = A.i64GetW();
    const int64_t cols = C.i64GetW();
    KernelProgress progress(meter, height, threads, false, nullptr, true);
    ParallelRows(0, height, threads, [&](int64_t r, int t) {
        const double* a = Row(A, r);
        double* out = static_cast<double*>(C.pGetRow(r));
        // Row c of B is column c of B^T, so each element is a dot product of two rows.
        if constexpr (Transposed) {
            for (int64_t c = 0; c < cols; ++c) {
                const double* b = Row(B, c);
                double s = 0;
                for (int64_t k = 0; k < depth; ++k) s += a[k] * b[k];
                out[c] = s;
            }
        } else {
            // Row by row of B: every out[c] still sums its products from 0 in increasing k.
            std::fill(out, out + cols, 0.0);
            for (int64_t k = 0; k < depth; ++k) {
                const double ak = a[k];
                const double* b = Row(B, k);
                for (int64_t c = 0; c < cols; ++c) out[c] += ak * b[c];
            }
        }
        if (t == 0) progress.Row(r);
    });
    progress.Finish();
}

}  // namespace

void MulMatrix(CMemoryMapRDP& A, CMemoryMapRDP& B, CMemoryMapRDP& C, CMeterInfo* meter,
               int threads) {
    if (!AllFloat64(A, B, C)) return;
    // The sizes must chain: A of 3 rows by 4 columns and B of 4 by 5 need C of 3 by 5.
    if (A.i64GetH() != C.i64GetH() || B.i64GetH() != A.i64GetW() || C.i64GetW() != B.i64GetW())
        return;
    Unblocked<false>(A, B, C, meter, threads);
}

void MulMatrixTransp(CMemoryMapRDP& A, CMemoryMapRDP& B, CMemoryMapRDP& C, CMeterInfo* meter,
                     int threads) {
    if (!AllFloat64(A, B, C)) return;
    // B is not transposed in memory, so its width must equal A's and its height gives the columns
    // of C.
    if (A.i64GetH() != C.i64GetH() || B.i64GetW() != A.i64GetW() || C.i64GetW() != B.i64GetH())
        return;
    Unblocked<true>(A, B, C, meter, threads);
}

void MulMatrixBlock(CMemoryMapRDP& A, CMemoryMapRDP& B, CMemoryMapRDP& C, int64_t block,
                    int64_t rowBand, CMeterInfo* meter, int threads) {
    // A block of 0 would keep the tile loops from advancing, and a rowBand of 0 would divide by
    // zero.
    if (!AllFloat64(A, B, C) || block < 1 || rowBand < 1) return;
    if (A.i64GetH() != C.i64GetH() || B.i64GetH() != A.i64GetW() || C.i64GetW() != B.i64GetW())
        return;
    Blocked(A, Plain{B}, C, block, rowBand, meter, threads);
}

void MulMatrixTranspBlock(CMemoryMapRDP& A, CMemoryMapRDP& B, CMemoryMapRDP& C, int64_t block,
                          int64_t rowBand, CMeterInfo* meter, int threads) {
    if (!AllFloat64(A, B, C) || block < 1 || rowBand < 1) return;
    if (A.i64GetH() != C.i64GetH() || B.i64GetW() != A.i64GetW() || C.i64GetW() != B.i64GetH())
        return;
    Blocked(A, Transposed{B}, C, block, rowBand, meter, threads);
}
