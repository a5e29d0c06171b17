/*
 * Finds the strongest bin, then walks outwards on both sides, dropping a side at its first bin not
 * above the mean, until both have stopped or the circle is full.
 */
#include "peak_band.h"

#include <cmath>
#include <vector>

void FindSpectrumPeakBand(const double* re, const double* im, int n, int* first, int* last) {
    if (n < 1) return;
    std::vector<double> mag(n);
    double mean = 0;
    for (int i = 0; i < n; ++i) {
        mag[i] = std::sqrt(im[i] * im[i] + re[i] * re[i]);
        mean += mag[i] / n;
    }
    int peak = 0;
    for (int i = 1; i < n; ++i)
        if (mag[i] > mag[peak]) peak = i;
    *first = *last = peak;
    auto above = [&](int bin) { return !(mag[bin] <= mean); };  // NaN counts as above
    bool left = true, right = true;
    int taken = 1;
    for (int step = 1; (left || right) && taken < n; ++step) {
        if (left) {
            // The second modulo wraps negative bins: peak 0 with n = 8 gives 7, so first can be
            // larger than last.
            const int bin = ((peak - step) % n + n) % n;
            if (above(bin)) {
                *first = bin;
                ++taken;
            } else {
                left = false;
            }
        }
        if (right && taken < n) {
            const int bin = (peak + step) % n;
            if (above(bin)) {
                *last = bin;
                ++taken;
            } else {
                right = false;
            }
        }
    }
}
