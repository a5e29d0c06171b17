// Incidence angles of an image line from the tie points of the geolocation grid.
#include "AsarConvert.h"

namespace envisat {

bool IncidenceGrid::Build(const std::vector<GeoGranule>& granules) {
    m_rowLine.clear();
    m_column.clear();
    m_values.clear();
    if (granules.empty()) return false;
    double line = 0;
    for (const GeoGranule& g : granules) {
        if (g.lines < 1) return false;
        m_rowLine.push_back(line);
        m_values.insert(m_values.end(), g.incidenceFirst, g.incidenceFirst + kTiePoints);
        line += g.lines;
    }
    const GeoGranule& last = granules.back();
    m_rowLine.push_back(line - 1);
    m_values.insert(m_values.end(), last.incidenceLast, last.incidenceLast + kTiePoints);
    // A single granule of one line has its two rows on the same line.
    if (m_rowLine.back() <= m_rowLine[m_rowLine.size() - 2]) m_rowLine.back() += 1;
    for (int k = 0; k < kTiePoints; ++k) {
        // Sample numbers count from 1 and columns from 0. The columns must rise strictly, because
        // their differences are divisors later; those of the last granule serve for all rows.
        const double c = static_cast<double>(last.samples[k]) - 1.0;
        if (k > 0 && c <= m_column.back()) return false;
        m_column.push_back(c);
    }
    return true;
}

// Interpolates each tie point between the two rows around y, and needs a successful Build. With
// rows at 0, 100 and 149, y = 120 gives d = 1 and fy = 20 / 49. Lines outside the rows extend the
// nearest interval.
void IncidenceGrid::LineValues(float y, double* t) const {
    const size_t rows = m_rowLine.size();
    size_t d = 0;
    while (d + 2 < rows && y >= m_rowLine[d + 1]) ++d;
    const double fy = (y - m_rowLine[d]) / (m_rowLine[d + 1] - m_rowLine[d]);
    for (int j = 0; j < kTiePoints; ++j) {
        const double lo = m_values[d * kTiePoints + j], hi = m_values[(d + 1) * kTiePoints + j];
        t[j] = lo + fy * (hi - lo);
    }
}

// Spreads n output pixels over span image columns: a span of 200 with n = 100 steps by 2. As x
// only grows for a positive span, k never has to go back.
void IncidenceGrid::InterpolateRow(float* out, int n, float x0, float y, float span) const {
    if (n <= 0 || m_column.empty()) return;
    double t[kTiePoints];
    LineValues(y, t);
    const double step = static_cast<double>(span) / n;
    size_t k = 0;
    for (int i = 0; i < n; ++i) {
        const double x = x0 + i * step;
        while (k + 2 < m_column.size() && x >= m_column[k + 1]) ++k;
        const double fx = (x - m_column[k]) / (m_column[k + 1] - m_column[k]);
        out[i] = static_cast<float>(t[k] + fx * (t[k + 1] - t[k]));
    }
}

// Works out the column part of the interpolation once, so that many lines with the same n, x0 and
// span can share it. Pixels from start[k] up to start[k + 1] lie in tie point interval k.
IncidenceGrid::Placement IncidenceGrid::PlaceColumns(int n, float x0, float span) const {
    Placement c;
    if (n <= 0 || m_column.empty()) return c;
    c.fraction.resize(static_cast<size_t>(n));
    const double step = static_cast<double>(span) / n;
    size_t k = 0;
    for (int i = 0; i < n; ++i) {
        const double x = x0 + i * step;
        while (k + 2 < m_column.size() && x >= m_column[k + 1]) c.start[++k] = i;
        c.fraction[size_t(i)] = (x - m_column[k]) / (m_column[k + 1] - m_column[k]);
    }
    while (++k < static_cast<size_t>(kTiePoints)) c.start[k] = n;
    return c;
}

// Matches the other overload but has no interval search per pixel. An interval without pixels has
// equal starts and its inner loop does nothing. The buffer must hold as many values as there are
// fractions.
void IncidenceGrid::InterpolateRow(float* out, const Placement& columns, float y) const {
    const int n = static_cast<int>(columns.fraction.size());
    if (n <= 0 || m_column.empty()) return;
    double t[kTiePoints];
    LineValues(y, t);
    const double* fx = columns.fraction.data();
    for (int k = 0; k + 1 < kTiePoints; ++k) {
        const double base = t[k], rise = t[k + 1] - t[k];
        for (int i = columns.start[k]; i < columns.start[k + 1]; ++i)
            out[i] = static_cast<float>(base + fx[i] * rise);
    }
}

}  // namespace envisat
