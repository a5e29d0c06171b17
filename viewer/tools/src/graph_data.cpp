/*
 * Stores the data series of graph windows: XY series with explicit coordinates, and linear series
 * whose x is worked out from the index and the x extents. The static factories copy their input,
 * compute the extents and return a new object that passes to the caller. SetCount zeroes both
 * values and extents, so the factories call it before filling in either. Marker points and lines
 * are kept in the common base and read back by index until the getter returns false.
 */
#include <cmath>

#include "GraphWnd.h"
#include "ToolStrings.h"

using SGraphData = CGraphWnd::SGraphData;
using SXY = CGraphWnd::SSingleDoubleGraphData;
using SLinear = CGraphWnd::SSingleDoubleLinearGraphData;

void SGraphData::v_AddControlPoint(double x, double y, const char* text, DWORD flags, int) {
    m_points.push_back({x, y, CString(text), flags});
}

bool SGraphData::v_boolGetControlPoint(int i, double& x, double& y, CString& text, DWORD& flags, int) {
    // On failure the output arguments keep their former contents.
    if (i < 0 || i >= static_cast<int>(m_points.size())) return false;
    const SControlPoint& p = m_points[i];
    x = p.x;
    y = p.y;
    text = p.text;
    flags = p.flags;
    return true;
}

void SGraphData::v_AddControlLine(bool horizontal, double value, const char* text, DWORD flags, int) {
    SControlLine l;
    l.value = value;
    l.horizontal = horizontal;
    l.text = text;
    l.flags = flags;
    m_lines.push_back(l);
}

bool SGraphData::v_boolGetControlLine(int i, bool& horizontal, double& value, CString& text, DWORD& flags,
                                      int) {
    if (i < 0 || i >= static_cast<int>(m_lines.size())) return false;
    const SControlLine& l = m_lines[i];
    horizontal = l.horizontal;
    value = l.value;
    text = l.text;
    flags = l.flags;
    return true;
}

// ---- XY series ---------------------------------------------------------------------------

double SXY::v_dGetXYValue(int index, double* x, int) {
    // An index out of range reads as the point (0, 0), which the result alone does not tell from
    // real data.
    if (index < 0 || index >= m_count) {
        if (x) *x = 0.0;
        return 0.0;
    }
    if (x) *x = m_x[index];
    return m_y[index];
}

void SXY::v_GetIndexes(unsigned& first, unsigned& second, unsigned segment, int) {
    // Segments are stored as flat pairs: with 0, 9, 10, 19, segment 1 gives 10 and 19. For a
    // segment that does not exist the outputs stay untouched.
    if (segment < m_segments.size() / 2) {
        first = m_segments[2 * segment];
        second = m_segments[2 * segment + 1];
    }
}

void SXY::SetCount(int n) {
    // A negative count is treated as empty.
    m_count = n > 0 ? n : 0;
    m_x.assign(static_cast<size_t>(m_count), 0.0);
    m_y.assign(static_cast<size_t>(m_count), 0.0);
    m_minX = m_maxX = m_minY = m_maxY = 0;
}

namespace {

// Extents by the factories' rule: a later value lowers the minimum, or else raises the maximum.
template <typename V>
void Extents(const V& v, int n, double& lo, double& hi) {
    // Reads v[0] unconditionally, so n must be at least 1; the factories return null for smaller
    // counts before calling this.
    lo = hi = v[0];
    for (int i = 1; i < n; ++i) {
        if (v[i] < lo)
            lo = v[i];
        else if (v[i] > hi)
            hi = v[i];
    }
}

// Shared body of the linear factories. The x axis is the index, 0 to n - 1. widenFlat raises the
// top of a constant series by 1, so that 5..5 becomes 5..6; without it the y extents may be equal.
template <typename T>
SLinear* Linear(const T* values, int n, const CString& name, bool widenFlat) {
    if (!values || n <= 0) return nullptr;
    auto* s = new SLinear;
    s->SetCount(n);
    for (int i = 0; i < n; ++i) s->m_values[i] = static_cast<double>(values[i]);
    Extents(s->m_values, n, s->m_minY, s->m_maxY);
    if (widenFlat && s->m_minY == s->m_maxY) s->m_maxY = s->m_minY + 1;
    s->m_minX = 0;
    s->m_maxX = n - 1;
    s->v_SetName(name);
    return s;
}

}  // namespace

