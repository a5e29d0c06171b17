/*
 * Runs both KML writers on a known scene, loads the written file back and compares names,
 * coordinates and table rows. The shipped templates check the normal path, while a small template
 * built here shows how existing rows, a null quick look and an absent second folder are handled.
 * The remaining tests cover failed loads and saves, and a save killed part way. Each fixture test
 * works in its own temporary folder, which is removed afterwards.
 */
#include <gtest/gtest.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "KMLExport.h"
#include "VisibleFiles.h"
#include "XMLDocument.h"
#include "plat/process.h"

namespace {

// The random suffix keeps runs at the same time apart, and the folder starts out empty, which the
// file listings in the kill test rely on.
class Kml : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("darur-kml-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Path(const char* n) const { return (dir / n).string(); }
    std::filesystem::path dir;
};

// Points are given as latitude, longitude, height, the reverse of the order in which KML prints
// the first two. The four corners differ from each other, so a swapped index shows up in the
// expected strings.
KMLData Scene() {
    KMLData d;
    // The scene and its centre point have different names, so a value written into the wrong
    // placemark is noticed.
    d.strName = "Scene 7";
    d.aCorners[0] = {55.0, 37.0, 0};  // lower left
    d.aCorners[1] = {55.0, 38.0, 0};  // lower right
    d.aCorners[2] = {56.0, 38.0, 0};  // upper right
    d.aCorners[3] = {56.0, 37.0, 0};  // upper left
    d.strPointName = "Centre 7";
    d.ptCentre = {55.5, 37.25, 12.34};
    d.strSatellite = "Sat-1";
    d.strDate = "05.03.2024";
    return d;
}

// An empty path reads the node itself, any other path a node below it. The buffer starts empty, so
// a read that stores nothing gives an empty string. The longest value read here, a ring of five
// tuples of 26 characters, takes 130 of the 512 bytes.
std::string Value(CXMLDocument& doc, CXMLNode n, const char* path) {
    char buf[512] = "";
    if (*path)
        doc.GetNodeValue(n, path, buf, sizeof buf);
    else
        doc.GetNodeValue(n, buf, sizeof buf);
    return buf;
}

// The (label, value) rows of a description table.
std::vector<std::pair<std::string, std::string>> Rows(CXMLDocument& doc, CXMLNode table) {
    std::vector<std::pair<std::string, std::string>> out;
    CXMLNodeList rows = doc.GetNodes(table, "tr");
    for (long i = 0; i < rows.length(); ++i) {
        CXMLNodeList cells = doc.GetNodes(rows.item(i), "td");
        out.emplace_back(Value(doc, cells.item(0), ""), Value(doc, cells.item(1), ""));
    }
    return out;
}

// The first argument is the latitude, yet 37.25 is printed first. The trailing space is part of
// the format and is compared too.
TEST(KmlCoordinates, TupleFormat) {
    EXPECT_EQ(strKMLCoordinates({55.5, 37.25, 0}), "37.2500000,55.5000000,0.0 ");
}

TEST_F(Kml, SceneOutlineFromTheShippedTemplate) {
    const std::string out = Path("scene.kml");
    ASSERT_TRUE(EditKML(out.c_str(), Scene()));
    CXMLDocument doc;
    ASSERT_TRUE(doc.Load(out.c_str()));  // libxml2 parses what was written
    CXMLNodeList folders = doc.GetNodes("kml/Document/Folder");
    // ASSERT stops the test here, since the lines below read items 0 and 1.
    ASSERT_GE(folders.length(), 2);
    CXMLNode f = folders.item(0);
    EXPECT_EQ(Value(doc, f, "Placemark/name"), "Scene 7");
    const std::string ring =
        Value(doc, f, "Placemark/Polygon/outerBoundaryIs/LinearRing/coordinates");
    // The ring closes on its first corner.
    EXPECT_EQ(ring,
              "37.0000000,55.0000000,0.0 38.0000000,55.0000000,0.0 38.0000000,56.0000000,0.0 "
              "37.0000000,56.0000000,0.0 37.0000000,55.0000000,0.0 ");
    const auto rows = Rows(doc, doc.GetNode(f, "Placemark/description/table"));
    // Seven rows in all means that the shipped table starts without rows, because EditKML appends
    // and does not clear.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], std::make_pair(std::string("Satellite"), std::string("Sat-1")));
    EXPECT_EQ(rows[1], std::make_pair(std::string("Observation date"), std::string("05.03.2024")));
    // The height 12.34 is printed with one decimal, so 12.3 is expected.
    EXPECT_EQ(rows[2].second, "37.2500000,55.5000000,12.3 ");
    // Each corner row shows the corner its label names.
    EXPECT_EQ(rows[3],
              std::make_pair(std::string("Left Upper"), std::string("37.0000000,56.0000000,0.0 ")));
    EXPECT_EQ(rows[4], std::make_pair(std::string("Right Upper"),
                                      std::string("38.0000000,56.0000000,0.0 ")));
    EXPECT_EQ(rows[5],
              std::make_pair(std::string("Left Lower"), std::string("37.0000000,55.0000000,0.0 ")));
    EXPECT_EQ(rows[6], std::make_pair(std::string("Right Lower"),
                                      std::string("38.0000000,55.0000000,0.0 ")));
    CXMLNode c = folders.item(1);
    EXPECT_EQ(Value(doc, c, "Placemark/name"), "Centre 7");
    EXPECT_EQ(Value(doc, c, "Placemark/Point/coordinates"), "37.2500000,55.5000000,12.3 ");
    // Untouched template content passes through.
    EXPECT_NE(doc.strGetXML().find("sceneOutline"), std::string::npos);
}

// The overlay takes four corners without the closing one, unlike the ring of the outline. The
// centre point goes to the first folder here, not to the second.
TEST_F(Kml, GroundOverlayFromTheShippedTemplate) {
    const std::string out = Path("ql.kml");
    ASSERT_TRUE(EditKML_ql(out.c_str(), "scene_ql.bmp", Scene()));
    CXMLDocument doc;
    ASSERT_TRUE(doc.Load(out.c_str()));
    CXMLNode o = doc.GetNode("kml/Document/GroundOverlay");
    EXPECT_EQ(Value(doc, o, "name"), "Scene 7");
    EXPECT_EQ(Value(doc, o, "Icon/href"), "scene_ql.bmp");
    EXPECT_EQ(Value(doc, o, "gx:LatLonQuad/coordinates"),
              "37.0000000,55.0000000,0.0 38.0000000,55.0000000,0.0 38.0000000,56.0000000,0.0 "
              "37.0000000,56.0000000,0.0 ");
    EXPECT_EQ(Rows(doc, doc.GetNode(o, "description/table")).size(), 7u);
    EXPECT_EQ(Value(doc, doc.GetNode("kml/Document/Folder"), "Placemark/name"), "Centre 7");
}

// One template for both writers: the overlay and the single folder each hold a table with three
// rows, so the same input shows one writer replacing rows and the other keeping them. The href has
// a value, to show whether it survives.
const char* kTemplateRows =
    "<kml xmlns=\"http://www.opengis.net/kml/2.2\" "
    "xmlns:gx=\"http://www.google.com/kml/ext/2.2\"><Document>"
    "<GroundOverlay><name/><Icon><href>keep.png</href></Icon><gx:LatLonQuad><coordinates/></"
    "gx:LatLonQuad>"
    "<description><table><tr><td>a</td></tr><tr><td>b</td></tr><tr><td>c</td></tr></table></"
    "description>"
    "</GroundOverlay>"
    "<Folder><Placemark><name/><Polygon><outerBoundaryIs><LinearRing><coordinates/></LinearRing></"
    "outerBoundaryIs>"
    "</Polygon><description><table><tr><td>a</td></tr><tr><td>b</td></tr><tr><td>c</td></tr></"
    "table></description>"
    "<Point><coordinates/></Point></Placemark></Folder>"
    "</Document></kml>";

TEST_F(Kml, TemplateRowsAreReplacedOrKept) {
    const std::string tpl = Path("t.kml");
    std::ofstream(tpl) << kTemplateRows;
    const std::string ql = Path("ql.kml"), scene = Path("scene.kml");
    // The null quick look must leave "keep.png" in place, which is checked below.
    ASSERT_TRUE(EditKML_qlFrom(tpl.c_str(), ql.c_str(), nullptr, Scene()));
    CXMLDocument q;
    ASSERT_TRUE(q.Load(ql.c_str()));
    // Three old rows removed and seven added give 7; had they been kept, the count would be 10.
    EXPECT_EQ(Rows(q, q.GetNode("kml/Document/GroundOverlay/description/table")).size(), 7u);
    EXPECT_EQ(Value(q, q.GetNode("kml/Document/GroundOverlay"), "Icon/href"), "keep.png");
    // Only one folder: the outline is filled, the centre placemark of a second folder skipped.
    ASSERT_TRUE(EditKMLFrom(tpl.c_str(), scene.c_str(), Scene()));
    CXMLDocument s;
    ASSERT_TRUE(s.Load(scene.c_str()));
    const auto rows = Rows(s, s.GetNode("kml/Document/Folder/Placemark/description/table"));
    // Here the three template rows stay in front, so the first new row, "Satellite", stands at
    // index 3.
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0].first, "a");
    EXPECT_EQ(rows[3].first, "Satellite");
}

