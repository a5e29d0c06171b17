// The COSMO-SkyMed importer: what differs from KOMPSAT-5 (texts of table and tree, sample
// types, platform) and the real sample products, whose pixels are checked against GDAL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "CosmoFormat.h"
#include "ImportRecords.h"
#include "NullMeter.h"
#include "RDPTagFunctions.h"
#include "Samples.h"
#include "TempDir.h"
#include "hdf5_fixture.h"

#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#include "Needs.h"
#endif

using h5prod::Product;

namespace {

struct Tree : h5prod::ITree_item {
    std::vector<std::string>* lines;
    explicit Tree(std::vector<std::string>* l) : lines(l) {}
    std::unique_ptr<ITree_item> AddChild(const std::string& text) override {
        lines->push_back(text);
        return std::make_unique<Tree>(lines);
    }
};

h5prod::ConvertResult Convert(const Product& p, const std::string& out, const std::string& dataset,
                              h5prod::Window w = {}) {
    NullMeter m;
    return p.Convert({"unit", true, out, "/S01", dataset}, w, &m, cosmo::ProductVariant());
}

template <class T>
bool Tag(const std::string& path, int id, T& out) {
    std::memset(static_cast<void*>(&out), 0, sizeof out);
    return GetTag(path.c_str(), id, sizeof out, &out) != 0;
}

// The pixels of a dataset as GDAL's HDF5 driver reads them, as 16-bit unsigned values.
bool GdalPixels(const std::string& file, const std::string& dataset, std::vector<uint16_t>& px,
                std::string& skip) {
#ifdef DARUR_HAVE_GDAL
    GDALAllRegister();
    if (!GDALGetDriverByName("HDF5Image")) {
        skip = "GDAL has no HDF5 driver";
        return false;
    }
    const std::string name = "HDF5:\"" + file + "\"://" + dataset;
    GDALDatasetH ds = GDALOpen(name.c_str(), GA_ReadOnly);
    if (!ds) {
        skip = "GDAL cannot open " + name;
        return false;
    }
    const int w = GDALGetRasterXSize(ds), h = GDALGetRasterYSize(ds);
    px.assign(size_t(w) * h, 0);
    const CPLErr e = GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 0, 0, w, h, px.data(), w, h,
                                  GDT_UInt16, 0, 0);
    GDALClose(ds);
    return e == CE_None;
#else
    skip = "built without GDAL";
    return false;
#endif
}

void ExpectPixelsAsGdal(const std::string& h5, const std::string& dataset, const std::string& rdp) {
    std::vector<uint16_t> want;
    std::string skip;
    DARUR_NEEDS_INSTALLED(GdalPixels(h5, dataset, want, skip), skip);
    std::vector<uint8_t> bytes;
    int w, h, type;
    ASSERT_TRUE(fixture::ReadRaster(rdp, bytes, w, h, type));
    std::vector<uint16_t> got(size_t(w) * h);
    for (size_t i = 0; i < got.size(); ++i) {
        if (type == 1) got[i] = bytes[i];
        else std::memcpy(&got[i], bytes.data() + 2 * i, 2);
    }
    EXPECT_EQ(got, want);
}

}  // namespace

