// DXF drawings written from vector images (read back by OGR's DXF driver) and read into them.
#include <gtest/gtest.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "DXFExchange.h"
#include "FileSizeLimit.h"
#include "ResourceStrings.h"
#include "Samples.h"
#include "ScopedEnv.h"
#include "VectorImage.h"
#include "VectorRecords.h"
#include "plat/process.h"

namespace {

// Exports vector images to DXF and imports DXF back, judging the written side both as raw text and
// through GDAL's own DXF driver. ogrEntities reduces a drawing to layer and WKT pairs in file
// order, so tests can index them. The fixture gives each test a private directory and a fresh
// image, which needs a layer before objects can be added to it. The last two tests break an export
// off halfway and then check the old drawing and the number of entries in that directory.
struct OgrEntity {
    std::string layer;
    std::string wkt;
};

// The entities as the DXF driver of GDAL reads them.
std::vector<OgrEntity> ogrEntities(const std::string& path) {
    // GDALOpenEx finds the DXF driver only after registration; repeated calls are harmless.
    GDALAllRegister();
    std::vector<OgrEntity> out;
    GDALDataset* ds = static_cast<GDALDataset*>(GDALOpenEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
    // A drawing that does not open gives an empty list, so the caller's size assertion fails
    // instead of a null pointer being used.
    if (!ds) return out;
    OGRLayer* layer = ds->GetLayer(0);
    for (OGRFeature* f = layer->GetNextFeature(); f; f = layer->GetNextFeature()) {
        char* wkt = nullptr;
        if (OGRGeometry* g = f->GetGeometryRef()) {
            // The writer emits a zero z (group 30), which would otherwise show up in the WKT and
            // break the plain "LINESTRING (10 20,30 40)" comparisons.
            g->flattenTo2D();
            g->exportToWkt(&wkt);
        }
        // Both strings are copied here, before the WKT buffer and the feature that owns the layer
        // text are released. A feature without geometry gets an empty WKT.
        out.push_back({f->GetFieldAsString("Layer"), wkt ? wkt : ""});
        CPLFree(wkt);
        OGRFeature::DestroyFeature(f);
    }
    GDALClose(ds);
    return out;
}

class Dxf : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name keeps the directories apart, which the tests that count directory
        // entries rely on.
        dir = std::filesystem::temp_directory_path() /
              ("darur-dxf-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir);
        ASSERT_EQ(image.Create(4096), 1);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string path(const char* name) const { return (dir / name).string(); }
    static std::string slurp(const std::string& p) {
        // Binary mode keeps the CR LF pairs that the searched fragments spell out.
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::filesystem::path dir;
    CVectorImage image{nullptr, nullptr};
};

TEST_F(Dxf, LineIsWrittenInPixelCoordinatesAndReadByOgr) {
    image.AddLayer(0);
    LineRecord l({{10, 20}, {30, 40}});
    image.Add(0, l.line());
    const std::string out = path("one.dxf");
    ASSERT_EQ(VectorToDXF(out.c_str(), &image, 640, 480, -1), 1);
    const std::string text = slurp(out);
    // The drawing limits are the width and height passed to the export, 640 and 480.
    EXPECT_NE(text.find("  9\r\n$LIMMAX\r\n  10\r\n640\r\n  20\r\n480\r\n"), std::string::npos);
    EXPECT_NE(text.find("  0\r\nLINE\r\n  8\r\n0\r\n  10\r\n10\r\n  20\r\n20\r\n  30\r\n0.0\r\n  11\r\n30\r\n  21\r\n40\r\n"),
              std::string::npos);
    const auto e = ogrEntities(out);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].layer, "0");
    // y is not flipped against the height: 20 stays 20 rather than becoming 480 - 20 = 460.
    EXPECT_EQ(e[0].wkt, "LINESTRING (10 20,30 40)");
}

TEST_F(Dxf, SegmentsPointsLayerTableAndChosenLayer) {
    for (int i = 0; i < 9; ++i) image.AddLayer(0);
    LineRecord l({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}});
    image.Add(2, l.line());
    Point p{5, 6, nullptr};
    image.Add(2, p);
    Point q{7, 8, nullptr};
    image.Add(3, q);
    const std::string all = path("all.dxf"), two = path("two.dxf");
    ASSERT_EQ(VectorToDXF(all.c_str(), &image, 100, 100, -1), 1);
    ASSERT_EQ(VectorToDXF(two.c_str(), &image, 100, 100, 2), 1);
    const auto e = ogrEntities(all);
    // A polyline becomes one LINE per pair of neighbouring vertices: five vertices give 4
    // entities, then p is at index 4 and q at index 5. Layer 2 alone holds 4 + 1 = 5.
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e[4].wkt, "POINT (5 6)");
    EXPECT_EQ(e[5].layer, "3");
    EXPECT_EQ(ogrEntities(two).size(), 5u);
    // The single-layer export is searched on purpose: its table still lists all nine layers, not
    // just the chosen one.
    const std::string text = slurp(two);
    // The table counts its nine entries; colours 1..7 then 1, 2.
    EXPECT_NE(text.find("  2\r\nLAYER\r\n 70\r\n    9\r\n"), std::string::npos);
    // The colour is the layer index modulo 7, plus 1: layer 6 gets 7, layer 7 wraps to 1 and layer
    // 8 gets 2.
    EXPECT_NE(text.find("  2\r\n7\r\n  70\r\n  0\r\n  62\r\n  1\r\n"), std::string::npos);
    EXPECT_NE(text.find("  2\r\n8\r\n  70\r\n  0\r\n  62\r\n  2\r\n"), std::string::npos);
    EXPECT_NE(text.find("  2\r\n6\r\n  70\r\n  0\r\n  62\r\n  7\r\n"), std::string::npos);
}

