#pragma once
// Image positions of a run of output cells of one row by the rational function model (tag
// 310), several cells at a time. The four polynomials are those of execFun_5 (the nested
// form): its terms in latitude alone are taken once per row and the normalised longitude
// once per column, then every cell runs the remaining IEEE operations in execFun_5's order,
// so each position has the bits execFun_5 gives for it (the builds round every product and
// sum on its own: no fused multiply-add).
//
// Paths: kRpcRowsBase (128-bit vectors, every x86-64), kRpcRowsAvx2 (256-bit vectors in
// functions built for AVX2); RpcRowsPath picks the widest the processor runs and the
// installation permits (iVectorLevel). kRpcPerCell is execFun_5 cell by cell, the reference
// form. SetRpcRowsPath pins a path for the tests (a path the processor cannot run falls back
// to kRpcRowsBase; -1 restores the choice).
#include <cstdint>

namespace rpcrows {

enum : int { kRpcPerCell = 0, kRpcRowsBase = 1, kRpcRowsAvx2 = 2 };

// Offsets and scales (longitude, latitude, height, pixel, line) and the 80 coefficients in
// evaluation order (RFMToEvaluationOrder).
struct Model {
    double offsets[5] = {}, scales[5] = {}, coeffs[80] = {};
};

// Terms of one row: the normalised latitude and, per polynomial, its sums in latitude alone.
struct RowTerms {
    double P = 0;
    double A[4] = {}, B[4] = {}, C[4] = {}, D[4] = {}, E[4] = {};
};

void PrepareRow(const Model& m, double latDeg, RowTerms& t);

// Normalised longitude of a cell at lonDeg, as execFun_5 takes it.
double NormalisedLongitude(const Model& m, double lonDeg);

// sample[j], line[j] of cells j < n at normalised longitudes L[j] and heights h[j] (metres),
// on the row of t; path kRpcRowsBase or kRpcRowsAvx2 (others: kRpcRowsBase).
void Positions(const Model& m, const RowTerms& t, const double* L, const double* h, int64_t n,
               double* sample, double* line, int path);

int RpcRowsPath();
void SetRpcRowsPath(int path);

}  // namespace rpcrows
