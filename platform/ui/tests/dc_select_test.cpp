// Selecting pens, brushes and fonts into a memory DC: each kind answers with the object of its
// own kind it replaced, and putting back the first answer (null, the default) neither drops
// the bitmap nor keeps the selected object.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "plat/ui/app.h"
#include "plat/ui/dc.h"

namespace {

TEST(DcSelection, EachKindPutsBackItsOwnDefault) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CBrush green;
    ASSERT_TRUE(green.CreateSolidBrush(RGB(0, 255, 0)));
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(90, "DejaVu Sans"));
    struct Case {
        const char* kind;
        std::function<CGdiObject*(CDC&)> select;   // selects the object, returns what it replaced
        std::function<CGdiObject*(CDC&)> putBack;  // selects null of the kind, returns what it replaced
        CGdiObject* object;
    } cases[] = {
        {"pen", [&](CDC& dc) { return dc.SelectObject(&red); },
         [](CDC& dc) { return dc.SelectObject(static_cast<CPen*>(nullptr)); }, &red},
        {"brush", [&](CDC& dc) { return dc.SelectObject(&green); },
         [](CDC& dc) { return dc.SelectObject(static_cast<CBrush*>(nullptr)); }, &green},
        {"font", [&](CDC& dc) { return dc.SelectObject(&font); },
         [](CDC& dc) { return dc.SelectObject(static_cast<CFont*>(nullptr)); }, &font},
    };
    for (const Case& c : cases) {
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        CBitmap bmp;
        ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dc, 16, 16));
        ASSERT_EQ(dc.SelectObject(&bmp), nullptr);
        dc.FillSolidRect(0, 0, 16, 16, RGB(0, 0, 255));
        EXPECT_EQ(c.select(dc), nullptr) << c.kind;
        EXPECT_EQ(c.putBack(dc), c.object) << c.kind;
        // The bitmap is still the surface, and the default draws: a rectangle outlined by the
        // default pen around (5, 5), filled by the default brush.
        EXPECT_TRUE(dc.Rectangle(4, 4, 12, 12)) << c.kind;
        EXPECT_EQ(dc.GetPixel(4, 4), RGB(0, 0, 0)) << c.kind;
        EXPECT_EQ(dc.GetPixel(6, 6), RGB(255, 255, 255)) << c.kind;
        EXPECT_EQ(dc.GetPixel(1, 1), RGB(0, 0, 255)) << c.kind;
        EXPECT_EQ(dc.SelectObject(static_cast<CBitmap*>(nullptr)), &bmp) << c.kind;
    }
}

// A pen that was never created is refused and leaves the selection as it was.
TEST(DcSelection, UncreatedObjectChangesNothing) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dc, 8, 8));
    dc.SelectObject(&bmp);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen blank;
    dc.SelectObject(&red);
    EXPECT_EQ(dc.SelectObject(&blank), nullptr);
    EXPECT_EQ(dc.SelectObject(static_cast<CPen*>(nullptr)), &red);
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
}

}  // namespace
