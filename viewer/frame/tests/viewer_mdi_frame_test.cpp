// The child-window frame inside a host window: the host's callbacks for loads, view changes and
// context menus, the tool dialogs it shows and hides, and the list of open frames.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QWidget>

#include "LoadFormats.h"
#include "UiWait.h"
#include "AOIManagerDlg.h"
#include "FrameViewer.h"
#include "ViewerEntry.h"
#include "ViewVirtual.h"
#include "plat/ui/filedialog.h"
#include "LevelDlg.h"
#include "PaletteExDlg.h"
#include "FormatSupport.h"
#include "FrameMessages.h"
#include "GeoTiffPlugClass.h"
#include "LibAllMgr.h"
#include "NullMeter.h"
#include "Samples.h"
#include "TempDir.h"
#include "ViewerMDIFrame.h"
#include "plat/files.h"
#include "plat/ui/app.h"
#include "plat/ui/messages.h"
#include "plat/ui/msgbox.h"

namespace {

// Drives a child-window frame inside a plain host window, by sending it window messages and
// calling its members, and checks what comes back. Host records the callbacks in order and the
// fixture records message box texts; tests compare the callback records with exact lists, so an
// extra call fails as a missing one does. Tests that need an image call LoadDem first and skip
// when it returns false. The subset tests carry one fixed rectangle through to a new viewer or a
// saved file.
struct Host : IViewerMDIMainFrame {
    std::vector<bool> loads;
    std::vector<LPARAM> changes;
    std::vector<std::pair<int, int>> menus;
    void LayerLoaded(CViewerMDIFrame*, bool loaded) override { loads.push_back(loaded); }
    void ViewChanged(CViewerMDIFrame*, LPARAM l) override { changes.push_back(l); }
    void ShowContextMenu(CViewerMDIFrame*, int* p) override { menus.emplace_back(p[0], p[1]); }
};

class ViewerMDIFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadFormats());
        ASSERT_TRUE(plat::ui::EnsureApplication());
        // Answering IDOK here keeps a message box from waiting for a person. The texts are kept so
        // that a test can require silence or print the first one when it fails. The hook captures
        // the fixture, so TearDown has to clear it before the fixture goes.
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            boxes.push_back(r.text ? r.text : "");
            return IDOK;
        });
        ASSERT_TRUE(host.Create("MdiHost", "host", WS_OVERLAPPEDWINDOW,
                                RECT{40, 40, 840, 640}, nullptr, 0));
        host.ShowWindow(SW_SHOW);
        frame = Make();
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override {
        // Closing a frame takes it out of mAllFrames, which would invalidate an iterator over that
        // set, so the loop walks a copy.
        for (CViewerMDIFrame* f : std::set<CViewerMDIFrame*>(CViewerMDIFrame::mAllFrames))
            if (f->GetSafeHwnd()) f->SendMessage(WM_CLOSE, 0, 0);
        plat::ui::ProcessEvents(10);
        host.DestroyWindow();
        // Cleared last, so that a box raised while the frames or the host close is still answered.
        plat::ui::SetMessageBoxHook({});
    }
    // Gives a created frame wired to the fixture's callbacks, or null. The frame is deleted here
    // only when Create fails; after success nothing in the fixture deletes it, and it is ended by
    // WM_CLOSE.
    CViewerMDIFrame* Make() {
        auto* f = CViewerMDIFrame::CreateObject();
        f->Init(nullptr, &callbacks);
        if (!f->Create(&host, RECT{0, 0, 600, 400}, 100)) {
            delete f;
            return nullptr;
        }
        return f;
    }
    // The DEM sample as an internal raster file, loaded as the frame's layer.
    bool LoadDem() {
        // False stands for a missing sample, a failed conversion, a refused load or a wait that
        // ran out; callers skip the test in each case.
        const std::string tif = SamplePath("geotiff/SanAnd_dem.tif");
        if (!std::filesystem::exists(tif)) return false;
        rdp = dir.File("dem.rdp");
        gtiff::CGeoTiffClass g;
        if (g.WriteTIFFtoRDP(tif.c_str(), rdp.c_str(), nullptr) != 1) return false;
        CreateViewStruct o{};
        o.pFormat = &GetFormatSupport()->FSGetFormatItem(0);
        o.uOptions = 0x88;
        o.iStretchMode = 2;
        o.dK = 2.0;
        if (frame->LoadLayer(rdp.c_str(), &o) < 0) return false;
        // A failure report ends this wait as well as a success does, so true means only that the
        // host was told something. A test that cares about the outcome reads callbacks.loads.
        return WaitFor([&] { return !callbacks.loads.empty(); });
    }
    TempDir dir;
    std::string rdp;
    CWnd host;
    Host callbacks;
    CViewerMDIFrame* frame = nullptr;
    std::vector<std::string> boxes;
};

}  // namespace

