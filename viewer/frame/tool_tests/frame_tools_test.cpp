// The frame's tool commands on a small internal raster file: each command shows its tool
// on the active view, the tool changes what the image window draws, closing it clears the
// command's check mark.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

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
#include "plat/files.h"
#include "plat/settings.h"
#include "plat/ui/app.h"
#include "plat/ui/controls.h"
#include "plat/ui/msgbox.h"
#include "plat/ui/useractions.h"

namespace {

bool waitFor(const std::function<bool()>& done, int ms = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        plat::ui::ProcessEvents(10);
    }
    return true;
}

bool LoadModules() {
    static const bool loaded = [] {
        const std::string current = plat::CurrentFolder();
        GetLibAllMgr()->LoadLibrarysFrom(DARUR_BIN_DIR);
        plat::SetCurrentFolder(current);
        GetFormatSupport()->Init();
        return GetFormatSupport()->FSGetNumFormat() > 0;
    }();
    return loaded;
}

// A 1-byte raster of 8 x 8 squares, 60 and 180, with its statistics and previews.
bool MakeChequer(const std::string& path) {
    constexpr int w = 64, h = 48;
    CFileLayer layer;
    if (!layer.Create(path.c_str(), w, h, 1, 0, 7)) return false;
    std::vector<BYTE> row(w);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) row[x] = ((x / 8 + y / 8) % 2) ? 180 : 60;
        layer.WriteRow(row.data(), 0, y, w, 1);
    }
    try {
        layer.Close();
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    return true;
}

class FrameTools : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadModules());
        ASSERT_TRUE(plat::ui::EnsureApplication());
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            boxes.push_back(r.text ? r.text : "");
            return IDOK;
        });
        plat::SettingsStore::User().DeleteValue(SunTool::SettingsKey(), "HeightStep");
        const std::string path = dir.File("chequer.rdp");
        ASSERT_TRUE(MakeChequer(path));
        frame = new CFrameViewer(true);
        ASSERT_EQ(frame->Create(nullptr, 1, 0, 2.0, 2, "", nullptr), 1);
        frame->LoadLayer(path.c_str(), 0, 2.0, 2, 1);
        ASSERT_TRUE(waitFor([&] {
            return frame->GetViewRect()->GetNumPreparedLayer() == 0 &&
                   !(frame->GetState() & kStProgress);
        }));
        ASSERT_EQ(frame->GetNumView(), 1) << (boxes.empty() ? "" : boxes[0]);
        original = Drawn();
        ASSERT_FALSE(original.empty());
    }
    void TearDown() override {
        if (frame && frame->GetSafeHwnd()) frame->DestroyWindow();
        plat::ui::ProcessEvents(10);
        plat::ui::SetMessageBoxHook({});
    }
    // The first pixel row's red bytes of the image window's picture.
    std::vector<int> Drawn() {
        CViewRect* view = frame->GetViewRect();
        frame->RedrawView();
        waitFor([&] { return view->IsRasterDataReady() != 0; }, 3000);
        const unsigned char* bits = view->GetBitmapData();
        if (!bits) return {};
        std::vector<int> out;
        for (int y = 0; y < 40; y += 3)
            for (int x = 0; x < 60; x += 3)
                out.push_back(bits[y * view->GetBitmapLineSize() + 3 * x]);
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
    void Click(CDialog* dlg, int id) {
        auto* button = dynamic_cast<CButton*>(dlg->GetDlgItem(id));
        ASSERT_NE(button, nullptr);
        button->Click();
        plat::ui::ProcessEvents(10);
    }
    void DragSlider(CDialog* dlg, int id, int pos) {
        auto* slider = dynamic_cast<CSliderCtrl*>(dlg->GetDlgItem(id));
        ASSERT_NE(slider, nullptr);
        plat::ui::DragSliderTo(slider, pos);
    }
    static int Mean(const std::vector<int>& v) {
        long s = 0;
        for (int x : v) s += x;
        return v.empty() ? 0 : static_cast<int>(s / static_cast<long>(v.size()));
    }

    TempDir dir;
    CFrameViewer* frame = nullptr;
    std::vector<std::string> boxes;
    std::vector<int> original;
    bool pseudo = false;
};

}  // namespace

TEST_F(FrameTools, BrightnessCancelRestoresTheDrawnPixels) {
    CDialog* dlg = Open(1917, kStBrightness);
    ASSERT_NE(dynamic_cast<CBrightExDlg*>(dlg), nullptr);
    DragSlider(dlg, CBrightExDlg::kBrightnessSlider, 60);
    const std::vector<int> bright = Drawn();
    EXPECT_GT(Mean(bright), Mean(original) + 20) << "the view draws brighter at once";
    Click(dlg, IDCANCEL);
    EXPECT_FALSE(frame->GetState() & kStBrightness);
    frame->UpdateMenuItems();
    EXPECT_FALSE(frame->IsCommandChecked(1917));
    EXPECT_EQ(Drawn(), original);
}

