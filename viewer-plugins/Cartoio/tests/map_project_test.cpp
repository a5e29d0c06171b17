// ".map" layer projects and the project values of the settings.
#include <gtest/gtest.h>

#include "GlobalSettings.h"
#include "KZRegKey.h"
#include "MapProject.h"
#include "fixtures.h"
#include "plat/profile.h"

namespace {

// Takes layer projects through a round trip: WriteProjectFile gives each layer its own "MAP n"
// section, counted from 1, and ReadProjectFile returns them in that order. Several tests change
// single keys with the profile functions between writing and reading, to see which damage ends the
// reading, which values are converted and which layers are skipped. The last test leaves files
// aside for the registry values, where RememberProject keeps the default project and the recent
// list.
MapTemaStyle Layer(const char* theme) {
    MapTemaStyle t;
    t.Theme = theme;
    t.Active = 1;
    t.ColorAll = 0xFF8000;
    t.Font.charSet = 204;
    t.Font.height = -13;
    t.Font.weight = 700;
    std::strcpy(t.Font.faceName, "Arial");
    return t;
}

TEST(MapProjectTest, KeysAndTheirTextForms) {
    TempDir dir;
    const std::string path = dir / "roads.map";
    ASSERT_TRUE(WriteProjectFile(path, {Layer("roads.shp"), Layer("rivers")}));
    // The pairs stand in file order, because the keys are compared by index. Colours are
    // lower-case hex without a prefix (0xFF8000 gives ff8000), other numbers are signed decimals.
    const std::pair<const char*, const char*> expected[] = {
        {"Theme", "roads.shp"}, {"Active", "1"},     {"TextActive", "0"},   {"Style", "-10"},
        {"SizeAll", "1"},       {"SizeX", "1"},      {"SizeY", "1"},        {"Background", "0"},
        {"HorzPos", "0"},       {"VertPos", "0"},    {"TextValue", "0"},    {"ColorAll", "ff8000"},
        {"ColorLimits", "0"},   {"ColorBK", "0"},    {"ColorFont", "ffffff"}, {"CharSet", "204"},
        {"FontHeight", "-13"},  {"Escapement", "0"}, {"Italic", "0"},       {"Orientation", "0"},
        {"PitchAndFamily", "0"}, {"StrikeOut", "0"}, {"Underline", "0"},    {"Weight", "700"},
        {"Width", "0"},         {"FaceName", "Arial"}};
    const auto keys = plat::ProfileKeys(path, "MAP 1");
    // Has to be an ASSERT: the loop runs to keys.size() and would read past expected if there were
    // more keys.
    ASSERT_EQ(std::size(expected), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(expected[i].first, keys[i]);
        EXPECT_EQ(expected[i].second, plat::ReadProfileString(path, "MAP 1", expected[i].first)) << expected[i].first;
    }
    EXPECT_EQ("rivers", plat::ReadProfileString(path, "MAP 2", "Theme"));
    EXPECT_TRUE(plat::ProfileKeys(path, "MAP 3").empty());

    const auto back = ReadProjectFile(path);
    ASSERT_EQ(2u, back.size());
    // The file holds only the theme; the full path is the project's folder joined with it.
    EXPECT_EQ(dir / "roads.shp", std::string(static_cast<const char*>(back[0].path)));
    EXPECT_EQ(0xFF8000u, back[0].ColorAll);
    EXPECT_EQ(-10, back[0].Style);
    EXPECT_EQ(204, back[0].Font.charSet);
    EXPECT_EQ(-13, back[0].Font.height);
    EXPECT_STREQ("Arial", back[0].Font.faceName);
}

TEST(MapProjectTest, ReadingStopsAtAnIncompleteSection) {
    TempDir dir;
    const std::string path = dir / "p.map";
    ASSERT_TRUE(WriteProjectFile(path, {Layer("a"), Layer("b"), Layer("c")}));
    // A null value removes the key. Reading then ends at MAP 2 and does not go on to the intact
    // MAP 3, so one layer of three is left.
    plat::WriteProfileString("MAP 2", "FaceName", nullptr, path.c_str());
    const auto back = ReadProjectFile(path);
    ASSERT_EQ(1u, back.size());
    EXPECT_STREQ("a", static_cast<const char*>(back[0].Theme));
    EXPECT_TRUE(ReadProjectFile(dir / "missing.map").empty());
}

TEST(MapProjectTest, LayersWithoutFontFaceLoad) {
    TempDir dir;
    const std::string path = dir / "p.map";
    MapTemaStyle plain;  // a new layer: no font chosen
    plain.Theme = "roads";
    ASSERT_TRUE(WriteProjectFile(path, {plain, plain}));
    // The fallback "missing" tells a key that is present but empty from one that is absent. Only
    // the face name may be empty without ending the project.
    EXPECT_EQ("", plat::ReadProfileString(path, "MAP 1", "FaceName", "missing"));
    EXPECT_EQ(2u, ReadProjectFile(path).size());
    // Other empty values still end the project.
    plat::WriteProfileString("MAP 2", "Weight", "", path.c_str());
    EXPECT_EQ(1u, ReadProjectFile(path).size());
}

TEST(MapProjectTest, ValuesThatAreNoNumbers) {
    TempDir dir;
    const std::string path = dir / "p.map";
    ASSERT_TRUE(WriteProjectFile(path, {Layer("a")}));
    // Unreadable numbers do not end the reading: "abc" gives 0, "12px" gives its leading 12, and
    // "zz", having no hex digits, gives colour 0.
    plat::WriteProfileString("MAP 1", "Style", "abc", path.c_str());
    plat::WriteProfileString("MAP 1", "SizeAll", "12px", path.c_str());
    plat::WriteProfileString("MAP 1", "CharSet", "460", path.c_str());  // low eight bits kept
    plat::WriteProfileString("MAP 1", "ColorBK", "zz", path.c_str());
    plat::WriteProfileString("MAP 1", "FaceName", "A face name far longer than thirty-one characters", path.c_str());
    const auto back = ReadProjectFile(path);
    ASSERT_EQ(1u, back.size());
    EXPECT_EQ(0, back[0].Style);
    EXPECT_EQ(12, back[0].SizeAll);
    // 460 is 256 + 204, so 204 is left.
    EXPECT_EQ(460 & 0xFF, back[0].Font.charSet);
    EXPECT_EQ(0u, back[0].ColorBK);
    // An overlong face name is cut to 31 characters, and the layer is still loaded.
    EXPECT_EQ(31u, std::strlen(back[0].Font.faceName));
}

TEST(MapProjectTest, ThemesStayInsideTheProjectFolder) {
    // The depth may never fall below the folder: "sub/../../x" goes 1, 0, then above it. "a/.."
    // ends on the folder itself and names nothing within it, while "..x" is an ordinary folder
    // name. Both kinds of slash separate.
    const std::pair<const char*, bool> themes[] = {
        {"roads.shp", true},   {"sub/roads", true},     {"sub\\roads", true},    {"..x/roads", true},
        {"../roads", false},   {"sub/../../x", false},  {"..\\x", false},         {"/etc/passwd", false},
        {"\\share\\x", false}, {"C:\\maps\\x", false},  {"", false},             {"a/..", false}};
    for (const auto& [theme, inside] : themes) EXPECT_EQ(inside, ThemeInsideFolder(theme)) << theme;

    TempDir dir;
    const std::string path = dir / "p.map";
    ASSERT_TRUE(WriteProjectFile(path, {Layer("good"), Layer("../outside"), Layer("/abs/x"), Layer("also")}));
    const auto back = ReadProjectFile(path);
    // A refused theme costs only its own layer, unlike an incomplete section: "also" comes after
    // two refused ones and is still returned.
    ASSERT_EQ(2u, back.size());
    EXPECT_STREQ("good", static_cast<const char*>(back[0].Theme));
    EXPECT_STREQ("also", static_cast<const char*>(back[1].Theme));
}

TEST(MapProjectTest, SavingReplacesWholeOrNotAtAll) {
    TempDir dir;
    const std::string path = dir / "p.map";
    ASSERT_TRUE(WriteProjectFile(path, {Layer("a"), Layer("b"), Layer("c")}));
    // One layer over three: sections MAP 2 and MAP 3 of the longer project would reappear on
    // reading if the file were merely updated.
    ASSERT_TRUE(WriteProjectFile(path, {Layer("z")}));
    auto back = ReadProjectFile(path);
    ASSERT_EQ(1u, back.size());  // no section left over from the longer project
    EXPECT_STREQ("z", static_cast<const char*>(back[0].Theme));
    // No temporary file stays beside it.
    int files = 0;
    // is_regular_file() adds 1 for each file, so a forgotten temporary file would make the count
    // 2.
    for (auto& e : std::filesystem::directory_iterator(dir.path)) files += e.is_regular_file();
    EXPECT_EQ(1, files);
    // A folder that cannot be written to keeps nothing and reports it.
    EXPECT_FALSE(WriteProjectFile(dir / "no/such/p.map", {Layer("a")}));
    // An empty list removes the project.
    ASSERT_TRUE(WriteProjectFile(path, {}));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ProjectRegistryTest, DefaultProjectAndRecentListWithoutDuplicates) {
    TempDir dir;
    const std::string a = dir / "a.map", b = dir / "b.map", gone = dir / "gone.map";
    // The files have to exist for the recent list to keep them; their content plays no part here.
    // "gone" is deliberately not created.
    WriteBytes(a, {'x'});
    WriteBytes(b, {'x'});
    // The second argument is the text that means no project. Passing it as the project too stores
    // it as the default but keeps it out of the recent list.
    ASSERT_TRUE(RememberProject("No map", "No map"));
    EXPECT_EQ("No map", ReadDefaultProject());
    EXPECT_TRUE(ReadRecentProjects().empty());

    // Project1 names an existing file and Project0 is missing: it moves to Project0.
    CKZRegKey key;
    ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, (std::string(AppRegKey) + "\\Viewer\\Map\\Shape").c_str()));
    ASSERT_TRUE(key.SetStringValue(b.c_str(), "Project1"));
    ASSERT_TRUE(key.SetStringValue(gone.c_str(), "Project2"));
    ASSERT_TRUE(key.SetStringValue(b.c_str(), "Project3"));
    key.Close();
    ASSERT_TRUE(RememberProject(a, "No map"));
    EXPECT_EQ(a, ReadDefaultProject());
    // From b, gone, b the list keeps the first b, drops the file that does not exist and the
    // repeat, and then appends a.
    EXPECT_EQ((std::vector<std::string>{b, a}), ReadRecentProjects());
    ASSERT_TRUE(RememberProject(b, "No map"));
    ASSERT_TRUE(RememberProject(a, "No map"));
    // Remembering a project already listed changes the default but neither repeats nor reorders
    // the list.
    EXPECT_EQ((std::vector<std::string>{b, a}), ReadRecentProjects());
}

}  // namespace
