// The two map-layer formats: registration, the coordinate grid and the vector layers.
#include <gtest/gtest.h>

#include "CartoioPlugin.h"
#include "MapGeo.h"
#include "MapShp.h"
#include "ModuleRegistry.h"
#include "PointShapeExport.h"
#include "MapManager.h"
#include "RecordingMeter.h"
#include "ViewRect.h"
#include "plat/ui/app.h"
#include "plat/ui/msgbox.h"
#include "fixtures.h"

namespace {

// Checks the plugin's two layer kinds from the format table through building to the search for
// themes by tile. The grid tests build an image in memory from settings, a point list and a
// GridView, while the vector tests load shapefiles they first write to a temporary folder. Grid
// settings and the default project live in a store outside the layer objects, so what one layer
// saves a later one reads, and fixtures or tests set their starting values explicitly. The last
// group routes a layer through a manager and an image window to see which view picks the tile.
TEST(CartoioRegistrationTest, TwoFormatsWithConstantNames) {
    EXPECT_EQ(2, cartoio::MapFormatCountProc());
    const char* grid = cartoio::MapFormatNameProc(0);
    EXPECT_STREQ("Coordinate grid", grid);
    EXPECT_STREQ("Vector layer", cartoio::MapFormatNameProc(1));
    EXPECT_EQ(grid, cartoio::MapFormatNameProc(0));  // the same text every time
    EXPECT_EQ(nullptr, cartoio::MapFormatNameProc(2));
    EXPECT_EQ(nullptr, cartoio::MapFormatNameProc(-1));
    EXPECT_EQ(nullptr, cartoio::MapFormatCreateProc(2, nullptr, nullptr));
    // The format index picks the class, and the caller owns the object returned, hence the
    // unique_ptr.
    std::unique_ptr<CMapVirtual> g(cartoio::MapFormatCreateProc(0, nullptr, nullptr));
    std::unique_ptr<CMapVirtual> s(cartoio::MapFormatCreateProc(1, nullptr, nullptr));
    EXPECT_NE(nullptr, dynamic_cast<CMapGeo*>(g.get()));
    EXPECT_NE(nullptr, dynamic_cast<CMapShp*>(s.get()));
    // The test itself registers nothing. Finding the plugin's own count function in the global map
    // shows that its record was already there.
    bool registered = false;
    for (auto& [module, record] : BGlobalMapCreateVirtualChild::ms_map)
        registered |= record->m_pCount == &cartoio::MapFormatCountProc;
    EXPECT_TRUE(registered);
}

class MapGeoTest : public ::testing::Test {
protected:
    TempDir dir;
    // 101 columns make 100 steps of 0.01 degree, which gives exactly 1 degree of longitude, and 81
    // rows give 0.8 degree of latitude.
    GridView view{101, 81, 10.3, 50.6, 0.01};  // 10.3..11.3 E, 49.8..50.6 N
    // Declared after the view because it takes the view's address: members are destroyed in
    // reverse order, so the view outlives the layer.
    CMapGeo layer{nullptr, &view};
    void SetUp() override {
        layer.Settings() = GridSettings{};  // whatever an earlier test stored
        layer.SetPointListPath(dir / "Points.txt");
        // Entries are name, latitude, longitude, the reverse of GridView, which takes longitude
        // first. "Edge" sits exactly on the top-left corner to show that the border counts as
        // inside.
        WritePointList(dir / "Points.txt", {{"In", 50.1, 10.8}, {"Out", 40, 10.8}, {"Edge", 50.6, 10.3}});
    }
};

// With neither the grid nor the points switched on, loading gives 0 rather than an error, and
// ShowMap has nothing it could show.
TEST_F(MapGeoTest, NothingToShowBuildsNothing) {
    EXPECT_EQ(0, layer.LoadDefaultMap(nullptr));
    EXPECT_EQ(0, layer.IsLoadMap());
    EXPECT_EQ(0, layer.ShowMap(1));
}

TEST_F(MapGeoTest, BuildsPointsAndGridLines) {
    layer.Settings().GridActive = 1;
    layer.Settings().PointActive = 1;
    // The image's range is widened outwards to whole steps: 10.3..11.3 becomes 10..11.5 and
    // 49.8..50.6 becomes 49.5..51. That is why lines just beyond the image are counted below.
    layer.Settings().StepGridCode = 1;  // 30'
    RecordingMeter meter;
    ASSERT_EQ(2, layer.LoadDefaultMap(&meter));
    const GridImage* image = layer.Image();
    ASSERT_NE(nullptr, image);
    ASSERT_EQ(2u, image->points.size());  // "Out" lies south of the image
    EXPECT_STREQ("In", image->labels[0].text);
    // Pixels count from the top-left corner: (10.8 - 10.3) / 0.01 = 50 across and (50.6 - 50.1) /
    // 0.01 = 50 down.
    EXPECT_NEAR(50, image->points[0].x, 1e-3);
    EXPECT_NEAR(50, image->points[0].y, 1e-3);
    // Labels run parallel to points, so dropping "Out" moves "Edge" to index 1 in both lists.
    EXPECT_STREQ("Edge", image->labels[1].text);
    // Meridians 10, 10.5, 11, 11.5 and parallels 49.5, 50, 50.5, 51.
    EXPECT_EQ(8u, image->lines.size());
    EXPECT_STREQ("Load grid...", meter.text);
    EXPECT_EQ(1, layer.ShowMap(1));
    EXPECT_EQ(1, layer.IsShowMap());
    EXPECT_EQ(1, layer.DestroyMap());
    EXPECT_EQ(0, layer.IsLoadMap());
    // A grid layer is built from settings and never from a named file, so LoadMap refuses the
    // path.
    EXPECT_EQ(-1, layer.LoadMap("x", nullptr, nullptr));
}

TEST_F(MapGeoTest, DefaultMapFromTheStoredSettings) {
    GridSettings s;
    s.PointActive = 1;
    ASSERT_TRUE(SaveGridSettings(s));
    // The answer follows each save at once, though the test does not touch the layer's own
    // Settings() in between. Either switch alone is enough for a default map to exist.
    EXPECT_EQ(1, layer.IsDefaultMapExist());
    s.PointActive = 0;
    ASSERT_TRUE(SaveGridSettings(s));
    EXPECT_EQ(0, layer.IsDefaultMapExist());
    s.GridActive = 1;
    ASSERT_TRUE(SaveGridSettings(s));
    EXPECT_EQ(1, layer.IsDefaultMapExist());
    // A new layer starts from what is stored.
    CMapGeo fresh(nullptr, &view);
    EXPECT_EQ(1, fresh.Settings().GridActive);
}

// A raster whose eastings and northings were taken as degrees spans some 237,000 meridians: its
// grid is left out (no spacing fits the window) while its points are still built.
TEST_F(MapGeoTest, AGridOfMetresTakenAsDegreesIsLeftOut) {
    GridView metres(791, 718, 102135, 2826915, 300);
    CMapGeo l(nullptr, &metres);
    l.Settings() = GridSettings{};
    l.SetPointListPath(dir / "Points.txt");
    l.Settings().GridActive = 1;
    l.Settings().PointActive = 1;
    l.Settings().StepGridCode = 0;  // 1 degree
    // Leaving the grid out is not a failed build: the result is the same 2 as for a grid that was
    // drawn, so callers have to look at the step or the lines.
    ASSERT_EQ(2, l.LoadDefaultMap(nullptr));
    ASSERT_NE(nullptr, l.Image());
    EXPECT_TRUE(l.Image()->lines.empty());
    // A step of 0 marks that no spacing was chosen.
    EXPECT_EQ(0, l.Image()->step);
}

// Without a window the image's pixels bound the lines: a 100 x 80 image over 1 by 0.8 degrees
// at 7.5 seconds (481 meridians) is drawn at 1 minute.
TEST_F(MapGeoTest, ADenseGridIsThinnedToTheImage) {
    layer.Settings().GridActive = 1;
    layer.Settings().StepGridCode = 7;
    // The result is 2 although only the grid is switched on, so it is not a count of the active
    // parts.
    ASSERT_EQ(2, layer.LoadDefaultMap(nullptr));
    ASSERT_NE(nullptr, layer.Image());
    EXPECT_DOUBLE_EQ(1.0 / 60, layer.Image()->step);
    // Meridians 10.3 .. 11.3 and parallels 49.8 .. 50.6 in whole minutes.
    EXPECT_EQ(61u + 49u, layer.Image()->lines.size());
}

TEST_F(MapGeoTest, AViewWithoutReferenceIsAFailedBuild) {
    GridView bare(10, 10, 0, 0, 1, false);
    CMapGeo l(nullptr, &bare);
    l.Settings().GridActive = 1;
    // EXPECT_GT(1, x) demands x below 1, so both 0 and a negative code pass as failure.
    EXPECT_GT(1, l.LoadDefaultMap(nullptr));
    EXPECT_EQ(0, l.IsLoadMap());
}

class MapShpTest : public ::testing::Test {
protected:
    TempDir dir;
    // 99 steps of 0.125 degree reach 22.375 E and 37.625 N, so both points written by Shapes() lie
    // inside.
    GridView view{100, 100, 10, 50, 0.125};
    void Shapes(const std::string& name) {
        ShapeBuilder(1).Point(11, 49).Point(12, 48).Write(dir / name);
    }
};

TEST_F(MapShpTest, LoadMapRefusesEmptyPathsAndUnreadableFiles) {
    CMapShp layer(nullptr, &view);
    EXPECT_EQ(-1, layer.LoadMap("", nullptr, nullptr));
    EXPECT_EQ(-1, layer.LoadMap((dir / "missing.shp").c_str(), nullptr, nullptr));
    EXPECT_EQ(kShapeErrorOpenShp, layer.LastError());
    EXPECT_TRUE(layer.Layers().empty());
    Shapes("towns");
    // A successful LoadMap returns the number of layers now held: 1 here, and 2 after a second
    // file in the next test.
    EXPECT_EQ(1, layer.LoadMap((dir / "towns.shp").c_str(), nullptr, nullptr));
    ASSERT_EQ(1u, layer.Layers().size());
    EXPECT_STREQ("towns.shp", layer.Layers()[0].Theme);
    EXPECT_EQ(2, layer.Layers()[0].image->GetImageHeader(0)->numPoints);
    // A layer opened by LoadMap is visible straight away, unlike the layers of a default project.
    EXPECT_EQ(1, layer.IsShowMap());
}

TEST_F(MapShpTest, ProjectsSavedLoadedAndRemembered) {
    Shapes("a");
    Shapes("b");
    const std::string project = dir / "layers.map";
    {
        CMapShp layer(nullptr, &view);
        // This needs a store without a default project, in which case "No map" stands in for the
        // path.
        EXPECT_EQ("No map", layer.ProjectPath());
        EXPECT_EQ(-1, layer.LoadDefaultMap(nullptr));  // no such project
        EXPECT_EQ("No map", ReadDefaultProject());
        EXPECT_TRUE(ReadRecentProjects().empty());
        ASSERT_EQ(1, layer.LoadMap((dir / "a.shp").c_str(), nullptr, nullptr));
        ASSERT_EQ(2, layer.LoadMap((dir / "b.shp").c_str(), nullptr, nullptr));
        ASSERT_TRUE(layer.SaveProject(project.c_str()));
    }
    // Nothing but SaveProject ran since the store was seen empty, so saving also makes the project
    // the default and enters it in the recent list.
    EXPECT_EQ(project, ReadDefaultProject());
    CMapShp layer(nullptr, &view);
    EXPECT_EQ(project, layer.ProjectPath());
    EXPECT_EQ("layers.map", layer.ProjectName());
    EXPECT_EQ(1, layer.IsDefaultMapExist());
    RecordingMeter meter;
    ASSERT_EQ(2, layer.LoadDefaultMap(&meter));
    EXPECT_STREQ("Loadinglayers.map...", meter.text);
    // The order of loading is kept, and the path comes back complete with the project's folder.
    EXPECT_EQ(dir / "b.shp", std::string(static_cast<const char*>(layer.Layers()[1].path)));
    EXPECT_EQ(0, layer.IsShowMap());  // loaded hidden until the viewer shows them
    EXPECT_EQ(1, layer.ShowMap(1));
    EXPECT_EQ(1, layer.IsShowMap());
    EXPECT_EQ((std::vector<std::string>{project}), ReadRecentProjects());
    CString name;
    CVectorImage* image = nullptr;
    // Index 5 lies past the two layers and is answered with -1.
    EXPECT_EQ(-1, layer.GetVectorMap(name, image, 5));
}

}  // namespace

