// The real ASAR IMS sample, cut where MDS1 begins: as it stands the conversion fails cleanly;
// with two MDS records of known samples appended it converts a two-line window whose tags
// check against GDAL's geolocation GCPs and against values worked by hand from the product's
// main processing parameters and SPH.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "AsarConvert.h"
#include "FileLayer.h"
#include "GeocodData.h"
#include "RDPFormat.h"
#include "Samples.h"
#include "TempDir.h"
#include "asar_fixture.h"

#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#endif

using namespace envisat;

namespace {

constexpr double kPi = 3.14159265358979323846;
const char* const kIms =
    "envisat/ASA_IMS_1PNESA20040703_205338_000000182028_00172_12250_00001672562030318361237.N1";
constexpr int kWidth = 5177, kRecord = 20725;

class RealSample : public ::testing::Test {
protected:
    void SetUp() override {
        sample = SamplePath(kIms);
        if (!std::filesystem::exists(sample)) GTEST_SKIP() << "sample absent: " << sample;
    }
    // The sample with two records of sample (c, r) = (c % 100 + r, -(c % 7)) appended.
    std::string WithTwoRecords() {
        n1::Bytes bytes = n1::ReadFile(sample);
        for (int r = 0; r < 2; ++r) {
            n1::Bytes rec(kRecord, 0);
            for (int c = 0; c < kWidth; ++c) {
                n1::PutBE16(rec, 17 + 4 * c, static_cast<int16_t>(c % 100 + r));
                n1::PutBE16(rec, 19 + 4 * c, static_cast<int16_t>(-(c % 7)));
            }
            bytes.insert(bytes.end(), rec.begin(), rec.end());
        }
        return n1::Write(dir.File("ASA_IMS.N1"), bytes);
    }
    std::string sample;
    TempDir dir;
    asar_fixture::Messages messages;
};

TEST_F(RealSample, AsItStandsFailsCleanly) {
    const std::string out = dir.File("out.rdp");
    NoughtChoices all;
    all.sigma = all.gamma = 1;
    EXPECT_EQ(AsarToRdp(out.c_str(), sample.c_str(), 1, nullptr, all, nullptr), 0);
    EXPECT_EQ(messages.Last(), "The file is damaged or cut short: its data lie outside the file");
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST_F(RealSample, TwoLineWindowAndItsTags) {
    const std::string in = WithTwoRecords(), out = dir.File("out.rdp");
    NoughtChoices c;
    c.sigma = c.gamma = 1;
    c.linear = 1;
    c.factor[0] = 32284.94140625f;  // the product's MDS1 factor (main processing, byte 1381)
    const CreateViewStruct v = asar_fixture::View(0, 0, 0, 2);
    ASSERT_EQ(AsarToRdp(out.c_str(), in.c_str(), 1, &v, c, nullptr), 3);

    // Sigma and gamma at the product's tie points: line 0 column 0 lies on the first tie
    // point (18.71879005 degrees); line 1 is 1 / 2332 of the way to the next granule's first
    // line (18.71468163).
    CFileLayer l;
    ASSERT_TRUE(l.Open(dir.File("out(sigma).rdp").c_str(), 1, 0, 1));
    float s[2];
    l.ReadRow(s, 0, 0, 2);
    EXPECT_EQ(s[0], 0.0f);  // sample (0, 0)
    // Column 1 of line 0, sample (1, -1): 1 / 518 of the way to tie point 1 at column 518.
    const double ac = (18.71879005432129 + (19.62959098815918 - 18.71879005432129) / 518) * kPi / 180;
    EXPECT_NEAR(s[1], std::sin(ac) * 2.0 / 32284.94140625, 2e-12);
    l.ReadRow(s, 0, 1, 1);
    const double a1 = (18.71879005432129 + (18.71468162536621 - 18.71879005432129) / 2332) * kPi / 180;
    EXPECT_NEAR(s[0], std::sin(a1) * 1.0 / 32284.94140625, 1e-12);
    l.Close();
    ASSERT_TRUE(l.Open(dir.File("out(gamma).rdp").c_str(), 1, 0, 1));
    l.ReadRow(s, 0, 1, 1);
    EXPECT_NEAR(s[0], std::tan(a1) / 32284.94140625, 1e-12);
    l.Close();

    // Tag 1000: geographic, zone of FIRST_MID_LONG 12.610038 degrees.
    const auto t1000 = n1::Tag(out, 1000);
    ASSERT_EQ(t1000.size(), 170u);
    EXPECT_STREQ(reinterpret_cast<const char*>(t1000.data() + 8), "Geographic");
    EXPECT_EQ(n1::At<int32_t>(t1000, 86), 33);
    // Tag 302 from the SPH corners (the product has no map projection record).
    const auto t302 = n1::Tag(out, 302);
    const double corners[8] = {41.453451, 11.945478, 41.651359, 13.179793,
                               42.530828, 11.617278, 42.730063, 12.874773};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(n1::At<double>(t302, 8 + 8 * i), corners[i], 1e-12) << i;
    // Tag 309 from the main processing parameters, worked by hand.
    const auto t309 = n1::Tag(out, 309);
    ASSERT_EQ(t309.size(), 984u);
    const auto* d = reinterpret_cast<const Geocod_Data_Struct*>(t309.data() + 8);
    EXPECT_EQ(d->image_start_day, 1645 + 36525);
    EXPECT_NEAR(d->image_start_sec, 75218.232230, 1e-9);
    EXPECT_NEAR(d->image_duration, 18.341027, 1e-9);
    EXPECT_NEAR(d->line_rate, 30307 / 18.341027, 1e-6);
    EXPECT_EQ(d->sampling_rate, 19207680.0);
    EXPECT_NEAR(d->wave_length, 2.997928e8 / 5331004416.0, 1e-12);
    EXPECT_EQ(d->num_samples, 5177);
    EXPECT_EQ(d->num_lines, 30308);
    EXPECT_NEAR(d->range_pixel_spacing, 7.80397367e-3, 1e-9);
    EXPECT_NEAR(d->range_line_spacing, 4.04403830e-3, 1e-9);
    EXPECT_NEAR(d->near_slant_range, 5527279e-9 * 0.5 * 2.997928e8 * 0.001, 1e-9);
    EXPECT_EQ(d->flag_gnd_projection, 0);  // the SR GR ADS is empty
    EXPECT_EQ(d->subset_range_end, 5176);
    EXPECT_EQ(d->subset_azimuth_end, 1);
    EXPECT_EQ(d->num_orbit_points, 5);
    EXPECT_NEAR(d->time_interval_orbit_point, 4.585257, 1e-9);
    EXPECT_NEAR(d->st1_efemerid.x, 5350.93452, 1e-9);
    EXPECT_NEAR(d->st1_efemerid.vz, 5.53499960, 1e-12);
    EXPECT_NEAR(d->st5_efemerid.time, (1645 + 36525) * 86400.0 + 75236.573257 - 86400, 1e-6);
    EXPECT_EQ(d->sensor_look_side, -1.0);
    EXPECT_NEAR(d->semimajor, 6378.137, 1e-9);

    // Tag 321 against GDAL's geolocation GCPs at tie points 0, 5 and 10.
    const auto t321 = n1::Tag(out, 321);
    ASSERT_EQ(t321.size(), 12u + 48 * 30308);
    EXPECT_EQ(n1::At<int32_t>(t321, 8), 30308);
#ifdef DARUR_HAVE_GDAL
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(sample.c_str(), GA_ReadOnly);
    ASSERT_NE(ds, nullptr);
    ASSERT_EQ(GDALGetGCPCount(ds), 154);
    const GDAL_GCP* gcps = GDALGetGCPs(ds);
    int checked = 0;
    for (int i = 0; i < 154; ++i) {
        const int col = static_cast<int>(gcps[i].dfGCPPixel), line = static_cast<int>(gcps[i].dfGCPLine);
        const int p = col == 0 ? 0 : col == 2588 ? 1 : col == 5176 ? 2 : -1;
        if (p < 0) continue;
        const size_t row = 12 + 48 * static_cast<size_t>(line);
        EXPECT_NEAR(n1::At<double>(t321, row + 8 * p), gcps[i].dfGCPY, 1e-6) << i;
        EXPECT_NEAR(n1::At<double>(t321, row + 24 + 8 * p), gcps[i].dfGCPX, 1e-6) << i;
        ++checked;
    }
    EXPECT_EQ(checked, 42);
    GDALClose(ds);
#endif
    // The sigma file carries the same georeference.
    EXPECT_EQ(n1::Tag(dir.File("out(sigma).rdp"), 321), t321);
}

}  // namespace

namespace {

// Both samples with two records appended: the source samples of the window, and tag 321
// against every GDAL geolocation GCP at tie points 0, 5 and 10.
TEST(RealSamples, TwoRecordsAppendedAgainstGdalGcps) {
    struct Case {
        const char* file;
        int gcps;
    };
    const Case cases[] = {
        {kIms, 154},
        {"envisat/SAR_IMP_1PXESA19960808_205906_00000017G158_00458_26498_2615.E1", 143},
    };
    for (const Case& c : cases) {
        const std::string sample = SamplePath(c.file);
        if (!std::filesystem::exists(sample)) GTEST_SKIP() << "sample absent: " << sample;
        TempDir dir;
        asar_fixture::Messages messages;
        RDPFileSource head(sample);
        asaHeader mph, sph;
        ASSERT_TRUE(ReadN1Headers(head, mph, sph));
        const asaDsd* mds = sph.Dsd("MDS1");
        ASSERT_NE(mds, nullptr);
        const int width = sph.Int("LINE_LENGTH"), size = mds->recordSize;
        const bool complex = sph.Value("SAMPLE_TYPE") == "COMPLEX";
        const int ss = complex ? 4 : 2;
        ASSERT_GE(size, 17 + width * ss);
        // As it stands MDS1 starts at the end of the file: nothing is written.
        const std::string none = dir.File("none.rdp");
        EXPECT_EQ(AsarToRdp(none.c_str(), sample.c_str(), 1, nullptr, NoughtChoices{}, nullptr), 0);
        EXPECT_FALSE(std::filesystem::exists(none));
        n1::Bytes bytes = n1::ReadFile(sample);
        for (int r = 0; r < 2; ++r) {
            n1::Bytes rec(static_cast<size_t>(size), 0);
            for (int x = 0; x < width * ss / 2; ++x)
                n1::PutBE16(rec, 17 + 2 * x, static_cast<int16_t>((x * 3 + r) % 30000));
            bytes.insert(bytes.end(), rec.begin(), rec.end());
        }
        const std::string in = n1::Write(dir.File("product.N1"), bytes);
        const std::string out = dir.File("out.rdp");
        const CreateViewStruct v = asar_fixture::View(10, 0, 20, 2);
        ASSERT_EQ(AsarToRdp(out.c_str(), in.c_str(), 1, &v, NoughtChoices{}, nullptr), 1) << c.file;
        CFileLayer l;
        ASSERT_TRUE(l.Open(out.c_str(), 1, 0, 1));
        std::vector<uint16_t> row(20 * ss / 2);
        l.ReadRow(row.data(), 0, 1, 20);
        l.Close();
        for (size_t x = 0; x < row.size(); ++x)
            EXPECT_EQ(row[x], ((10 * ss / 2 + x) * 3 + 1) % 30000) << c.file << " " << x;
        const auto t321 = n1::Tag(out, 321);
        ASSERT_EQ(t321.size(), 12u + 48 * static_cast<size_t>(mds->recordCount)) << c.file;
#ifdef DARUR_HAVE_GDAL
        GDALAllRegister();
        GDALDatasetH ds = GDALOpen(sample.c_str(), GA_ReadOnly);
        ASSERT_NE(ds, nullptr);
        ASSERT_EQ(GDALGetGCPCount(ds), c.gcps);
        const GDAL_GCP* gcps = GDALGetGCPs(ds);
        const int right = width - 1, mid = [&] {
            // Tie point 5's column: the sixth GCP of the first row.
            return static_cast<int>(gcps[5].dfGCPPixel);
        }();
        int checked = 0;
        for (int i = 0; i < c.gcps; ++i) {
            const int col = static_cast<int>(gcps[i].dfGCPPixel);
            const int line = static_cast<int>(gcps[i].dfGCPLine);
            const int p = col == 0 ? 0 : col == mid ? 1 : col == right ? 2 : -1;
            if (p < 0) continue;
            const size_t at = 12 + 48 * static_cast<size_t>(line);
            EXPECT_NEAR(n1::At<double>(t321, at + 8 * p), gcps[i].dfGCPY, 1e-6) << c.file << i;
            EXPECT_NEAR(n1::At<double>(t321, at + 24 + 8 * p), gcps[i].dfGCPX, 1e-6) << c.file << i;
            ++checked;
        }
        EXPECT_EQ(checked, 3 * c.gcps / 11) << c.file;
        GDALClose(ds);
#endif
    }
}

}  // namespace
