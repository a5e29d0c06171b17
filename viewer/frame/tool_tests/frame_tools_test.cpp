// The frame's tool commands on a small internal raster file: each command shows its tool
// on the active view, the tool changes what the image window draws, closing it clears the
// command's check mark.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <vector>

#include "ByteRdp.h"
#include "LoadFormats.h"
#include "UiWait.h"
#include "BrightExDlg.h"
#include "CommandStates.h"
#include "DialogLayout.h"
#include "FileLayer.h"
#include "FormatSupport.h"
#include "FrameMessages.h"
#include "FrameTools.h"
#include "FrameViewer.h"
#include "GeometricTransformDlg.h"
#include "HistDialogs.h"
#include "LevelDlg.h"
#include "LibAllMgr.h"
#include "PaletteExDlg.h"
#include "SunDlg.h"
#include "SunTool.h"
#include "TempDir.h"
#include "VectorImage.h"
#include "ViewRaster.h"
#include "ViewTrueColor.h"
#include "ViewVector.h"
#include "ViewerEntry.h"
#include "plat/files.h"
#include "plat/settings.h"
#include "plat/ui/app.h"
#include "plat/ui/controls.h"
#include "plat/ui/filedialog.h"
#include "plat/ui/msgbox.h"
#include "plat/ui/useractions.h"
#include "plat/ui/winmetrics.h"

namespace {

// A 1-byte raster of 8 x 8 squares, 60 and 180, with its statistics and previews.
bool MakeChequer(const std::string& path) {
    // The parity of the square's column plus row picks the value: pixel (0, 0) gives 0 and so 60,
    // pixel (8, 0) gives 1 and so 180, pixel (8, 8) gives 2 and so 60 again. The 64 x 48 image has
    // 48 squares, 24 of each value, so its mean is exactly 120.
    return WriteByteRdp(path, 64, 48, [](int x, int y) {
        return static_cast<BYTE>((x / 8 + y / 8) % 2 ? 180 : 60);
    });
}

// Fixture with a frame that shows the chequer file and a sample of its untouched picture. Tests
// drive tools through Open, Click and DragSlider, then compare Drawn() with that sample, so a tool
// is judged by its effect on the image and not only by its own state.
class FrameTools : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadFormats());
        ASSERT_TRUE(plat::ui::EnsureApplication());
        // Answers message boxes with OK, so that no test stops at a modal box, and keeps their
        // texts for checks and failure messages. The lambda holds this fixture's address, so
        // TearDown must remove the hook before the fixture goes.
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            boxes.push_back(r.text ? r.text : "");
            return IDOK;
        });
        // This value is kept in the user's settings between runs. Removing it makes the sun tool
        // start from its default whatever an earlier run stored.
        plat::SettingsStore::User().DeleteValue(SunTool::SettingsKey(), "HeightStep");
        const std::string path = dir.File("chequer.rdp");
        ASSERT_TRUE(MakeChequer(path));
        frame = new CFrameViewer(true);
        ASSERT_EQ(frame->Create(nullptr, 1, 0, 2.0, 2, "", nullptr), 1);
        frame->LoadLayer(path.c_str(), 0, 2.0, 2, 1);
        // The layer is prepared while events run. Without this wait the baseline below could be
        // taken from an empty or half-loaded window.
        ASSERT_TRUE(WaitFor([&] {
            return frame->GetViewRect()->GetNumPreparedLayer() == 0 &&
                   !(frame->GetState() & kStProgress);
        }));
        ASSERT_EQ(frame->GetNumView(), 1) << (boxes.empty() ? "" : boxes[0]);
        // The baseline for the whole test. It must not be empty: two empty samples would compare
        // equal and prove nothing.
        original = Drawn();
        ASSERT_FALSE(original.empty());
    }
    void TearDown() override {
        // The frame goes first, while the message box hook is still set, so a box raised during
        // closing is answered as well.
        if (frame && frame->GetSafeHwnd()) frame->DestroyWindow();
        plat::ui::ProcessEvents(10);
        plat::ui::SetMessageBoxHook({});
    }
    // The first pixel row's red bytes of the image window's picture.
    std::vector<int> Drawn() {
        CViewRect* view = frame->GetViewRect();
        frame->RedrawView();
        WaitFor([&] { return view->IsRasterDataReady() != 0; }, 3000);
        const unsigned char* bits = view->GetBitmapData();
        if (!bits) return {};
        std::vector<int> out;
        for (int y = 0; y < 40; y += 3)
            for (int x = 0; x < 60; x += 3)
                out.push_back(bits[y * view->GetBitmapLineSize() + 3 * x]);
        return out;
    }
    // The same pixels as whole colours (three bytes each).
    std::vector<int> DrawnColours() {
        CViewRect* view = frame->GetViewRect();
        frame->RedrawView();
        WaitFor([&] { return view->IsRasterDataReady() != 0; }, 3000);
        const unsigned char* bits = view->GetBitmapData();
        if (!bits) return {};
        std::vector<int> out;
        for (int y = 0; y < 40; y += 3)
            for (int x = 0; x < 60; x += 3) {
                const unsigned char* p = bits + y * view->GetBitmapLineSize() + 3 * x;
                out.push_back(p[0] | (p[1] << 8) | (p[2] << 16));
            }
        return out;
    }
    // The command, enabled, opens its tool and checks itself.
    CDialog* Open(UINT id, uint32_t bit) {
        frame->UpdateMenuItems();
        EXPECT_TRUE(frame->IsCommandEnabled(id)) << id;
        frame->OnCommand(id, 0);
        EXPECT_TRUE(frame->GetState() & bit) << id;
        EXPECT_TRUE(frame->IsCommandChecked(id)) << id;
        auto* tool = dynamic_cast<CFrameDialogTool*>(frame->Tool(bit, pseudo));
        if (!tool) return nullptr;
        EXPECT_TRUE(tool->IsShown());
        return tool->Window();
    }
    // Presses the button and lets the events it causes run, so the state can be read straight
    // afterwards.
    void Click(CDialog* dlg, int id) {
        auto* button = dynamic_cast<CButton*>(dlg->GetDlgItem(id));
        ASSERT_NE(button, nullptr);
        button->Click();
        plat::ui::ProcessEvents(10);
    }
    // Moves the slider the way a user drags it, so the dialog gets its notifications; setting the
    // position directly would not show that the dialog reacts to them.
    void DragSlider(CDialog* dlg, int id, int pos) {
        auto* slider = dynamic_cast<CSliderCtrl*>(dlg->GetDlgItem(id));
        ASSERT_NE(slider, nullptr);
        plat::ui::DragSliderTo(slider, pos);
    }
    // Integer mean, rounded toward zero; an empty sample gives 0 rather than a division by zero.
    // The size is cast to long so that the division is done in signed numbers.
    static int Mean(const std::vector<int>& v) {
        long s = 0;
        for (int x : v) s += x;
        return v.empty() ? 0 : static_cast<int>(s / static_cast<long>(v.size()));
    }

    // Declared first and so destroyed last, after the other members that may refer to its files.
    TempDir dir;
    CFrameViewer* frame = nullptr;
    std::vector<std::string> boxes;
    std::vector<int> original;
    // Set by a test once it has switched the view to pseudo-colour; from then on Open() looks up
    // the palette tool instead of the levels tool.
    bool pseudo = false;
    std::unique_ptr<CVectorImage> vector;  // outlives the frame that shows it
};

}  // namespace

