#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <sstream>

#include "GeocodData.h"
#include "SafeManifest.h"
#include "Tops.h"

namespace sentinel {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kLight = kLightSpeedKmS * 1000;  // m/s
constexpr int kMaxBursts = 100;
constexpr int kMaxLinesPerBurst = 100000;
constexpr int kMaxSamples = 200000;
constexpr int64_t kMaxSwathLines = 10000000;

double Seconds(double day, double sec) { return day * 86400.0 + sec; }

std::vector<int> Numbers(const std::string& text) {
    std::vector<int> v;
    std::istringstream in(text);
    int n;
    while (in >> n) v.push_back(n);
    return v;
}
}  // namespace

bool CDerampingInfo::Build(const DerampInput& in) {
    bursts = in.bursts;
    linesPerBurst = in.linesPerBurst;
    if (in.bursts <= 0 || in.linesPerBurst <= 0 || in.samples <= 0 || in.rangeSamplingRate == 0)
        return false;
    if (!terms.Create(in.samples, 2 * int64_t(in.bursts), 32, 0)) return false;
    const double ks = 2 * in.velocity * in.radarFrequency * in.steeringRate / kLight;
    for (int b = 0; b < in.bursts; ++b) {
        const DerampInput::Poly dc = b < int(in.dc.size()) ? in.dc[size_t(b)] : DerampInput::Poly{};
        const DerampInput::Poly fm = b < int(in.fm.size()) ? in.fm[size_t(b)] : DerampInput::Poly{};
        double eta0 = 0;
        for (int j = 0; j < in.samples; ++j) {
            const double tau = j / in.rangeSamplingRate + in.slantRangeTime;
            const double a = tau - fm.t0;
            const double ka = fm.c2 * a * a + (fm.c1 * a + fm.c0);
            const double d = tau - dc.t0;
            const double fdc = (dc.c2 * d + dc.c1) * d + dc.c0;
            const double etac = ka != 0 ? -fdc / ka : 0;
            if (j == 0) eta0 = etac;
            const double kt = (ka - ks) != 0 ? ka * ks / (ka - ks) : 0;
            // Terms that overflow (estimates of a damaged annotation) give no phase grid.
            if (!std::isfinite(kt) || !std::isfinite(etac - eta0)) return false;
            terms.At(2 * b, j) = kt;
            terms.At(2 * b + 1, j) = etac - eta0;
        }
    }
    m_dt = in.dt;
    return true;
}

void CDerampingInfo::RowPhase(int r, int x, int count, double* out) const {
    const int L = linesPerBurst;
    if (L <= 0 || r < 0 || r >= L * bursts) {
        for (int c = 0; c < count; ++c) out[c] = 0;
        return;
    }
    const int b = r / L;
    const int k = r % L - L / 2;
    const double t = k * m_dt;
    for (int c = 0; c < count; ++c) {
        const int col = x + c;
        if (col < 0 || col >= terms.Width()) {
            out[c] = 0;
            continue;
        }
        const double kt = terms.At(2 * b, col);
        const double e = t - terms.At(2 * b + 1, col);
        out[c] = -kPi * kt * e * e;
    }
}

