// Cursor shapes over a window: each shape set reads back as itself, the sizing arrows that
// the cursors by id give read back as their shapes, and a picture of the viewer's own reads
// as drawn, never as the arrow.
#include <gtest/gtest.h>

#include "plat/ui/app.h"
#include "plat/ui/cursor.h"
#include "plat/ui/winmetrics.h"
#include "plat/ui/wnd.h"

namespace {

using plat::ui::CursorShape;

class CursorShapes : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::ui::EnsureApplication());
        ASSERT_TRUE(wnd.Create("DarurCursorShape", "c", WS_POPUP, CRect(0, 0, 20, 20), nullptr, 0));
    }
    void TearDown() override { wnd.DestroyWindow(); }
    CWnd wnd;
};

TEST_F(CursorShapes, EachShapeReadsBackAsItself) {
    for (CursorShape s : {CursorShape::IBeam, CursorShape::Cross, CursorShape::Wait, CursorShape::SizeNS,
                          CursorShape::SizeWE, CursorShape::SizeNWSE, CursorShape::SizeNESW, CursorShape::SizeAll,
                          CursorShape::Arrow}) {
        plat::ui::SetWindowCursor(&wnd, s);
        EXPECT_EQ(plat::ui::GetWindowCursor(&wnd), s) << static_cast<int>(s);
    }
}

TEST_F(CursorShapes, CursorsByIdReadBackAsTheirShapes) {
    struct Case {
        int id;
        CursorShape shape;
    };
    for (const Case& c : {Case{IDC_SIZENS, CursorShape::SizeNS}, Case{IDC_SIZEWE, CursorShape::SizeWE},
                          Case{IDC_SIZENWSE, CursorShape::SizeNWSE}, Case{IDC_SIZENESW, CursorShape::SizeNESW},
                          Case{IDC_SIZEALL, CursorShape::SizeAll}, Case{1868, CursorShape::Drawn},
                          Case{1846, CursorShape::Drawn}}) {
        SetWindowCursor(&wnd, LoadCursorById(c.id));
        EXPECT_EQ(plat::ui::GetWindowCursor(&wnd), c.shape) << c.id;
    }
    // Drawn is only reported: setting it leaves the cursor as it was.
    plat::ui::SetWindowCursor(&wnd, CursorShape::SizeWE);
    plat::ui::SetWindowCursor(&wnd, CursorShape::Drawn);
    EXPECT_EQ(plat::ui::GetWindowCursor(&wnd), CursorShape::SizeWE);
}

}  // namespace
