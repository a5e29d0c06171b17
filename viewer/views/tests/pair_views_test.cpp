// The blend and swipe views over two in-memory raster views: mixing by weight, recomposing
// without reading, the curtain in both orientations, and the requests passed on.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ViewBlend.h"
#include "ViewRaster.h"
#include "ViewStereoPair.h"
#include "ViewSwipe.h"

namespace {

// An in-memory 8-bit view that counts its colour-picture reads.
class MemoryView : public CViewRaster {
public:
    std::vector<uint8_t> px;
    // ops is what GetNumRasterOperation answers; a test changes it to tell apart how a pair
    // combines the two counts.
    int pictureReads = 0, ops = 2;
    MemoryView(int w, int h, int seed) : px(static_cast<size_t>(w) * h) {
        // The seed sets the slopes and the offset: seed 1 gives 3x + 8y + 30 and seed 4 gives 6x +
        // 5y + 120, so the two pictures start at 30 and 120.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>((x * (seed + 2) + y * (9 - seed) + 30 * seed) & 255);
        // Runs after px is filled, because the view is given the address of these bytes. The
        // bounds 0 and 255 make a drawn byte equal the stored one.
        Create(("mem" + std::to_string(seed)).c_str(), px.data(), w, h, 1, 1, 0x8, nullptr, nullptr, 0, 255, 0, nullptr);
    }
    int At(int x, int y) const { return px[static_cast<size_t>(y) * m_width + x]; }
    void GetTrueColorData(unsigned char* dst, int rowBytes, int dstX, int dstY, int srcX, int srcY, int width,
                          int height, double scale, int noFileRead, int bottomUp, CMeterInfoBase* progress) override {
        // Counts the read and leaves the work to the base class, so the tests can see whether a
        // pair view kept its pictures or asked again.
        ++pictureReads;
        CViewRaster::GetTrueColorData(dst, rowBytes, dstX, dstY, srcX, srcY, width, height, scale, noFileRead,
                                      bottomUp, progress);
    }
    int GetNumRasterOperation() override { return ops; }
};

// Holds plain pointers and has no destructor: Pair itself never deletes the two views.
struct Pair {
    MemoryView *a, *b;
    Pair(int w, int h) : a(new MemoryView(w, h, 1)), b(new MemoryView(w, h, 4)) {}
};

// Goes through the calls a pair view needs before it can draw, in their order, and stops at the
// first that fails, so a view that was not prepared is not activated.
template <class V>
bool Make(V& v, Pair& p) {
    if (!v.Create(p.a, p.b) || !v.PrepareImage(nullptr, nullptr)) return false;
    v.ActiveView(1);
    return true;
}

}  // namespace

