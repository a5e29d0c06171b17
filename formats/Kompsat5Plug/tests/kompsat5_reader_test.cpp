// The HDF5 product reader over small fixture products: units, table, tree and preview.
#include <gtest/gtest.h>

#include "Kompsat5Format.h"
#include "NullMeter.h"
#include "Samples.h"
#include "TempDir.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include "hdf5_fixture.h"

using h5prod::Product;

namespace {

struct Tree : h5prod::ITree_item {
    std::vector<std::string>* lines;
    std::string prefix;
    Tree(std::vector<std::string>* l, std::string p) : lines(l), prefix(std::move(p)) {}
    std::unique_ptr<ITree_item> AddChild(const std::string& text) override {
        lines->push_back(prefix + text);
        return std::make_unique<Tree>(lines, prefix + "  ");
    }
};

std::vector<std::string> TreeLines(const Product& p, const h5prod::Variant& v) {
    std::vector<std::string> lines;
    Tree root(&lines, "");
    p.FillTree(root, v);
    return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

TEST(Kompsat5Reader, OneLayerGivesImageAndQuickLookUnits) {
    TempDir dir;
    auto p = Product::Open(fixture::WriteProduct(dir.File("k5.h5"), {}));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Width(), 12);
    EXPECT_EQ(p->Height(), 16);
    const auto units = p->Units("/out/scene.rdp");
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].name, "Image layer HH");
    EXPECT_TRUE(units[0].checked);
    EXPECT_EQ(units[0].file, "/out/scene.rdp");
    EXPECT_EQ(units[0].dataset, "SBI");
    EXPECT_EQ(units[1].name, "Quick look HH");
    EXPECT_FALSE(units[1].checked);
    EXPECT_EQ(units[1].file, "/out/scene_qlk.rdp");
    EXPECT_EQ(units[1].dataset, "QLK");
}

TEST(Kompsat5Reader, TwoLayersNameFilesByPolarisationAndKeepThemInTheFolder) {
    TempDir dir;
    fixture::Options o;
    o.layers = {fixture::Layer{}, fixture::Layer{}};
    o.layers[1].polarisation = "../../etc/HV";
    auto p = Product::Open(fixture::WriteProduct(dir.File("k5.h5"), o));
    ASSERT_TRUE(p);
    const auto units = p->Units("/out/scene.rdp");
    ASSERT_EQ(units.size(), 4u);
    EXPECT_EQ(units[0].file, "/out/scene_HH.rdp");
    EXPECT_EQ(units[1].file, "/out/scene_qlk_HH.rdp");
    EXPECT_EQ(units[2].file, "/out/scene_______etc_HV.rdp");
    EXPECT_EQ(units[3].file, "/out/scene_qlk_______etc_HV.rdp");
    EXPECT_EQ(units[2].layerGroup, "/S02");
}

TEST(Kompsat5Reader, LayerNamesHaveAtLeastTwoDigits) {
    EXPECT_EQ(h5prod::LayerGroupName(7), "/S07");
    EXPECT_EQ(h5prod::LayerGroupName(99), "/S99");
    EXPECT_EQ(h5prod::LayerGroupName(100), "/S100");
}

TEST(Kompsat5Reader, NoLayersGiveTheRootRowsOnly) {
    TempDir dir;
    fixture::Options o;
    o.imageLayers = 0;
    auto p = Product::Open(fixture::WriteProduct(dir.File("k5.h5"), o));
    ASSERT_TRUE(p);
    const auto rows = p->TableRows(kompsat5::ProductVariant());
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows[0], (std::pair<std::string, std::string>("/", "")));
    EXPECT_EQ(rows[1], (std::pair<std::string, std::string>("Satellite ID", "KMPS5")));
    EXPECT_TRUE(p->Units("/out/scene.rdp").empty());
}

TEST(Kompsat5Reader, MissingLayerCountCountsTheLayerGroups) {
    TempDir dir;
    fixture::Options o;
    o.layers = {fixture::Layer{}, fixture::Layer{}, fixture::Layer{}};
    o.imageLayersAttribute = false;
    auto p = Product::Open(fixture::WriteProduct(dir.File("k5.h5"), o));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->LayerCount(), 3);
}

TEST(Kompsat5Reader, TableShowsRawBytesAndLayerRows) {
    TempDir dir;
    auto p = Product::Open(fixture::WriteProduct(dir.File("k5.h5"), {}));
    ASSERT_TRUE(p);
    const auto rows = p->TableRows(kompsat5::ProductVariant());
    ASSERT_EQ(rows.size(), 18u);
    EXPECT_EQ(rows[11].first, "Bits per Sample");
    EXPECT_EQ(rows[11].second, "\x10");  // the stored bytes up to the first zero
    EXPECT_EQ(rows[15], (std::pair<std::string, std::string>("/S01", "")));
    EXPECT_EQ(rows[16], (std::pair<std::string, std::string>("Polarisation", "HH")));
    EXPECT_EQ(rows[17], (std::pair<std::string, std::string>("Beam ID", "ST1")));
}

