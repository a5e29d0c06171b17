// Graph dialogs, the graph manager and the entry point: registration, the manager's place
// and list, closing from either side, the cursor read-out and the graph's context menu; and
// the profiles of a real SRTM tile against GDAL.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "DialogLayout.h"
#include "GraphDialog.h"
#include "GraphScale.h"
#include "Samples.h"
#include "TempDir.h"
#include "ViewRaster.h"
#include "plat/ui/app.h"
#include "plat/ui/desktop.h"
#include "plat/ui/filedialog.h"
#include "plat/ui/msgbox.h"
#include "plat/ui/popupmenu.h"
#include "plat/ui/useractions.h"
#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#endif

namespace {

using Linear = CGraphWnd::SSingleDoubleLinearGraphData;

// Y is the square of the index, so the expected read-out is easy to work out: 10 gives 100, and 40
// points end at 39 * 39 = 1521. The local vector is freed on return, so the series has to hold its
// own copy of the samples.
Linear* Ramp(const char* name, int n = 20) {
    std::vector<double> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = i * i;
    return Linear::FromFLOAT64(v.data(), n, name);
}

class GraphDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    // Destroying the manager closes the graphs it lists, so none carry over into the next test.
    // The hooks are global and their lambdas refer to locals of the test, so they have to be
    // cleared here.
    void TearDown() override {
        if (CGraphManager* m = CGraphManager::Instance()) m->DestroyWindow();
        plat::ui::SetPopupMenuTestHook({});
        plat::ui::SetMessageBoxHook({});
        CFileDialog::SetTestHook({});
    }
};

// Counts the dialogs that closed.
struct Watch : IGraphCloseObserver {
    // The watch is attached by plain pointer and has to outlive the closing it is meant to count.
    void GraphClosed(CGraphDialog*) override { ++closed; }
    int closed = 0;
};

}  // namespace

// The last argument of g_ShowGraph decides whether the graph is registered. With false the dialog
// stands alone and no manager comes into being.
TEST_F(GraphDialogs, UnregisteredGraphOpensNoManager) {
    CGraphDialog* d = g_ShowGraph(Ramp("r"), false, false);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsWindowVisible());
    ASSERT_NE(d->GetGraphWnd(), nullptr);
    EXPECT_EQ(d->GetGraphWnd()->GetGraphData()->v_stGetGraphName(-1), CString("r"));
    EXPECT_EQ(CGraphManager::Instance(), nullptr);
    Watch w;
    d->SetCloseObserver(&w);
    d->SendMessage(WM_CLOSE);
    EXPECT_EQ(w.closed, 1);
}

TEST_F(GraphDialogs, RegisteredGraphsAreListedByTheManagerAtTheTopRight) {
    CGraphDialog* first = g_ShowGraph(Ramp(""), true, true);
    ASSERT_NE(first, nullptr);
    CGraphManager* m = CGraphManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->IsWindowVisible());
    RECT w, desk = plat::ui::DesktopRect();
    m->GetWindowRect(&w);
    // The tolerances leave room for the window's frame and a bar at the top of the desktop, whose
    // sizes depend on the system.
    EXPECT_NEAR(w.right, desk.right, 16);
    EXPECT_NEAR(w.top, 0, 40);
    EXPECT_FALSE(m->GetDlgItem(CGraphManager::kSaveButton)->IsWindowEnabled());
    CGraphDialog* second = g_ShowGraph(Ramp("named"), true, true);  // through the manager
    ASSERT_EQ(m->GetCount(), 2);
    // A graph without a name is listed under a number instead, here 1.
    EXPECT_EQ(m->GetItemText(0), CString("1"));
    EXPECT_EQ(m->GetItemText(1), CString("named"));
    EXPECT_EQ(m->GetGraph(1), second);
    // Two graphs make 2 the first invalid index, and the manager answers it with an exception and
    // not with null.
    EXPECT_THROW(m->GetGraph(2), std::invalid_argument);
    // A click on an item brings its graph back to the front.
    first->ShowWindow(SW_HIDE);
    {
        // The mouse input is sent to the manager and not to the list itself, so the list's
        // rectangle is converted from screen to the manager's client coordinates. The small offset
        // from its corner lands on the first row.
        RECT lr;
        m->GetDlgItem(CGraphManager::kList)->GetWindowRect(&lr);
        m->ScreenToClient(&lr);
        const CPoint at(lr.left + 12, lr.top + 8);
        plat::ui::SendMouseInput(m, WM_LBUTTONDOWN, at, MK_LBUTTON);
        plat::ui::SendMouseInput(m, WM_LBUTTONUP, at, 0);
    }
    EXPECT_TRUE(first->IsWindowVisible());
    // Closing a listed graph from its own window takes it off the list.
    Watch w1;
    first->SetCloseObserver(&w1);
    first->SendMessage(WM_CLOSE);
    EXPECT_EQ(w1.closed, 1);
    // The remaining graph moves up, so an index obtained before a closing may refer to another
    // graph afterwards.
    ASSERT_EQ(m->GetCount(), 1);
    EXPECT_EQ(m->GetItemText(0), CString("named"));
    // Closing the last one from the manager closes the manager too.
    Watch w2;
    second->SetCloseObserver(&w2);
    // The manager goes away together with its last graph, so m must not be used after this call.
    // The test asks Instance() instead.
    m->CloseItem(0);
    EXPECT_EQ(w2.closed, 1);
    EXPECT_EQ(CGraphManager::Instance(), nullptr);
    // The next registration makes a new manager.
    g_ShowGraph(Ramp("again"), false, true);
    ASSERT_NE(CGraphManager::Instance(), nullptr);
    EXPECT_EQ(CGraphManager::Instance()->GetCount(), 1);
}

