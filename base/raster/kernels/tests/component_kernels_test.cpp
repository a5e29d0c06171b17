/*
 * Checks how one part of a complex raster (0 amplitude, 1 phase, 2 real, 3 imaginary) becomes a
 * real raster, alone, in a pair, or beside a normalised complex raster. Expected values are worked
 * out in double from the source pixels and then put through the destination's rule: amplitudes
 * clamp, the other parts truncate and keep their low bits. Type codes 1 to 8 are real, 9 to 16
 * complex. Results come back as raw pointers that the tests take over, or in rasters the caller
 * supplies, with 0 or -1 as status.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <memory>

#include "ComponentKernels.h"
#include "ConvertKernels.h"
#include "convert_kernels_test_support.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Pixels of every complex type: (3, 4), (0, 0), (1, -small), (-1, -small), (100, 100).
// Integer types hold -small as -1 at a scale where the phase stays in the same quadrant.
std::unique_ptr<CMemoryMapRDP> Sample(int type) {
    // The tests pass codes 9 to 16, so this picks out the two floating complex types, 9 and 10.
    const bool isFloat = type <= 10;
    const bool isUnsigned = type == 11 || type == 13 || type == 15;
    auto r = ckt::MakeRaster(type, 5, 2);
    for (int64_t y = 0; y < 2; ++y) {
        ckt::Set(*r, 0, y, 3, 4);
        ckt::Set(*r, 1, y, 0, 0);
        // Just below the positive real axis, where the angle is slightly negative and has to come
        // out near 2 pi, not near 0. Unsigned types cannot hold -1 and get 0, which puts the pixel
        // on the axis.
        ckt::Set(*r, 2, y, isFloat ? 1 : 100, isFloat ? -0.0001 : (isUnsigned ? 0 : -1));
        // Just below the negative real axis, where the angle is a little more than pi. Unsigned
        // types hold (0, 0) here.
        ckt::Set(*r, 3, y, isUnsigned ? 0 : (isFloat ? -1 : -100),
                 isFloat ? -0.0001 : (isUnsigned ? 0 : -1));
        ckt::Set(*r, 4, y, 100, 100);
    }
    return r;
}

// Moves the negative angles of atan2 up by a full turn: (0, -1) gives -pi / 2, which becomes 3 pi
// / 2.
double Phase(double re, double im) {
    const double p = std::atan2(im, re);
    return p < 0 ? p + kTwoPi : p;
}

TEST(ComplexComponent, EveryComplexTypeIntoEveryRealType) {
    for (int s = 9; s <= 16; ++s) {
        auto src = Sample(s);
        for (int d = 1; d <= 8; ++d) {
            for (int comp = 0; comp <= 3; ++comp) {
                SCOPED_TRACE(testing::Message() << s << " -> " << d << " component " << comp);
                std::unique_ptr<CMemoryMapRDP> out(
                    mmrdp::pcmmCreateComplexComponent(*src, comp, d, 1, nullptr));
                ASSERT_TRUE(out);
                ASSERT_EQ(out->iGetType(), d);
                for (int64_t y = 0; y < 2; ++y)
                    for (int64_t x = 0; x < 5; ++x) {
                        const double re = ckt::Re(*src, x, y), im = ckt::Im(*src, x, y);
                        double v = comp == 0   ? std::sqrt(re * re + im * im)
                                   : comp == 1 ? Phase(re, im)
                                   : comp == 2 ? re
                                               : im;
                        // Pixel (100, 100) has amplitude 141.4, more than the 127 of a signed
                        // byte; the other amplitudes of the sample fit.
                        if (comp == 0 && d == 2) v = std::min(v, 127.0);  // saturated
                        // Truncation has to come before the wraps below: -0.0001 becomes zero and
                        // is not wrapped, while -100 becomes 156 in type 1.
                        if (d <= 6) v = std::trunc(v);
                        if (d == 1 && v < 0) v += 256;  // -1 keeps its low byte
                        if (d == 3 && v < 0) v += 65536;
                        if (d == 5 && v < 0) v += 4294967296.0;
                        // The comparison is exact, so the expected value needs the same rounding
                        // to float as the stored one.
                        if (d == 7) v = static_cast<float>(v);
                        ASSERT_EQ(ckt::Re(*out, x, y), v) << re << ", " << im;
                    }
            }
        }
    }
}

TEST(ComplexComponent, NamedValues) {
    auto src = ckt::MakeRaster(9, 4, 1);
    ckt::Set(*src, 0, 0, 3, 4);
    ckt::Set(*src, 1, 0, 1, -0.0001f);
    ckt::Set(*src, 2, 0, -1, -0.0001f);
    ckt::Set(*src, 3, 0, 1, -0.0);
    // Type 1 shows the truncated angle and type 8 the full one: atan2(4, 3) = 0.927 is stored as 0
    // in type 1.
    std::unique_ptr<CMemoryMapRDP> phase(mmrdp::pcmmCreateComplexComponent(*src, 1, 1, 1, nullptr));
    std::unique_ptr<CMemoryMapRDP> phaseF(
        mmrdp::pcmmCreateComplexComponent(*src, 1, 8, 1, nullptr));
    ASSERT_TRUE(phase && phaseF);
    EXPECT_EQ(ckt::Re(*phase, 0, 0), 0);
    EXPECT_NEAR(ckt::Re(*phaseF, 0, 0), 0.9272952180016122, 1e-12);
    // 2 pi - 0.0001 = 6.2831 truncates to 6; without the added turn the result would be 0.
    EXPECT_EQ(ckt::Re(*phase, 1, 0), 6);
    EXPECT_LT(ckt::Re(*phaseF, 1, 0), kTwoPi);
    EXPECT_EQ(ckt::Re(*phase, 2, 0), 3);
    // Negative zero is not less than zero, so no turn is added and the angle stays 0 instead of
    // becoming 2 pi.
    EXPECT_EQ(ckt::Re(*phaseF, 3, 0), 0);

    // Amplitude saturates, the real part keeps its low byte.
    auto c16 = ckt::MakeRaster(13, 1, 1);
    ckt::Set(*c16, 0, 0, 300, 0);
    std::unique_ptr<CMemoryMapRDP> amp(mmrdp::pcmmCreateComplexComponent(*c16, 0, 1, 1, nullptr));
    std::unique_ptr<CMemoryMapRDP> re(mmrdp::pcmmCreateComplexComponent(*c16, 2, 1, 1, nullptr));
    ASSERT_TRUE(amp && re);
    EXPECT_EQ(ckt::Re(*amp, 0, 0), 255);
    // 300 - 256 = 44.
    EXPECT_EQ(ckt::Re(*re, 0, 0), 44);
}

TEST(ComplexComponent, NativeComponents) {
    for (int s = 9; s <= 16; ++s) {
        auto src = Sample(s);
        const int native = mmrdp::s_iGetComplexSubType(s);
        // The full table holds eight real destinations per complex source, so source 11 with
        // native type 1 sits at 2 * 8 + 0 = 16. The native table must point at that same function.
        EXPECT_EQ(g_afunComplexComponentNative[s - 9],
                  g_afunComplexComponent[(s - 9) * 8 + (native - 1)]);
        for (int comp = 0; comp <= 3; ++comp) {
            // Without a destination type the result takes the component type of the source, so
            // real and imaginary parts pass through unchanged.
            std::unique_ptr<CMemoryMapRDP> out(
                mmrdp::pcmmCreateComplexComponent(*src, comp, 1, nullptr));
            ASSERT_TRUE(out);
            EXPECT_EQ(out->iGetType(), native);
            if (comp == 2) {
                EXPECT_EQ(ckt::Re(*out, 4, 1), ckt::Re(*src, 4, 1));
            }
            if (comp == 3) {
                EXPECT_EQ(ckt::Re(*out, 2, 0), ckt::Im(*src, 2, 0));
            }
        }
    }
    // Complex unsigned 8-bit: amplitude 141.4 fits, the phase raster holds 0-6 only.
    auto u8 = ckt::MakeRaster(11, 16, 16);
    for (int64_t y = 0; y < 16; ++y)
        for (int64_t x = 0; x < 16; ++x)
            ckt::Set(*u8, x, y, static_cast<double>(x * 16), static_cast<double>(y * 16));
    std::unique_ptr<CMemoryMapRDP> ph(mmrdp::pcmmCreateComplexComponent(*u8, 1, 1, nullptr));
    ASSERT_TRUE(ph);
    for (int64_t y = 0; y < 16; ++y)
        for (int64_t x = 0; x < 16; ++x) EXPECT_LE(ckt::Re(*ph, x, y), 6);
    // Native amplitude saturates into the component type.
    ckt::Set(*u8, 0, 0, 200, 200);
    // The amplitude is 282.8, past the 255 of an unsigned byte.
    std::unique_ptr<CMemoryMapRDP> am(mmrdp::pcmmCreateComplexComponent(*u8, 0, 1, nullptr));
    EXPECT_EQ(ckt::Re(*am, 0, 0), 255);
}

TEST(ComplexComponent, Refusals) {
    auto complex = Sample(9);
    auto real = ckt::MakeRaster(7, 2, 2);
    // The values next to the valid range 0 to 3, tried on both overloads.
    for (int comp : {-1, 4}) {
        EXPECT_EQ(mmrdp::pcmmCreateComplexComponent(*complex, comp, 1, nullptr), nullptr);
        EXPECT_EQ(mmrdp::pcmmCreateComplexComponent(*complex, comp, 1, 1, nullptr), nullptr);
    }
    EXPECT_EQ(mmrdp::pcmmCreateComplexComponent(*real, 0, 1, nullptr), nullptr);
    // The destination has to be a real type, 1 to 8; 9 and 0 lie just outside.
    EXPECT_EQ(mmrdp::pcmmCreateComplexComponent(*complex, 0, 9, 1, nullptr), nullptr);
    EXPECT_EQ(mmrdp::pcmmCreateComplexComponent(*complex, 0, 0, 1, nullptr), nullptr);

    // With neither output wanted a complex source is a success with nothing to do, but a real
    // source is still an error.
    EXPECT_EQ(mmrdp::iCreateComplexComponent(*complex, nullptr, nullptr, 1, 1, nullptr), 0);
    EXPECT_EQ(mmrdp::iCreateComplexComponent(*real, nullptr, nullptr, 1, 1, nullptr), -1);
    // The refused call must leave this raster without data. It is then passed on to the refusals
    // below.
    CMemoryMapRDP a;
    EXPECT_EQ(mmrdp::iCreateComplexComponent(*complex, &a, nullptr, 9, 1, nullptr), -1);
    EXPECT_EQ(a.ppGetData(), nullptr);

    CMemoryMapRDP n;
    // Three separate reasons to refuse: a real source, a normalised type other than 9 or 10, and
    // an amplitude type that is not real.
    EXPECT_EQ(mmrdp::iGetAmplAndNormalize(*real, a, 1, n, 9, 1, nullptr), -1);
    EXPECT_EQ(mmrdp::iGetAmplAndNormalize(*complex, a, 1, n, 11, 1, nullptr), -1);
    EXPECT_EQ(mmrdp::iGetAmplAndNormalize(*complex, a, 9, n, 10, 1, nullptr), -1);
}

TEST(ComplexComponent, AmplitudeAndPhaseAtOnce) {
    for (int s = 9; s <= 16; ++s) {
        auto src = ckt::MakeRaster(s, 3, 250);
        for (int64_t y = 0; y < 250; ++y) {
            ckt::Set(*src, 0, y, 3, 4);
            ckt::Set(*src, 1, y, 0, 100);
            ckt::Set(*src, 2, y, 120, 120);
        }
        CMemoryMapRDP ampl, phase, alone;
        kt::RecordingMeter meter;
        ASSERT_EQ(mmrdp::iCreateComplexComponent(*src, &ampl, &phase, 1, 3, &meter), 0);
        EXPECT_EQ(meter.texts.front(), "Создание амплитуды и фазы (типа 1) из комплексного RDP");
        EXPECT_EQ(meter.m_text, "before");
        // s = max(1, 250 / 100 / 3) = 1, range 250 / 3 + 1.
        EXPECT_EQ(meter.hi, 84);
        // The last position equals the upper end of the range, 250 / 3 + 1 = 83 + 1, so the meter
        // finishes full.
        EXPECT_EQ(meter.positions.back(), 84);
        ASSERT_EQ(ampl.iGetType(), 1);
        ASSERT_EQ(phase.iGetType(), 1);
        for (int64_t y : {0, 100, 249}) {
            EXPECT_EQ(ckt::Re(ampl, 0, y), 5);
            EXPECT_EQ(ckt::Re(phase, 0, y), 0);
            EXPECT_EQ(ckt::Re(ampl, 1, y), 100);
            EXPECT_EQ(ckt::Re(phase, 1, y), 1);  // pi / 2
            // sqrt(2) * 120 = 169.7, truncated.
            EXPECT_EQ(ckt::Re(ampl, 2, y), 169);
        }
        // Either output may be null. The same raster then receives the amplitude, so a destination
        // that already holds data has to be accepted.
        ASSERT_EQ(mmrdp::iCreateComplexComponent(*src, nullptr, &alone, 8, 1, nullptr), 0);
        EXPECT_DOUBLE_EQ(ckt::Re(alone, 1, 7), std::atan2(1.0, 0.0));
        ASSERT_EQ(mmrdp::iCreateComplexComponent(*src, &alone, nullptr, 8, 1, nullptr), 0);
        EXPECT_DOUBLE_EQ(ckt::Re(alone, 2, 7), std::sqrt(2.0) * 120);
    }
}

TEST(ComplexComponent, AmplitudeAndNormalised) {
    for (int s = 9; s <= 16; ++s)
        for (int normType : {9, 10}) {
            auto src = ckt::MakeRaster(s, 3, 2);
            for (int64_t y = 0; y < 2; ++y) {
                ckt::Set(*src, 0, y, 3, 4);
                ckt::Set(*src, 1, y, 0, 0);
                // The parts stay within 127 so that the signed 8-bit source can hold them too.
                ckt::Set(*src, 2, y, 100, 50);
            }
            CMemoryMapRDP ampl, norm;
            kt::RecordingMeter meter;
            ASSERT_EQ(mmrdp::iGetAmplAndNormalize(*src, ampl, 1, norm, normType, 2, &meter), 0);
            EXPECT_EQ(meter.texts.front(),
                      "Создание амплитуды (типа 1) и нормализированного (типа " +
                          std::to_string(normType) + ") из комплексного RDP");
            ASSERT_EQ(ampl.iGetType(), 1);
            ASSERT_EQ(norm.iGetType(), normType);
            ASSERT_EQ(norm.i64GetW(), 3);
            EXPECT_EQ(ckt::Re(ampl, 0, 1), 5);
            // sqrt(100 * 100 + 50 * 50) = 111.8, truncated.
            EXPECT_EQ(ckt::Re(ampl, 2, 1), 111);
            // 3 / 5 and 4 / 5; the tolerance leaves room for the float rounding of type 9.
            EXPECT_NEAR(ckt::Re(norm, 0, 1), 0.6, 1e-7);
            EXPECT_NEAR(ckt::Im(norm, 0, 1), 0.8, 1e-7);
            // A zero pixel has no direction and dividing by its amplitude would give NaN; the rule
            // is (1, 0).
            EXPECT_EQ(ckt::Re(norm, 1, 0), 1);
            EXPECT_EQ(ckt::Im(norm, 1, 0), 0);
            EXPECT_NEAR(ckt::Re(norm, 2, 0), 100 / std::sqrt(12500.0), 1e-7);
        }
    // Eight complex sources, eight amplitude types and two normalised types make 128 combinations.
    for (int i = 0; i < 128; ++i) EXPECT_NE(g_afunAmplAndNormalize[i], nullptr);
}

}  // namespace