TEST(Kompsat5Reader, LongTextAttributesAreReadWhole) {
    TempDir dir;
    const std::string path = fixture::WriteProduct(dir.File("k5.h5"), {});
    const std::string text(5000, 'x');
    {
        H5::H5File f(path, H5F_ACC_RDWR);
        H5::Group root = f.openGroup("/");
        root.removeAttr("Satellite ID");
        fixture::WriteStringAttr(root, "Satellite ID", text);
    }
    auto p = Product::Open(path);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->TableRows(kompsat5::ProductVariant())[1].second, text);
}

TEST(Kompsat5Reader, TreeFormatsValuesByClass) {
    TempDir dir;
    const std::string path = fixture::WriteProduct(dir.File("k5.h5"), {});
    {
        H5::H5File f(path, H5F_ACC_RDWR);
        H5::Group root = f.openGroup("/");
        fixture::WriteDoubleAttr(root, "Half", 0.5);
        fixture::WriteDoublesAttr(root, "Grid", {1, 2, 3, 4, 5, 6}, {3, 2});
    }
    auto p = Product::Open(path);
    ASSERT_TRUE(p);
    const auto lines = TreeLines(*p, kompsat5::ProductVariant());
    EXPECT_TRUE(Has(lines, "Bits per Sample = 16.000000"));
    EXPECT_TRUE(Has(lines, "Half = 0.500000"));
    EXPECT_TRUE(Has(lines, "Map Projection Zone = 33.000000"));
    EXPECT_TRUE(Has(lines, "S01"));
    EXPECT_TRUE(Has(lines, "  Polarisation = HH"));
    EXPECT_TRUE(Has(lines, "  SBI"));
    EXPECT_TRUE(Has(lines, "    Column Spacing = 1.500000"));
    // A group lists its members before its own attributes.
    const auto s01 = std::find(lines.begin(), lines.end(), "S01");
    const auto qlk = std::find(lines.begin(), lines.end(), "  QLK");
    const auto pol = std::find(lines.begin(), lines.end(), "  Polarisation = HH");
    EXPECT_LT(s01, qlk);
    EXPECT_LT(qlk, pol);
}

TEST(Kompsat5Reader, TreeWalkEndsOnALinkCycle) {
    TempDir dir;
    const std::string path = fixture::WriteProduct(dir.File("k5.h5"), {});
    {
        H5::H5File f(path, H5F_ACC_RDWR);
        ASSERT_GE(H5Lcreate_hard(f.getId(), "/", f.getId(), "/S01/loop", H5P_DEFAULT, H5P_DEFAULT), 0);
    }
    auto p = Product::Open(path);
    ASSERT_TRUE(p);
    const auto lines = TreeLines(*p, kompsat5::ProductVariant());
    EXPECT_TRUE(Has(lines, "  loop"));
    EXPECT_LT(lines.size(), 200u);
}

