// Areas of interest and merged layers as GDAL/OGR reads them back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <memory>
#include <sstream>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "FileSizeLimit.h"
#include "ResourceStrings.h"
#include "ShapeMifReader.h"
#include "TempDir.h"
#include "VectorImage.h"
#include "plat/process.h"
#include "plat/staged_file.h"
#include "ViewVirtual.h"

namespace {

// Pixel (x, y) to longitude 10 + x / 100, latitude 50 - y / 100; pixels with x < 0 fail.
class AffineView : public CViewVirtual {
public:
    int PrepareImage(CWnd*, CMeterInfoBase*) override { return 1; }
    int GetInfoEx() override { return 1; }
    const char* GetTitle() override { return "affine"; }
    int GetSizePixel() override { return 1; }
    int GetNumRasterOperation() override { return 0; }
    void DrawRect(HDC, unsigned char*, int, int, int, int, int, int, int, double, int, int,
                  int) override {}
    void SetScale(double) override {}
    // Accepts only channel 0 without the display transform, so an export that asked for anything
    // else would convert nothing. Pixel (2, 3) becomes 10.02, 49.97; on failure p is left alone.
    int FileToMap(SPoint& p, int channel, bool affine) override {
        if (channel != 0 || affine || p.x < 0) return 0;
        p = {10 + p.x / 100, 50 - p.y / 100};
        return 1;
    }
};

// unique_ptr does not call its deleter for null, so a dataset that failed to open needs no special
// case.
struct Closer {
    void operator()(GDALDataset* d) const { GDALClose(d); }
};
using Dataset = std::unique_ptr<GDALDataset, Closer>;

// Opens with GDAL directly, not through the reader under test, so the written files are judged
// independently. The result is null when the file cannot be opened as vector data.
Dataset Open(const std::string& path) {
    return Dataset(static_cast<GDALDataset*>(
        GDALOpenEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr)));
}

// x and y are a corner here: Rect(name, 2, 3, 10, 5) spans 2 to 12 and 3 to 8.
ShapeParam Rect(const char* name, double x, double y, double w, double h) {
    ShapeParam s(TypeRect, 1);
    RectDescript r{x, y, w, h, 0, 0};
    s.SetParameters(&r);
    s.name = name;
    s.comment = "c";
    return s;
}

// Here x and y are the centre and w, h the full axes: Ellipse(100, 200, 40, 20) reaches 20 pixels
// to either side and 10 up and down.
ShapeParam Ellipse(double x, double y, double w, double h) {
    ShapeParam s(TypeEleptic, 1);
    ElepticDescript e{x, y, w, h, 0, 0};
    s.SetParameters(&e);
    s.name = "ellipse";
    return s;
}

// The points are given without repeating the first one; closing the ring is left to the writer.
ShapeParam Outline(std::initializer_list<SPoint> points) {
    ShapeParam s(TypeCurveLine, 1);
    CurveLineDescrit c;
    for (const SPoint& p : points) c.vertices.Add(p);
    s.SetParameters(&c);
    s.name = "outline";
    return s;
}

// The ring belongs to the feature and dies with it, so it has to be fetched again after each
// f.reset(). The feature must hold a polygon.
OGRLinearRing* Ring(OGRFeature* f) {
    return f->GetGeometryRef()->toPolygon()->getExteriorRing();
}

}  // namespace

