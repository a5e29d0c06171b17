// Tile names of the theme library and the listing of a tile's theme shapefiles.
#include <gtest/gtest.h>

#include "KZRegKey.h"
#include "GlobalSettings.h"
#include "ThemeLayers.h"
#include "fixtures.h"

namespace {

TEST(MapTileNameTest, NamesByPosition) {
    struct Case {
        double lat, lon;
        const char* name;
    };
    const Case cases[] = {
        {55.3, 37.6, "QK23"},
        {-57, -170, "QA11"},
        {90, 179.9, "ZM33"},     // the northern edge belongs to the band; the first tile ends at 180
        {75.0001, 0.1, "NM11"},
        {75, 0.1, "NL13"},       // 75 is the top of band L
        {0, 0, "NF13"},          // 0 lies in band F; 0 E in the west cell of the tile from 0 to 15 E
        {-0.0001, -0.0001, "MF33"},
        {-45, 10, "NC32"},       // band C from 45 south, two latitude cells
        {-50.5, 10, "NC31"},
        {-55, 0, "UA11"},        // band A from 55 south: tiles 35 degrees wide
        {-59.9, 179, "ZA11"},
        {37.5, 180, "J2"},      // longitude 180 belongs to no tile
        {-60, 0, ""},           // nothing south of 60 south
        {-75, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.name, static_cast<const char*>(MapTileName(c.lat, c.lon))) << c.lat << " " << c.lon;
}

TEST(ThemeFilesTest, ThemeFoldersOfTheTileInTableOrder) {
    TempDir dir;
    const std::string root = dir.path.string();
    auto touch = [&](const std::string& rel) {
        std::filesystem::create_directories(std::filesystem::path(root + "/" + rel).parent_path());
        WriteBytes(root + "/" + rel, {0});
    };
    touch("QK23/DNNET/point.shp");
    touch("QK23/DNNET/line.shp");
    touch("QK23/DNNET/poiligon.shp");
    touch("QK23/DNNET/rivers.shp");
    touch("QK23/DNNET/notes.txt");
    touch("QK23/AEPOINT/point.shp");
    touch("QK23/UNKNOWN/point.shp");  // not a theme
    touch("QK24/RDLINE/line.shp");    // another tile
    const auto files = FindThemeFiles(root, "QK23");
    std::vector<std::string> rows, paths;
    for (const auto& f : files) {
        rows.push_back(f.row);
        paths.push_back(f.path);
    }
    EXPECT_EQ((std::vector<std::string>{"Aeronautical Point", "Drainage Line", "Drainage Poligon", "Drainage Point",
                                        "Drainage "}),
              rows);
    EXPECT_EQ(root + "/QK23/DNNET/line", paths[1]);
    EXPECT_TRUE(FindThemeFiles(root, "ZZ99").empty());
}

TEST(ThemeFilesTest, TableAndFeatureWords) {
    EXPECT_STREQ("AEPOINT", ThemeCodes[0].code);
    EXPECT_STREQ("Vegetation ", ThemeCodes[21].description);
    EXPECT_STREQ("Political/Oceans ", ThemeCodes[13].description);
    EXPECT_STREQ("Poligon", ThemeFeatureWord("poiligon"));
    EXPECT_STREQ("", ThemeFeatureWord("Point"));  // case-sensitive
}

TEST(ThemeFilesTest, LibraryRootFromTheSettings) {
    EXPECT_EQ("", ThemeLibraryRoot());
    CKZRegKey key;
    ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, (std::string(AppRegKey) + "\\General").c_str()));
    ASSERT_TRUE(key.SetStringValue("/data/themes", "ShapefilesDir"));
    key.Close();
    EXPECT_EQ("/data/themes", ThemeLibraryRoot());
}

}  // namespace