// A layer saved as DXF and loaded back over its image lies on the same pixels.
TEST_F(Dxf, WrittenFileReadsBackOnTheSameImagePoints) {
    image.AddLayer(0);
    image.AddLayer(0);
    LineRecord l({{10.5f, 20.25f}, {30, 40}, {50, 60}});
    image.Add(0, l.line());
    Point p{12, 34, nullptr};
    image.Add(0, p);
    const std::string out = path("back.dxf");
    ASSERT_EQ(VectorToDXF(out.c_str(), &image, 200, 100, 0), 1);
    const std::string before = slurp(out);
    // Layer 0 was exported, and the empty layer 1 receives the result, so the originals cannot be
    // mistaken for what was read.
    ASSERT_EQ(DXFToVector(&image, out.c_str(), 1), 1);
    // Importing must not touch its source file.
    EXPECT_EQ(slurp(out), before);
    Point* r = image.SetFirstPoint(1);
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->x, 12);
    EXPECT_FLOAT_EQ(r->y, 34);
    std::vector<std::vector<float>> segments;
    // SetFirstLine starts the walk through layer 1 and GetNextLine continues it until null.
    for (Line* s = image.SetFirstLine(1); s; s = image.GetNextLine()) {
        // The three-vertex polyline returns as two separate lines sharing the point (30, 40); the
        // joined shape is not rebuilt. Vertices() holds x and y alternately.
        ASSERT_EQ(s->n, 2);
        segments.push_back({s->Vertices()[0], s->Vertices()[1], s->Vertices()[2], s->Vertices()[3]});
    }
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0], (std::vector<float>{10.5f, 20.25f, 30, 40}));
    EXPECT_EQ(segments[1], (std::vector<float>{30, 40, 50, 60}));
}

TEST_F(Dxf, GroupsAreReadWhateverTheLineEndsAndTheLastByteCounts) {
    image.AddLayer(0);
    // Bare line feeds, small letters, no newline after the last value.
    const std::string text =
        "0\nsection\n2\nentities\n0\npoint\n8\n0\n10\n125.5\n20\n-7.25\n0\nline\n8\n0\n10\n1\n20\n2\n11\n3\n21\n40";
    ASSERT_EQ(DXFTextToVector(&image, text, 0), 1);
    Point* p = image.SetFirstPoint(0);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->x, 125.5f);
    EXPECT_FLOAT_EQ(p->y, -7.25f);
    Line* l = image.SetFirstLine(0);
    ASSERT_NE(l, nullptr);
    // Index 3 is the y of the second end, taken from the final "40" that has no line break after
    // it.
    EXPECT_FLOAT_EQ(l->Vertices()[3], 40);
}