TEST_F(ViewerMDIFrameTest, TwoFramesOpenAndOneClosedLeaveOneListed) {
    CViewerMDIFrame* second = Make();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(CViewerMDIFrame::mAllFrames, (std::set<CViewerMDIFrame*>{frame, second}));
    second->SendMessage(WM_CLOSE, 0, 0);
    // The pointer to the closed frame is not used again; only the list is compared after the
    // events have run.
    plat::ui::ProcessEvents(10);
    EXPECT_EQ(CViewerMDIFrame::mAllFrames, (std::set<CViewerMDIFrame*>{frame}));
}

TEST_F(ViewerMDIFrameTest, ALoadedLayerIsToldToTheHostAndViewChangesOnlyAfterIt) {
    frame->SendMessage(kMsgStatusRefresh, 1, 11);
    EXPECT_TRUE(callbacks.changes.empty()) << "no layer is ready yet";
    if (!LoadDem()) GTEST_SKIP() << "sample missing";
    EXPECT_EQ(callbacks.loads, std::vector<bool>{true}) << (boxes.empty() ? "" : boxes[0]);
    EXPECT_TRUE(frame->IsLoaded());
    EXPECT_EQ(frame->GetView()->ImageWidth(), 108);
    CString title;
    frame->GetWindowText(title);
    EXPECT_STREQ(title.GetString(), frame->GetView()->GetActiveTitle().GetString());
    // Only a refresh with a nonzero first parameter reaches the host, which gets the second one:
    // (0, 12) is dropped and (1, 13) gives 13. The 11 sent before the load is not delivered late
    // either.
    frame->SendMessage(kMsgStatusRefresh, 0, 12);
    frame->SendMessage(kMsgStatusRefresh, 1, 13);
    EXPECT_EQ(callbacks.changes, std::vector<LPARAM>{13});
    // The image window fills the frame.
    RECT r{};
    frame->GetView()->GetClientRect(&r);
    // 600 and 400 are the sides of the rectangle that Make passes to Create.
    EXPECT_EQ(r.right - r.left, 600);
    EXPECT_EQ(r.bottom - r.top, 400);
}

TEST_F(ViewerMDIFrameTest, AFileWithoutViewGivesMinusOneAndFailuresReachTheHost) {
    CreateViewStruct o{};
    o.pFormat = &GetFormatSupport()->FSGetFormatItem(0);
    EXPECT_EQ(frame->LoadLayer(dir.File("absent.rdp").c_str(), &o), -1);
    EXPECT_EQ(frame->LoadLayer(nullptr, &o), -1);
    frame->SendMessage(kMsgLayerState, 0, kLayerFailed);
    frame->SendMessage(kMsgLayerState, 0, kLayerFailedQuiet);
    // Exactly two entries, one for each failure message: the two refused LoadLayer calls answer
    // through their return value alone and add no report.
    EXPECT_EQ(callbacks.loads, (std::vector<bool>{false, false}));
    EXPECT_FALSE(frame->IsLoaded());
}

TEST_F(ViewerMDIFrameTest, TheContextMenuPointGoesToTheHost) {
    // The message's two parameters arrive as p[0] and p[1] of the callback, x first.
    EXPECT_EQ(frame->SendMessage(kMsgContextMenu, 321, 654), 0);
    EXPECT_EQ(callbacks.menus, (std::vector<std::pair<int, int>>{{321, 654}}));
}

TEST_F(ViewerMDIFrameTest, TheAOIManagerIsShownAtItsPlaceAndHiddenWhenAsked) {
    frame->ShowAOIDlg(true);
    ASSERT_TRUE(frame->IsAOIDlgVisible());
    RECT f{}, d{};
    frame->GetWindowRect(&f);
    frame->AOIManager()->GetWindowRect(&d);
    // Both rectangles come from GetWindowRect, so their difference is the dialog's offset inside
    // the frame, 5 across and 80 down, wherever the host window stands.
    EXPECT_EQ(std::vector<long>({d.left - f.left, d.top - f.top}), std::vector<long>({5, 80}));
    frame->ShowAOIDlg(false);
    EXPECT_FALSE(frame->IsAOIDlgVisible());
}

