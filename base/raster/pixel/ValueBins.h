#pragma once
// Counts of double values into 256 bins, as the histogram passes bin them: the bin of v is
// (v - lo) x scale truncated, limited to 0 .. 255, NaN in bin 0. Counts are exact whatever
// the instruction set; AVX-512 or AVX2 is used when the processor has it.
#include <cstdint>

namespace valuebins {

// Whether Count256 counts long rows on eight lanes (the processor has AVX-512).
bool Wide();

// Adds the counts of v[0 .. n) to bins[0 .. 256).
void Count256(const double* v, int64_t n, double lo, double scale, int64_t* bins);

// The same with the vectors of one set (0 base, 1 AVX2, 2 AVX-512); false (bins untouched) when the
// processor lacks it.
bool Count256With(int isa, const double* v, int64_t n, double lo, double scale, int64_t* bins);

}  // namespace valuebins