TEST(BlendView, WeightMixesThePicturesAndRecomposesWithoutReading) {
    const int W = 40, H = 30;
    Pair p(W, H);
    CViewBlend v;
    ASSERT_TRUE(Make(v, p));
    EXPECT_EQ(v.IsRedrawRequired(), 1);  // nothing read yet
    std::vector<uint8_t> dib(static_cast<size_t>(W) * H * 3, 0xEE);
    const int dx = 3, dy = 2, w = 30, h = 20, sx = 4, sy = 5;
    const struct {
        int64_t weight;
        uint32_t kept;
    } weights[] = {{128, 128}, {0, 0}, {64, 64}, {100, 100}, {500, 128}, {-3, 0}};
    bool first = true;
    for (const auto& c : weights) {
        SCOPED_TRACE(c.weight);
        ASSERT_EQ(v.ViewProc(17, nullptr, c.weight), 1);
        EXPECT_EQ(v.Weight(), c.kept);
        EXPECT_EQ(v.IsRedrawRequired(), 1);
        // A full draw is asked for the first time only. Later rounds pass 0 and rely on the
        // pending redraw that the new weight has set.
        v.DrawRect(nullptr, dib.data(), W * 3, dx, dy, sx, sy, w, h, 1.0, 0, first ? 1 : 0, 0);
        first = false;
        EXPECT_EQ(v.IsRedrawRequired(), 0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const bool inside = x >= dx && x < dx + w && y >= dy && y < dy + h;
                int expect = 0xEE;
                if (inside) {
                    const int a = p.a->At(x - dx + sx, y - dy + sy), b = p.b->At(x - dx + sx, y - dy + sy);
                    // With weight 100 at the rectangle's first pixel, source (4, 5), the bytes are
                    // 82 and 169: (100 * 82 + 28 * 169) >> 7 = 101. The shift rounds down.
                    expect = static_cast<int>((c.kept * a + (128 - c.kept) * b) >> 7);
                }
                for (int k = 0; k < 3; ++k) ASSERT_EQ(dib[(static_cast<size_t>(y) * W + x) * 3 + k], expect) << x << "," << y;
            }
    }
    // One read of each view: every later weight was mixed from the kept pictures.
    EXPECT_EQ(p.a->pictureReads, 1);
    EXPECT_EQ(p.b->pictureReads, 1);
    // Nothing pending: the window keeps its picture.
    std::vector<uint8_t> blank(dib.size(), 0x11);
    v.DrawRect(nullptr, blank.data(), W * 3, dx, dy, sx, sy, w, h, 1.0, 0, 0, 0);
    EXPECT_EQ(blank, std::vector<uint8_t>(dib.size(), 0x11));
    // The export mixes the same, rows from the last.
    v.ViewProc(17, nullptr, 96);
    std::vector<uint8_t> out(static_cast<size_t>(W) * H * 3);
    v.GetTrueColorData(out.data(), W * 3, 0, 0, 0, 0, W, H, 1.0, 0, 1, nullptr);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(out[(static_cast<size_t>(H - 1 - y) * W + x) * 3], (96 * p.a->At(x, y) + 32 * p.b->At(x, y)) >> 7);
}

TEST(BlendView, PixelBrightTitleAndCounts) {
    Pair p(20, 10);
    // With counts of 2 and 3 the product 6 differs from the sum 5, so the blend and the swipe view
    // cannot be mistaken for one another; 2 and 2 would give 4 for both.
    p.b->ops = 3;
    CViewBlend v;
    ASSERT_TRUE(Make(v, p));
    EXPECT_STREQ(v.GetTitle(), "Blend: (mem1), (mem4)");
    EXPECT_EQ(v.GetNumRasterOperation(), 6);
    EXPECT_EQ(v.GetInfoEx() & 0xF, kViewKindBlend);
    EXPECT_EQ(v.Min(1), -1);
    v.ViewProc(17, nullptr, 32);
    unsigned char bgr[3] = {};
    v.GetPixelBright(bgr, 7, 3, 0);
    // No draw has happened, so the pixel is mixed on request: (32 * 75 + 96 * 177) >> 7 = 151.
    EXPECT_EQ(bgr[1], (32 * p.a->At(7, 3) + 96 * p.b->At(7, 3)) >> 7);
    CViewBlend empty;
    MemoryView keep(4, 4, 0);
    // keep is a local object, so a refused Create must leave it alone and not delete it.
    EXPECT_EQ(empty.Create(&keep, nullptr), 0);
}

