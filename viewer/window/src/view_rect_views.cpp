// The image window's views: creation, the view array, preparation reports, activation,
// closing, locking and the forwarders to the active view.
#include <atomic>
#include <cstring>

#include "Frame.h"
#include "GlobalSettings.h"
#include "RDPTagFunctions.h"
#include "MapManager.h"
#include "MeterInfo.h"
#include "ResourceStrings.h"
#include "ShapeCircle.h"
#include "ShapeCurveLine.h"
#include "ShapeFrame.h"
#include "ShapeLine.h"
#include "ShapeManager.h"
#include "ShapePoint.h"
#include "ShapeRectangle.h"
#include "ThreadList.h"
#include "ViewRect.h"
#include "ViewStrings.h"
#include "WorkerGuard.h"
#include "plat/mfc/exceptions.h"
#include "plat/ui/msgbox.h"

// Shared by all image windows and raised before use, so the first view gets id 1 and a closed
// view's id is not handed out again.
int CViewRect::m_GlobalLayerNumber = 0;

// One preparation: the view it is for, by id; set reported before the outcome is posted.
struct CViewRect::PrepareTicket {
    int viewId = 0;
    // Atomic because a worker sets the flags while the window's thread reads them in
    // OnWorkerStopped.
    std::atomic<int> reported{0};
    std::atomic<int> ended{0};
};

namespace {

// The view's preparation, reported to the window: 2 done, 3 refused, 7 an exception or a
// fault. The report carries the view's id.
LPARAM PrepareGuarded(CViewVirtual* view, CWnd* window, CMeterInfoBase* progress) {
    // Preset to the exception state: if the guarded call is cut short before it assigns a result,
    // the report still says that the preparation broke off.
    LPARAM state = layerstate::kException;
    WorkerFault fault;
    RunInWorkerGuard(
        [&] {
            try {
                state = view->PrepareImage(window, progress) ? layerstate::kPrepared
                                                             : layerstate::kFailed;
            } catch (CException* e) {
                // An MFC exception caught by pointer has to be released by its handler. It stops
                // here, so the caller gets a state and not an exception.
                e->Delete();
                state = layerstate::kException;
            }
        },
        fault);
    return state;
}

}  // namespace

// What the worker gets: the view, not its index, and the ticket its report settles.
struct CViewRect::OpenImageJob {
    // Window, view and progress are plain pointers that the job does not free. The view must
    // therefore stay alive until the worker has finished with it, which is why CanClose refuses
    // while preparations are pending.
    CViewRect* window;
    CViewVirtual* view;
    CMeterInfoBase* progress;
    // The handle is copied when the job is made, so posting the report does not go through the
    // window object.
    HWND owner;
    // Shared ownership: the window may erase its own reference as soon as the report arrives,
    // while the worker still has to set ended.
    std::shared_ptr<PrepareTicket> ticket;
};

void CViewRect::RunOpenImage(void* data, CMeterInfoBase* meter) {
    // The job was allocated by LoadNewLayer and is owned here from now on, so it is freed on every
    // way out.
    std::unique_ptr<OpenImageJob> j(static_cast<OpenImageJob*>(data));
    // The meter handed over by the worker list wins; the job's own progress object is the fallback
    // when that is null.
    const LPARAM state = PrepareGuarded(j->view, j->window, meter ? meter : j->progress);
    // Set before posting. The other way round, the window could look at the ticket between the two
    // steps and take a view whose report is already queued for one that has none.
    j->ticket->reported = 1;
    ::PostMessage(j->owner, viewmsg::kLayer, LayerReportParam(j->ticket->viewId), state);
    // Comes last: ended without reported is the mark by which OnWorkerStopped picks the views to
    // drop.
    j->ticket->ended = 1;
}

CViewRect::CViewRect() {
    m_pFrame = new CFrame(this, nullptr);
    setClassName("CViewRect");
}

CViewRect::~CViewRect() {
    // The dialog reads the pointer shape until it closes, so it goes before the shape and the
    // manager.
    if (CWnd* dlg = CWnd::FromHandle(m_hPointerDlg)) dlg->DestroyWindow();
    CShapePointer* pointer = GetPointerShape();  // asked of the manager before it goes
    delete m_hHatchBrush;
    delete m_hBlackBrush;
    delete m_pShapeManager;
    delete m_pMeasureLine;
    delete m_pFrame;
    delete m_pMapManager;
    delete m_pShapeFrame;
    delete m_pAoiCurve;
    delete m_pAoiCircle;
    delete m_pAoiRect;
    // Null when the manager no longer listed the shape, and deleting null does nothing; so a shape
    // the dialog has already destroyed is not freed twice.
    delete pointer;
    // The memory context lets go of the back buffer before the buffer goes.
    if (m_hMemDC) m_hMemDC->SelectObject(static_cast<CGdiObject*>(nullptr));
    m_hMemDC.reset();
    m_hBitmap.reset();
    // Views are the frame's to close (CloseAllView); any left are freed with the window.
    for (int i = 0; i < m_NumView; ++i) delete m_Views[static_cast<size_t>(i)];
    if (IsWindow()) DestroyWindow();
}

