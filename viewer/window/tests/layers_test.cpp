// The image window's view array, preparation reports, activation, closing and messages.
#include <gtest/gtest.h>

#include <QWidget>

#include <string>

#include <cstdio>

#include "FileLayer.h"
#include "RDPLayer.h"
#include "RDPTagFunctions.h"
#include "ShapeManager.h"
#include "ShapePoint.h"
#include "ShapeRectangle.h"
#include "ThreadList.h"
#include "plat/thread.h"
#include "WindowFixture.h"
#include "plat/ui/msgbox.h"

using namespace wintest;

namespace {

TEST(WindowLayers, ViewIdsCountOverAllWindowsAndAreNeverReused) {
    WindowRig a(200, 150), b(200, 150);
    // Taken as a base because earlier tests in the same process may have drawn ids from the shared
    // counter.
    const int base = CViewRect::GlobalLayerNumber();
    a.Load(new FakeView(1, 50, 40));
    b.Load(new FakeView(1, 50, 40));
    EXPECT_EQ(a.window.GetViewID(0), base + 1);
    EXPECT_EQ(b.window.GetViewID(0), base + 2);
    a.window.CloseAllView();
    a.Load(new FakeView(1, 50, 40));
    // The first view of this window had base + 1, and closing it did not give that id back, so a
    // stale id finds nothing instead of a newer view.
    EXPECT_EQ(a.window.GetViewID(0), base + 3);
    EXPECT_EQ(a.window.GetViewIndex(base + 3), 0);
    EXPECT_EQ(a.window.GetViewIndex(base + 1), -1);
    EXPECT_EQ(a.window.GetViewID(5), -1);
}

TEST(WindowLayers, TheArrayGrowsByFiveAndKeepsEarlierIndices) {
    WindowRig rig(200, 150);
    std::vector<CViewVirtual*> views;
    for (int i = 0; i < 6; ++i) {
        views.push_back(new FakeView(1, 50, 40));
        EXPECT_EQ(rig.Load(views.back()), i);
        EXPECT_EQ(rig.window.GetViewCapacity(), i < 5 ? 5 : 10) << i;
    }
    for (int i = 0; i < 6; ++i) EXPECT_EQ(rig.window.GetView(i), views[static_cast<size_t>(i)]);
    // Index 6 lies inside the capacity of 10 but past the six views held, so the bound is the
    // count and not the capacity.
    EXPECT_EQ(rig.window.GetView(6), nullptr);
    EXPECT_EQ(rig.window.GetView(-1), nullptr);
}

TEST(WindowLayers, AVectorViewIsScaledAsAnOverlayAndTheImageStaysActive) {
    WindowRig rig(200, 150);
    rig.Load(new FakeView(1, 400, 300));
    rig.window.SetScaleInverse(2);
    auto* vec = new FakeView(2, 400, 300);
    rig.Load(vec);
    EXPECT_EQ(rig.window.GetActiveIndex(), 0);
    // A vector view takes the window's current scale, set to 2 before it was added, so it lies
    // over the image. It is still reported as prepared, which makes the parent's count 2.
    EXPECT_EQ(vec->GetScale(), 2.0);
    EXPECT_EQ(vec->IsActive(), 0);
    EXPECT_EQ(rig.parent.Count(viewmsg::kLayer, layerstate::kPrepared), 2);
    EXPECT_EQ(rig.window.GetNumPreparedLayer(), 0);
}

TEST(WindowLayers, ClosingTheActiveViewActivatesTheNextImageElseTheOneBefore) {
    WindowRig rig(200, 150);
    FakeView* v[3];
    for (auto& p : v) rig.Load(p = new FakeView(1, 60, 50));
    ASSERT_EQ(rig.window.SetActiveViewIndex(1, 1), 1);
    EXPECT_EQ(v[0]->IsActive(), 0);
    rig.window.CloseView(1);
    EXPECT_EQ(rig.window.GetNumView(), 2);
    // v[2] has moved down into the gap, so the active index is 1 as before but names another view.
    EXPECT_EQ(rig.window.GetActiveIndex(), 1);
    EXPECT_EQ(rig.window.GetActiveView(), v[2]);
    rig.window.CloseView(1);  // the last one: the one before it
    EXPECT_EQ(rig.window.GetActiveView(), v[0]);
    EXPECT_EQ(rig.window.GetActiveIndex(), 0);
    EXPECT_EQ(rig.window.SetActiveViewIndex(3, 1), 0);
}

TEST(WindowLayers, ClosingABelowActiveViewKeepsTheActiveOne) {
    WindowRig rig(200, 150);
    FakeView* v[3];
    for (auto& p : v) rig.Load(p = new FakeView(1, 60, 50));
    rig.window.SetActiveViewIndex(2, 1);
    rig.window.CloseView(0);
    // The index drops from 2 to 1 with the shift, so code that kept the old number would name a
    // slot past the end.
    EXPECT_EQ(rig.window.GetActiveIndex(), 1);
    EXPECT_EQ(rig.window.GetActiveView(), v[2]);
}

TEST(WindowLayers, ClosingTheOnlyViewResetsTheBarsAndRemovesTheShapes) {
    WindowRig rig(100, 80);
    rig.Load(new FakeView(1, 500, 400));
    // A 500 x 400 image in a 100 x 80 window needs scrolling; without this check the zeros below
    // would prove nothing.
    EXPECT_GT(rig.window.HScrollInfo().nMax, 0);
    rig.window.AddShape(new CShapeRectangle(nullptr));
    EXPECT_EQ(rig.window.GetManager()->NumEditableShape(), 1);
    rig.window.CloseView(0);
    EXPECT_EQ(rig.window.GetNumView(), 0);
    EXPECT_EQ(rig.window.GetActiveIndex(), -1);
    EXPECT_EQ(rig.window.HScrollInfo().nMax, 0);
    EXPECT_EQ(rig.window.VScrollInfo().nMax, 0);
    EXPECT_EQ(rig.window.HScrollInfo().nPage, 0u);
    EXPECT_EQ(rig.window.GetManager()->NumEditableShape(), 0);
    EXPECT_EQ(rig.window.ImageWidth(), 0);
}

TEST(WindowLayers, FailedViewsLeaveTheArrayAndLaterReportsStillFindTheirViews) {
    // Three layers prepared before any report arrives; the middle one fails. The report of
    // the third names it, not the index it had when it was added.
    int deleted = 0;  // outlives the window, which deletes the views it still holds
    WindowRig rig(200, 150);
    auto* a = new FakeView(1, 60, 50, FakeView::Refuse, &deleted);
    auto* b = new FakeView(1, 70, 50, FakeView::Throw, &deleted);
    auto* c = new FakeView(1, 80, 50, FakeView::Ok, &deleted);
    rig.window.LoadNewLayer(a, nullptr, 0);
    rig.window.LoadNewLayer(b, nullptr, 0);
    rig.window.LoadNewLayer(c, nullptr, 0);
    // A last argument of 0 prepares inside the call, but the report waits in the queue, so all
    // three views are still counted until Pump runs.
    EXPECT_EQ(rig.window.GetNumPreparedLayer(), 3);
    WindowRig::Pump();
    // The window deletes a view that refuses or throws, so a and b must not be touched from here
    // on.
    EXPECT_EQ(deleted, 2);
    ASSERT_EQ(rig.window.GetNumView(), 1);
    EXPECT_EQ(rig.window.GetView(0), c);
    EXPECT_EQ(rig.window.GetActiveView(), c);
    // The three widths differ so that 80 can come only from c, which was added at index 2 and is
    // now at 0.
    EXPECT_EQ(rig.window.ImageWidth(), 80);
    EXPECT_EQ(rig.window.GetNumPreparedLayer(), 0);
    EXPECT_EQ(rig.parent.Count(viewmsg::kLayer, layerstate::kFailed), 1);
    EXPECT_EQ(rig.parent.Count(viewmsg::kLayer, layerstate::kException), 1);
    EXPECT_EQ(rig.parent.Count(viewmsg::kLayer, layerstate::kPrepared), 1);
}

TEST(WindowLayers, AWorkerStopReportNamesNoViewAndDropsNoPreparedOne) {
    int deleted = 0;  // outlives the window, which deletes the views it still holds
    WindowRig rig(200, 150);
    rig.Load(new FakeView(1, 60, 50, FakeView::Ok, &deleted));
    rig.Load(new FakeView(1, 60, 50, FakeView::Ok, &deleted));
    // Both parameters are 0, which must not be read as index 0: the first view is a prepared one
    // and has to survive.
    EXPECT_EQ(rig.window.SendMessage(viewmsg::kWorkerStopped, 0, 0), 0);
    WindowRig::Pump();
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(rig.window.GetNumView(), 2);
    EXPECT_EQ(rig.parent.Count(viewmsg::kLayer, layerstate::kFailed), 0);
}

// Waits (up to 20 s of wall time) until every background preparation has reported. The
// first exception a fresh process throws on a worker can take a while to unwind.
static void WaitForReports(CViewRect& window) {
    // Ends as soon as no report is outstanding. Running out of rounds is not reported here, so the
    // callers' own checks have to catch it.
    for (int i = 0; i < 2000 && window.GetNumPreparedLayer(); ++i) {
        plat::ui::ProcessEvents(10);
        plat::SleepMs(10);
    }
}

TEST(WindowLayers, ABackgroundPreparationReportsThroughTheWindow) {
    WindowRig rig(200, 150);
    auto* v = new FakeView(1, 90, 70);
    // Without the third argument the preparation runs on a worker and the index comes back at
    // once. The view is active only after its report has been handled in the test's own event
    // loop.
    EXPECT_EQ(rig.window.LoadNewLayer(v, nullptr), 0);
    WaitForReports(rig.window);
    // WaitForReports ends when the window has handled the report; the window's message to the
    // parent may still be queued and needs this extra turn.
    WindowRig::Pump();
    EXPECT_EQ(rig.window.GetNumPreparedLayer(), 0);
    EXPECT_EQ(rig.window.GetActiveView(), v);
    auto* bad = new FakeView(1, 90, 70, FakeView::Throw);
    rig.window.LoadNewLayer(bad, nullptr);
    WaitForReports(rig.window);
    WindowRig::Pump();
    EXPECT_EQ(rig.window.GetNumView(), 1);
    EXPECT_EQ(rig.parent.Count(viewmsg::kLayer, layerstate::kException), 1);
}

TEST(WindowLayers, CanCloseRefusesWhileALayerIsLoading) {
    WindowRig rig(200, 150);
    std::string text, caption;
    UINT type = 0;
    // The hook holds references to the locals above, so it has to be removed before the test ends.
    // The check in between is an EXPECT, which goes on after a failure and so cannot skip the
    // removal.
    plat::ui::SetMessageBoxHook([&](const plat::ui::MessageBoxRequest& r) {
        text = r.text;
        caption = r.caption ? r.caption : "";
        type = r.type;
        return IDOK;
    });
    rig.window.LoadNewLayer(new FakeView(1, 60, 50), nullptr, 0);  // report not yet handled
    EXPECT_EQ(rig.window.CanClose(), 0);
    plat::ui::SetMessageBoxHook({});
    EXPECT_EQ(text, "Image loading !\n   Operation impossible !");
    EXPECT_EQ(caption, "Viewer");
    EXPECT_TRUE(type & MB_TASKMODAL);
    WindowRig::Pump();
    EXPECT_EQ(rig.window.CanClose(), 1);
}

TEST(WindowLayers, ImageInformationAndCursorRequests) {
    WindowRig rig(200, 150);
    // A marker value: a request that returns 0 must leave the caller's pointer as it was.
    void* out = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(rig.window.SendMessage(viewmsg::kImageInfo, 1, reinterpret_cast<LPARAM>(&out)), 0);
    EXPECT_EQ(out, reinterpret_cast<void*>(0x1234));
    rig.Load(new FakeView(2, 60, 50));  // an overlay alone: still no active view
    EXPECT_EQ(rig.window.SendMessage(viewmsg::kImageInfo, 1, reinterpret_cast<LPARAM>(&out)), 0);
    // wParam selects what is asked for: 1 the active view, 4 the window itself. With only an
    // overlay loaded 1 still fails while 4 succeeds.
    EXPECT_EQ(rig.window.SendMessage(viewmsg::kImageInfo, 4, reinterpret_cast<LPARAM>(&out)), 1);
    EXPECT_EQ(out, &rig.window);
    auto* v = new FakeView(1, 60, 50);
    rig.Load(v);
    EXPECT_EQ(rig.window.SendMessage(viewmsg::kImageInfo, 1, reinterpret_cast<LPARAM>(&out)), 1);
    EXPECT_EQ(out, v);
    EXPECT_EQ(rig.window.SendMessage(viewmsg::kImageInfo, 2, reinterpret_cast<LPARAM>(&out)), 0);
    EXPECT_EQ(rig.window.SendMessage(viewmsg::kCursor, 9, 0), 0);
    EXPECT_EQ(rig.window.GetCursorType(), 9);
    EXPECT_NE(rig.window.CursorOfType(9), nullptr);
    EXPECT_EQ(CursorId(rig.window.CursorOfType(9)), IDC_SIZEWE);
    EXPECT_EQ(CursorId(rig.window.CursorOfType(13)), 1846);
    EXPECT_EQ(rig.window.CursorOfType(15), nullptr);
}

TEST(WindowLayers, NotificationsGoOnToTheParent) {
    WindowRig rig(200, 150);
    // Each row holds what the window receives, what it answers and what reaches the parent. The
    // parameters are not always passed on unchanged: a shape change arrives with wParam 1 in place
    // of -1, a list change with both at 0, a selection without its lParam.
    const struct {
        UINT message;
        WPARAM w;
        LPARAM l;
        LRESULT result;
        WPARAM parentW;
        LPARAM parentL;
    } cases[] = {
        {viewmsg::kLayer, static_cast<WPARAM>(-1), layerstate::kShapesChanged, 1, 1, layerstate::kShapesChanged},
        {viewmsg::kLayer, 0, layerstate::kMapMenus, 1, 0, layerstate::kMapMenus},
        {viewmsg::kLayer, 0, layerstate::kMapReset, 1, 0, layerstate::kMapReset},
        {viewmsg::kAoiListChanged, 5, 6, 1, 0, 0},
        {viewmsg::kAoiProperties, 0, 77, 0, 0, 77},
        {viewmsg::kAoiSelect, 3, 9, 0, 3, 0},
    };
    for (const auto& c : cases) {
        rig.parent.seen.clear();
        EXPECT_EQ(rig.window.SendMessage(c.message, c.w, c.l), c.result) << c.message;
        WindowRig::Pump();
        ASSERT_EQ(rig.parent.seen.size(), 1u) << c.message;
        EXPECT_EQ(rig.parent.seen[0].message, c.message);
        EXPECT_EQ(rig.parent.seen[0].wParam, c.parentW);
        EXPECT_EQ(rig.parent.seen[0].lParam, c.parentL);
    }
    rig.parent.seen.clear();
    // An unknown state is answered 1 like the known ones but goes no further.
    EXPECT_EQ(rig.window.SendMessage(viewmsg::kLayer, 0, 42), 1);
    WindowRig::Pump();
    EXPECT_TRUE(rig.parent.seen.empty());
}

TEST(WindowLayers, ForwardersAnswerNeutrallyWithoutAnActiveView) {
    WindowRig rig(200, 150);
    SPoint p{1, 2};
    EXPECT_EQ(rig.window.FileToMap(p, 0, false), 0);
    EXPECT_EQ(rig.window.GetInfoEx(), 0);
    EXPECT_EQ(rig.window.Max(1), 0.0);
    EXPECT_STREQ(rig.window.GetFileName(1), "");
    EXPECT_STREQ(rig.window.GetTitle(3), "");
    EXPECT_EQ(rig.window.GetHistAddr(1), nullptr);
    // With no view to hold, locking succeeds and the viewer still counts as free afterwards.
    EXPECT_EQ(rig.window.LockViewer(), 1);
    EXPECT_EQ(rig.window.IsViewerFree(), 1);
    EXPECT_EQ(rig.window.ViewProc(0u, nullptr, 0), 0);
    EXPECT_TRUE(rig.window.GetActiveTitle().IsEmpty());
}

}  // namespace