TEST_F(FrameTools, BrightnessCancelRestoresTheDrawnPixels) {
    CDialog* dlg = Open(1917, kStBrightness);
    ASSERT_NE(dynamic_cast<CBrightExDlg*>(dlg), nullptr);
    DragSlider(dlg, CBrightExDlg::kBrightnessSlider, 60);
    const std::vector<int> bright = Drawn();
    // A margin of 20 grey levels keeps small rounding differences from passing for a real change.
    EXPECT_GT(Mean(bright), Mean(original) + 20) << "the view draws brighter at once";
    Click(dlg, IDCANCEL);
    EXPECT_FALSE(frame->GetState() & kStBrightness);
    frame->UpdateMenuItems();
    EXPECT_FALSE(frame->IsCommandChecked(1917));
    // Compares the whole sample and not the mean, so a cancelled change may not leave a single
    // sampled pixel altered.
    EXPECT_EQ(Drawn(), original);
}

TEST_F(FrameTools, BrightnessApplyKeepsAndTheCommandReopensTheSameDialog) {
    CDialog* dlg = Open(1917, kStBrightness);
    ASSERT_NE(dlg, nullptr);
    DragSlider(dlg, CBrightExDlg::kBrightnessSlider, -60);
    Click(dlg, IDOK);
    EXPECT_FALSE(frame->GetState() & kStBrightness);
    // Sampled after Apply has closed the dialog. It is the new reference for the rest of the test:
    // reopening and toggling must not move the picture away from it.
    const std::vector<int> dark = Drawn();
    EXPECT_LT(Mean(dark), Mean(original) - 20) << "Apply keeps the change";
    // The address is compared: the dialog is kept and shown again, not built anew.
    EXPECT_EQ(Open(1917, kStBrightness), dlg);
    // The frame's own toggle hides the tool; what was applied stays.
    frame->OnCommand(1917, 0);
    EXPECT_FALSE(frame->GetState() & kStBrightness);
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_EQ(Drawn(), dark);
}