SXY* SXY::FromFLOAT64(const double* x, const double* y, int n, CString name, unsigned nRef,
                      const unsigned* refs, unsigned nSeg, const unsigned* segs) {
    if (!x || !y || n <= 0) return nullptr;
    auto* s = new SXY;
    s->SetCount(n);
    for (int i = 0; i < n; ++i) {
        s->m_x[i] = x[i];
        s->m_y[i] = y[i];
    }
    Extents(s->m_x, n, s->m_minX, s->m_maxX);
    Extents(s->m_y, n, s->m_minY, s->m_maxY);
    // A single point or constant coordinate would leave an extent of zero width, so it is widened
    // to one unit on each axis separately.
    if (s->m_minY == s->m_maxY) s->m_maxY = s->m_minY + 1;
    if (s->m_minX == s->m_maxX) s->m_maxX = s->m_minX + 1;
    s->v_SetName(name);
    if (nRef > 0 && refs) s->m_refs.assign(refs, refs + nRef);
    // nSeg counts pairs, so segs must hold twice as many values; the product is taken in size_t so
    // that it does not wrap at 32 bits in a 64-bit build.
    if (nSeg > 0 && segs) s->m_segments.assign(segs, segs + 2 * static_cast<size_t>(nSeg));
    return s;
}

// ---- linear series -----------------------------------------------------------------------

double SLinear::v_dGetXYValue(int index, double* x, int) {
    // Outside the series y is 0 and x sticks to the nearer end of the extents, unlike the XY
    // series, which gives 0 for both.
    if (index < 0) {
        if (x) *x = m_minX;
        return 0.0;
    }
    if (index >= m_count) {
        if (x) *x = m_maxX;
        return 0.0;
    }
    // Spreads the points evenly between the x extents: of five points over 0..8, index 2 lies at
    // 4. A single point has no spacing, and the test avoids dividing by zero.
    if (x) *x = m_count < 2 ? m_minX : m_minX + (m_maxX - m_minX) * index / (m_count - 1);
    return m_values[index];
}

void SLinear::SetCount(int n) {
    m_count = n > 0 ? n : 0;
    m_values.assign(static_cast<size_t>(m_count), 0.0);
    m_minX = m_maxX = m_minY = m_maxY = 0;
}

SLinear* SLinear::FromFLOAT32(const float* values, int n, CString name) { return Linear(values, n, name, false); }
// Of the linear factories only this one widens a flat y range.
SLinear* SLinear::FromFLOAT64(const double* values, int n, CString name) { return Linear(values, n, name, true); }
SLinear* SLinear::FromInt(const int* values, int n, CString name) { return Linear(values, n, name, false); }
SLinear* SLinear::FromInt32(const uint32_t* values, int n, CString name) { return Linear(values, n, name, false); }

SLinear* SLinear::FromComplex(const COMPLEX_FLOAT32* values, int n, enCompType type, CString& name) {
    if (!values || n <= 0) return nullptr;
    int suffix = kStrSuffixAmplitude;
    switch (type) {
        case kCompPhase: suffix = kStrSuffixPhase; break;
        case kCompImaginary: suffix = kStrSuffixImaginary; break;
        case kCompReal: suffix = kStrSuffixReal; break;
        case kCompDecibel: suffix = kStrSuffixDecibel; break;
        default: break;
    }
    // name is the caller's own string and is changed in place, so passing it again would append a
    // second suffix. On null or empty input it is left alone.
    name += ToolString(suffix).c_str();
    std::vector<double> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float re = values[i].re, im = values[i].im;
        switch (type) {
            // The phase is in radians from -pi to pi; re 0 and im 1 give about 1.571.
            case kCompPhase: v[i] = std::atan2(im, re); break;
            case kCompImaginary: v[i] = im; break;
            case kCompReal: v[i] = re; break;
            default: v[i] = std::sqrt(re * re + im * im); break;
        }
    }
    // Cannot be null here, as n was checked above and the vector is not empty.
    SLinear* s = Linear(v.data(), n, name, false);
    s->m_type = type;
    return s;
}

// The minimum and maximum y both equal value; the range is not widened.
SLinear* SLinear::FromHorizontalLine(float value, int n, CString name) {
    if (n <= 0) return nullptr;
    auto* s = new SLinear;
    s->SetCount(n);
    for (double& v : s->m_values) v = value;
    s->m_minY = s->m_maxY = value;
    s->m_minX = 0;
    s->m_maxX = n - 1;
    s->v_SetName(name);
    return s;
}

// One value placed at x = index. With a count of 1, v_dGetXYValue(0) takes x from m_minX, which is
// how the position is reported back. The index is not checked, and null is never returned.
SLinear* SLinear::FromOnePoint(float value, int index, CString name) {
    auto* s = new SLinear;
    s->SetCount(1);
    s->m_values[0] = value;
    s->m_minY = s->m_maxY = value;
    s->m_minX = s->m_maxX = index;
    s->v_SetName(name);
    return s;
}
