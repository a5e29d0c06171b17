#include "RadixFFT.h"
#include "SampleConversion.h"
#include "CorrelationFilters.h"
#include "code_expansion.h"
#include "peak_band.h"
#include "reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

namespace {

struct Band {
    int first, last;
};

Band PeakBand(const std::vector<double>& mag) {
    const std::vector<double> im(mag.size(), 0.0);
    Band b{-1, -1};
    FindSpectrumPeakBand(mag.data(), im.data(), int(mag.size()), &b.first, &b.last);
    return b;
}

TEST(SpectrumPeakBand, Cases) {
    struct Case {
        const char* name;
        std::vector<double> mag;
        int first, last;
    } cases[] = {
        {"single bin", {7}, 0, 0},
        {"isolated peak", {1, 1, 1, 1, 1, 9, 1, 1, 1, 1}, 5, 5},
        {"lobe through bin 0", {9, 5, 4, 0, 0, 0, 0, 0, 0, 0, 4, 5}, 10, 2},
        {"equal maxima take the first", {0, 9, 0, 0, 9, 0, 0, 0}, 1, 1},
        {"lobe 1..3", {0, 5, 9, 5, 0, 0, 0, 0}, 1, 3},
    };
    for (const Case& c : cases) {
        const Band b = PeakBand(c.mag);
        EXPECT_EQ(b.first, c.first) << c.name;
        EXPECT_EQ(b.last, c.last) << c.name;
    }
}

TEST(SpectrumPeakBand, WalksEndWhenEveryBinCounts) {
    // A NaN bin makes the mean NaN, and then every bin counts as above it: the walks stop
    // once the band covers the circle, each bin taken once.
    for (int n : {2, 5, 8}) {
        std::vector<double> mag(n, 1.0);
        mag[n / 2] = 3;
        mag[n - 1] = std::nan("");
        const Band b = PeakBand(mag);
        const int width = (b.last - b.first + n) % n + 1;
        EXPECT_EQ(width, n) << n;
        EXPECT_EQ((b.last + 1) % n, b.first) << n;
    }
}

TEST(Correl, RealLagsAndPeriodicity) {
    const double x[] = {1, 2, 3}, y[] = {1, 0, 0, 0, 1};
    EXPECT_EQ(Correl(x, x, 3, 3, 3), 0);
    EXPECT_EQ(Correl(x, x, 3, 3, -3), 0);
    EXPECT_EQ(Correl(x, y, 3, 5, 0), 3);
    const double y3[] = {1, 10, 100};
    EXPECT_EQ(Correl(x, y3, 3, 3, -1), 3 * 1 + 1 * 10 + 2 * 100);
}

TEST(Correl, ComplexSelfCorrelation) {
    const double re[] = {1, -2, 0.5}, im[] = {3, 1, -1};
    const double nim[] = {-3, -1, 1};
    const double energy = 1 + 9 + 4 + 1 + 0.25 + 1;
    EXPECT_DOUBLE_EQ(Correl(re, im, re, im, 3, 3, 0), energy);
    EXPECT_DOUBLE_EQ(Correl(re, nim, re, nim, 3, 3, 1), Correl(re, im, re, im, 3, 3, 1));
}

// Spectrum of the filter output, for checking which bins survived.
std::vector<std::complex<double>> Spectrum(std::vector<double> re, std::vector<double> im) {
    const int p = int(std::log2(double(re.size())));
    fft(re.data(), im.data(), p);
    std::vector<std::complex<double>> s(re.size());
    for (std::size_t k = 0; k < re.size(); ++k) s[k] = {re[k], im[k]};
    return s;
}

// Signal of eight samples with spectrum bins 1, 2, 3 strong (peak at 2), others weak.
void BandSignal(std::vector<double>& re, std::vector<double>& im) {
    std::vector<double> sr = {0.1, 5, 9, 5, 0.1, 0.2, 0.1, 0.2}, si(8, 0.0);
    ifft(sr.data(), si.data(), 3);
    re = sr;
    im = si;
}

TEST(SpectralFilters, HighKeepsTheBandAtTheSignalsScale) {
    std::vector<double> re, im;
    BandSignal(re, im);
    FilterHighSp(re.data(), im.data(), 8);
    const auto s = Spectrum(re, im);
    const double want[] = {0, 5, 9, 5, 0, 0, 0, 0};
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(std::abs(s[k]), want[k], 1e-12) << k;
}

TEST(SpectralFilters, LowRemovesTheBandAndReportsTheResult) {
    std::vector<double> re, im;
    BandSignal(re, im);
    double mr, mi, sr, si;
    FilterLowSp(re.data(), im.data(), 8, &mr, &mi, &sr, &si);
    const auto s = Spectrum(re, im);
    const double want[] = {0.1, 0, 0, 0, 0.1, 0.2, 0.1, 0.2};
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(std::abs(s[k]), want[k], 1e-12) << k;
    double m = 0;
    for (double v : re) m += v / 8;
    EXPECT_NEAR(mr, m, 1e-15);
    EXPECT_NEAR(mr, 0.1 / 8, 1e-15);  // bin 0 over 8 samples
    double var = 0;
    for (double v : re) var += (v - m) * (v - m) / 8;
    EXPECT_NEAR(sr, std::sqrt(var), 1e-15);
}

// Both filters against a band edit of the O(n^2) spectrum, inverted with 1/N.
TEST(SpectralFilters, MatchTheDirectTransform) {
    const int n = 32;
    auto x = ref::Random(n, 5);
    for (int k = 0; k < n; ++k)  // a strong tone on bins 5..7 makes the band
        x[k] += 4.0 * std::polar(1.0, 2 * M_PI * 6 * k / n) +
                2.0 * std::polar(1.0, 2 * M_PI * 5 * k / n);
    const auto spectrum = ref::Dft(x, -1);
    std::vector<double> sre(n), sim(n);
    for (int k = 0; k < n; ++k) {
        sre[k] = spectrum[k].real();
        sim[k] = spectrum[k].imag();
    }
    int first = -1, last = -1;
    FindSpectrumPeakBand(sre.data(), sim.data(), n, &first, &last);
    ASSERT_LE(first, last);  // the case below does not wrap
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "high" : "low");
        auto edited = spectrum;
        for (int k = 0; k < n; ++k)
            if ((k >= first && k <= last) != keep) edited[k] = 0;
        auto want = ref::Dft(edited, +1);
        for (auto& v : want) v /= double(n);
        std::vector<double> re(n), im(n);
        for (int k = 0; k < n; ++k) {
            re[k] = x[k].real();
            im[k] = x[k].imag();
        }
        double mr = 0, mi = 0, sr = 0, si = 0;
        if (keep)
            FilterHighSp(re.data(), im.data(), n);
        else
            FilterLowSp(re.data(), im.data(), n, &mr, &mi, &sr, &si);
        std::vector<ref::cd> got(n);
        for (int k = 0; k < n; ++k) got[k] = {re[k], im[k]};
        EXPECT_LT(ref::RelError(got, want), 1e-12);
        if (!keep) {
            ref::cd mean = 0;
            for (const auto& v : want) mean += v / double(n);
            EXPECT_NEAR(mr, mean.real(), 1e-12);
            EXPECT_NEAR(mi, mean.imag(), 1e-12);
        }
    }
}