// Closing works in both directions: one observer counts all three graphs, and the manager has to
// be gone once they are closed.
TEST_F(GraphDialogs, ClosingTheManagerClosesEveryListedGraph) {
    Watch w;
    for (int i = 0; i < 3; ++i) g_ShowGraph(Ramp("g"), false, true)->SetCloseObserver(&w);
    ASSERT_EQ(CGraphManager::Instance()->GetCount(), 3);
    CGraphManager::Instance()->SendMessage(WM_CLOSE);
    EXPECT_EQ(w.closed, 3);
    EXPECT_EQ(CGraphManager::Instance(), nullptr);
}

TEST_F(GraphDialogs, ProfileListForgetsClosedGraphsAndClosesTheRest) {
    // Declared outside the block so that the window can still be checked after the list has been
    // destroyed.
    HWND left = nullptr;
    {
        CGraphProfileList list;
        CGraphDialog* a = g_ShowGraph(Ramp("a"), false, false);
        CGraphDialog* b = g_ShowGraph(Ramp("b"), false, false);
        list.Add(a);
        list.Add(b);
        a->SendMessage(WM_CLOSE);  // the user closes one: it leaves the list
        ASSERT_EQ(list.GetCount(), 1);
        EXPECT_EQ(list.Get(0), b);
        // The handle is kept rather than the pointer, because IsWindow can be asked about a handle
        // whose window no longer exists, while b may not be used by then.
        left = b->GetSafeHwnd();
        EXPECT_TRUE(IsWindow(left));
    }
    EXPECT_FALSE(IsWindow(left));  // the list's end closed it
}

