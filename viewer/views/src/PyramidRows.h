#pragma once
// Row kernels of the pyramid's linear resampling, in 16.16 fixed point: a level row spread
// across the output columns, and two spread rows blended to bytes; and the grey colouring of
// display bytes. Each has a vector form for processors with AVX2, picked at first use; every
// form gives the same bytes.
#include <cstdint>
#include <vector>

namespace vk {

// out[i] = r[x[i]] (65536 - weight[i]) + r[x[i] + 1] weight[i] for the columns of a plan,
// weights at most 65535. The columns are the same for every row of a draw, so the plan is
// made once: with AVX2, each run of 8 columns whose pixels lie within 16 bytes is read by one
// load and two byte shuffles. r must have kSpreadRowPadding readable bytes after the last
// byte used, r[x[i] + 1].
struct SpreadPlan {
    std::vector<int> x;
    std::vector<uint32_t> weight;
    std::vector<unsigned char> control;  // per run of 8: 32 shuffle bytes for r[x], 32 for r[x + 1]
    std::vector<unsigned char> vector;   // per run of 8: 1 when it is read by shuffles
    bool useVector = false;
};
void PlanSpread(const int* x, const uint32_t* weight, int width, SpreadPlan& plan);
void SpreadRow(const unsigned char* r, const SpreadPlan& plan, uint32_t* out);
constexpr int kSpreadRowPadding = 16;

// out[i] = (h0[i] (65536 - fy) + h1[i] fy) >> 32 for spread values h below 2^24 and fy at
// most 65535.
void BlendRows(const uint32_t* h0, const uint32_t* h1, uint32_t fy, int width, unsigned char* out);

// dst[3 i], dst[3 i + 1], dst[3 i + 2] = table[src[i]] for width pixels; nothing past them.
void GreyRow(const unsigned char* table, const unsigned char* src, int width, unsigned char* dst);

}  // namespace vk
