#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "IceyeFormat.h"
#include "IceyeUnit.h"
#include "MemoryMapRDP.h"
#include "RecordingMeter.h"
#include "product_fixture.h"

#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#include "Needs.h"
#endif

using namespace iceye;
using namespace iceye_test;

namespace {

const std::string kGrdStem = "ICEYE_GRD_54549_20210427T215124_hollow_10x10pixels_fake_0";

class Grd : public ::testing::Test {
protected:
    void SetUp() override {
        tif = SamplePath("iceye/" + kGrdStem + ".tif");
        if (!std::filesystem::exists(tif)) GTEST_SKIP() << "ICEYE GRD sample missing: " << tif;
        xml = dir.Write(kGrdStem + ".xml",
                        ReadFile(std::string(DARUR_SOURCE_DIR) + "/formats/IceyePlug/tests/data/" +
                                 kGrdStem + ".xml"));
        std::error_code ec;
        std::filesystem::create_symlink(tif, dir.File(kGrdStem + ".tif"), ec);
    }
    std::string Convert(const std::string& kind, Subset window = {}) {
        const MetadataDocument doc = LoadMetadataDocument(xml);
        const std::string out = dir.File("out/" + kind + ".rdp");
        std::filesystem::create_directories(dir.File("out"));
        Output_unit unit(kind, 1, out, kind, doc);
        RecordingMeter meter;
        unit.Convert(&window, &meter);
        return out;
    }
    TempDir dir;
    std::string tif, xml;
};

TEST_F(Grd, TheImageKeepsItsSamplesAndTheTagsDescribeAGroundRangeProduct) {
    auto reader = CreateFormat(xml);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->GetDataType(), 3);  // unsigned 16-bit, not complex
    const std::string out = Convert("image");
    if (!std::filesystem::exists(out)) GTEST_SKIP() << "built without the TIFF converter";
    EXPECT_FALSE(std::filesystem::exists(GrdTempPath(out)));
    const auto t0 = Tag(out, 0, 24);
    EXPECT_EQ(At<int32_t>(t0, 4), 10);
    EXPECT_EQ(At<int32_t>(t0, 12), 3);
    const auto t307 = Tag(out, 307, 168);
    EXPECT_EQ(TextAt(t307, 108, 10), "1B");
    EXPECT_EQ(TextAt(t307, 118, 50), "GRD");
    const auto g = Tag(out, 309, 984);
    ASSERT_FALSE(g.empty());
    const double duration = 27.856415 - 27.093679;
    EXPECT_NEAR(At<double>(g, 24), duration, 1e-9);
    EXPECT_NEAR(At<double>(g, 40), 10 / duration, 1e-6);
    EXPECT_DOUBLE_EQ(At<double>(g, 88), 0.5 / 1000);
    EXPECT_DOUBLE_EQ(At<double>(g, 96), 0.5 / 1000);
    EXPECT_DOUBLE_EQ(At<double>(g, 104), 621685.2427500114 / 1000);
    EXPECT_EQ(At<int32_t>(g, 112), 1);
    EXPECT_DOUBLE_EQ(At<double>(g, 120), 621685.243 / 1000);
    EXPECT_DOUBLE_EQ(At<double>(g, 128), 0.524903202);
    EXPECT_DOUBLE_EQ(At<double>(g, 152), 1.30562747e-19);
    const auto t305 = Tag(out, 305, 284);
    EXPECT_NEAR(At<double>(t305, 176), 10 / duration, 1e-6);
    EXPECT_EQ(At<double>(t305, 268), 0.5);
}

#ifdef DARUR_HAVE_GDAL
std::vector<double> GdalPixels(const std::string& path) {
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
    if (!ds) return {};
    std::vector<double> v(100);
    const CPLErr e = GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 0, 0, 10, 10, v.data(), 10, 10,
                                  GDT_Float64, 0, 0);
    GDALClose(ds);
    return e == CE_None ? v : std::vector<double>{};
}
#endif

TEST_F(Grd, PixelsOfTheWindowAndTheirRadiometryMatchGdalsReading) {
#ifndef DARUR_HAVE_GDAL
    DARUR_NEEDS_INSTALLED(false, "GDAL is not installed: the pixels are not compared");
#else
    const std::vector<double> v = GdalPixels(tif);
    DARUR_NEEDS_INSTALLED(!v.empty(), "GDAL cannot read the GeoTIFF");
    const Subset window{2, 1, 6, 7};
    const std::string image = Convert("image", window);
    if (!std::filesystem::exists(image)) GTEST_SKIP() << "built without the TIFF converter";
    const std::string beta = Convert("beta", window), sigma = Convert("sigma", window);
    CMemoryMapRDP m, b, s;
    ASSERT_EQ(m.iRDPOpenAndLoad(image.c_str()), 0);
    ASSERT_EQ(b.iRDPOpenAndLoad(beta.c_str()), 0);
    ASSERT_EQ(s.iRDPOpenAndLoad(sigma.c_str()), 0);
    ASSERT_EQ(m.iGetW(), 6);
    ASSERT_EQ(m.iGetH(), 7);
    ASSERT_EQ(b.iGetType(), 7);
    const double k = 3.939204325311276e-08;
    const IncidencePolynomial theta = MakeIncidencePolynomial(LoadMetadataDocument(xml));
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 6; ++c) {
            const double a = v[static_cast<size_t>((1 + r) * 10 + 2 + c)];
            ASSERT_EQ(static_cast<const uint16_t*>(m.pGetRow(r))[c], a);
            const double sig = a == 0 ? 0 : 10 * std::log10(a * a * k);
            const double bet =
                a == 0 ? 0 : 10 * std::log10(a * a * k / std::sin(theta(2 + c) * M_PI / 180));
            ASSERT_NEAR(static_cast<const float*>(s.pGetRow(r))[c], sig, 1e-4);
            ASSERT_NEAR(static_cast<const float*>(b.pGetRow(r))[c], bet, 1e-4);
        }
#endif
}

TEST_F(Grd, AWindowOutsideTheGeoTiffLeavesNoOutput) {
    std::string text = ReadFile(xml);
    const size_t a = text.find("<number_of_range_samples>10<");
    ASSERT_NE(a, std::string::npos);
    text.replace(a, 28, "<number_of_range_samples>99<");
    dir.Write(kGrdStem + ".xml", text);
    const std::string out = Convert("image", Subset{50, 0, 20, 5});
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(GrdTempPath(out)));
}

TEST(GrdTempPath, TheTemporaryRasterLiesBesideTheOutput) {
    EXPECT_EQ(GrdTempPath("/out/scene_VV.rdp"), "/out/scene_VV_temp.rdp");
    EXPECT_EQ(GrdTempPath("/out.d/scene"), "/out.d/scene_temp.rdp");
}

}  // namespace
