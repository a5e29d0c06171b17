// Filling the scheme table from a source scheme, and the level transfer to the output palette.
#include <algorithm>
#include <cmath>
#include <limits>

#include "reliefgl/palette_state.h"

namespace reliefgl {

bool RebuildScheme(PaletteState& state, int k, int typedBins, int lo, int hi, Colour current) {
    const long n = long(hi) - long(lo) + 1;
    const long bins = std::max(1L, std::min(long(typedBins), n));
    state.schemeIndex = k;
    state.binCount = int(bins);
    // The scheme index and bin count are already stored when this returns false; the table stays
    // untouched.
    if (hi < lo || lo < 0 || hi > 255 || k < 0 || k >= kSchemeCount) return false;
    // A separate table is needed because the interpolation scheme reads state.scheme, which the
    // loop overwrites.
    const ColourTable source = SourceScheme(state, k, current);
    const double d = hi == lo ? std::numeric_limits<double>::infinity() : 255.0 / (hi - lo);
    const double t = 256.0 / double(bins);
    int index = 0;
    double threshold = t, sum = 0;
    for (long j = 0; j < n; ++j) {
        sum += d;
        state.scheme[lo + j] = source[std::min(index, 255)];
        // The index moves after the write. With 0 to 255 and 2 bins, t is 128: entries 0 to 127
        // take source[0], the rest source[128].
        if (sum >= threshold) {
            index = int(std::min(threshold, 255.0));
            threshold += t;
        }
    }
    return true;
}

void ApplyPalette(PaletteState& state, int inMin, int inMax, int outMin, int outMax,
                  int intervalMin, int intervalMax) {
    state.inMin = inMin;
    state.inMax = inMax;
    state.outMin = outMin;
    state.outMax = outMax;
    state.intervalMin = intervalMin;
    state.intervalMax = intervalMax;
    auto clamp = [](int v) { return std::clamp(v, 0, 255); };
    const int i0 = clamp(inMin), i1 = clamp(inMax), o0 = clamp(outMin), o1 = clamp(outMax);
    const Colour low = state.scheme[o0], high = state.scheme[o1];
    // An empty input window becomes a hard step at i1, which also keeps the division below from a
    // zero divisor.
    if (i0 >= i1) {
        for (int i = 0; i < 256; ++i) state.output[i] = i < i1 ? low : high;
        return;
    }
    // Input 50 to 150 and output 0 to 200 give a step of 2, so entry 51 takes scheme[2]. A
    // reversed output range gives a negative step.
    const double step = double(o1 - o0) / double(i1 - i0);
    double c = o0;
    for (int i = 0; i < 256; ++i) {
        if (i < i0) {
            state.output[i] = low;
        } else if (i < i1) {
            state.output[i] = state.scheme[clamp(int(c))];
            c += step;
        } else {
            state.output[i] = high;
        }
    }
}

}  // namespace reliefgl