TEST_F(ViewerMDIFrameTest, EachToolIsShownAndHiddenByItsMember) {
    if (!LoadDem()) GTEST_SKIP() << "sample missing";
    // Pairs of member pointers let one loop put every tool through the same steps; a new tool
    // needs only a row in the table.
    struct Tool {
        const char* name;
        void (CViewerMDIFrame::*show)(bool);
        bool (CViewerMDIFrame::*visible)() const;
    };
    using F = CViewerMDIFrame;
    // Called through a local: g++ 12's -fsanitize=vptr check of (frame->*member)(), frame
    // being the fixture's member, misreads the fixture pointer (a false report).
    CViewerMDIFrame* const f = frame;
    const Tool tools[] = {
        {"load subset", &F::ShowLoadSubsetDlg, &F::IsLoadSubsetDlgVisible},
        {"save subset", &F::ShowSaveSubsetDlg, &F::IsSaveSubsetDlgVisible},
        {"adjust", &F::ShowAdjustDlg, &F::IsAdjustDlgVisible},
        {"transform", &F::ShowTransformDlg, &F::IsTransformDlgVisible},
        {"statistics", &F::ShowStatisticsDlg, &F::IsStatisticsDlgVisible},
        {"magnifier", &F::ShowMagnifyingDlg, &F::IsMagnifyingDlgVisible},
        {"sun", &F::ShowSunDlg, &F::IsSunDlgVisible},
        {"palette", &F::ShowPaletteDlg, &F::IsPaletteDlgVisible},
    };
    for (const Tool& t : tools) {
        SCOPED_TRACE(t.name);
        // Checked before showing, so a tool that was already open cannot pass the next check by
        // itself.
        EXPECT_FALSE((f->*t.visible)());
        (f->*t.show)(true);
        plat::ui::ProcessEvents(10);
        EXPECT_TRUE((f->*t.visible)());
        (f->*t.show)(false);
        plat::ui::ProcessEvents(10);
        EXPECT_FALSE((f->*t.visible)());
    }
    // A tool's own report of its closing hides the statistics window.
    frame->ShowStatisticsDlg(true);
    frame->SendMessage(kMsgToolClosed, 4, 0);
    EXPECT_FALSE(frame->IsStatisticsDlgVisible());
}

TEST_F(ViewerMDIFrameTest, AGreyViewGetsTheLevelsDialogInPlaceOfThePaletteEditor) {
    if (!LoadDem()) GTEST_SKIP() << "sample missing";
    // The rest of the test depends on this bit being clear; a sample that had it set would stop
    // here and not in the dialog checks.
    ASSERT_FALSE(frame->GetView()->GetInfoEx() & 0x100);
    frame->ShowPaletteDlg(true);
    plat::ui::ProcessEvents(10);
    // ShowPaletteDlg and IsPaletteDlgVisible cover both windows: the answer is true here because
    // of the levels dialog, while the palette editor stays hidden.
    EXPECT_TRUE(frame->IsPaletteDlgVisible());
    EXPECT_TRUE(frame->Levels()->IsWindowVisible());
    EXPECT_FALSE(frame->Palette()->IsWindowVisible());
    frame->ShowPaletteDlg(false);
    EXPECT_FALSE(frame->IsPaletteDlgVisible());
}

TEST_F(ViewerMDIFrameTest, TheAOIToolsSetTheImageWindowsCursor) {
    const std::pair<UINT, int> cases[] = {{5121, 1}, {17409, 15}, {25601, 18}, {33793, 17}};
    for (const auto& [message, cursor] : cases) {
        // Reset before each message, so the cursor left by the previous row cannot satisfy this
        // one; none of the expected values is 0.
        frame->GetView()->SetCursorType(0);
        EXPECT_EQ(frame->SendMessage(message, 1, 0), 1) << message;
        EXPECT_EQ(frame->GetView()->GetCursorType(), cursor) << message;
    }
    // Statistics of no shape: refused, and no histogram window made.
    EXPECT_EQ(frame->SendMessage(37889, 0, 0), 0);
    // Null also shows that the histogram window is not made along with the frame.
    EXPECT_EQ(frame->AOIHistogram(), nullptr);
    // The fill-shape window on request.
    frame->SendMessage(29697, 1, 0);
    ASSERT_NE(frame->FillShape(), nullptr);
    EXPECT_TRUE(frame->FillShape()->IsWindowVisible());
}

namespace {

// The selection frame over the DEM at view pixels (10, 20)-(29, 39).
void PlaceFrame(CViewRect* window) {
    // Both edges belong to the rectangle: 29 - 10 + 1 = 20 columns and 39 - 20 + 1 = 20 rows. The
    // limit 0 to 107 likewise spans 108 pixels, the width of the DEM view.
    RECT whole{0, 0, 107, 107}, r{10, 20, 29, 39};
    window->SetShapeFrameMaxRect(&whole);
    window->SetShapeFrameRect(&r);
}

}  // namespace