TEST_F(GraphDialogs, CursorReadOutAndContextMenu) {
    CGraphDialog* d = g_ShowGraph(Ramp("menu", 40), false, false);
    CGraphWnd* g = d->GetGraphWnd();
    // Mask and value are the same, which switches the flag on and leaves the others alone. The
    // read-out then shows X as a whole number.
    g->SetFlags(GWF_INTEGER_X, GWF_INTEGER_X);
    g->m_strYAxisName = "Z";
    g->ReinitView();
    const RECT p = g->PlotRect();
    ASSERT_GT(p.right, p.left);
    double v[4];
    // The range comes as minimum X, maximum X, minimum Y, maximum Y.
    g->GetViewRange(v);
    // The pixel is computed from the current view range and not fixed, so the test does not depend
    // on the window size. The height of the pointer is arbitrary, since the Y shown is the
    // sample's 100 and not the pointer's position.
    const int x = ValueToPixelX(10, p.left, p.right, v[0], v[1]);
    plat::ui::SendMouseInput(g, WM_MOUSEMOVE, CPoint(x, (p.top + p.bottom) / 2));
    EXPECT_EQ(d->GetPaneText(0), CString("X=10"));
    EXPECT_EQ(d->GetPaneText(1), CString("Z=100"));
    // The point lies outside the plot, where the read-out has to be cleared.
    plat::ui::SendMouseInput(g, WM_MOUSEMOVE, CPoint(1, 1));
    EXPECT_EQ(d->GetPaneText(0), CString(""));

    // Right button outside the plot: the menu; "Fit to window" shows the exact extents.
    std::vector<std::string> texts;
    // The hook takes the place of the popup: it records the entries and returns the command as if
    // the user had chosen it. 256 fits the view and 257, used further down, saves the picture.
    plat::ui::SetPopupMenuTestHook([&](const std::vector<plat::ui::MenuItem>& items) -> UINT {
        for (const auto& i : items) texts.push_back(i.text);
        return 256;
    });
    g->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(1, 1));
    // The texts are appended at each popup, so a size of two also shows that the menu came up
    // once.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Fit to window");
    EXPECT_EQ(texts[1], "Save...");
    g->GetViewRange(v);
    EXPECT_EQ(v[0], 0.0);
    EXPECT_EQ(v[1], 39.0);
    EXPECT_EQ(v[3], 39.0 * 39.0);
    // "Save..." writes the picture and reports it.
    TempDir dir;
    const std::string path = dir.File("graph.bmp");
    plat::ui::SetPopupMenuTestHook([](const std::vector<plat::ui::MenuItem>&) -> UINT { return 257; });
    // Supplies the path in place of the dialog, so the saving runs without a user.
    CFileDialog::SetTestHook([&](CFileDialog::Request& r) -> INT_PTR {
        r.chosen = {path};
        return IDOK;
    });
    std::string caption, text;
    // This hook stays in place for the failing save below, which overwrites text with the error
    // message.
    plat::ui::SetMessageBoxHook([&](const plat::ui::MessageBoxRequest& r) {
        caption = r.caption;
        text = r.text;
        return IDOK;
    });
    g->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(1, 1));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(caption, "Saving the picture");
    EXPECT_EQ(text, "The file has been saved");
    CFileDialog::SetTestHook([&](CFileDialog::Request& r) -> INT_PTR {
        // The directory does not exist, so the file cannot be created and the failure has to reach
        // the user as a message.
        r.chosen = {dir.File("no/such/graph.bmp")};
        return IDOK;
    });
    g->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(1, 1));
    EXPECT_EQ(text, "Error saving the file");
    d->DestroyWindow();
}

// Produces pictures of a graph and of the manager for viewing in both languages. It compares
// nothing, but would still fail on a crash.
TEST_F(GraphDialogs, PicturesInBothLanguages) {
    for (const char* lang : {"1033", "1049"}) {
        setenv("DARUR_LANG", lang, 1);
        std::vector<double> v(300);
        // A wave on a rising slope gives the plot a varied shape with clearly different ends.
        for (int i = 0; i < 300; ++i) v[static_cast<size_t>(i)] = 500 + 300 * std::sin(i / 20.0) + i;
        auto* s = Linear::FromFLOAT64(v.data(), 300, std::string(lang) == "1049" ? "Профиль вдоль оси X при Y=600" : "Profile along X axis under Y=600");
        CGraphDialog* d = g_ShowGraph(s, false, true);
        d->GetGraphWnd()->SetFlags(GWF_INTEGER_X, GWF_INTEGER_X);
        d->GetGraphWnd()->m_strYAxisName = "Z";
        d->GetGraphWnd()->ReinitView();
        // The pane texts are set by hand because no pointer is over the plot while the picture is
        // taken.
        d->SetPaneText(0, "X=120");
        d->SetPaneText(1, "Z=731");
        // The second graph has no name, so the picture also shows how the manager lists such a
        // graph.
        g_ShowGraph(Linear::FromFLOAT64(v.data(), 50, ""), false, true);
        dialog_layout::Shot(*d, std::string("graph_") + lang);
        dialog_layout::Shot(*CGraphManager::Instance(), std::string("graph_manager_") + lang);
        // Closes both graphs too, so the next language starts with a new manager and newly built
        // texts.
        CGraphManager::Instance()->DestroyWindow();
    }
    // Later tests in the same process expect English texts again.
    setenv("DARUR_LANG", "1033", 1);
}

