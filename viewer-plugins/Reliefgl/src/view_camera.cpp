// The zoom table of the relief view.
#include <cstdlib>

#include "reliefgl/view.h"

namespace lib3d {

// Steps 0 and -1 are skipped: zooming in runs -2, 1, 2 and zooming out runs back.
int next_zoom_step(int step, bool in) {
    if (in) {
        ++step;
        return step == -1 ? 1 : step;
    }
    --step;
    return step == 0 ? -2 : step;
}

float zoom_extent(int step) {
    if (step >= 1) return float(1.0 / double(step));
    return float(std::abs(step));
}

// The step must not be 0. Step -3 gives 33, rounded down.
int zoom_percent(int step) {
    if (step >= 1) return 100 * step;
    return 100 / std::abs(step);
}

}  // namespace lib3d