TEST(ShapeMifWrite, AreasBecomePolygonsOfLayerAOIArrayInBothFormats) {
    for (int shapefile : {1, 0}) {
        TempDir dir;
        const std::string path = dir.File(shapefile ? "aoi.shp" : "aoi.mif");
        CArray<ShapeParam> shapes;
        // The name has Cyrillic letters and a number sign, so reading it back also checks the text
        // encoding of both formats.
        shapes.Add(Rect("Поле №1", 2, 3, 10, 5));
        shapes.Add(Ellipse(100, 200, 40, 20));
        shapes.Add(Outline({{1, 1}, {-5, 1}, {2, 2}}));  // a vertex that does not convert
        shapes.Add(Outline({{0, 0}, {30, 0}, {30, 40}}));
        AffineView view;
        ASSERT_TRUE(CShapeMifReader().WriteAOItoShapeFile(path.c_str(), shapes, 0, &view, shapefile));

        Dataset ds = Open(path);
        ASSERT_TRUE(ds) << path;
        OGRLayer* layer = ds->GetLayer(0);
        // Both drivers name a file's one layer after the file.
        ASSERT_TRUE(layer->GetSpatialRef());
        EXPECT_TRUE(layer->GetSpatialRef()->IsGeographic());
        EXPECT_GE(layer->GetLayerDefn()->GetFieldIndex("Name"), 0);
        EXPECT_GE(layer->GetLayerDefn()->GetFieldIndex("Comment"), 0);
        // Four shapes went in. The outline with the vertex at x = -5 cannot be converted as a
        // whole and is left out entirely, not written with a vertex missing.
        ASSERT_EQ(layer->GetFeatureCount(), 3) << path;

        // GetNextFeature hands over ownership, so the feature goes straight into a unique_ptr.
        std::unique_ptr<OGRFeature> f(layer->GetNextFeature());
        EXPECT_STREQ(f->GetFieldAsString("Name"), "Поле №1");
        EXPECT_STREQ(f->GetFieldAsString("Comment"), "c");
        OGRLinearRing* r = Ring(f.get());
        ASSERT_EQ(r->getNumPoints(), 5);
        // Pixel corners of the rectangle with the first one repeated. Here the order is checked
        // too, unlike for the ellipse below.
        const double want[5][2] = {{2, 3}, {12, 3}, {12, 8}, {2, 8}, {2, 3}};
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR(r->getX(i), 10 + want[i][0] / 100, 1e-9) << i;
            EXPECT_NEAR(r->getY(i), 50 - want[i][1] / 100, 1e-9) << i;
        }

        f.reset(layer->GetNextFeature());
        r = Ring(f.get());
        // One vertex every 5 degrees makes 72, and the repeated first vertex closes the ring.
        ASSERT_EQ(r->getNumPoints(), 73);
        // The shapefile writer may turn the ring round: look the 5-degree points up.
        for (int k = 0; k < 72; ++k) {
            // The angle starts on the vertical axis: k = 0 is pixel (100, 210), which is longitude
            // 11, latitude 47.9. The half axes are 20 and 10.
            const double a = k * 5.0 * M_PI / 180.0;
            const double x = 10 + (100 + 20 * std::sin(a)) / 100, y = 50 - (200 + 10 * std::cos(a)) / 100;
            bool found = false;
            // Stops at 72 because the last point only repeats the first.
            for (int i = 0; i < 72; ++i)
                found = found || (std::fabs(r->getX(i) - x) < 1e-9 && std::fabs(r->getY(i) - y) < 1e-9);
            EXPECT_TRUE(found) << k;
        }

        f.reset(layer->GetNextFeature());
        EXPECT_STREQ(f->GetFieldAsString("Name"), "outline");
        // Three vertices and the closing one.
        EXPECT_EQ(Ring(f.get())->getNumPoints(), 4);
    }
}

TEST(ShapeMifWrite, ASetupThatFailsGivesFalse) {
    TempDir dir;
    CArray<ShapeParam> shapes;
    shapes.Add(Rect("r", 0, 0, 1, 1));
    AffineView view;
    // The parent folder does not exist, so no file can be created. The failure has to come back as
    // false.
    EXPECT_FALSE(CShapeMifReader().WriteAOItoShapeFile(dir.File("no/dir/a.shp").c_str(), shapes, 0,
                                                       &view, 1));
    EXPECT_FALSE(CShapeMifReader().WriteMultiLayeredShape({}, dir.File("no/dir/m").c_str(), nullptr));
}