// The brushes, shape manager, shapes and map manager are created even when the window could not
// be, so the result has to be checked: 0 means no window. Only the scroll bars and the view size
// depend on success.
int CViewRect::Create(CWnd* parent) {
    const BOOL ok = CWnd::Create("CViewRect", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL | WS_VSCROLL,
                                 CRect(0, 0, 0, 0), parent, 0);
    // OnPaint covers the whole client area: the picture, the hatch beside and below it.
    if (ok) SetOpaquePaint(this);
    m_hHatchBrush = new CBrush(HS_DIAGCROSS, RGB(0, 0, 0));
    m_hBlackBrush = new CBrush(RGB(0, 0, 0));
    m_pShapeManager = new CShapeManager(this);
    m_pShapeManager->Create();
    // The measuring line and the frame are registered with the manager as static shapes, but the
    // window keeps the pointers and its destructor deletes them.
    m_pMeasureLine = new CShapeLine(nullptr);
    m_pShapeFrame = new CShapeFrame(nullptr);
    // Both start hidden; the frame appears through ShowShapeFrame.
    m_pMeasureLine->ShowShape(0);
    m_pShapeFrame->ShowShape(0);
    m_pShapeManager->AddStaticShape(m_pMeasureLine);
    m_pShapeManager->AddStaticShape(m_pShapeFrame);
    // Made only if there is none yet, so an existing map manager is not replaced and lost.
    if (!m_pMapManager) m_pMapManager = new CMapManager(this);
    // The status bar's coordinate system: the destination as the user chose it last.
    m_GeoTransform.LoadData((std::string(AppRegKey) + "\\Viewer\\Projection").c_str());
    CGeoReferenceData defaults;
    defaults.SetDefault();
    // Set after LoadData, so the source is the default whatever the stored settings held, and only
    // the destination carries over. InitGeoParam then works from the final pair.
    m_GeoTransform.SetReferenceDataSource(&defaults);
    m_GeoTransform.InitGeoParam();
    for (SCROLLINFO* si : {&m_HScroll, &m_VScroll}) {
        *si = SCROLLINFO{};
        // Windows reads the structure's size from this field, so it has to be filled in before the
        // structure reaches a scroll bar call.
        si->cbSize = sizeof(SCROLLINFO);
        si->fMask = SIF_ALL;
        si->nMax = 0;
    }
    if (ok) {
        SetBar(SB_HORZ, m_HScroll, SIF_ALL);
        SetBar(SB_VERT, m_VScroll, SIF_ALL);
        CRect c;
        GetClientRect(&c);
        m_ViewWidth = c.Width();
        m_ViewHeight = c.Height();
    }
    return ok ? 1 : 0;
}

// Queued: the parent handles it after this call has returned, so no pointer to a local may travel
// in the parameters.
void CViewRect::PostToParent(UINT message, WPARAM wParam, LPARAM lParam) {
    if (CWnd* p = GetParent()) p->PostMessage(message, wParam, lParam);
}

// Waits until the parent has handled the message, so a pointer in lParam stays valid for that
// time. The parent's answer is dropped.
void CViewRect::SendToParent(UINT message, WPARAM wParam, LPARAM lParam) {
    if (CWnd* p = GetParent()) p->SendMessage(message, wParam, lParam);
}

// ---- loading

int CViewRect::LoadNewLayer(CViewVirtual* view, CMeterInfoBase* progress, int background) {
    // The only failing return. A refused or broken preparation still returns the index here and is
    // reported later by message.
    if (!view) return -1;
    const int n = m_NumView;
    // The array is longer than the count, with null in the spare slots: the first view makes 5
    // slots, the sixth makes 10. Loops must therefore stop at m_NumView and not at the vector's
    // size.
    if (static_cast<int>(m_Views.size()) <= n) m_Views.resize(static_cast<size_t>(n) + 5, nullptr);
    m_Views[static_cast<size_t>(n)] = view;
    // The id, unlike the index, stays the same when other views close, so reports are matched by
    // it.
    view->SetViewID(++m_GlobalLayerNumber);
    ++m_NumView;
    // Counts preparations whose report has not been handled yet. OnLayerState and OnWorkerStopped
    // lower it, and CanClose refuses while it is above zero.
    ++m_NumPreparedLayer;
    auto ticket = std::make_shared<PrepareTicket>();
    ticket->viewId = view->GetViewID();
    m_Tickets.push_back(ticket);
    if (background) {
        auto* job = new OpenImageJob{this, view, progress, m_hWnd, ticket};
        // The worker list runs a window job only with a progress object; without one the
        // job runs as a plain one (it reports everything itself, faults included).
        if (progress)
            Run("Open Image", [](void* d, CMeterInfoBase* meter, HWND) { RunOpenImage(d, meter); },
                job, progress, m_hWnd);
        else
            Run(CString("Open Image"), [](void* d) { RunOpenImage(d, nullptr); }, job);
        // The index holds only until a view in front of this one is removed; keep the view's id
        // for anything longer.
        return n;
    }
    // Without a worker the preparation runs here and blocks the caller. The outcome is still
    // posted, so OnLayerState runs later from the message queue and the caller has its index
    // first.
    const LPARAM state = PrepareGuarded(view, this, progress);
    ticket->reported = 1;
    ticket->ended = 1;
    PostMessage(viewmsg::kLayer, LayerReportParam(ticket->viewId), state);
    return n;
}