TEST_F(FrameTools, LevelsOrPaletteByTheViewsColourMode) {
    // The chequer opens as a grey view, for which command 1924 means the levels dialog.
    CDialog* levels = Open(1924, kStPaletteLevels);
    EXPECT_NE(dynamic_cast<CLevelDlg*>(levels), nullptr);
    Click(levels, IDCANCEL);
    EXPECT_FALSE(frame->GetState() & kStPaletteLevels);
    frame->OnCommand(2268, 0);  // pseudo-colour
    // The bit tells that the view really is in pseudo-colour. It is asserted first, since the same
    // command would otherwise open the levels dialog and the next check would mislead.
    ASSERT_TRUE(frame->GetViewRect()->GetInfoEx() & 0x100);
    pseudo = true;
    CDialog* palette = Open(1924, kStPaletteLevels);
    EXPECT_NE(dynamic_cast<CPaletteExDlg*>(palette), nullptr);
    // Both tools share one command and one state bit, so opening the palette must not bring back
    // the levels window made earlier.
    EXPECT_FALSE(levels->IsWindowVisible());
    Click(palette, IDCANCEL);
    EXPECT_FALSE(frame->GetState() & kStPaletteLevels);
}

TEST_F(FrameTools, SunLightsTheViewUntilItsToggleHidesIt) {
    CDialog* dlg = Open(2272, kStSun);
    ASSERT_NE(dynamic_cast<CSunDlg*>(dlg), nullptr);
    // No control is touched: opening the tool is enough to change the picture. That is why hiding
    // it has to restore the original sample, unlike the brightness tool, which keeps what was
    // applied.
    EXPECT_NE(Drawn(), original) << "showing switches the relief on";
    frame->OnCommand(2272, 0);
    EXPECT_FALSE(frame->GetState() & kStSun);
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_EQ(Drawn(), original);
    // Close ("Cancel") from the dialog itself also clears the bit.
    Open(2272, kStSun);
    Click(dlg, IDCANCEL);
    EXPECT_FALSE(frame->GetState() & kStSun);
    EXPECT_EQ(Drawn(), original);
}

TEST_F(FrameTools, StatisticsShowsTheHistogramWindow) {
    CDialog* dlg = Open(1906, kStStatistics);
    EXPECT_NE(dynamic_cast<CHistDialog*>(dlg), nullptr);
    // The histogram only reports on the image, so the state and the window are checked here and
    // not the pixels.
    frame->OnCommand(1906, 0);
    EXPECT_FALSE(frame->GetState() & kStStatistics);
    EXPECT_FALSE(dlg->IsWindowVisible());
}

TEST_F(FrameTools, ToolsOpenedByTheFrameAreLaidOutWhole) {
    // A fixed position and size make the shots comparable between runs.
    frame->MoveWindow(100, 100, 500, 400);
    struct Case {
        UINT id;
        uint32_t bit;
        const char* shot;
    };
    // The tools are opened one after another and closed by the same command before the next, so no
    // shot shows two of them.
    for (const Case& c : {Case{1917, kStBrightness, "frame_brightness"},
                          Case{2272, kStSun, "frame_sun"}, Case{2269, kStAffine, "frame_affine"},
                          Case{1906, kStStatistics, "frame_statistics"}}) {
        CDialog* dlg = Open(c.id, c.bit);
        ASSERT_NE(dlg, nullptr) << c.id;
        plat::ui::ProcessEvents(20);
        // The check returns its findings as text; comparing that text lets a failure print what is
        // wrong with the layout along with the command id.
        EXPECT_EQ(dialog_layout::CheckAndShoot(*dlg, c.shot), "") << c.id;
        frame->OnCommand(c.id, 0);
        EXPECT_FALSE(frame->GetState() & c.bit) << c.id;
    }
    dialog_layout::Shot(*frame, "frame_with_chequer");
}