namespace {

// A byte image in an internal raster file whose projection tag carries name, shown through
// the raster view straight from the file's pixels.
CViewRaster* TaggedImage(TempDir& dir, const char* name, const char* projection) {
    const std::string path = dir.File(name);
    {
        // The block closes and destroys the writer before SetTag and the probe reach the same file
        // by its path.
        CRDPLayer layer;
        void** rows = layer.CreateLayer(path.c_str(), 16, 8, 1, 0);
        if (!rows) return nullptr;
        layer.CloseLayer();
    }
    ProjectionParamTag tag{};
    tag.size = 170;
    tag.version = 1;
    std::snprintf(tag.name, sizeof tag.name, "%s", projection);
    SetTag(path.c_str(), 0, 1000, sizeof tag, &tag);
    // Opened after the tag is written, so the offset and the line size read here describe the
    // finished file.
    CFileLayer probe;
    if (probe.Open(path.c_str(), 0, 0, 0) != 1) return nullptr;
    CreateViewStruct o;
    std::memset(&o, 0, sizeof o);
    o.iWidth = 16;
    o.iHeight = 8;
    o.aiRawType[0] = 1;
    o.ai64RawOffset[0] = probe.GetDataOffset();
    o.aiRawPixelStride[0] = 1;
    // The file's own line size, which need not equal the 16 pixels of a row.
    o.aiRawRowStride[0] = probe.LineSize();
    o.uOptions = 0x8;
    o.iStretchMode = 1;
    probe.Close();
    auto* v = new CViewRaster;
    // On failure the view is still this function's to delete. On success the caller takes it and
    // hands it to the window through Load.
    if (v->Create(path.c_str(), &o) != 1) {
        delete v;
        return nullptr;
    }
    return v;
}

TEST(WindowLayers, AUtmImageSwitchesTheStatusCoordinatesToUtm) {
    TempDir dir;
    WindowRig rig(100, 80);
    const int before = rig.window.GetGeoTransform().GetReferenceDataDest()->GetProjection();
    // If the destination already started at 2, the last check would pass without the switch.
    ASSERT_NE(before, 2);
    CViewRaster* other = TaggedImage(dir, "a.rdp", "Polar Stereographic");
    ASSERT_NE(other, nullptr);
    rig.Load(other);
    EXPECT_EQ(rig.window.GetGeoTransform().GetReferenceDataDest()->GetProjection(), before);
    CViewRaster* utm = TaggedImage(dir, "b.rdp", "UTM zone 33");
    ASSERT_NE(utm, nullptr);
    rig.Load(utm);
    EXPECT_EQ(rig.window.GetGeoTransform().GetReferenceDataDest()->GetProjection(), 2);
}

}  // namespace

