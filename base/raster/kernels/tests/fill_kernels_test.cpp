/*
 * Runs the fill, transposition and mirror framing kernels on small in-memory rasters and checks
 * the result pixel by pixel, or row by row with memcmp. Most tests load a source whose pixel
 * values follow from their coordinates, call a kernel, and work out from the same formula which
 * source pixel should have landed where. Refused calls are checked as well: the transpositions
 * return 0, the framing functions return null, and the fills leave the raster as it was. The
 * blocked, threaded transposition is compared with the direct one, which has its own tests against
 * the formula.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "FillKernels.h"
#include "convert_kernels_test_support.h"

namespace {

// Small codes every pixel type holds.
double Code(int64_t x, int64_t y) {
    // The modulus keeps the result in 0 to 112, so it fits a signed byte and survives storage in
    // any component type unchanged. Values repeat on larger rasters: Code(9, 7) is 122 % 113 = 9.
    return static_cast<double>((1 + x + 16 * y) % 113);
}

// The imaginary part uses swapped coordinates, so a kernel that mixes up the two halves of a
// complex pixel is noticed: at (1, 0) the real part is 2 and the imaginary part 17. Real types
// ignore the second value.
std::unique_ptr<CMemoryMapRDP> Ramp(int type, int64_t w, int64_t h) {
    auto r = ckt::MakeRaster(type, w, h);
    for (int64_t y = 0; y < h; ++y)
        for (int64_t x = 0; x < w; ++x) ckt::Set(*r, x, y, Code(x, y), Code(y, x));
    return r;
}

// Compares raw bytes, so both halves of a complex pixel count. The length comes from a alone, so
// both rasters must have the same pixel size.
bool SamePixels(const CMemoryMapRDP& a, int64_t ax, int64_t ay, const CMemoryMapRDP& b, int64_t bx,
                int64_t by) {
    return std::memcmp(ckt::At(a, ax, ay), ckt::At(b, bx, by),
                       static_cast<size_t>(a.iGetBytesPerPixel())) == 0;
}

// ---- fills ---------------------------------------------------------------------------------

TEST(Fill, SetValueEveryType) {
    // Expected stored value of -1.7 (truncated to -1, low bytes) and of 300.9.
    const double minus[17] = {0,    255, -1, 65535, -1, 4294967295.0, -1, -1.7f, -1.7, -1.7f,
                              -1.7, 255, -1, 65535, -1, 4294967295.0, -1};
    // Entry 0 is a filler, since type codes start at 1. Integer types drop the fraction and keep
    // the low bytes: 300.9 becomes 300, and in 8 bits 300 - 256 = 44. Codes 9 and 10 are the
    // complex float and double types, and 11 to 16 the complex integer ones.
    const double big[17] = {0,      44,    44, 300, 300, 300, 300, 300.9f, 300.9,
                            300.9f, 300.9, 44, 44,  300, 300, 300, 300};
    for (int type = 1; type <= 16; ++type) {
        auto r = ckt::MakeRaster(type, 5, 3);
        mmrdp::SetValue(*r, -1.7);
        for (int64_t y = 0; y < 3; ++y)
            for (int64_t x = 0; x < 5; ++x) {
                ASSERT_EQ(ckt::Re(*r, x, y), minus[type]) << type;
                // A fill sets the real part only and leaves zero in the imaginary part; for real
                // types Im returns 0 anyway.
                ASSERT_EQ(ckt::Im(*r, x, y), 0) << type;
            }
        mmrdp::SetValue(*r, 300.9);
        EXPECT_EQ(ckt::Re(*r, 4, 2), big[type]) << type;
    }
    // The function tables are indexed by type code minus one, so entries 0 and 1 serve the two
    // 8-bit types.
    EXPECT_EQ(g_afunSetValue[0], g_afunSetValue[1]);  // 8-bit stores alike
    EXPECT_NE(g_afunSetValue[4], g_afunSetValue[5]);
    CMemoryMapRDP empty;
    mmrdp::SetValue(empty, 1);  // no rows: nothing happens
}

TEST(Fill, Rectangle) {
    for (int type : {4, 10}) {
        auto r = ckt::MakeRaster(type, 6, 5);
        mmrdp::SetValue(*r, 0);
        // The arguments are left, top, width, height and value: columns 1 to 4 and rows 2 to 4
        // receive 7.
        mmrdp::SetValueRect(*r, 1, 2, 4, 3, 7);
        for (int64_t y = 0; y < 5; ++y)
            for (int64_t x = 0; x < 6; ++x)
                EXPECT_EQ(ckt::Re(*r, x, y), (x >= 1 && x < 5 && y >= 2) ? 7 : 0) << x << "," << y;
        // Rectangles that do not fit are ignored.
        for (auto [x0, y0, w, h] : std::vector<std::array<int64_t, 4>>{
                 {2, 0, 5, 1}, {0, 3, 1, 3}, {-1, 0, 2, 2}, {0, 0, 0, 1}, {6, 0, 1, 1}})
            mmrdp::SetValueRect(*r, x0, y0, w, h, 9);
        // No pixel may hold 9, which shows that a rectangle reaching outside is dropped whole and
        // not clipped. The first one, for example, would end at column 2 + 5 = 7 of 6.
        for (int64_t y = 0; y < 5; ++y)
            for (int64_t x = 0; x < 6; ++x) EXPECT_NE(ckt::Re(*r, x, y), 9);
    }
}

TEST(Fill, Border) {
    auto wide = ckt::MakeRaster(1, 4, 10);
    mmrdp::SetValue(*wide, 0);
    // With width 4 the left and right borders of 2 meet, so no inner column is left and the whole
    // raster is filled.
    mmrdp::SetValueBorder(*wide, 5, 2);  // 2 * 2 is not below 4: everything
    for (int64_t y = 0; y < 10; ++y)
        for (int64_t x = 0; x < 4; ++x) EXPECT_EQ(ckt::Re(*wide, x, y), 5);

    for (int type : {1, 9}) {
        auto r = ckt::MakeRaster(type, 5, 10);
        mmrdp::SetValue(*r, 0);
        mmrdp::SetValueBorder(*r, 5, 2);
        for (int64_t y = 0; y < 10; ++y)
            for (int64_t x = 0; x < 5; ++x) {
                // At width 5 and border 2 only column 2 is inside, and of 10 rows only 2 to 7, so
                // the zeros form a strip one pixel wide.
                const bool edge = y < 2 || y > 7 || x != 2;
                EXPECT_EQ(ckt::Re(*r, x, y), edge ? 5 : 0) << x << "," << y;
            }
        // A border of zero or less changes nothing, so the corner keeps the 5 from the call
        // before.
        mmrdp::SetValueBorder(*r, 8, 0);
        mmrdp::SetValueBorder(*r, 8, -3);
        EXPECT_EQ(ckt::Re(*r, 0, 0), 5);
    }
}

// ---- transposition -------------------------------------------------------------------------

TEST(Transp, WholeRaster) {
    for (int type : {1, 3, 9, 10}) {
        auto src = Ramp(type, 3, 5);
        auto same = ckt::MakeRaster(type, 3, 5);
        // The target must have the source's width and height swapped; a 3x5 target for a 3x5
        // source is refused.
        EXPECT_EQ(mmrdp::bTransp(*same, *src, 0), 0);
        auto dst = ckt::MakeRaster(type, 5, 3);
        ASSERT_EQ(mmrdp::bTransp(*dst, *src, 0), 1);
        for (int64_t y = 0; y < 5; ++y)
            for (int64_t x = 0; x < 3; ++x)
                EXPECT_TRUE(SamePixels(*dst, y, x, *src, x, y)) << type << " " << x << "," << y;
        // A matching shape is not enough: the pixel types must be equal too.
        auto other = ckt::MakeRaster(type == 1 ? 2 : 1, 5, 3);
        EXPECT_EQ(mmrdp::bTransp(*other, *src, 0), 0);
    }
    // The subset window: columns 1-2, rows 1-4.
    auto src = Ramp(8, 3, 5);
    // The arguments are first column, width, first row and height. The last argument of bTransp
    // switches the window on, so the target is 4 wide and 2 high, and its last pixel (3, 1) comes
    // from source column 1 + 1 and row 1 + 3.
    src->CreateSubData(1, 2, 1, 4);
    auto dst = ckt::MakeRaster(8, 4, 2);
    ASSERT_EQ(mmrdp::bTransp(*dst, *src, 1), 1);
    EXPECT_EQ(ckt::Re(*dst, 0, 0), Code(1, 1));
    EXPECT_EQ(ckt::Re(*dst, 3, 1), Code(2, 4));
}

TEST(Transp, Rectangle) {
    auto src = Ramp(6, 6, 5);
    auto dst = ckt::MakeRaster(6, 6, 6);
    mmrdp::SetValue(*dst, 0);
    // Rows 1-2, columns 2-5 of the source to (1, 0).
    ASSERT_EQ(mmrdp::bTransp(*dst, 1, 0, *src, 0, 2, 1, 2, 4), 1);
    // The size is given as rows, then columns. Two source rows become target columns 1 and 2, and
    // four source columns become target rows 0 to 3.
    for (int64_t i = 0; i < 2; ++i)
        for (int64_t j = 0; j < 4; ++j) EXPECT_EQ(ckt::Re(*dst, 1 + i, j), Code(2 + j, 1 + i));
    // The columns on either side of the written block must keep the zeros set before.
    EXPECT_EQ(ckt::Re(*dst, 0, 0), 0);
    EXPECT_EQ(ckt::Re(*dst, 3, 0), 0);
    // Columns 3 to 6 are asked of a source with 6 columns, 0 to 5. In the next two calls the
    // swapped size decides: 5 + 2 rows exceeds the target's width 6, and 3 + 4 columns its height
    // 6.
    EXPECT_EQ(mmrdp::bTransp(*dst, 0, 0, *src, 0, 3, 0, 1, 4), 0);  // past the source's width
    EXPECT_EQ(mmrdp::bTransp(*dst, 5, 0, *src, 0, 0, 0, 2, 2), 0);  // past this width
    EXPECT_EQ(mmrdp::bTransp(*dst, 0, 3, *src, 0, 0, 0, 2, 4), 0);  // past this height
    EXPECT_EQ(mmrdp::bTransp(*dst, -1, 0, *src, 0, 0, 0, 1, 1), 0);
    // With the window the origin counts in the test: 1 + 2 + 3 is past the window's width 5.
    src->CreateSubData(1, 5, 0, 5);
    EXPECT_EQ(mmrdp::bTransp(*dst, 0, 0, *src, 1, 2, 0, 1, 3), 0);
    // Starting at 1 gives 1 + 1 + 3 = 5, which just passes. The start is relative to the window,
    // so the first pixel read is column 1 + 1 = 2.
    ASSERT_EQ(mmrdp::bTransp(*dst, 0, 0, *src, 1, 1, 0, 1, 3), 1);
    EXPECT_EQ(ckt::Re(*dst, 0, 0), Code(2, 0));
}

TEST(TranspBlock, EqualsDirectTranspositionForOddSizesAndThreads) {
    struct Case {
        int type;
        int64_t w, h, block;
        int threads;
    } cases[] = {
        {1, 100, 70, 64, 1}, {3, 100, 70, 64, 4}, {10, 37, 53, 8, 3}, {9, 37, 53, 8, 1},
        {8, 65, 129, 16, 4}, {2, 5, 3, 0, 2},     {7, 1, 1, 64, 4},   {16, 200, 190, 7, 3},
    };
    // The cases include sizes that are no multiple of the block, a block size of 0, and more
    // threads than a 1x1 image has pixels.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.w << "x" << c.h << " block "
                                        << c.block << " threads " << c.threads);
        // The source is larger than the copied part, which starts at column 2, row 1 and goes to
        // column 1, row 3 of the target. Offsets that differ from each other reveal swapped
        // arguments.
        auto src = Ramp(c.type, c.w + 3, c.h + 2);
        auto blocked = ckt::MakeRaster(c.type, c.h + 1, c.w + 4);
        auto direct = ckt::MakeRaster(c.type, c.h + 1, c.w + 4);
        // Both targets start from the same zeros, because whole rows are compared below, including
        // pixels outside the copied block.
        mmrdp::SetValue(*blocked, 0);
        mmrdp::SetValue(*direct, 0);
        kt::RecordingMeter meter;
        ASSERT_EQ(mmrdp::bTranspBlock(*blocked, *src, 0, 2, c.w, 1, c.h, 1, 3, c.block, c.threads,
                                      &meter),
                  1);
        // The argument order differs between the two functions: bTranspBlock takes start and size
        // per axis (column, width, row, height), while bTransp takes column, row, height, width.
        ASSERT_EQ(mmrdp::bTransp(*direct, 1, 3, *src, 0, 2, 1, c.h, c.w), 1);
        for (int64_t y = 0; y < direct->i64GetH(); ++y)
            ASSERT_EQ(
                std::memcmp(blocked->pGetRow(y), direct->pGetRow(y),
                            static_cast<size_t>(direct->i64GetW() * direct->iGetBytesPerPixel())),
                0)
                << "row " << y;
        EXPECT_EQ(ckt::Re(*blocked, 1, 3), Code(2, 1));
        // Progress must end at the top of the range. Calling back() relies on the kernel having
        // set a position at least once, even for the 1x1 case.
        EXPECT_EQ(meter.positions.back(), meter.hi);
    }
}

TEST(TranspBlock, RefusalsAndWindow) {
    auto src = Ramp(4, 10, 8);
    auto dst = ckt::MakeRaster(4, 8, 10);
    EXPECT_EQ(mmrdp::bTranspBlock(*dst, *src, 0, 0, 11, 0, 8, 0, 0, 4, 1, nullptr), 0);
    EXPECT_EQ(mmrdp::bTranspBlock(*dst, *src, 0, 0, 10, 0, 9, 0, 0, 4, 1, nullptr), 0);
    EXPECT_EQ(mmrdp::bTranspBlock(*dst, *src, 0, 0, 0, 0, 8, 0, 0, 4, 1, nullptr), 0);
    // The eight source rows need target columns 1 to 8, but the target has only 0 to 7.
    EXPECT_EQ(mmrdp::bTranspBlock(*dst, *src, 0, 0, 10, 0, 8, 1, 0, 4, 1, nullptr), 0);
    EXPECT_EQ(mmrdp::bTranspBlock(*dst, *src, 0, -1, 2, 0, 2, 0, 0, 4, 1, nullptr), 0);
    auto other = ckt::MakeRaster(3, 8, 10);
    EXPECT_EQ(mmrdp::bTranspBlock(*other, *src, 0, 0, 2, 0, 2, 0, 0, 4, 1, nullptr), 0);
    // A thread count of 0 is accepted and the whole image is still transposed.
    ASSERT_EQ(mmrdp::bTranspBlock(*dst, *src, 0, 0, 10, 0, 8, 0, 0, 4, 0, nullptr), 1);
    EXPECT_EQ(ckt::Re(*dst, 7, 9), Code(9, 7));

    src->CreateSubData(2, 6, 1, 5);
    mmrdp::SetValue(*dst, 0);
    // Start (1, 1) inside a window that begins at (2, 1) reads source pixel (3, 2) first. The last
    // one is two columns and one row further, (5, 3), and lands at (1, 2).
    ASSERT_EQ(mmrdp::bTranspBlock(*dst, *src, 1, 1, 3, 1, 2, 0, 0, 2, 2, nullptr), 1);
    EXPECT_EQ(ckt::Re(*dst, 0, 0), Code(3, 2));
    EXPECT_EQ(ckt::Re(*dst, 1, 2), Code(5, 3));
    // Columns 4 to 6 are asked of a window with 6 columns.
    EXPECT_EQ(mmrdp::bTranspBlock(*dst, *src, 1, 4, 3, 0, 1, 0, 0, 2, 2, nullptr), 0);
}

TEST(Transp, EqualElementSizesShareOneFunction) {
    EXPECT_EQ(g_afunTransp[2], g_afunTransp[3]);
    // Entries 4, 6 and 12 belong to codes 5, 7 and 13: unsigned 32-bit, float and complex unsigned
    // 16-bit, all four bytes per pixel. Moving pixels depends on their size only, unlike filling,
    // where entries 4 and 5 differ.
    EXPECT_EQ(g_afunTranspBlock[4], g_afunTranspBlock[6]);
    EXPECT_EQ(g_afunTranspBlock[4], g_afunTranspBlock[12]);
    EXPECT_EQ(g_afunMirrorFraming[7], g_afunMirrorFraming[8]);
    EXPECT_EQ(g_afunMirrorFraming[0], g_afunMirrorFraming[1]);
    EXPECT_NE(g_afunMirrorFraming[8], g_afunMirrorFraming[9]);
    // Code 3 and code 4 rasters of the same bits give the same bits.
    auto u = Ramp(3, 9, 7), s = Ramp(4, 9, 7);
    auto tu = ckt::MakeRaster(3, 7, 9), ts = ckt::MakeRaster(4, 7, 9);
    ASSERT_EQ(mmrdp::bTranspBlock(*tu, *u, 0, 0, 9, 0, 7, 0, 0, 4, 2, nullptr), 1);
    ASSERT_EQ(mmrdp::bTranspBlock(*ts, *s, 0, 0, 9, 0, 7, 0, 0, 4, 2, nullptr), 1);
    // A target row is 7 pixels of 2 bytes, hence 14.
    for (int64_t y = 0; y < 9; ++y) EXPECT_EQ(std::memcmp(tu->pGetRow(y), ts->pGetRow(y), 14), 0);
}

// ---- mirror framing ------------------------------------------------------------------------

TEST(MirrorFraming, RowAndMargins) {
    auto row = ckt::MakeRaster(3, 4, 1);
    for (int64_t x = 0; x < 4; ++x) ckt::Set(*row, x, 0, static_cast<double>(x + 1));
    // The result is a new raster that the caller owns, so it goes straight into a unique_ptr.
    // Margins are passed as rows, then columns.
    std::unique_ptr<CMemoryMapRDP> out(mmrdp::pcmmMirrorFraming(*row, 0, 2, 1, nullptr));
    ASSERT_TRUE(out);
    ASSERT_EQ(out->i64GetW(), 8);
    // The values 1 2 3 4 are reflected about the edge pixels, which are not repeated: the left
    // margin reads 3 2 and the right one 3 2.
    const double expected[8] = {3, 2, 1, 2, 3, 4, 3, 2};
    for (int64_t x = 0; x < 8; ++x) EXPECT_EQ(ckt::Re(*out, x, 0), expected[x]) << x;
}

TEST(MirrorFraming, ImageWithThreads) {
    for (int type : {1, 4, 7, 9, 10}) {
        for (int threads : {1, 3}) {
            const int64_t w = 5, h = 230;
            const int rm = 3, cm = 4;
            auto src = Ramp(type, w, h);
            kt::RecordingMeter meter;
            std::unique_ptr<CMemoryMapRDP> out(
                mmrdp::pcmmMirrorFraming(*src, rm, cm, threads, &meter));
            ASSERT_TRUE(out);
            ASSERT_EQ(out->iGetType(), type);
            ASSERT_EQ(out->i64GetW(), w + 2 * cm);
            ASSERT_EQ(out->i64GetH(), h + 2 * rm);
            // For n = 5, index -4 maps to 4 and index 8 to 2 * 4 - 8 = 0. One reflection is enough
            // because the margins are smaller than the image.
            auto mirror = [](int64_t i, int64_t n) {
                return i < 0 ? -i : i >= n ? 2 * (n - 1) - i : i;
            };
            for (int64_t y = 0; y < out->i64GetH(); ++y)
                for (int64_t x = 0; x < out->i64GetW(); ++x)
                    ASSERT_TRUE(SamePixels(*out, x, y, *src, mirror(x - cm, w), mirror(y - rm, h)))
                        << type << " " << x << "," << y;
            EXPECT_EQ(meter.positions.back(), meter.hi);
            // The upper limit depends on height and thread count. For 230 rows, one thread gives
            // 230 / (1 * 2) = 115; with three threads 2 / 3 is 0, raised to 1, which gives 230 / 3
            // = 76.
            EXPECT_EQ(meter.hi,
                      static_cast<int>(h / (threads * std::max<int64_t>(1, h / 100 / threads))));
        }
    }
}

TEST(MirrorFraming, MarginsMustLieInsideTheImage) {
    auto src = Ramp(8, 4, 3);
    // A margin may be at most the size minus one, as reflection leaves out the edge pixel. For
    // 4x3, 3 rows or 4 columns are refused, while 2 rows and 3 columns pass and bring pixel (3, 2)
    // to the corner.
    EXPECT_EQ(mmrdp::pcmmMirrorFraming(*src, 3, 0, 1, nullptr), nullptr);
    EXPECT_EQ(mmrdp::pcmmMirrorFraming(*src, 0, 4, 1, nullptr), nullptr);
    EXPECT_EQ(mmrdp::pcmmMirrorFraming(*src, -1, 0, 1, nullptr), nullptr);
    std::unique_ptr<CMemoryMapRDP> edge(mmrdp::pcmmMirrorFraming(*src, 2, 3, 1, nullptr));
    ASSERT_TRUE(edge);
    EXPECT_EQ(ckt::Re(*edge, 0, 0), Code(3, 2));
    CMemoryMapRDP empty;
    EXPECT_EQ(mmrdp::pcmmMirrorFraming(empty, 0, 0, 1, nullptr), nullptr);
}

TEST(MirrorFramingBinary, PacksBits) {
    auto ones = ckt::MakeRaster(7, 16, 1);
    mmrdp::SetValue(*ones, 1.0);
    // A column margin of 4 is refused here where 8 is accepted, and the next call shows that the
    // source must be float.
    EXPECT_EQ(mmrdp::pcmmMirrorFramingF32toU8binary(*ones, 0, 4, 1, nullptr), nullptr);
    auto u8 = ckt::MakeRaster(1, 16, 1);
    EXPECT_EQ(mmrdp::pcmmMirrorFramingF32toU8binary(*u8, 0, 8, 1, nullptr), nullptr);
    std::unique_ptr<CMemoryMapRDP> out(
        mmrdp::pcmmMirrorFramingF32toU8binary(*ones, 0, 8, 1, nullptr));
    ASSERT_TRUE(out);
    ASSERT_EQ(out->iGetType(), 1);
    // Width is counted in bytes of eight columns: 16 + 2 * 8 = 32 columns fill 4 bytes.
    ASSERT_EQ(out->i64GetW(), 4);
    for (int64_t x = 0; x < 4; ++x) EXPECT_EQ(ckt::Re(*out, x, 0), 255) << x;
}

// Every result bit against the mirror rule, for each width mod 8 and both margins.
TEST(MirrorFramingBinary, EveryColumnFollowsTheMirrorRule) {
    const int64_t h = 4;
    // Widths start at 9 because the column margin of 8 must stay below the width. Up to 24, each
    // remainder mod 8 occurs twice.
    for (int64_t w = 9; w <= 24; ++w)
        for (int colMargin : {0, 8})
            for (int rowMargin : {0, 2}) {
                SCOPED_TRACE(testing::Message()
                             << "W " << w << " C " << colMargin << " R " << rowMargin);
                auto src = ckt::MakeRaster(7, w, h);
                // An irregular pattern, so that a shifted or wrongly reflected column shows up.
                // The source holds only 1.0 and 0.0; values in between are not exercised.
                auto one = [](int64_t x, int64_t y) { return (x * 7 + y * 3 + x / 3) % 5 < 2; };
                for (int64_t y = 0; y < h; ++y)
                    for (int64_t x = 0; x < w; ++x) ckt::Set(*src, x, y, one(x, y) ? 1.0 : 0.0);
                std::unique_ptr<CMemoryMapRDP> bits(
                    mmrdp::pcmmMirrorFramingF32toU8binary(*src, rowMargin, colMargin, 1, nullptr));
                ASSERT_TRUE(bits);
                const int64_t outW = w + 2 * colMargin, outH = h + 2 * rowMargin;
                ASSERT_EQ(bits->i64GetW(), (outW + 7) / 8);
                ASSERT_EQ(bits->i64GetH(), outH);
                for (int64_t r = 0; r < outH; ++r) {
                    // Plain reference: reflect about the edge pixels without repeating them.
                    int64_t sy = r - rowMargin;
                    if (sy < 0) sy = -sy;
                    if (sy >= h) sy = 2 * (h - 1) - sy;
                    for (int64_t c = 0; c < bits->i64GetW() * 8; ++c) {
                        // The leftmost column of each group of eight is the lowest bit of its
                        // byte.
                        const int got = (static_cast<int>(ckt::Re(*bits, c / 8, r)) >> (c % 8)) & 1;
                        // Bits past the last column must be 0. With width 9 and margin 8 there are
                        // 25 columns in 4 bytes, so 7 bits are padding.
                        int want = 0;
                        if (c < outW) {
                            int64_t sx = c - colMargin;
                            if (sx < 0) sx = -sx;
                            if (sx >= w) sx = 2 * (w - 1) - sx;
                            want = one(sx, sy) ? 1 : 0;
                        }
                        ASSERT_EQ(got, want) << "column " << c << " row " << r;
                    }
                }
            }
}

}  // namespace
