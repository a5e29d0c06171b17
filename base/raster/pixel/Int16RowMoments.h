#pragma once
// The statistics a layer takes of rows of complex int16 pixels while it writes them, several
// rows side by side, in one pass over each row. For every row, in the order of its pixels:
// the sums of d = a - shift and d * d for the amplitude a = sqrt(re^2 + im^2) (as
// complexrows::AmplitudesInt16 gives it), and the same about pshift for the phase (as
// phase::IntegerEstimates gives it: the fast estimate, the exact phase::Double for the last
// n % 4 pixels of the row), each step rounded as the loop of one row (sum += d; sq += d * d)
// rounds it; the extremes of the parts and of re^2 + im^2; and the phase bins as phase::Bins
// counts them from those estimates. The rows are the lanes of the vectors, so that no row
// waits on its own additions: the sums come out bit for bit those of one row at a time,
// whatever the set (baseline or AVX2 with FMA; an AVX-512 processor runs the AVX2 build).
#include <cstdint>

namespace rowmoments {

// One row's sums about its shifts, and its extremes (moved only beyond the values held).
struct Int16Row {
    double sum = 0, sq = 0, ps = 0, psq = 0;
    double shift = 0, pshift = 0;
    int reLo = INT16_MAX, reHi = INT16_MIN, imLo = INT16_MAX, imHi = INT16_MIN;
    uint32_t powLo = UINT32_MAX, powHi = 0;
};

// The most rows taken side by side.
constexpr int kRows = 4;

// Adds the n pixels of rows[k] (machine byte order, any alignment) to sums[k] for k < count
// (1 .. kRows; other counts do nothing); bins, when not null, 4 x 256 counts, row k's phase
// bins into copy k.
void AddInt16Rows(const unsigned char* const* rows, int count, int n, Int16Row* sums,
                  uint32_t* bins);

// The same with the build of one set (0 baseline, 1 AVX2); false (nothing added) when the
// processor lacks it or isa names none.
enum : int { kIsaBase = 0, kIsaAvx2 = 1 };
bool AddInt16RowsWith(int isa, const unsigned char* const* rows, int count, int n,
                      Int16Row* sums, uint32_t* bins);

}  // namespace rowmoments