TEST(CosmoReader, TableAndTreeShowAttributeTexts) {
    TempDir dir;
    const std::string path = fixture::WriteProduct(dir.File("csk.h5"), {});
    {
        H5::H5File f(path, H5F_ACC_RDWR);
        H5::Group root = f.openGroup("/");
        root.removeAttr("Satellite ID");
        fixture::WriteDoublesAttr(root, "Satellite ID", {1, 2, 3, 4, 5, 6}, {3, 2});
        fixture::WriteDoubleAttr(root, "Half", 0.5);
    }
    auto p = Product::Open(path);
    ASSERT_TRUE(p);
    const auto rows = p->TableRows(cosmo::ProductVariant());
    EXPECT_EQ(rows[1].second, "ARRAY [3x2]");
    EXPECT_EQ(rows[11], (std::pair<std::string, std::string>("Bits per Sample", "16")));
    std::vector<std::string> lines;
    Tree root(&lines);
    p->FillTree(root, cosmo::ProductVariant());
    for (const char* want : {"Half = 0.5", "Bits per Sample = 16", "Satellite ID = ARRAY [3x2]",
                             "Map Projection Zone = 33", "Polarisation = HH"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end()) << want;
}

TEST(CosmoConvert, IntegersKeepTheirTypeAndFloatsImport) {
    struct Case {
        fixture::Element e;
        bool complex;
        int type;
    } cases[] = {
        {fixture::Element::I16, true, 14}, {fixture::Element::I32, true, 16},
        {fixture::Element::U32, false, 5}, {fixture::Element::F32, true, 9},
        {fixture::Element::F32, false, 7},
    };
    for (const Case& k : cases) {
        TempDir dir;
        fixture::Options o;
        o.layers[0].element = k.e;
        o.layers[0].complex = k.complex;
        auto p = Product::Open(fixture::WriteProduct(dir.File("csk.h5"), o));
        const std::string out = dir.File("scene.rdp");
        ASSERT_EQ(Convert(*p, out, "SBI").status, h5prod::kConvertDone);
        int32_t t0[6];
        ASSERT_TRUE(Tag(out, 0, t0));
        EXPECT_EQ(t0[3], k.type);
        importrec::ProductTypeTag pt;
        ASSERT_TRUE(Tag(out, 307, pt));
        EXPECT_STREQ(pt.platform, "Cosmo SkyMed");
    }
}

TEST(CosmoConvert, DoublePrecisionSamplesAreRefusedWithAMessage) {
    TempDir dir;
    fixture::Options o;
    o.layers[0].element = fixture::Element::F64;
    auto p = Product::Open(fixture::WriteProduct(dir.File("csk.h5"), o));
    const std::string out = dir.File("scene.rdp");
    const auto r = Convert(*p, out, "SBI");
    EXPECT_EQ(r.status, h5prod::kConvertFailed);
    EXPECT_NE(r.message.find("8 bytes"), std::string::npos) << r.message;
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(CosmoConvert, FixturePixelsMatchGdal) {
    TempDir dir;
    fixture::Options o;
    o.layers[0].element = fixture::Element::U16;
    o.layers[0].complex = false;
    const std::string h5 = fixture::WriteProduct(dir.File("csk.h5"), o);
    auto p = Product::Open(h5);
    const std::string out = dir.File("scene.rdp");
    ASSERT_EQ(Convert(*p, out, "SBI").status, h5prod::kConvertDone);
    ExpectPixelsAsGdal(h5, "S01/SBI", out);
}

TEST(CosmoSamples, DetectedGroundRangeProductImports) {
    const std::string h5 = SamplePath("cosmo_skymed/CSK_DGM.h5");
    if (!std::filesystem::exists(h5)) GTEST_SKIP() << "sample absent: " << h5;
    auto p = Product::Open(h5);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Width(), 10);
    EXPECT_EQ(p->Height(), 20);
    EXPECT_EQ(p->LayerCount(), 1);  // no "Image Layers": counted from the groups
    TempDir dir;
    const auto units = p->Units(dir.File("dgm.rdp"));
    ASSERT_EQ(units.size(), 2u);
    NullMeter m;
    const auto r = p->Convert(units[0], {}, &m, cosmo::ProductVariant());
    ASSERT_EQ(r.status, h5prod::kConvertDone) << r.message;
    int32_t t0[6];
    ASSERT_TRUE(Tag(units[0].file, 0, t0));
    EXPECT_EQ(std::vector<int32_t>(t0, t0 + 6), (std::vector<int32_t>{24, 10, 20, 3, 0, 1}));
    uint8_t prj[170];
    ASSERT_TRUE(Tag(units[0].file, 1000, prj));
    EXPECT_STREQ(reinterpret_cast<char*>(prj + 8), "Geographic");
    importrec::GeoCoordTag c;
    ASSERT_TRUE(Tag(units[0].file, 302, c));
    EXPECT_GT(c.corner[0], 40.0);  // latitude first
    EXPECT_LT(c.corner[1], 20.0);
    uint8_t datum[136];
    ASSERT_TRUE(Tag(units[0].file, 1001, datum));
    double a;
    std::memcpy(&a, datum + 108, 8);
    EXPECT_NEAR(a, 6378.137, 1e-3);
    // The sample carries no timing or orbit attributes: no geocoding record.
    EXPECT_EQ(r.skippedTags, (std::vector<int>{309, 305}));
    ExpectPixelsAsGdal(h5, "S01/SBI", units[0].file);
    ASSERT_EQ(p->Convert(units[1], {}, &m, cosmo::ProductVariant()).status, h5prod::kConvertDone);
    ExpectPixelsAsGdal(h5, "S01/QLK", units[1].file);
}

TEST(CosmoSamples, GeocodedUtmProductImports) {
    const std::string h5 = SamplePath("cosmo_skymed/CSK_GEC.h5");
    if (!std::filesystem::exists(h5)) GTEST_SKIP() << "sample absent: " << h5;
    auto p = Product::Open(h5);
    ASSERT_TRUE(p);
    TempDir dir;
    const std::string out = dir.File("gec.rdp");
    const auto r = Convert(*p, out, "SBI", {2, 3, 4, 5});
    ASSERT_EQ(r.status, h5prod::kConvertDone) << r.message;
    EXPECT_TRUE(r.skippedTags.empty());
    uint8_t prj[170];
    ASSERT_TRUE(Tag(out, 1000, prj));
    EXPECT_STREQ(reinterpret_cast<char*>(prj + 8), "UTM");
    int32_t hemisphere, zone;
    std::memcpy(&hemisphere, prj + 82, 4);
    std::memcpy(&zone, prj + 86, 4);
    EXPECT_EQ(hemisphere, 1);
    EXPECT_EQ(zone, 33);
    importrec::GeoCoordTag c;
    ASSERT_TRUE(Tag(out, 302, c));
    EXPECT_NEAR(c.corner[1], 275592, 1);  // easting second
    EXPECT_GT(c.corner[0], 4.9e6);
    EXPECT_EQ(GetSizeTag(out.c_str(), 309), 0);
    int32_t t303[6];
    ASSERT_TRUE(Tag(out, 303, t303));
    EXPECT_EQ(std::vector<int32_t>(t303, t303 + 6), (std::vector<int32_t>{24, 1, 10, 20, 2, 3}));
}
