/*
 * Shows each graph in a modeless dialog and keeps a small manager window listing the open graphs.
 * g_ShowGraph is the way in: it builds a dialog, gives it the series, and makes the manager when
 * the first registered graph needs one. Both window classes delete themselves in PostNcDestroy, so
 * DestroyWindow ends the object as well as the window. A closing dialog unlists itself from the
 * manager through g_pGraphManager and tells its close observer, which lets CGraphProfileList drop
 * its pointer. When the list runs empty, the manager closes too.
 */
#include <algorithm>
#include <new>
#include <stdexcept>

#include "GraphDialog.h"
#include "ToolDialogs.h"
#include "ToolStrings.h"
#include "plat/ui/desktop.h"
#include "plat/ui/popupmenu.h"

namespace {

constexpr int kStatusHeight = 20;
constexpr int kPaneWidth = 200;

// Set by g_ShowGraph when it makes a manager and cleared by that manager's destructor. Null means
// no manager exists, and users of the pointer test for that.
CGraphManager* g_pGraphManager = nullptr;

}  // namespace

// ---- graph dialog ------------------------------------------------------------------------

CGraphDialog::CGraphDialog() = default;

// Runs from PostNcDestroy, or directly when Create failed. Remove just returns false for a dialog
// that was never listed or has already been taken off the list, so each way of closing can end
// here.
CGraphDialog::~CGraphDialog() {
    if (g_pGraphManager) g_pGraphManager->Remove(this);
    if (m_observer) m_observer->GraphClosed(this);
    delete m_graph;
}

BOOL CGraphDialog::Create(CWnd* parent) {
    // SetTemplate is given the address of this template, so it is held by a member and not by a
    // local that would be gone when Create returns.
    m_dlgTemplate = std::make_unique<ToolTemplate>();
    DlgTemplate& t = m_dlgTemplate->t;
    t.caption = m_dlgTemplate->texts(kStrGraphCaption);
    t.cx = 507;
    t.cy = 290;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    SetTemplate(&t);
    return CDialog::Create(parent);
}

BOOL CGraphDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    RECT r;
    GetClientRect(&r);
    for (int i = 0; i < 2; ++i)
        m_panes[i].Create("", WS_CHILD | WS_VISIBLE | SS_SUNKEN,
                          CRect(i * kPaneWidth, r.bottom - kStatusHeight, (i + 1) * kPaneWidth, r.bottom), this,
                          static_cast<UINT>(i + 1));
    // m_graph is set only after the child window exists. If creation fails the object is freed
    // here, and g_ShowGraph sees the missing graph window and frees the series itself.
    auto* graph = new CGraphWnd;
    if (graph->Create("GraphWnd", "WindowName", WS_CHILD | WS_VISIBLE, r, this, kGraphId)) {
        m_graph = graph;
        m_graph->m_pStatusBar = this;
    } else {
        delete graph;
    }
    LayOut();
    return TRUE;
}

// Gives the graph the client area above the status strip. Without a graph window it does nothing,
// which covers a size message that comes before OnInitDialog has made one. The max keeps heights
// from going negative: a client area 15 high gives 0, not -5.
void CGraphDialog::LayOut() {
    if (!m_graph || !m_graph->GetSafeHwnd()) return;
    RECT r;
    GetClientRect(&r);
    m_graph->MoveWindow(0, 0, r.right, std::max(0, static_cast<int>(r.bottom) - kStatusHeight));
    for (int i = 0; i < 2; ++i)
        if (m_panes[i].GetSafeHwnd())
            m_panes[i].MoveWindow(i * kPaneWidth, std::max(0, static_cast<int>(r.bottom) - kStatusHeight), kPaneWidth,
                                  kStatusHeight);
}

void CGraphDialog::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    LayOut();
}

// The dialog is modeless, so closing destroys the window where a modal dialog would end its loop.
void CGraphDialog::OnClose() { DestroyWindow(); }
void CGraphDialog::OnCancel() { DestroyWindow(); }
// Left empty so that the Enter key does not close the graph.
void CGraphDialog::OnOK() {}

// Last message of the window. The object must come from new, and nobody may use a pointer to it
// after DestroyWindow.
void CGraphDialog::PostNcDestroy() {
    CDialog::PostNcDestroy();
    delete this;
}

void CGraphDialog::SetPaneText(int pane, const char* text) {
    if (pane >= 0 && pane < 2 && m_panes[pane].GetSafeHwnd()) m_panes[pane].SetWindowText(text);
}

CString CGraphDialog::GetPaneText(int pane) const {
    return pane >= 0 && pane < 2 && m_panes[pane].GetSafeHwnd() ? m_panes[pane].GetWindowText() : CString();
}

// ---- graph manager -----------------------------------------------------------------------

