// The frame around a kernel's rows: checks, geometry, sources, the parallel row loop,
// statistics, additional maps and writing of the outputs.
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "ExtraMaps.h"
#include "FileLayer.h"
#include "MemoryMapRDP.h"
#include "MeterInfo.h"
#include "RDPTagFunctions.h"
#include "RasterTransform.h"
#include "kernel_run.h"

namespace kernel_detail {

// Runs one geocoding kernel from its arguments to written outputs, and holds the per-cell helpers
// for geoid heights, additional maps and rational function positions. RunGeoKernel checks the
// rasters against the kernel's shape, collects geometry and source pointers in a KernelRun, and
// then calls the row function in parallel with one context per thread. Rows share the KernelRun
// and keep their own results in the context, which is merged into statistics after the loop.
// Buffers behind the KernelRun pointers belong to RunGeoKernel and have to live until the rows are
// done. Outputs given as maps are filled in place, while those given as layers are buffered and
// written row by row at the end.
double GeoidHeight(const KernelRun& r, double lat, double lon) {
    constexpr double kPi = std::numbers::pi;
    // Longitudes wrap around the globe; latitudes stop at the poles.
    lon = std::remainder(lon, 2 * kPi);
    // remainder can return +pi itself; it is moved to -pi, so both names of that meridian read the
    // same column.
    if (lon >= kPi) lon -= 2 * kPi;
    const double w = static_cast<double>(r.geoidW - 1), h = static_cast<double>(r.geoidH - 1);
    // Column 0 lies at -pi and the last column at +pi; row 0 lies at the south pole. On a grid of
    // 361 by 181, longitude 0 and latitude 0 give gx = 180 and gy = 90.
    double gx = (lon + kPi) * w / (2 * kPi), gy = (lat + kPi / 2) * h / kPi;
    gx = std::clamp(gx, 0.0, w);
    gy = std::clamp(gy, 0.0, h);
    const int64_t ix = static_cast<int64_t>(gx), iy = static_cast<int64_t>(gy);
    const double fx = gx - static_cast<double>(ix), fy = gy - static_cast<double>(iy);
    // The last column is the meridian of the first one.
    const int64_t ix1 = ix + 1 < r.geoidW ? ix + 1 : (r.geoidW > 1 ? 1 : ix);
    // On the last row the neighbour is the row itself, so the interpolation never reads past the
    // grid.
    const int64_t iy1 = iy + 1 < r.geoidH ? iy + 1 : iy;
    const float* g = r.geoid;
    const double z00 = g[iy * r.geoidStride + ix], z10 = g[iy * r.geoidStride + ix1];
    const double z01 = g[iy1 * r.geoidStride + ix], z11 = g[iy1 * r.geoidStride + ix1];
    // Bilinear: first along latitude in both columns, then between the columns.
    return (z00 * (1 - fy) + z01 * fy) * (1 - fx) + (z10 * (1 - fy) + z11 * fy) * fx;
}

// Fills column k of the four map rows from the geometry the context holds for this cell, so the
// cell must have been solved just before. Without a valid height or a pixel, all four values
// become 0.
void ExtraMapCell(const KernelRun& r, const KernelContext& ctx, const Cell& cell, float* h,
                  float* rg, float* lk, float* dir, int64_t k) {
    if (!cell.validHeight || ctx.geo.pixel == -1) {
        h[k] = rg[k] = lk[k] = dir[k] = 0;
        return;
    }
    h[k] = static_cast<float>(ctx.demHeight);
    rg[k] = static_cast<float>(ctx.geo.pixel);
    // The satellite where it sees the point.
    fVectorSimple S{};
    CKepleria::s_Lagrange_m_Fv_t(*r.orbit, S, r.orbit->m_state.time - ctx.geo.time, r.order);
    const Geopoint& P = ctx.geo.point;
    const double vx = P.x - S.x, vy = P.y - S.y, vz = P.z - S.z;
    const double R = std::sqrt(vx * vx + vy * vy + vz * vz);
    const double sr = std::sqrt(S.x * S.x + S.y * S.y + S.z * S.z);
    // Cosine of the angle between the line of sight and the direction from the satellite to the
    // Earth's centre. A point straight below gives q = 1 and an angle of 0.
    const double q = -(vx * S.x + vy * S.y + vz * S.z) / (R * sr);
    // Rounding can carry q just beyond 1, where acos would return NaN; the clamp prevents that.
    // The angle is in radians.
    lk[k] = static_cast<float>(std::acos(std::fmax(-1.0, std::fmin(1.0, q))));
    const double lon = r.lon0 + static_cast<double>(k) * r.lonStep, lat = P.latitude;
    // East and north components of the line of sight at the ground point. The angle stored from
    // them counts from east towards north, so a view due north gives pi / 2.
    const double ve = -std::sin(lon) * vx + std::cos(lon) * vy;
    const double vn = -std::sin(lat) * std::cos(lon) * vx - std::sin(lat) * std::sin(lon) * vy +
                      std::cos(lat) * vz;
    dir[k] = static_cast<float>(std::atan2(vn, ve));
}

float* MapRow(CMemoryMapRDP* map, int64_t row) {
    return static_cast<float*>(map->pGetRow(row));
}

template <int Dem>
void RpcCells(const KernelRun& r, int64_t k0, int64_t n, double lat, const rpcrows::RowTerms& t,
              Cell* cells, double* heights) {
    // The work arrays have a fixed size, so n must not exceed kRpcChunk; the caller splits longer
    // rows.
    bool valid[kRpcChunk];
    for (int64_t j = 0; j < n; ++j) {
        valid[j] = false;
        // A cell without a model height is still positioned, at the target height times 1000, but
        // its valid flag stays false.
        heights[j] = r.h0 * 1000.0;
        if constexpr (Dem != 0) {
            double h;
            if (CellHeight<Dem>(r, k0 + j, lat, h)) {
                heights[j] = h;
                valid[j] = true;
            }
        }
    }
    double sample[kRpcChunk], line[kRpcChunk];
    // Positions are evaluated for the whole chunk at once. The longitude table is advanced by k0
    // to match, because heights, sample and line count from the chunk's start.
    rpcrows::Positions(r.rpc, t, r.rpcL + k0, heights, n, sample, line, r.rpcPath);
    for (int64_t j = 0; j < n; ++j) {
        Cell& cell = cells[j];
        cell = Cell{-1, -1, false, valid[j]};
        // The negated test also catches NaN, for which both comparisons are false. The limit keeps
        // rounding within the 32-bit range; a rejected cell keeps -1, -1 and lies outside.
        if (!(std::fabs(line[j]) < 2e9 && std::fabs(sample[j]) < 2e9)) continue;
        cell.line = iRound(line[j]);
        cell.sample = iRound(sample[j]);
        cell.inside =
            cell.line >= 0 && cell.line < r.inH && cell.sample >= 0 && cell.sample < r.inW;
    }
}

// The template body is in this source file, so each elevation type used elsewhere has to be
// instantiated here to link.
#define DARUR_RPC_CELLS(D)                                                \
    template void RpcCells<D>(const KernelRun&, int64_t, int64_t, double, \
                              const rpcrows::RowTerms&, Cell*, double*);
DARUR_EACH_DEM(DARUR_RPC_CELLS)
#undef DARUR_RPC_CELLS

}  // namespace kernel_detail

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

