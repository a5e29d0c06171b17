// The AVX kernels must give bit for bit the results of the SSE kernels.
#include "InstructionSets.h"
#include "fast_tables.h"
#include "reference.h"
#include "rowcol_params.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Compares bytes, not values: 0.0 and -0.0 count as different, while == would take them as equal.
// The size is in floats, two for a complex value.
bool SameBits(ref::FloatBuffer& a, ref::FloatBuffer& b, std::size_t floats) {
    return std::memcmp(a.data(), b.data(), floats * sizeof(float)) == 0;
}

TEST(InstructionSets, FastKernelsAgree) {
    if (!calcwerk::fast::CpuHasAvx()) GTEST_SKIP() << "this processor has no AVX";
    for (int p = 3; p <= 16; ++p) {
        // The kernels are called here without an engine, so the tables of the order have to be
        // prepared first.
        ASSERT_EQ(calcwerk::fast::PrepareOrder(p), 0);
        const std::size_t n = std::size_t(1) << p;
        const auto x = ref::Random(n, p);
        for (bool inverse : {false, true}) {
            ref::FloatBuffer a(2 * n), b(2 * n);
            a.Set(x);
            b.Set(x);
            // The kernel list starts at order 3, hence the index p - 3.
            calcwerk::fast::SseKernels(inverse)[p - 3](a.data());
            calcwerk::fast::AvxKernels(inverse)[p - 3](b.data());
            EXPECT_TRUE(SameBits(a, b, 2 * n)) << p << " " << inverse;
        }
    }
}

TEST(InstructionSets, RowAndColumnKernelsAgree) {
    if (!calcwerk::fast::CpuHasAvx()) GTEST_SKIP() << "this processor has no AVX";
    // Twiddle and resort tables do not need to be right to compare the two kernels; any
    // finite table of the right length will do, and the resort tables must be in range.
    for (int p = 6; p <= 11; ++p) {
        const std::size_t n = std::size_t(1) << p;
        const auto tw = ref::Random(n, 99);
        std::vector<float> table;
        for (const auto& c : tw) {
            table.push_back(float(c.real()));
            table.push_back(float(c.imag()));
        }
        std::vector<std::int32_t> resort;
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t r = 0;
            for (int b = 0; b < p; ++b) r |= ((i >> b) & 1u) << (p - 1 - b);
            // Pairs an index with its bit-reversed partner, smaller first, so that a pair comes up
            // once: for p = 6, 1 goes with 32. Indices that mirror to themselves stay in as pairs
            // of equal numbers.
            if (r >= i) {
                resort.push_back(std::int32_t(i));
                resort.push_back(std::int32_t(r));
            }
        }
        // In bytes: 16 floats are 8 complex values a row, which fits the 8 passed to the column
        // kernels below and the buffers of 16 * n floats.
        const std::int64_t rowLength = 16 * sizeof(float);
        const calcwerk::rowcol::Params params{p, rowLength, table.data(), resort.data(),
                                              std::int64_t(resort.size() / 2)};
        const auto& sse = calcwerk::rowcol::SseKernels();
        const auto& avx = calcwerk::rowcol::AvxKernels();
        const auto x = ref::Random(8 * n, p);
        ref::FloatBuffer a(16 * n), b(16 * n);
        a.Set(x);
        b.Set(x);
        sse.rowForward(params, a.data());
        avx.rowForward(params, b.data());
        sse.colInverse(params, a.data(), 8);
        avx.colInverse(params, b.data(), 8);
        EXPECT_TRUE(SameBits(a, b, 16 * n)) << p;
    }
}

TEST(InstructionSets, AvxNeedsThePermission) {
    EXPECT_FALSE(calcwerk::fast::AvxPermitted(0));
    // Other flags, AVX2 among them, do not stand in for kISetAVX.
    EXPECT_FALSE(calcwerk::fast::AvxPermitted(kISetAVX2 | kISetSSE42 | kISetFileRead));
    // Once kISetAVX is given, the answer depends on the processor, so the expected value is asked
    // for and not fixed.
    EXPECT_EQ(calcwerk::fast::AvxPermitted(kISetAVX | kISetFileRead), calcwerk::fast::CpuHasAvx());
}

}  // namespace