namespace {

class ThemeSearchTest : public ::testing::Test {
protected:
    TempDir dir;
    // Top-left pixel at 55.3 N 37.6 E: tile QK23.
    GridView view{200, 200, 37.6, 55.3, 0.001};
    std::vector<std::string> boxes;
    void SetUp() override {
        // The hook records each text and answers OK, so no box waits for a user. It captures this,
        // so TearDown has to remove it before the fixture is destroyed.
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            boxes.push_back(r.text ? r.text : "");
            return IDOK;
        });
    }
    void TearDown() override { plat::ui::SetMessageBoxHook({}); }
    std::string Theme(const std::string& rel) {
        std::filesystem::create_directories(std::filesystem::path(dir / rel).parent_path());
        return dir / rel;
    }
};

TEST_F(ThemeSearchTest, LayersOfTheTileWithLabelsFromTheirTables) {
    CArray<PointObject> towns;
    PointObject a;
    a.name = "Moskva";
    a.longitude = 37.62;
    a.latitude = 55.25;
    towns.Add(a);
    PointObject b = a;
    b.name = "Outside";
    b.longitude = 40;  // east of the image: no label
    towns.Add(b);
    PointObject c = a;
    c.name = "Khimki";
    c.longitude = 37.7;
    towns.Add(c);
    ASSERT_EQ(1, Points_to_shape(Theme("QK23/PPPOINT/point.shp").c_str(), 3, towns));
    ShapeBuilder(3).Poly(3, {{37.61, 55.29, 37.7, 55.2}}).Write(Theme("QK23/DNNET/line"));
    // Both files exist, so the refusal comes from their content and not from a missing file.
    WriteBytes(Theme("QK23/DNNET/poiligon.shp"), {1, 2, 3});  // not a shapefile
    WriteBytes(Theme("QK23/DNNET/poiligon.shx"), {1, 2, 3});
    ShapeBuilder(1).Point(37.65, 55.25).Write(Theme("QK24/PPPOINT/point"));  // another tile

    CMapShp layer(nullptr, &view);
    ASSERT_EQ(1, layer.LoadMap(Theme("QK23/DNNET/line.shp").c_str(), nullptr, nullptr));
    // The refused theme is not counted, and it does not stop the search from reaching the point
    // layer.
    EXPECT_EQ(2, layer.FindThemeLayers(dir.path.string()));
    ASSERT_EQ(2u, layer.Layers().size());  // the layer loaded before is closed
    EXPECT_EQ("Drainage Line", layer.Layers()[0].row);
    EXPECT_EQ("Populated Places Point", layer.Layers()[1].row);
    for (const MapTema& t : layer.Layers()) EXPECT_STREQ("QK23", t.Theme);
    ASSERT_EQ(1u, boxes.size());  // the refused shapefile
    EXPECT_EQ("Error of openning map file !", boxes[0]);
    const auto& labels = layer.Layers()[1].labels;
    ASSERT_EQ(2u, labels.size());
    // The label text comes padded with blanks: 6 letters and 5 blanks make 11 characters.
    EXPECT_EQ("Moskva     ", labels[0].text);
    EXPECT_EQ("Khimki     ", labels[1].text);
    EXPECT_EQ('C', labels[0].kind);
}