// A tool window opens beside its viewer where the screen has room, not over the viewer's
// menu bar and image.
TEST_F(FrameTools, ToolWindowsOpenBesideTheirViewer) {
    // A small viewer in the screen's corner leaves as much room as possible to its right and
    // below.
    frame->MoveWindow(0, 0, 280, 240);
    plat::ui::ProcessEvents(10);
    RECT f{};
    // The real rectangle is read back, since the window may end up larger than asked for.
    frame->GetWindowRect(&f);
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    for (UINT id : {1906u, 1917u, 1924u, 2272u, 2269u}) {
        const uint32_t bit = id == 1906 ? kStStatistics : id == 1917 ? kStBrightness
                           : id == 1924 ? kStPaletteLevels : id == 2272 ? kStSun : kStAffine;
        CDialog* dlg = Open(id, bit);
        ASSERT_NE(dlg, nullptr) << id;
        plat::ui::ProcessEvents(10);
        RECT t{};
        dlg->GetWindowRect(&t);
        // A tool lacks room only when it is too wide for the space on the right and also too tall
        // for the space below. With a viewer ending at 280, 240 on a 1024 x 768 screen those
        // spaces are 744 and 528: a tool of 700 x 600 still fits on the right, one of 800 x 600
        // fits nowhere. The last case fails with its own message, so it is not taken for wrong
        // placement.
        if (t.right - t.left > screen.right - f.right && t.bottom - t.top > screen.bottom - f.bottom) {
            ADD_FAILURE() << id << ": the test screen leaves no room right of or below the viewer";
        } else {
            // Two rectangles overlap only if they do so both across and down, hence the four
            // comparisons joined by "and". They are strict, so a tool whose left edge equals the
            // viewer's right edge counts as beside it.
            EXPECT_FALSE(t.left < f.right && f.left < t.right && t.top < f.bottom && f.top < t.bottom)
                << id << ": tool " << t.left << "," << t.top << " - " << t.right << "," << t.bottom
                << " over the viewer " << f.left << "," << f.top << " - " << f.right << "," << f.bottom;
            // Beside the viewer is not enough: the tool must also lie wholly on the screen.
            EXPECT_TRUE(t.left >= screen.left && t.top >= screen.top && t.right <= screen.right &&
                        t.bottom <= screen.bottom) << id;
        }
        // Hides the tool before the next one opens, so that each placement is judged with only the
        // viewer and one tool showing.
        frame->OnCommand(id, 0);
        EXPECT_FALSE(frame->GetState() & bit) << id;
    }
}

TEST_F(FrameTools, AffineDialogTurnsTheDisplayAndTheFrameKeepsItsAngle) {
    using D = CGeometricTransformDlg;
    auto* dlg = dynamic_cast<D*>(Open(2269, kStAffine));
    ASSERT_NE(dlg, nullptr);
    EXPECT_NE(frame->GetConflictFVME(), 0u) << "the open dialog forbids its command groups";
    CViewRect* view = frame->GetViewRect();
    // The angle button is pressed by its WM_COMMAND notification, which is what the dialog would
    // get from a real click. OK then applies it to the view.
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(D::IDC_ANGLE_90, BN_CLICKED), 0);
    Click(dlg, IDOK);
    ASSERT_TRUE(view->IsAffineActive());
    // A quarter turn swaps the sides: 64 x 48 becomes 48 x 64.
    EXPECT_EQ(view->AffineImageWidth(), 48);
    EXPECT_EQ(view->AffineImageHeight(), 64);
    EXPECT_NE(Drawn(), original);
    // The frame sets the dialog's angle without turning the picture.
    int v = 0, h = 0;
    double sx = 0, sy = 0, before = 0, after = 0;
    // GetAffineData returns its results through its arguments. The angle is kept in "before" so
    // that the next call can be shown to leave the view alone.
    view->GetAffineData(v, h, sx, sy, before);
    frame->SetAngleToDlgWORotate(30.0);
    EXPECT_DOUBLE_EQ(dlg->GetAngle(), 30.0);
    view->GetAffineData(v, h, sx, sy, after);
    EXPECT_DOUBLE_EQ(after, before);
    // A transform set through the frame shows in the open dialog.
    frame->SetAffineData(1, 0, 0, 1.0, 1.0, 180.0);
    view->GetAffineData(v, h, sx, sy, after);
    EXPECT_DOUBLE_EQ(dlg->GetAngle(), after);
    // Back to the untransformed picture while the dialog is still in use; the pixels must match
    // the first sample exactly.
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(D::IDC_INITIAL_STATE, BN_CLICKED), 0);
    EXPECT_FALSE(view->IsAffineActive());
    EXPECT_EQ(Drawn(), original);
    Click(dlg, IDCANCEL);
    EXPECT_FALSE(frame->GetState() & kStAffine);
    // The command groups are released with the dialog. If they stayed blocked, those commands
    // would remain forbidden with no tool open.
    EXPECT_EQ(frame->GetConflictFVME(), 0u);
}

