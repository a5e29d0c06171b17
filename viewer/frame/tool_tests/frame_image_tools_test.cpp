// The magnifier (command 1926) and the anaglyph settings window (command 2242) as tools of a
// real frame: the command shows and hides the window and its check mark follows, the window's
// own closing clears the mark, and destroying the frame takes both windows with it.
#include "UiWait.h"
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "AnagliphDlg.h"
#include "CommandStates.h"
#include "CompositeFactories.h"
#include "FrameImageTools.h"
#include "FrameMessages.h"
#include "FrameViewer.h"
#include "MagnifFrame.h"
#include "ViewRaster.h"
#include "ViewStereoPair.h"
#include "plat/ui/app.h"
#include "plat/ui/controls.h"

namespace {

// The third command toggles the selection frame. It is needed because hiding that frame in the
// image must take the magnifier away too.
constexpr UINT kMagnifierCommand = 1926, kAnaglyphCommand = 2242, kSelectionFrameCommand = 1921;

// A 160 x 120 byte raster in memory (the pixels outlive the view).
CViewRaster* Raster(std::vector<uint8_t>& px, const char* name) {
    // The view is handed on as a raw pointer, either straight to Load or to a composite factory.
    // The buffer must hold at least 160 * 120 = 19200 bytes, since Create gets only its address
    // and the dimensions, not its length.
    auto* v = new CViewRaster();
    v->Create(name, px.data(), 160, 120, 1, 1, 0x8, nullptr, nullptr, 0, 255, 0, nullptr);
    return v;
}

// Fixture with one real frame and two pixel buffers. The buffers are members so that they are
// still alive when TearDown destroys the window that draws from them.
class ImageTools : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::ui::EnsureApplication());
        // Two pictures that differ nearly everywhere. The ramp wraps in its far corner, where 159
        // + 119 = 278 is stored as 22. The stripes are 10 columns wide: x = 0..9 gives 90, x =
        // 10..19 gives 30.
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x) {
                ramp.push_back(static_cast<uint8_t>(x + y));
                dark.push_back(static_cast<uint8_t>((x / 10 % 2) ? 30 : 90));
            }
        // The frame must come from the heap, because its window deletes it when destroyed. That is
        // why no test or TearDown calls delete on it.
        frame = new CFrameViewer(true);
        ASSERT_EQ(frame->Create(nullptr, 1, 0, 2.0, 2, "", nullptr), 1);
    }
    void TearDown() override {
        // A test that closed the frame itself sets the pointer to null, and this check then skips
        // the second destruction.
        if (frame && frame->GetSafeHwnd()) frame->DestroyWindow();
        plat::ui::ProcessEvents(10);
    }
    // Puts one view into the frame and returns once it is usable. It returns void because the
    // ASSERT macros leave the function with a plain return.
    void Load(CViewVirtual* view) {
        ASSERT_NE(view, nullptr);
        frame->LoadLayer(view, 1);
        // Loading goes on while events are processed, so both signs are awaited: no layer still in
        // preparation and the frame's progress bit cleared. Commands sent earlier would meet a
        // frame that is still busy.
        ASSERT_TRUE(WaitFor([&] {
            return frame->GetViewRect()->GetNumPreparedLayer() == 0 && !(frame->GetState() & kStProgress);
        }));
        ASSERT_EQ(frame->GetNumView(), 1);
        // Enabled and checked states are read from what this call last worked out, so it has to
        // run after the layer has arrived.
        frame->UpdateMenuItems();
    }
    // Sends a command as a menu would, lets the messages it posts arrive, then recomputes the
    // marks. The order matters: marks refreshed before the events ran could miss a state change
    // that comes by message.
    void Command(UINT id) {
        frame->OnCommand(id, 0);
        plat::ui::ProcessEvents(20);
        frame->UpdateMenuItems();
    }
    // The anaglyph command is on no menu or toolbar: its state comes from the frame's rules.
    CommandState Rule(UINT id) { return EvaluateCommand(id, frame->CurrentInputs()); }
    // Null both when the frame has no such tool yet and when the tool is of another class, since
    // dynamic_cast passes a null pointer through.
    CMagnifFrame* Magnifier() {
        auto* tool = dynamic_cast<CMagnifierFrameTool*>(frame->Tool(kStMagnifier));
        return tool ? tool->Window() : nullptr;
    }
    CAnagliphDlg* Anaglyph() {
        auto* tool = dynamic_cast<CFrameDialogTool*>(frame->Tool(kStAnaglyph));
        return tool ? dynamic_cast<CAnagliphDlg*>(tool->Window()) : nullptr;
    }
    // Reads the settings from the view rather than from the dialog, so the tests see what is
    // really applied to the picture. The fields start at -1, which differs from the values 0 and 1
    // the tests expect after a click.
    AnagliphSettings ViewSettings() {
        AnagliphSettings s{-1, -1, -1};
        frame->GetViewRect()->GetActiveView()->ViewProc(25, &s, 1);
        return s;
    }
    // Presses the button object itself, so the dialog reacts as it would to a user. A missing
    // control, or one that is not a button, fails with its id in the message.
    void Click(CDialog* dlg, int id) {
        auto* button = dynamic_cast<CButton*>(dlg->GetDlgItem(id));
        ASSERT_NE(button, nullptr) << id;
        button->Click();
        plat::ui::ProcessEvents(10);
    }

    std::vector<uint8_t> ramp, dark;
    CFrameViewer* frame = nullptr;
};

}  // namespace