TEST(Kompsat5Reader, PreviewIsTheQuickLookUpsideDownInPaddedRows) {
    TempDir dir;
    const std::string path = dir.File("k5.h5");
    {
        H5::H5File f(path, H5F_ACC_TRUNC);
        H5::Group g = f.createGroup("/S01");
        hsize_t dims[2] = {2, 3};
        H5::DataSet d = g.createDataSet("QLK", H5::PredType::STD_U8LE, H5::DataSpace(2, dims));
        const uint8_t v[6] = {1, 2, 3, 4, 5, 6};
        d.write(v, H5::PredType::NATIVE_UINT8);
    }
    auto p = Product::Open(path);
    ASSERT_TRUE(p);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(p->Preview(px, w, h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    const std::vector<uint8_t> want{4, 4, 4, 5, 5, 5, 6, 6, 6, 0, 0, 0,
                                    1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0, 0};
    EXPECT_EQ(px, want);
}

TEST(Kompsat5Reader, RowsArriveInFileOrder) {
    TempDir dir;
    fixture::Options o;
    o.layers[0].rows = 25;
    o.layers[0].complex = false;
    auto p = Product::Open(fixture::WriteProduct(dir.File("k5.h5"), o));
    ASSERT_TRUE(p);
    struct Sink : h5prod::IExport {
        std::vector<int> first;
        bool PutRow(const uint8_t* row, int bpp, int n) override {
            EXPECT_EQ(bpp, 2);
            EXPECT_EQ(n, 4);
            int16_t v;
            std::memcpy(&v, row, 2);
            first.push_back(v);
            return true;
        }
    } sink;
    ASSERT_TRUE(p->ReadRows("/S01", "SBI", {2, 0, 4, 25}, sink));
    ASSERT_EQ(sink.first.size(), 25u);
    for (int r = 0; r < 25; ++r) EXPECT_EQ(sink.first[r], fixture::Sample(r, 2, 0));
}

TEST(Kompsat5Reader, WindowsOutsideTheDatasetAreRefused) {
    TempDir dir;
    auto p = Product::Open(fixture::WriteProduct(dir.File("k5.h5"), {}));
    ASSERT_TRUE(p);
    struct Sink : h5prod::IExport {
        bool PutRow(const uint8_t*, int, int) override { return true; }
    } sink;
    for (h5prod::Window w : {h5prod::Window{-1, 0, 2, 2}, h5prod::Window{11, 0, 2, 2},
                             h5prod::Window{0, 15, 2, 2}, h5prod::Window{0, 0, -3, 2}}) {
        std::string why;
        EXPECT_FALSE(p->ReadRows("/S01", "SBI", w, sink, &why));
        EXPECT_FALSE(why.empty());
    }
}

TEST(Kompsat5Reader, FilesThatAreNotHdf5OrLackTheLayoutAnswerEmpty) {
    TempDir dir;
    EXPECT_FALSE(Product::Open(dir.Write("not.h5", "plain text, not HDF5")));
    EXPECT_FALSE(Product::Open(dir.File("missing.h5")));
    const std::string sample = SamplePath("hdf5_generic/complex.h5");
    if (!std::filesystem::exists(sample)) GTEST_SKIP() << "sample absent: " << sample;
    auto p = Product::Open(sample);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Width(), 0);
    EXPECT_EQ(p->LayerCount(), 0);
    std::vector<uint8_t> px;
    int w, h;
    EXPECT_FALSE(p->Preview(px, w, h));
    EXPECT_FALSE(TreeLines(*p, kompsat5::ProductVariant()).empty());
}

TEST(Kompsat5Reader, TruncatedFilesAreRefusedOrReadSafely) {
    TempDir dir;
    const std::string path = fixture::WriteProduct(dir.File("k5.h5"), {});
    const std::vector<uint8_t> bytes = ReadBytes(path);
    ASSERT_FALSE(bytes.empty());
    for (size_t n = 0; n < bytes.size(); n += 257) {
        const std::string cut = dir.Write("cut.h5", std::vector<unsigned char>(bytes.begin(), bytes.begin() + n));
        auto p = Product::Open(cut);
        if (!p) continue;
        p->TableRows(kompsat5::ProductVariant());
        p->Units("/out/x.rdp");
        TreeLines(*p, kompsat5::ProductVariant());
        std::vector<uint8_t> px;
        int w, h;
        p->Preview(px, w, h);
        NullMeter m;
        const std::string out = dir.File("cut.rdp");
        const auto r = p->Convert({"u", true, out, "/S01", "SBI"}, {}, &m, kompsat5::ProductVariant());
        if (r.status != h5prod::kConvertDone) {
            EXPECT_FALSE(std::filesystem::exists(out)) << n;
        }
        std::filesystem::remove(out);
    }
}

// Integers of a size no native type has (3, 5, 6 or 7 bytes) are read by the library as the
// next native size, which the rows' buffer did not hold: they are refused before any read.
TEST(Kompsat5Reader, ElementsOfNoNativeSizeAreRefused) {
    for (const size_t bytes : {size_t(3), size_t(5), size_t(6), size_t(7)}) {
        SCOPED_TRACE(bytes);
        TempDir dir;
        fixture::Options o;
        o.layers[0].complex = false;
        const std::string path = fixture::WriteProduct(dir.File("k5.h5"), o);
        {
            H5::H5File f(path, H5F_ACC_RDWR);
            H5::Group g = f.openGroup("/S01");
            g.unlink("SBI");
            H5::IntType type(H5::PredType::STD_I32LE);
            type.setSize(bytes);
            const hsize_t dims[2] = {16, 12};
            g.createDataSet("SBI", type, H5::DataSpace(2, dims));
        }
        auto p = Product::Open(path);
        ASSERT_TRUE(p);
        struct Sink : h5prod::IExport {
            bool PutRow(const uint8_t*, int, int) override { return true; }
        } sink;
        std::string why;
        EXPECT_FALSE(p->ReadRows("/S01", "SBI", {0, 0, 12, 16}, sink, &why));
        EXPECT_EQ(why, "unsupported element size");
    }
}