// Prepares a view that is already in the array, on the calling thread. This path does not raise
// m_NumPreparedLayer, and the handlers' test for more than zero keeps the count from turning
// negative.
void CViewRect::PrepareImage(CMeterInfoBase* progress, int index) {
    CViewVirtual* view = GetView(index);
    if (!view) return;
    const LPARAM state = PrepareGuarded(view, this, progress);
    for (auto& t : m_Tickets)
        if (t->viewId == view->GetViewID()) t->reported = 1;
    PostMessage(viewmsg::kLayer, LayerReportParam(view->GetViewID()), state);
}

// ---- access

CViewVirtual* CViewRect::GetView(int index) const {
    // Checked against the count, so -1 and the spare slots both give null. The other methods lean
    // on this instead of testing the index themselves.
    return index >= 0 && index < m_NumView ? m_Views[static_cast<size_t>(index)] : nullptr;
}

CViewVirtual* CViewRect::GetActiveView() const {
    // m_ActiveIndex is -1 when no image is active, which comes out as null; callers have to expect
    // that even while overlays are loaded.
    return GetView(m_ActiveIndex);
}

int CViewRect::GetViewID(int index) const {
    const CViewVirtual* v = GetView(index);
    return v ? v->GetViewID() : -1;
}

// A linear search that gives -1 for an id whose view has been closed, which is how late reports
// are recognised.
int CViewRect::GetViewIndex(int id) const {
    for (int i = 0; i < m_NumView; ++i)
        if (m_Views[static_cast<size_t>(i)]->GetViewID() == id) return i;
    return -1;
}

int CViewRect::GetNumActiveView() const {
    int n = 0;
    for (int i = 0; i < m_NumView; ++i) n += m_Views[static_cast<size_t>(i)]->IsActive();
    return n;
}

// n counts the active views from 1. With active flags 0, 1, 1, n = 2 gives index 2. A return of 0
// means either the first view or no match, as with n = 3 here.
int CViewRect::GetActiveViewIndex(int n) const {
    int shown = 0;
    for (int i = 0; i < m_NumView; ++i) {
        shown += m_Views[static_cast<size_t>(i)]->IsActive();
        if (shown == n && n >= 1) return i;
    }
    return 0;
}

int CViewRect::SetActiveViewIndex(int index, int active) {
    CViewVirtual* view = GetView(index);
    if (!view) return 0;
    int sx = 0, sy = 0;
    // A view of type 1 is the image that sets scale, size and scroll position, and one at a time
    // is active. Any other type is laid over it and leaves m_ActiveIndex alone.
    if (view->GetType() == 1) {
        // Already the active image: nothing is reloaded or redrawn, and the active argument is not
        // applied.
        if (index == m_ActiveIndex) return 1;
        m_ScaleInverse = view->GetScale();
        // A scale of zero or less becomes 1, which keeps the division below valid. An inverse
        // scale of 4 gives a direct scale of 0.25.
        if (m_ScaleInverse <= 0) m_ScaleInverse = 1.0;
        m_ScaleDirect = 1.0 / m_ScaleInverse;
        m_ImageWidth = view->ImageWidth();
        m_ImageHeight = view->ImageHeight();
        m_DisplayWidth = view->AffineImageWidth();
        m_DisplayHeight = view->AffineImageHeight();
        view->GetScrollerPos(sx, sy);
        if (m_pShapeManager) m_pShapeManager->SetImageSize(m_ImageWidth, m_ImageHeight);
        // m_ActiveIndex has not moved yet, so this is still the outgoing image. Moving the index
        // first would switch off the new view instead.
        if (CViewVirtual* old = GetActiveView()) {
            old->ActiveView(0);
            old->ShowView(0);
            // The outgoing view keeps its scroll position; GetScrollerPos above brings it back
            // when that view is chosen again.
            old->SetScrollerPos(m_HScroll.nPos, m_VScroll.nPos);
            if (m_pShapeManager) m_pShapeManager->DeleteShape(nullptr);
            if (m_pMapManager) {
                m_pMapManager->ShowMapOptionsDlg(old, -1, 0);
                m_pMapManager->ShowMap(old, 0, 1);
            }
        }
        m_ActiveIndex = index;
        if (m_pFrame) m_pFrame->SetLimitRect(RECT{0, 0, m_ImageWidth, m_ImageHeight});
    }
    view->ActiveView(active);
    view->ShowView(1);
    if (m_pMapManager) m_pMapManager->ShowMap(view, 1, 1);
    SetScaleInverse(m_ScaleInverse);
    SetHScroolPos(sx);
    SetVScroolPos(sy);
    // Invalidated before Redraw, because the back buffer still holds the picture from before the
    // switch.
    m_bBufferValid = 0;
    m_bFullPaintSkip = 0;
    Redraw();
    return 1;
}

// ---- reports