TEST_F(ImageTools, MagnifierCommandShowsHidesAndReusesItsWindow) {
    Load(Raster(ramp, "ramp"));
    ASSERT_TRUE(frame->IsCommandEnabled(kMagnifierCommand));
    Command(kMagnifierCommand);
    CMagnifFrame* window = Magnifier();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_TRUE(frame->IsCommandChecked(kMagnifierCommand));
    // The magnifier brings the selection frame, and the frame's own mark follows (when the
    // window's layer-changed message arrives).
    ASSERT_TRUE(WaitFor([&] { return frame->GetViewRect()->IsShapeFrameVisible() != 0; }));
    EXPECT_TRUE(WaitFor([&] { return (frame->GetState() & kStSelectionFrame) != 0; }));

    // The same command now hides the window. The pointer stays usable because hiding does not
    // destroy the window, which the next step relies on when it compares addresses.
    Command(kMagnifierCommand);
    EXPECT_FALSE(window->IsWindowVisible());
    EXPECT_FALSE(frame->IsCommandChecked(kMagnifierCommand));

    Command(kMagnifierCommand);
    EXPECT_EQ(Magnifier(), window) << "the window is made once";
    EXPECT_TRUE(window->IsWindowVisible());
    // The title gives the scale, still 100% after hiding and showing again.
    EXPECT_EQ(window->GetWindowText(), CString("100%"));
}

TEST_F(ImageTools, MagnifierClosedByItselfClearsTheCheckMark) {
    Load(Raster(ramp, "ramp"));
    // Two ways the magnifier goes: its close box, and the selection frame hidden in the image.
    for (bool closeBox : {true, false}) {
        SCOPED_TRACE(closeBox ? "close box" : "selection frame hidden");
        Command(kMagnifierCommand);
        CMagnifFrame* window = Magnifier();
        ASSERT_NE(window, nullptr);
        // The selection frame must be up before the second round sends its command: that command
        // is a toggle, and sent too early it would show the frame rather than hide it.
        ASSERT_TRUE(WaitFor([&] { return frame->GetViewRect()->IsShapeFrameVisible() != 0; }));
        ASSERT_TRUE(frame->IsCommandChecked(kMagnifierCommand));
        if (closeBox)
            window->SendMessage(WM_CLOSE, 0, 0);
        else
            Command(kSelectionFrameCommand);
        ASSERT_TRUE(WaitFor([&] { return !window->IsWindowVisible(); }));
        // The close box bypasses Command, so the marks have to be recomputed here before they are
        // read.
        frame->UpdateMenuItems();
        EXPECT_FALSE(frame->GetState() & kStMagnifier);
        EXPECT_FALSE(frame->IsCommandChecked(kMagnifierCommand));
        EXPECT_TRUE(window->GetSafeHwnd() != nullptr) << "closing only hides";
    }
    // One command shows it again.
    Command(kMagnifierCommand);
    EXPECT_TRUE(Magnifier()->IsWindowVisible());
    EXPECT_TRUE(frame->IsCommandChecked(kMagnifierCommand));
}