CGraphManager::CGraphManager() = default;

// Takes each dialog off the list before destroying it. The dialog's destructor still reaches this
// manager through g_pGraphManager, and finding itself unlisted it gets false from Remove, so
// Remove does not start a second DestroyWindow on the manager. That is also why the global is
// cleared last.
CGraphManager::~CGraphManager() {
    while (!m_graphs.empty()) {
        CGraphDialog* d = m_graphs.back();
        m_graphs.pop_back();
        d->DestroyWindow();
    }
    RefreshList();
    if (g_pGraphManager == this) g_pGraphManager = nullptr;
}

CGraphManager* CGraphManager::Instance() { return g_pGraphManager; }

BOOL CGraphManager::Create(CWnd* parent) {
    m_dlgTemplate = std::make_unique<ToolTemplate>();
    DlgTemplate& t = m_dlgTemplate->t;
    t.caption = m_dlgTemplate->texts(kStrGraphManagerCaption);
    t.cx = 137;
    t.cy = 230;
    t.items = {
        {kList, DlgCtl::ListCtrl, "", 7, 7, 123, 196, WS_BORDER | WS_TABSTOP | LVS_NOCOLUMNHEADER | LVS_SINGLESEL},
        {kSaveButton, DlgCtl::Button, m_dlgTemplate->texts(kStrSave), 43, 209, 50, 14, WS_DISABLED},
    };
    SetTemplate(&t);
    return CDialog::Create(parent);
}

BOOL CGraphManager::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto* list = dynamic_cast<CListCtrl*>(GetDlgItem(kList))) {
        RECT r;
        list->GetClientRect(&r);
        // The single column fills the list's width less 4, and is at least 20 wide: a client width
        // of 123 gives 119.
        list->InsertColumn(0, "", LVCFMT_LEFT, std::max(20, static_cast<int>(r.right) - 4));
    }
    return TRUE;
}

void CGraphManager::OnClose() { DestroyWindow(); }
void CGraphManager::OnCancel() { DestroyWindow(); }

void CGraphManager::PostNcDestroy() {
    CDialog::PostNcDestroy();
    delete this;
}

// Lets g_ShowGraph hand its work to the manager window by message. lParam carries the series and
// the result is the new dialog's pointer. Passing false for viaManager keeps the call from being
// sent here again without end.
LRESULT CGraphManager::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kCreateGraphMessage)
        return reinterpret_cast<LRESULT>(g_ShowGraph(reinterpret_cast<CGraphWnd::SGraphData*>(lParam), false, true));
    return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CGraphManager::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* h = reinterpret_cast<const NMHDR*>(lParam);
    if (h && h->idFrom == static_cast<UINT_PTR>(kList) && (h->code == NM_CLICK || h->code == NM_RCLICK)) {
        auto* list = dynamic_cast<CListCtrl*>(GetDlgItem(kList));
        // The item under the press; for a left click, the selection when the notice names none.
        int item = reinterpret_cast<const NMLISTVIEW*>(h)->iItem;
        // GetNextItem gives -1 when nothing is selected, and the range check below then drops the
        // click.
        if (item < 0 && list && h->code == NM_CLICK) item = list->GetNextItem(-1, LVNI_SELECTED);
        if (item >= 0 && item < GetCount()) {
            if (h->code == NM_CLICK) {
                BringToTop(item);
            } else {
                // At the click, in screen coordinates.
                POINT at = reinterpret_cast<const NMLISTVIEW*>(h)->ptAction;
                list->ClientToScreen(&at);
                const UINT cmd = plat::ui::TrackPopupMenuAt(this, CPoint(at.x, at.y),
                                                            {{kCloseCommand, ToolString(kStrCloseGraph)}});
                // Closing the last graph also deletes this manager, so nothing after this call in
                // the branch may touch a member.
                if (cmd == kCloseCommand) CloseItem(item);
            }
        }
        if (result) *result = 0;
        return TRUE;
    }
    (void)wParam;
    return CDialog::OnNotify(wParam, lParam, result);
}

void CGraphManager::Add(CGraphDialog* dialog) {
    m_graphs.push_back(dialog);
    RefreshList();
}

// Called from the dialog's destructor. Emptying the list destroys the window and with it this
// object, so the DestroyWindow call must stay the last use of the manager; the return needs no
// member.
bool CGraphManager::Remove(CGraphDialog* dialog) {
    const auto it = std::find(m_graphs.begin(), m_graphs.end(), dialog);
    if (it == m_graphs.end()) return false;
    m_graphs.erase(it);
    RefreshList();
    if (m_graphs.empty()) DestroyWindow();
    return true;
}