namespace {

// Width and height of a Windows Bitmap from its header (height negative when top-down).
bool BitmapSize(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    // The first 26 bytes are enough: the signature "BM" at 0, the width at 18 and the height at
    // 22. A shorter file or another signature gives false and leaves both results untouched.
    unsigned char h[26] = {};
    if (!in.read(reinterpret_cast<char*>(h), sizeof h) || h[0] != 'B' || h[1] != 'M') return false;
    // Puts together a little-endian 32-bit number. The top byte is made unsigned before the shift,
    // as a value of 128 or more shifted by 24 does not fit a signed int. The bytes D0 FF FF FF
    // give -48, the height of a top-down bitmap, which abs turns into 48.
    auto i32 = [&](int at) {
        return static_cast<int32_t>(h[at] | (h[at + 1] << 8) | (h[at + 2] << 16) |
                                    (static_cast<uint32_t>(h[at + 3]) << 24));
    };
    width = i32(18);
    height = std::abs(i32(22));
    return true;
}

}  // namespace

// Adds scripted answers to the file prompt. A test calls Answer() before the command that asks for
// a name, then SavedAndDone() before it looks at the file.
class FrameSaveAs : public FrameTools {
protected:
    void TearDown() override {
        // Removed before the base class runs, since the hook writes into this object's lists.
        CFileDialog::SetTestHook({});
        FrameTools::TearDown();
    }
    // Answers the next file prompts with path; keeps the folders they opened in.
    void Answer(const std::string& path) {
        // The path is captured by value because the hook outlives this call: it stays in force
        // until the next Answer() or TearDown. Besides choosing the file it records how many
        // filters the prompt offered, which tells the two forms of the command apart.
        CFileDialog::SetTestHook([this, path](CFileDialog::Request& r) {
            folders.push_back(r.initialDir);
            filters.push_back(r.filters.size());
            r.chosen = {path};
            return static_cast<INT_PTR>(IDOK);
        });
    }
    // The file's existence alone proves little, as it appears when writing starts. Only with the
    // progress bit cleared and the viewer free is the content ready to be read.
    bool SavedAndDone(const std::string& path) {
        return WaitFor([&] {
            return std::filesystem::exists(path) && !(frame->GetState() & kStProgress) &&
                   frame->GetViewRect()->IsViewerFree();
        });
    }
    std::vector<std::string> folders;
    std::vector<size_t> filters;
};

TEST_F(FrameSaveAs, FileMenuWritesTheWholeImageByTheChosenExtension) {
    const std::string bmp = dir.File("whole.bmp");
    Answer(bmp);
    frame->UpdateMenuItems();
    ASSERT_TRUE(frame->IsCommandEnabled(2262));
    frame->OnCommand(2262, 0);
    ASSERT_TRUE(SavedAndDone(bmp));
    int w = 0, h = 0;
    ASSERT_TRUE(BitmapSize(bmp, w, h));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(filters[0], 2u) << "bitmap and internal raster";

    const std::string rdp = dir.File("whole.rdp");
    Answer(rdp);
    // The second save goes through the keyboard, so the shortcut is shown to reach the same prompt
    // and writer as the menu command.
    frame->HandleKey('S', true, false);  // Ctrl+S
    ASSERT_TRUE(SavedAndDone(rdp));
    // The internal raster is opened again with the file layer class, which shows that it can be
    // read back and has the full size.
    CFileLayer layer;
    ASSERT_TRUE(layer.Open(rdp.c_str(), 1, 0, 0));
    EXPECT_EQ(layer.Width(), 64);
    EXPECT_EQ(layer.Height(), 48);
    layer.Close();
    // One entry for each prompt so far: index 0 from the bitmap, index 1 from the internal raster.
    // The second shows where the first save led.
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(std::filesystem::path(folders[1]), std::filesystem::path(dir.File("")).parent_path())
        << "the prompt opens in the last Save As folder";

    // An extension that matches neither format: no file may appear and no progress may be left
    // running. As there is nothing to wait for, the events are simply run for a while.
    const std::string other = dir.File("whole.txt");
    Answer(other);
    frame->OnCommand(2262, 0);
    plat::ui::ProcessEvents(50);
    EXPECT_FALSE(std::filesystem::exists(other));
    EXPECT_FALSE(frame->GetState() & kStProgress);
}

