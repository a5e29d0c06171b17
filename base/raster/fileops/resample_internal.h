#pragma once
// Internals of the resampling passes that the tests reach.
#include <functional>

namespace resample_detail {

// Internal checks of the phase rows of complex rasters in the averaging pass (stream
// variant): a phase row to take when all three are pending, while rows 0 and 1 are read (2),
// while the full rows of a window are read (3) or while its partial row is read (4); an
// output row without a pending phase row (5). Each shows "Error <code>" captioned "Error !" and
// fails the resampling.
enum PhaseCheck {
    kPhaseOk = 0,
    kPhaseAtStart = 2,
    kPhaseInWindow = 3,
    kPhaseAtPartial = 4,
    kPhaseMissing = 5
};

// Receives the chosen rows (m entries) before the pass uses them; empty for none. With the
// rows the pass chooses itself none of the checks fails: tests change them to reach each.
using ChosenRowsHook = std::function<void(int* rows, int m)>;
void SetChosenRowsHook(ChosenRowsHook hook);

}  // namespace resample_detail
