// The viewer frame: creation, layout, status bar, tool dialogs and the messages it receives.
#include "FrameViewer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "FrameAoiTools.h"
#include "FrameLayout.h"
#include "KmlArea.h"
#include "FrameMenus.h"
#include "FrameMessages.h"
#include "FrameStrings.h"
#include "FrameTools.h"
#include "FrameViewerManager.h"
#include "GeometricTransformDlg.h"
#include "LibAllMgr.h"
#include "ShapeFrame.h"
#include "ThreadList.h"
#include "ViewerPlacement.h"
#include "plat/files.h"
#include "plat/process.h"
#include "plat/ui/app.h"
#include "plat/ui/minsize.h"
#include "plat/ui/msgbox.h"
#include "plat/ui/winmetrics.h"

namespace {

// The bit and the pseudoColour flag together form the key under which slot looks for a factory.
struct ToolRegistration {
    uint32_t bit;
    bool pseudoColour;
    FrameToolFactory factory;
};

// A function-local static is built on first use, so RegisterFrameTool also works from the static
// initialisers of other files, whatever their order.
std::vector<ToolRegistration>& toolRegistry() {
    static std::vector<ToolRegistration> r;
    return r;
}

// The dialogs of the state word in the order CloseActiveDlg closes them.
constexpr uint32_t kCloseOrder[] = {kStKml,    kStStatistics, kStAffine,        kStMagnifier,
                                    kStSun,    kStAnaglyph,   kStBrightness,    kStPaletteLevels,
                                    kStSelectionFrame, kStSaveSubset, kStLoadSubset};

// Bits whose dialog needs a free viewer before it opens.
bool needsFreeViewer(uint32_t bit) {
    switch (bit) {
        case kStBrightness: case kStPaletteLevels: case kStSun: case kStMagnifier:
        case kStAffine: case kStAnaglyph:
            return true;
        default:
            return false;
    }
}

std::string libraryFolder() {
    // The buffer starts zeroed, so the result is an empty string if GetAppDir writes nothing.
    char buf[4096] = {};
    GetAppDir(sizeof buf, buf);
    return buf;
}

}  // namespace

// Registered factories are tried before the built-in tools and in order of registration, so the
// first one with a matching key wins. A tool that a frame has already built is kept, and a later
// registration does not replace it.
void RegisterFrameTool(uint32_t bit, FrameToolFactory factory, bool pseudoColour) {
    toolRegistry().push_back({bit, pseudoColour, std::move(factory)});
}

// A tool this frame has built, under the same key as its registration. The palette and level tools
// share a bit and differ in the flag, so both can exist side by side.
struct CFrameViewer::ToolSlot {
    uint32_t bit;
    bool pseudoColour;
    std::unique_ptr<CFrameTool> tool;
};

// The object's address makes the job name differ between frames that exist at the same time.
// closeAllowed looks for a running worker by this name.
CFrameViewer::CFrameViewer(bool applyLook) : m_applyLook(applyLook) {
    char name[48];
    std::snprintf(name, sizeof name, "Viewer frame %p", static_cast<void*>(this));
    m_jobName = name;
}

CFrameViewer::~CFrameViewer() {
    // DestroyWindow does this too; the call here covers a frame that goes without passing through
    // it.
    RemoveOpenViewer(this);
    m_destroying = true;
    m_aoi.reset();  // its windows read the image window's shapes
    // The tools hold references to this frame and its image window, so they go while both are
    // still whole.
    m_tools.clear();
    m_view.CloseAllView();  // the image window's destructor leaves its views to the frame
    // Removed last, after the views that may be reading the file have been closed.
    if (!m_placeholder.empty()) std::remove(m_placeholder.c_str());
}

const std::string& CFrameViewer::PlaceholderPath() {
    // Made new in the temporary folder (never in whatever folder the program was started from,
    // never a file another frame, program or user holds under a name known beforehand).
    if (m_placeholder.empty()) {
        std::string path;
        // On failure the member stays empty and the next call tries again, so callers must check
        // for an empty path.
        if (plat::CreateTempFile(path, "blank-", ".rdp") == plat::kOk) m_placeholder = path;
    }
    return m_placeholder;
}

CFrameViewer* CFrameViewer::FromWindow(CWnd* window) {
    return dynamic_cast<CFrameViewer*>(window);
}

