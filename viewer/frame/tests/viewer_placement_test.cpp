// Where new viewers and tool windows open: the cascade and its new start, the place beside a
// viewer, and frames opened one after another beside a panel.
#include <gtest/gtest.h>

#include "FrameViewer.h"
#include "ViewerEntry.h"
#include "ViewerPlacement.h"
#include "plat/ui/app.h"
#include "plat/ui/winmetrics.h"

namespace {

struct Place {
    int x, y;
};

bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Inside(const RECT& r, const RECT& screen) {
    return r.left >= screen.left && r.top >= screen.top && r.right <= screen.right && r.bottom <= screen.bottom;
}

constexpr SIZE kViewer{640, 480};

}  // namespace

TEST(ViewerPlacement, TheCascadeAndItsNewStart) {
    const RECT big{0, 0, 1920, 1080}, small{0, 0, 1024, 768};
    const RECT panel{0, 0, 500, 120};  // the master panel at the screen's corner
    struct Case {
        const char* what;
        bool hasPrevious;
        RECT previous;
        RECT screen;
        bool hasPanel;
        Place want;
    };
    const Case cases[] = {
        {"the first at the default place", false, {}, big, true, {400, 400}},
        {"the first where a small screen cuts it", false, {}, small, false, {400, 400}},
        {"one step from the newest", true, {400, 400, 1040, 880}, big, true, {424, 424}},
        {"back at the default place", true, {1270, 590, 1910, 1070}, big, true, {400, 400}},
        {"below the panel, not at its corner", true, {370, 270, 1010, 750}, small, true, {0, 120}},
        {"the corner without a panel", true, {370, 270, 1010, 750}, small, false, {0, 0}},
        {"a panel over the default place", false, {}, big, false, {400, 400}},
    };
    for (const Case& c : cases) {
        const RECT r = CascadeViewerRect(c.hasPrevious ? &c.previous : nullptr, kViewer, c.screen,
                                         c.hasPanel ? &panel : nullptr);
        EXPECT_EQ(r.left, c.want.x) << c.what;
        EXPECT_EQ(r.top, c.want.y) << c.what;
        EXPECT_EQ(r.right - r.left, 640) << c.what;
        EXPECT_EQ(r.bottom - r.top, 480) << c.what;
        if (c.hasPanel) {
            EXPECT_FALSE(Overlap(r, panel)) << c.what;
        }
    }
    // A panel where the first viewer would go: the first takes the next free place.
    const RECT middle{300, 300, 900, 500};
    const RECT first = CascadeViewerRect(nullptr, kViewer, big, &middle);
    EXPECT_FALSE(Overlap(first, middle));
    EXPECT_TRUE(Inside(first, big));
    // A screen too small for any free place: never on the newest one, never over the panel.
    const RECT tiny{0, 0, 800, 600};
    const RECT previous{160, 400, 800, 880};
    const RECT packed = CascadeViewerRect(&previous, kViewer, tiny, &panel);
    EXPECT_FALSE(Overlap(packed, panel));
    EXPECT_FALSE(packed.left == previous.left && packed.top == previous.top);
}

TEST(ViewerPlacement, AToolOpensBesideItsViewer) {
    const RECT screen{0, 0, 1920, 1080};
    const SIZE tool{256, 256};
    struct Case {
        const char* what;
        RECT owner;
        Place want;
    };
    const Case cases[] = {
        {"right of it", {400, 400, 1040, 880}, {1040, 400}},
        {"left where the right has no room", {1400, 100, 1900, 500}, {1144, 100}},
        {"slid up to stay on the screen", {400, 900, 1040, 1060}, {1040, 824}},
        {"below where neither side has room", {10, 100, 1910, 500}, {10, 500}},
        {"above where nothing else has room", {10, 900, 1910, 1070}, {10, 644}},
    };
    for (const Case& c : cases) {
        const RECT r = BesideOwnerRect(c.owner, tool, screen, nullptr);
        EXPECT_EQ(r.left, c.want.x) << c.what;
        EXPECT_EQ(r.top, c.want.y) << c.what;
        EXPECT_EQ(r.right - r.left, 256) << c.what;
        EXPECT_FALSE(Overlap(r, c.owner)) << c.what;
        EXPECT_TRUE(Inside(r, screen)) << c.what;
    }
    // The panel right of the viewer: the tool goes to its left.
    const RECT owner{400, 100, 1040, 580}, panel{1040, 0, 1600, 300};
    const RECT r = BesideOwnerRect(owner, tool, screen, &panel);
    EXPECT_EQ(r.left, 144);
    EXPECT_FALSE(Overlap(r, panel));
    // No room anywhere: over the viewer's right edge, on the screen.
    const RECT whole{0, 0, 1920, 1080};
    const RECT over = BesideOwnerRect(whole, tool, screen, nullptr);
    EXPECT_EQ(over.right, 1920);
    EXPECT_TRUE(Inside(over, screen));
}

namespace {

RECT WindowRect(const CWnd& w) {
    RECT r{};
    w.GetWindowRect(&r);
    return r;
}

}  // namespace

// Frames opened outside the panel (the calculator's view, a frame of the frame) cascade from
// the newest one shown, a closed one left out, and none lands over the panel or on another.
TEST(ViewerPlacement, FramesCascadeFromTheNewestShownClearOfThePanel) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    CWnd panel;
    ASSERT_TRUE(panel.Create("Panel", "panel", WS_POPUP | WS_VISIBLE, RECT{0, 0, 500, 150}, nullptr, 0));
    panel.ShowWindow(SW_SHOW);
    SetViewerKeepClear(&panel);
    const RECT p = WindowRect(panel);
    CFrameViewer* a = ViewerCreate(nullptr, 1);
    CFrameViewer* b = ViewerCreate(nullptr, 1);
    ASSERT_TRUE(a && b);
    const RECT ra = WindowRect(*a), rb = WindowRect(*b);
    EXPECT_EQ(ra.left, 400);
    EXPECT_EQ(ra.top, 400);
    EXPECT_FALSE(ra.left == rb.left && ra.top == rb.top) << "opened exactly on top of the newest";
    EXPECT_FALSE(Overlap(rb, p)) << rb.left << "," << rb.top;
    EXPECT_TRUE(b->DestroyWindow());
    plat::ui::ProcessEvents(5);
    CFrameViewer* c = ViewerCreate(nullptr, 1);
    ASSERT_NE(c, nullptr);
    const RECT rc = WindowRect(*c);
    EXPECT_EQ(rc.left, rb.left) << "placed from the newest frame still open";
    EXPECT_EQ(rc.top, rb.top);
    SetViewerKeepClear(nullptr);
    EXPECT_TRUE(c->DestroyWindow());
    EXPECT_TRUE(a->DestroyWindow());
    panel.DestroyWindow();
    plat::ui::ProcessEvents(5);
}
