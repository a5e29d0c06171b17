/*
 * Computes circular correlation sums at a single lag and splits a complex signal at the strongest
 * band of its spectrum. The Correl overloads share one index walk. The two filters share
 * RunFilter, which transforms a padded copy, zeroes either the peak band or everything outside it,
 * and writes the result over the input. FilterLowSp then measures what remains.
 */
#include "CorrelationFilters.h"

#include "MathFunctions.h"
#include "RadixFFT.h"
#include "peak_band.h"

#include <cmath>
#include <new>
#include <vector>

namespace {

inline int Wrap(long long k, int n) {
    // The remainder of a negative number is negative or zero, so it is shifted up: k = -1 with n =
    // 5 gives 4.
    const long long r = k % n;
    return int(r < 0 ? r + n : r);
}

template <class Term>
void Correlate(int nx, int ny, int lag, Term term) {
    for (int k = 0; k < ny; ++k) term(Wrap((long long)k + lag, nx), k);
}

bool LagValid(int nx, int ny, int lag) {
    // Within these limits at least one pair of samples meets without wrapping round.
    return nx >= 1 && ny >= 1 && lag <= nx - 1 && lag >= 1 - ny;
}

// Band edit of one filter: keep (high pass of the peak band) or remove it.
enum class Band { Keep, Remove };

struct Filtered {
    std::vector<double> re, im;
};

void Zero(Filtered& w, int from, int to)  // inclusive range
{
    for (int k = from; k <= to; ++k) w.re[k] = w.im[k] = 0;
}

// Transforms, edits the band and transforms back; writes the count samples of the
// band-limited signal back into re, im.
void RunFilter(double* re, double* im, int count, Band band) {
    if (count < 1) return;
    // The transform needs a power-of-two length; the samples beyond count stay zero.
    const int L = int(Add_to_Power_of_2(count));
    const int p = int(Power_of_two(L));
    Filtered w{std::vector<double>(L, 0.0), std::vector<double>(L, 0.0)};
    for (int i = 0; i < count; ++i) {
        w.re[i] = re[i];
        w.im[i] = im[i];
    }
    fft(w.re.data(), w.im.data(), p);
    int first = 0, last = 0;
    FindSpectrumPeakBand(w.re.data(), w.im.data(), L, &first, &last);
    if (band == Band::Keep) {
        // The band may run across the end of the spectrum, which shows as last < first. With L =
        // 8, first = 6 and last = 1 it covers 6, 7, 0 and 1, so keeping it clears 2 to 5. Empty
        // ranges such as 0 to -1 do nothing.
        if (last >= first) {
            Zero(w, 0, first - 1);
            Zero(w, last + 1, L - 1);
        } else {
            Zero(w, last + 1, first - 1);
        }
    } else {
        if (last >= first) {
            Zero(w, first, last);
        } else {
            Zero(w, 0, last);
            Zero(w, first, L - 1);
        }
    }
    ifft(w.re.data(), w.im.data(), p);
    // The padded tail is not part of the signal.
    for (int i = 0; i < count; ++i) {
        re[i] = w.re[i];
        im[i] = w.im[i];
    }
}

void MeanAndDeviation(const double* v, int n, double* mean, double* sd) {
    double m = 0;
    // Dividing by n gives the population deviation, so a single sample yields 0.
    for (int i = 0; i < n; ++i) m += v[i] / n;
    double s = 0;
    for (int i = 0; i < n; ++i) s += (v[i] - m) * (v[i] - m) / n;
    *mean = m;
    *sd = std::sqrt(s);
}

// Without memory for the work arrays the signal is left as it was.
bool Filter(double* re, double* im, int count, Band band) {
    // re and im are written only after the last transform, so a failed allocation cannot leave
    // them half changed.
    try {
        RunFilter(re, im, count, band);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace

double Correl(const double* x, const double* y, int nx, int ny, int lag) {
    if (!LagValid(nx, ny, lag)) return 0;
    double s = 0;
    Correlate(nx, ny, lag, [&](int i, int k) { s += x[i] * y[k]; });
    return s;
}

double Correl(const double* xRe, const double* xIm, const double* yRe, const double* yIm, int nx,
              int ny, int lag) {
    if (!LagValid(nx, ny, lag)) return 0;
    double sr = 0, si = 0;
    Correlate(nx, ny, lag, [&](int i, int k) {
        // Sums x * conj(y) in real and imaginary parts; the result is its magnitude, not
        // normalised.
        sr += xRe[i] * yRe[k] + xIm[i] * yIm[k];
        si += xIm[i] * yRe[k] - xRe[i] * yIm[k];
    });
    return std::sqrt(sr * sr + si * si);
}

void FilterHighSp(double* re, double* im, int count) {
    Filter(re, im, count, Band::Keep);
}

void FilterLowSp(double* re, double* im, int count, double* meanRe, double* meanIm, double* sdRe,
                 double* sdIm) {
    // On an early return the four outputs keep the values the caller gave them.
    if (!Filter(re, im, count, Band::Remove) || count < 1) return;
    MeanAndDeviation(re, count, meanRe, sdRe);
    MeanAndDeviation(im, count, meanIm, sdIm);
}
