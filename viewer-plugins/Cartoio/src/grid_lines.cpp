// Sampling of the grid's meridians and parallels.
#include <algorithm>
#include <cmath>

#include "GridLines.h"
#include "RasterTransform.h"
#include "ViewVirtual.h"

// Codes 0 to 7 run parallel to the labels below; any other code means one second, for which there
// is no label.
double GridStepDegrees(int code) {
    static const double kSteps[8] = {1, 0.5, 0.25, 0.125, 1.0 / 60, 1.0 / 120, 1.0 / 240, 1.0 / 480};
    return code >= 0 && code < 8 ? kSteps[code] : 1.0 / 3600;
}

const char* GridStepLabel(int code) {
    static const char* const kLabels[8] = {"1", "30'", "15'", "7.5'", "1'", "30''", "15''", "7.5''"};
    return code >= 0 && code < 8 ? kLabels[code] : "";
}

// Leaves room above the real number of ticks. For 10 to 20 by 50 to 60 degrees at step 1 it gives
// 13 + 13 = 26, while 11 + 11 = 22 lines are sampled.
int GridSpan::ProgressRange() const {
    return int((lonEnd - lonStart + 3 * step) / step + (latEnd - latStart + 3 * step) / step);
}

namespace {

// Number of whole steps, one less than the number of positions. The small addend keeps a quotient
// such as 19.9999999999 from losing its last step, and -1 for a reversed range makes the callers'
// loops run zero times.
long Count(double from, double to, double by) {
    return to < from ? -1 : long(std::floor((to - from) / by + 1e-9));
}

// Whole steps of d around the extent.
void SpanOn(GridSpan& span, double d, double lonLo, double latLo, double lonHi, double latHi) {
    // The exact extent is kept beside the rounded one so that another step can be tried from it.
    // With 37.2 to 38.6 and d = 0.5, lonStart becomes 37 and lonEnd 39.
    span.west = lonLo;
    span.south = latLo;
    span.east = lonHi;
    span.north = latHi;
    span.step = d;
    span.latStart = std::floor(latLo / d) * d;
    span.latEnd = std::ceil(latHi / d) * d;
    span.lonStart = std::floor(lonLo / d) * d;
    span.lonEnd = std::ceil(lonHi / d) * d;
}

}  // namespace

bool GridSpanOfView(CViewVirtual* view, int stepCode, GridSpan& span) {
    SPoint lo, hi;
    if (!view || !view->GetMinMaxGeoCoord(lo, hi, 0, false)) return false;
    // For example 170 to -170 becomes 170 to 190; SampleGridLine takes 360 off again past 180.
    if (hi.x <= lo.x) hi.x += 360;  // across the 180 degree meridian
    SpanOn(span, GridStepDegrees(stepCode), lo.x, lo.y, hi.x, hi.y);
    return true;
}

// Keeps the span if it fits, else takes the first wider step of the ladder that does; on false the
// span is unchanged. Over 40 degrees and 1000 pixels of width, 1/60 gives 2401 meridians, too
// many, and 0.125 gives 321.
bool ThinGridSpan(GridSpan& span, int width, int height) {
    static const double kLadder[] = {1.0 / 3600, 1.0 / 480, 1.0 / 240, 1.0 / 120, 1.0 / 60, 0.125, 0.25, 0.5,
                                     1, 2, 5, 10, 15, 30, 45, 90};
    const auto fits = [&](const GridSpan& s) {
        // In doubles: a span of metres taken as degrees counts past any integer.
        const double lonSteps = (s.lonEnd - s.lonStart) / s.step, latSteps = (s.latEnd - s.latStart) / s.step;
        if (!std::isfinite(lonSteps) || !std::isfinite(latSteps)) return false;
        const double meridians = lonSteps + 1, parallels = latSteps + 1;
        // Every line is sampled at a twentieth of the spacing across the other direction.
        const double samples = meridians * (20 * latSteps + 1) + parallels * (20 * lonSteps + 1);
        return meridians <= std::max(width, 1) && parallels <= std::max(height, 1) && samples <= kGridMaxSamples;
    };
    if (fits(span)) return true;
    for (double d : kLadder) {
        // The tolerance makes a step equal to the current one but for rounding count as already
        // tried.
        if (d <= span.step * (1 + 1e-9)) continue;
        GridSpan wider = span;
        SpanOn(wider, d, span.west, span.south, span.east, span.north);
        if (fits(wider)) {
            span = wider;
            return true;
        }
    }
    return false;
}

void SampleGridLine(CViewVirtual* view, bool meridian, double at, double from, double to, double by,
                    const GridLineSink& addLine) {
    std::vector<float> line;
    line.reserve(2 * kGridLinePoints);
    const long n = Count(from, to, by);
    for (long i = 0; i <= n; ++i) {
        // Computed from the index, so rounding errors do not add up along the line.
        const double v = from + double(i) * by;
        double lon = meridian ? at : v;
        const double lat = meridian ? v : at;
        if (lon > 180) lon -= 360;
        SPoint p{lon, lat};
        if (!view->MapToFile(p, 0, false) || !std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        line.push_back(float(p.x));
        line.push_back(float(p.y));
        // A full piece is handed over and the next one starts with its last point, so the pieces
        // join without a gap.
        if (line.size() == 2 * size_t(kGridLinePoints)) {
            addLine(line);
            const float x = line[line.size() - 2], y = line.back();
            line.assign({x, y});
        }
    }
    // More than two floats means at least two points; a single one, such as the repeated end of a
    // full piece, makes no line.
    if (line.size() > 2) addLine(line);
}

void SampleGridLines(CViewVirtual* view, const GridSpan& s, const GridLineSink& addLine,
                     const std::function<void()>& tick) {
    // Twenty samples per step let a line follow the curve the projection gives it.
    const double sample = 0.05 * s.step;
    const long meridians = Count(s.lonStart, s.lonEnd, s.step);
    for (long i = 0; i <= meridians; ++i) {
        SampleGridLine(view, true, s.lonStart + double(i) * s.step, s.latStart, s.latEnd, sample, addLine);
        if (tick) tick();
    }
    const long parallels = Count(s.latStart, s.latEnd, s.step);
    for (long i = 0; i <= parallels; ++i) {
        SampleGridLine(view, false, s.latStart + double(i) * s.step, s.lonStart, s.lonEnd, sample, addLine);
        if (tick) tick();
    }
}