// Returns 1 once the window exists, even if the first layer does not load: the result of LoadLayer
// is not looked at. WM_CREATE, and with it onCreate, runs inside CreateFrame, so the image window
// and bars are ready before the path is used.
int CFrameViewer::Create(CWnd* parent, int viewerId, int option, double k, int stretchMode,
                         const char* path, const RECT* rect) {
    m_parent = parent;
    m_viewerId = viewerId;
    // Without a rectangle the frame cascades from the newest viewer shown.
    const RECT r = rect ? *rect
                        : NextViewerRect(SIZE{kDefaultViewerRect.right - kDefaultViewerRect.left,
                                              kDefaultViewerRect.bottom - kDefaultViewerRect.top});
    if (!CreateFrame("CFrameViewer", FrameString(kStrNoFile).c_str(),
                     WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW, r, nullptr))
        return 0;
    AddOpenViewer(this);
    UpdateMenuItems();
    if (path && *path) LoadLayer(path, option, k, stretchMode, 0);
    return 1;
}

void CFrameViewer::applyLook(UINT look) {
    m_lookType = look;
    // A look without a style gives a negative index: it is remembered in m_lookType, but the
    // current style stays.
    const int style = LookStyleIndex(look);
    if (style >= 0) CFrameWndEx::ApplyStyle(style);
    if (style >= 0) m_ribbon.SetWindows7Look(look == 2288);
}

// Handles WM_CREATE; returning -1 makes window creation fail. The status bar must exist before the
// progress bar and the cancel button, which are its children, and the image window before the
// meter and the map formats.
int CFrameViewer::onCreate() {
    m_lookType = StoredLookType();
    if (m_applyLook) applyLook(m_lookType);
    SetMenuBar(FrameMenuBar());
    AddToolBar(1829, "MainToolBar", MainToolBarCommands(), DrawToolBarButton,
               [](UINT id) { return std::string(ToolBarTip(id)); });
    AddToolBar(2298, "GeoKMLToolBar", MapToolBarCommands(), DrawToolBarButton,
               [](UINT id) { return std::string(ToolBarTip(id)); });
    // Never narrower than the menu bar needs, whatever the image (a 24 x 16 one included).
    plat::ui::SetMinimumClientSize(this, MenuBarWidthHint(), 0);
    m_mapViewerFolder = libraryFolder();
    m_mapViewerPresent = plat::FileSize(MapViewerArchive(m_mapViewerFolder)) >= 0;
    CWnd* bar = StatusBar();
    if (!bar) return -1;
    // This rectangle is only provisional; applyProgressLayout moves both controls when progress is
    // shown.
    m_progress.Create(WS_CHILD, RECT{200, 3, 400, 15}, bar, 0);
    m_cancel.Create(FrameString(kStrCancel).c_str(), WS_CHILD,
                    RECT{200, 3, 400, 15}, bar, 65535);
    // Cancelling only tells the meter. The focus returns to the frame so that it does not stay on
    // a button about to be hidden.
    bar->OnCommandId(65535, BN_CLICKED, [this] {
        m_meter.Cancel();
        SetFocus();
    });
    m_progress.ShowWindow(SW_HIDE);
    m_cancel.ShowWindow(SW_HIDE);
    // Counted before the first CreateUserMenu call, while the bar holds just the menus set above.
    m_fixedMenuItems = MenuBarCount();
    if (!m_view.Create(this)) return -1;
    SetClientWindow(&m_view);
    m_meter.Attach(this, &m_progress);
    // Menu ids follow the format index: format 0 gets 1024, format 2 gets 1026.
    for (int i = 0; i < m_view.GetNumMapFormat(); ++i) m_view.SetMapFormatMenuID(i, 1024 + i);
    // Without a layer only bit 0 of the user's menu mode applies. The full mode comes into force
    // on kLayerReady.
    m_menuMode = m_userMenuMode & 1;
    m_recent.Load();
    m_state = WithMode(m_state, kModePointer);
    layoutStatusBar();
    m_view.SetCursorType(1);
    return 0;
}

// Returns FALSE when there is no window or when work is still running. Otherwise the parent is
// told and dialogs and views are closed while the window still exists, and only then is the window
// destroyed. That ends in PostNcDestroy, which deletes the frame, so a caller must not use the
// pointer after a successful call.
BOOL CFrameViewer::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    // A frame whose layers are being prepared or read keeps its window: the workers report
    // to it. The image window says why.
    if (!m_destroying && !closeAllowed()) return FALSE;
    // Set before anything is torn down, so that a repeated call skips the closeAllowed test.
    m_destroying = true;
    RemoveOpenViewer(this);
    if (m_parent && m_parent->GetSafeHwnd()) m_parent->PostMessage(kMsgLayerState, m_viewerId, kLayerClosed);
    CloseAll();
    return CFrameWndEx::DestroyWindow();
}

