// The magnifier's cursor over its view area follows the image window's cursor type: the
// pointer on a border or a corner of the selection frame in the image window gives the sizing
// arrow of that border, and the next move in the magnifier shows the same arrow there; away
// from the frame the magnifier shows its own small cross.
#include "UiWait.h"
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include "CommandStates.h"
#include "FrameImageTools.h"
#include "FrameViewer.h"
#include "MagnifFrame.h"
#include "ViewRaster.h"
#include "plat/ui/app.h"
#include "plat/ui/cursor.h"
#include "plat/ui/winmetrics.h"
#include "plat/ui/wnd.h"

namespace {

using plat::ui::CursorShape;

class MagnifierCursor : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::ui::EnsureApplication());
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x) px.push_back(static_cast<uint8_t>(x + y));
        frame = new CFrameViewer(true);
        ASSERT_EQ(frame->Create(nullptr, 1, 0, 2.0, 2, "", nullptr), 1);
        auto* v = new CViewRaster();
        ASSERT_TRUE(v->Create("ramp", px.data(), 160, 120, 1, 1, 0x8, nullptr, nullptr, 0, 255, 0, nullptr));
        frame->LoadLayer(v, 1);
        ASSERT_TRUE(WaitFor([&] {
            return frame->GetViewRect()->GetNumPreparedLayer() == 0 && !(frame->GetState() & kStProgress);
        }));
        frame->UpdateMenuItems();
        frame->OnCommand(1926, 0);
        ASSERT_TRUE(WaitFor([&] { return frame->GetViewRect()->IsShapeFrameVisible() != 0; }));
        auto* tool = dynamic_cast<CMagnifierFrameTool*>(frame->Tool(kStMagnifier));
        magnifier = tool ? tool->Window() : nullptr;
        ASSERT_NE(magnifier, nullptr);
        plat::ui::ProcessEvents(30);
    }
    void TearDown() override {
        if (frame && frame->GetSafeHwnd()) frame->DestroyWindow();
        plat::ui::ProcessEvents(10);
    }
    // An image point of the selection frame as a point of the image window's client area.
    CPoint InImageWindow(int x, int y) {
        const double z = frame->GetCurrentScaleDirect();
        return CPoint(static_cast<int>(x * z) - frame->GetScrollPos(SB_HORZ),
                      static_cast<int>(y * z) - frame->GetScrollPos(SB_VERT));
    }
    CursorShape InMagnifier(CPoint p) {
        plat::ui::SendMouseInput(magnifier->View(), WM_MOUSEMOVE, p);
        plat::ui::ProcessEvents(5);
        return plat::ui::GetWindowCursor(magnifier->View());
    }

    std::vector<uint8_t> px;
    CFrameViewer* frame = nullptr;
    CMagnifFrame* magnifier = nullptr;
};

}  // namespace

TEST_F(MagnifierCursor, FollowsTheSelectionFramesBorderUnderThePointer) {
    RECT r{};
    frame->GetShapeFrameRect(&r);
    ASSERT_LT(r.left + 8, r.right);
    ASSERT_LT(r.top + 8, r.bottom);
    const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
    struct Case {
        const char* where;
        CPoint image;
        CursorShape shape;
    };
    const Case cases[] = {
        {"left border", {r.left, midY}, CursorShape::SizeWE},
        {"right border", {r.right, midY}, CursorShape::SizeWE},
        {"top border", {midX, r.top}, CursorShape::SizeNS},
        {"bottom border", {midX, r.bottom}, CursorShape::SizeNS},
        {"top-left corner", {r.left, r.top}, CursorShape::SizeNWSE},
        {"bottom-right corner", {r.right, r.bottom}, CursorShape::SizeNWSE},
        {"top-right corner", {r.right, r.top}, CursorShape::SizeNESW},
        {"bottom-left corner", {r.left, r.bottom}, CursorShape::SizeNESW},
        {"inside", {midX, midY}, CursorShape::SizeAll},
    };
    const CursorShape away = InMagnifier(CPoint(4, 4));
    EXPECT_EQ(away, CursorShape::Drawn) << "the magnifier's own cursor before any hover";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const CPoint at = InImageWindow(c.image.x, c.image.y);
        plat::ui::SendMouseInput(frame->GetViewRect(), WM_MOUSEMOVE, at);
        plat::ui::ProcessEvents(5);
        EXPECT_EQ(InMagnifier(CPoint(4, 4)), c.shape) << "image window cursor type " << frame->GetCursorType();
    }
    // Far from the frame the image window gives its pointer back, and so does the magnifier.
    const CPoint outside = InImageWindow(r.right + 12 < 160 ? r.right + 12 : r.left - 12, midY);
    plat::ui::SendMouseInput(frame->GetViewRect(), WM_MOUSEMOVE, outside);
    plat::ui::ProcessEvents(5);
    EXPECT_EQ(InMagnifier(CPoint(4, 4)), CursorShape::Drawn);
}

// The magnifier opens beside its viewer, on the screen, not over the viewer (nor at the
// screen's corner, where the master panel lies).
TEST_F(MagnifierCursor, TheMagnifierOpensBesideItsViewer) {
    RECT f{}, m{};
    frame->GetWindowRect(&f);
    magnifier->GetWindowRect(&m);
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    EXPECT_FALSE(m.left < f.right && f.left < m.right && m.top < f.bottom && f.top < m.bottom)
        << "magnifier " << m.left << "," << m.top << " - " << m.right << "," << m.bottom << " over the viewer "
        << f.left << "," << f.top << " - " << f.right << "," << f.bottom;
    EXPECT_TRUE(m.left >= screen.left && m.top >= screen.top && m.right <= screen.right && m.bottom <= screen.bottom);
    EXPECT_TRUE(m.left == f.right || m.right == f.left || m.top == f.bottom || m.bottom == f.top)
        << "magnifier " << m.left << "," << m.top << " - " << m.right << "," << m.bottom << " viewer " << f.left
        << "," << f.top << " - " << f.right << "," << f.bottom;
}
