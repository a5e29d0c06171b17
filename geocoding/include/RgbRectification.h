#pragma once
// Polynomial rectification of one image channel or of the three channels of a colour
// composite onto a regular map grid (COrthogen::Make_Rectification).
//
// The caller gives two polynomial pairs of order n, (n+1)(n+2)/2 coefficients each, term
// (i, j) (degree i = 0..n, j = 0..i) at index i(i+1)/2 + j with the value c u^j v^(i-j):
// forward = longitude then latitude of (u = line, v = pixel, 1-based); inverse = line then
// pixel of (u = |latitude|, v = |longitude|). Every output pixel starts at the inverse and
// is refined by Newton steps on the forward pair (at most 100); the channels are sampled
// bilinearly there. Outside the input, types 3..8 take the fill value (the minimum of the
// first channel's statistics, 0 when it has none) and the other types keep the previous
// row's value.
//
// Outputs: the layers of RGBLayerStruct (open for writing, width x height of the channel's
// pixel type), or row tables. The tags 302, 303, 1000 and 1001 of the transform's destination
// system go into every named output file; 1 when all were written.
#include <cstdint>
#include <string>

class CFileLayer;

struct RGBLayerStruct {
    CFileLayer* input[3] = {nullptr, nullptr, nullptr};   // red, green, blue
    CFileLayer* output[3] = {nullptr, nullptr, nullptr};  // outputs of the layer overload
    int width = 0;                                        // output size
    int height = 0;
};

struct RGBFilesStruct {
    std::string names[3];  // output files; one channel when the second or third is empty
    double latOrigin = 0;
    double lonOrigin = 0;
    double lonExtent = 0;
    double latExtent = 0;
    double latStep = 0;
    double lonStep = 0;
};

// Value of a polynomial of the layout above at (u, v).
double EvaluateRectificationPolynomial(const long double* c, int order, double u, double v);