int CViewRect::ReportedIndex(WPARAM wParam) const {
    // The parameter comes in two forms: a view id marked with kLayerIdTag, which is cleared before
    // the search, or a plain index. Either gives -1 when no such view exists.
    if (wParam & kLayerIdTag) return GetViewIndex(static_cast<int>(wParam & ~kLayerIdTag));
    // The signed type of the same width lets a -1 passed as WPARAM come back as -1 and fail the
    // range test.
    const auto i = static_cast<intptr_t>(wParam);
    return i >= 0 && i < m_NumView ? static_cast<int>(i) : -1;
}

void CViewRect::DropFailedView(int index) {
    CViewVirtual* view = GetView(index);
    if (!view) return;
    // Read now, because the ticket is looked up after the view has been deleted.
    const int id = view->GetViewID();
    if (index == m_ActiveIndex) m_ActiveIndex = -1;
    // Out of the array first: no index below the count reaches a deleted view.
    m_Views.erase(m_Views.begin() + index);
    // Erasing shortens the vector by one; the null at the end keeps its length and the spare
    // slots.
    m_Views.push_back(nullptr);
    --m_NumView;
    // Views behind the removed one move down: with index 3 active, dropping index 1 makes the
    // active index 2.
    if (m_ActiveIndex > index) --m_ActiveIndex;
    // The map manager is told while the pointer is still good; deleting the view first would hand
    // it a dead one.
    if (m_pMapManager) m_pMapManager->DestroyMap(view);
    delete view;
    for (auto it = m_Tickets.begin(); it != m_Tickets.end(); ++it)
        if ((*it)->viewId == id) {
            // Erasing invalidates the iterator, so the loop has to end here. Ids are unique, so
            // there is no second match.
            m_Tickets.erase(it);
            break;
        }
}