bool CFrameViewer::closeAllowed() {
    if (m_mapJob) return false;  // its worker reads the image window's view
    // A worker of the frame ends by reporting to the frame's reporter, after its job.
    if (GetThreadList()->GetIndex(m_jobName.c_str(), 1) >= 0) return false;
    // Without an image window, as after a failed creation, there is nothing to wait for.
    return m_view.GetSafeHwnd() == nullptr || m_view.CanClose();
}

void CFrameViewer::PostNcDestroy() {
    // The frame owns itself from here on, so it must have been made with new.
    delete this;
}

void CFrameViewer::postParent(WPARAM wParam, LPARAM lParam) {
    if (m_parent && m_parent->GetSafeHwnd()) m_parent->PostMessage(kMsgLayerState, wParam, lParam);
}

// ---- layout

void CFrameViewer::StatusBarSetParts(int count, const int* widths) {
    // Pane 0 of the base status bar gets width 0, and the caller's panes start at 1. Widths of 80
    // and 120 become 0, 80, 120, and StatusBarSetText shifts its index in the same way.
    std::vector<int> w(static_cast<size_t>(count) + 1, 0);
    for (int i = 0; i < count; ++i) w[static_cast<size_t>(i) + 1] = widths[i];
    SetStatusPanes(w);
}

void CFrameViewer::StatusBarSetText(const char* text, int pane, int) {
    SetStatusPaneText(pane + 1, text);
}

// Sets the pane widths for one of two layouts: progress, with the bar and cancel button placed
// over the status bar, or normal, with panes sized from their current texts. It neither shows nor
// hides the controls and leaves kStProgress alone; the kMsgProgressLayout handler does that.
void CFrameViewer::applyProgressLayout(bool progress) {
    RECT client{};
    GetFreeClientRect(&client);
    const int width = std::max<long>(0, client.right - client.left);
    if (progress) {
        RECT sb{};
        if (CWnd* bar = StatusBar()) bar->GetWindowRect(&sb);
        // A missing status bar leaves the rectangle at zero, so the height is held to at least 4.
        const ProgressLayout l = ComputeProgressLayout(width, std::max<long>(4, sb.bottom - sb.top));
        SetStatusPanes(l.widths);
        m_progress.MoveWindow(&l.bar);
        m_cancel.MoveWindow(&l.cancel);
    } else {
        int texts[4];
        for (int pane = 0; pane < 4; ++pane) {
            const CString text = GetStatusPaneText(pane + 1);
            texts[pane] = text.IsEmpty() ? 0 : StatusTextWidth(text.GetString());
        }
        const std::vector<int> w = NormalStatusWidths(width, texts);
        // The computed widths already begin with the base pane 0, which StatusBarSetParts adds by
        // itself, so it is skipped here.
        StatusBarSetParts(4, w.data() + 1);
    }
}

void CFrameViewer::layoutStatusBar() {
    applyProgressLayout((m_state & kStProgress) != 0);
}

void CFrameViewer::AdjustDockingLayout() {
    RECT r{};
    GetFreeClientRect(&r);
    // An empty client area, as when the frame is minimised, gives no useful widths, so the old
    // layout stays.
    if (r.right <= r.left || r.bottom <= r.top) return;
    layoutStatusBar();
}

// The handler compares the value with SW_SHOW, which is 5, so any other value hides the bar, 1
// included. SendMessage returns only after the layout and the state bit have changed.
void CFrameViewer::ShowProgressBar(int show) {
    SendMessage(kMsgProgressLayout, static_cast<WPARAM>(show), 0);
}

void CFrameViewer::FitWindowToImage(int keepInside) {
    if (m_view.GetNumView() == 0) return;
    fitFrame({m_view.AffineImageWidth(), m_view.AffineImageHeight(), m_view.GetCurrentScaleDirect()},
             keepInside);
}

// The zoom the image window takes from a view it makes active.
CFrameViewer::FitExtent CFrameViewer::extentOf(CViewVirtual& view) {
    // A view's scale is the inverse of the zoom: scale 4 gives zoom 0.25. Zero or a negative scale
    // counts as zoom 1 and avoids a division by zero.
    const double inverse = view.GetScale();
    return {view.AffineImageWidth(), view.AffineImageHeight(), inverse > 0 ? 1.0 / inverse : 1.0};
}