// A ".shp" output holds one layer: the second input's layer used to be dropped with success
// reported, and no attribute field was copied.
TEST(ShapeMifWrite, MergingIntoAShpFileKeepsEveryLayerAndItsFields) {
    TempDir dir;
    CArray<ShapeParam> one, two;
    one.Add(Rect("a", 0, 0, 10, 10));
    one.Add(Rect("b", 5, 5, 10, 10));
    two.Add(Ellipse(50, 50, 10, 10));
    AffineView view;
    const std::string a = dir.File("first.shp"), b = dir.File("second.shp");
    ASSERT_TRUE(CShapeMifReader().WriteAOItoShapeFile(a.c_str(), one, 0, &view, 1));
    ASSERT_TRUE(CShapeMifReader().WriteAOItoShapeFile(b.c_str(), two, 0, &view, 1));

    const std::string out = dir.File("merged.shp");
    // The first input's layer goes into the named file itself. The second gets a file beside it,
    // named after the output and its own layer: merged.shp and second give merged_second.shp.
    ASSERT_TRUE(CShapeMifReader().WriteMultiLayeredShape({CString(a.c_str()), CString(b.c_str())}, out.c_str(),
                                                         nullptr));
    struct Expected {
        std::string file;
        int features;
        const char* firstName;
    };
    for (const Expected& e : {Expected{out, 2, "a"}, Expected{dir.File("merged_second.shp"), 1, "ellipse"}}) {
        SCOPED_TRACE(e.file);
        Dataset ds = Open(e.file);
        ASSERT_TRUE(ds);
        ASSERT_EQ(ds->GetLayerCount(), 1);
        OGRLayer* layer = ds->GetLayer(0);
        EXPECT_EQ(layer->GetFeatureCount(), e.features);
        ASSERT_GE(layer->GetLayerDefn()->GetFieldIndex("Name"), 0);
        EXPECT_GE(layer->GetLayerDefn()->GetFieldIndex("Comment"), 0);
        std::unique_ptr<OGRFeature> f(layer->GetNextFeature());
        ASSERT_TRUE(f);
        EXPECT_STREQ(f->GetFieldAsString("Name"), e.firstName);
        // A rectangle's closed ring has five points and an ellipse's more, so this one bound fits
        // both files.
        EXPECT_GE(Ring(f.get())->getNumPoints(), 5);
    }
}

TEST(ShapeMifWrite, MergingCopiesEveryLayerWithItsGeometry) {
    TempDir dir;
    CArray<ShapeParam> one, two;
    one.Add(Rect("a", 0, 0, 10, 10));
    one.Add(Rect("b", 5, 5, 10, 10));
    two.Add(Ellipse(50, 50, 10, 10));
    AffineView view;
    const std::string a = dir.File("a/first.shp"), b = dir.File("b/second.shp");
    // The folders are made before the writes, because the writer fails when the folder of its
    // output is missing.
    std::filesystem::create_directories(dir.File("a"));
    std::filesystem::create_directories(dir.File("b"));
    ASSERT_TRUE(CShapeMifReader().WriteAOItoShapeFile(a.c_str(), one, 0, &view, 1));
    ASSERT_TRUE(CShapeMifReader().WriteAOItoShapeFile(b.c_str(), two, 0, &view, 1));

    // Without the .shp extension the output is a dataset with several layers, opened below as one.
    const std::string out = dir.File("merged");
    // The missing input in the middle is passed over: the call still succeeds and the input after
    // it is copied.
    ASSERT_TRUE(CShapeMifReader().WriteMultiLayeredShape(
        {CString(a.c_str()), CString(dir.File("missing.shp").c_str()), CString(b.c_str())},
        out.c_str(), nullptr));
    Dataset ds = Open(out);
    ASSERT_TRUE(ds);
    // Both inputs name their layer after their file; shapefile layers take the input's name.
    ASSERT_EQ(ds->GetLayerCount(), 2);
    int total = 0;
    for (int l = 0; l < 2; ++l) {
        OGRLayer* layer = ds->GetLayer(l);
        // wkbFlatten drops the Z and M variants, so only the basic geometry type is compared.
        EXPECT_EQ(wkbFlatten(layer->GetGeomType()), wkbPolygon);
        ASSERT_TRUE(layer->GetSpatialRef());
        // The counts are added up, 2 + 1, so the test does not depend on the order in which the
        // layers are listed.
        total += static_cast<int>(layer->GetFeatureCount());
        std::unique_ptr<OGRFeature> f(layer->GetNextFeature());
        ASSERT_TRUE(f);
        EXPECT_GE(Ring(f.get())->getNumPoints(), 5);
    }
    EXPECT_EQ(total, 3);
}