LRESULT CViewRect::OnLayerState(WPARAM wParam, LPARAM lParam) {
    switch (lParam) {
        case layerstate::kPrepared: {
            const int index = ReportedIndex(wParam);
            CViewVirtual* view = GetView(index);
            if (!view) break;  // closed while it was prepared
            // The report settles the ticket, so it leaves the list and OnWorkerStopped will not
            // consider it.
            for (auto it = m_Tickets.begin(); it != m_Tickets.end(); ++it)
                if ((*it)->viewId == view->GetViewID()) {
                    m_Tickets.erase(it);
                    break;
                }
            // A finished image becomes the active one at once; an overlay only takes over the
            // scale in use.
            if (view->GetType() == 1)
                SetActiveViewIndex(index, 1);
            else
                view->SetScale(m_ScaleInverse);
            if (m_NumPreparedLayer > 0) --m_NumPreparedLayer;
            PostToParent(viewmsg::kLayer, 0, layerstate::kPrepared);
            // Has to follow the activation, since it reads the file name of the active view.
            FollowProjectionOfImage();
            break;
        }
        case layerstate::kFailed:
        case layerstate::kException: {
            const int index = ReportedIndex(wParam);
            // The view is no longer in the array, so there is nothing to drop, count or pass on.
            if (index < 0) break;
            DropFailedView(index);
            if (m_NumPreparedLayer > 0) --m_NumPreparedLayer;
            // The original state goes up to the parent, so it can tell a refusal from an
            // exception.
            PostToParent(viewmsg::kLayer, 0, lParam);
            break;
        }
        case layerstate::kShapesChanged: PostToParent(viewmsg::kLayer, 1, lParam); break;
        case layerstate::kMapMenus:
        case layerstate::kMapReset: PostToParent(viewmsg::kLayer, 0, lParam); break;
        case layerstate::kRedraw:
            m_bBufferValid = 0;
            // RDW_UPDATENOW paints before the call returns, so the sender sees the new picture
            // without waiting for a later paint message.
            RedrawWindow(this, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            break;
        default: break;
    }
    return 1;
}

LRESULT CViewRect::OnWorkerStopped() {
    // The worker list names no view: drop those whose worker ended without a report.
    std::vector<int> ids;
    // The ids are gathered first because DropFailedView erases from m_Tickets, which would break a
    // loop running over it.
    for (auto& t : m_Tickets)
        if (t->ended && !t->reported) ids.push_back(t->viewId);
    for (int id : ids) {
        // Looked up again for each id, as every drop shifts the indexes behind it.
        const int index = GetViewIndex(id);
        if (index < 0) continue;
        DropFailedView(index);
        if (m_NumPreparedLayer > 0) --m_NumPreparedLayer;
        PostToParent(viewmsg::kLayer, 0, layerstate::kFailed);
    }
    return 0;
}

void CViewRect::FollowProjectionOfImage() {
    // A UTM image switches the status-bar coordinates to its own system: its zone and, when the
    // file names one, its datum, so the bar shows the eastings and northings the file holds
    // (a zone chosen by the longitude would change at the zone's edge inside the image).
    const char* path = GetFileName(1);
    // The name is empty when no image is active; the coordinate system then stays as it is.
    if (!path || !*path) return;
    ProjectionParamTag tag{};
    if (!GetTag(path, 1000, static_cast<int>(sizeof tag), &tag)) return;
    // The name comes from a file and may fill the whole array, so it is terminated before the
    // string comparison.
    tag.name[sizeof tag.name - 1] = 0;
    // Only the first three characters count, so "UTM zone 36" passes too. Any other projection
    // leaves the user's choice in place.
    if (std::strncmp(tag.name, "UTM", 3) != 0) return;
    CGeoReferenceData* dest = m_GeoTransform.GetReferenceDataDest();
    // The datum in use is passed back in, so it survives when the file has no datum record; the
    // lookup below replaces it when there is one.
    m_GeoTransform.SetDatumAndPrDest(2, dest->GetDatum());
    m_GeoTransform.SetProjectionDestFromTag(&tag);
    DatumParamTag datum{};
    if (GetTag(path, 1001, static_cast<int>(sizeof datum), &datum)) m_GeoTransform.SetDatumDestFromTag(&datum);
    m_GeoTransform.SetReferenceDataDest(m_GeoTransform.GetReferenceDataDest());
    m_GeoTransform.InitGeoParam();
}

// lParam is the address that receives a pointer: the active view for wParam 1, this window for 4.
// A return of 0 leaves the target unwritten, so the sender must test the result. The pointer is
// only lent.
LRESULT CViewRect::OnImageInfo(WPARAM wParam, LPARAM lParam) {
    if (m_NumView == 0 || !lParam) return 0;
    if (wParam == 1) {
        CViewVirtual* v = GetActiveView();
        if (!v) return 0;
        *reinterpret_cast<CViewVirtual**>(lParam) = v;
        return 1;
    }
    if (wParam == 4) {
        *reinterpret_cast<CViewRect**>(lParam) = this;
        return 1;
    }
    return 0;
}

HCURSOR CViewRect::CursorOfType(int type) const {
    // Indexed by cursor type; 0 marks a type without a cursor here. Type 8 gives IDC_SIZENS, types
    // 0 and 6 give null. Type 14 is answered from m_hUserCursor before the table is read.
    static const int ids[19] = {0, 1868, 1844, 1841, 1850, 1848, 0, IDC_SIZEALL, IDC_SIZENS,
                                IDC_SIZEWE, IDC_SIZENWSE, IDC_SIZENESW, 1868, 1846, 0, 0, 0, 0, 0};
    if (type == 14) return m_hUserCursor;
    if (type < 0 || type > 18 || !ids[type]) return nullptr;
    return LoadCursorById(ids[type]);
}

void CViewRect::SetCursorType(int type) {
    m_CursorType = type;
    // 0 for types 2 to 5 and 12 to 18, 1 for the others: type 7 gives 1, type 12 gives 0.
    m_bShapesFirst = ((type >= 2 && type <= 5) || (type >= 12 && type <= 18)) ? 0 : 1;
}

LRESULT CViewRect::OnCursorRequest(WPARAM wParam) {
    // Stores the type directly and leaves m_bShapesFirst alone, unlike SetCursorType. Only types 1
    // and 7 to 11 change the cursor on the spot.
    m_CursorType = static_cast<int>(wParam);
    switch (m_CursorType) {
        case 1: case 7: case 8: case 9: case 10: case 11:
            SetWindowCursor(this, CursorOfType(m_CursorType));
            break;
        default: break;
    }
    return 0;
}

LRESULT CViewRect::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case viewmsg::kAoiListChanged: SendToParent(message, 0, 0); return 1;
        // Sent and not posted, because lParam may be an address that is good only until this call
        // returns.
        case viewmsg::kAoiProperties: SendToParent(message, 0, lParam); return 0;
        case viewmsg::kAoiSelect: SendToParent(message, wParam, 0); return 0;
        case viewmsg::kLayer: return OnLayerState(wParam, lParam);
        case viewmsg::kWorkerStopped: return OnWorkerStopped();
        case viewmsg::kImageInfo: return OnImageInfo(wParam, lParam);
        case viewmsg::kCursor: return OnCursorRequest(wParam);
        case viewmsg::kRestore: return OnRestore(lParam);
        case viewmsg::kToMetres: {
            // wParam is the source shape and lParam the target. With both null the answer is 0;
            // with one null, TransvertToMeter gives the 0, provided the active view is
            // georeferenced.
            if (!wParam && !lParam) return 0;
            // Without a georeference the target stays empty: no place, no metres.
            CViewVirtual* v = GetActiveView();
            if (!v || !v->GeoTagExist(0)) return 1;
            return TransvertToMeter(reinterpret_cast<ShapeParam*>(wParam),
                                    reinterpret_cast<ShapeParam*>(lParam));
        }
        default: return CWnd::WindowProc(message, wParam, lParam);
    }
}

// ---- closing