// Resizes the frame so that the image area suits the zoomed image. Changing the frame's size can
// change how much of it the image window gets, so the result is measured and, if still too low,
// computed once more. Two passes are the limit, which rules out an endless back and forth.
void CFrameViewer::fitFrame(const FitExtent& extent, int keepInside) {
    for (int pass = 0; pass < 2; ++pass) {
        FitInput in{};
        in.imageWidth = extent.width;
        in.imageHeight = extent.height;
        in.zoom = extent.zoom;
        GetWindowRect(&in.frame);
        m_view.GetWindowRect(&in.client);
        RECT inner{};
        m_view.GetClientRect(&inner);
        // The border is the window size less the client size: a window 804 wide with a client area
        // 800 wide has a border of 4.
        in.borderWidth = (in.client.right - in.client.left) - (inner.right - inner.left);
        in.borderHeight = (in.client.bottom - in.client.top) - (inner.bottom - inner.top);
        in.screenWidth = GetSystemMetrics(SM_CXSCREEN);
        in.screenHeight = GetSystemMetrics(SM_CYSCREEN);
        in.hScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
        in.vScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
        in.keepInside = keepInside != 0;
        // The frame must hold the whole menu bar, even when the image is narrower than that.
        in.minWidth = std::max(minimumFrameWidth(), kFitMinWidth);
        in.minHeight = kFitMinHeight;
        const FitResult fit = ComputeFitWindow(in);
        if (!fit.changed) break;
        SetWindowPos(nullptr, fit.frame.left, fit.frame.top, fit.frame.right - fit.frame.left,
                     fit.frame.bottom - fit.frame.top, SWP_NOZORDER);
        // Pending messages are handled first, so that the client area measured next is the one
        // after the resize.
        plat::ui::ProcessEvents();
        RECT now{};
        m_view.GetClientRect(&now);
        // Rounded to the nearest pixel: 1000 rows at zoom 0.3336 need 334.
        const int h = static_cast<int>(in.imageHeight * in.zoom + 0.5);
        // A second pass is worth it only if the image area is still lower than the image and
        // neither keepInside nor the clipping explains that.
        if (keepInside || fit.clipped || now.bottom - now.top >= h) break;
    }
    // Run on every path, even when no pass changed anything, so the view is redrawn and any
    // closing codes held back are handled.
    endSizing();
}

int CFrameViewer::minimumFrameWidth() const {
    RECT frame{}, free{};
    GetWindowRect(&frame);
    GetFreeClientRect(&free);
    // What the frame takes beyond its free client area: 816 outside and 800 free gives 16, which
    // is added to the width of the menu bar.
    const int decoration = std::max<int>(0, (frame.right - frame.left) - (free.right - free.left));
    return MenuBarWidthHint() + decoration;
}

int CFrameViewer::ms_iMainDlgBottom = 0;

// Bit 0x40000 of the button style means disabled. The other style bits, such as the pressed bit
// 0x20000, are read first and written back unchanged.
void CFrameViewer::ToolBarEnableButton(int id, int enable) {
    const UINT style = GetButtonStyle(1829, static_cast<UINT>(id));
    SetButtonStyle(1829, static_cast<UINT>(id), enable ? (style & ~0x40000u) : (style | 0x40000u));
}

int CFrameViewer::ToolBarIsButtonEnabled(int id) {
    return (GetButtonStyle(1829, static_cast<UINT>(id)) & 0x40000) ? 0 : 1;
}

void CFrameViewer::ToolBarPressButton(int id, int press) {
    const UINT style = GetButtonStyle(1829, static_cast<UINT>(id));
    const UINT next = press ? (style | 0x20000u) : (style & ~0x20000u);
    SetButtonStyle(1829, static_cast<UINT>(id), next);
    // The button at the same place of the map toolbar takes the same style.
    const std::vector<UINT> main = ToolBarCommands(1829), map = ToolBarCommands(2298);
    // The toolbars are matched by position, not by command id, so their command lists must keep
    // the same order. Places beyond the shorter list have no partner.
    for (size_t i = 0; i < main.size() && i < map.size(); ++i)
        if (main[i] == static_cast<UINT>(id)) SetButtonStyle(2298, map[i], next);
}

void CFrameViewer::RedrawView() {
    // Invalidate only marks the area; UpdateWindow then paints it before returning.
    m_view.Invalidate(TRUE);
    m_view.UpdateWindow();
}

// ---- tool dialogs