TEST_F(FrameSaveAs, ContextFormWritesTheSelectionFrameAsABitmap) {
    CViewRect* view = frame->GetViewRect();
    frame->OnCommand(1921, 0);  // selection frame
    ASSERT_TRUE(view->IsShapeFrameVisible());
    RECT r{4, 6, 23, 15};
    view->SetShapeFrameRect(&r);
    // Reads back the rectangle the view really holds, as it may adjust the one it was given. The
    // file is compared with this one.
    RECT got{};
    view->GetShapeFrameRect(&got);
    Answer(dir.File("part.rdp"));  // bitmap whatever the name says
    frame->OnCommand(1882, 0);
    ASSERT_TRUE(SavedAndDone(dir.File("part.rdp")));
    int w = 0, h = 0;
    ASSERT_TRUE(BitmapSize(dir.File("part.rdp"), w, h));
    // The edges are inclusive, hence the + 1. If the view keeps the rectangle as set, the file is
    // 23 - 4 + 1 = 20 wide and 15 - 6 + 1 = 10 high.
    EXPECT_EQ(w, got.right - got.left + 1);
    EXPECT_EQ(h, got.bottom - got.top + 1);
    ASSERT_EQ(filters.size(), 1u);
    // Only the bitmap filter is offered here, against two in the file menu's form.
    EXPECT_EQ(filters[0], 1u);
}

namespace {

// Bytes that rise by step along a row and by 1 from row to row, cut to 8 bits. For 40 x 20 and
// step 6 the last one is 39 * 6 + 19 = 253, so that picture does not wrap. The size is computed in
// size_t to keep large products out of int.
std::vector<BYTE> Ramp(int w, int h, int step) {
    std::vector<BYTE> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = static_cast<BYTE>((x * step + y) & 255);
    return px;
}

}  // namespace

using FrameLoading = FrameTools;

TEST_F(FrameLoading, OneRasterInMemoryBecomesTheLayer) {
    std::vector<BYTE> px = Ramp(40, 20, 6);
    // Only the first of the three channel pointers is given, which asks for a single-channel view.
    // The closing 1 makes the new layer replace the one loaded by SetUp; the next test passes 0
    // and keeps it.
    const int index = frame->LoadLayer("memory", px.data(), nullptr, nullptr, 40, 20, 1, 1, 0x8,
                                       nullptr, nullptr, nullptr, nullptr, 0, 255, 0, nullptr,
                                       nullptr, 1);
    ASSERT_GE(index, 0);
    ASSERT_TRUE(WaitFor([&] { return frame->GetViewRect()->GetNumPreparedLayer() == 0; }));
    EXPECT_EQ(frame->GetNumView(), 1) << "the file layer was closed";
    EXPECT_EQ(frame->GetViewRect()->ImageWidth(), 40);
    EXPECT_EQ(frame->GetViewRect()->ImageHeight(), 20);
    EXPECT_NE(dynamic_cast<CViewRaster*>(frame->GetViewRect()->GetActiveView()), nullptr);
}

TEST_F(FrameLoading, ThreeRastersInMemoryMakeATrueColourLayerOverTheOthers) {
    // 800 is 40 * 20, one byte per pixel in each channel. Green and blue are constant, so only red
    // varies over the picture.
    std::vector<BYTE> red = Ramp(40, 20, 6), green(800, 0), blue(800, 255);
    const int index = frame->LoadLayer("memory", red.data(), green.data(), blue.data(), 40, 20, 1,
                                       1, 0x8, nullptr, nullptr, nullptr, nullptr, 0, 255, 0,
                                       nullptr, nullptr, 0);
    ASSERT_GE(index, 0);
    ASSERT_TRUE(WaitFor([&] { return frame->GetViewRect()->GetNumPreparedLayer() == 0; }));
    // The new layer is also the active one, which is why the class is checked through
    // GetActiveView().
    EXPECT_EQ(frame->GetNumView(), 2) << "the file layer stays";
    EXPECT_NE(dynamic_cast<CViewTrueColor*>(frame->GetViewRect()->GetActiveView()), nullptr);
}