void CViewRect::CloseView(int index) {
    // With a single view left the index is not looked at: that view is closed and the whole window
    // state is reset with it.
    if (m_NumView == 1) {
        CloseAllView();
        return;
    }
    CViewVirtual* view = GetView(index);
    if (!view) return;
    // Noted before the removal shifts the indexes, after which the comparison would no longer
    // tell.
    const bool wasActive = index == m_ActiveIndex;
    if (view->IsActive()) m_bBufferValid = 0;
    if (m_pMapManager) m_pMapManager->DestroyMap(view);
    m_Views.erase(m_Views.begin() + index);
    m_Views.push_back(nullptr);
    --m_NumView;
    delete view;
    m_bFullPaintSkip = 0;
    // Closing index 0 while 2 is active leaves the same image active at index 1.
    if (index < m_ActiveIndex) --m_ActiveIndex;
    if (!wasActive) return;
    // Without this, SetActiveViewIndex would take the view that moved into the slot for the active
    // one and return early.
    m_ActiveIndex = -1;
    // The next image is preferred: after the removal it sits at the closed view's index. Closing 1
    // of images 0, 1, 2 activates the former 2. If none follows, the search runs down toward 0.
    for (int i = index; i < m_NumView; ++i)
        if (m_Views[static_cast<size_t>(i)]->GetType() == 1) {
            SetActiveViewIndex(i, 1);
            return;
        }
    for (int i = index - 1; i >= 0; --i)
        if (m_Views[static_cast<size_t>(i)]->GetType() == 1) {
            SetActiveViewIndex(i, 1);
            return;
        }
    // Reached when only overlays are left; there is no active image, but the closed picture still
    // has to vanish from the screen.
    Redraw();
}

void CViewRect::CloseActiveView() {
    if (m_ActiveIndex >= 0) CloseView(m_ActiveIndex);
}

void CViewRect::CloseAllView() {
    while (m_NumView > 0) {
        // The first slot is taken each time, since the rest move down. The view leaves the array
        // before it is deleted, so no counted slot holds a dead pointer.
        CViewVirtual* v = m_Views[0];
        if (m_pMapManager) m_pMapManager->DestroyMap(v);
        m_Views.erase(m_Views.begin());
        m_Views.push_back(nullptr);
        --m_NumView;
        delete v;
    }
    // This drops the window's references only; a worker that still runs keeps its own ticket
    // alive.
    m_Tickets.clear();
    m_ActiveIndex = -1;
    m_ImageWidth = m_ImageHeight = m_DisplayWidth = m_DisplayHeight = 0;
    // Range, page and position all go back to zero, so the next image does not start from the old
    // scroll position.
    for (SCROLLINFO* si : {&m_HScroll, &m_VScroll}) {
        si->nMin = si->nMax = 0;
        si->nPage = 0;
        si->nPos = si->nTrackPos = 0;
    }
    // The bars can be set only while the window exists; the stored values above are reset either
    // way.
    if (IsWindow()) {
        SetBar(SB_HORZ, m_HScroll, SIF_ALL);
        SetBar(SB_VERT, m_VScroll, SIF_ALL);
    }
    m_bFullPaintSkip = 0;
    m_bBufferValid = 0;
    if (m_pShapeManager) m_pShapeManager->DeleteShape(nullptr);
    Redraw();
}

int CViewRect::CanClose() {
    // A worker may still be using a view whose report is outstanding. The user gets a message and
    // the caller a 0; the second ground for refusal, a busy view, gives 0 without a message.
    if (m_NumPreparedLayer) {
        const std::string text = ViewerString(1851) + "\n   " +
                                 static_cast<const char*>(GetResourceString(219));
        ::MessageBox(static_cast<HWND>(nullptr), text.c_str(), ViewerString(1800).c_str(),
                   MB_TASKMODAL | MB_OK);
        return 0;
    }
    for (int i = 0; i < m_NumView; ++i)
        if (!m_Views[static_cast<size_t>(i)]->IsViewerFree()) return 0;
    return 1;
}

// ---- locking

int CViewRect::LockViewer() {
    CViewVirtual* v = GetActiveView();
    // With no view there is nothing to contend for, so the lock counts as obtained. The form
    // taking an index answers likewise for an index out of range.
    return v ? v->LockViewer() : 1;
}
int CViewRect::LockViewer(int index) {
    CViewVirtual* v = GetView(index);
    return v ? v->LockViewer() : 1;
}
void CViewRect::UnLockViewer() {
    if (CViewVirtual* v = GetActiveView()) v->UnLockViewer();
}
void CViewRect::UnLockViewer(int index) {
    if (CViewVirtual* v = GetView(index)) v->UnLockViewer();
}
int CViewRect::IsViewerFree() {
    CViewVirtual* v = GetActiveView();
    // No active view counts as free, in line with LockViewer above.
    return v ? v->IsViewerFree() : 1;
}
int CViewRect::IsViewerFree(int index) {
    CViewVirtual* v = GetView(index);
    return v ? v->IsViewerFree() : 1;
}

// ---- shapes