CFrameViewer::ToolSlot* CFrameViewer::slot(uint32_t bit) {
    // Only the palette bit has two tools, chosen by bit 0x100 of the view's info flags. Any other
    // bit is looked up with the flag false, so a factory registered for it with pseudoColour true
    // is not found.
    const bool pseudo = bit == kStPaletteLevels && (m_view.GetInfoEx() & 0x100);
    for (auto& s : m_tools)
        if (s->bit == bit && s->pseudoColour == pseudo) return s.get();
    for (const ToolRegistration& reg : toolRegistry()) {
        if (reg.bit != bit || reg.pseudoColour != pseudo || !reg.factory) continue;
        std::unique_ptr<CFrameTool> tool = reg.factory(*this);
        // A matching factory that returns null ends the search: the built-in tool does not step
        // in.
        if (!tool) return nullptr;
        // Slots are held by pointer, so a ToolSlot pointer returned earlier stays valid when the
        // vector grows.
        m_tools.push_back(std::make_unique<ToolSlot>(ToolSlot{bit, pseudo, std::move(tool)}));
        return m_tools.back().get();
    }
    std::unique_ptr<CFrameTool> tool = MakeBuiltinFrameTool(bit, pseudo, *this);
    if (!tool) return nullptr;
    m_tools.push_back(std::make_unique<ToolSlot>(ToolSlot{bit, pseudo, std::move(tool)}));
    return m_tools.back().get();
}

// Finds a tool only if it has been built already; slot is the one that builds.
CFrameTool* CFrameViewer::Tool(uint32_t bit, bool pseudoColour) {
    for (auto& s : m_tools)
        if (s->bit == bit && s->pseudoColour == pseudoColour) return s->tool.get();
    return nullptr;
}

// Flips a tool between open and closed, with its bit in m_state as the record of which it is.
// Closing always goes ahead, while opening can be refused by a busy viewer, by a conflict or
// because there is no such tool, and then the bit stays off. The selection frame has no dialog, so
// it is only switched in the image window.
void CFrameViewer::ToggleTool(uint32_t bit) {
    if (bit == kStSelectionFrame) {
        m_state ^= kStSelectionFrame;
        if (m_view.GetSafeHwnd()) m_view.ShowShapeFrame((m_state & kStSelectionFrame) ? 1 : 0);
        UpdateMenuItems();
        return;
    }
    if (m_state & bit) {
        // The bit goes off before the dialog is hidden, so code that runs during Show already
        // finds the tool closed.
        m_state &= ~bit;
        if (ToolSlot* s = slot(bit)) s->tool->Show(false);
        UpdateMenuItems();
        return;
    }
    if (needsFreeViewer(bit) && !m_view.IsViewerFree()) return;
    // This call may itself close other dialogs and change the mouse mode, so it comes after the
    // cheaper test for a free viewer.
    if (bit == kStAffine && !TestOpenDlgAndCloseConflict(0x80000)) return;
    ToolSlot* s = slot(bit);
    if (!s) {  // the tool of this bit is not part of this build
        UpdateMenuItems();
        return;
    }
    m_state |= bit;
    s->tool->Show(true);
    UpdateMenuItems();
}

// Closes the tools that are both in the mask and open. The test of m_state is essential, since
// ToggleTool would open a closed one.
void CFrameViewer::CloseActiveDlg(uint32_t mask) {
    for (uint32_t bit : kCloseOrder)
        if ((mask & bit) && (m_state & bit)) ToggleTool(bit);
}

// Answers 1 if the request may go ahead and 0 if it is not allowed or the user declines. Only bit
// 0x80000 is examined; requests without it get 1. Granting it has effects: conflicting dialogs are
// closed and a profile mode gives way to the pointer.
int CFrameViewer::TestOpenDlgAndCloseConflict(unsigned long request) {
    if (request & 0x80000) {
        const CommandInputs in = CurrentInputs();
        const uint32_t M = m_menuMode & ~ForbiddenMask(in);
        const bool allowed = !(m_state & kStProgress) && (M & 0x80000) && (in.info & 0x400000);
        if (!allowed) return 0;
        constexpr uint32_t kConflicting = 0x7C6;
        // The user is asked only if at least one conflicting dialog is open. Answering anything
        // but Yes leaves every dialog as it was.
        if (m_state & kConflicting) {
            if (::MessageBox(GetSafeHwnd(), FrameString(kStrCloseDialogs).c_str(),
                             FrameString(kStrViewer).c_str(), MB_YESNO) != IDYES)
                return 0;
        }
        CloseActiveDlg(kConflicting);
        const uint32_t mode = m_state & kStModeMask;
        if (mode == kModeProfileX || mode == kModeProfileY) SetMode(kModePointer);
    }
    return 1;
}

// Made on first use, so a frame that never needs these tools does not carry them.
// OnUpdateAoiManagerDlg therefore tests m_aoi itself instead of calling this.
FrameAoiTools& CFrameViewer::AoiTools() {
    if (!m_aoi) m_aoi = std::make_unique<FrameAoiTools>(*this);
    return *m_aoi;
}

void CFrameViewer::ShowAoiManager() {
    AoiTools().ShowManager();
    UpdateMenuItems();
}

void CFrameViewer::ShowAoiParameters(CShapeVirtual* shape) {
    AoiTools().ShowParameters(shape);
}

