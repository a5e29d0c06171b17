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
    // The extent the span covers on whole steps.
    double west = 0, south = 0, east = 0, north = 0;
    // Progress range of a build: meridians and parallels with some margin.
    int ProgressRange() const;
};
// The grid of the view's extent (longitudes past 180 when the extent crosses the date line);
// false when the view has no geographic extent.
bool GridSpanOfView(CViewVirtual* view, int stepCode, GridSpan& span);

// At most this many samples in a whole grid (about 32 MB of points).
constexpr long kGridMaxSamples = 4000000;
// A grid fit for a window of width x height pixels: no more meridians than the window is wide,
// no more parallels than it is high, and at most kGridMaxSamples samples. A grid that is not
// is thinned: its spacing grows to the next of 1", 7.5", 15", 30", 1', 7.5', 15', 30', 1, 2, 5,
// 10, 15, 30, 45 and 90 degrees (and the span to whole steps of it) until it is. False, the
// span unchanged, when not even 90 degrees is (an extent larger than the Earth's).
bool ThinGridSpan(GridSpan& span, int width, int height);

// Every line run as x, y pairs; tick is called once per meridian and per parallel.
using GridLineSink = std::function<void(const std::vector<float>& xy)>;
void SampleGridLines(CViewVirtual* view, const GridSpan& span, const GridLineSink& addLine,
                     const std::function<void()>& tick = {});
// One line of samples: at fixed longitude (meridian) or latitude (parallel), from `from` to
// `to` in steps of `by` (inclusive, index based).
void SampleGridLine(CViewVirtual* view, bool meridian, double at, double from, double to, double by,
                    const GridLineSink& addLine);