TEST_F(FrameLoading, AMemoryRasterThatCannotBeMadeReportsTheFailure) {
    // Two reasons to fail: no pixels at all, then pixels with a size of 0 x 0. Both must return -1
    // and add no layer.
    EXPECT_EQ(frame->LoadLayer("memory", nullptr, nullptr, nullptr, 40, 20, 1, 1, 0x8, nullptr,
                               nullptr, nullptr, nullptr, 0, 255, 0, nullptr, nullptr, 0),
              -1);
    std::vector<BYTE> px(16);
    EXPECT_EQ(frame->LoadLayer("memory", px.data(), nullptr, nullptr, 0, 0, 1, 1, 0x8, nullptr,
                               nullptr, nullptr, nullptr, 0, 255, 0, nullptr, nullptr, 0),
              -1);
    // The report comes through a message box, which the hook from SetUp records. It is awaited
    // because it may be raised only when events are processed, after LoadLayer has returned.
    EXPECT_TRUE(WaitFor([&] { return !boxes.empty(); }, 2000)) << "the frame tells of the failure";
    EXPECT_EQ(frame->GetNumView(), 1);
}

TEST_F(FrameLoading, AVectorImageLiesOverTheActiveImage) {
    CViewRect* window = frame->GetViewRect();
    // Kept in the fixture and not in a local variable, because the view goes on pointing to it
    // until TearDown destroys the frame.
    vector = std::make_unique<CVectorImage>(window, window->GetActiveView());
    ASSERT_TRUE(vector->Create(4096));
    const int index = frame->LoadLayer(vector.get(), 0);
    ASSERT_GE(index, 0);
    EXPECT_EQ(frame->GetNumView(), 2);
    auto* view = dynamic_cast<CViewVector*>(window->GetView(index));
    ASSERT_NE(view, nullptr);
    // The view refers to the very object passed in, not to a copy, so the caller has to keep it
    // alive.
    EXPECT_EQ(view->GetVectorImage(), vector.get());
    // The cast picks the overload for vector images; a bare nullptr would fit the overload for
    // views just as well.
    EXPECT_EQ(frame->LoadLayer(static_cast<CVectorImage*>(nullptr), 0), -1);
}

// The factory is called without a frame. The file name does not exist, so the view has to be made
// from the memory channels.
TEST(ViewFactories, AnyViewFromMemoryOneOrThreeChannels) {
    std::vector<BYTE> a = Ramp(16, 8, 3), b = Ramp(16, 8, 5), c = Ramp(16, 8, 7);
    CreateViewStruct options{};
    options.uOptions = 0x8;
    // Wraps the result in a unique_ptr, so the caller owns the view and it is freed at the end of
    // the test. The buffers are declared earlier and are therefore destroyed after the views.
    auto any = [&](void* p, void* q, void* r) {
        return std::unique_ptr<CViewVirtual>(CreateAnyView("/no/such/file.rdp", p, q, r, 16, 8, 1,
                                                           1, &options, nullptr, nullptr, nullptr,
                                                           nullptr, 0, 255, 0, nullptr));
    };
    auto one = any(a.data(), nullptr, nullptr);
    EXPECT_NE(dynamic_cast<CViewRaster*>(one.get()), nullptr);
    auto two = any(a.data(), b.data(), nullptr);
    EXPECT_NE(dynamic_cast<CViewRaster*>(two.get()), nullptr) << "two channels: the first alone";
    auto three = any(a.data(), b.data(), c.data());
    EXPECT_NE(dynamic_cast<CViewTrueColor*>(three.get()), nullptr);
    EXPECT_EQ(any(nullptr, nullptr, nullptr), nullptr);
    // The first channel is required even when the other two are present.
    EXPECT_EQ(any(nullptr, b.data(), c.data()), nullptr) << "no first channel, no colour view";
}

TEST(ViewFactories, AnyViewOfAnExistingFileAsksItsPlugin) {
    TempDir dir;
    const std::string path = dir.File("chequer.rdp");
    ASSERT_TRUE(MakeChequer(path));
    std::vector<BYTE> a(16);
    CreateViewStruct options{};  // no format record: no plug-in to ask, no view
    // Because the file exists, the pixels passed in do not serve as a fallback: the result is null
    // with them and, in the second call, without them.
    EXPECT_EQ(CreateAnyView(path.c_str(), a.data(), nullptr, nullptr, 4, 4, 1, 1, &options,
                            nullptr, nullptr, nullptr, nullptr, 0, 255, 0, nullptr),
              nullptr);
    EXPECT_EQ(CreateAnyView(path.c_str(), nullptr, nullptr, nullptr, 4, 4, 1, 1, &options,
                            nullptr, nullptr, nullptr, nullptr, 0, 255, 0, nullptr),
              nullptr);
}