TEST(SpectralFilters, PaddedLengthKeepsTheSignalsPlace) {
    // count 1000 pads to 1024: a pure tone comes back as itself, not stretched.
    const int n = 1000;
    std::vector<double> re(n), im(n);
    for (int k = 0; k < n; ++k) {
        re[k] = std::cos(2 * M_PI * 64 * k / 1024.0);
        im[k] = std::sin(2 * M_PI * 64 * k / 1024.0);
    }
    const auto re0 = re, im0 = im;
    FilterHighSp(re.data(), im.data(), n);
    double err = 0;
    for (int k = 100; k < 900; ++k) err = std::max(err, std::hypot(re[k] - re0[k], im[k] - im0[k]));
    EXPECT_LT(err, 0.2);
}

TEST(TransformToDouble, ComponentsOfEveryType) {
    unsigned char raw[16];
    std::memset(raw, 0xFF, sizeof raw);
    double re[2] = {7, 7}, im[2] = {7, 7}, mag[2] = {7, 7};
    Transform_to_double(raw, 5, re, im, 1);
    EXPECT_EQ(re[0], 4294967295.0);
    EXPECT_EQ(im[0], 0);
    Transform_to_double(raw, 6, mag, 1);
    EXPECT_EQ(mag[0], -1);
    unsigned char b = 0x80;
    Transform_to_double(&b, 2, mag, 1);
    EXPECT_EQ(mag[0], -128);
    Transform_to_double(&b, 1, mag, 1);
    EXPECT_EQ(mag[0], 128);
    const std::int16_t s14[] = {3, -4};
    Transform_to_double(s14, 14, re, im, 1);
    EXPECT_EQ(re[0], 3);
    EXPECT_EQ(im[0], -4);
    Transform_to_double(s14, 14, mag, 1);
    EXPECT_EQ(mag[0], 5);
    Transform_to_double(raw, 11, mag, 1);
    EXPECT_DOUBLE_EQ(mag[0], 360.62445840513925);
    const float f[] = {1.5f, -2.5f};
    im[0] = im[1] = 9;
    Transform_to_double(f, 7, re, im, 2);
    EXPECT_EQ(re[1], -2.5);
    EXPECT_EQ(im[0], 0);
    EXPECT_EQ(im[1], 0);
    const double d[] = {0.25, -8};
    Transform_to_double(d, 10, re, im, 1);
    EXPECT_EQ(re[0], 0.25);
    EXPECT_EQ(im[0], -8);
    const std::uint32_t u[] = {4000000000u, 1};
    Transform_to_double(u, 15, re, im, 1);
    EXPECT_EQ(re[0], 4000000000.0);
}