TEST_F(ImageTools, MagnifierRepaintsWhenTheFrameAsksForIt) {
    // A blend of two different pictures is used because its weight changes the pixels without
    // changing the layer, the size or the selection frame. Any difference seen later then comes
    // from the weight.
    Load(CreateBlendView(Raster(ramp, "ramp"), Raster(dark, "stripes")));
    Command(kMagnifierCommand);
    CMagnifFrame* window = Magnifier();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitFor([&] { return frame->GetViewRect()->IsShapeFrameVisible() != 0; }));
    plat::ui::ProcessEvents(50);
    // Renders the magnifier's own view into an image, after letting pending repaints run so that
    // the picture is current.
    auto picture = [&] {
        plat::ui::ProcessEvents(20);
        return window->View()->GetWidget()->grab().toImage();
    };
    // A new blend weight reaches the magnifier through the frame's repaint request (1524, 9).
    std::vector<QImage> shots;
    // Weight 0 gives the reference picture and 128 the changed one. Both go through the same three
    // steps: set the weight, redraw the frame, ask for the magnifier's repaint.
    for (int weight : {0, 128}) {
        frame->GetViewRect()->GetActiveView()->ViewProc(17, nullptr, weight);
        frame->RedrawView();
        frame->SendMessage(kMsgLayerState, 0, kLayerRepaintMagnifier);
        shots.push_back(picture());
    }
    ASSERT_FALSE(shots[0].isNull());
    ASSERT_EQ(shots[0].size(), shots[1].size());
    int differ = 0;
    // Samples every third pixel and leaves out a border of two, so an edge line cannot count as a
    // difference. The sizes were compared first because pixel() needs coordinates that lie in both
    // images.
    for (int y = 2; y < shots[0].height() - 2; y += 3)
        for (int x = 2; x < shots[0].width() - 2; x += 3) differ += shots[0].pixel(x, y) != shots[1].pixel(x, y);
    EXPECT_GT(differ, 10) << "the magnifier still shows the old weight";
}

TEST_F(ImageTools, AnaglyphCommandOnlyForAnAnaglyphView) {
    Load(Raster(ramp, "ramp"));
    // A plain raster has no eye settings to change, so the rule must keep the command disabled.
    EXPECT_FALSE(Rule(kAnaglyphCommand).enabled);
}

TEST_F(ImageTools, AnaglyphWindowChangesTheViewAndTheCommandRestores) {
    Load(CreateAnagliphView(Raster(ramp, "elevation"), Raster(dark, "texture")));
    ASSERT_TRUE(Rule(kAnaglyphCommand).enabled);
    // Taken before the window opens; the two ways of undoing are measured against it below.
    const AnagliphSettings before = ViewSettings();
    Command(kAnaglyphCommand);
    CAnagliphDlg* dlg = Anaglyph();
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->IsWindowVisible());
    EXPECT_TRUE(Rule(kAnaglyphCommand).checked);
    EXPECT_EQ(dlg->GetParent(), frame) << "its 1525 reports go to the frame";

    // Changes the right eye only. The view is asked at once, without Apply, to prove that the
    // click alone reaches it.
    Click(dlg, CAnagliphDlg::kRightBlue);
    EXPECT_EQ(ViewSettings().rightEye, 0) << "changes go live";
    // The command hides the window and gives the view back its settings.
    Command(kAnaglyphCommand);
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_FALSE(Rule(kAnaglyphCommand).checked);
    EXPECT_EQ(ViewSettings().rightEye, before.rightEye);

    Command(kAnaglyphCommand);
    EXPECT_EQ(Anaglyph(), dlg) << "the window is made once";
    // Changes the other eye this time, so that Cancel is tested on a setting the first round did
    // not touch.
    Click(dlg, CAnagliphDlg::kLeftGreen);
    Click(dlg, IDCANCEL);
    frame->UpdateMenuItems();
    EXPECT_FALSE(frame->GetState() & kStAnaglyph);
    EXPECT_FALSE(Rule(kAnaglyphCommand).checked);
    EXPECT_EQ(ViewSettings().leftEye, before.leftEye);

    // Cancel cleared the state bit, so this command shows the window again. Had the bit stayed
    // set, it would count as a request to hide.
    Command(kAnaglyphCommand);
    Click(dlg, CAnagliphDlg::kLeftGreen);
    Click(dlg, IDOK);
    frame->UpdateMenuItems();
    EXPECT_FALSE(Rule(kAnaglyphCommand).checked);
    EXPECT_EQ(ViewSettings().leftEye, 1) << "Apply keeps the change";
}

TEST_F(ImageTools, ClosingTheFrameTakesBothWindows) {
    Load(CreateAnagliphView(Raster(ramp, "elevation"), Raster(dark, "texture")));
    Command(kMagnifierCommand);
    Command(kAnaglyphCommand);
    ASSERT_NE(Magnifier(), nullptr);
    ASSERT_NE(Anaglyph(), nullptr);
    // The handles are copied while the windows exist. After the close the tool objects may no
    // longer be asked, but IsWindow can still be called with a stale handle.
    const HWND magnifier = Magnifier()->GetSafeHwnd(), anaglyph = Anaglyph()->GetSafeHwnd();
    ASSERT_TRUE(IsWindow(magnifier));
    ASSERT_TRUE(IsWindow(anaglyph));
    // Closes by message, as a user would, rather than by the DestroyWindow call that TearDown
    // uses.
    frame->SendMessage(WM_CLOSE, 0, 0);
    plat::ui::ProcessEvents(20);
    frame = nullptr;  // the window deleted it
    EXPECT_FALSE(IsWindow(magnifier));
    EXPECT_FALSE(IsWindow(anaglyph));
}