void CFrameViewer::OnButtonFillShapeDlg() {
    AoiTools().ShowFill();
}

void CFrameViewer::OnUpdateAoiManagerDlg() {
    if (m_aoi) m_aoi->UpdateTree();
}

void CFrameViewer::ShowShapeFrame(int show) {
    // Both sides are reduced to true or false first, so any nonzero show counts as on, and a
    // request for the present state does not toggle it.
    if ((show != 0) != ((m_state & kStSelectionFrame) != 0)) ToggleTool(kStSelectionFrame);
}

// Brings the frame back to its state without a layer. Dialogs go first, because they work on the
// views that are closed next. The menu mode is cut to bit 0 before the menus are updated from it.
void CFrameViewer::CloseAll() {
    CloseActiveDlg(0xFFFFFFFF);
    if (m_view.GetSafeHwnd()) closeAllViews();
    for (int pane = 0; pane < 4; ++pane) StatusBarSetText("", pane);
    DestroyUserMenu();
    m_menuMode = m_userMenuMode & 1;
    UpdateMenuItems();
    SetWindowText(FrameString(kStrNoFile).c_str());
}

int CFrameViewer::SetActiveViewIndex(int index, int flag) {
    // The open dialogs belong to the view being left, so they are closed before the switch; title
    // and menus are then taken from the new view.
    CloseActiveDlg(0xFFFFFFFF);
    const int r = m_view.SetActiveViewIndex(index, flag);
    SetWindowText(m_view.GetActiveTitle());
    CreateUserMenu();
    UpdateMenuItems();
    return r;
}

void CFrameViewer::CloseView(int index) {
    // The last view goes through CloseAll, which also clears the status texts, the title and the
    // menu mode.
    if (m_view.GetNumView() == 1)
        CloseAll();
    else
        m_view.CloseView(index);
    CreateUserMenu();
}

void CFrameViewer::SetMode(uint32_t mode) {
    m_state = WithMode(m_state, mode);
    m_view.SetCursorType(CursorTypeOfMode(mode));
    UpdateMenuItems();  // may fall back to the pointer
}

namespace {

// Uses Window and not Made, so asking for the dialog never creates it. Null covers a tool not
// built, a dialog without a window and a registered tool of another type.
CGeometricTransformDlg* affineDialog(CFrameTool* tool) {
    auto* t = dynamic_cast<CFrameDialogTool*>(tool);
    return t ? dynamic_cast<CGeometricTransformDlg*>(t->Window()) : nullptr;
}

}  // namespace

void CFrameViewer::SetAffineData(int on, int flipV, int flipH, double sx, double sy, double angle) {
    m_view.SetAffineData(on, flipV, flipH, sx, sy, angle);
    // The angle is read back from the image window, not copied from the argument, so the dialog
    // shows the value really in force. It is written only if it differs, which spares the dialog a
    // pointless update. Switching the transform off leaves the dialog untouched.
    if (CGeometricTransformDlg* dlg = on ? affineDialog(Tool(kStAffine)) : nullptr) {
        int v = 0, h = 0;
        double x = 1, y = 1, a = 0;
        if (m_view.GetAffineData(v, h, x, y, a) && a != dlg->GetAngle()) dlg->SetAngle(a);
    }
    UpdateMenuItems();
}

// Changes the number in the dialog only; no call to SetAffineData is made here. Without an open
// dialog window it does nothing.
void CFrameViewer::SetAngleToDlgWORotate(double angle) {
    if (CGeometricTransformDlg* dlg = affineDialog(Tool(kStAffine)))
        if (angle != dlg->GetAngle()) dlg->SetAngle(angle);
}

void CFrameViewer::CenterOnPoint(CPoint p) {
    // The point comes in unzoomed image pixels and is scaled before the call: (101, 50) at zoom
    // 0.5 becomes (50, 25), fractions being cut off.
    const double z = m_view.GetCurrentScaleDirect();
    m_view.CenterOnPointImage(CPoint(static_cast<int>(p.x * z), static_cast<int>(p.y * z)));
}

// ---- messages

void CFrameViewer::refreshStatus() {
    // While progress is shown, the panes belong to the progress texts and must not be overwritten.
    if (m_state & kStProgress) return;
    char scale[256] = {}, position[256] = {}, value[256] = {}, geo[256] = {};
    m_view.GetStatusString(scale, 255, position, 255, value, 255, geo, 255);
    StatusBarSetText(scale, 0);
    StatusBarSetText(position, 1);
    StatusBarSetText(value, 2);
    StatusBarSetText(geo, 3);
    layoutStatusBar();  // the panes follow their texts
}

