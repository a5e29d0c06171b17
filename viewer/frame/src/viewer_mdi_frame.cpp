// The viewer as a child window of a multiple-document host.
#include "ViewerMDIFrame.h"

#include <stdexcept>

#include "AOIManagerDlg.h"
#include "AOIParametersDlg.h"
#include "BrightExDlg.h"
#include "FrameMessages.h"
#include "FrameViewer.h"
#include "GeometricTransformDlg.h"
#include "HistDialogs.h"
#include "LevelDlg.h"
#include "LoadSubsetDlg.h"
#include "MagnifFrame.h"
#include "FillShapeDlg.h"
#include "PaletteExDlg.h"
#include "ShapeFill.h"
#include "SaveSubsetDlg.h"
#include "ShapeVirtual.h"
#include "SubsetLoading.h"
#include "SunDlg.h"
#include "SunTool.h"
#include "FrameImageInfo.h"
#include "ViewRectAffine.h"
#include "ViewVirtual.h"
#include "ViewerEntry.h"
#include "plat/mfc/exceptions.h"

namespace {

// Messages of the vector and AOI tools.
constexpr UINT kMsgAoiParameters = aoimsg::kProperties;  // lParam: the shape
// Closes and frees the dialog that kMsgAoiParameters opened.
constexpr UINT kMsgAoiParametersEnd = 2049;
constexpr UINT kMsgFillShape = 8737;         // lParam: the fill parameters
constexpr UINT kMsgAoiTreeChanged = 9216;
constexpr UINT kMsgAoiSelect = 13312;        // wParam: the shape index
constexpr UINT kMsgFillShapeDialog = aoimsg::kFill;
constexpr UINT kMsgAoiStatistics = aoimsg::kStatistic;  // wParam: the shape
constexpr UINT kMsgAoiIgnored = aoimsg::kNewShape;
// The wParam of kMsgToolClosed that stands for the statistics dialog.
constexpr WPARAM kStatisticsClosed = 4;
constexpr int kInfoPalette = 0x100;

bool Visible(const CWnd* w) { return w && w->GetSafeHwnd() && w->IsWindowVisible(); }
// A dialog that is missing or has no window is skipped, so callers need not test first.
void ShowIf(CWnd* w, bool show) {
    if (w && w->GetSafeHwnd()) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

}  // namespace

// What the tool dialogs ask of the image window.
class CViewerMDIFrame::Owners : public IDisplayToolOwner, public SunOwner, public ViewRectAffine {
public:
    // One object serves several dialogs through its different bases. It keeps only a reference to
    // the image window, and the dialogs keep pointers to it, so it has to outlive them.
    explicit Owners(CViewRect& view) : ViewRectAffine(view), m_view(view) {}
    CViewVirtual* GetActiveView() override { return m_view.GetActiveView(); }
    CString GetActiveTitle() override { return m_view.GetActiveTitle(); }
    int IsViewerFree() override { return m_view.IsViewerFree(); }
    // UpdateWindow paints at once; Invalidate alone would leave the painting until the message
    // queue gets to it.
    void RedrawNow() override {
        m_view.Invalidate(TRUE);
        m_view.UpdateWindow();
    }
    void GetClientSize(int& width, int& height) override {
        RECT r{};
        m_view.GetClientRect(&r);
        width = r.right - r.left;
        height = r.bottom - r.top;
    }
    bool ViewerFree() override { return m_view.IsViewerFree() != 0; }
    void SendRelief(const SunReliefBlock& block) override {
        // ViewProc takes a pointer it could write through, so it gets a copy and not the caller's
        // constant block.
        SunReliefBlock copy = block;
        m_view.ViewProc(24, &copy, 0);
        RedrawNow();
    }
    void TellWriteFailed() override {}  // the host's window shows no box of the frame

private:
    CViewRect& m_view;
};

// Frames with a complete window. Create adds a frame and forget takes it out, so a failed Create
// leaves no entry.
std::set<CViewerMDIFrame*> CViewerMDIFrame::mAllFrames;

CViewerMDIFrame::CViewerMDIFrame() = default;

// The frame leaves the shared list before anything is torn down. The views are closed next, then
// the dialogs go, and the image window goes last because the dialogs were built on it and on
// m_owners. The handle tests skip windows that are already gone.
CViewerMDIFrame::~CViewerMDIFrame() {
    forget();
    if (m_view.GetSafeHwnd()) m_view.CloseAllView();
    // The window has to go before its object; the reset then leaves a null pointer, which the
    // helpers of this class accept.
    auto destroy = [](auto& dlg) {
        if (dlg && dlg->GetSafeHwnd()) dlg->DestroyWindow();
        dlg.reset();
    };
    destroy(m_aoiHistogram);
    destroy(m_aoiParameters);
    destroy(m_aoiManager);
    destroy(m_fillShape);
    destroy(m_sun);
    destroy(m_statistics);
    destroy(m_transform);
    destroy(m_brightness);
    destroy(m_levels);
    destroy(m_palette);
    destroy(m_saveSubset);  // stops its worker first
    destroy(m_loadSubset);
    destroy(m_magnifier);
    if (m_view.GetSafeHwnd()) m_view.DestroyWindow();
}

// May run twice, from OnClose and again from the destructor; m_listed makes the second call do
// nothing.
void CViewerMDIFrame::forget() {
    if (m_listed) mAllFrames.erase(this);
    m_listed = false;
}

// Only stores the pointers. m_host is tested for null before each use here, while m_progress is
// passed on untested.
void CViewerMDIFrame::Init(CMeterInfoBase* progress, IViewerMDIMainFrame* host) {
    m_progress = progress;
    m_host = host;
}

// The order matters: the frame's window, the image window inside it, the owners object, the
// dialogs that point to both, and last their windows. FALSE is returned only before the frame is
// listed and before a dialog exists.
BOOL CViewerMDIFrame::Create(CWnd* parent, const RECT& rect, UINT id) {
    if (!CWnd::Create("DarurViewerMDIFrame", "", WS_CHILD | WS_VISIBLE, rect,
                      parent, id))
        return FALSE;
    if (!m_view.Create(this)) return FALSE;
    mAllFrames.insert(this);
    m_listed = true;

    // Has to exist before the dialogs below, which receive its address or a reference to it.
    m_owners = std::make_unique<Owners>(m_view);
    m_loadSubset = std::make_unique<CLoadSubsetDlg>(&m_view, this);
    m_saveSubset = std::make_unique<CSaveSubsetDlg>(&m_view, this);
    m_palette = std::make_unique<CPaletteExDlg>(m_owners.get());
    m_levels = std::make_unique<CLevelDlg>(m_owners.get());
    m_brightness = std::make_unique<CBrightExDlg>(m_owners.get());
    m_transform = std::make_unique<CGeometricTransformDlg>(*m_owners, this);
    m_statistics = std::make_unique<CHistDialog>(m_owners.get());
    m_magnifier = std::make_unique<CMagnifFrame>(&m_view);
    m_sun = std::make_unique<CSunDlg>(*m_owners, this);
    m_fillShape = std::make_unique<CFillShapeDlg>(this);
    m_aoiManager = std::make_unique<CAOIManagerDlg>(m_view.GetManager());
    m_loadSubset->Create(this);
    m_saveSubset->Create(this);
    m_palette->Create(this);
    m_levels->Create(this);
    m_brightness->Create(this);
    m_transform->Create(this);
    m_statistics->Create(this);
    // The magnifier has its own creation call and is hidden right here, so it is not in the list
    // below.
    if (m_magnifier->CreateMagnifier()) m_magnifier->ShowWindow(SW_HIDE);
    m_sun->Create(this);
    m_fillShape->Create(this);
    m_aoiManager->Create(this);
    // All dialogs start hidden, whatever their creation left behind; the Show methods bring them
    // up later.
    for (CWnd* w : std::initializer_list<CWnd*>{m_loadSubset.get(), m_saveSubset.get(), m_palette.get(), m_levels.get(), m_brightness.get(),
                                                m_transform.get(), m_statistics.get(), m_sun.get(),
                                                m_fillShape.get(), m_aoiManager.get()})
        ShowIf(w, false);
    RECT client{};
    GetClientRect(&client);
    // A size message that came while the frame's window was being created found no image window
    // and was ignored by OnSize, so the first layout is made here.
    OnSize(0, client.right - client.left, client.bottom - client.top);
    return TRUE;
}

// -1 stands for a view that could not be made; otherwise the result of LoadNewLayer is passed on.
int CViewerMDIFrame::loadView(CViewVirtual* view) {
    if (!view) return -1;
    return m_view.LoadNewLayer(view, m_progress);
}

// -1 covers a missing argument, a frame without its image window, a file that gave no view, and a
// CException. Other exceptions pass through to the caller.
int CViewerMDIFrame::LoadLayer(const char* path, CreateViewStruct* options) {
    if (!path || !options || !m_view.GetSafeHwnd()) return -1;
    try {
        return loadView(CreateView(path, options));
    } catch (CException* e) {
        // Exceptions thrown by pointer belong to the catcher and must be freed with Delete.
        e->Delete();
    }
    return -1;
}

int CViewerMDIFrame::LoadLayer(const char* red, const char* green, const char* blue,
                               CreateViewStruct* r, CreateViewStruct* g, CreateViewStruct* b) {
    // Colour needs all three paths and all three option blocks; there is no fallback to fewer
    // channels.
    if (!red || !green || !blue || !r || !g || !b || !m_view.GetSafeHwnd()) return -1;
    try {
        return loadView(CreateTrueColorView(red, green, blue, r, g, b));
    } catch (CException* e) {
        e->Delete();
    }
    return -1;
}

void CViewerMDIFrame::LoadSubset() { LoadSubsetToNewViewer(&m_view, this); }

void CViewerMDIFrame::SaveAs() { CFrameViewer::SaveAs(&m_view, m_progress, this, nullptr); }

void CViewerMDIFrame::SaveSubset() { CFrameViewer::SaveSubset(&m_view, this, m_progress); }

void CViewerMDIFrame::ChangeProjection() { m_view.ChangeProjection(); }

void CViewerMDIFrame::ShowImageInfoDlg() {
    // Without an active view there is no file to describe, so nothing opens.
    if (m_view.GetActiveView()) ShowImageInformation(this, m_view.GetFileName(1));
}

void CViewerMDIFrame::ShowLoadSubsetDlg(bool show) { ShowIf(m_loadSubset.get(), show); }
void CViewerMDIFrame::ShowSaveSubsetDlg(bool show) { ShowIf(m_saveSubset.get(), show); }
void CViewerMDIFrame::ShowAdjustDlg(bool show) { ShowIf(m_brightness.get(), show); }
void CViewerMDIFrame::ShowTransformDlg(bool show) { ShowIf(m_transform.get(), show); }
void CViewerMDIFrame::ShowStatisticsDlg(bool show) { ShowIf(m_statistics.get(), show); }
void CViewerMDIFrame::ShowMagnifyingDlg(bool show) { ShowIf(m_magnifier.get(), show); }
void CViewerMDIFrame::ShowSunDlg(bool show) {
    if (m_sun && m_sun->GetSafeHwnd()) m_sun->Show(show);  // also switches the lighting
}

// Two dialogs share this command: the palette dialog for views with the palette flag, the level
// dialog for the rest. The one that does not fit is hidden first, so after a change of view the
// wrong one does not stay open. With show false both end up hidden.
void CViewerMDIFrame::ShowPaletteDlg(bool show) {
    const bool palette = (m_view.GetInfoEx() & kInfoPalette) != 0;
    ShowIf(palette ? static_cast<CWnd*>(m_levels.get()) : m_palette.get(), false);
    ShowIf(palette ? static_cast<CWnd*>(m_palette.get()) : m_levels.get(), show);
}

void CViewerMDIFrame::ShowAOIDlg(bool show) {
    if (!m_aoiManager || !m_aoiManager->GetSafeHwnd()) return;
    if (!show) {
        m_aoiManager->ShowWindow(SW_HIDE);
        return;
    }
    RECT frame{};
    GetWindowRect(&frame);
    // Sets only the size, as SWP_NOMOVE ignores the zeros given for the position.
    m_aoiManager->SetWindowPos(nullptr, 0, 0, 150, 270, SWP_NOMOVE | SWP_NOZORDER);
    m_aoiManager->ShowWindow(SW_SHOW);
    // Places the visible dialog near the frame's upper left corner: a frame at 200, 100 puts it at
    // 205, 180. The width goes from 150 to 175, so the dialog also sees a change of size after
    // being shown.
    m_aoiManager->SetWindowPos(nullptr, frame.left + 5, frame.top + 80, 175, 270, SWP_NOZORDER);
}

bool CViewerMDIFrame::IsLoadSubsetDlgVisible() const { return Visible(m_loadSubset.get()); }
bool CViewerMDIFrame::IsSaveSubsetDlgVisible() const { return Visible(m_saveSubset.get()); }
bool CViewerMDIFrame::IsAdjustDlgVisible() const { return Visible(m_brightness.get()); }
bool CViewerMDIFrame::IsTransformDlgVisible() const { return Visible(m_transform.get()); }
bool CViewerMDIFrame::IsStatisticsDlgVisible() const { return Visible(m_statistics.get()); }
bool CViewerMDIFrame::IsMagnifyingDlgVisible() const { return Visible(m_magnifier.get()); }
bool CViewerMDIFrame::IsSunDlgVisible() const { return Visible(m_sun.get()); }
bool CViewerMDIFrame::IsAOIDlgVisible() const { return Visible(m_aoiManager.get()); }
// Either dialog counts, because ShowPaletteDlg may have opened the one or the other.
bool CViewerMDIFrame::IsPaletteDlgVisible() const {
    return Visible(m_palette.get()) || Visible(m_levels.get());
}

void CViewerMDIFrame::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // Sizes can arrive before Create has made the image window; Create calls this again once it
    // exists.
    if (!m_view.GetSafeHwnd()) return;
    m_view.ClearRasterDataReady();
    // The image window fills the whole client area, with no margin for other controls.
    m_view.MoveWindow(0, 0, cx, cy);
    m_view.ShowWindow(SW_SHOW);
}

