/*
 * Holds what the display tools share: window creation, spin buttons and the rules for keeping or
 * undoing changes. Showing the window refreshes it from the view; hiding it restores the view if
 * m_modified is still set and the viewer is free. OnOK and OnCancel both notify the parent and
 * differ in what happens to the applied tables.
 */
#include "DisplayToolDlg.h"

#include "SpinButtonCtrl32.h"
#include "ToolDialogs.h"

CDisplayToolDlg::CDisplayToolDlg(IDisplayToolOwner* owner, ToolKind kind, FillTemplateFn fill)
    : m_owner(owner), m_kind(kind), m_fill(fill) {}

// The buttons are children of the window: they go after it (the tools destroy it first).
CDisplayToolDlg::~CDisplayToolDlg() = default;

BOOL CDisplayToolDlg::Create(CWnd* parent) { return CreateFromToolTemplate(*this, parent, m_dlgTemplate, m_fill); }

BOOL CDisplayToolDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_caption = GetWindowText();
    return TRUE;
}

// The dialog owns the spin and the returned pointer is only borrowed. UDS_SETBUDDYINT makes the
// arrows write into the edit, so its change handler sees them too.
CSpinButtonCtrl32* CDisplayToolDlg::AddSpin(int edit, int lo, int hi) {
    auto spin = std::make_unique<CSpinButtonCtrl32>();
    spin->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS,
                 CRect(0, 0, 12, 12), this, 0);
    spin->SetBuddy(GetDlgItem(edit));
    spin->SetRange32(lo, hi);
    m_spins.push_back(std::move(spin));
    return m_spins.back().get();
}

LRESULT CDisplayToolDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SHOWWINDOW) {
        const LRESULT r = CDialog::WindowProc(message, wParam, lParam);
        if (wParam)
            RefreshFromView();
        else if (m_modified && m_owner->IsViewerFree())
            RestoreView();
        return r;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CDisplayToolDlg::OnOK() {
    if (CWnd* p = GetParent()) p->SendMessage(kToolClosedMessage, m_kind, 0);
    // The applied tables stay: hiding the window must not put the saved ones back.
    m_modified = 0;
    CDialog::OnOK();
}

void CDisplayToolDlg::OnCancel() {
    // Restores before the parent is told, so the parent's handler finds the view already put back.
    if (m_modified && m_owner->IsViewerFree()) RestoreView();
    if (CWnd* p = GetParent()) p->SendMessage(kToolClosedMessage, m_kind, 0);
    CDialog::OnCancel();
}
