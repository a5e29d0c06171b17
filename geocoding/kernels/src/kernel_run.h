#pragma once
// The run values a kernel's row function reads, the frame that runs a kernel around its
// row function, and the row function template of every kernel family.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <type_traits>

#include "ElevationNoData.h"
#include "GeoKernels.h"
#include "Orthogen.h"
#include "PixelTypeTraits.h"
#include "RDPPixelTypes.h"
#include "RpcRows.h"

class CMemoryMapRDP;

struct KernelRun {
    const KernelArgs* args = nullptr;
    int64_t W = 0, H = 0;
    double t0 = 0, prf = 0;
    double lat0 = 0, latStep = 0, lon0 = 0, lonStep = 0;  // radians
    double lat0Deg = 0, latStepDeg = 0, lon0Deg = 0, lonStepDeg = 0;
    const double* lonTable = nullptr;  // cos, sin per output column
    FileCoordOptFun fileCoord = nullptr;
    bool zeroDoppler = true;
    int order = 7;
    const CKepleria* orbit = nullptr;
    const Geocod_Data_Struct* record = nullptr;
    double h0 = 0;  // default height, km
    double a = 6378.137;
    // Elevation model: column = d[0] lon + d[1] lat + d[4], row = d[2] lon + d[3] lat + d[5].
    double demM[6] = {1, 0, 0, 1, 0, 0};
    double demLonShift = 0;
    const unsigned char* dem = nullptr;
    int64_t demW = 0, demH = 0, demStride = 0;
    const float* geoid = nullptr;
    int64_t geoidW = 0, geoidH = 0, geoidStride = 0;
    const unsigned char* in = nullptr;
    int64_t inW = 0, inH = 0, inStride = 0;
    unsigned char* out = nullptr;
    int64_t outStride = 0;  // bytes
    unsigned char* aux = nullptr;
    int64_t auxStride = 0;  // bytes
    CMemoryMapRDP* heightMap = nullptr;
    CMemoryMapRDP* rangeMap = nullptr;
    CMemoryMapRDP* lookMap = nullptr;
    CMemoryMapRDP* directionMap = nullptr;
    int extraMask = 0;
    bool useRpc = false;
    rpcrows::Model rpc;
    // With the model: its path (kRpcPerCell: execFun_5 cell by cell) and the normalised
    // longitude of every output column.
    int rpcPath = rpcrows::kRpcPerCell;
    const double* rpcL = nullptr;
    bool hasBackground = false;
    double background = 0;  // in the output's type for real outputs, as given for complex ones
    double satRadius = 0;
    int progressStep = 1;
};

using KernelRowFun = void (*)(const KernelRun&, KernelContext&, int64_t row);

struct KernelShape {
    int inType, outType, demType;
    bool aux;
};

int RunGeoKernel(const KernelArgs& args, KernelRowFun row, const KernelShape& shape);

