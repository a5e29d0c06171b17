#pragma once
// Rows of integer pixels of 8 and 16 bits for the statistics a layer takes of them: the row's
// extremes and its sums of d = v - shift and d * d for an integer shift (the layer's first
// pixel), many pixels at a time. Every d and d * d is then an integer below 2^32, and sums of
// such integers are exact while they stay below 2^53: in that range the serial loop
// (sum += d; sq += d * d) and any other order of the additions give the same doubles.
#include <cstdint>

namespace integerrows {

// A row's extremes and exact sums about an integer shift.
struct Sums {
    int lo = 0, hi = 0;
    double s1 = 0, s2 = 0;
};

// The n > 0 pixels of a row of type (1 uint8, 2 int8, 3 uint16, 4 int16; machine byte order,
// any alignment) about shift, an integer of the type's range. The sums are exact when
// n x m^2 < 2^53 for m the larger of |lo - shift| and |hi - shift| (bExact). False for other
// types.
bool Add(const unsigned char* row, int type, int n, double shift, Sums& out);

// Whether sum and sq held (integers) and a row's sums added to them one pixel after the other
// stay exact: the row's partial sums lie within n x m and n x m^2.
bool bExact(const Sums& row, int n, double shift, double sum, double sq);

}  // namespace integerrows