TEST(SwipeView, CurtainSplitsTheViewsInBothOrientations) {
    const int W = 60, H = 40;
    Pair p(W, H);
    p.b->ops = 3;
    CViewSwipe v;
    ASSERT_TRUE(Make(v, p));
    // The curtain starts at the full width, which shows the first view alone.
    EXPECT_EQ(v.CurtainPosition(), W);
    EXPECT_EQ(v.GetNumRasterOperation(), 5);
    EXPECT_STREQ(v.GetTitle(), "Swipe: (mem1), (mem4)");
    const struct {
        int orientation, curtain, sx, sy;
        double scale;
    } cases[] = {{0, W, 0, 0, 1.0}, {0, 25, 0, 0, 1.0}, {0, 25, 10, 3, 1.0}, {0, 25, 30, 0, 1.0},
                 {0, 30, 4, 0, 2.0}, {1, 15, 0, 0, 1.0}, {1, 15, 2, 6, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.orientation << " curtain " << c.curtain << " from " << c.sx << ","
                                        << c.sy << " scale " << c.scale);
        // The orientation goes first, because changing it can cut the curtain position to the new
        // extent, as the end of this test shows.
        ASSERT_EQ(v.ViewProc(19, nullptr, c.orientation), 1);
        ASSERT_EQ(v.ViewProc(18, nullptr, c.curtain), 1);
        EXPECT_EQ(v.IsRedrawRequired(), 1);
        const int w = static_cast<int>(W / c.scale) - c.sx, h = static_cast<int>(H / c.scale) - c.sy;
        std::vector<uint8_t> dib(static_cast<size_t>(W) * H * 3, 0xEE);
        v.DrawRect(nullptr, dib.data(), W * 3, 0, 0, c.sx, c.sy, w, h, c.scale, 0, 1, 0);
        EXPECT_EQ(v.IsRedrawRequired(), 0);
        // The curtain is kept in image pixels and divided by the scale: 30 at scale 2 is column
        // 15, and with a start of 4 the window changes over at its column 11.
        const int line = static_cast<int>(c.curtain / c.scale);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // At scale 2 the expected byte is the upper left pixel of its block, not a mean.
                const int ix = (x + c.sx) * static_cast<int>(c.scale), iy = (y + c.sy) * static_cast<int>(c.scale);
                // The comparison is strict, so the row or column at the curtain itself already
                // belongs to the second view.
                const bool firstSide = (c.orientation ? y + c.sy : x + c.sx) < line;
                const int expect = firstSide ? p.a->At(ix, iy) : p.b->At(ix, iy);
                ASSERT_EQ(dib[(static_cast<size_t>(y) * W + x) * 3], expect) << x << "," << y;
            }
    }
    // A vertical curtain past the height is brought back when the orientation changes.
    CViewSwipe s;
    Pair q(500, 300);
    ASSERT_TRUE(Make(s, q));
    s.ViewProc(19, nullptr, 0);
    s.ViewProc(18, nullptr, 400);
    s.ViewProc(19, nullptr, 1);
    EXPECT_EQ(s.CurtainPosition(), 300);
    s.ViewProc(18, nullptr, 100);
    unsigned char bgr[3] = {};
    s.GetPixelBright(bgr, 10, 150, 0);
    EXPECT_EQ(bgr[0], q.b->At(10, 150));
    s.GetPixelBright(bgr, 10, 20, 0);
    EXPECT_EQ(bgr[0], q.a->At(10, 20));
}

TEST(SwipeView, ExportRowsFromTheLastKeepTheFirstViewAbove) {
    const int W = 30, H = 20;
    Pair p(W, H);
    CViewSwipe v;
    ASSERT_TRUE(Make(v, p));
    v.ViewProc(19, nullptr, 1);
    v.ViewProc(18, nullptr, 8);
    std::vector<uint8_t> out(static_cast<size_t>(W) * H * 3);
    v.GetTrueColorData(out.data(), W * 3, 0, 0, 0, 0, W, H, 1.0, 0, 1, nullptr);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(out[(static_cast<size_t>(H - 1 - y) * W + x) * 3], y < 8 ? p.a->At(x, y) : p.b->At(x, y))
                << x << "," << y;
}

TEST(PairViews, ValueTextJoinsBothAndIsTerminated) {
    Pair p(10, 10);
    CViewSwipe v;
    ASSERT_TRUE(Make(v, p));
    char text[64];
    v.GetValue(text, sizeof text, 2, 3);
    // At (2, 3) the bytes are 60 and 147, so the full text is "(60;147)".
    const std::string expect = "(" + std::to_string(p.a->At(2, 3)) + ";" + std::to_string(p.b->At(2, 3)) + ")";
    EXPECT_EQ(text, expect);
    char shortText[5];
    std::memset(shortText, 'X', sizeof shortText);
    // A size of 4 leaves room for three characters and the terminator, "(60". The fifth byte is
    // outside the stated size and has to keep its X.
    v.GetValue(shortText, 4, 2, 3);
    EXPECT_EQ(std::string(shortText), expect.substr(0, 3));
    EXPECT_EQ(shortText[4], 'X');
}

