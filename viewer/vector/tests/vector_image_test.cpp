// The vector image block: layers, records, chains, growth and the conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "../../shapes/tests/ShapeScene.h"
#include "ShapeCircle.h"
#include "ShapeCurveLine.h"
#include "VectorImage.h"
#include "VectorLabel.h"
#include "VectorRecords.h"
#include "VectorTestView.h"
#include "WindowedTest.h"

namespace {

// Checks the vector image, whose data sits in one growing memory block: a 24-byte head, one
// 192-byte header for each layer, then the records, linked by raw pointers inside the block. A
// layer added later pushes the records back and a resize may move the block, so the tests follow
// the chains again after both. Polylines added as vertex vectors live in lists apart from the
// block and need no Create. The later tests cover line rasterising and label cleaning, then turn
// lists and records into shapes held by a scene's manager. The helper here counts a point chain
// for comparison with its header's counter.
int countChain(Point* p) {
    int n = 0;
    for (; p; p = p->next) ++n;
    return n;
}

TEST(VectorImage, CreateTakesTheDefaultGibibyteAndRefusesASecondCreate) {
    CVectorImage image(nullptr, nullptr);
    EXPECT_EQ(image.Add(0, VectorisedPolyLine{{1, 1}}, 1), 1);  // lists work before Create
    EXPECT_EQ(image.AddLayer(0), 0);
    ASSERT_EQ(image.Create(0), 1);
    EXPECT_EQ(image.Capacity(), 0x40000000);
    // A new block already counts its head as used, before there is a layer or a record.
    EXPECT_EQ(image.BytesInUse(), 24);
    BYTE* block = image.Block();
    // The refusal must leave the open block alone: a fresh allocation here would leave the
    // pointers into the old one dangling.
    EXPECT_EQ(image.Create(100), 0);
    EXPECT_EQ(image.Block(), block);
    image.Destroy();
    EXPECT_EQ(image.IsOpen(), 0);
    ASSERT_NE(image.ClosedLines(0), nullptr);  // the lists stay
    EXPECT_EQ(image.ClosedLines(0)->size(), 1u);
}

TEST(VectorImage, BytesInUseCountHeadHeaderAndFullRecordSizes) {
    CVectorImage image(nullptr, nullptr);
    ASSERT_EQ(image.Create(4096), 1);
    ASSERT_EQ(image.AddLayer(0x123456), 1);
    LineRecord l({{1, 2}, {3, 4}, {5, 6}});
    EXPECT_EQ(image.Add(0, l.line()), 1);
    // Head 24 plus layer header 192 makes 216; the line adds 16 fixed bytes and three vertices of
    // 8, so 40, for a total of 256.
    EXPECT_EQ(image.BytesInUse(), 24 + 192 + 40);
    PolygonRecord p({{{0, 0}, {1, 0}, {1, 1}}});
    image.Add(0, p.poly());
    // The polygon takes 16 fixed bytes, 24 for its three vertices and 4 for the one ring count:
    // 256 + 44 = 300.
    EXPECT_EQ(image.BytesInUse(), 256 + 16 + 24 + 4);
    // The head keeps the layer count and the bytes in use where other modules read them.
    int32_t count, used;
    std::memcpy(&count, image.Block() + 12, 4);
    std::memcpy(&used, image.Block() + 16, 4);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(used, image.BytesInUse());
    const VectorImageHeader* h = image.GetImageHeader(0);
    EXPECT_EQ(reinterpret_cast<const BYTE*>(h), image.Block() + 24);
    EXPECT_EQ(h->colour, 0x123456u);
    EXPECT_EQ(h->style, -1);
    // The first record follows the last header directly, and with one layer that is 24 + 192 =
    // 216.
    EXPECT_EQ(reinterpret_cast<const BYTE*>(h->firstLine), image.Block() + 216);
}

TEST(VectorImage, RecordsToAMissingLayerOrBeforeCreateChangeNothing) {
    CVectorImage image(nullptr, nullptr);
    Point p{1, 2, nullptr};
    EXPECT_EQ(image.Add(0, p), 0);
    ASSERT_EQ(image.Create(1024), 1);
    ASSERT_EQ(image.AddLayer(0), 1);
    const int used = image.BytesInUse();
    // With one layer, 0 is the sole valid index, so 1 and -1 test the bounds on both sides.
    EXPECT_EQ(image.Add(1, p), 0);
    EXPECT_EQ(image.Add(-1, p), 0);
    EXPECT_EQ(image.BytesInUse(), used);
    EXPECT_EQ(image.LayerIsEmpty(0), 1);
    // Queries on a missing layer answer with a neutral value instead of failing: empty, colour 0,
    // no font.
    EXPECT_EQ(image.LayerIsEmpty(1), 1);
    EXPECT_EQ(image.GetColor(5), 0u);
    EXPECT_EQ(image.GetFont(5), nullptr);
}

TEST(VectorImage, NegativeCountsAreRefusedInsteadOfTakenAsSizes) {
    CVectorImage image(nullptr, nullptr);
    ASSERT_EQ(image.Create(1024), 1);
    ASSERT_EQ(image.AddLayer(0), 1);
    LineRecord l({{1, 2}});
    // The count is falsified after the record is built, so its memory still holds one vertex and
    // Add has nothing but the count to judge by.
    l.line().n = -5;
    EXPECT_EQ(image.Add(0, l.line()), 0);
    PolygonRecord p({{{0, 0}, {1, 0}, {1, 1}}});
    p.poly().k = -1;
    EXPECT_EQ(image.Add(0, p.poly()), 0);
    EXPECT_EQ(image.BytesInUse(), 24 + 192);
    // A count whose record could not fit any block is refused before a byte is copied.
    l.line().n = 0x10000000;
    // At 8 bytes a vertex, 0x10000000 vertices need 0x80000000 bytes, one more than a signed
    // 32-bit size can hold. The capacity must stay 1024 too, so the refusal has to come before any
    // growth.
    EXPECT_EQ(image.Add(0, l.line()), 0);
    EXPECT_EQ(image.Capacity(), 1024);
    EXPECT_EQ(image.GetImageHeader(0)->numLines, 0);
}

TEST(VectorImage, AddLayerMovesEveryRecordAndKeepsTheChains) {
    CVectorImage image(nullptr, nullptr);
    // Two layers alone need 24 + 2 * 192 = 408 bytes, so the second AddLayer already outgrows the
    // 256.
    ASSERT_EQ(image.Create(256), 1);  // small: the layers and records make it grow
    ASSERT_EQ(image.AddLayer(1), 1);
    ASSERT_EQ(image.AddLayer(2), 1);
    // Points alternate between the layers, so layer 0 gets x = 0, 2, 4 and layer 1 gets 1, 3.
    // Lines go to layer 1 and texts to layer 0, which interleaves the chains in memory and makes
    // each link skip over foreign records.
    for (int i = 0; i < 5; ++i) {
        Point p{float(i), float(10 * i), nullptr};
        image.Add(i % 2, p);
        LineRecord l({{float(i), 0}, {0, float(i)}});
        image.Add(1, l.line());
        Text t{float(i), 0, "label", 0, 'C', 0, nullptr};
        image.Add(0, t);
    }
    // The position is kept as an offset, because AddLayer may move the block and an address taken
    // before it would then mean nothing.
    const ptrdiff_t firstPointBefore = reinterpret_cast<BYTE*>(image.GetImageHeader(0)->firstPoint) - image.Block();
    // The new header goes between the existing headers and the records, so every record moves back
    // by 192 bytes and every link and first or last pointer has to follow.
    ASSERT_EQ(image.AddLayer(0xABCDEF), 1);
    EXPECT_EQ(image.GetNumLayer(), 3);
    EXPECT_EQ(reinterpret_cast<BYTE*>(image.GetImageHeader(0)->firstPoint) - image.Block(),
              firstPointBefore + 192);
    std::vector<float> xs;
    for (Point* p = image.SetFirstPoint(0); p; p = image.GetNextPoint()) xs.push_back(p->x);
    EXPECT_EQ(xs, (std::vector<float>{0, 2, 4}));
    int lines = 0;
    for (Line* l = image.SetFirstLine(1); l; l = image.GetNextLine()) {
        EXPECT_EQ(l->n, 2);
        // The vertices are a flat run of floats, x before y, so index 0 is the x of the first
        // vertex, which was set to the line's number.
        EXPECT_EQ(l->Vertices()[0], float(lines));
        ++lines;
    }
    EXPECT_EQ(lines, 5);
    // The counter in the header and the real length of the chain are kept separately; a link lost
    // in the move would show as a difference here.
    EXPECT_EQ(image.GetImageHeader(1)->numPoints, countChain(image.GetImageHeader(1)->firstPoint));
    EXPECT_EQ(image.GetColor(2), 0xABCDEFu);
    EXPECT_EQ(image.GetStyle(2), -1);
    EXPECT_EQ(image.GetPaintMode(2), 1);
    EXPECT_EQ(image.LayerIsEmpty(2), 1);
    // Invariant: head + headers + records.
    EXPECT_EQ(image.BytesInUse(), 24 + 3 * 192 + 5 * 16 + 5 * 32 + 5 * 32);
}

TEST(VectorImage, LongLinesGrowTheBlockAsOftenAsNeededWithoutCuttingARecord) {
    CVectorImage image(nullptr, nullptr);
    // One record takes 16 + 80000 bytes, more than the whole 65536-byte block, so a single growth
    // step that ignored the record size could cut it short.
    ASSERT_EQ(image.Create(0x10000), 1);
    ASSERT_EQ(image.AddLayer(0), 1);
    std::vector<FloatPoint> v(10000);
    for (int i = 0; i < 10000; ++i) v[static_cast<size_t>(i)] = {float(i), float(-i)};
    LineRecord l(v);
    for (int k = 0; k < 3; ++k) ASSERT_EQ(image.Add(0, l.line()), 1);
    EXPECT_GE(image.Capacity(), image.BytesInUse());
    // Growth keeps to multiples of 65536. The 240264 bytes in use at the end therefore need at
    // least four of them, 262144.
    EXPECT_EQ(image.Capacity() % 0x10000, 0);
    EXPECT_EQ(image.BytesInUse(), 24 + 192 + 3 * (16 + 80000));
    int n = 0;
    for (Line* line = image.SetFirstLine(0); line; line = image.GetNextLine(), ++n) {
        ASSERT_EQ(line->n, 10000);
        // Checking the last vertex proves that the tail of the record was copied as well; its x is
        // at float 2 * 9999 and its y right behind.
        EXPECT_EQ(line->Vertices()[2 * 9999], 9999.0f);
        EXPECT_EQ(line->Vertices()[2 * 9999 + 1], -9999.0f);
    }
    EXPECT_EQ(n, 3);
}

TEST(VectorImage, ResizeRefusesToShrinkAndRelocatesEveryLink) {
    CVectorImage image(nullptr, nullptr);
    ASSERT_EQ(image.Create(2048), 1);
    ASSERT_EQ(image.AddLayer(0), 1);
    for (int i = 0; i < 4; ++i) {
        Circle c{float(i), 1, 2, i % 2, nullptr};
        image.Add(0, c);
    }
    // The refusal goes by the capacity and not by the contents: 24 + 192 + 4 * 24 = 312 bytes
    // would fit into 1024.
    EXPECT_EQ(image.Resize(1024), 0);
    ASSERT_EQ(image.Resize(1 << 20), 1);
    EXPECT_EQ(image.Capacity(), 1 << 20);
    // The bounds are taken after the resize, so a link still pointing into the former block would
    // normally fall outside them.
    const BYTE* lo = image.Block();
    const BYTE* hi = lo + image.BytesInUse();
    int n = 0;
    for (Circle* c = image.SetFirstCircle(0); c; c = image.GetNextCircle(), ++n) {
        EXPECT_GE(reinterpret_cast<BYTE*>(c), lo);
        EXPECT_LT(reinterpret_cast<BYTE*>(c), hi);
        EXPECT_EQ(c->x, float(n));
    }
    EXPECT_EQ(n, 4);
    const BYTE* last = reinterpret_cast<BYTE*>(image.GetImageHeader(0)->lastCircle);
    // The last circle added ends exactly where the used bytes end, and a circle record is 24 bytes
    // long.
    EXPECT_EQ(last, hi - 24);
}

TEST(VectorImage, CursorsEndAtNullAndStayThere) {
    CVectorImage image(nullptr, nullptr);
    ASSERT_EQ(image.Create(1024), 1);
    ASSERT_EQ(image.AddLayer(0), 1);
    Text t{1, 2, "a", 0, 'C', 0, nullptr};
    image.Add(0, t);
    ASSERT_NE(image.SetFirstText(0), nullptr);
    EXPECT_EQ(image.GetNextText(), nullptr);
    // Asking again after the end must not step through a null record or start over.
    EXPECT_EQ(image.GetNextText(), nullptr);
    EXPECT_EQ(image.SetFirstText(3), nullptr);
}

TEST(VectorImage, AttributesPaintModesAndTheRedrawFlag) {
    CVectorImage image(nullptr, nullptr);
    // The flag is up from construction, so the first paint is due even before there is a block.
    EXPECT_EQ(image.IsRedrawRequired(), 1);
    ASSERT_EQ(image.Create(1024), 1);
    ASSERT_EQ(image.AddLayer(0), 1);
    image.ClearRedraw();
    image.SetSize(0, 7);
    EXPECT_EQ(image.IsRedrawRequired(), 1);
    EXPECT_EQ(image.GetSize(0), 7);
    image.SetTextAlign(0, 0x10005);
    EXPECT_EQ(image.GetTextAlign(0), 0x10005u);
    LOGFONTA f{};
    f.lfHeight = -12;
    std::strcpy(f.lfFaceName, "Sans");
    image.SetFont(0, &f);
    ASSERT_NE(image.GetFont(0), nullptr);
    EXPECT_STREQ(image.GetFont(0)->lfFaceName, "Sans");
    // The mode comes first and the layer second, the reverse of the other setters. Layer -1
    // reaches layer 0 here, so it acts as a wildcard and not as an index.
    image.SetPaintMode(0, -1);
    EXPECT_EQ(image.GetPaintMode(0), 0);
    image.SetPaintMode(1, 9);  // inside the ten entries of a new image
    EXPECT_EQ(image.GetPaintMode(9), 1);
    // The valid entries are 0 to 9 whatever the number of layers; index 10 throws instead of
    // writing past them.
    EXPECT_THROW(image.SetPaintMode(1, 10), std::invalid_argument);
    // A later Create clears the modes of the existing entries.
    image.Destroy();
    ASSERT_EQ(image.Create(1024), 1);
    EXPECT_EQ(image.GetPaintMode(9), 0);
}

TEST(VectorImage, LayerWithOnlyPolygonsIsNotEmpty) {
    CVectorImage image(nullptr, nullptr);
    ASSERT_EQ(image.Create(1024), 1);
    ASSERT_EQ(image.AddLayer(0), 1);
    PolygonRecord p({{{0, 0}, {4, 0}, {4, 4}}});
    image.Add(0, p.poly());
    // The emptiness test has to look at the polygons as well as the other record kinds, or such a
    // layer could be passed over.
    EXPECT_EQ(image.LayerIsEmpty(0), 0);
}

TEST(RasterizeLine, WalksFromOneStepAfterTheSecondEndToTheFirst) {
    std::vector<BYTE> r(20 * 10, 0);
    // The raster is stored row by row, 20 bytes each. The walk runs from x = 0 towards x = 10 and
    // steps before it writes, so pixel 0 stays clear.
    RasterizeLine(r.data(), 10, 5, 0, 5, 20, 10, 7);
    for (int x = 0; x < 20; ++x) EXPECT_EQ(r[5 * 20 + x], (x >= 1 && x <= 10) ? 7 : 0) << x;

    std::fill(r.begin(), r.end(), 0);
    // The walk starts at (1, 1) and its first step already lands on (0, 0), which is why a single
    // pixel is set.
    RasterizeLine(r.data(), 0, 0, 1, 1, 20, 10, 3);
    EXPECT_EQ(r[0], 3);
    EXPECT_EQ(std::count(r.begin(), r.end(), 3), 1);

    // A segment far beyond both borders: every row it crosses, nothing outside.
    std::fill(r.begin(), r.end(), 0);
    // The segment spans y = -5 to 15, but the raster has rows 0 to 9; the other steps must be
    // dropped before they become an index outside the buffer.
    RasterizeLine(r.data(), 4, 15, 4, -5, 20, 10, 9);
    for (int y = 0; y < 10; ++y) EXPECT_EQ(r[static_cast<size_t>(y) * 20 + 4], 9) << y;
    EXPECT_EQ(std::count(r.begin(), r.end(), 9), 10);
}

// Kind 'N' stops at the first character that cannot belong to a number and shortens a run of zeros
// at the end of the decimals to one: 12.500 gives 12.50 and -3.000 gives -3.0. Without a decimal
// point the zeros count, so 100 stays. The length cuts first, which turns 12.500xyz with length 3
// into "12.".
TEST(LabelText, TrimsAndCleansNumericFields) {
    struct Case {
        const char* field;
        int length;
        int kind;
        const char* shown;
    } cases[] = {
        {"  12.500  ", 10, 'N', "12.50"}, {"  -3.000  ", 10, 'N', "-3.0"}, {"  ABC  ", 7, 'C', "ABC"},
        {"\t10.000", 7, 'N', "10.0"},    {"42abc", 5, 'N', "42"},         {"100", 3, 'N', "100"},
        {"7.00", 4, 'N', "7.0"},         {"12.500xyz", 3, 'N', "12."},    {"", 4, 'N', ""},
    };
    for (const Case& c : cases) {
        char out[256];
        EXPECT_STREQ(LabelText(c.field, c.length, c.kind, out), c.shown) << c.field;
    }
    std::string wide(300, 'x');
    char out[256];
    // The output buffer has 256 bytes, so 255 characters and the terminator are the most it can
    // take.
    EXPECT_EQ(std::strlen(LabelText(wide.c_str(), 300, 'C', out)), 255u);
}

// An image of 100 x 80 pixels: inside is 0 < x < 99, 0 < y < 79.
struct ShapesFixture : WindowedTest {
    void SetUp() override {
        WindowedTest::SetUp();
        scenePtr = std::make_unique<Scene>(100, 80);
    }
    // The scene goes before the base class tears down, in reverse order of SetUp; left to the
    // member's destructor it would outlive the base TearDown.
    void TearDown() override {
        scenePtr.reset();
        WindowedTest::TearDown();
    }
    // Collects the curves in the manager's order and leaves out other shapes. The pointers are
    // borrowed, so they must not be used after the scene is reset.
    std::vector<CShapeCurveLine*> curves() {
        std::vector<CShapeCurveLine*> out;
        for (int i = 0; i < scenePtr->manager->NumShape(); ++i)
            if (auto* c = dynamic_cast<CShapeCurveLine*>(scenePtr->manager->GetShape(i))) out.push_back(c);
        return out;
    }
    CShapeManager* manager() { return scenePtr->manager.get(); }