namespace {

TEST(WindowLayers, ShowPointerMakesAPointerShapeAndItsDialogOverTheWindow) {
    ByteImage img(60, 40, [](int x, int y) { return x + y; });
    WindowRig rig(200, 150);
    rig.Load(img.MakeView());
    const int statics = rig.window.GetManager()->NumStaticShape();
    rig.window.ShowPointer(0);  // hiding does nothing
    EXPECT_EQ(rig.window.GetPointerShape(), nullptr);
    rig.window.ShowPointer(1);
    CShapePointer* first = rig.window.GetPointerShape();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(rig.window.GetManager()->NumStaticShape(), statics + 1);
    ASSERT_NE(rig.window.GetPointerDlg(), nullptr);
    EXPECT_TRUE(rig.window.GetPointerDlg()->IsWindow());
    EXPECT_EQ(rig.window.GetPointerDlg()->GetParent(), &rig.window);
    // Kept as a handle, not a pointer, so it can still be tested after the second ShowPointer has
    // replaced the dialog.
    const HWND firstDialog = rig.window.GetPointerDlg()->m_hWnd;
    rig.window.ShowPointer(1);  // a new pointer and dialog in place of the old ones
    WindowRig::Pump();
    EXPECT_FALSE(::IsWindow(firstDialog));
    ASSERT_NE(rig.window.GetPointerDlg(), nullptr);
    // Still one more than at the start: the old pointer shape left when the new one came.
    EXPECT_EQ(rig.window.GetManager()->NumStaticShape(), statics + 1);
    EXPECT_NE(rig.window.GetPointerShape(), nullptr);
}

}  // namespace

