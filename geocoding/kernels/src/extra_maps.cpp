// Slope, incidence, layover and shadow maps from the height, range and look-angle maps.
#include <omp.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "ExtraMaps.h"
#include "MemoryMapRDP.h"
#include "MeterInfo.h"
#include "RDPPixelTypes.h"

namespace {

bool FloatMapOf(const CMemoryMapRDP* m, int64_t w, int64_t h) {
    return m && m->ppGetData() && m->iGetType() == RDP_FLOAT32 && m->i64GetW() == w &&
           m->i64GetH() == h;
}

float At(const CMemoryMapRDP* m, int64_t r, int64_t c) {
    return static_cast<const float*>(m->pGetRow(r))[c];
}

// Ground size of a cell (metres) east and north, from the corner record: the longitude
// step shrinks with the cosine of the latitude.
void CellSize(const GeoCoordTag& t, int64_t W, int64_t H, double* east, double* north) {
    constexpr double kR = 6370000.0, kRad = 0.017453292519943295;
    const double* c = t.c;  // lat, lon of TL, TR, BL, BR
    const double lat = 0.5 * (c[0] + c[4]) * kRad;
    const double lonStep = std::fabs(c[3] - c[1]) / static_cast<double>(W - 1);
    const double latStep = std::fabs(c[0] - c[4]) / static_cast<double>(H - 1);
    *east = lonStep * kRad * kR * std::cos(lat);
    *north = latStep * kRad * kR;
    if (!(*east > 0)) *east = 1;
    if (!(*north > 0)) *north = 1;
}

}  // namespace

std::string ExtraMapPath(const std::string& output, const char* suffix) {
    const size_t slash = output.find_last_of("/\\");
    const size_t dot = output.find_last_of('.');
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string base = hasExt ? output.substr(0, dot) : output;
    std::string ext = hasExt ? output.substr(dot) : std::string();
    std::string lower = ext;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    if (lower != ".tif" && lower != ".img") ext = ".rdp";
    return base + suffix + ext;
}