TEST_F(FrameTools, BrightnessApplyKeepsAndTheCommandReopensTheSameDialog) {
    CDialog* dlg = Open(1917, kStBrightness);
    ASSERT_NE(dlg, nullptr);
    DragSlider(dlg, CBrightExDlg::kBrightnessSlider, -60);
    Click(dlg, IDOK);
    EXPECT_FALSE(frame->GetState() & kStBrightness);
    const std::vector<int> dark = Drawn();
    EXPECT_LT(Mean(dark), Mean(original) - 20) << "Apply keeps the change";
    EXPECT_EQ(Open(1917, kStBrightness), dlg);
    // The frame's own toggle hides the tool; what was applied stays.
    frame->OnCommand(1917, 0);
    EXPECT_FALSE(frame->GetState() & kStBrightness);
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_EQ(Drawn(), dark);
}

TEST_F(FrameTools, LevelsOrPaletteByTheViewsColourMode) {
    CDialog* levels = Open(1924, kStPaletteLevels);
    EXPECT_NE(dynamic_cast<CLevelDlg*>(levels), nullptr);
    Click(levels, IDCANCEL);
    EXPECT_FALSE(frame->GetState() & kStPaletteLevels);
    frame->OnCommand(2268, 0);  // pseudo-colour
    ASSERT_TRUE(frame->GetViewRect()->GetInfoEx() & 0x100);
    pseudo = true;
    CDialog* palette = Open(1924, kStPaletteLevels);
    EXPECT_NE(dynamic_cast<CPaletteExDlg*>(palette), nullptr);
    EXPECT_FALSE(levels->IsWindowVisible());
    Click(palette, IDCANCEL);
    EXPECT_FALSE(frame->GetState() & kStPaletteLevels);
}

TEST_F(FrameTools, SunLightsTheViewUntilItsToggleHidesIt) {
    CDialog* dlg = Open(2272, kStSun);
    ASSERT_NE(dynamic_cast<CSunDlg*>(dlg), nullptr);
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
    frame->OnCommand(1906, 0);
    EXPECT_FALSE(frame->GetState() & kStStatistics);
    EXPECT_FALSE(dlg->IsWindowVisible());
}

TEST_F(FrameTools, ToolsAreShownOverTheirFrame) {
    CDialog* dlg = Open(1917, kStBrightness);
    ASSERT_NE(dlg, nullptr);
    dialog_layout::Shot(*frame, "frame_with_brightness");
    EXPECT_TRUE(dialog_layout::Faults(*dlg).empty());
}

TEST_F(FrameTools, AffineDialogTurnsTheDisplayAndTheFrameKeepsItsAngle) {
    using D = CGeometricTransformDlg;
    auto* dlg = dynamic_cast<D*>(Open(2269, kStAffine));
    ASSERT_NE(dlg, nullptr);
    EXPECT_NE(frame->GetConflictFVME(), 0u) << "the open dialog forbids its command groups";
    CViewRect* view = frame->GetViewRect();
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(D::IDC_ANGLE_90, BN_CLICKED), 0);
    Click(dlg, IDOK);
    ASSERT_TRUE(view->IsAffineActive());
    EXPECT_EQ(view->AffineImageWidth(), 48);
    EXPECT_EQ(view->AffineImageHeight(), 64);
    EXPECT_NE(Drawn(), original);
    // The frame sets the dialog's angle without turning the picture.
    int v = 0, h = 0;
    double sx = 0, sy = 0, before = 0, after = 0;
    view->GetAffineData(v, h, sx, sy, before);
    frame->SetAngleToDlgWORotate(30.0);
    EXPECT_DOUBLE_EQ(dlg->GetAngle(), 30.0);
    view->GetAffineData(v, h, sx, sy, after);
    EXPECT_DOUBLE_EQ(after, before);
    // A transform set through the frame shows in the open dialog.
    frame->SetAffineData(1, 0, 0, 1.0, 1.0, 180.0);
    view->GetAffineData(v, h, sx, sy, after);
    EXPECT_DOUBLE_EQ(dlg->GetAngle(), after);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(D::IDC_INITIAL_STATE, BN_CLICKED), 0);
    EXPECT_FALSE(view->IsAffineActive());
    EXPECT_EQ(Drawn(), original);
    Click(dlg, IDCANCEL);
    EXPECT_FALSE(frame->GetState() & kStAffine);
    EXPECT_EQ(frame->GetConflictFVME(), 0u);
}
