// Each tool window of the frame closed by its title bar's X: the tool is off (its check mark
// gone) and its command shows the window again at the next press.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <set>
#include <string>
#include <vector>

#include "ByteRdp.h"
#include "CommandStates.h"
#include "FormatSupport.h"
#include "FrameViewer.h"
#include "LoadFormats.h"
#include "TempDir.h"
#include "UiWait.h"
#include "VisibleWindows.h"
#include "plat/ui/app.h"
#include "plat/ui/msgbox.h"

namespace {

class ToolCloseBox : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadFormats());
        ASSERT_TRUE(plat::ui::EnsureApplication());
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            boxes.push_back(r.text ? r.text : "");
            return IDOK;
        });
        const std::string path = dir.File("ramp.rdp");
        ASSERT_TRUE(WriteByteRdp(path, 64, 48, [](int x, int y) { return static_cast<BYTE>(x + y); }));
        frame = new CFrameViewer(true);
        ASSERT_EQ(frame->Create(nullptr, 1, 0, 2.0, 2, "", nullptr), 1);
        frame->LoadLayer(path.c_str(), 0, 2.0, 2, 1);
        ASSERT_TRUE(WaitFor([&] {
            return frame->GetViewRect()->GetNumPreparedLayer() == 0 &&
                   !(frame->GetState() & kStProgress);
        }));
        ASSERT_EQ(frame->GetNumView(), 1);
        // The KML window needs a georeference.
        frame->GetViewRect()->GetActiveView()->SetTransFormMatrix(
            TransformMatrix{100, 0, 0, -100, -1000, 5000});
        Settle();
    }
    void TearDown() override {
        if (frame && frame->GetSafeHwnd()) frame->DestroyWindow();
        plat::ui::ProcessEvents(10);
        plat::ui::SetMessageBoxHook({});
    }
    // The window the command shows (the one new visible top-level window).
    QWidget* Press(UINT id) {
        frame->ShowShapeFrame(0);  // the magnifier leaves it on; the affine tool would ask
        Settle();
        const std::set<QWidget*> before = VisibleWindows();
        frame->UpdateMenuItems();
        EXPECT_TRUE(frame->IsCommandEnabled(id)) << id << ": " << frame->CommandReason(id);
        frame->OnCommand(id, 0);
        Settle();
        return NewWindow(before);
    }

    TempDir dir;
    CFrameViewer* frame = nullptr;
    std::vector<std::string> boxes;
};

TEST_F(ToolCloseBox, EveryToolWindowClosedByItsXIsOffAndComesBackOnItsCommand) {
    struct Tool {
        UINT id;
        uint32_t bit;  // 0: no state bit (the AOI manager shows and stays)
    };
    const Tool tools[] = {{1906, kStStatistics}, {1917, kStBrightness}, {1924, kStPaletteLevels},
                          {2272, kStSun},        {1926, kStMagnifier},  {2269, kStAffine},
                          {2263, kStSaveSubset}, {2216, kStKml},        {1967, 0}};
    for (const Tool& t : tools) {
        QWidget* window = Press(t.id);
        ASSERT_NE(window, nullptr) << t.id << " shows no window";
        EXPECT_TRUE(!t.bit || (frame->GetState() & t.bit)) << t.id;
        window->close();  // the title bar's X
        Settle();
        EXPECT_FALSE(window->isVisible()) << t.id;
        EXPECT_FALSE(frame->GetState() & t.bit) << t.id << " stays on after its X";
        frame->UpdateMenuItems();
        EXPECT_FALSE(frame->IsCommandChecked(t.id)) << t.id;
        EXPECT_EQ(Press(t.id), window) << t.id << ": the next press shows nothing";
        EXPECT_TRUE(!t.bit || (frame->GetState() & t.bit)) << t.id;
        window->close();
        Settle();
    }
    EXPECT_TRUE(boxes.empty()) << boxes[0];
}

}  // namespace