// Destroying the window can end in PostNcDestroy, which deletes this object, so forget has to come
// first and no member may be touched after DestroyWindow.
void CViewerMDIFrame::OnClose() {
    forget();
    DestroyWindow();
}

// The frame frees itself with its window. It must therefore be allocated with new, and its creator
// must not delete it after the window is destroyed.
void CViewerMDIFrame::PostNcDestroy() { delete this; }

// Passes the loading progress of the image window on to the host and the magnifier. The result is
// 1 for unknown states too.
LRESULT CViewerMDIFrame::onLayerState(LPARAM state) {
    switch (state) {
    case kLayerReady:
        // Opens the gate for kMsgStatusRefresh. The title is set before the host is told, so the
        // host finds it up to date.
        m_loaded = true;
        SetWindowText(m_view.GetActiveTitle());
        if (m_host) m_host->LayerLoaded(this, true);
        break;
    case kLayerFailed:
    // Both kinds of failure look the same to the host; m_loaded is left alone, since an earlier
    // layer may still be shown.
    case kLayerFailedQuiet:
        if (m_host) m_host->LayerLoaded(this, false);
        break;
    case kLayerChanged:
        // The change is posted, so the magnifier deals with it after the current message; a hidden
        // one is not told at all.
        if (Visible(m_magnifier.get()))
            m_magnifier->PostMessage(kMsgLayerState, static_cast<WPARAM>(-1), kLayerChanged);
        break;
    case kLayerRepaintMagnifier:
        if (Visible(m_magnifier.get())) m_magnifier->Repaint();
        break;
    default: break;
    }
    return 1;
}