void CViewRect::AddShape(CShapeVirtual* s) {
    if (m_pShapeManager) m_pShapeManager->AddShape(s);
}
int CViewRect::NumShape() const {
    return m_pShapeManager ? m_pShapeManager->NumShape() : 0;
}
void CViewRect::UnDoModify() {
    if (m_pShapeManager) m_pShapeManager->LastShapeModify();
}
void CViewRect::ReDoModify() {
    if (m_pShapeManager) m_pShapeManager->NextShapeModify();
}
int CViewRect::IsAllFillAOIDelete() const {
    // Without a manager there are no areas left to delete, so the answer is 1, where the
    // neighbouring queries fall back to 0.
    return m_pShapeManager ? m_pShapeManager->IsAllFillShapeDelete() : 1;
}
void CViewRect::AddShapeFrameOwner(HWND h) {
    if (m_pShapeFrame) m_pShapeFrame->AddOwner(h);
}
void CViewRect::DeleteShapeFrameOwner(HWND h) {
    if (m_pShapeFrame) m_pShapeFrame->DeleteOwner(h);
}
void CViewRect::GetShapeFrameRect(RECT* r) {
    // Without a frame shape the caller's rectangle is left as it was, so it should be filled in
    // beforehand.
    if (m_pShapeFrame && r) m_pShapeFrame->GetRect(r);
}
void CViewRect::SetShapeFrameRect(RECT* r) {
    if (m_pShapeFrame && r) m_pShapeFrame->SetRect(r);
}
void CViewRect::SetShapeFrameMaxRect(RECT* r) {
    if (m_pShapeFrame && r) m_pShapeFrame->SetMaxRect(r);
}
void CViewRect::SetShapeFrameCenterView() {
    if (m_pShapeFrame) m_pShapeFrame->SetCenterView();
}
int CViewRect::IsShapeFrameVisible() const {
    return m_pShapeFrame ? m_pShapeFrame->IsShapeVisible() : 0;
}
void CViewRect::ShowShapeFrame(int show) {
    if (!m_pShapeFrame || !m_pShapeManager) return;
    if (show) {
        // The limits are the last pixel's indexes, not the size: an image of 1000 by 800 gives 0,
        // 0, 999, 799. They are set before centring, so the frame is placed under the current
        // image's limits.
        const RECT limit{0, 0, m_ImageWidth - 1, m_ImageHeight - 1};
        m_pShapeFrame->SetMaxRect(&limit);
        m_pShapeFrame->SetCenterView();
    }
    m_pShapeManager->ShowShape(m_pShapeFrame, show);
}
void CViewRect::GetShapeAOIRect(RECT* r) {
    if (m_pAoiCurve && r) m_pAoiCurve->GetRect(r);
}
int CViewRect::IsShapeCurveLineVisible() const {
    return m_pAoiCurve ? m_pAoiCurve->IsShapeVisible() : 0;
}
void CViewRect::ShowBox(int show) {
    if (!m_pFrame) return;
    if (show)
        m_pFrame->SetFrame(CRect(-1, -1, -1, -1));
    else
        m_pFrame->ClearFrame();
}
CShapePointer* CViewRect::GetPointerShape() const {
    if (!m_pPointerShape || !m_pShapeManager) return nullptr;
    // The dialog can destroy the shape on its own, which leaves m_pPointerShape pointing at freed
    // memory. The address is therefore only compared with the manager's list, and is returned for
    // use when it is still there.
    for (int i = 0; i < m_pShapeManager->NumStaticShape(); ++i)
        if (m_pShapeManager->GetStaticShape(i) == m_pPointerShape) return m_pPointerShape;
    return nullptr;
}

void CViewRect::ShowPointer(int show) {
    // A call with 0 does nothing; the pointer is taken away by closing its dialog.
    if (!show || !m_pShapeManager) return;
    // The old dialog goes first: it reads its pointer until it closes (its Close destroys
    // the pointer too).
    if (CWnd* old = CWnd::FromHandle(m_hPointerDlg)) old->DestroyWindow();
    m_hPointerDlg = nullptr;
    m_pPointerDlg = nullptr;
    // Asked again after the dialog has gone, since its closing may already have removed the shape;
    // then there is nothing left to delete.
    if (CShapePointer* old = GetPointerShape()) m_pShapeManager->DeleteShape(old);
    m_pPointerShape = nullptr;
    m_pPointerShape = new CShapePointer(nullptr);
    m_pShapeManager->AddStaticShape(m_pPointerShape);
    // The dialog deletes itself with its window.
    auto* dlg = new CPointerEXDlg(m_pPointerShape);
    if (dlg->CreateOnView(this)) {
        m_pPointerDlg = dlg;
        // The handle is kept beside the pointer because the dialog frees itself. FromHandle can
        // look up a handle later, while the pointer may be stale by then.
        m_hPointerDlg = dlg->m_hWnd;
    } else
        delete dlg;
}
void CViewRect::OnUpdateAoiManager() {
    SendToParent(viewmsg::kAoiListChanged, 0, 0);
}

// ---- forwarders

#define ACTIVE_OR(value)                 \
    CViewVirtual* v = GetActiveView();   \
    if (!v) return value