TEST_F(Dxf, OnlyPointAndLineEntitiesOfTheEntitiesSection) {
    image.AddLayer(0);
    const std::string polyline =
        "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nPOLYLINE\r\n  8\r\n0\r\n 10\r\n1\r\n 20\r\n2\r\n 11\r\n3\r\n 21\r\n4\r\n"
        "  0\r\nLWPOLYLINE\r\n 10\r\n1\r\n 20\r\n2\r\n 11\r\n3\r\n 21\r\n4\r\n  0\r\nLINE\r\n 10\r\nx\r\n 20\r\n2\r\n"
        " 11\r\n3\r\n 21\r\n4\r\n  0\r\nENDSEC\r\n  0\r\nSECTION\r\n  2\r\nBLOCKS\r\n  0\r\nPOINT\r\n 10\r\n1\r\n 20\r\n1\r\n"
        "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    // POLYLINE and LWPOLYLINE carry the same coordinate groups as a LINE yet are skipped by name,
    // and the POINT is skipped because it lies in BLOCKS. The call still succeeds, since an
    // ENTITIES section was found.
    EXPECT_EQ(DXFTextToVector(&image, polyline, 0), 1);
    EXPECT_EQ(image.LayerIsEmpty(0), 1);  // the LINE with a broken number is left out too
    // Success depends on the section, not on what it holds: no ENTITIES gives 0, while an empty
    // one gives 1 even without the closing EOF.
    EXPECT_EQ(DXFTextToVector(&image, "  0\nSECTION\n  2\nHEADER\n  0\nENDSEC\n  0\nEOF\n", 0), 0);
    EXPECT_EQ(DXFTextToVector(&image, "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n", 0), 1);
    EXPECT_EQ(DXFToVector(&image, path("missing.dxf").c_str(), 0), 0);
}

// assorted.dxf: one POINT and two LINE entities in its ENTITIES section, as ogrinfo lists them
// (the other LINEs lie in block definitions). It has paper limits only; the second copy also
// carries drawing limits, which change nothing: y is taken as written either way.
TEST_F(Dxf, SampleDrawingMatchesOgr) {
    const std::string sample = SamplePath("vector/dxf/assorted.dxf");
    if (!std::filesystem::exists(sample)) GTEST_SKIP() << "sample missing: " << sample;
    std::string text = slurp(sample);
    const size_t name = text.find("\n$PLIMMAX");
    // The match is the line break before $PLIMMAX. Searching back from there finds the break
    // before its "9" group code line, so the new pair goes in ahead of a whole group and does not
    // split one.
    ASSERT_NE(name, std::string::npos);
    // Before the group code line of the paper limits.
    text.insert(text.rfind('\n', name - 1) + 1, "  9\n$LIMMAX\n 10\n210.0\n 20\n297.0\n");
    const std::string limited = path("limits.dxf");
    std::ofstream(limited, std::ios::binary) << text;
    for (const std::string& file : {sample, limited}) {
        SCOPED_TRACE(file);
        bool ogrHasPoint = false;
        for (const auto& e : ogrEntities(file)) ogrHasPoint |= e.wkt == "POINT (83.5 160.0)";
        EXPECT_TRUE(ogrHasPoint);
        // A new image for each file keeps the first file's objects out of the second file's
        // counts.
        CVectorImage read{nullptr, nullptr};
        ASSERT_EQ(read.Create(4096), 1);
        read.AddLayer(0);
        ASSERT_EQ(DXFToVector(&read, file.c_str(), 0), 1);
        ASSERT_EQ(read.GetImageHeader(0)->numPoints, 1);
        EXPECT_FLOAT_EQ(read.SetFirstPoint(0)->x, 83.5f);
        EXPECT_FLOAT_EQ(read.SetFirstPoint(0)->y, 160.0f);
        ASSERT_EQ(read.GetImageHeader(0)->numLines, 2);
        Line* l = read.SetFirstLine(0);
        EXPECT_FLOAT_EQ(l->Vertices()[0], 97.0f);
        EXPECT_FLOAT_EQ(l->Vertices()[1], 159.5f);
        EXPECT_FLOAT_EQ(l->Vertices()[2], 108.5f);
        EXPECT_FLOAT_EQ(l->Vertices()[3], 132.25f);
        l = read.GetNextLine();
        // The coordinate is stored as a float, whose steps near 115 are about 0.0000076, so the
        // tolerance is needed.
        EXPECT_NEAR(l->Vertices()[2], 115.11118251928, 1e-4);
    }
}

}  // namespace