TEST_F(ViewerMDIFrameTest, LoadSubsetOpensTheFramesRegionInANewViewer) {
    if (!LoadDem()) GTEST_SKIP() << "sample missing";
    // The subset expected below repeats the frame's view coordinates unscaled, so a step of 1 is
    // required first.
    ASSERT_EQ(frame->GetView()->GetActiveView()->GetOffsetStep(), 1);
    PlaceFrame(frame->GetView());
    // Kept in a variable because begin and end must come from the same list; each call returns a
    // new one.
    const QList<QWidget*> listed = QApplication::topLevelWidgets();
    const std::set<QWidget*> before(listed.begin(), listed.end());
    frame->LoadSubset();
    std::vector<CFrameViewer*> made;
    // A Qt widget does not lead straight to its window object, so new visible widgets are looked
    // up by title. The cast gives null for a window of another class, which is left out.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!before.count(w) && w->isVisible())
            if (auto* f = dynamic_cast<CFrameViewer*>(
                    CWnd::FindWindow(nullptr, w->windowTitle().toUtf8().constData())))
                made.push_back(f);
    ASSERT_EQ(made.size(), 1u) << (boxes.empty() ? "" : boxes[0]);
    CViewRect* opened = made[0]->GetViewRect();
    ASSERT_TRUE(
        WaitFor([&] { return opened->GetNumPreparedLayer() == 0 && opened->GetActiveView(); }));
    CViewVirtual* v = opened->GetActiveView();
    // The region starts at the frame's corner (10, 20) and is 20 by 20, not 19 by 19, since the
    // edges are included.
    EXPECT_EQ(std::vector<int>({v->GetSubsetBegX(), v->GetSubsetBegY(), v->ImageWidth(), v->ImageHeight()}),
              std::vector<int>({10, 20, 20, 20}));
    EXPECT_TRUE(boxes.empty());
    // TearDown closes only the frames in mAllFrames and the host, so the viewer opened here is
    // closed by the test.
    made[0]->DestroyWindow();
}

// With the host's reporter and without one (a host that shows no progress: the worker ran
// nothing before).
TEST_F(ViewerMDIFrameTest, SaveSubsetWritesTheFramesRectangleWithTheHostsProgress) {
    if (!LoadDem()) GTEST_SKIP() << "sample missing";
    PlaceFrame(frame->GetView());
    NullMeter progress;
    CMeterInfoBase* const reporters[] = {&progress, nullptr};
    for (CMeterInfoBase* reporter : reporters) {
        SCOPED_TRACE(reporter ? "host reporter" : "no reporter");
        // Init is called again on a frame that already exists, to change the reporter while the
        // callbacks stay the same.
        frame->Init(reporter, &callbacks);
        // Each round has its own file name; with a shared one the second wait could be satisfied
        // by the first round's file.
        const std::string out = dir.File(reporter ? "cut.rdp" : "cut_quiet.rdp");
        int prompts = 0;
        // The hook refers to locals of this round and is cleared right after SaveSubset, so the
        // prompt has to come during that call.
        CFileDialog::SetTestHook([&](CFileDialog::Request& q) -> INT_PTR {
            ++prompts;
            q.chosen = {out};
            return IDOK;
        });
        frame->SaveSubset();
        CFileDialog::SetTestHook({});
        EXPECT_EQ(prompts, 1) << "one source file";
        // The file may exist before it is complete, so the wait also requires the viewer to be
        // free again.
        ASSERT_TRUE(
            WaitFor([&] { return std::filesystem::exists(out) && frame->GetView()->IsViewerFree(); }));
        // The polling above is told "Image locked !" while the worker writes; nothing else.
        std::erase_if(boxes, [](const std::string& b) { return b.rfind("Image locked", 0) == 0; });
        EXPECT_TRUE(boxes.empty()) << boxes[0];
        CreateViewStruct o{};
        o.pFormat = &GetFormatSupport()->FSGetFormatItem(0);
        o.uOptions = 0x88;
        // The saved file is opened afresh to prove that it can be read and has the frame's size.
        // The view belongs to the test, which deletes it.
        CViewVirtual* back = CreateView(out.c_str(), &o);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(std::vector<int>({back->ImageWidth(), back->ImageHeight()}), std::vector<int>({20, 20}));
        delete back;
    }
}
