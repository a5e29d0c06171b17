// Band of bins around the strongest bin of a spectrum whose magnitudes exceed the mean.
#pragma once

// [first, last] taken circularly through the peak; the band never holds a bin twice,
// so a spectrum whose bins all exceed the mean gives the whole circle.
void FindSpectrumPeakBand(const double* re, const double* im, int n, int* first, int* last);