    std::unique_ptr<Scene> scenePtr;
    // Declared before the image, which keeps a pointer to it: members are destroyed in reverse
    // order, so the view outlives the image.
    VectorTestView view{100, 80};
    CVectorImage image{nullptr, &view};
};

TEST_F(ShapesFixture, RingInsideBecomesAClosedCurveOfItsDistinctVertices) {
    image.Add(0, VectorisedPolyLine{{10, 10}, {50, 10}, {50, 40}, {10, 10}}, 1);
    sFeatureArray f;
    f.kind = "Polygon";
    // The feature names its polylines by range, here one starting at index 0, and its attributes
    // are expected on the shape made from that polyline.
    f.first = 0;
    f.count = 1;
    f.attributes[CString("Name")] = CString("field");
    image.SetFeatures({f});
    ASSERT_EQ(image.LoadVectorAsShapesList(manager(), 0), 1);
    auto c = curves();
    ASSERT_EQ(c.size(), 1u);
    // The fourth vertex repeats the first. The closed state already expresses that edge, so three
    // vertices remain.
    ASSERT_EQ(c[0]->VertexCount(), 3);
    EXPECT_EQ(c[0]->Vertex(2), CPoint(50, 40));
    EXPECT_EQ(c[0]->IsClosed(), 1);
    EXPECT_EQ(c[0]->IsComplete(), 1);
    EXPECT_EQ(c[0]->GetAttributes().at(CString("Name")), CString("field"));
}

TEST_F(ShapesFixture, ClippedRingsFollowTheBorderRules) {
    // Wholly outside: no shape.
    image.Add(0, VectorisedPolyLine{{-10, -10}, {-20, -10}, {-20, -20}}, 1);
    // One inside vertex between outside ones: entry crossing, vertex, exit crossing; the
    // completing double-click drops the exit crossing; open.
    image.Add(0, VectorisedPolyLine{{50, -20}, {50, 40}, {150, 40}}, 1);
    // One outside vertex between inside ones: cut at the border, still closed.
    image.Add(0, VectorisedPolyLine{{10, 10}, {50, 10}, {50, 200}, {10, 40}, {10, 10}}, 1);
    ASSERT_EQ(image.LoadVectorAsShapesList(manager(), 0), 1);
    auto c = curves();
    ASSERT_EQ(c.size(), 2u);
    ASSERT_EQ(c[0]->VertexCount(), 2);
    // The segment from (50, -20) to (50, 40) enters at y = 0. The next one leaves at x = 99, and
    // that crossing (99, 40) is the one dropped.
    EXPECT_EQ(c[0]->Vertex(0), CPoint(50, 0));
    EXPECT_EQ(c[0]->Vertex(1), CPoint(50, 40));
    EXPECT_EQ(c[0]->IsClosed(), 0);
    EXPECT_EQ(c[1]->IsClosed(), 1);
    // 10,10  50,10  exit at y = 79 on x = 50, entry back on the segment to (10, 40).
    ASSERT_GE(c[1]->VertexCount(), 4);
    EXPECT_EQ(c[1]->Vertex(2), CPoint(50, 79));
}

TEST_F(ShapesFixture, PointsBecomeCirclesAndOpenLinesStayOpen) {
    // The point is a record and needs a block with a layer; the polyline below goes to the lists.
    // One conversion call has to pick up both.
    ASSERT_EQ(image.Create(1024), 1);
    ASSERT_EQ(image.AddLayer(0), 1);
    Point p{20.7f, 30.2f, nullptr};
    image.Add(0, p);
    image.Add(0, VectorisedPolyLine{{10, 10}, {20, 20}, {30, 10}}, 0);
    ASSERT_EQ(image.LoadVectorAsShapesList(manager(), 0), 1);
    int circles = 0;
    for (int i = 0; i < manager()->NumShape(); ++i)
        circles += dynamic_cast<CShapeCircle*>(manager()->GetShape(i)) ? 1 : 0;
    EXPECT_EQ(circles, 1);
    auto c = curves();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0]->IsClosed(), 0);
    EXPECT_EQ(manager()->GetScale(), 1.0);
}

}  // namespace