// A grid view that an image window shows as its raster image.
class RasterGridView : public GridView {
public:
    RasterGridView(double lon, double lat, bool georef) : GridView(200, 200, lon, lat, 0.001, georef) {
        m_type = 1;
    }
};

// The tile is that of the image window's top-left pixel: the window's active view decides,
// not the view the layer was made for (here always referenced over QK23).
TEST_F(ThemeSearchTest, TheTileComesFromTheImageWindow) {
    ShapeBuilder(3).Poly(3, {{37.61, 55.29, 37.7, 55.2}}).Write(Theme("QK23/DNNET/line"));
    ASSERT_TRUE(plat::ui::EnsureApplication());
    CWnd parent;
    ASSERT_TRUE(parent.Create("CartoioParent", "p", WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 300},
                              nullptr, 0));
    struct Case {
        double lon, lat;
        bool georef;
        int found;
    };
    // In turn: a window over the tile, the same place without a reference, and a referenced place
    // elsewhere. The last two must find nothing, which shows that the layer's own view is no
    // fallback.
    for (const Case& c : {Case{37.6, 55.3, true, 1}, Case{37.6, 55.3, false, 0},
                          Case{100.0, 10.0, true, 0}}) {
        CViewRect window;
        ASSERT_TRUE(window.Create(&parent));
        ASSERT_GE(window.LoadNewLayer(new RasterGridView(c.lon, c.lat, c.georef),
                                      nullptr, 0),
                  0);
        window.SetActiveViewIndex(0, 1);
        ASSERT_NE(window.GetActiveView(), nullptr);
        // The manager points at the window and the layer at the manager, so they are declared in
        // this order and go away in reverse at the end of each pass.
        CMapManager manager(&window);
        CMapShp layer(&manager, &view);
        EXPECT_EQ(c.found, layer.FindThemeLayers(dir.path.string()))
            << c.lon << " " << c.lat << " " << c.georef;
        window.CloseAllView();
    }
}

}  // namespace
