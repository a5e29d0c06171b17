// Generic geocoding and orthorectification: any pixel type through typed row blocks, in
// blocks of output rows sized to the free memory.
#include <omp.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "ElevationNoData.h"
#include "FileLayer.h"
#include "GeoKernels.h"
#include "MeterInfo.h"
#include "Orthogen.h"
#include "RDPTagFunctions.h"
#include "RasterBlock.h"
#include "RasterTransform.h"

namespace {

// Whether a sample with weight in the bilinear height at (x, y) is the model's no data: such a
// cell has no height, as one outside the model.
bool VoidNear(const RasterBlock::IData& dem, int type, int64_t w, int64_t h, double x, double y) {
    if (type != RDP_SINT16) return false;
    const int64_t ix = static_cast<int64_t>(x), iy = static_cast<int64_t>(y);
    const double fx = x - static_cast<double>(ix), fy = y - static_cast<double>(iy);
    for (int k = 0; k < 4; ++k) {
        const int dx = k & 1, dy = k >> 1;
        if (!((dx ? fx : 1 - fx) > 0 && (dy ? fy : 1 - fy) > 0)) continue;
        const int64_t cx = std::min(ix + dx, w - 1), cy = std::min(iy + dy, h - 1);
        const double v = dem.GetValue(static_cast<double>(cx), static_cast<double>(cy)).real();
        if (IsElevationNoData(type, v)) return true;
    }
    return false;
}

constexpr double kDegToRad = std::numbers::pi / 180.0;

// MemAvailable of the kernel's memory report, at most 4 GiB; 256 MiB when unknown.
uint64_t AvailableMemory() {
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("MemAvailable:", 0) != 0) continue;
        std::istringstream s(line.substr(13));
        uint64_t kb = 0;
        if (s >> kb) return std::min<uint64_t>(kb * 1024, uint64_t{4} << 30);
    }
    return uint64_t{256} << 20;
}

bool HasView(int type) {
    return type >= 1 && type <= 16 && type != 11 && type != 13 && type != 15;
}

struct Pos {
    double pixel, line;
};