#ifdef DARUR_HAVE_GDAL
// GDAL serves as an independent reader: one row and one column are read through it and compared
// sample by sample with the profiles the view opens.
TEST_F(GraphDialogs, SrtmRowAndColumnProfilesAgainstGdal) {
    const std::string path = SamplePath("srtm_hgt/N43E007.hgt");
    // The sample is optional data, so its absence skips the test and does not fail it.
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "sample missing: " << path;
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
    ASSERT_NE(ds, nullptr);
    const int w = GDALGetRasterXSize(ds), h = GDALGetRasterYSize(ds);
    std::vector<int16_t> row(static_cast<size_t>(w)), col(static_cast<size_t>(h));
    // Reads row 100 across the full width; the next call reads column 600 over the full height.
    ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 0, 100, w, 1, row.data(), w, 1, GDT_Int16, 0, 0), CE_None);
    ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 600, 0, 1, h, col.data(), 1, h, GDT_Int16, 0, 0), CE_None);
    GDALClose(ds);
    CreateViewStruct o;
    // Fields not set below have to be zero, since the structure has no initial values of its own
    // here.
    std::memset(&o, 0, sizeof o);
    o.iWidth = w;
    o.iHeight = h;
    o.aiRawType[0] = 4;
    // The strides are in bytes. A sample takes two, so a row takes twice the width.
    o.aiRawPixelStride[0] = 2;
    o.aiRawRowStride[0] = w * 2;
    o.uOptions = 0x200 | 0x100;
    o.iStretchMode = 1;
    // Outlives the view, so that the last profile window can be checked after the view has closed
    // it.
    HWND remaining = nullptr;
    {
        CViewRaster view;
        ASSERT_EQ(view.Create(path.c_str(), &o), 1);
        ASSERT_EQ(view.PrepareImage(nullptr, nullptr), 1);
        // The first argument selects the direction: 1 gives the row at Y = 100 and 0 gives the
        // column at X = 600. The order of the calls fixes the positions in the list, row first.
        view.ShowProfile(1, 100);  // across the hills: gdallocationinfo gives 987 at 100, 605 at 600
        view.ShowProfile(0, 600);
        ASSERT_NE(view.Profiles(), nullptr);
        ASSERT_EQ(view.Profiles()->GetCount(), 2);
        CGraphWnd* g = view.Profiles()->Get(0)->GetGraphWnd();
        auto* s = g->GetGraphData();
        EXPECT_EQ(s->v_stGetGraphName(-1), CString("Profile along X axis under Y=100"));
        EXPECT_EQ(g->m_strXAxisName, CString("X"));
        EXPECT_EQ(g->m_strYAxisName, CString("Z"));
        EXPECT_TRUE(g->GetFlags() & GWF_INTEGER_X);
        ASSERT_EQ(s->v_iGetValueCnt(0), w);
        // The assertion stops at the first difference and reports its position, which avoids one
        // message for each sample of a shifted row.
        for (int i = 0; i < w; ++i) ASSERT_EQ(s->v_dGetXYValue(i, nullptr, 0), row[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(s->v_dGetXYValue(100, nullptr, 0), 987.0);
        EXPECT_EQ(s->v_dGetXYValue(600, nullptr, 0), 605.0);
        auto* c = view.Profiles()->Get(1)->GetGraphWnd()->GetGraphData();
        EXPECT_EQ(view.Profiles()->Get(1)->GetGraphWnd()->m_strXAxisName, CString("Y"));
        ASSERT_EQ(c->v_iGetValueCnt(0), h);
        for (int i = 0; i < h; ++i) ASSERT_EQ(c->v_dGetXYValue(i, nullptr, 0), col[static_cast<size_t>(i)]) << i;
        view.Profiles()->Get(0)->SendMessage(WM_CLOSE);  // closed by the user: leaves the list
        EXPECT_EQ(view.Profiles()->GetCount(), 1);
        // Rows run from 0 to h - 1, so h is the first invalid one and must add no graph to the
        // list.
        view.ShowProfile(1, h);  // outside the image: nothing
        EXPECT_EQ(view.Profiles()->GetCount(), 1);
        remaining = view.Profiles()->Get(0)->GetSafeHwnd();
        EXPECT_TRUE(IsWindow(remaining));
    }  // the view's end closes the remaining profile window
    EXPECT_FALSE(IsWindow(remaining));
}
#endif

// The wheel over a graph that has not the focus zooms that graph: the toolkit hands the wheel
// to the window under the pointer, so no hook is needed.
TEST_F(GraphDialogs, WheelOverAnUnfocusedGraphZoomsThatGraph) {
    CGraphDialog* a = g_ShowGraph(Ramp("a"), false, false);
    CGraphDialog* b = g_ShowGraph(Ramp("b"), false, false);
    ASSERT_TRUE(a && b);
    // The two windows must not overlap, or the wheel could reach the wrong one: a ends near x =
    // 440 and b begins at 700.
    b->MoveWindow(700, 40, 400, 300);
    a->MoveWindow(40, 40, 400, 300);
    // The focus is deliberately put on the other graph, so that a wheel sent to the focused window
    // would zoom b and fail the test.
    b->GetGraphWnd()->SetFocus();
    CGraphWnd* g = a->GetGraphWnd();
    ASSERT_NE(g, nullptr);
    ASSERT_NE(CWnd::GetFocus(), g);
    const RECT p = g->PlotRect();
    POINT at{(p.left + p.right) / 2, (p.top + p.bottom) / 2};
    // The wheel is turned at a screen position, while PlotRect is relative to the graph window.
    g->ClientToScreen(&at);
    double before[4], after[4], other[4], otherAfter[4];
    g->GetViewRange(before);
    b->GetGraphWnd()->GetViewRange(other);
    // 120 is one notch of the wheel.
    ASSERT_TRUE(plat::ui::TurnWheelAt(at, 120));
    g->GetViewRange(after);
    b->GetGraphWnd()->GetViewRange(otherAfter);
    // One notch forward halves the visible span on both axes, so a span of 20 would become 10. The
    // tolerance absorbs rounding.
    EXPECT_NEAR(after[1] - after[0], (before[1] - before[0]) / 2, 1e-9);
    EXPECT_NEAR(after[3] - after[2], (before[3] - before[2]) / 2, 1e-9);
    // The comparison is exact, because the other graph's range must not have been recalculated at
    // all.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(otherAfter[i], other[i]) << i;
    a->DestroyWindow();
    b->DestroyWindow();
}

// A right click on a listed graph offers "Close"; choosing it closes that graph, and a right
// click below the rows offers nothing.
TEST_F(GraphDialogs, ManagerRightClickOffersCloseForTheItemUnderIt) {
    g_ShowGraph(Ramp("one"), false, true);
    g_ShowGraph(Ramp("two"), false, true);
    CGraphManager* m = CGraphManager::Instance();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->GetCount(), 2);
    CWnd* list = m->GetDlgItem(CGraphManager::kList);
    RECT lr;
    list->GetWindowRect(&lr);
    m->ScreenToClient(&lr);
    int shown = 0;
    std::vector<plat::ui::MenuItem> items;
    // Counts the popups and answers with the close command, so a popup that appeared by mistake
    // below the rows would also close a graph and show in the count.
    plat::ui::SetPopupMenuTestHook([&](const std::vector<plat::ui::MenuItem>& it) {
        ++shown;
        items = it;
        return UINT{CGraphManager::kCloseCommand};
    });
    // Below the last row: no item, no popup.
    const CPoint empty(lr.left + 12, lr.bottom - 6);
    // The point is just above the list's lower edge, which two rows do not reach.
    plat::ui::SendMouseInput(m, WM_RBUTTONDOWN, empty);
    plat::ui::SendMouseInput(m, WM_RBUTTONUP, empty);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(m->GetCount(), 2);
    // On the first row: the popup, and its "Close" closes that graph only.
    const CPoint first(lr.left + 12, lr.top + 8);
    // Both halves of the click are sent, so the test holds whether the popup opens on the press or
    // on the release.
    plat::ui::SendMouseInput(m, WM_RBUTTONDOWN, first);
    plat::ui::SendMouseInput(m, WM_RBUTTONUP, first);
    ASSERT_EQ(shown, 1);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].command, UINT{CGraphManager::kCloseCommand});
    // The graph left over is "two", which proves that the command went to the row under the
    // pointer.
    ASSERT_EQ(m->GetCount(), 1);
    EXPECT_EQ(m->GetItemText(0), CString("two"));
}