namespace {

// A component that answers every forwarded request with its own number and counts the
// requests that answer nothing.
class SpeakingView : public MemoryView {
public:
    int id, shown = 0, affineSet = 0;
    // The small in-memory picture is real, so a pair view can be created over it; id then marks
    // which component gave an answer.
    SpeakingView(int id, int seed) : MemoryView(8, 6, seed), id(id) {}
    int GeoTagExist(int) override { return id; }
    // Writes its number into the point as well as returning it, so the test sees that the caller's
    // own point reached the component.
    int ImageToMap(SPoint& p, int) override { return p.x = id, id; }
    int MapToFile(SPoint& p, int, bool) override { return p.y = id, id; }
    int UserViewProc(unsigned, void*, int64_t) override { return id; }
    int ViewProc(unsigned cmd, void* data, int64_t param) override {
        // Command 99 alone is answered with the id. The others keep their normal handling.
        return cmd == 99 ? id : MemoryView::ViewProc(cmd, data, param);
    }
    void ShowView(int) override { ++shown; }
    int IsAffineActive() override { return id; }
    void SetAffineData(int, int, int, double, double, double) override { ++affineSet; }
};

}  // namespace

// Which component answers for each two-image view: the georeference, the user and other
// commands and ShowView go to the anaglyph's texture and to the first component of the
// others; blend and swipe take the affine settings from the first and give new ones to both.
TEST(PairViews, RequestsGoToTheComponentThatSpeaksForThePair) {
    using Factory = std::function<std::unique_ptr<CViewVirtual>(CViewVirtual*, CViewVirtual*)>;
    // Each factory takes over a view that was allocated with new and may be called only once,
    // since a second call would make a second owner of the same object.
    auto make = [](auto* view) {
        return [view](CViewVirtual* a, CViewVirtual* b) {
            std::unique_ptr<CViewVirtual> owned(view);
            EXPECT_EQ(view->Create(a, b), 1);
            return owned;
        };
    };
    const struct {
        const char* kind;
        Factory make;
        int speaker;      // 0 the first component, 1 the second
        bool layered;     // affine settings through the components
    } cases[] = {
        {"anaglyph", make(new CViewAnagliph), 1, false},
        {"blend", make(new CViewBlend), 0, true},
        {"stereo", make(new CViewStereo), 0, false},
        {"swipe", make(new CViewSwipe), 0, true},
    };
    for (const auto& c : cases) {
        auto* first = new SpeakingView(11, 1);
        auto* second = new SpeakingView(22, 4);
        // Create is the only call made before the requests below, so forwarding must work without
        // PrepareImage or ActiveView.
        const std::unique_ptr<CViewVirtual> v = c.make(first, second);
        SpeakingView* speaker = c.speaker ? second : first;
        SpeakingView* other = c.speaker ? first : second;
        EXPECT_EQ(v->GeoTagExist(0), speaker->id) << c.kind;
        SPoint p{0, 0};
        EXPECT_EQ(v->ImageToMap(p, 0), speaker->id) << c.kind;
        EXPECT_EQ(p.x, speaker->id) << c.kind;
        EXPECT_EQ(v->MapToFile(p, 0, false), speaker->id) << c.kind;
        EXPECT_EQ(v->UserViewProc(5, nullptr, 0), speaker->id) << c.kind;
        EXPECT_EQ(v->ViewProc(99, nullptr, 0), speaker->id) << c.kind;
        v->ShowView(1);
        EXPECT_EQ(speaker->shown, 1) << c.kind;
        EXPECT_EQ(other->shown, 0) << c.kind;
        // Views that do not pass the affine calls on answer 0 themselves, which differs from both
        // ids.
        EXPECT_EQ(v->IsAffineActive(), c.layered ? first->id : 0) << c.kind;
        v->SetAffineData(1, 0, 0, 2, 2, 0);
        EXPECT_EQ(first->affineSet, c.layered ? 1 : 0) << c.kind;
        EXPECT_EQ(second->affineSet, c.layered ? 1 : 0) << c.kind;
        // A pair view reports three bytes a pixel although both of its components hold one.
        EXPECT_EQ(v->GetSizePixel(), 3) << c.kind;
    }
}
