#pragma once
// Running statistics of raster lines and byte histograms, added line by line.

// Adds count / step pixels of `type` (every step-th from the first) to running totals:
// extremes, sum and sum of squares of the value (real codes) or the amplitude (complex
// codes); complex codes also add the phase to its sums and update the extremes of the real
// and imaginary parts. The caller starts every extreme at the first pixel's quantity and
// every sum at 0. Codes outside 1-16 and steps below 1 change nothing.
void StatsCalc(unsigned char* line, int type, int step, int count, double& minimum, double& maximum,
               double& sum, double& sumOfSquares, double& phaseSum, double& phaseSumOfSquares,
               double& realMinimum, double& realMaximum, double& imagMinimum, double& imagMaximum);

// StatsCalc with the same arguments, many pixels at a time: the same extremes; the line's
// sums are gathered in four lanes and then added to the running ones (so they round
// differently, and no less exactly, than one running sum), and the phase is taken by a fast
// formula within 2^-44 relative of the exact one. Thread-safe.
void StatsCalcFast(unsigned char* line, int type, int step, int count, double& minimum,
                   double& maximum, double& sum, double& sumOfSquares, double& phaseSum,
                   double& phaseSumOfSquares, double& realMinimum, double& realMaximum,
                   double& imagMinimum, double& imagMaximum);

// histogram[b] += 1 for each of the first count bytes; the last argument is not used.
void calchist(unsigned int* histogram, unsigned char* bytes, int count, int);