TEST(ShapeMifWrite, SamplePointsUntilTheFirstLineThatDoesNotMatch) {
    TempDir dir;
    const std::string path = dir.File("point_out.shp");
    // The third line does not match and ends the reading. The fourth is well formed again but must
    // not appear in the output, which leaves two points.
    std::istringstream in("1.5,-2.25,first\n30,40,a_name_of_forty_characters_is_cut_here\n"
                          "not a point\n5,6,late\n");
    ASSERT_TRUE(CShapeMifReader().WriteTestSDhape(path.c_str(), in));
    Dataset ds = Open(path);
    ASSERT_TRUE(ds);
    OGRLayer* layer = ds->GetLayer(0);
    EXPECT_EQ(wkbFlatten(layer->GetGeomType()), wkbPoint);
    EXPECT_EQ(layer->GetSpatialRef(), nullptr);
    ASSERT_EQ(layer->GetFeatureCount(), 2);
    std::unique_ptr<OGRFeature> f(layer->GetNextFeature());
    EXPECT_STREQ(f->GetFieldAsString("Name"), "first");
    // Exact comparison is fine here: 1.5 and -2.25 have exact binary values, so no rounding takes
    // place on the way.
    EXPECT_EQ(f->GetGeometryRef()->toPoint()->getX(), 1.5);
    EXPECT_EQ(f->GetGeometryRef()->toPoint()->getY(), -2.25);
    f.reset(layer->GetNextFeature());
    // The text is cut after 32 characters.
    EXPECT_STREQ(f->GetFieldAsString("Name"), "a_name_of_forty_characters_is_cu");

    std::istringstream none("");
    EXPECT_FALSE(CShapeMifReader().WriteTestSDhape(dir.File("no/dir/p.shp").c_str(), none));
}

namespace {

// Kills its process at the given point converted: the writer has written part of the set.
class KillingView : public AffineView {
public:
    // Call 200 is reached well before the end, since ten ellipses of 72 vertices need at least 720
    // conversions. Until then it converts like AffineView.
    int FileToMap(SPoint& p, int channel, bool affine) override {
        if (++m_calls == 200) plat::KillThisProcess();
        return AffineView::FileToMap(p, channel, affine);
    }

private:
    int m_calls = 0;
};

// Returns the names sorted, as directory order is not defined, so that two listings can be
// compared directly. It also deletes every entry whose name starts with a dot, so a test that
// wants to check for such entries has to look before calling this.
std::vector<std::string> VisibleNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string n = e.path().filename().string();
        if (n.front() == '.')
            std::filesystem::remove_all(e.path());
        else
            names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A set of one area named "old" at path.
void WriteOldSet(const std::string& path, int shapefile) {
    // The single rectangle named "old" differs from the later ellipses in name, feature count and
    // number of points, so old and new sets cannot be confused.
    CArray<ShapeParam> one;
    one.Add(Rect("old", 2, 3, 10, 5));
    AffineView view;
    EXPECT_TRUE(CShapeMifReader().WriteAOItoShapeFile(path.c_str(), one, 0, &view, shapefile));
}

// The set at path is still the one WriteOldSet wrote.
void ExpectOldSet(const std::string& path) {
    Dataset ds = Open(path);
    ASSERT_TRUE(ds);
    // The count and the name are checked together: the geometry and the attributes live in
    // separate files of a set, and both have to be the old ones.
    ASSERT_EQ(ds->GetLayer(0)->GetFeatureCount(), 1);
    std::unique_ptr<OGRFeature> f(ds->GetLayer(0)->GetNextFeature());
    EXPECT_STREQ(f->GetFieldAsString("Name"), "old");
}

}  // namespace

// A shapefile or MIF export killed mid-write leaves the old set of files as it was.
TEST(ShapeMifWrite, AKilledExportLeavesTheOldFiles) {
    for (int shapefile : {1, 0}) {
        SCOPED_TRACE(shapefile ? "shapefile" : "MIF");
        TempDir dir;
        const std::string path = dir.File(shapefile ? "aoi.shp" : "aoi.mif");
        WriteOldSet(path, shapefile);
        AffineView view;
        const std::vector<std::string> names = VisibleNames(dir.Path().string());
        // Both formats consist of several files. The bound makes sure that the listing compared
        // below really describes a set.
        ASSERT_GE(names.size(), 2u);
        CArray<ShapeParam> many;
        for (int i = 0; i < 10; ++i) many.Add(Ellipse(100 + i, 200, 40, 20));
        // The export runs in a child process, so the kill ends only the child. The result is the
        // signal that ended it, which proves the child did not simply finish the export.
        EXPECT_EQ(plat::RunForked([&] {
                      KillingView killing;
                      CShapeMifReader().WriteAOItoShapeFile(path.c_str(), many, 0, &killing,
                                                            shapefile);
                  }),
                  SIGKILL);
        EXPECT_EQ(VisibleNames(dir.Path().string()), names);
        ExpectOldSet(path);
        // A complete export replaces the set.
        ASSERT_TRUE(CShapeMifReader().WriteAOItoShapeFile(path.c_str(), many, 0, &view, shapefile));
        Dataset ds = Open(path);
        ASSERT_TRUE(ds);
        EXPECT_EQ(ds->GetLayer(0)->GetFeatureCount(), 10);
        // The same names as before: a complete export replaces each file of the set and adds none.
        EXPECT_EQ(VisibleNames(dir.Path().string()), names);
    }
}