int RunGeneric(COrthogen& model, CFileLayer& in, CFileLayer* dem, CFileLayer& out, CFileLayer* aux,
               ImgFilesStruct& files, DatumParamTag& datum, CMeterInfoBase* meter, int frameUnits) {
    if (!in.IsOpen() || !out.IsOpen()) return 0;
    const int inType = in.Type(), outType = out.Type();
    if (!HasView(inType) || !HasView(outType)) return 0;
    TransformMatrix demM{1, 0, 0, 1, 0, 0};
    // A model without a usable georeference gives no heights.
    const bool withDem = dem && dem->IsOpen() && HasView(dem->Type()) &&
                         !pixtype::IsComplexType(dem->Type()) &&
                         ElevationTransform(dem, nullptr, 0, demM) == 0;
    const bool withAux = aux && aux->IsOpen() && HasView(aux->Type());
    const int64_t W = out.Width(), H = out.Height(), Win = in.Width(), Hin = in.Height();
    if (W < 1 || H < 1 || Win < 1 || Hin < 1) return 0;
    // The auxiliary output holds one value per output cell.
    if (withAux && (aux->Width() != W || aux->Height() != H)) return 0;
    const Geocod_Data_Struct& rec = files.record;

    StatsTag stats;
    const int got = GetTag(in.GetFileName(), kRDPTagStats, sizeof stats, &stats);
    const bool hasMin = got && stats.length == 1064 && std::isfinite(stats.min) &&
                        stats.min != DBL_MAX && stats.min <= stats.max;
    const double B = hasMin ? stats.min : 0;
    const bool bothReal = !pixtype::IsComplexType(inType) && !pixtype::IsComplexType(outType);

    in.SetFreeReadMode(256, static_cast<int>(Hin));
    out.SetBlockMode(256, 0, 0, static_cast<int>(W), 2, 0);
    if (withAux) aux->SetBlockMode(256, 0, 0, aux->Width(), 2, 0);

    // Elevation model in memory.
    std::vector<unsigned char> demBuf;
    void* demHolder = nullptr;
    std::unique_ptr<RasterBlock::IData> demView;
    int64_t Wdem = 0, Hdem = 0;
    if (withDem) {
        Wdem = dem->Width();
        Hdem = dem->Height();
        const int64_t rowBytes = Wdem * dem->PixelSize();
        demBuf.resize(static_cast<size_t>(rowBytes * Hdem));
        std::vector<unsigned char> row(static_cast<size_t>(dem->LineSize()));
        for (int64_t r = 0; r < Hdem; ++r) {
            dem->ReadRow(row.data(), 0, static_cast<int>(r), static_cast<int>(Wdem));
            std::copy_n(row.data(), rowBytes, demBuf.data() + r * rowBytes);
        }
        demHolder = demBuf.data();
        demView = RasterBlock::CreateData(&demHolder, static_cast<int>(Wdem),
                                          static_cast<int>(Hdem), dem->Type());
    }

    double f0 = files.frame.top, f4 = files.frame.step1, f1 = files.frame.left,
           f5 = files.frame.step2;
    if (frameUnits == kFrameUnitsDegrees) {
        f0 *= kDegToRad;
        f4 *= kDegToRad;
        f1 *= kDegToRad;
        f5 *= kDegToRad;
    }
    ImgFilesStruct radians = files;
    radians.frame.top = f0;
    radians.frame.step1 = f4;
    radians.frame.left = f1;
    radians.frame.step2 = f5;

    const int T = std::max(1, omp_get_max_threads());
    const double centre = rec.StartTime() + 0.5 * rec.image_duration;
    std::vector<double> times(static_cast<size_t>(T), centre);
    int mode = 1;
    model.GetCeocodMode(&mode);
    const int64_t lineOut = std::max<int64_t>(1, out.LineSize());
    const int64_t Q = std::max<int64_t>(
        1, static_cast<int64_t>(0.8 * static_cast<double>(AvailableMemory())) / (lineOut + 32 * W));
    const int64_t R = std::min(Q, H);
    const int64_t blocks = (H + R - 1) / R;
    std::vector<Pos> coords(static_cast<size_t>(W * R));
    std::vector<Pos> demCoords(withAux ? static_cast<size_t>(W * R) : 0);
    std::vector<double> heights(withAux ? static_cast<size_t>(W * R) : 0);
    const int64_t Sin = in.PixelSize();
    std::vector<unsigned char> window, rowBuf(static_cast<size_t>(out.LineSize()));
    std::vector<unsigned char> auxBuf(withAux ? static_cast<size_t>(aux->LineSize()) : 0);
    std::vector<unsigned char> inRow(static_cast<size_t>(in.LineSize()));
    void* outHolder = rowBuf.data();
    void* auxHolder = auxBuf.data();
    auto rowView = RasterBlock::CreateData(&outHolder, static_cast<int>(W), 1, outType);
    std::unique_ptr<RasterBlock::IData> auxView;
    if (withAux) auxView = RasterBlock::CreateData(&auxHolder, static_cast<int>(W), 1, aux->Type());

    for (int64_t b = 0; b < blocks; ++b) {
        const int64_t F = b * R, n = std::min(R, H - F);
        std::vector<int64_t> least(static_cast<size_t>(T), INT64_MAX),
            most(static_cast<size_t>(T), INT64_MIN);
        if (meter) {
            meter->SetText("Coordinates calculation");
            meter->SetRange(0, static_cast<int>(std::max<int64_t>(1, n)));
            meter->SetPos(0);
        }
#pragma omp parallel for schedule(static) num_threads(T)
        for (int64_t i = F; i < F + n; ++i) {
            const int t = omp_get_thread_num();
            double ground = 91.0;
            double& time = times[static_cast<size_t>(t)];
            for (int64_t j = 0; j < W; ++j) {
                Geopoint P;
                P.a = rec.semimajor > 0 ? rec.semimajor : 6378.137;
                if (rec.semimajor > 0 && rec.semiminor > 0)
                    P.f = (rec.semimajor - rec.semiminor) / rec.semimajor;
                P.latitude = f0 - static_cast<double>(i) * f4;
                P.longitude = f1 + static_cast<double>(j) * f5;
                P.height = rec.target_height;
                const size_t cell = static_cast<size_t>((i - F) * W + j);
                if (withDem) {
                    SPoint g{P.longitude, P.latitude}, q;
                    DirectTransformPoint(&demM, &g, &q);
                    if (q.x >= 0 && q.x < Wdem && q.y >= 0 && q.y < Hdem &&
                        !VoidNear(*demView, dem->Type(), Wdem, Hdem, q.x, q.y)) {
                        const double h = demView->GetValue(q.x, q.y).real();
                        P.height += 0.001 * h;
                        if (withAux) {
                            demCoords[cell] = {q.x, q.y};
                            heights[cell] = h;
                        }
                    } else if (withAux) {
                        demCoords[cell] = {-1, -1};
                    }
                }
                CalcCartesian(P);
                double tt = time;
                const double range = mode == 1 ? COrthogen::s_Reverse_Geocoding_m_Fv_t(
                                                     model.m_kepleria, P, &tt, files.order)
                                               : COrthogen::s_GeoLocation_Reverse_m_Fv_t(
                                                     model.m_kepleria, &rec, P, &tt, files.order);
                coords[cell] = {-1, -1};
                if (!(range > 0)) {
                    time = centre;
                    continue;
                }
                time = tt;
                double pos[2];
                ground = model.FileCoordAt(range, tt, &rec, pos, ground);
                if (!(std::fabs(pos[0]) < 2e9 && std::fabs(pos[1]) < 2e9)) continue;
                const int64_t L = iRound(pos[0]), Pp = iRound(pos[1]);
                if (L >= 0 && L < Hin && Pp >= 0 && Pp < Win) {
                    coords[cell] = {pos[1], pos[0]};
                    least[static_cast<size_t>(t)] = std::min(least[static_cast<size_t>(t)], L);
                    most[static_cast<size_t>(t)] = std::max(most[static_cast<size_t>(t)], L);
                }
            }
        }
        int64_t Z = INT64_MAX, Y = INT64_MIN;
        for (int t = 0; t < T; ++t) {
            Z = std::min(Z, least[static_cast<size_t>(t)]);
            Y = std::max(Y, most[static_cast<size_t>(t)]);
        }
        // Input lines Z .. Y; a block that maps nowhere reads nothing.
        int64_t rows = 1;
        if (Z <= Y)
            rows = Y - Z + 1;
        else
            Z = 0;
        window.assign(static_cast<size_t>(rows * Win * Sin), 0);
        for (int64_t j = 0; Z <= Y && j < rows; ++j) {
            in.ReadRow(inRow.data(), 0, static_cast<int>(Z + j), static_cast<int>(Win));
            std::copy_n(inRow.data(), Win * Sin, window.data() + j * Win * Sin);
        }
        void* winHolder = window.data();
        auto winView = RasterBlock::CreateData(&winHolder, static_cast<int>(Win),
                                               static_cast<int>(rows), inType);
        if (meter) {
            meter->SetText("Raster writing");
            meter->SetRange(0, static_cast<int>(n));
        }
        const int64_t step = std::max<int64_t>(1, n / 100);
        for (int64_t r = 0; r < n; ++r) {
#pragma omp parallel for schedule(static) num_threads(T)
            for (int64_t c = 0; c < W; ++c) {
                const Pos p = coords[static_cast<size_t>(r * W + c)];
                double v[2] = {hasMin ? B : 0.0, 0};
                const bool inside = p.pixel != -1 || p.line != -1;
                if (inside) {
                    const std::complex<double> s =
                        winView->GetValue(static_cast<double>(iRound(p.pixel)),
                                          static_cast<double>(iRound(p.line) - Z));
                    double re = s.real(), im = s.imag();
                    if (bothReal) {
                        if (!(hasMin && re < B)) v[0] = re;
                    } else {
                        const double m = std::sqrt(re * re + im * im);
                        if (hasMin && B > m) {
                            if (m <= 0) {
                                re = im = 0;
                            } else {
                                re = re / m * B;
                                im = im / m * B;
                            }
                        }
                        v[0] = re;
                        v[1] = im;
                    }
                }
                if (bothReal)
                    rowView->SetValue(static_cast<int>(c), 0, v[0]);
                else
                    rowView->SetComplexValue(static_cast<int>(c), 0, v);
                if (withAux) {
                    const Pos d = demCoords[static_cast<size_t>(r * W + c)];
                    double hv[2] = {0, 0};
                    if (withDem && inside && d.pixel != -1)
                        hv[0] = heights[static_cast<size_t>(r * W + c)];
                    if (pixtype::IsComplexType(aux->Type()))
                        auxView->SetComplexValue(static_cast<int>(c), 0, hv);
                    else
                        auxView->SetValue(static_cast<int>(c), 0, hv[0]);
                }
            }
            out.WriteRow(rowBuf.data(), 0, static_cast<int>(F + r), static_cast<int>(W), 0);
            if (withAux) aux->WriteRow(auxBuf.data(), 0, static_cast<int>(F + r), aux->Width(), 0);
            if (meter && r % step == 0) meter->SetPos(static_cast<int>(r));
        }
    }

    OutputGeoTags tags;
    FillOutputGeoTags(tags, radians, W, H, datum);
    if (!SetGeoTagsOnFile(files.output.c_str(), tags, datum, nullptr, 0)) return 0;
    if (withAux && !SetGeoTagsOnFile(aux->GetFileName(), tags, datum, nullptr, 0)) return 0;
    return 1;
}

}  // namespace

int COrthogen::Geocoding_OpenMP_Src(CFileLayer& in, CFileLayer& dem, CFileLayer& out,
                                    CFileLayer& aux, CFileLayer& geoid, ImgFilesStruct& files,
                                    DatumParamTag& datum, CMeterInfoBase* meter, int frameUnits) {
    return RunGeneric(*this, in, nullptr, out, nullptr, files, datum, meter, frameUnits);
}

int COrthogen::Orthorectification_Ex_OpenMP_Src(CFileLayer& in, CFileLayer& dem, CFileLayer& out,
                                                CFileLayer& aux, CFileLayer& geoid,
                                                ImgFilesStruct& files, DatumParamTag& datum,
                                                CMeterInfoBase* meter, int frameUnits) {
    return RunGeneric(*this, in, &dem, out, &aux, files, datum, meter, frameUnits);
}
