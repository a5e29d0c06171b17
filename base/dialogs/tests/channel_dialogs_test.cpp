/*
 * Drives the two three-channel dialogs through real modal runs and checks how a choice in one
 * channel affects the others, when OK is refused, and which paths can be read afterwards. Each
 * test stores its steps in a Driven dialog and calls DoModal; the steps run during initialisation
 * and must close the dialog themselves. File choices come from a hook in place of the file dialog,
 * and message boxes are caught by a BoxRecorder.
 */
#include <functional>

#include "PlaneChoiseDlg.h"
#include "ResourceStrings.h"
#include "SaveRGBDlg.h"
#include "dialog_support.h"
#include "plat/ui/filedialog.h"
#include "raster_files.h"

using dialogs_test::BoxRecorder;
using dialogs_test::GuiTest;
using dialogs_test::MakeRaster;
using dialogs_test::TempFolder;

namespace {

// Runs the test's steps inside the modal dialog once it is initialised; the steps end it.
template <typename Base>
class Driven : public Base {
public:
    template <typename... A>
    explicit Driven(A... a) : Base(a...) {}
    // The base runs first because the steps use the channel controls and the OK button, which have
    // to be set up by then.
    BOOL OnInitDialog() override {
        Base::OnInitDialog();
        if (steps) steps(*this);
        return TRUE;
    }
    bool OkEnabled() { return this->GetDlgItem(IDOK)->IsWindowEnabled(); }
    // What the user's press of the browse button of the control would bring.
    void Choose(int channel, std::vector<std::string> paths) {
        // The hook holds its own copy of the paths and is removed right after the button call, so
        // it cannot answer a later file dialog.
        CFileDialog::SetTestHook([paths](CFileDialog::Request& r) -> INT_PTR {
            r.chosen = paths;
            return IDOK;
        });
        this->Channel(channel).OnButton();
        CFileDialog::SetTestHook({});
        // SendMessage returns only after the dialog has handled the message, so the steps can
        // check the other channels directly after Choose.
        this->SendMessage(WM_INFILE_CHANGED, 0, reinterpret_cast<LPARAM>(&this->Channel(channel)));
    }
    std::function<void(Driven&)> steps;
};

class ChannelDialogs : public GuiTest {
protected:
    TempFolder dir;
};

TEST_F(ChannelDialogs, ThreeFilesChosenForRedFillGreenAndBlue) {
    const std::string a = MakeRaster(dir, "r.rdp", 8, 6), b = MakeRaster(dir, "g.rdp", 8, 6),
                      c = MakeRaster(dir, "b.rdp", 8, 6);
    Driven<CPlaneChoiseDlg> dlg(static_cast<CWnd*>(nullptr), 1);
    dlg.steps = [&](auto& d) {
        EXPECT_FALSE(d.OkEnabled());
        // With no SetProcMode call the channel is in FDM_LEVEL2; the next test sets mode 1 and
        // finds FDM_LEVEL8.
        EXPECT_TRUE(d.Channel(0).GetMode() & FDM_LEVEL2);
        d.Channel(0).ModifyStyleEx(0, FDM_MULTI | FDM_PLAIN);
        d.Choose(0, {a, b, c});
        EXPECT_STREQ(d.Channel(1).GetPathName(), b.c_str());
        EXPECT_STREQ(d.Channel(2).GetPathName(), c.c_str());
        EXPECT_TRUE(d.OkEnabled());
        d.OnOK();
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(dlg.GetRedPath(), a.c_str());
    EXPECT_STREQ(dlg.GetBluePath(), c.c_str());
}

TEST_F(ChannelDialogs, OneFileForRedMovesTheOthersToItsFolder) {
    const TempFolder other;
    const std::string a = MakeRaster(other, "r.rdp", 8, 6);
    Driven<CPlaneChoiseDlg> dlg(static_cast<CWnd*>(nullptr), dir.Dir().c_str(), 1);
    dlg.SetProcMode(1);
    BoxRecorder boxes;
    dlg.steps = [&](auto& d) {
        EXPECT_TRUE(d.Channel(0).GetMode() & FDM_LEVEL8);
        EXPECT_STREQ(d.Channel(1).GetOnlyPath(), dir.Dir().c_str());
        d.Choose(0, {a});
        EXPECT_STREQ(d.Channel(1).GetOnlyPath(), other.Dir().c_str());
        EXPECT_STREQ(d.Channel(2).GetOnlyPath(), other.Dir().c_str());
        EXPECT_FALSE(d.OkEnabled());
        d.OnOK();  // refused: two channels are missing
        // A refused OnOK leaves the dialog open, so the steps have to end it or DoModal would not
        // return.
        d.EndDialog(IDCANCEL);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, GetResourceString(143).GetString());
    EXPECT_TRUE(dlg.GetRedPath().IsEmpty());
}

TEST_F(ChannelDialogs, RastersOfDifferentSizesAreRefused) {
    // The third raster differs by a single row, 81 against 80, so near equality is not enough.
    const std::string a = MakeRaster(dir, "r.rdp", 100, 80), b = MakeRaster(dir, "g.rdp", 100, 80),
                      c = MakeRaster(dir, "b.rdp", 100, 81);
    Driven<CSaveRGBDlg> dlg(static_cast<CWnd*>(nullptr), 1);
    BoxRecorder boxes;
    dlg.steps = [&](auto& d) {
        for (int i = 0; i < 3; ++i) d.Channel(i).SetPathName((i == 0 ? a : i == 1 ? b : c).c_str());
        d.OnOK();
        d.EndDialog(IDCANCEL);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Files should have same sizes !");
}

TEST_F(ChannelDialogs, AnOutputDialogAsksForOutputNames) {
    Driven<CSaveRGBDlg> dlg(static_cast<CWnd*>(nullptr), dir.Dir().c_str(), 0);
    BoxRecorder boxes;
    dlg.steps = [&](auto& d) {
        // OK is enabled from the start for output; a missing name is reported only when OK is
        // pressed.
        EXPECT_TRUE(d.OkEnabled());
        EXPECT_TRUE(d.Channel(0).GetMode() & FDM_LEVEL8);
        d.Channel(0).SetFileName("red.rdp");
        d.OnOK();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, "Type the name of output file !");
        d.Channel(1).SetFileName("green.rdp");
        d.Channel(2).SetFileName("blue.txt");
        d.OnOK();
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Still one box: the second OnOK passed without a message, and the name with another extension
    // was kept as given.
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_STREQ(dlg.GetBluePath(), (dir.Dir() + "blue.txt").c_str());
}

}  // namespace
