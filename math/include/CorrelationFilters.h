// Correlation at one lag and spectral band filters of sampled signals.
#pragma once

// Sum over k < ny of x[(k + lag) mod nx] * y[k]; 0 for a lag outside 1-ny .. nx-1.
double Correl(const double* x, const double* y, int nx, int ny, int lag);
// |sum over k < ny of x[(k + lag) mod nx] * conj(y[k])|.
double Correl(const double* xRe, const double* xIm, const double* yRe, const double* yIm, int nx,
              int ny, int lag);

// Keeps the band around the strongest bin of the signal's spectrum (zero-padded to a
// power of two) and returns the band-limited signal in re, im.
void FilterHighSp(double* re, double* im, int count);
// Removes that band; the four outputs receive mean and population deviation of the
// real and imaginary parts of the returned signal.
void FilterLowSp(double* re, double* im, int count, double* meanRe, double* meanIm, double* sdRe,
                 double* sdIm);