namespace kernel_detail {

template <class T>
inline double Sample(const unsigned char* base, int64_t index) {
    return static_cast<double>(reinterpret_cast<const T*>(base)[index]);
}

// Bilinear height of the elevation model at (x, y) inside it; neighbours beyond the last
// column or row repeat the edge. NaN when a neighbour that has weight is no data (a signed
// 16-bit model's kElevationNoData).
template <class T>
inline double DemHeight(const KernelRun& r, double x, double y) {
    const int64_t ix = static_cast<int64_t>(x), iy = static_cast<int64_t>(y);
    const double fx = x - static_cast<double>(ix), fy = y - static_cast<double>(iy);
    const int64_t ix1 = ix + 1 < r.demW ? ix + 1 : ix, iy1 = iy + 1 < r.demH ? iy + 1 : iy;
    const double z00 = Sample<T>(r.dem, iy * r.demStride + ix);
    const double z10 = Sample<T>(r.dem, iy * r.demStride + ix1);
    const double z01 = Sample<T>(r.dem, iy1 * r.demStride + ix);
    const double z11 = Sample<T>(r.dem, iy1 * r.demStride + ix1);
    if constexpr (std::is_same_v<T, int16_t>) {
        const double z[4] = {z00, z10, z01, z11};
        // The weights only where a neighbour is a void.
        if (IsElevationNoData(RDP_SINT16, z00) || IsElevationNoData(RDP_SINT16, z10) ||
            IsElevationNoData(RDP_SINT16, z01) || IsElevationNoData(RDP_SINT16, z11)) {
            const double w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
            for (int k = 0; k < 4; ++k)
                if (w[k] > 0 && IsElevationNoData(RDP_SINT16, z[k])) return std::nan("");
        }
    }
    return (z00 * (1 - fy) + z01 * fy) * (1 - fx) + (z10 * (1 - fy) + z11 * fy) * fx;
}

double GeoidHeight(const KernelRun& r, double lat, double lon);

struct Cell {
    int64_t line, sample;
    bool inside;
    bool validHeight;
};

// Height of column k of a row at latitude lat (metres, model plus geoid) into h; false
// outside the elevation model and on its voids (a void is a cell without height, as outside
// the model).
template <int Dem>
inline bool CellHeight(const KernelRun& r, int64_t k, double lat, double& h) {
    using TD = typename pixtype::KindOf<Dem>::E;
    const double lon = r.lon0 + static_cast<double>(k) * r.lonStep + r.demLonShift;
    const double x = r.demM[0] * lon + r.demM[1] * lat + r.demM[4];
    const double y = r.demM[2] * lon + r.demM[3] * lat + r.demM[5];
    if (!(x >= 0 && x < static_cast<double>(r.demW) && y >= 0 && y < static_cast<double>(r.demH)))
        return false;
    h = DemHeight<TD>(r, x, y);
    if (std::isnan(h)) return false;
    if (r.geoid) h += GeoidHeight(r, lat, r.lon0 + static_cast<double>(k) * r.lonStep);
    return true;
}

// Ground point of column k of a row at its height, its image position by the RPC model or
// the orbit. lat, c, s, N, Nz describe the row.
template <int Dem>
inline Cell Locate(const KernelRun& r, KernelContext& ctx, int64_t k, double lat, double latDeg,
                   double c, double s, double N, double Nz) {
    Cell cell{-1, -1, false, false};
    double hKm = r.h0;
    if constexpr (Dem != 0) {
        double h;
        if (CellHeight<Dem>(r, k, lat, h)) {
            ctx.demHeight = h;
            hKm = h * 0.001;
            cell.validHeight = true;
        }
    }
    ctx.geo.point.height = hKm;
    double line, sample;
    if (r.useRpc) {
        double p[5] = {static_cast<double>(k) * r.lonStepDeg + r.lon0Deg, latDeg,
                       cell.validHeight ? ctx.demHeight : r.h0 * 1000.0, 0, 0};
        execFun_5(p, r.rpc.offsets, r.rpc.scales, r.rpc.coeffs);
        sample = p[3];
        line = p[4];
    } else {
        const double cl = r.lonTable[2 * k], sl = r.lonTable[2 * k + 1];
        Geopoint& P = ctx.geo.point;
        P.x = (hKm + N) * c * cl;
        P.y = (hKm + N) * c * sl;
        P.z = (hKm + Nz) * s;
        double t = ctx.geo.time;
        const double R =
            r.zeroDoppler
                ? COrthogen::s_Reverse_Geocoding_m_Fv_t(*r.orbit, P, &t, r.order)
                : COrthogen::s_GeoLocation_Reverse_m_Fv_t(*r.orbit, r.record, P, &t, r.order);
        if (!(R > 0)) {
            // No solution here: the next search starts again from the frame centre.
            ctx.geo.time = r.t0 + 0.5 * r.record->image_duration;
            ctx.geo.pixel = -1;
            return cell;
        }
        ctx.geo.time = t;
        ctx.geo.range = R;
        ctx.geo.line = (t - r.t0) * r.prf;
        r.fileCoord(ctx.geo, r.record);
        if (!ctx.geo.valid) {
            ctx.geo.valid = 1;
            return cell;
        }
        line = ctx.geo.line;
        sample = ctx.geo.pixel;
    }
    if (!(std::fabs(line) < 2e9 && std::fabs(sample) < 2e9)) return cell;
    cell.line = iRound(line);
    cell.sample = iRound(sample);
    cell.inside = cell.line >= 0 && cell.line < r.inH && cell.sample >= 0 && cell.sample < r.inW;
    return cell;
}

// Cells k0 .. k0 + n - 1 (n <= kRpcChunk) of a row by the rational function model on a path
// of rows: what Locate gives for each, in order, with the height each took into heights.
// lat: the row's latitude, t its terms.
constexpr int64_t kRpcChunk = 256;
template <int Dem>
void RpcCells(const KernelRun& r, int64_t k0, int64_t n, double lat, const rpcrows::RowTerms& t,
              Cell* cells, double* heights);
// Every elevation type (0: none), for the instances of RpcCells.
#define DARUR_EACH_DEM(X) X(0) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8)
#define DARUR_RPC_CELLS(D)                                                       \
    extern template void RpcCells<D>(const KernelRun&, int64_t, int64_t, double, \
                                     const rpcrows::RowTerms&, Cell*, double*);
DARUR_EACH_DEM(DARUR_RPC_CELLS)
#undef DARUR_RPC_CELLS

// Extra-map values of a cell: height, range position, look angle at the satellite and the
// direction (radians from east toward north) in which slant range grows on the ground.
void ExtraMapCell(const KernelRun& r, const KernelContext& ctx, const Cell& cell, float* h,
                  float* rg, float* lk, float* dir, int64_t k);

float* MapRow(CMemoryMapRDP* map, int64_t row);

}  // namespace kernel_detail

