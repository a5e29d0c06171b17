/*
 * Checks the conversion of sample lines to display bytes and 16-bit values, both with a stretch
 * (subtract a minimum, scale, clamp, truncate) and as a plain copy. ToBytes and ToUshort fill the
 * destination with a marker pattern first, so results also show which elements a call left alone.
 * Expected values are literals or come from the line kernel tables, which must agree with the
 * general conversion. Further cases cover byte swapping, steps, in-place use, column gathering and
 * component extraction.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include "DisplayConvert.h"
#include "LineKernels.h"
#include "RDPPixelTypes.h"
#include "sample_bytes.h"

using namespace testing_samples;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kPi = std::numbers::pi;

using Bytes = std::vector<unsigned char>;

// Takes src by value because a swap reverses the samples in place, which must not reach the
// caller's line. Both stretch pointers are set, so the plain copy is never tested through here.
Bytes ToBytes(Bytes src, int type, int comp, int count, double minimum, double scale,
              int swap = 0) {
    Bytes dst(static_cast<size_t>(count), 0xAA);
    ReadLineToByte(dst.data(), 1, src.data(), GetSize(type), type, comp, swap, count, &minimum,
                   &scale);
    return dst;
}

TEST(SarFunctors, ComposeLinearLimitCast) {
    // The offset is added before the factor is applied: (30 - 10) * 0.5 = 10, while the other
    // order would give 5.
    EXPECT_EQ(sar::Linear<double>(-10, 0.5)(30), 10);
    EXPECT_EQ((sar::Limit<double, unsigned char>()(300)), 255);
    EXPECT_EQ((sar::Limit<double, unsigned char>()(-1)), 0);
    EXPECT_EQ((sar::Limit<double, unsigned short>()(70000)), 65535);
    // NaN passes through the limit unchanged, so turning it into 0 is left to the cast.
    EXPECT_TRUE(std::isnan(sar::Limit<double, unsigned char>()(kNaN)));
    // Truncation toward zero keeping the low bits; NaN gives 0.
    EXPECT_EQ((sar::Type_cast<double, unsigned char>()(99.99)), 99);
    EXPECT_EQ((sar::Type_cast<double, unsigned char>()(256.7)), 0);
    EXPECT_EQ((sar::Type_cast<double, unsigned char>()(-1.5)), 255);
    EXPECT_EQ((sar::Type_cast<double, unsigned short>()(65536.5)), 0);
    EXPECT_EQ((sar::Type_cast<double, unsigned char>()(kNaN)), 0);
    // Keeping the low bits does not extend to values this large: the low 16 bits of 1e12 are 4096,
    // yet 0 is expected.
    EXPECT_EQ((sar::Type_cast<double, unsigned short>()(1e12)), 0);
}

TEST(ReadLineToByte, StretchCases) {
    EXPECT_EQ(ToBytes(Samples(3, {1000, 2000, 3000}), 3, 0, 3, 1000, 0.1), (Bytes{0, 100, 200}));
    // 3000 gives (3000 - 1000) * 0.2 = 400, which is clamped to 255 rather than wrapped.
    EXPECT_EQ(ToBytes(Samples(3, {1000, 2000, 3000}), 3, 0, 3, 1000, 0.2), (Bytes{0, 200, 255}));
    EXPECT_EQ(ToBytes(Samples(2, {-128, 127}), 2, 0, 2, -128, 1), (Bytes{0, 255}));
    EXPECT_EQ(ToBytes(Samples(7, {kNaN, kInf, -kInf, 99.99}), 7, 0, 4, 0, 1),
              (Bytes{0, 255, 0, 99}));
    // 4000000000 does not fit a signed 32-bit integer, so this fails if the sample is read as
    // signed.
    EXPECT_EQ(ToBytes(Samples(5, {4000000000.0}), 5, 0, 1, 3999999900.0, 1), (Bytes{100}));
    // The amplitude of (200, 200) is 282.8; half of it, 141.4, is truncated to 141.
    EXPECT_EQ(ToBytes(Samples(11, {200, 200}), 11, 0, 1, 0, 0.5), (Bytes{141}));
}

TEST(ReadLineToByte, ComplexComponents) {
    // (3, -4), minimum 0, scale 1.
    const Bytes expected[4] = {{5}, {5}, {3}, {0}};
    for (int comp = 0; comp < 4; ++comp)
        EXPECT_EQ(ToBytes(Samples(14, {3, -4}), 14, comp, 1, 0, 1), expected[comp]) << comp;
    // A component outside 0 to 3 leaves the destination as it was.
    EXPECT_EQ(ToBytes(Samples(14, {3, -4}), 14, 7, 1, 0, 1), (Bytes{0xAA}));
    // A negative zero imaginary part with a negative real part has phase pi.
    EXPECT_EQ(ToBytes(Samples(9, {-1, -0.0}), 9, 1, 1, 0, 255 / (2 * kPi)), (Bytes{127}));
}

// The display conversion and the line kernels give the same bytes for every type.
TEST(ReadLineToByte, AgreesWithTheLineKernelsForEveryType) {
    for (int code : kRealCodes) {
        // The values fit even signed 8-bit samples and reach both limits: 0 falls below the
        // minimum 2.5, and (127 - 2.5) * 2.3 = 286 is cut to 255.
        const auto src = Samples(code, {0, 3, 50, 100, 127, 77});
        Bytes kernel(6);
        // The real table starts at code 1 and the complex one at code 9, hence the different index
        // offsets.
        g_afunReadLineToByte[code - 1](kernel.data(), src.data(), 6, 2.5, 2.3);
        EXPECT_EQ(ToBytes(src, code, 0, 6, 2.5, 2.3), kernel) << code;
    }
    for (int code : kComplexCodes) {
        // Codes treated as signed get a -7 part; the others get 7, since they could not hold a
        // negative value.
        const bool sgn = code == 9 || code == 10 || code % 2 == 0;
        const auto src = Samples(code, {3, 4, 0, 0, 100, sgn ? -7.0 : 7.0, 1, 90});
        for (int comp = 0; comp < 4; ++comp) {
            Bytes kernel(4);
            g_afunReadLineComplexToByte[code - 9](kernel.data(), src.data(), 4, comp, -1.5, 1.7);
            EXPECT_EQ(ToBytes(src, code, comp, 4, -1.5, 1.7), kernel)
                << code << " component " << comp;
        }
    }
}

TEST(ReadLineToByte, PlainCopyWithoutStretch) {
    Bytes dst(3, 0xAA);
    auto u8 = Samples(1, {7, 8, 9});
    ReadLineToByte(dst.data(), 1, u8.data(), 1, 1, 0, 0, 3, nullptr, nullptr);
    EXPECT_EQ(dst, (Bytes{7, 8, 9}));

    auto u16 = Samples(3, {0x0102, 0x0304});
    ReadLineToByte(dst.data(), 1, u16.data(), 2, 3, 0, 0, 2, nullptr, nullptr);
    // Only two samples are converted, so the 9 from the previous call stays in the third byte.
    EXPECT_EQ(dst, (Bytes{0x02, 0x04, 9}));
    // Swapped: the samples are reversed in place, then the byte stored first is copied.
    ReadLineToByte(dst.data(), 1, u16.data(), 2, 3, 0, 1, 2, nullptr, nullptr);
    // The bytes equal those of the unswapped call: 0x0102 becomes 0x0201 in the line, and the byte
    // taken is 0x02, now the high one.
    EXPECT_EQ(dst, (Bytes{0x02, 0x04, 9}));
    EXPECT_EQ(u16, Samples(3, {0x0201, 0x0403}));

    auto u32 = Samples(5, {0x01020304});
    ReadLineToByte(dst.data(), 1, u32.data(), 4, 5, 0, 1, 1, nullptr, nullptr);
    EXPECT_EQ(dst[0], 0x04);

    // Refilled so that a call that writes nothing can be told from one that repeats an earlier
    // value.
    dst.assign(3, 0xAA);
    auto s16 = Samples(4, {0x0102});
    ReadLineToByte(dst.data(), 1, s16.data(), 2, 4, 0, 1, 1, nullptr, nullptr);
    // Type 4 with a swap and no stretch writes nothing, unlike types 3 and 5 above.
    EXPECT_EQ(dst[0], 0xAA);

    // Complex integer codes need a stretch: without one nothing is read or written.
    for (int code : {11, 12, 13, 16}) {
        auto c = Samples(code, {1, 2});
        double m = 0;
        ReadLineToByte(dst.data(), 1, c.data(), GetSize(code), code, 0, 0, 1, nullptr, nullptr);
        ReadLineToByte(dst.data(), 1, c.data(), GetSize(code), code, 0, 0, 1, &m, nullptr);
        ReadLineToByte(dst.data(), 1, c.data(), GetSize(code), code, 0, 0, 1, nullptr, &m);
        EXPECT_EQ(dst[0], 0xAA) << code;
    }
    // One pointer alone is no stretch either.
    double m = 100;
    ReadLineToByte(dst.data(), 1, u8.data(), 1, 1, 0, 0, 1, &m, nullptr);
    // A stretch with minimum 100 would have clamped 7 to 0, so 7 proves that the lone pointer was
    // ignored.
    EXPECT_EQ(dst[0], 7);
}

TEST(ReadLineToByte, SwappedSamplesWithStretch) {
    // Big-endian 16-bit and complex 32-bit samples; the line holds native order afterwards.
    Bytes be16 = {0x03, 0xE8, 0x07, 0xD0};  // 1000, 2000
    double mn = 1000, sc = 0.1;
    Bytes dst(2);
    ReadLineToByte(dst.data(), 1, be16.data(), 2, 3, 0, 1, 2, &mn, &sc);
    // The swap comes before the stretch: bytes 03 E8 are read as 1000 and give 0, and 07 D0 as
    // 2000 gives 100.
    EXPECT_EQ(dst, (Bytes{0, 100}));
    EXPECT_EQ(be16, Samples(3, {1000, 2000}));

    Bytes c15 = {0, 0, 0, 3, 0, 0, 0, 4};
    mn = 0, sc = 1;
    ReadLineToByte(dst.data(), 1, c15.data(), 8, 15, 0, 1, 1, &mn, &sc);
    EXPECT_EQ(dst[0], 5);
    // Each 4-byte part is reversed by itself. Reversing all eight bytes together would exchange
    // the parts, and the amplitude would still be 5, so only this comparison tells the two apart.
    EXPECT_EQ(c15, Samples(15, {3, 4}));
}

TEST(ReadLineToByte, StepsAndInPlace) {
    auto src = Samples(1, {10, 20, 30});
    Bytes dst(9, 0xAA);
    double mn = 0, sc = 1;
    ReadLineToByte(dst.data(), 3, src.data(), 1, 1, 0, 0, 3, &mn, &sc);
    EXPECT_EQ(dst, (Bytes{10, 0xAA, 0xAA, 20, 0xAA, 0xAA, 30, 0xAA, 0xAA}));

    // Negative source step: from the last sample backwards.
    Bytes back(3);
    // The pointer starts at the last sample because the step is added to it after each one.
    ReadLineToByte(back.data(), 1, src.data() + 2, -1, 1, 0, 0, 3, &mn, &sc);
    EXPECT_EQ(back, (Bytes{30, 20, 10}));

    auto doubles = Samples(8, {1.5, 300, -2, 77.7});
    const Bytes separate = ToBytes(doubles, 8, 0, 4, 0, 1);
    // Source and destination share memory. Output advances one byte per 8-byte sample, so going
    // forward it overwrites only samples already read.
    ReadLineToByte(doubles.data(), 1, doubles.data(), 8, 8, 0, 0, 4, &mn, &sc);
    EXPECT_EQ(Bytes(doubles.begin(), doubles.begin() + 4), separate);
    EXPECT_EQ(separate, (Bytes{1, 255, 0, 77}));

    Bytes none(2, 0xAA);
    ReadLineToByte(none.data(), 1, src.data(), 1, 1, 0, 0, 0, &mn, &sc);
    // Types 17 and 0 lie outside the known codes and, like the zero count above, must leave the
    // destination alone.
    ReadLineToByte(none.data(), 1, src.data(), 1, 17, 0, 0, 2, &mn, &sc);
    ReadLineToByte(none.data(), 1, src.data(), 1, 0, 0, 0, 2, &mn, &sc);
    EXPECT_EQ(none, (Bytes{0xAA, 0xAA}));
}

// The limits are pointers, unlike in ToBytes, so that a test can pass null and get the plain copy.
std::vector<unsigned short> ToUshort(Bytes src, int type, int count, const double* mn,
                                     const double* mx, int comp = 0, int swap = 0) {
    std::vector<unsigned short> dst(static_cast<size_t>(count), 0xABAB);
    Internal2ushort(dst.data(), src.data(), count, GetSize(type), type, comp, swap, mn, mx);
    return dst;
}

TEST(Internal2ushort, Stretch) {
    const double zero = 0, thousand = 1000;
    // 500 lies halfway between the limits: 0.5 * 65535 = 32767.5, truncated to 32767.
    EXPECT_EQ(ToUshort(Samples(4, {500, -1, 2000}), 4, 3, &zero, &thousand),
              (std::vector<unsigned short>{32767, 0, 65535}));
    // Minimum equal to maximum: above gives 65535, below and equal 0.
    const double five = 5;
    EXPECT_EQ(ToUshort(Samples(8, {6, 4, 5}), 8, 3, &five, &five),
              (std::vector<unsigned short>{65535, 0, 0}));
    EXPECT_EQ(ToUshort(Samples(7, {kNaN, kInf}), 7, 2, &zero, &thousand),
              (std::vector<unsigned short>{0, 65535}));
    EXPECT_EQ(ToUshort(Samples(13, {300, 400}), 13, 1, &zero, &thousand, 0),
              (std::vector<unsigned short>{32767}));
    // The trailing 5 is the component; being out of range, it leaves the marker value in place.
    EXPECT_EQ(ToUshort(Samples(13, {300, 400}), 13, 1, &zero, &thousand, 5),
              (std::vector<unsigned short>{0xABAB}));
}

TEST(Internal2ushort, PlainCopyClearsTheHighByte) {
    const double zero = 0;
    // With the maximum missing there is no stretch, even though a minimum is given.
    EXPECT_EQ(ToUshort(Samples(1, {7, 200}), 1, 2, &zero, nullptr),
              (std::vector<unsigned short>{7, 200}));
    EXPECT_EQ(ToUshort(Samples(3, {0x0102}), 3, 1, nullptr, nullptr),
              (std::vector<unsigned short>{0x02}));
    EXPECT_EQ(ToUshort(Samples(3, {0x0102}), 3, 1, nullptr, nullptr, 0, 1),
              (std::vector<unsigned short>{0x02}));
    // Complex type 13 is copied here without a stretch, from the low byte of the real part,
    // whereas ReadLineToByte writes nothing for it.
    EXPECT_EQ(ToUshort(Samples(13, {0x0102, 0x0304}), 13, 1, nullptr, nullptr),
              (std::vector<unsigned short>{0x02}));
    EXPECT_EQ(ToUshort(Samples(4, {0x0102}), 4, 1, nullptr, nullptr, 0, 1),
              (std::vector<unsigned short>{0xABAB}));
}

TEST(Internal2ushort, InPlaceFromWiderSamples) {
    auto src = Samples(6, {0, 500, 1000});
    const double zero = 0, thousand = 1000;
    // Two-byte results replace four-byte samples in the same buffer, so a forward pass never
    // writes over a sample it has yet to read.
    Internal2ushort(reinterpret_cast<unsigned short*>(src.data()), src.data(), 3, 4, 6, 0, 0, &zero,
                    &thousand);
    unsigned short out[3];
    std::memcpy(out, src.data(), sizeof out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 32767);
    EXPECT_EQ(out[2], 65535);
}

TEST(MoveDataToDegradeLine, GathersColumns) {
    const Bytes src = {1, 2, 3, 4, 5, 6};
    int columns[4] = {0, 0, 1, 1};
    Bytes dst(8, 0);
    // Each column number picks a 2-byte source pixel, and numbers may repeat, which widens the
    // line: 0, 0, 1, 1 doubles both pixels.
    MoveDataToDegradeLine(dst.data(), 2, const_cast<unsigned char*>(src.data()), 2, 2, columns, 4);
    EXPECT_EQ(dst, (Bytes{1, 2, 1, 2, 3, 4, 3, 4}));

    int picks[2] = {2, 0};
    Bytes spread(6, 0);
    // Destination step 3, source step 2, one byte per pick: column 2 reads source byte 4, which is
    // 5, and column 0 lands three bytes further on.
    MoveDataToDegradeLine(spread.data(), 3, const_cast<unsigned char*>(src.data()), 2, 1, picks, 2);
    EXPECT_EQ(spread, (Bytes{5, 0, 0, 1, 0, 0}));
    MoveDataToDegradeLine(spread.data(), 3, const_cast<unsigned char*>(src.data()), 2, 1, picks, 0);
    EXPECT_EQ(spread[0], 5);
}

TEST(ExtractDesiredComponent, ByComponent) {
    double src[4] = {3, 4, 0, -1};
    double out[2] = {};
    // Unknown components fall back to the amplitude here, whereas ReadLineToByte writes nothing
    // for them.
    for (int comp : {0, 9, -1}) {
        ExtractDesiredComponent(src, 2, out, comp);
        EXPECT_EQ(out[0], 5);
        EXPECT_EQ(out[1], 1);
    }
    ExtractDesiredComponent(src, 2, out, 1);
    EXPECT_DOUBLE_EQ(out[0], std::atan2(4.0, 3.0));
    // The second pixel is (0, -1): atan2 gives -pi / 2, and 2 pi is added to keep phases from
    // going negative.
    EXPECT_DOUBLE_EQ(out[1], 1.5 * kPi);
    ExtractDesiredComponent(src, 2, out, 2);
    EXPECT_EQ(out[1], 0);
    ExtractDesiredComponent(src, 2, out, 3);
    EXPECT_EQ(out[1], -1);
    out[0] = 42;
    ExtractDesiredComponent(src, 0, out, 2);
    EXPECT_EQ(out[0], 42);
}

}  // namespace