bool ReadDerampInput(const ManifestFileEntry& e, DerampInput& in) {
    e.Int("product.swathTiming.samplesPerBurst", in.samples);
    e.Int("product.swathTiming.linesPerBurst", in.linesPerBurst);
    if (const BXMLElement* list = e.Element("product.swathTiming.burstList"))
        std::sscanf(static_cast<const char*>(list->bfsaGetAttr("count")), "%d", &in.bursts);
    double steering = 0;
    e.Double("product.generalAnnotation.productInformation.azimuthSteeringRate", steering);
    in.steeringRate = steering * kPi / 180;
    e.Double("product.generalAnnotation.productInformation.radarFrequency", in.radarFrequency);
    e.Double("product.generalAnnotation.productInformation.rangeSamplingRate", in.rangeSamplingRate);
    e.Double("product.imageAnnotation.imageInformation.azimuthTimeInterval", in.dt);
    e.Double("product.imageAnnotation.imageInformation.slantRangeTime", in.slantRangeTime);
    double vx = 0, vy = 0, vz = 0;
    e.Double("product.generalAnnotation.orbitList.orbit.velocity.x", vx);
    e.Double("product.generalAnnotation.orbitList.orbit.velocity.y", vy);
    e.Double("product.generalAnnotation.orbitList.orbit.velocity.z", vz);
    in.velocity = std::sqrt(vx * vx + vy * vy + vz * vz);
    int lines = 0, samples = 0;
    e.Int("product.imageAnnotation.imageInformation.numberOfLines", lines);
    e.Int("product.imageAnnotation.imageInformation.numberOfSamples", samples);
    if (in.bursts <= 0 || in.bursts > kMaxBursts || in.linesPerBurst <= 0 ||
        in.linesPerBurst > kMaxLinesPerBurst || in.samples <= 0 || in.samples > kMaxSamples ||
        int64_t(in.linesPerBurst) * in.bursts != lines || in.samples != samples)
        return false;

    // Estimates with their azimuth times; each burst takes the one nearest its centre.
    struct Timed {
        double time;
        DerampInput::Poly p;
    };
    auto collect = [&](const char* listPath, const char* item, bool fm) {
        std::vector<Timed> v;
        const BXMLElement* list = e.Element(listPath);
        if (!list) return v;
        for (int i = 0;; ++i) {
            const BXMLElement* el = list->pGetEl(item, i);
            if (!el) break;
            Timed t{0, {}};
            double day = 0, sec = 0;
            if (el->iGetDate("azimuthTime", day, sec, 0) == 0) t.time = Seconds(day, sec);
            std::sscanf(static_cast<const char*>(el->bfsaGetElByPath("t0")), "%lf", &t.p.t0);
            if (fm) {
                const BXMLElement* c0 = el->pGetElByPath("c0");
                if (c0) {
                    std::sscanf(static_cast<const char*>(c0->m_bfsaText), "%lf", &t.p.c0);
                    std::sscanf(static_cast<const char*>(el->bfsaGetElByPath("c1")), "%lf", &t.p.c1);
                    std::sscanf(static_cast<const char*>(el->bfsaGetElByPath("c2")), "%lf", &t.p.c2);
                } else {
                    std::sscanf(static_cast<const char*>(el->bfsaGetElByPath("azimuthFmRatePolynomial")),
                                "%lf%lf%lf", &t.p.c0, &t.p.c1, &t.p.c2);
                }
            } else {
                std::sscanf(static_cast<const char*>(el->bfsaGetElByPath("dataDcPolynomial")),
                            "%lf%lf%lf", &t.p.c0, &t.p.c1, &t.p.c2);
            }
            v.push_back(t);
        }
        return v;
    };
    const std::vector<Timed> dc =
        collect("product.dopplerCentroid.dcEstimateList", "dcEstimate", false);
    const std::vector<Timed> fm =
        collect("product.generalAnnotation.azimuthFmRateList", "azimuthFmRate", true);
    const BXMLElement* list = e.Element("product.swathTiming.burstList");
    auto nearest = [](const std::vector<Timed>& v, double t) {
        DerampInput::Poly best{};
        double gap = INFINITY;
        for (const Timed& x : v)
            if (std::fabs(x.time - t) < gap) {
                gap = std::fabs(x.time - t);
                best = x.p;
            }
        return best;
    };
    for (int b = 0; b < in.bursts; ++b) {
        double centre = 0;
        const BXMLElement* burst = list ? list->pGetEl("burst", b) : nullptr;
        double day = 0, sec = 0;
        if (burst && burst->iGetDate("azimuthTime", day, sec, 0) == 0)
            centre = Seconds(day, sec) + in.linesPerBurst / 2 * in.dt;
        in.dc.push_back(nearest(dc, centre));
        in.fm.push_back(nearest(fm, centre));
    }
    return true;
}