// Type and size of a raster argument (map first); 0 type when absent.
struct RasterInfo {
    int type = 0;
    int64_t width = 0, height = 0;
};

// An absent raster or a closed layer leaves type and sizes at 0, which the size checks in
// RunGeoKernel then reject for an output.
RasterInfo Info(CFileLayer* layer, CMemoryMapRDP* map) {
    RasterInfo i;
    if (map) {
        i.type = map->iGetType();
        i.width = map->i64GetW();
        i.height = map->i64GetH();
    } else if (layer && layer->IsOpen()) {
        i.type = layer->Type();
        i.width = layer->Width();
        i.height = layer->Height();
    }
    return i;
}

}  // namespace

// Builds the transform from longitude and latitude in radians to pixel column and row, out of
// three corners and an optional further transform. Returns 0 on success; 1 means no open layer, 2
// and 4 no corner tag, 6 and 7 no size tag, and 3 unusable contents.
int ElevationTransform(CFileLayer* layer, CMemoryMapRDP* map, int selector, TransformMatrix& m) {
    GeoCoordTag t302;
    FrameSizeTag t303;
    TransformTagRecord t308;
    if (map) {
        if (!map->GetTag(selector, kGeoCoordTagId, sizeof t302, &t302)) return 4;
        if (!map->GetTag(selector, kFrameSizeTagId, sizeof t303, &t303)) return 7;
        map->GetTag(selector, kTransformTagId, sizeof t308, &t308);
    } else {
        if (!layer || !layer->IsOpen()) return 1;
        const char* path = layer->GetFileName();
        if (!GetTag(path, kGeoCoordTagId, sizeof t302, &t302)) return 2;
        if (!GetTag(path, kFrameSizeTagId, sizeof t303, &t303)) return 6;
        TransformTagRecord probe;
        // Read into a probe first, so a missing tag or one of another length leaves t308 as
        // constructed.
        if (GetTag(path, kTransformTagId, sizeof probe, &probe) && probe.length == 56) t308 = probe;
    }
    if (t302.length != 72 || t303.length != 24 || t303.width < 2 || t303.height < 2) return 3;
    for (double v : t302.c)
        if (!std::isfinite(v)) return 3;
    // c holds latitude before longitude, while points take longitude as x. The three corners are
    // top left, top right and bottom left.
    SPoint p1{t302.c[1] * kDegToRad, t302.c[0] * kDegToRad};
    SPoint p2{t302.c[3] * kDegToRad, t302.c[0] * kDegToRad};
    SPoint p3{t302.c[1] * kDegToRad, t302.c[4] * kDegToRad};
    // Corners belong to the first and last pixels, as in FillOutputGeoTags. With 1201 columns from
    // 10 to 11 degrees, 10.5 degrees falls on column 600 before the further transform.
    SPoint q1{0, 0}, q2{static_cast<double>(t303.width - 1), 0},
        q3{0, static_cast<double>(t303.height - 1)};
    // Coinciding longitudes or latitudes would leave the transform without a solution.
    if (p1.x == p2.x || p1.y == p3.y) return 3;
    TransformMatrix m1;
    CalculationTransform(&p1, &p2, &p3, &q1, &q2, &q3, &m1);
    CalcMultiplicationTransform(&m1, &t308.m, &m);
    return 0;
}

