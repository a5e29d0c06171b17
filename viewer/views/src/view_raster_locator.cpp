// Map points of a raster view from the locator of its file's finest geolocation, and their
// inverse through a lattice of the locator's points.
#include <algorithm>
#include <cmath>

#include "ImageGeolocation.h"
#include "ViewRaster.h"

struct CViewRaster::LocatorLattice {
    int columns = 0, rows = 0;  // nodes
    int step = 1;
    double width = 0, height = 0;  // last column and row (file pixels)
    // Node (i, j) at file pixel (min(i step, width), min(j step, height)); longitudes kept
    // within 180 degrees of the first node's, so that no cell straddles the date line.
    std::vector<SPoint> nodes;
    double reference = 0;

    double X(int i) const { return std::min(double(i) * step, width); }
    double Y(int j) const { return std::min(double(j) * step, height); }
    const SPoint& At(int i, int j) const { return nodes[size_t(j) * columns + i]; }

    // The bilinear patch of the cell holding (or, outside the lattice, nearest to) f: its map
    // point at f and the derivatives along x and y.
    void Patch(const SPoint& f, SPoint& m, SPoint& dx, SPoint& dy) const {
        const int i = std::clamp(int(std::floor(f.x / step)), 0, columns - 2);
        const int j = std::clamp(int(std::floor(f.y / step)), 0, rows - 2);
        const double x0 = X(i), x1 = X(i + 1), y0 = Y(j), y1 = Y(j + 1);
        const double u = (f.x - x0) / (x1 - x0), v = (f.y - y0) / (y1 - y0);
        const SPoint &a = At(i, j), &b = At(i + 1, j), &c = At(i, j + 1), &d = At(i + 1, j + 1);
        const auto mix = [&](double pa, double pb, double pc, double pd) {
            return pa * (1 - u) * (1 - v) + pb * u * (1 - v) + pc * (1 - u) * v + pd * u * v;
        };
        m = {mix(a.x, b.x, c.x, d.x), mix(a.y, b.y, c.y, d.y)};
        const double du = 1 / (x1 - x0), dv = 1 / (y1 - y0);
        dx = {((b.x - a.x) * (1 - v) + (d.x - c.x) * v) * du, ((b.y - a.y) * (1 - v) + (d.y - c.y) * v) * du};
        dy = {((c.x - a.x) * (1 - u) + (d.x - b.x) * u) * dv, ((c.y - a.y) * (1 - u) + (d.y - b.y) * u) * dv};
    }
};

void CViewRaster::SetImageGeolocation(std::shared_ptr<const CImageGeolocation> locator) {
    m_locator = std::move(locator);
    m_lattice.reset();
    m_latticeOnce = std::make_unique<std::once_flag>();
    if (m_locator) m_georef = 1;
}

bool CViewRaster::LocatorToMap(SPoint& f) const {
    double lat = 0, lon = 0;
    if (!m_locator->ToGeographic(f.x, f.y, &lat, &lon) || !std::isfinite(lat) || !std::isfinite(lon)) return false;
    f = {lon, lat};
    return true;
}

const CViewRaster::LocatorLattice* CViewRaster::Lattice() const {
    std::call_once(*m_latticeOnce, [this] {
        auto l = std::make_shared<LocatorLattice>();
        const int w = m_locator->Width(), h = m_locator->Height();
        if (w < 2 || h < 2) return;
        l->step = kLocatorLatticeStep;
        l->width = w - 1;
        l->height = h - 1;
        l->columns = (w - 2) / l->step + 2;
        l->rows = (h - 2) / l->step + 2;
        l->nodes.resize(size_t(l->columns) * l->rows);
        for (int j = 0; j < l->rows; ++j)
            for (int i = 0; i < l->columns; ++i) {
                SPoint p{l->X(i), l->Y(j)};
                if (!LocatorToMap(p)) return;  // a lattice with a hole inverts nothing
                if (i == 0 && j == 0) l->reference = p.x;
                p.x = l->reference + std::remainder(p.x - l->reference, 360.0);
                l->nodes[size_t(j) * l->columns + i] = p;
            }
        m_lattice = std::move(l);
    });
    return m_lattice.get();
}

bool CViewRaster::LocatorToFile(const SPoint& map, SPoint& f, const SPoint& guess) const {
    const LocatorLattice* l = Lattice();
    if (!l || !std::isfinite(map.x) || !std::isfinite(map.y)) return false;
    const SPoint target{l->reference + std::remainder(map.x - l->reference, 360.0), map.y};
    // Newton's method on the lattice's patches.
    f = guess;
    for (int k = 0; k < 40; ++k) {
        SPoint m, dx, dy;
        l->Patch(f, m, dx, dy);
        const double ex = target.x - m.x, ey = target.y - m.y;
        const double det = dx.x * dy.y - dy.x * dx.y;
        if (!std::isfinite(det) || det == 0) return false;
        const double sx = (ex * dy.y - dy.x * ey) / det, sy = (dx.x * ey - ex * dx.y) / det;
        f.x += sx;
        f.y += sy;
        if (!std::isfinite(f.x) || !std::isfinite(f.y)) return false;
        if (std::fabs(sx) < 1e-4 && std::fabs(sy) < 1e-4) return true;
    }
    return false;
}