TEST(ViewFactories, RasterViewFromMemory) {
    std::vector<BYTE> a = Ramp(16, 8, 3);
    // The factory for a single raster takes the same pixels without the options record; null
    // pixels give a null view and not an empty one.
    std::unique_ptr<CViewVirtual> v(CreateRasterView("m", a.data(), 16, 8, 1, 1, 0x8, nullptr,
                                                     nullptr, 0, 255, 0, nullptr));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->ImageWidth(), 16);
    EXPECT_EQ(CreateRasterView("m", nullptr, 16, 8, 1, 1, 0x8, nullptr, nullptr, 0, 255, 0, nullptr),
              nullptr);
}

// The frame answers for its image window's active view.
TEST_F(FrameTools, FrameAnswersForItsImageWindow) {
    EXPECT_EQ(frame->ImageWidth(), 64);
    EXPECT_EQ(frame->ImageHeight(), 48);
    // These follow from the chequer: 24 squares of 60 and 24 of 180 give (60 + 180) / 2 = 120.
    // Bands are counted from 1.
    EXPECT_DOUBLE_EQ(frame->Min(1), 60.0);
    EXPECT_DOUBLE_EQ(frame->Max(1), 180.0);
    EXPECT_DOUBLE_EQ(frame->Mean(1), 120.0);
    EXPECT_EQ(frame->GetInfoEx(), frame->GetViewRect()->GetInfoEx());
    EXPECT_STREQ(frame->GetFileName(1), dir.File("chequer.rdp").c_str());
    // A round trip: the id of view 0 must lead back to index 0.
    EXPECT_EQ(frame->GetViewIndex(frame->GetViewID(0)), 0);
    EXPECT_TRUE(frame->IsViewerFree());
    frame->FillShape(nullptr);  // nothing to fill
    // The flag is read straight after the buffer is cleared, with no events processed in between,
    // so a repaint cannot fill it again first.
    frame->ClearRasterDataBuffer();
    EXPECT_FALSE(frame->GetViewRect()->IsRasterDataReady());
}

TEST_F(FrameTools, UpdateInterpSelectsAPaletteOnlyInPseudoColour) {
    // On a grey view the call must do nothing: no tool is made and the picture stays as it was.
    frame->UpdateInterp(3);
    EXPECT_EQ(frame->Tool(kStPaletteLevels, true), nullptr) << "a grey view has no palette tool";
    EXPECT_EQ(Drawn(), original);
    frame->OnCommand(2268, 0);  // pseudo-colour
    // Taken after the switch to pseudo-colour, so the later difference comes from the palette
    // alone and not from the change of mode.
    const std::vector<int> grey = DrawnColours();
    frame->UpdateInterp(3);
    // The second argument asks for the palette tool rather than the levels tool, which shares the
    // same state bit.
    auto* tool = dynamic_cast<CFrameDialogTool*>(frame->Tool(kStPaletteLevels, true));
    ASSERT_NE(tool, nullptr);
    auto* palette = dynamic_cast<CPaletteExDlg*>(tool->Window());
    ASSERT_NE(palette, nullptr);
    EXPECT_FALSE(palette->IsWindowVisible()) << "made, not shown";
    EXPECT_FALSE(frame->GetState() & kStPaletteLevels);
    auto* combo = dynamic_cast<CComboBox*>(palette->GetDlgItem(CPaletteExDlg::kPaletteCombo));
    ASSERT_NE(combo, nullptr);
    // The number given to UpdateInterp is the position in the dialog's list, so a later opening
    // shows the palette in use.
    EXPECT_EQ(combo->GetCurSel(), 3);
    EXPECT_NE(DrawnColours(), grey);
    // The palette went over the view's own ranges, which the tool shows when opened.
    pseudo = true;
    // Opening shows the window that UpdateInterp made, and its fields are then read as a user
    // would see them. The range is 0 to 255 although the pixels reach only from 60 to 180, so it
    // is not taken from the data's extremes.
    ASSERT_EQ(Open(1924, kStPaletteLevels), palette);
    CString low, high;
    palette->GetDlgItemText(CPaletteExDlg::kRangeStartEdit, low);
    palette->GetDlgItemText(CPaletteExDlg::kRangeEndEdit, high);
    EXPECT_EQ(std::string(low.GetString()), "0");
    EXPECT_EQ(std::string(high.GetString()), "255");
    EXPECT_EQ(combo->GetCurSel(), 3);
}