// Returns 1 when the outputs were written and 0 on failure; a cancel raised by the meter during
// the rows leaves as an exception. Failures late in the run can leave outputs partly written.
int RunGeoKernel(const KernelArgs& a, KernelRowFun rowFun, const KernelShape& shape) {
    const ImgFilesStruct& files = *a.files;
    const Geocod_Data_Struct& rec = files.record;
    const RasterInfo in = Info(a.in, a.inMap), out = Info(a.out, a.outMap);
    const bool withDem = shape.demType != 0;
    const RasterInfo aux = shape.aux ? Info(a.aux, a.auxMap) : RasterInfo{};
    // The row function is compiled for fixed pixel types and works on raw bytes, so the rasters
    // must have exactly those types.
    if (in.type != shape.inType || out.type != shape.outType) return 0;
    if (out.width < 1 || out.height < 1) return 0;
    // Sizes are stored in tags and passed to the layers as 32-bit numbers.
    if (out.width > INT32_MAX || out.height > INT32_MAX) return 0;
    // An auxiliary output takes one value per output cell: it must have the output's size.
    if (shape.aux &&
        (aux.type != shape.demType || aux.width != out.width || aux.height != out.height))
        return 0;
    if (a.outMap && !a.outMap->ppGetData()) return 0;
    if (shape.aux && a.auxMap && !a.auxMap->ppGetData()) return 0;

    KernelRun r;
    r.args = &a;
    r.W = out.width;
    r.H = out.height;
    const int threads = std::max(1, a.threads);

    // Rational function model.
    if (a.optionWord & kOptionRpc) {
        RFMTag tag;
        tag.data.RFM_flag = 0;
        int got = 0;
        if (a.inMap)
            got = a.inMap->GetTag(a.inSelector, kRFMTagId, sizeof tag, &tag);
        else if (a.in)
            got = GetTag(a.in->GetFileName(), kRFMTagId, sizeof tag, &tag);
        // The rational model is used only if the tag was read, has the expected length and is
        // flagged as filled; otherwise the run goes on without it.
        if (got && tag.length == kRFMTagSize && tag.data.RFM_flag) {
            RFMToEvaluationOrder(tag.data, r.rpc.offsets, r.rpc.scales, r.rpc.coeffs);
            r.useRpc = true;
        }
    }
    // Only the low four option bits select additional maps: 0x25 leaves 5. They need an elevation
    // model and are dropped when the rational model gives the positions.
    r.extraMask = withDem && !r.useRpc ? (a.optionWord & 0xF) : 0;

    // Access modes.
    if (!a.outMap && a.out) a.out->SetBlockMode(256, 0, 0, static_cast<int>(r.W), 2, 0);
    if (!a.inMap && a.in) a.in->SetFreeReadMode(256, static_cast<int>(in.height));
    if (a.aux && a.aux->IsOpen() && !a.auxMap) a.aux->SetBlockMode(256, 0, 0, a.aux->Width(), 2, 0);

    // Frame of the grid, in radians.
    double f0 = files.frame.top, f4 = files.frame.step1, f1 = files.frame.left,
           f5 = files.frame.step2;
    if (a.frameUnits == kFrameUnitsDegrees) {
        f0 *= kDegToRad;
        f4 *= kDegToRad;
        f1 *= kDegToRad;
        f5 *= kDegToRad;
    }
    r.lat0 = f0;
    r.latStep = f4;
    r.lon0 = f1;
    r.lonStep = f5;
    // Both units are kept: the trigonometric table below takes radians, the rational model's
    // longitudes take degrees.
    r.lat0Deg = f0 / kDegToRad;
    r.latStepDeg = f4 / kDegToRad;
    r.lon0Deg = f1 / kDegToRad;
    r.lonStepDeg = f5 / kDegToRad;
    // Cosine and sine of column i sit at 2i and 2i + 1. Longitude depends on the column alone, so
    // one table serves all rows and threads.
    AlignedArray<double> lonTable(2 * r.W + 32, 5);
    for (int64_t i = 0; i < r.W; ++i) {
        lonTable[2 * i] = std::cos(r.lon0 + static_cast<double>(i) * r.lonStep);
        lonTable[2 * i + 1] = std::sin(r.lon0 + static_cast<double>(i) * r.lonStep);
    }
    r.lonTable = lonTable.Data();
    AlignedArray<double> rpcL;
    if (r.useRpc) {
        r.rpcPath = rpcrows::RpcRowsPath();
        rpcL.Allocate(r.W, 5);
        for (int64_t i = 0; i < r.W; ++i)
            rpcL[i] = rpcrows::NormalisedLongitude(
                r.rpc, static_cast<double>(i) * r.lonStepDeg + r.lon0Deg);
        r.rpcL = rpcL.Data();
    }

    // Sensor geometry.
    r.record = &rec;
    r.orbit = &a.model->m_kepleria;
    int mode = 1;
    a.model->GetCeocodMode(&mode);
    r.zeroDoppler = mode == 1;
    r.order = files.order;
    r.t0 = rec.StartTime();
    // Lines per unit of time, counted over the intervals between lines: 1001 lines in 2 seconds
    // give 500. A record without a duration gives 0 instead of a division by zero.
    r.prf = rec.image_duration > 0 ? (rec.num_lines - 1) / rec.image_duration : 0;
    r.fileCoord = g_afunFileCoordOpt[FileCoordOptIndex(rec)];
    r.h0 = rec.target_height;
    r.a = a.earthRadius;
    r.satRadius = a.model->m_kepleria.dGetSat_radius();

    // Background in the output's own type (complex outputs compare the value as given).
    r.hasBackground = a.hasBackground;
    if (a.hasBackground) {
        if (pixtype::IsComplexType(shape.outType)) {
            r.background = a.background;
        } else {
            pixtype::Visit(shape.outType, [&](auto k) {
                using E = typename decltype(k)::E;
                // The value passes through the output's element type, so it is compared as a pixel
                // of that type can hold it.
                r.background = static_cast<double>(pixtype::Saturate<E>(a.background));
            });
        }
    }

    // Sources.
    AlignedArray<unsigned char> inBuf, demBuf, geoidBuf, outBuf, auxBuf;
    int64_t w = 0, st = 0, h = 0;
    r.in = static_cast<const unsigned char*>(
        LoadSourceRaster(a.in, a.inMap, a.inSelector, inBuf, &w, &st, &h, a.meter));
    if (!r.in) return 0;
    r.inW = w;
    r.inH = h;
    r.inStride = st;
    if (withDem) {
        TransformMatrix m{1, 0, 0, 1, 0, 0};
        // A model without a usable georeference gives no heights.
        const bool placed = ElevationTransform(a.dem, a.demMap, a.demSelector, m) == 0;
        const double d[6] = {m.a11, m.a12, m.a21, m.a22, m.b1, m.b2};
        std::memcpy(r.demM, d, sizeof d);
        r.dem = static_cast<const unsigned char*>(
            LoadSourceRaster(a.dem, a.demMap, a.demSelector, demBuf, &w, &st, &h, a.meter));
        if (!r.dem) return 0;
        // A size of 0 marks the unplaced model as covering nothing, while the run itself
        // continues.
        r.demW = placed ? w : 0;
        r.demH = placed ? h : 0;
        r.demStride = st;
        // A model on negative longitudes under a grid given from 0 to 2 pi.
        const double west = -m.b1 / (m.a11 != 0 ? m.a11 : 1);
        // With a grid starting at 350 degrees and a model starting at -20, the shift turns 350
        // into -10, which the model covers.
        if (r.lon0 > std::numbers::pi && west < 0) r.demLonShift = -2 * std::numbers::pi;
        const RasterInfo g = Info(a.geoid, a.geoidMap);
        // The geoid is optional: an absent one or one of another pixel type is skipped without
        // failing the run.
        if (g.type == RDP_FLOAT32) {
            r.geoid = static_cast<const float*>(
                LoadSourceRaster(a.geoid, a.geoidMap, 0, geoidBuf, &w, &st, &h, a.meter));
            r.geoidW = w;
            r.geoidH = h;
            r.geoidStride = st;
        }
    }

    // Outputs.
    if (a.outMap) {
        r.out = static_cast<unsigned char*>(a.outMap->pGetRow(0));
        // Output strides are in bytes, unlike the source strides, which LoadSourceRaster gives in
        // pixels.
        r.outStride = a.outMap->i64GetStride();
    } else {
        outBuf.Allocate(int64_t{a.out->LineSize()} * r.H, 5);
        r.out = outBuf.Data();
        r.outStride = a.out->LineSize();
    }
    if (shape.aux) {
        if (a.auxMap) {
            r.aux = static_cast<unsigned char*>(a.auxMap->pGetRow(0));
            r.auxStride = a.auxMap->i64GetStride();
        } else {
            auxBuf.Allocate(int64_t{a.aux->LineSize()} * r.H, 5);
            r.aux = auxBuf.Data();
            r.auxStride = a.aux->LineSize();
        }
    }
    CMemoryMapRDP heightMap, rangeMap, lookMap, directionMap;
    if (r.extraMask) {
        for (CMemoryMapRDP* m : {&heightMap, &rangeMap, &lookMap, &directionMap})
            m->bCreateDataOfType(r.W, r.H, RDP_FLOAT32, 5);
        r.heightMap = &heightMap;
        r.rangeMap = &rangeMap;
        r.lookMap = &lookMap;
        r.directionMap = &directionMap;
    }

    OutputGeoTags tags;
    // Done before any output is saved, because it may also fill in the caller's datum, which is
    // written along with the tags.
    FillOutputGeoTags(tags, files, r.W, r.H, *a.datum);

    // The rows.
    AlignedArray<KernelContext> contexts(threads, 1);
    InitThreadContexts(contexts.Data(), threads, r.t0, &rec);
    for (int i = 0; i < threads; ++i) contexts[i].geo.groundSlant = a.model->GroundSlantOf(&rec);
    // With 8000 rows and 4 threads the meter moves every 20 rows; the floor of 1 keeps the modulo
    // valid.
    r.progressStep = static_cast<int>(std::max<int64_t>(1, r.H / 100 / threads));
    if (a.meter) {
        a.meter->SetText("Raster geocoding");
        // Static scheduling hands thread 0 the first block of rows, and only that thread reports,
        // so the range covers just its share: 2000 of 8000 rows with 4 threads.
        a.meter->SetRange(0, static_cast<int>(r.H / threads));
        a.meter->SetPos(0);
    }
    // An exception must not leave a parallel region. Thread 0 keeps the pointer and sets stop; the
    // exception is thrown again once all threads have finished.
    CException* cancelled = nullptr;
    volatile bool stop = false;
#pragma omp parallel for schedule(static) num_threads(threads)
    for (int64_t row = 0; row < r.H; ++row) {
        // A parallel loop cannot be left with break, so the remaining rows are passed over.
        if (stop) continue;
        const int t = omp_get_thread_num();
        rowFun(r, contexts[t], row);
        if (t == 0 && a.meter && row % r.progressStep == 0) {
            try {
                a.meter->SetPos(static_cast<int>(row > 0 ? row - 1 : 0));
            } catch (CException* e) {
                cancelled = e;
                stop = true;
            }
        }
    }
    if (cancelled) throw cancelled;
    // Releases the large sources before the outputs are saved. The pointers in r to these buffers
    // are stale from here on, so no further row may be computed.
    inBuf.Free();
    demBuf.Free();
    lonTable.Free();
    rpcL.Free();

    if (r.extraMask)
        RunExtraMaps(r.extraMask, &heightMap, &rangeMap, &lookMap, &directionMap, files, tags,
                     *a.datum, contexts.Data(), threads, a.meter);

    // Statistics of real outputs and of the auxiliary output.
    if (a.outMap && !pixtype::IsComplexType(shape.outType))
        StoreStatistics(nullptr, a.outMap,
                        MakeStats(MergeAccumulators(contexts.Data(), threads, kAccOutput)));
    const StatsTag auxStats = MakeStats(MergeAccumulators(contexts.Data(), threads, kAccAux));

    const int step = static_cast<int>(std::max<int64_t>(1, r.H / 100));
    if (shape.aux && a.auxMap) {
        a.auxMap->SetTag(0, kRDPTagStats, sizeof auxStats, &auxStats);
        // A map of its own file is saved there; one without a file keeps its pixels and
        // tags in memory for the caller.
        const std::string name = a.auxMap->m_FileMap.GetFileName();
        if (name.empty())
            SetGeoTagsOnMap(a.auxMap, tags, *a.datum);
        else if (!SaveMapWithGeoTags(name.c_str(), a.auxMap, threads, a.meter, tags, *a.datum,
                                     nullptr, 0))
            return 0;
    }
    if (a.outMap) {
        std::string name = files.output;
        // The requested output name comes first, then the map's own file. If both are empty the
        // save returns 0 and the run fails, unlike an auxiliary map, which may stay in memory.
        if (name.empty()) name = a.outMap->m_FileMap.GetFileName();
        if (!SaveMapWithGeoTags(name.c_str(), a.outMap, threads, a.meter, tags, *a.datum,
                                "Output file. ", -1))
            return 0;
        if (a.quickLook) a.outMap->iCreateQuickLook(a.quickLookSize, a.quickLook, threads, a.meter);
    }
    const bool auxLayer = shape.aux && !a.auxMap;
    if (a.meter) {
        a.meter->SetText("Writing the output file");
        a.meter->SetRange(0, static_cast<int>(r.H));
        a.meter->SetPos(0);
    }
    // Layers are written in row order by this one thread, from the buffers the parallel loop
    // filled. An output map has already been saved and is skipped.
    for (int64_t row = 0; row < r.H; ++row) {
        if (!a.outMap)
            a.out->WriteRow(r.out + row * r.outStride, 0, static_cast<int>(row),
                            static_cast<int>(r.W), 0);
        if (auxLayer)
            a.aux->WriteRow(r.aux + row * r.auxStride, 0, static_cast<int>(row), a.aux->Width(), 0);
        if (a.meter && row % step == 0) a.meter->SetPos(static_cast<int>(row));
    }
    if (!a.outMap) {
        if (!pixtype::IsComplexType(shape.outType))
            StoreStatistics(a.out, nullptr,
                            MakeStats(MergeAccumulators(contexts.Data(), threads, kAccOutput)));
        // Layer outputs get their tags by path, after all rows have been written; a refused tag
        // ends the run before the auxiliary layer gets its statistics and tags.
        if (!SetGeoTagsOnFile(files.output.c_str(), tags, *a.datum, nullptr, 0)) return 0;
    }
    if (auxLayer) {
        StoreStatistics(a.aux, nullptr, auxStats);
        return SetGeoTagsOnFile(a.aux->GetFileName(), tags, *a.datum, nullptr, 0);
    }
    return 1;
}
