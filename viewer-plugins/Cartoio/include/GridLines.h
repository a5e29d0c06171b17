#pragma once
// The lines of the coordinate grid: meridians and parallels at the spacing of a step code,
// sampled every 0.05 spacing across the view's geographic extent and converted to pixel
// positions. A line is handed out in runs of at most kGridLinePoints points; consecutive
// runs share their joint point. Samples that do not convert are passed over.
#include <functional>
#include <vector>

class CViewVirtual;

constexpr int kGridLinePoints = 8190;

// Spacing in degrees: codes 0..7 are 1, 30', 15', 7.5', 1', 30", 15", 7.5"; any other code 1".
double GridStepDegrees(int code);
// The label of a code in the step list ("1", "30'", ... "7.5''"), empty for other codes.
const char* GridStepLabel(int code);

struct GridSpan {
    double latStart = 0, latEnd = 0, lonStart = 0, lonEnd = 0, step = 1;
    // Progress range of a build: meridians and parallels with some margin.
    int ProgressRange() const;
};
// The grid of the view's extent (longitudes past 180 when the extent crosses the date line);
// false when the view has no geographic extent.
bool GridSpanOfView(CViewVirtual* view, int stepCode, GridSpan& span);

// Every line run as x, y pairs; tick is called once per meridian and per parallel.
using GridLineSink = std::function<void(const std::vector<float>& xy)>;
void SampleGridLines(CViewVirtual* view, const GridSpan& span, const GridLineSink& addLine,
                     const std::function<void()>& tick = {});
// One line of samples: at fixed longitude (meridian) or latitude (parallel), from `from` to
// `to` in steps of `by` (inclusive, index based).
void SampleGridLine(CViewVirtual* view, bool meridian, double at, double from, double to, double by,
                    const GridLineSink& addLine);