// One output row of a kernel: In, Out, Dem pixel codes (Dem 0 without elevation model),
// Aux with auxiliary output, ZeroMin the variant without the background rule.
template <int In, int Out, int Dem, bool Aux, bool ZeroMin>
void GeoKernelRow(const KernelRun& r, KernelContext& ctx, int64_t row) {
    using namespace kernel_detail;
    using KI = pixtype::KindOf<In>;
    using KO = pixtype::KindOf<Out>;
    using TI = typename KI::E;
    using TO = typename KO::E;
    constexpr bool kCin = KI::kComplex, kCout = KO::kComplex;

    ctx.geo.ground = 91.0;
    const double lat = r.lat0 - static_cast<double>(row) * r.latStep;
    const double latDeg = r.lat0Deg - static_cast<double>(row) * r.latStepDeg;
    ctx.geo.point.latitude = lat;
    const double c = std::cos(lat), s = std::sin(lat);
    const double e = 1 - ctx.geo.point.f;
    const double N = r.a / std::sqrt(e * e * s * s + c * c), Nz = e * e * N;
    TO* out = reinterpret_cast<TO*>(r.out + row * r.outStride);
    float *hm = nullptr, *rm = nullptr, *lm = nullptr, *dm = nullptr;
    if constexpr (Dem != 0) {
        if (r.extraMask) {
            hm = MapRow(r.heightMap, row);
            rm = MapRow(r.rangeMap, row);
            lm = MapRow(r.lookMap, row);
            dm = MapRow(r.directionMap, row);
        }
    }
    const bool bg = r.hasBackground && !ZeroMin;
    const double B = r.background;
    KernelAccumulator& acc = ctx.acc[kAccOutput];
    // Output cell k from its input position; height: the one it took (when valid).
    const auto put = [&](int64_t k, const Cell& cell, double height) {
        const int64_t idx = cell.line * r.inStride + cell.sample;
        if constexpr (!kCin) {
            // Real to real: the sample, raised to the background.
            if (!cell.inside) {
                out[k] = pixtype::Saturate<TO>(bg ? B : 0.0);
            } else {
                const double v = Sample<TI>(r.in, idx);
                if (bg && v < B) {
                    out[k] = pixtype::Saturate<TO>(B);
                } else {
                    out[k] = pixtype::Saturate<TO>(v);
                    acc.Add(static_cast<double>(out[k]));
                }
            }
        } else {
            double re = 0, im = 0;
            if (cell.inside) {
                const TI* p = reinterpret_cast<const TI*>(r.in) + 2 * idx;
                re = static_cast<double>(p[0]);
                im = static_cast<double>(p[1]);
            }
            if constexpr (!kCout) {
                // Complex to real: the magnitude.
                if (!cell.inside) {
                    out[k] = pixtype::Saturate<TO>(bg ? B : 0.0);
                } else {
                    const double M = std::sqrt(im * im + re * re);
                    if (bg && M < B) {
                        out[k] = M <= 0 ? TO{0} : pixtype::Saturate<TO>(B);
                    } else {
                        out[k] = pixtype::Saturate<TO>(M);
                        acc.Add(static_cast<double>(out[k]));
                    }
                }
            } else {
                // Complex to complex: the sample, weak ones raised along their phase.
                TO* o = out + 2 * k;
                if (!cell.inside) {
                    o[0] = pixtype::Saturate<TO>(bg ? B : 0.0);
                    o[1] = TO{0};
                } else {
                    if (bg) {
                        const double M = std::sqrt(im * im + re * re);
                        if (M < B) {
                            if (M <= 0) {
                                re = im = 0;
                            } else {
                                re = re / M * B;
                                im = im / M * B;
                            }
                        }
                    }
                    o[0] = pixtype::Saturate<TO>(re);
                    o[1] = pixtype::Saturate<TO>(im);
                }
            }
        }
        if constexpr (Dem != 0) {
            if constexpr (Aux) {
                using TD = typename pixtype::KindOf<Dem>::E;
                TD* ax = reinterpret_cast<TD*>(r.aux + row * r.auxStride);
                if (cell.inside && cell.validHeight) {
                    ax[k] = pixtype::Saturate<TD>(height);
                    ctx.acc[kAccAux].Add(static_cast<double>(ax[k]));
                } else {
                    ax[k] = TD{0};
                }
            }
            if (hm) ExtraMapCell(r, ctx, cell, hm, rm, lm, dm, k);
        }
    };
    if (r.rpcPath != rpcrows::kRpcPerCell) {
        rpcrows::RowTerms terms;
        rpcrows::PrepareRow(r.rpc, latDeg, terms);
        Cell cells[kRpcChunk];
        double heights[kRpcChunk];
        for (int64_t k0 = 0; k0 < r.W; k0 += kRpcChunk) {
            const int64_t n = r.W - k0 < kRpcChunk ? r.W - k0 : kRpcChunk;
            RpcCells<Dem>(r, k0, n, lat, terms, cells, heights);
            for (int64_t j = 0; j < n; ++j) put(k0 + j, cells[j], heights[j]);
        }
        return;
    }
    for (int64_t k = 0; k < r.W; ++k) {
        const Cell cell = Locate<Dem>(r, ctx, k, lat, latDeg, c, s, N, Nz);
        put(k, cell, ctx.demHeight);
    }
}
