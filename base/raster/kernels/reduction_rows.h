#pragma once
// The source rows behind output row j of a preview or reduction of H rows into rows B = (H - 1)
// / outH apart: below one row per output row, the two rows around the row's centre by linear
// interpolation; above it, every row the output row covers, the end rows by their covered part.
#include <cstdint>

// Calls add(row, weight) for each source row and returns what the weighted sum is divided by.
template <class Add>
double ReductionRowWeights(int j, double B, int64_t H, Add&& add) {
    if (B <= 1) {
        const double y = B / 2 + j * B;
        const auto r = static_cast<int64_t>(y);
        const double f = y - static_cast<double>(r);
        add(r, 1 - f);
        add(r + 1, f);
        return 1.0;
    }
    const double y0 = j * B, y1 = (j + 1) * B;
    const auto r0 = static_cast<int64_t>(y0);
    auto k = static_cast<int64_t>(y1);
    if (k >= H - 1) k = H - 2;
    add(r0, 1 - (y0 - static_cast<double>(r0)));
    for (int64_t r = r0 + 1; r <= k; ++r) add(r, 1);
    add(k + 1, y1 - static_cast<double>(k));
    return B + 1;
}