DeburstPlan PlanDeburst(int L, int S, const std::vector<BurstLines>& bursts, int firstColumn,
                        int lastColumn) {
    DeburstPlan p;
    p.firstColumn = firstColumn;
    p.lastColumn = lastColumn;
    p.spacing = S;
    const int B = int(bursts.size());
    if (L <= 0 || B == 0) return p;
    p.overlap = B > 1 ? std::max(0, (L - S) / 2) : 0;
    int invalidLast = 0;
    bool seenValid = false;
    for (int b = 0; b < B; ++b) {
        const BurstLines& bl = bursts[size_t(b)];
        for (int j = 0; j < L; ++j) {
            // Lines beyond the given lists count as invalid.
            const int f = j < int(bl.first.size()) ? bl.first[size_t(j)] : -1;
            const int g = j < int(bl.last.size()) ? bl.last[size_t(j)] : -1;
            if (f >= 0) p.firstColumn = std::max(p.firstColumn, f);
            if (g >= 0) p.lastColumn = std::min(p.lastColumn, g);
            if (b == 0 && !seenValid) {
                if (f >= 0)
                    seenValid = true;
                else
                    ++p.leadingInvalid;
            }
            // Only the invalid lines at the end of the last burst are cut there: its leading
            // ones lie in the overlap that the burst's start already skips.
            if (b == B - 1) invalidLast = f < 0 ? invalidLast + 1 : 0;
        }
    }
    for (int b = 0; b < B; ++b) {
        const int start = b == 0 ? p.leadingInvalid : b * L + p.overlap;
        const int end = b == B - 1 ? (b + 1) * L - invalidLast : (b + 1) * L - p.overlap;
        for (int r = start; r < end; ++r) p.rows.push_back(r);
    }
    return p;
}

bool PlanDeburstFrom(const ManifestFileEntry& e, int firstColumn, int lastColumn,
                     DeburstPlan& out) {
    int L = 0, B = 0;
    e.Int("product.swathTiming.linesPerBurst", L);
    const BXMLElement* list = e.Element("product.swathTiming.burstList");
    if (!list) return false;
    std::sscanf(static_cast<const char*>(list->bfsaGetAttr("count")), "%d", &B);
    B = std::min(B, list->iGetCountEl());
    // Counts from the text are bounded by what a swath can hold.
    if (L <= 0 || B <= 0 || L > kMaxLinesPerBurst || int64_t(L) * B > kMaxSwathLines) return false;
    double dt = 0;
    e.Double("product.imageAnnotation.imageInformation.azimuthTimeInterval", dt);
    int S = L;
    if (B > 1 && dt > 0) {
        double d0 = 0, s0 = 0, d1 = 0, s1 = 0;
        const BXMLElement* b0 = list->pGetEl("burst", 0);
        const BXMLElement* b1 = list->pGetEl("burst", 1);
        if (b0 && b1 && b0->iGetDate("sensingTime", d0, s0, 0) == 0 &&
            b1->iGetDate("sensingTime", d1, s1, 0) == 0) {
            // Bursts follow each other by 1 to L lines; any other spacing is no layout.
            const double spacing = std::trunc((Seconds(d1, s1) - Seconds(d0, s0)) / dt);
            if (!(spacing >= 1 && spacing <= L)) return false;
            S = static_cast<int>(spacing);
        }
    }
    std::vector<BurstLines> bursts(static_cast<size_t>(B));
    for (int b = 0; b < B; ++b) {
        const BXMLElement* el = list->pGetEl("burst", b);
        if (!el) continue;
        bursts[size_t(b)].first = Numbers(static_cast<const char*>(el->bfsaGetElByPath("firstValidSample")));
        bursts[size_t(b)].last = Numbers(static_cast<const char*>(el->bfsaGetElByPath("lastValidSample")));
    }
    out = PlanDeburst(L, S, bursts, firstColumn, lastColumn);
    return true;
}

}  // namespace sentinel