// A drawing killed mid-write leaves the old file byte for byte; the next export removes what
// the killed one left hidden beside it.
TEST_F(Dxf, AKilledExportLeavesTheOldFileAndTheNextOneSweepsItsTemporary) {
    image.AddLayer(0);
    // Each line has three vertices and so yields two LINE entities, 4000 in all, which gives the
    // export enough work to be interrupted.
    for (int i = 0; i < 2000; ++i) {
        LineRecord l({{float(i), 1}, {float(i), 100}, {float(i) + 1, 200}});
        image.Add(0, l.line());
    }
    const std::string out = path("big.dxf");
    std::ofstream(out, std::ios::binary) << "old drawing";
    // The export runs in a forked child, so the kill spares the test process and its image.
    // SIGKILL cannot be caught, hence the writer gets no chance to clean up.
    EXPECT_EQ(plat::RunForkedKilledAfter(50000, [&] { VectorToDXF(out.c_str(), &image, 4000, 300, -1); }),
              SIGKILL);
    EXPECT_EQ(slurp(out), "old drawing");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Exactly two entries: the untouched drawing and the unfinished temporary, recognised by its
    // leading dot.
    ASSERT_EQ(names.size(), 2u);
    for (const auto& n : names) EXPECT_TRUE(n == "big.dxf" || n.front() == '.') << n;
    ASSERT_EQ(VectorToDXF(out.c_str(), &image, 4000, 300, -1), 1);
    EXPECT_EQ(ogrEntities(out).size(), 4000u);
    // The finished drawing is the only entry left, so the earlier temporary is gone and the new
    // one was renamed or removed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

// A full disk mid-write: failure, a message that names the file and the cause in the user's
// language, the old drawing as it was and nothing hidden left beside it.
TEST_F(Dxf, AFullDiskIsReportedAndLeavesTheOldFile) {
    image.AddLayer(0);
    for (int i = 0; i < 2000; ++i) {
        LineRecord l({{float(i), 1}, {float(i), 100}, {float(i) + 1, 200}});
        image.Add(0, l.line());
    }
    const std::string out = path("full.dxf");
    for (const char* lang : {"1033", "1049"}) {
        SCOPED_TRACE(lang);
        ScopedEnv language("DARUR_LANG", lang);
        std::ofstream(out, std::ios::binary) << "old drawing";
        // Discards any message left from earlier work, so the one taken after the export belongs
        // to this pass.
        TakeLastConsoleMessage();
        // Starts at -1 so that the 0 checked below can only come from the export itself.
        int written = -1;
        {
            // The limit lives only in this inner block; the checks and the next pass, which writes
            // the old drawing again, run outside it.
            FileSizeLimit limit(20000);
            ASSERT_TRUE(limit.Ok());
            written = VectorToDXF(out.c_str(), &image, 4000, 300, -1);
        }
        const std::string message = TakeLastConsoleMessage().GetString();
        EXPECT_EQ(written, 0);
        EXPECT_NE(message.find(std::string(lang) == "1033" ? "not enough free space on the disk"
                                                           : "Недостаточно свободного места на диске"),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find(out), std::string::npos) << message;
        EXPECT_EQ(slurp(out), "old drawing");
        // Unlike the killed export, a failing one is still running and removes its own temporary.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    }
}