// A template that cannot be loaded makes the writers return before anything is staged, so no
// output may appear. The last two calls use the shipped templates, which do load, and fail because
// the target folder does not exist.
TEST_F(Kml, FailuresAreReported) {
    const std::string out = Path("none.kml");
    EXPECT_FALSE(EditKMLFrom(Path("missing.kml").c_str(), out.c_str(), Scene()));
    EXPECT_FALSE(EditKML_qlFrom(Path("missing.kml").c_str(), out.c_str(), "x", Scene()));
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_FALSE(EditKML(Path("no/such/folder/out.kml").c_str(), Scene()));
    EXPECT_FALSE(EditKML_ql(Path("no/such/folder/out.kml").c_str(), nullptr, Scene()));
}

// Both writers killed mid-save leave the old file; the next save writes the whole document.
TEST_F(Kml, AKilledSaveLeavesTheOldFile) {
    // The lambdas capture nothing, which is what lets them convert to plain function pointers.
    struct Case {
        const char* name;
        bool (*write)(const char* out);
    };
    const Case cases[] = {
        {"outline", [](const char* out) { return EditKML(out, Scene()); }},
        {"ground overlay", [](const char* out) { return EditKML_ql(out, "ql.bmp", Scene()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = Path("contour.kml");
        // Both cases use the same name; opening the stream truncates the file, so each case starts
        // again from the same old content.
        std::ofstream(out, std::ios::binary) << std::string(3000, 'o');
        // Taken after the old file is written, so that file belongs to the state that must
        // survive.
        const auto before = VisibleFiles(dir);
        // The write runs in a forked child, so the kill does not end the test itself. Expecting
        // SIGKILL also proves that the child did not finish first; otherwise the comparison below
        // would say nothing about an interrupted save.
        EXPECT_EQ(plat::RunForkedKilledAfter(100, [&] { c.write(out.c_str()); }), SIGKILL);
        EXPECT_EQ(VisibleFiles(dir), before);
        ASSERT_TRUE(c.write(out.c_str()));
        CXMLDocument doc;
        EXPECT_TRUE(doc.Load(out.c_str()));
        // After a complete save no hidden file may stay beside the result.
        EXPECT_EQ(HiddenCount(dir), 0);
    }
}

}  // namespace
