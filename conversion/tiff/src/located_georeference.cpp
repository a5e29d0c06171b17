// A raster's GeoTIFF georeference from its own geolocation: one affine map or a grid of tie points.
#include "LocatedGeoreference.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "ImageGeolocation.h"

namespace {

// Positions on the finest grid: multiples of 1 / kSteps of the raster's width or height, so
// that the nodes and check points of every refinement are the same numbers.
constexpr int kSteps = 2 * (LocatedGeoreference::kMaxGridNodes - 1);

double Wrap(double lon, double reference) {
    return reference + std::remainder(lon - reference, 360.0);
}

struct Sampler {
    Sampler(const CImageGeolocation& g, double w, double h) : locator(g), W(w), H(h) {}
    const CImageGeolocation& locator;
    double W, H;
    double reference = 0;  // longitudes are kept continuous from the first point's
    bool haveReference = false;
    std::map<std::pair<int, int>, std::pair<double, double>> known;

    // Map position (X, Y) of raster position (u W / kSteps, v H / kSteps).
    bool At(int u, int v, double* x, double* y) {
        const auto key = std::make_pair(u, v);
        if (auto it = known.find(key); it != known.end()) {
            *x = it->second.first;
            *y = it->second.second;
            return true;
        }
        double lat, lon;
        if (!locator.ToGeographic(u * W / kSteps - 0.5, v * H / kSteps - 0.5, &lat, &lon))
            return false;
        if (!haveReference) {
            reference = lon;
            haveReference = true;
        }
        *x = Wrap(lon, reference);
        *y = lat;
        known[key] = {*x, *y};
        return true;
    }
};

// Pixels of a map offset (dx, dy) through the affine map's derivatives.
double Pixels(const RasterAffine& t, double dx, double dy) {
    const double det = t.a * t.e - t.b * t.d;
    const double di = (t.e * dx - t.b * dy) / det, dj = (-t.d * dx + t.a * dy) / det;
    return std::hypot(di, dj);
}

}  // namespace

bool UsesLocatedGeoreference(const CImageGeolocation& locator, const char* projectionName) {
    const int s = locator.Source();
    if (s != CImageGeolocation::kRows && s != CImageGeolocation::kSensorModel) return false;
    return !projectionName || !*projectionName || std::string(projectionName) == "Geographic";
}

bool LocateForExport(const CImageGeolocation& locator, LocatedGeoreference* out) {
    *out = LocatedGeoreference{};
    const double W = locator.Width(), H = locator.Height();
    if (!(W >= 1 && H >= 1)) return false;
    Sampler s(locator, W, H);

    // The best affine map over a 9 x 9 net of the raster, outer corners included.
    constexpr int kNet = 8;
    std::vector<double> map, raster;
    for (int j = 0; j <= kNet; ++j)
        for (int i = 0; i <= kNet; ++i) {
            const int u = i * kSteps / kNet, v = j * kSteps / kNet;
            double x, y;
            if (!s.At(u, v, &x, &y)) return false;
            map.insert(map.end(), {y, x});
            raster.insert(raster.end(), {v * H / kSteps, u * W / kSteps});
        }
    double f[6];
    if (!TiffDescription::FitAffineTransform(f, map.data(), raster.data(),
                                             static_cast<int>(map.size() / 2)))
        return false;
    const RasterAffine fit{f[0], f[1], f[2], f[3], f[4], f[5]};
    if (!fit.Finite() || fit.a * fit.e - fit.b * fit.d == 0) return false;
    double worst = 0;
    for (size_t k = 0; k < map.size() / 2; ++k) {
        const double J = raster[2 * k], I = raster[2 * k + 1];
        worst = std::max(worst, Pixels(fit, map[2 * k + 1] - (fit.a * I + fit.b * J + fit.c),
                                       map[2 * k] - (fit.d * I + fit.e * J + fit.f)));
    }
    if (worst <= LocatedGeoreference::kAffineTolerance) {
        out->kind = LocatedGeoreference::kAffine;
        out->affine = fit;
        return true;
    }

    // A grid of tie points, refined along the axis whose cells bend.
    int nc = LocatedGeoreference::kMinGridNodes, nr = LocatedGeoreference::kMinGridNodes;
    for (;;) {
        const int du = kSteps / (nc - 1), dv = kSteps / (nr - 1);
        double across = 0, along = 0, inside = 0;
        for (int j = 0; j + 1 < nr; ++j)
            for (int i = 0; i + 1 < nc; ++i) {
                double x[4], y[4];
                const int u = i * du, v = j * dv;
                if (!s.At(u, v, &x[0], &y[0]) || !s.At(u + du, v, &x[1], &y[1]) ||
                    !s.At(u, v + dv, &x[2], &y[2]) || !s.At(u + du, v + dv, &x[3], &y[3]))
                    return false;
                // Midpoints of the cell's edges and its centre against the bilinear value.
                auto off = [&](int mu, int mv, double p, double q, double* worstOf) {
                    double mx, my;
                    if (!s.At(mu, mv, &mx, &my)) return false;
                    const double bx = (1 - p) * (1 - q) * x[0] + p * (1 - q) * x[1] +
                                      (1 - p) * q * x[2] + p * q * x[3];
                    const double by = (1 - p) * (1 - q) * y[0] + p * (1 - q) * y[1] +
                                      (1 - p) * q * y[2] + p * q * y[3];
                    *worstOf = std::max(*worstOf, Pixels(fit, mx - bx, my - by));
                    return true;
                };
                if (!off(u + du / 2, v, 0.5, 0, &across) ||
                    !off(u + du / 2, v + dv, 0.5, 1, &across) ||
                    !off(u, v + dv / 2, 0, 0.5, &along) ||
                    !off(u + du, v + dv / 2, 1, 0.5, &along) ||
                    !off(u + du / 2, v + dv / 2, 0.5, 0.5, &inside))
                    return false;
            }
        const double tol = LocatedGeoreference::kGridTolerance;
        const bool finerColumns = nc < LocatedGeoreference::kMaxGridNodes &&
                                  (across > tol || (inside > tol && across >= along));
        const bool finerRows = nr < LocatedGeoreference::kMaxGridNodes &&
                               (along > tol || (inside > tol && along >= across));
        if (!finerColumns && !finerRows) break;
        if (finerColumns) nc = 2 * nc - 1;
        if (finerRows) nr = 2 * nr - 1;
    }
    const int du = kSteps / (nc - 1), dv = kSteps / (nr - 1);
    out->tiePoints.reserve(6 * static_cast<size_t>(nc) * static_cast<size_t>(nr));
    for (int j = 0; j < nr; ++j)
        for (int i = 0; i < nc; ++i) {
            double x, y;
            if (!s.At(i * du, j * dv, &x, &y)) return false;
            out->tiePoints.insert(out->tiePoints.end(),
                                  {i * du * W / kSteps, j * dv * H / kSteps, 0, x, y, 0});
        }
    out->kind = LocatedGeoreference::kTiePoints;
    return true;
}