// The event is in lParam; wParam is used only by kLayerForward, which hands it on. Returns 0 for
// an event handled here and 1 for an unknown one.
LRESULT CFrameViewer::onLayerState(WPARAM wParam, LPARAM lParam) {
    switch (lParam) {
        case kLayerReady: {
            CreateUserMenu();
            // Lifts the restriction to bit 0 that applied while no layer was loaded.
            m_menuMode = m_userMenuMode;
            SendMessage(kMsgProgressLayout, 0, 0);
            StatusBarSetText("100 %", 0);
            SetWindowText(m_view.GetActiveTitle());
            // Only the first view sizes the frame; later layers leave the user's window size
            // alone.
            if (m_view.GetNumView() == 1) FitWindowToImage(1);
            tellManager(true);
            postParent(m_viewerId, kLayerReady);
            m_recent.Save(LayerEntry());
            UpdateMenuItems();
            return 0;
        }
        case kLayerFailed:
        case kLayerFailedQuiet:
            CreateUserMenu();
            // If an earlier view is still open, the menus keep their full mode after a failed
            // load.
            if (m_view.GetNumView() == 0) m_menuMode = m_userMenuMode & 1;
            SendMessage(kMsgProgressLayout, 0, 0);
            // The quiet variant differs only in leaving out the message box. The parent receives
            // kLayerFailed in both cases.
            if (lParam == kLayerFailed)
                ::MessageBox(GetSafeHwnd(), FrameString(kStrFileOpenError).c_str(), nullptr, MB_OK);
            tellManager(false);
            postParent(m_viewerId, kLayerFailed);
            return 0;
        case kLayerChanged:
            // The image window has already changed its selection frame, so only the state bit is
            // brought into line. ToggleTool would call back into the image window.
            if ((m_view.IsShapeFrameVisible() != 0) != ((m_state & kStSelectionFrame) != 0))
                m_state ^= kStSelectionFrame;
            postParent(static_cast<WPARAM>(-1), kLayerChanged);
            UpdateMenuItems();
            return 0;
        case kLayerRefreshTool:
            if (m_state & kStPaletteLevels)
                if (ToolSlot* s = slot(kStPaletteLevels)) s->tool->Refresh();
            return 0;
        case kLayerUpdateMenus:
            UpdateMenuItems();
            return 0;
        case kLayerMapReset: {
            if (m_mapJob) {  // the worker holds the map layers: reset when it reports
                m_mapResetPending = true;
                return 0;
            }
            // Read before DestroyMap, so that the map is built again only if it was visible.
            const bool shown = m_view.IsShowMap() != 0;
            m_view.DestroyMap();
            if (shown) showMap();
            return 0;
        }
        case kLayerRepaintMagnifier:
            if (m_state & kStMagnifier)
                if (ToolSlot* s = slot(kStMagnifier)) s->tool->Refresh();
            return 0;
        case kLayerForward:
            m_view.SendMessage(kMsgLayerState, wParam, kLayerForward);
            // The image window has handled the event by now, so the palette and magnifier tools
            // refresh from its new state.
            SendMessage(kMsgLayerState, 0, kLayerRefreshTool);
            SendMessage(kMsgLayerState, 0, kLayerRepaintMagnifier);
            return 0;
        default:
            return 1;
    }
}

namespace {
constexpr UINT_PTR kSizingTimer = 0x5A1;
constexpr UINT kSizingQuietMs = 250;  // no new size for this long ends the drag
}  // namespace

// Ends a resize, whether the timer has run out or fitFrame has set the size itself, and handles
// the tool closings held back meanwhile.
void CFrameViewer::endSizing() {
    KillTimer(kSizingTimer);
    // Must be cleared before the loop below, or onToolClosed would put each code straight back
    // into the queue.
    m_sizing = 0;
    m_view.ClearRasterDataReady();
    RedrawView();
    std::vector<WPARAM> closed;
    // The codes move to a local list, so anything queued while they are handled cannot disturb the
    // loop.
    closed.swap(m_closedWhileSizing);
    for (WPARAM code : closed) onToolClosed(code);
}