namespace {

// Closing the Pointer window removes its pointer: the window forgets it, a new press makes a
// new one, and the window's own end deletes nothing twice.
TEST(WindowLayers, PointerWindowClosedByItsCloseBoxTakesItsPointerWithIt) {
    ByteImage img(60, 40, [](int x, int y) { return x + y; });
    // Held by pointer so that the test can destroy the window at a chosen moment, at the end with
    // its pointer shape already gone.
    auto rig = std::make_unique<WindowRig>(200, 150);
    rig->Load(img.MakeView());
    const int statics = rig->window.GetManager()->NumStaticShape();
    rig->window.ShowPointer(1);
    ASSERT_NE(rig->window.GetPointerDlg(), nullptr);
    rig->window.GetPointerDlg()->GetWidget()->close();  // the title bar's X
    // The close goes through the widget, not the window's methods, and the window has to drop its
    // pointer and dialog by the time these events have run.
    WindowRig::Pump();
    EXPECT_EQ(rig->window.GetPointerDlg(), nullptr);
    EXPECT_EQ(rig->window.GetPointerShape(), nullptr);
    EXPECT_EQ(rig->window.GetManager()->NumStaticShape(), statics);
    rig->window.ShowPointer(1);
    EXPECT_NE(rig->window.GetPointerShape(), nullptr);
    EXPECT_EQ(rig->window.GetManager()->NumStaticShape(), statics + 1);
    rig->window.GetPointerDlg()->GetWidget()->close();
    WindowRig::Pump();
    rig.reset();  // no pointer left to delete
}

}  // namespace