// Row numbers of the list control are indexes into m_graphs. A bad index throws, so callers that
// take it from a notice check the range first.
CGraphDialog* CGraphManager::GetGraph(int item) const {
    if (item < 0 || item >= GetCount()) throw std::invalid_argument("graph list index");
    return m_graphs[static_cast<size_t>(item)];
}

void CGraphManager::BringToTop(int item) {
    CGraphDialog* d = GetGraph(item);
    // A null insert-after window means the top of the Z order; the flags keep position and size,
    // so the zeros are ignored.
    d->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    d->SetFocus();
}

// Unlists before destroying. Otherwise the dialog's destructor would find itself in Remove, which
// for the last graph would delete the manager while this method still has RefreshList to run.
void CGraphManager::CloseItem(int item) {
    CGraphDialog* d = GetGraph(item);
    m_graphs.erase(m_graphs.begin() + item);
    d->DestroyWindow();  // the dialog deletes itself and finds itself no longer listed
    RefreshList();
    if (m_graphs.empty()) DestroyWindow();
}

CString CGraphManager::GetItemText(int item) const {
    CGraphDialog* d = GetGraph(item);
    CGraphWnd* g = d->GetGraphWnd();
    CString name = g && g->GetGraphData() ? g->GetGraphData()->v_stGetGraphName(-1) : CString();
    // An unnamed graph is shown by its position counted from one: item 2 reads "3". The number can
    // change when an earlier graph closes, since RefreshList asks for the texts anew.
    return name.IsEmpty() ? CString(std::to_string(item + 1)) : name;
}

// Rebuilds the rows from m_graphs, so that row i stands for m_graphs[i]. It must run after each
// change of the vector. Without a window or list control it does nothing.
void CGraphManager::RefreshList() {
    auto* list = GetSafeHwnd() ? dynamic_cast<CListCtrl*>(GetDlgItem(kList)) : nullptr;
    if (!list) return;
    list->DeleteAllItems();
    for (int i = 0; i < GetCount(); ++i) list->InsertItem(i, GetItemText(i));
}

// ---- entry point -------------------------------------------------------------------------

CGraphDialog* g_ShowGraph(CGraphWnd::SGraphData* series, bool viaManager, bool registerWithManager) {
    // With a live manager window the request goes through its WindowProc, which calls back with
    // viaManager false.
    if (viaManager && g_pGraphManager && g_pGraphManager->IsWindow())
        return reinterpret_cast<CGraphDialog*>(g_pGraphManager->SendMessage(
            CGraphManager::kCreateGraphMessage, 0, reinterpret_cast<LPARAM>(series)));
    CGraphDialog* dialog = new (std::nothrow) CGraphDialog;
    if (!dialog) return nullptr;
    if (!dialog->Create(nullptr)) {
        // No window was made, so PostNcDestroy cannot be relied on to free the object.
        delete dialog;
        return nullptr;
    }
    if (dialog->GetGraphWnd())
        dialog->GetGraphWnd()->SetGraphData(series);
    else
        delete series;  // nothing could draw it
    dialog->ShowWindow(SW_SHOW);
    if (!registerWithManager) return dialog;
    if (!g_pGraphManager) {
        auto* manager = new (std::nothrow) CGraphManager;
        if (!manager) return dialog;
        g_pGraphManager = manager;
        manager->Create(nullptr);
        RECT w, desk = plat::ui::DesktopRect();
        manager->GetWindowRect(&w);
        // Puts the manager in the top right corner at its own size: with a desktop edge at 1920
        // and a window 200 wide, x becomes 1720.
        manager->MoveWindow(desk.right - (w.right - w.left), 0, w.right - w.left, w.bottom - w.top);
        plat::ui::KeepOnTop(manager);
        manager->ShowWindow(SW_SHOW);
    }
    // Add comes after the manager's Create, so the list control is there for RefreshList to fill.
    g_pGraphManager->Add(dialog);
    return dialog;
}

// ---- profile list ------------------------------------------------------------------------

CGraphProfileList::~CGraphProfileList() {
    std::vector<CGraphDialog*> open;
    // The dialogs are moved to a local list and their observer is cleared before they are
    // destroyed. Otherwise each destructor would call GraphClosed on a list that is itself being
    // torn down.
    open.swap(m_dialogs);
    for (CGraphDialog* d : open) {
        d->SetCloseObserver(nullptr);
        d->DestroyWindow();
    }
}

void CGraphProfileList::Add(CGraphDialog* dialog) {
    if (!dialog) return;
    dialog->SetCloseObserver(this);
    m_dialogs.push_back(dialog);
}

// Only drops the pointer: the call comes from the dialog's destructor, so the dialog must not be
// used or destroyed from here.
void CGraphProfileList::GraphClosed(CGraphDialog* dialog) {
    m_dialogs.erase(std::remove(m_dialogs.begin(), m_dialogs.end(), dialog), m_dialogs.end());
}