void CViewRect::AffineDirect(SPoint& p, DWORD skip) {
    // With no active view the point comes back unchanged, and nothing tells the caller so.
    if (CViewVirtual* v = GetActiveView()) v->AffineDirect(p, skip);
}
void CViewRect::AffineInverse(SPoint& p, DWORD skip) {
    if (CViewVirtual* v = GetActiveView()) v->AffineInverse(p, skip);
}
// ACTIVE_OR declares v and returns the given value when there is no active view. It expands to two
// statements, so it has to stand in a function body of its own and not under an unbraced if.
int CViewRect::AffineImageWidth() { ACTIVE_OR(0); return v->AffineImageWidth(); }
int CViewRect::AffineImageHeight() { ACTIVE_OR(0); return v->AffineImageHeight(); }
int CViewRect::IsAffineActive() { ACTIVE_OR(0); return v->IsAffineActive(); }
int CViewRect::GetAffineData(int& fv, int& fh, double& sx, double& sy, double& a) {
    ACTIVE_OR(0);
    return v->GetAffineData(fv, fh, sx, sy, a);
}
int CViewRect::FileToMap(SPoint& p, int c, bool a) { ACTIVE_OR(0); return v->FileToMap(p, c, a); }
// The last argument is fixed to false here, while FileToMap lets the caller choose it.
int CViewRect::MapToFile(SPoint& p, int c) { ACTIVE_OR(0); return v->MapToFile(p, c, false); }
int CViewRect::ImageToMap(SPoint& p, int c) { ACTIVE_OR(0); return v->ImageToMap(p, c); }
int CViewRect::MapToImage(SPoint& p, int c) { ACTIVE_OR(0); return v->MapToImage(p, c); }
int CViewRect::GeoTagExist(int c) { ACTIVE_OR(0); return v->GeoTagExist(c); }
int CViewRect::GetMinMaxGeoCoord(SPoint& mn, SPoint& mx, int c) {
    ACTIVE_OR(0);
    return v->GetMinMaxGeoCoord(mn, mx, c, false);
}
void CViewRect::GetValue(char* text, int size, int x, int y) {
    // The buffer is not touched without an active view, so the caller should empty it first, as
    // GetStatusString does.
    if (CViewVirtual* v = GetActiveView()) v->GetValue(text, size, x, y);
}
void CViewRect::GetComplexValue(double& re, double& im, int x, int y) {
    if (CViewVirtual* v = GetActiveView()) v->GetComplexValue(re, im, x, y);
}
double CViewRect::Min(int c) { ACTIVE_OR(0.0); return v->Min(c); }
double CViewRect::Max(int c) { ACTIVE_OR(0.0); return v->Max(c); }
double CViewRect::Mean(int c) { ACTIVE_OR(0.0); return v->Mean(c); }
double CViewRect::StDev(int c) { ACTIVE_OR(0.0); return v->StDev(c); }
CString CViewRect::GetStringSizePixel(int c) { ACTIVE_OR(CString()); return v->GetStringSizePixel(c); }
CString CViewRect::GetStringTypeData(int c) { ACTIVE_OR(CString()); return v->GetStringTypeData(c); }
CString CViewRect::GetActiveTitle() { ACTIVE_OR(CString()); return CString(v->GetTitle()); }
int CViewRect::GetInfoEx() { ACTIVE_OR(0); return v->GetInfoEx(); }
int CViewRect::GetColorMode() { ACTIVE_OR(0); return v->GetColorMode(); }
// Falls back to the size stored at the last activation, which CloseAllView resets to 0; the affine
// sizes above fall back to 0 directly.
int CViewRect::ImageWidth() { ACTIVE_OR(m_ImageWidth); return v->ImageWidth(); }
int CViewRect::ImageHeight() { ACTIVE_OR(m_ImageHeight); return v->ImageHeight(); }
void CViewRect::ShowProfile(int axis, int pos) {
    if (CViewVirtual* v = GetActiveView()) v->ShowProfile(axis, pos);
}
int CViewRect::ViewProc(unsigned cmd, void* d, int64_t p) { ACTIVE_OR(0); return v->ViewProc(cmd, d, p); }
int CViewRect::UserViewProc(unsigned cmd, void* d, int64_t p) {
    ACTIVE_OR(0);
    return v->UserViewProc(cmd, d, p);
}
const char* CViewRect::GetTitle(int index) {
    CViewVirtual* v = GetView(index);
    // An unknown index gives an empty string and not null, so the result can be used as text
    // without a test.
    return v ? v->GetTitle() : "";
}
int CViewRect::GetInfoEx(int index) {
    CViewVirtual* v = GetView(index);
    return v ? v->GetInfoEx() : 0;
}
int CViewRect::ViewProc(int index, unsigned cmd, void* d, int64_t p) {
    CViewVirtual* v = GetView(index);
    // 0 also stands for an index out of range, so it cannot be told apart from a view that
    // answered 0.
    return v ? v->ViewProc(cmd, d, p) : 0;
}
int CViewRect::UserViewProc(int index, unsigned cmd, void* d, int64_t p) {
    CViewVirtual* v = GetView(index);
    return v ? v->UserViewProc(cmd, d, p) : 0;
}
const char* CViewRect::GetFileName(int channel) {
    ACTIVE_OR("");
    const bool single = v->GetColorMode() == 1;
    // Channel 1 stands for the main file: number 1 in colour mode 1, number 3 in the others.
    // Channel 2 gives an empty string in mode 1 and file 2 otherwise.
    if (channel == 1) return v->GetFileName(single ? 1 : 3);
    return single ? "" : v->GetFileName(channel);
}
unsigned int* CViewRect::GetHistAddr(int channel) {
    ACTIVE_OR(nullptr);
    const bool single = v->GetColorMode() == 1;
    // Colour mode 1 has a histogram for channel 1 only, and the other modes for any channel but 1:
    // channel 2 in mode 1 and channel 1 in mode 3 both give null.
    if ((channel == 1) != single) return nullptr;
    return v->GetHistAddr(channel);
}