// A dialog reports by code that it has closed, and the matching state bit is cleared. During a
// resize the code is stored and 0 returned; endSizing delivers it later.
LRESULT CFrameViewer::onToolClosed(WPARAM wParam) {
    if (m_sizing) {
        m_closedWhileSizing.push_back(wParam);
        return 0;
    }
    uint32_t clear = 0;
    switch (static_cast<int>(wParam)) {
        // Two codes lead to one bit, because the palette and level dialogs share it.
        case 1: case 3: clear = kStPaletteLevels; break;
        case 2: clear = kStBrightness; break;
        case 8: clear = kStSaveSubset; break;
        case 9: clear = kStLoadSubset; break;
        case 12: clear = kStSun; break;
        case 13: clear = kStMagnifier; break;
        case 14: clear = kStAffine; break;
        case 15: clear = kStAnaglyph; break;
        case 16: clear = kStKml; break;
        case 7: case 10: case 11: UpdateMenuItems(); return 1;
        // This code goes through ToggleTool, so an open statistics dialog is also hidden, not just
        // marked as closed.
        case 4: ToggleTool(kStStatistics); return 1;
        default: return 1;
    }
    m_state &= ~clear;
    UpdateMenuItems();
    return 1;
}

LRESULT CFrameViewer::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            return onCreate();
        case kMsgProgressLayout: {
            const bool show = static_cast<int>(wParam) == SW_SHOW;
            if (show)
                m_state |= kStProgress;
            else
                m_state &= ~kStProgress;
            applyProgressLayout(show);
            m_progress.ShowWindow(show ? SW_SHOW : SW_HIDE);
            m_cancel.ShowWindow(show ? SW_SHOW : SW_HIDE);
            UpdateMenuItems();
            return 0;
        }
        case kMsgStatusText: {
            std::string text;
            if (wParam) {
                // The pointer is read here, while the message is handled, so the sender must keep
                // the text alive until then. A zero wParam means the text waits in the meter.
                text = reinterpret_cast<const char*>(wParam);
            } else {
                m_meter.TakeText(text);
                // A job's last words arriving after its layer was shown would cover the scale.
                if (!(m_state & kStProgress)) return 0;
            }
            StatusBarSetText(text.c_str(), static_cast<int>(lParam));
            return 0;
        }
        case kMsgLayerState:
            return onLayerState(wParam, lParam);
        case kMsgToolClosed:
            return onToolClosed(wParam);
        case kMsgStatusRefresh:
            if (wParam == 1) refreshStatus();
            return 0;
        case kMsgContextMenu:
            ShowContextMenu(CPoint(static_cast<int>(wParam), static_cast<int>(lParam)));
            return 0;
        case kMsgWorkerKilled:
            m_mapJob = false;  // a map job that died posts nothing else
            SendMessage(kMsgProgressLayout, 0, 0);
            return 0;
        case viewmsg::kRotateRequest:
            // The reply is inverted: 0 lets the rotation go ahead and 1 refuses it.
            return TestOpenDlgAndCloseConflict(0x80000) ? 0 : 1;
        case viewmsg::kRotateAngle:
            if (lParam) SetAngleToDlgWORotate(*reinterpret_cast<const double*>(lParam));
            return 0;
        case kMsgMapsLoaded:
            onMapsLoaded(static_cast<int>(wParam));
            return 0;
        case 0x1401:
            SetMode(kModePointer);
            return 0;
        case 0x4401:
            SetFocus();
            SetMode(kModePolyline);
            return 0;
        case 0x6401:
            SetMode(kModeRectangle);
            return 0;
        case 0x8401:
            SetMode(kModeCircle);
            return 0;
        case 0x2221:
            if (lParam) m_view.FillShape(reinterpret_cast<CFillParameters*>(lParam));
            return 1;
        case 0x0800: case 0x0801: case 0x2400: case 0x3400: case 0x7401: case 0x9401:
        case 0x10401: {
            // Stands as the reply if OnMessage does not set another.
            LRESULT r = 1;
            AoiTools().OnMessage(message, wParam, lParam, r);
            return r;
        }
        case WM_CLOSE:
            // The base class does not see WM_CLOSE, because DestroyWindow may refuse while workers
            // still run, and the window then stays open.
            DestroyWindow();
            return 0;
        case WM_DESTROY:
            // Also covers a window destroyed without DestroyWindow of this class. The image window
            // still exists here, since a parent receives WM_DESTROY before its children.
            if (m_view.GetSafeHwnd()) m_view.CloseAllView();
            return CFrameWndEx::WindowProc(message, wParam, lParam);
        case WM_SIZE:
            AdjustDockingLayout();
            return CFrameWndEx::WindowProc(message, wParam, lParam);
        case WM_SIZING:
            m_sizing = 1;
            // Setting a timer with the same id restarts it, so each step of the drag puts off the
            // end by another 250 ms.
            SetTimer(kSizingTimer, kSizingQuietMs);
            return TRUE;
        case WM_TIMER:
            if (wParam == kSizingTimer) {
                endSizing();
                return 0;
            }
            return CFrameWndEx::WindowProc(message, wParam, lParam);
        default:
            return CFrameWndEx::WindowProc(message, wParam, lParam);
    }
}