TEST(TransformToDouble, UnknownTypesAndCountsWriteNothing) {
    const unsigned char raw[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    double re[2] = {7, 7}, im[2] = {7, 7};
    for (int type : {0, 17, -3, 99}) Transform_to_double(raw, type, re, im, 2);
    Transform_to_double(raw, 1, re, im, 0);
    Transform_to_double(raw, 1, re, -5);
    EXPECT_EQ(re[0], 7);
    EXPECT_EQ(im[1], 7);
}

TEST(CodeExpansion, RunningStatisticsOverTwoCalls) {
    float table[512] = {};
    table[0] = 1;
    table[1] = 2;
    table[2] = 3;
    table[3] = 6;
    const std::uint8_t codes[] = {0, 1};
    float out[4];
    ComplexRunningStat st{};
    st.minimum[2] = st.maximum[2] = st.mean[2] = st.variance[2] = -99;
    CodeExpansionBlock blk{codes, table, out, 2, &st, {}, {}, 0, {}};
    ExpandCodesToComplexStat(&blk);
    EXPECT_EQ(out[2], 3);
    EXPECT_EQ(out[3], 6);
    EXPECT_EQ(st.count, 2);
    EXPECT_DOUBLE_EQ(st.mean[0], 2);
    EXPECT_DOUBLE_EQ(st.mean[1], 4);
    EXPECT_DOUBLE_EQ(st.variance[0], 1);
    EXPECT_DOUBLE_EQ(st.variance[1], 4);
    EXPECT_EQ(st.minimum[1], 2);
    EXPECT_EQ(st.maximum[1], 6);
    EXPECT_DOUBLE_EQ(blk.squaredDeviation[0], 0.5);
    EXPECT_DOUBLE_EQ(blk.squaredDeviation[1], 2);
    EXPECT_DOUBLE_EQ(blk.crossTerm, 1);

    // The second call continues the record; its own extremes start afresh.
    const std::uint8_t again[] = {1, 1};
    ExpandCodesToComplexStat(&(blk = {again, table, out, 2, &st, {}, {}, 0, {}}));
    EXPECT_EQ(st.count, 4);
    EXPECT_DOUBLE_EQ(st.mean[0], 2.5);
    EXPECT_DOUBLE_EQ(st.variance[0], 0.75);
    EXPECT_EQ(blk.callMinimum[0], 3);
    EXPECT_EQ(blk.callMaximum[1], 6);
    EXPECT_EQ(st.minimum[0], 1);
    EXPECT_EQ(st.mean[2], -99);
    EXPECT_EQ(st.variance[2], -99);
}

TEST(CodeExpansion, PlainExpansionAndShortCounts) {
    float table[512];
    for (int c = 0; c < 256; ++c) {
        table[2 * c] = float(c);
        table[2 * c + 1] = -float(c);
    }
    const std::uint8_t codes[] = {5, 255, 0};
    float out[8] = {42, 42, 42, 42, 42, 42, 42, 42};
    CodeExpansionBlock blk{codes, table, out, 3, nullptr, {}, {}, 0, {}};
    ExpandCodesToComplex(&blk);
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(out[3], -255);
    EXPECT_EQ(out[6], 42);
    ComplexRunningStat st{};
    float one[4] = {42, 42, 42, 42};
    CodeExpansionBlock single{codes, table, one, 1, &st, {}, {}, 0, {}};
    ExpandCodesToComplexStat(&single);
    EXPECT_EQ(one[0], 5);
    EXPECT_EQ(one[2], 42);
    EXPECT_EQ(st.count, 1);
    CodeExpansionBlock none{codes, table, one, 0, &st, {}, {}, 0, {}};
    ExpandCodesToComplexStat(&none);
    EXPECT_EQ(st.count, 1);
}

}  // namespace