int RunExtraMaps(int mask, CMemoryMapRDP* hm, CMemoryMapRDP* rm, CMemoryMapRDP* lm,
                 CMemoryMapRDP* dm, const ImgFilesStruct& settings, const OutputGeoTags& tags,
                 const DatumParamTag& datum, KernelContext* records, int threads,
                 CMeterInfoBase* meter) {
    if (mask < 1 || mask > 15) return 1;
    if (!hm || !rm) return 10;
    const int64_t W = hm->i64GetW(), H = hm->i64GetH();
    if (!FloatMapOf(hm, W, H) || !FloatMapOf(rm, W, H)) return 10;
    if (!FloatMapOf(lm, W, H) || !FloatMapOf(dm, W, H)) return 20;
    if (W < 3 || H < 3) return 10;
    double dxm = 1, dym = 1;
    CellSize(tags.t302, W, H, &dxm, &dym);
    CMemoryMapRDP slope, layover, incidence, candidate, shadow;
    slope.bCreateDataOfType(W, H, RDP_FLOAT32, 5);
    layover.bCreateDataOfType(W, H, RDP_UINT8, 5);
    incidence.bCreateDataOfType(W, H, RDP_FLOAT32, 5);
    candidate.bCreateDataOfType(W, H, RDP_UINT8, 5);
    shadow.bCreateDataOfType(W, H, RDP_UINT8, 5);
    shadow.SetValue(0);
    auto fRow = [](CMemoryMapRDP& m, int64_t r) { return static_cast<float*>(m.pGetRow(r)); };
    auto bRow = [](CMemoryMapRDP& m, int64_t r) {
        return static_cast<unsigned char*>(m.pGetRow(r));
    };
    if (meter) {
        meter->SetText("Creating the additional files");
        meter->SetRange(0, static_cast<int>(H));
        meter->SetPos(0);
    }
    // Slope over the inner cells; a cell whose range neighbours do not differ has none (0).
#pragma omp parallel for schedule(static) num_threads(threads)
    for (int64_t r = 1; r < H - 1; ++r) {
        float* s = fRow(slope, r);
        for (int64_t c = 1; c < W - 1; ++c) {
            // Gradient east and north (rows run south), along the ground direction in which
            // slant range grows.
            const double ge = (At(hm, r, c + 1) - At(hm, r, c - 1)) / (2 * dxm);
            const double gn = (At(hm, r - 1, c) - At(hm, r + 1, c)) / (2 * dym);
            const double phi = At(dm, r, c);
            s[c] = At(rm, r, c) != 0 || At(hm, r, c) != 0
                       ? static_cast<float>(std::atan(ge * std::cos(phi) + gn * std::sin(phi)))
                       : 0.0f;
        }
        s[0] = s[1];
        s[W - 1] = s[W - 2];
    }
    std::copy_n(fRow(slope, 1), W, fRow(slope, 0));
    std::copy_n(fRow(slope, H - 2), W, fRow(slope, H - 1));
    // Layover, incidence and shadow candidates from the slope and the look angle.
    KernelAccumulator slopeAcc, incAcc;
    int64_t layoverCount = 0;
    for (int64_t r = 0; r < H; ++r) {
        const float* s = fRow(slope, r);
        float* inc = fRow(incidence, r);
        unsigned char* lay = bRow(layover, r);
        unsigned char* cand = bRow(candidate, r);
        for (int64_t c = 0; c < W; ++c) {
            slopeAcc.Add(s[c]);
            const double look = At(lm, r, c);
            const float i = static_cast<float>(look - s[c]);
            inc[c] = i;
            incAcc.Add(i);
            lay[c] = look - s[c] <= 0 ? 1 : 0;
            layoverCount += lay[c];
            cand[c] = i >= 1.5707964f ? 1 : 0;
        }
    }
    // Shadow: from each candidate, walk up the range gradient while the terrain stays below
    // the ray from the candidate.
    if (mask & 8) {
        for (int64_t i = 1; i < H - 1; ++i) {
            for (int64_t j = 1; j < W - 1; ++j) {
                if (!bRow(candidate, i)[j] || bRow(shadow, i)[j]) continue;
                bRow(shadow, i)[j] = 1;
                int64_t k = i, l = j;
                double g = 0;
                // Down range: toward the neighbour of the largest range position.
                const double tanLook = std::tan(At(lm, i, j));
                const double h0 = At(hm, i, j);
                while (k > 0 && k < H - 1 && l > 0 && l < W - 1) {
                    int64_t bk = k - 1, bl = l - 1;
                    double best = At(rm, bk, bl) - At(rm, k, l);
                    for (int dk = -1; dk <= 1; ++dk)
                        for (int dl = -1; dl <= 1; ++dl) {
                            if (!dk && !dl) continue;
                            const double v = At(rm, k + dk, l + dl) - At(rm, k, l);
                            if (v > best) {
                                best = v;
                                bk = k + dk;
                                bl = l + dl;
                            }
                        }
                    k = bk;
                    l = bl;
                    const double ex = static_cast<double>(l - j) * dxm,
                                 ny = static_cast<double>(k - i) * dym;
                    const double D = std::sqrt(ex * ex + ny * ny);
                    if (At(hm, k, l) <= h0 - static_cast<float>(D / tanLook) && D > g) {
                        bRow(shadow, k)[l] = 1;
                        g = D;
                    } else {
                        break;
                    }
                }
            }
        }
    }
    KernelAccumulator layAcc, shadowAcc;
    for (int64_t r = 0; r < H; ++r)
        for (int64_t c = 0; c < W; ++c) {
            layAcc.Add(bRow(layover, r)[c]);
            shadowAcc.Add(bRow(shadow, r)[c]);
        }
    records[0].acc[kAccSlope] = slopeAcc;
    records[0].acc[kAccIncidence] = incAcc;
    records[0].count = layoverCount;

    const std::string& out = settings.output;
    bool failed = false;
    auto save = [&](CMemoryMapRDP& m, const KernelAccumulator& acc, const char* suffix) {
        const StatsTag st = MakeStats(acc);
        m.SetTag(0, kRDPTagStats, sizeof st, &st);
        const std::string path = ExtraMapPath(out, suffix);
        if (!SaveMapWithGeoTags(path.c_str(), &m, threads, meter, tags, datum, nullptr, 0))
            failed = true;
    };
    if (mask & 1) save(slope, slopeAcc, "_slope");
    if (mask & 4) save(layover, layAcc, "_layover");
    if (mask & 2) save(incidence, incAcc, "_incidence");
    if (mask & 8) save(shadow, shadowAcc, "_shadow");
    return failed ? 1000 : 0;
}
