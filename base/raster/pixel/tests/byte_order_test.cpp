/*
 * Checks the byte-swapping routines by running them on guarded buffers and comparing whole
 * buffers, guards included, with a plain std::reverse reference. The two routine lists wrap
 * differing signatures into one shape, so a single loop can try widths, counts and offsets on each
 * entry. SSSE3 routines join the lists only when the processor reports support. The lookup tests
 * change a selection that persists between calls, so their fixture restores it afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "ByteOrder.h"
#include "raster/pixel/swap_kernels.h"

namespace {

// Buffer with `offset` guard bytes before and 16 after the values, so misaligned starts and
// writes past the end both show.
struct Buffer {
    std::vector<unsigned char> bytes;
    int offset;
    Buffer(int width, int count, int offset_, unsigned char seed) : offset(offset_) {
        // A negative width * count is clamped to 0, so the guards are still there when a count
        // below zero is tried.
        bytes.resize(static_cast<size_t>(offset + std::max(0, width * count) + 16));
        // Bytes rise by one from seed and wrap after 255, so neighbours differ and a byte moved to
        // the wrong place shows.
        std::iota(bytes.begin(), bytes.end(), seed);
    }
    unsigned char* data() { return bytes.data() + offset; }
};

// Plain reference: every value reversed, guard bytes kept.
std::vector<unsigned char> Reference(const Buffer& in, int width, int count) {
    std::vector<unsigned char> out = in.bytes;
    // A count of zero or less skips the loop and returns an unchanged copy.
    for (int i = 0; i < count; ++i) {
        auto first = out.begin() + in.offset + i * width;
        std::reverse(first, first + width);
    }
    return out;
}

// A 16-byte vector holds eight 2-byte values, so 7, 8 and 9 lie around one full vector, 13 leaves
// a tail of five and 33 a tail of one.
const int kCounts[] = {0, 1, 2, 7, 8, 9, 13, 16, 33};
const int kOffsets[] = {0, 1, 3};

struct InPlace {
    std::string name;
    int width;  // 0: any width
    // A plain function pointer is enough because the lambdas stored here capture nothing; those
    // for fixed-width routines ignore the width argument.
    void (*run)(void*, int width, int count);
};

struct Copying {
    std::string name;
    int width;
    PFN_SwapDataCopy run;
};

void ExpectInPlace(const InPlace& r, int width) {
    for (int count : kCounts)
        for (int offset : kOffsets) {
            Buffer b(width, count, offset, 5);
            // Must be taken before the run, which overwrites the buffer it is derived from.
            const auto expected = Reference(b, width, count);
            r.run(b.data(), width, count);
            EXPECT_EQ(b.bytes, expected)
                << r.name << " width " << width << " count " << count << " offset " << offset;
        }
}

void ExpectCopying(const Copying& r, int width) {
    for (int count : kCounts)
        for (int offset : kOffsets) {
            Buffer src(width, count, 2, 40);
            // Seeds 40 and 200 keep each expected byte different from the one it replaces, so a
            // value the routine skips cannot pass unnoticed.
            Buffer dst(width, count, offset, 200);
            // Expected destination: its guards untouched, values the reversed source values.
            std::vector<unsigned char> expected = dst.bytes;
            const auto reversed = Reference(src, width, count);
            // Only the values are taken from the reversed source; its own guard bytes stay out of
            // the expected destination.
            std::copy_n(reversed.begin() + src.offset, width * count, expected.begin() + offset);
            const auto srcBefore = src.bytes;
            r.run(dst.data(), src.data(), width, count);
            EXPECT_EQ(dst.bytes, expected)
                << r.name << " width " << width << " count " << count << " offset " << offset;
            EXPECT_EQ(src.bytes, srcBefore) << r.name;
        }
}

std::vector<InPlace> InPlaceRoutines() {
    std::vector<InPlace> v = {
        {"SwapData2Byte", 2, [](void* d, int, int n) { SwapData2Byte(d, n); }},
        {"SwapData4Byte", 4, [](void* d, int, int n) { SwapData4Byte(d, n); }},
        {"SwapData8Byte", 8, [](void* d, int, int n) { SwapData8Byte(d, n); }},
        {"SwapData", 0, [](void* d, int w, int n) { SwapData(d, w, n); }},
        {"SwapDataLocal2Byte", 2, [](void* d, int w, int n) { SwapDataLocal2Byte(d, w, n); }},
        {"SwapDataLocal", 0, [](void* d, int w, int n) { SwapDataLocal(d, w, n); }},
    };
    // Running SSSE3 instructions on a processor without them would end the program, so the entry
    // is added only after the check.
    if (CpuHasSsse3())
        v.push_back({"SwapDataLocal2ByteSsse3", 2,
                     [](void* d, int w, int n) { SwapDataLocal2ByteSsse3(d, w, n); }});
    return v;
}

std::vector<Copying> CopyingRoutines() {
    std::vector<Copying> v = {
        {"SwapDataCopy2Byte", 2, SwapDataCopy2Byte},
        {"SwapDataCopy4Byte", 4, SwapDataCopy4Byte},
        {"SwapDataCopy8Byte", 8, SwapDataCopy8Byte},
        {"SwapDataCopy", 0, SwapDataCopy},
    };
    if (CpuHasSsse3()) v.push_back({"SwapDataCopy2ByteSsse3", 2, SwapDataCopy2ByteSsse3});
    return v;
}

TEST(ByteOrder, InPlaceRoutinesMatchReference) {
    for (const auto& r : InPlaceRoutines()) {
        if (r.width)
            ExpectInPlace(r, r.width);
        else
            for (int w = 1; w <= 16; ++w) ExpectInPlace(r, w);
    }
}

TEST(ByteOrder, CopyingRoutinesMatchReference) {
    for (const auto& r : CopyingRoutines()) {
        if (r.width)
            ExpectCopying(r, r.width);
        else
            for (int w = 1; w <= 16; ++w) ExpectCopying(r, w);
    }
}

TEST(ByteOrder, SsseRoutinesEqualPlainOnThirteenValues) {
    if (!CpuHasSsse3()) GTEST_SKIP() << "processor without SSSE3";
    // Thirteen 2-byte values are 26 bytes: one 16-byte vector and five values left over, at an odd
    // offset.
    Buffer a(2, 13, 1, 9), b(2, 13, 1, 9);
    SwapDataLocal2Byte(a.data(), 2, 13);
    SwapDataLocal2ByteSsse3(b.data(), 2, 13);
    EXPECT_EQ(a.bytes, b.bytes);
}

TEST(ByteOrder, NegativeCountsChangeNothing) {
    Buffer b(8, 4, 1, 3);
    const auto before = b.bytes;
    // Routines that take any width store 0, so 3 stands in as a real width; the negative count
    // alone must stop the work.
    for (const auto& r : InPlaceRoutines()) r.run(b.data(), r.width ? r.width : 3, -4);
    for (const auto& r : CopyingRoutines()) r.run(b.data(), b.data(), r.width ? r.width : 3, -4);
    // The two ranges hold different bytes, so even one copied byte would alter the buffer.
    ReplaceBytes(b.data(), b.data() + 8, 0);
    ReplaceBytes(b.data(), b.data() + 8, -2);
    EXPECT_EQ(b.bytes, before);
}

TEST(ByteOrder, SingleValues) {
    unsigned char v[4] = {1, 2, 3, 4};
    Swap4Byte(v);
    EXPECT_EQ(std::vector<unsigned char>(v, v + 4), (std::vector<unsigned char>{4, 3, 2, 1}));
    unsigned char out[5] = {0, 0, 0, 0, 9};
    // ReplaceBytes copies in reverse: v is now 4, 3, 2, 1, so out gets 1, 2, 3, 4, and the
    // trailing 9 shows that it stops after four bytes.
    ReplaceBytes(out, v, 4);
    EXPECT_EQ(std::vector<unsigned char>(out, out + 5),
              (std::vector<unsigned char>{1, 2, 3, 4, 9}));
}

// Puts back the selection the processor permits after each test, because the lookup functions
// would otherwise keep answering from the last one chosen.
class SwapLookup : public ::testing::Test {
protected:
    void TearDown() override { SelectSwapDataKernels(CpuHasSsse3() != 0); }
};

TEST_F(SwapLookup, TablesByWidth) {
    // Turning SSSE3 off first makes the expected pointers the same on every processor.
    SelectSwapDataKernels(false);
    for (int w : {1, 0, -5}) {
        EXPECT_EQ(pfunGetSwapDataLocal(w), nullptr) << w;
        EXPECT_EQ(pfunGetSwapData(w), nullptr) << w;
    }
    EXPECT_EQ(pfunGetSwapDataLocal(2), &SwapDataLocal2Byte);
    // In-place lookup has a special routine for width 2 only; widths 4 and 8 get the general one
    // here, unlike the copying lookup below.
    for (int w : {3, 4, 5, 8, 9, 16}) EXPECT_EQ(pfunGetSwapDataLocal(w), &SwapDataLocal) << w;
    EXPECT_EQ(pfunGetSwapData(2), &SwapDataCopy2Byte);
    EXPECT_EQ(pfunGetSwapData(4), &SwapDataCopy4Byte);
    EXPECT_EQ(pfunGetSwapData(8), &SwapDataCopy8Byte);
    for (int w : {3, 5, 6, 7, 9, 16}) EXPECT_EQ(pfunGetSwapData(w), &SwapDataCopy) << w;
    EXPECT_EQ(SwapDataUsesSsse3(), 0);
}

TEST_F(SwapLookup, PermissionSelectsSsse3OnlyWhereTheProcessorHasIt) {
    const int has = CpuHasSsse3();
    // The call reports what was really selected, so permission on a processor without SSSE3 still
    // returns 0.
    EXPECT_EQ(SelectSwapDataKernels(true), has);
    EXPECT_EQ(SwapDataUsesSsse3(), has);
    EXPECT_EQ(pfunGetSwapDataLocal(2), has ? &SwapDataLocal2ByteSsse3 : &SwapDataLocal2Byte);
    EXPECT_EQ(pfunGetSwapData(2), has ? &SwapDataCopy2ByteSsse3 : &SwapDataCopy2Byte);
    // Other widths never change.
    EXPECT_EQ(pfunGetSwapData(4), &SwapDataCopy4Byte);
    EXPECT_EQ(pfunGetSwapDataLocal(4), &SwapDataLocal);

    // A looked-up routine swaps a row whatever was selected.
    Buffer b(2, 21, 1, 0);
    const auto expected = Reference(b, 2, 21);
    pfunGetSwapDataLocal(2)(b.data(), 2, 21);
    EXPECT_EQ(b.bytes, expected);
}

}  // namespace