// An export killed between the renames of its files leaves a mixed set; opening it completes
// the new one first.
TEST(ShapeMifWrite, ASetKilledBetweenItsRenamesIsCompletedWhenRead) {
    TempDir dir;
    const std::string path = dir.File("aoi.shp");
    CArray<ShapeParam> one;
    one.Add(Rect("old", 2, 3, 10, 5));
    AffineView view;
    ASSERT_TRUE(CShapeMifReader().WriteAOItoShapeFile(path.c_str(), one, 0, &view, 1));
    CArray<ShapeParam> many;
    for (int i = 0; i < 10; ++i) many.Add(Ellipse(100 + i, 200, 40, 20));
    EXPECT_EQ(plat::RunForked([&] {
                  int renames = 0;
                  // Installed inside the child, so the parent process keeps no hook. The first
                  // rename goes through and the kill comes before the second, which leaves one new
                  // file among old ones.
                  plat::StagedFile::SetBeforeRenameHook([&](const std::string&) {
                      if (++renames == 2) plat::KillThisProcess();
                      return true;
                  });
                  CShapeMifReader().WriteAOItoShapeFile(path.c_str(), many, 0, &view, 1);
              }),
              SIGKILL);
    CVectorImage image(nullptr, &view);
    std::vector<sFeatureArray> features;
    int kind = 0;
    // Has to come before the direct GDAL open below: it is this reader that completes the set,
    // while plain GDAL would see the files as they lie.
    ASSERT_TRUE(CShapeMifReader().ReadShapeToVectorImage(&image, CString(path.c_str()), &view,
                                                         nullptr, features, kind, nullptr));
    Dataset ds = Open(path);
    ASSERT_TRUE(ds);
    OGRLayer* layer = ds->GetLayer(0);
    ASSERT_EQ(layer->GetFeatureCount(), 10);
    // The name comes from the attribute file and the ring from the geometry file, so an old file
    // of either kind would show up as "old" or as a ring of five points.
    for (auto& f : *layer) {
        EXPECT_STREQ(f->GetFieldAsString("Name"), "ellipse");
        EXPECT_GT(Ring(f.get())->getNumPoints(), 5);
    }
    // Completing the set must also use up the hidden staged files.
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
}

// A full disk while the set is written: false, a message naming the file and the cause, and
// the old set as it was with nothing hidden left beside it.
TEST(ShapeMifWrite, AFullDiskIsReportedAndLeavesTheOldFiles) {
    for (int shapefile : {0, 1}) {
        SCOPED_TRACE(shapefile ? "shapefile" : "MIF");
        TempDir dir;
        const std::string path = dir.File(shapefile ? "aoi.shp" : "aoi.mif");
        WriteOldSet(path, shapefile);
        AffineView view;
        const std::vector<std::string> names = VisibleNames(dir.Path().string());
        CArray<ShapeParam> many;
        // In the shapefile 200 rings of 73 points at 16 bytes each are more than 230,000 bytes, so
        // the export cannot fit under the limit set below.
        for (int i = 0; i < 200; ++i) many.Add(Ellipse(100 + i, 200, 40, 20));
        // Discards any earlier message, so the one taken after the export can only come from it.
        TakeLastConsoleMessage();
        // Starts as true, so the false expected below has to come from the export.
        bool written = true;
        {
            // The limit lasts only for this block. It has to be lifted before the checks that
            // follow.
            FileSizeLimit limit(4000);
            ASSERT_TRUE(limit.Ok());
            written = CShapeMifReader().WriteAOItoShapeFile(path.c_str(), many, 0, &view, shapefile);
        }
        const std::string message = TakeLastConsoleMessage().GetString();
        EXPECT_FALSE(written);
        EXPECT_NE(message.find("not enough free space on the disk"), std::string::npos) << message;
        // The message has to name the path the caller asked for, not a temporary one used while
        // writing.
        EXPECT_NE(message.find(path), std::string::npos) << message;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
        EXPECT_EQ(VisibleNames(dir.Path().string()), names);  // (which removes hidden files)
        ExpectOldSet(path);
    }
}