// Collects the messages of the image window and the tools. Most handled ones return 1 even if
// there was nothing to do; the context menu and a statistics request without a shape return 0.
// What is not listed goes to the base class.
LRESULT CViewerMDIFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kMsgLayerState: return onLayerState(lParam);
    case kMsgToolClosed:
        // Other tools that report closing are acknowledged without any action.
        if (wParam == kStatisticsClosed) ShowStatisticsDlg(false);
        return 1;
    case kMsgStatusRefresh:
        // Before the first layer is ready the host hears nothing, nor for a wParam other than 1.
        if (m_loaded && wParam == 1 && m_host) m_host->ViewChanged(this, lParam);
        return 1;
    case kMsgContextMenu: {
        if (CWnd* parent = GetParent()) parent->SetFocus();
        // The two parameters carry the x and y values. The array is local, so the host may use it
        // only during the call.
        int point[2] = {static_cast<int>(wParam), static_cast<int>(lParam)};
        if (m_host) m_host->ShowContextMenu(this, point);
        return 0;
    }
    case kMsgMouseDown:
        if (CWnd* parent = GetParent()) parent->SetFocus();
        return 1;
    case kMsgAoiParameters:
        if (lParam) {
            // One parameters dialog at a time: the old window is destroyed before its object is
            // replaced by one for the new shape.
            if (m_aoiParameters && m_aoiParameters->GetSafeHwnd()) m_aoiParameters->DestroyWindow();
            m_aoiParameters = std::make_unique<CAOIParametersDlg>(reinterpret_cast<CShapeVirtual*>(lParam));
            if (m_aoiParameters->Create(this)) m_aoiParameters->ShowWindow(SW_SHOW);
        }
        return 1;
    case kMsgAoiParametersEnd:
        if (m_aoiParameters && m_aoiParameters->GetSafeHwnd()) m_aoiParameters->DestroyWindow();
        m_aoiParameters.reset();
        return 1;
    case aoimsg::kSelectTool: m_view.SetCursorType(1); return 1;
    case aoimsg::kCurveTool: m_view.SetCursorType(15); return 1;
    case aoimsg::kRectangleTool: m_view.SetCursorType(18); return 1;
    case aoimsg::kCircleTool: m_view.SetCursorType(17); return 1;
    case kMsgFillShape:
        // lParam is used as a pointer, so the parameters must stay alive until this message has
        // been handled; a null one is ignored.
        if (lParam) m_view.FillShape(reinterpret_cast<CFillParameters*>(lParam));
        return 1;
    case kMsgAoiTreeChanged:
        if (m_aoiManager && m_aoiManager->GetSafeHwnd()) m_aoiManager->UpdateTree();
        return 1;
    case kMsgAoiSelect:
        if (m_aoiManager && m_aoiManager->GetSafeHwnd()) {
            // An index that the dialog rejects with std::invalid_argument leaves the selection
            // request without effect, and the exception does not escape from the window procedure.
            try {
                m_aoiManager->SetItemShapeSelect(static_cast<int>(wParam));
            } catch (const std::invalid_argument&) {
            }
        }
        return 1;
    case kMsgFillShapeDialog: ShowIf(m_fillShape.get(), true); return 1;
    case kMsgAoiStatistics: {
        if (!wParam) return 0;
        AOIStatisticInfo info{};
        // The old histogram is replaced only if the new calculation succeeds; otherwise it stays
        // open as it is.
        if (m_view.CalcAOIStatistic(reinterpret_cast<CShapeVirtual*>(wParam), &info)) {
            if (m_aoiHistogram && m_aoiHistogram->GetSafeHwnd()) m_aoiHistogram->DestroyWindow();
            m_aoiHistogram = std::make_unique<CHistAoiDlg>(m_owners.get());
            if (m_aoiHistogram->Create(this)) {
                // The numbers go in before the window is shown, so it does not appear empty first.
                m_aoiHistogram->SetStatisticInfo(&info);
                m_aoiHistogram->ShowWindow(SW_SHOW);
            }
        }
        return 1;
    }
    case kMsgAoiIgnored: return 1;
    default: return CWnd::WindowProc(message, wParam, lParam);
    }
}
