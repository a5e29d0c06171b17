/*
 * Checks whole-raster conversion, which clamps to the destination's limits, against rectangle
 * copying, which keeps the low bits. Small reference functions compute the expected pixel for both
 * rules, and the tests run them over the pairs of types with values the source can hold exactly.
 * Further tests cover refusals, tags, progress, cancellation, clipping and the sharing of table
 * entries. Type codes 1 to 8 are real and 9 to 16 complex; a complex type is reduced to its
 * component code, 1 to 8, before the reference functions see it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "ComponentKernels.h"
#include "ConvertKernels.h"
#include "convert_kernels_test_support.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Component codes 1 to 6 are integers, 7 is float and 8 is double.
bool IsIntComponent(int comp) {
    return comp >= 1 && comp <= 6;
}
// Meaningful for integer codes; 7 and 8 would also answer 32.
int Bits(int comp) {
    return comp <= 2 ? 8 : comp <= 4 ? 16 : 32;
}
bool IsSigned(int comp) {
    return comp == 2 || comp == 4 || comp == 6;
}

// Lower clamping limit: code 2 gives -2^7 = -128 and unsigned codes give 0. The floating codes
// have round limits inside the range of their type, so even a finite float can be clamped.
double MinOf(int comp) {
    if (comp == 7) return -1e38;
    if (comp == 8) return -1e308;
    return IsSigned(comp) ? -std::ldexp(1.0, Bits(comp) - 1) : 0.0;
}
// Upper counterpart: 2^7 - 1 = 127 for code 2 and 2^8 - 1 = 255 for code 1. A float of 3e38 is
// above the limit of code 7.
double MaxOf(int comp) {
    if (comp == 7) return 1e38;
    if (comp == 8) return 1e308;
    return IsSigned(comp) ? std::ldexp(1.0, Bits(comp) - 1) - 1 : std::ldexp(1.0, Bits(comp)) - 1;
}

// v reduced modulo 2^bits and read with the destination's sign.
double Wrap(int64_t v, int comp) {
    const int bits = Bits(comp);
    const uint64_t mask = bits == 64 ? ~0ull : (uint64_t{1} << bits) - 1;
    // The unsigned cast makes the masking well defined for negative values: -1 into code 3 gives
    // 65535.
    const uint64_t u = static_cast<uint64_t>(v) & mask;
    // A set top bit means a negative number in a signed type: 200 into code 2 is 200 - 256 = -56.
    if (IsSigned(comp) && u >= (uint64_t{1} << (bits - 1)))
        return static_cast<double>(static_cast<int64_t>(u) - (int64_t{1} << bits));
    return static_cast<double>(u);
}

// Plain conversion: integers keep their low bits, floats truncate through int32 (int64 for
// an unsigned 32-bit destination).
double RefPlain(double v, int srcComp, int dstComp) {
    if (dstComp == 7) return static_cast<float>(v);
    if (dstComp == 8) return v;
    // Integer sources go straight to the low bits without the int32 step, so 3000000000 from an
    // unsigned 32-bit source stays defined.
    if (IsIntComponent(srcComp)) return Wrap(static_cast<int64_t>(v), dstComp);
    // -1.5 truncates to -1 and ends as 255 in code 1; 70000.25 becomes 70000 and then 112. The
    // int32 cast is undefined beyond its range, so callers must keep floating values below 2^31 in
    // size.
    const int64_t t = dstComp == 5 ? static_cast<int64_t>(std::trunc(v))
                                   : static_cast<int64_t>(static_cast<int32_t>(std::trunc(v)));
    return Wrap(t, dstComp);
}

// Limits are checked before truncation: 300.7 gives 255 in code 1, and -0.7 gives 0 in signed and
// unsigned types alike. NaN fails both comparisons and would come back as NaN, so integer
// destinations need their own test for it.
double RefSaturate(double v, int dstComp) {
    if (v < MinOf(dstComp))
        v = MinOf(dstComp);
    else if (v > MaxOf(dstComp))
        v = MaxOf(dstComp);
    else if (IsIntComponent(dstComp))
        v = std::trunc(v);
    // The limit 1e38 is a double here and has to be rounded to the float that is stored.
    return dstComp == 7 ? static_cast<float>(v) : v;
}

// Values that a component type holds exactly; float values stay within the int32 range so
// that the plain conversion is defined for every destination.
std::vector<double> ValuesOf(int comp) {
    const double all[] = {0,     5,     127,      -1,     -128,         200,        300,
                          -300,  65535, 70000,    -70000, 3000000000.0, 2147483647, -2147483648.0,
                          300.7, -1.5,  70000.25, -0.7};
    std::vector<double> out;
    for (double v : all) {
        // The range check must see the rounded value: 2147483647 becomes 2147483648 as a float and
        // is dropped for code 7, but stays for code 8.
        const double stored = comp == 7 ? static_cast<float>(v) : v;
        if (IsIntComponent(comp)) {
            // Code 1 keeps 0, 5, 127 and 200; fractions and values outside the limits are skipped.
            if (v != std::trunc(v) || v < MinOf(comp) || v > MaxOf(comp)) continue;
        } else if (std::fabs(stored) >= 2147483648.0) {
            continue;
        }
        out.push_back(stored);
    }
    return out;
}

TEST(ConvertType, EveryRealPairSaturates) {
    for (int s = 1; s <= 8; ++s) {
        std::vector<double> values = ValuesOf(s);
        if (s >= 7) {  // large float values saturate in every integer destination
            values.push_back(3e9);
            values.push_back(-3e9);
            // 1e39 does not fit in a float, so the float source uses 3e38, which is also above the
            // limit of 1e38.
            values.push_back(s == 8 ? 1e39 : 3e38);
        }
        auto src = ckt::MakeRaster(s, static_cast<int64_t>(values.size()), 3);
        // One value per column, repeated in the rows, so that two threads have more than one row
        // to handle.
        ckt::Fill(*src, [&](int64_t x, int64_t) { return values[static_cast<size_t>(x)]; });
        for (int d = 1; d <= 8; ++d) {
            SCOPED_TRACE(testing::Message() << s << " -> " << d);
            std::unique_ptr<CMemoryMapRDP> out(mmrdp::pcmmConvertType(*src, d, 2, nullptr));
            ASSERT_TRUE(out);
            ASSERT_EQ(out->iGetType(), d);
            ASSERT_EQ(out->i64GetW(), src->i64GetW());
            ASSERT_EQ(out->i64GetH(), 3);
            // Equal types are copied without clamping: 3e38 survives from 7 to 7, whereas 1e39
            // from 8 to 7 comes down to 1e38.
            for (int64_t y = 0; y < 3; ++y)
                for (size_t x = 0; x < values.size(); ++x)
                    EXPECT_EQ(ckt::Re(*out, static_cast<int64_t>(x), y),
                              s == d ? ckt::Re(*src, static_cast<int64_t>(x), y)  // row copy
                                     : RefSaturate(ckt::Re(*src, static_cast<int64_t>(x), y), d))
                        << "value " << values[x];
        }
    }
}

TEST(ConvertType, NamedCases) {
    // Clamping cases with literal results, independent of the reference functions. For instance -5
    // into unsigned 32 bits is 0 and not the wrapped 4294967291, and an infinite float becomes the
    // finite limit 1e308 in a double.
    struct Case {
        int src;
        double value;
        int dst;
        double expected;
    } cases[] = {
        {3, 300, 1, 255},
        {8, -0.7, 6, 0},
        {8, 3e9, 6, 2147483647},
        {8, 1e39, 7, static_cast<float>(1e38)},
        {8, -1e39, 7, static_cast<float>(-1e38)},
        {2, -5, 5, 0},
        {7, std::numeric_limits<float>::infinity(), 8, 1e308},
    };
    for (const Case& c : cases) {
        auto src = ckt::MakeRaster(c.src, 1, 1);
        ckt::Set(*src, 0, 0, c.value);
        std::unique_ptr<CMemoryMapRDP> out(mmrdp::pcmmConvertType(*src, c.dst, 1, nullptr));
        ASSERT_TRUE(out);
        EXPECT_EQ(ckt::Re(*out, 0, 0), c.expected) << c.src << " " << c.value << " " << c.dst;
    }
}

TEST(ConvertType, NotANumberIntoIntegerIsZero) {
    auto src = ckt::MakeRaster(8, 1, 1);
    ckt::Set(*src, 0, 0, std::nan(""));
    std::unique_ptr<CMemoryMapRDP> out(mmrdp::pcmmConvertType(*src, 6, 1, nullptr));
    ASSERT_TRUE(out);
    EXPECT_EQ(ckt::Re(*out, 0, 0), 0);
}

TEST(ConvertType, ComplexSourceGivesSaturatedAmplitude) {
    for (int s = 9; s <= 16; ++s) {
        auto src = ckt::MakeRaster(s, 2, 1);
        ckt::Set(*src, 0, 0, 3, 4);
        ckt::Set(*src, 1, 0, 120, 120);  // amplitude 169.7
        for (int d = 1; d <= 8; ++d) {
            std::unique_ptr<CMemoryMapRDP> out(mmrdp::pcmmConvertType(*src, d, 1, nullptr));
            ASSERT_TRUE(out);
            EXPECT_EQ(ckt::Re(*out, 0, 0), 5) << s << " -> " << d;
            // 169.7 becomes 127 in code 2, 169 in the other integer types, and keeps its fraction
            // in the floating ones.
            EXPECT_EQ(ckt::Re(*out, 1, 0), RefSaturate(std::sqrt(2.0 * 120 * 120), d));
        }
    }
}

TEST(ConvertType, RefusesBadTypes) {
    auto src = ckt::MakeRaster(3, 2, 2);
    // The destination must be real, so complex codes are refused along with codes that are no type
    // at all.
    for (int type : {0, 9, 10, 16, 17, -1})
        EXPECT_EQ(mmrdp::pcmmConvertType(*src, type, 1, nullptr), nullptr) << type;
    // A raster with no data is refused even for a valid destination type.
    CMemoryMapRDP empty;
    EXPECT_EQ(mmrdp::pcmmConvertType(empty, 1, 1, nullptr), nullptr);
}

TEST(ConvertType, CopiesTagsFromSevenUp) {
    auto src = ckt::MakeRaster(1, 2, 2);
    const int32_t record[3] = {12, 1, 77};
    // Ids on both sides of the border at 7, plus one far above it: 2 and 6 must stay behind, 7 and
    // 400 must arrive.
    for (int id : {2, 6, 7, 400}) src->SetTag(0, id, sizeof record, record);
    std::unique_ptr<CMemoryMapRDP> out(mmrdp::pcmmConvertType(*src, 8, 1, nullptr));
    ASSERT_TRUE(out);
    int32_t back[3] = {};
    EXPECT_FALSE(out->GetTag(0, 2, sizeof back, back));
    EXPECT_FALSE(out->GetTag(0, 6, sizeof back, back));
    ASSERT_TRUE(out->GetTag(0, 7, sizeof back, back));
    EXPECT_EQ(back[2], 77);
    EXPECT_TRUE(out->GetTag(0, 400, sizeof back, back));
}

TEST(ConvertType, ProgressTextRangeAndRestore) {
    auto src = ckt::MakeRaster(4, 3, 500);
    kt::RecordingMeter meter;
    meter.step = 1;
    std::unique_ptr<CMemoryMapRDP> out(mmrdp::pcmmConvertType(*src, 1, 2, &meter));
    ASSERT_TRUE(out);
    ASSERT_FALSE(meter.texts.empty());
    EXPECT_EQ(meter.texts.front(), "Преобразование RDP с типом 4 в тип 1");
    // The meter gets its earlier text back once the conversion ends.
    EXPECT_EQ(meter.m_text, "before");
    // s = max(1, 500 / 100 / 2) = 2; range 500 / 4 + 1.
    EXPECT_EQ(meter.lo, 0);
    EXPECT_EQ(meter.hi, 126);
    EXPECT_EQ(meter.positions.front(), 0);
    // The end of the range is reached: 500 / 4 + 1 = 126, where 4 is the step 2 times two threads.
    EXPECT_EQ(meter.positions.back(), 126);
}

TEST(ConvertType, OneRowFourThreads) {
    auto src = ckt::MakeRaster(1, 5, 1);
    kt::RecordingMeter meter;
    std::unique_ptr<CMemoryMapRDP> out(mmrdp::pcmmConvertType(*src, 3, 4, &meter));
    ASSERT_TRUE(out);
    // With fewer rows than threads the division gives 1 / 4 = 0, and the added 1 keeps the range
    // from being empty.
    EXPECT_EQ(meter.hi, 1);
    EXPECT_EQ(meter.positions.back(), 1);
}

TEST(ConvertType, CancellationIsCodeEleven) {
    auto src = ckt::MakeRaster(7, 4, 1000);
    kt::RecordingMeter meter;
    meter.cancelAt = 2;
    try {
        std::unique_ptr<CMemoryMapRDP> out(mmrdp::pcmmConvertType(*src, 1, 3, &meter));
        // Reached when nothing is thrown; the test then fails instead of passing silently.
        FAIL() << "no cancellation";
    } catch (CRDPExcept* e) {
        // The exception is thrown as a pointer, so the catcher has to release it, here through its
        // own Delete.
        EXPECT_EQ(e->Code(), kRdpCancel);
        e->Delete();
    }
    // The text must be restored on the way out through the exception as well.
    EXPECT_EQ(meter.m_text, "before");
}

// ---- rectangle copy ------------------------------------------------------------------------

constexpr int64_t kDstX = 2, kDstY = 1;

// Copies a values.size() x 2 source into a larger destination of type d at (2, 1).
std::unique_ptr<CMemoryMapRDP> CopyAll(const CMemoryMapRDP& src, int d, int component,
                                       int threads = 1) {
    // Leaves two columns on the left, one on the right, and one row above and below the copy.
    auto dst = ckt::MakeRaster(d, src.i64GetW() + 3, src.i64GetH() + 2);
    // The filler 9 shows whether pixels outside the rectangle were written.
    ckt::Fill(*dst, [](int64_t, int64_t) { return 9; });
    // EXPECT is used because the ASSERT macros cannot stand in a function that returns a value.
    EXPECT_EQ(mmrdp::bCopyRect(*dst, src, 0, 0, 0, kDstX, kDstY, src.i64GetW(), src.i64GetH(),
                               component, threads, nullptr),
              1);
    return dst;
}

TEST(CopyRect, EveryPairPlainConversion) {
    for (int s = 1; s <= 16; ++s) {
        const int sc = GetRDPTypeComponent(s);
        const bool sx = s >= 9;
        const std::vector<double> values = ValuesOf(sc);
        const size_t n = values.size();
        auto src = ckt::MakeRaster(s, static_cast<int64_t>(n), 2);
        // The imaginary part takes the value list rotated by 3 places in row 0 and by 4 in row 1,
        // so the two rows pair the values differently.
        for (int64_t y = 0; y < 2; ++y)
            for (size_t x = 0; x < n; ++x)
                ckt::Set(*src, static_cast<int64_t>(x), y, values[x], values[(x + 3 + y) % n]);
        for (int d = 1; d <= 16; ++d) {
            const int dc = GetRDPTypeComponent(d);
            const bool dx = d >= 9;
            for (int component : {0, 2}) {
                // The component has a meaning from complex to real alone; for the other pairs one
                // pass with 0 is enough.
                if (component == 2 && !(sx && !dx)) continue;
                SCOPED_TRACE(testing::Message() << s << " -> " << d << " component " << component);
                // Runs with one, two or three threads, depending on the destination type.
                auto dst = CopyAll(*src, d, component, 1 + (d % 3));
                for (int64_t y = 0; y < 2; ++y)
                    for (size_t xi = 0; xi < n; ++xi) {
                        const auto x = static_cast<int64_t>(xi);
                        const double re = ckt::Re(*src, x, y), im = ckt::Im(*src, x, y);
                        double eRe, eIm = 0;
                        const double amp = std::sqrt(re * re + im * im);
                        // Amplitudes beyond the intermediate integer are left open.
                        if (sx && !dx && component == 0 && IsIntComponent(dc) && dc != 5 &&
                            amp >= 2147483648.0)
                            continue;
                        if (sx && !dx) {
                            // The amplitude is a double whatever the source component, so it is
                            // passed as code 8 to take the truncating path; a real part follows
                            // the rule of its own component.
                            eRe = component == 2 ? RefPlain(re, sc, dc) : RefPlain(amp, 8, dc);
                        } else {
                            eRe = RefPlain(re, sc, dc);
                            // A real source leaves the expected imaginary part at 0.
                            if (sx) eIm = RefPlain(im, sc, dc);
                        }
                        ASSERT_EQ(ckt::Re(*dst, kDstX + x, kDstY + y), eRe) << re << ", " << im;
                        if (dx) {
                            ASSERT_EQ(ckt::Im(*dst, kDstX + x, kDstY + y), eIm);
                        }
                    }
                EXPECT_EQ(ckt::Re(*dst, 0, 0), 9);  // outside the rectangle
                EXPECT_EQ(ckt::Re(*dst, kDstX - 1, kDstY), 9);
            }
        }
    }
}

TEST(CopyRect, NamedCases) {
    auto u16 = ckt::MakeRaster(3, 1, 1);
    ckt::Set(*u16, 0, 0, 300);
    auto u8 = CopyAll(*u16, 1, 0);
    EXPECT_EQ(ckt::Re(*u8, kDstX, kDstY), 44);  // pcmmConvertType would give 255

    auto cf = ckt::MakeRaster(9, 1, 1);
    ckt::Set(*cf, 0, 0, 0, -1);
    // atan2(-1, 0) = -pi / 2, moved up a full turn to 4.71 and truncated to 4.
    EXPECT_EQ(ckt::Re(*CopyAll(*cf, 1, 1), kDstX, kDstY), 4);  // 3 pi / 2
    EXPECT_FLOAT_EQ(ckt::Re(*CopyAll(*cf, 7, 1), kDstX, kDstY), 3 * kPi / 2);
    EXPECT_EQ(ckt::Re(*CopyAll(*cf, 6, 3), kDstX, kDstY), -1);

    ckt::Set(*cf, 0, 0, 200, 200);  // amplitude 282.8 wraps to 26 in 8 bits
    EXPECT_EQ(ckt::Re(*CopyAll(*cf, 1, 0), kDstX, kDstY), 26);

    // An unknown component is refused and leaves the destination as it was.
    for (int component : {-1, 4, 7}) {
        for (int d : {1, 8}) {
            auto dst = ckt::MakeRaster(d, cf->i64GetW() + 3, cf->i64GetH() + 2);
            ckt::Fill(*dst, [](int64_t, int64_t) { return 9; });
            // A width and height of -1 ask for as much as fits.
            EXPECT_EQ(
                mmrdp::bCopyRect(*dst, *cf, 0, 0, 0, kDstX, kDstY, -1, -1, component, 1, nullptr),
                0)
                << component << " -> " << d;
            EXPECT_EQ(ckt::Re(*dst, kDstX, kDstY), 9);
        }
    }
    // The component matters only from complex to real.
    EXPECT_EQ(ckt::Re(*CopyAll(*cf, 10, 7), kDstX, kDstY), 200);

    auto s8 = ckt::MakeRaster(2, 1, 1);
    ckt::Set(*s8, 0, 0, -1);
    // The sign is extended first and the 16 bits are then read as unsigned.
    EXPECT_EQ(ckt::Re(*CopyAll(*s8, 3, 0), kDstX, kDstY), 65535);
    auto c16 = CopyAll(*s8, 14, 0);
    // Type 14 has signed 16-bit components, so the same source value keeps its sign.
    EXPECT_EQ(ckt::Re(*c16, kDstX, kDstY), -1);
    EXPECT_EQ(ckt::Im(*c16, kDstX, kDstY), 0);
}

TEST(CopyRect, EqualTypesCopyBytesWithThreadsAndProgress) {
    for (int type : {1, 8, 10}) {
        auto src = ckt::MakeRaster(type, 7, 301);
        ckt::Fill(*src,
                  [](int64_t x, int64_t y) { return static_cast<double>((x * 31 + y) % 200); });
        auto dst = ckt::MakeRaster(type, 9, 303);
        kt::RecordingMeter meter;
        ASSERT_EQ(mmrdp::bCopyRect(*dst, *src, 0, 1, 0, 2, 1, -1, -1, 0, 3, &meter), 1);
        // width min(7 - 1, 9 - 2) = 6; height min(301, 303 - 1) = 301.
        for (int64_t y = 0; y < 301; ++y)
            ASSERT_EQ(std::memcmp(ckt::At(*dst, 2, y + 1), ckt::At(*src, 1, y),
                                  static_cast<size_t>(6 * src->iGetBytesPerPixel())),
                      0);
        EXPECT_EQ(meter.positions.back(), meter.hi);
    }
}

TEST(CopyRect, ClippingAndRefusals) {
    auto src = ckt::MakeRaster(1, 4, 3);
    // Pixel (x, y) holds 1 + x + 10 * y. No source pixel is 0, so a 0 in the destination means it
    // was not written.
    ckt::Fill(*src, [](int64_t x, int64_t y) { return static_cast<double>(1 + x + 10 * y); });
    auto dst = ckt::MakeRaster(3, 6, 6);
    auto copy = [&](int useWindow, int64_t sx, int64_t sy, int64_t dx, int64_t dy, int64_t w,
                    int64_t h) {
        // Cleared before each copy, so a check cannot pass on what an earlier copy left.
        ckt::Fill(*dst, [](int64_t, int64_t) { return 0; });
        return mmrdp::bCopyRect(*dst, *src, useWindow, sx, sy, dx, dy, w, h, 0, 1, nullptr);
    };
    EXPECT_EQ(copy(0, 4, 0, 0, 0, -1, -1), 0);  // srcX equal to the area width
    EXPECT_EQ(copy(0, -1, 0, 0, 0, 1, 1), 0);
    EXPECT_EQ(copy(0, 0, 0, 0, -1, 1, 1), 0);
    EXPECT_EQ(copy(0, 0, 0, 0, 0, 0, 1), 0);
    EXPECT_EQ(copy(0, 0, 0, 0, 0, 1, 0), 0);
    EXPECT_EQ(copy(0, 0, 0, 6, 0, 2, 2), 0);  // destination column past the end

    // A rectangle running past both edges is cut to what fits.
    ASSERT_EQ(copy(0, 2, 1, 5, 0, 10, 10), 1);
    EXPECT_EQ(ckt::Re(*dst, 5, 0), 13);
    EXPECT_EQ(ckt::Re(*dst, 5, 1), 23);
    EXPECT_EQ(ckt::Re(*dst, 5, 2), 0);
    EXPECT_EQ(ckt::Re(*dst, 4, 0), 0);

    // Through the subset window: columns 1-2, rows 1-2 of the source.
    src->CreateSubData(1, 2, 1, 2);
    // Source coordinates now count from the window's corner: (1, 0) is pixel (2, 1) of the raster.
    // One column and two rows remain.
    ASSERT_EQ(copy(1, 1, 0, 0, 0, -1, -1), 1);
    EXPECT_EQ(ckt::Re(*dst, 0, 0), 13);
    EXPECT_EQ(ckt::Re(*dst, 0, 1), 23);
    EXPECT_EQ(ckt::Re(*dst, 1, 0), 0);
    EXPECT_EQ(ckt::Re(*dst, 0, 2), 0);
    // Column 2 equals the window's width, so nothing is left to copy, although the raster itself
    // has a column there.
    EXPECT_EQ(copy(1, 2, 0, 0, 0, -1, -1), 0);

    // A window that reaches outside the source is refused, not read.
    src->CreateSubData(3, 4, 0, 3);
    EXPECT_EQ(copy(1, 0, 0, 0, 0, -1, -1), 0);

    CMemoryMapRDP empty;
    EXPECT_EQ(mmrdp::bCopyRect(*dst, empty, 0, 0, 0, 0, 0, 1, 1, 0, 1, nullptr), 0);
}

TEST(CopyRect, SlotsOfEqualWorkShareOneFunction) {
    // The table has one row of 16 destinations per source type; codes start at 1, hence the
    // subtractions.
    auto slot = [](int s, int d) { return g_afunCopyRect[(s - 1) * 16 + (d - 1)]; };
    // Between types of equal width the low bits are the whole value, so signed and unsigned pairs
    // need the same byte copy.
    EXPECT_EQ(slot(1, 2), slot(2, 1));
    EXPECT_EQ(slot(1, 1), slot(2, 2));
    for (int s : {3, 4})
        for (int d : {1, 2}) EXPECT_EQ(slot(s, d), slot(3, 1));
    EXPECT_EQ(slot(7, 1), slot(7, 2));
    EXPECT_NE(slot(7, 5), slot(7, 6));  // through int64 against through int32
    EXPECT_NE(slot(1, 3), slot(2, 3));  // zero- against sign-extension
    // Sign extension to 16 bits gives the same bits for either reading of the destination.
    EXPECT_EQ(slot(2, 3), slot(2, 4));
    EXPECT_NE(slot(11, 1), slot(12, 1));  // amplitudes differ by the component's sign
    for (int i = 0; i < 256; ++i) EXPECT_NE(g_afunCopyRect[i], nullptr);
    for (int i = 0; i < 64; ++i) EXPECT_NE(g_afunConvertType[i], nullptr);
}

// ---- small maps ----------------------------------------------------------------------------

TEST(TypeMaps, RelatedCodes) {
    // Indexed by type code; 0 and 17 lie outside the valid codes and map to 0. Complex types lead
    // to the unsigned form of their component, so 12 gives 1, while floating types keep their own
    // component.
    const int unsignedOf[18] = {0, 1, 1, 3, 3, 5, 5, 7, 8, 7, 8, 1, 1, 3, 3, 5, 5, 0};
    // Integers go to the signed complex type of their width, so 1 and 2 both give 12. Types that
    // are already complex give 0.
    const int complexOf[18] = {0, 12, 12, 14, 14, 16, 16, 9, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The component type of a complex code; real codes have none and give 0.
    const int subOf[18] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 8, 1, 2, 3, 4, 5, 6, 0};
    for (int t = 0; t <= 17; ++t) {
        EXPECT_EQ(GetRDPUnsignedTypeComponent(t), unsignedOf[t]) << t;
        EXPECT_EQ(GetRDPsignedComplexType(t), complexOf[t]) << t;
        EXPECT_EQ(mmrdp::s_iGetComplexSubType(t), subOf[t]) << t;
    }
    EXPECT_EQ(GetRDPUnsignedTypeComponent(-4), 0);
    EXPECT_EQ(GetRDPsignedComplexType(-4), 0);
}

TEST(TypeMaps, ExactEquality) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    EXPECT_TRUE(bIsDoubleEQ(0.0, -0.0));
    EXPECT_TRUE(bIsDoubleEQ(1.5, 1.5));
    // The very next double already counts as different, so there is no tolerance.
    EXPECT_FALSE(bIsDoubleEQ(1.0, std::nextafter(1.0, 2.0)));
    // Differs from the == operator, which calls two equal infinities equal.
    EXPECT_FALSE(bIsDoubleEQ(inf, inf));
    EXPECT_FALSE(bIsDoubleEQ(nan, nan));
    EXPECT_TRUE(bIsFloatEQ(0.0f, -0.0f));
    EXPECT_FALSE(bIsFloatEQ(1.0f, std::nextafter(1.0f, 2.0f)));
    EXPECT_FALSE(bIsFloatEQ(static_cast<float>(inf), static_cast<float>(inf)));
}

}  // namespace
