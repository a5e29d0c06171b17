/*
 * Keeps the region fields of a subset dialog and the selection frame drawn over the view in step
 * with each other. FillFromView fetches the active view, lets the derived class read it, and ends
 * in ApplySubset, which enables the fields and fills them from the frame or from the whole view.
 * After that, typing goes through RegionTyped to the frame, and the frame's messages come back
 * through FrameChanged to the fields. Two shared flags stop this circle from feeding itself:
 * m_updating while code fills the fields, and m_frameMoved while the dialog moves the frame.
 * Nothing reacts until m_filled is set.
 */
#include "SubsetDlgBase.h"

#include <algorithm>
#include <cstdio>

#include "ShapeVirtual.h"
#include "SpinButtonCtrl32.h"
#include "SubsetDlgFields.h"
#include "ViewRect.h"
#include "ViewVirtual.h"

CSubsetDlgBase::CSubsetDlgBase(const DlgTemplate* tmpl, CWnd* parent, CViewRect* window,
                               const SubsetRegionIds& ids)
    : CDialog(tmpl, parent), m_window(window), m_ids(ids) {}

CSubsetDlgBase::~CSubsetDlgBase() {
    // Undoes AddShapeFrameOwner. Either window may already be gone, so both handles are tested.
    if (m_window && GetSafeHwnd() && m_window->GetSafeHwnd())
        m_window->DeleteShapeFrameOwner(GetSafeHwnd());
}

void CSubsetDlgBase::InitRegionControls() {
    if (m_window) m_window->AddShapeFrameOwner(GetSafeHwnd());
    // The plain caption is kept because FillFromView builds the title from it each time; building
    // on the current title would add another view name at every fill.
    GetWindowText(m_caption);
    const int buddies[5] = {m_ids.x, m_ids.y, m_ids.width, m_ids.height, m_ids.sampling};
    m_spins = subset_dlg::CreateRegionSpins(*this, m_ids.firstSpin, buddies);
    SetDlgItemText(m_ids.sampling, "1");
    CheckDlgButton(m_ids.subset, BST_CHECKED);
}

void CSubsetDlgBase::FillFromView() {
    SetWindowText((std::string(m_caption.GetString()) + " ( " +
                   (m_window ? m_window->GetActiveTitle().GetString() : "") + " )")
                      .c_str());
    CViewVirtual* view = nullptr;
    // SendMessage returns after the message is handled, so passing the address of a local is
    // valid. The view stays null if nothing fills it in.
    if (m_window) m_window->SendMessage(1530, 1, reinterpret_cast<LPARAM>(&view));
    if (!view) {
        OnCancel();
        return;
    }
    m_view = view;
    m_updating = true;
    ReadView(view);
    m_updating = false;
    // Must come before ApplySubset, as showing the frame may lead to FrameChanged, which does
    // nothing while the window is not filled.
    m_filled = true;
    ApplySubset();
}

void CSubsetDlgBase::ShowKilobytes(int id, int64_t kb) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%u", static_cast<unsigned>(kb));
    SetDlgItemText(id, buf);
}

std::vector<CSubsetDlgBase::ViewChannel> CSubsetDlgBase::ChannelsOf(CViewVirtual* view) {
    std::vector<ViewChannel> out;
    const int count = view ? view->GetNumChannel() : 0;
    for (int k = 0; k < count; ++k) {
        char name[1024] = {}, path[1024] = {};
        // The length passed is one less than the zeroed buffer, which leaves room for the
        // terminator.
        view->GetChannelName(name, 1023, k);
        view->GetChannelPathName(path, 1023, k);
        out.push_back({name, path, view->GetChannelPixelType(k)});
    }
    return out;
}

void CSubsetDlgBase::ShowRegion(const int (&values)[4], const Range (&ranges)[5], bool sampling) {
    // The old value is restored, not false, so a call made during a wider update does not end that
    // update early.
    const bool was = m_updating;
    m_updating = true;
    const int edits[4] = {m_ids.x, m_ids.y, m_ids.width, m_ids.height};
    subset_dlg::FieldRange r[5];
    for (int k = 0; k < 5; ++k) r[k] = {ranges[k].low, ranges[k].high};
    subset_dlg::ShowRegionFields(*this, m_spins, edits, values, r, sampling);
    m_updating = was;
}

// With the box ticked and the frame hidden, this only shows the frame; the fields are filled when
// its message reaches FrameChanged.
void CSubsetDlgBase::ApplySubset() {
    const bool on = Ticked();
    EnableRegion(on);
    if (on && !FrameShown()) {
        if (m_window) m_window->ShowShapeFrame(1);  // the frame then reports itself
        return;
    }
    if (on) {
        RECT r{};
        // m_window is set here, because FrameShown is false without it.
        m_window->GetShapeFrameRect(&r);
        ShowFrameRegion(&r, true);
    } else {
        ShowFrameRegion(nullptr, true);
    }
    ShowEstimate();
}

void CSubsetDlgBase::FrameChanged() {
    if (!m_filled || !Ticked()) return;
    if (!FrameShown()) {
        // A frame hidden elsewhere unticks the box, and the fields go back to the whole view.
        CheckDlgButton(m_ids.subset, BST_UNCHECKED);
        ApplySubset();
    } else if (!m_frameMoved) {
        RECT r{};
        m_window->GetShapeFrameRect(&r);
        ShowFrameRegion(&r, false);
        ShowEstimate();
    }
    // The flag covers one notice: the dialog's own move is not written back over what the user is
    // typing, but the next change is.
    m_frameMoved = false;
}

void CSubsetDlgBase::RegionTyped(int id) {
    if (m_updating || !m_filled || !FrameShown() || !Ticked()) return;
    int step = 1, x0 = 0, y0 = 0;
    FrameGrid(step, x0, y0);
    const int edits[4] = {m_ids.x, m_ids.y, m_ids.width, m_ids.height};
    const int field = static_cast<int>(std::find(std::begin(edits), std::end(edits), id) - edits);
    if (field == 4) return;
    RECT r{};
    m_window->GetShapeFrameRect(&r);
    RECT to = subset_dlg::FrameForField(field, Field(id), r, step, x0, y0);
    // Without a real move m_frameMoved must stay clear, or it would swallow the next change the
    // user makes to the frame.
    if (to.left == r.left && to.top == r.top && to.right == r.right && to.bottom == r.bottom) return;
    m_frameMoved = true;
    m_window->SetShapeFrameRect(&to);
}

void CSubsetDlgBase::EnableRegionEdits(bool on) {
    for (int id : {m_ids.x, m_ids.y, m_ids.width, m_ids.height})
        if (CWnd* edit = GetDlgItem(id)) edit->EnableWindow(on);
}

int CSubsetDlgBase::Field(int id) const { return subset_dlg::Field(*this, id); }
void CSubsetDlgBase::SetField(int id, int value) { subset_dlg::SetField(*this, id, value); }
bool CSubsetDlgBase::FrameShown() const { return m_window && m_window->IsShapeFrameVisible(); }
bool CSubsetDlgBase::Ticked() const { return IsDlgButtonChecked(m_ids.subset) == BST_CHECKED; }
bool CSubsetDlgBase::IsRegionEdit(int id) const {
    return id == m_ids.x || id == m_ids.y || id == m_ids.width || id == m_ids.height;
}

BOOL CSubsetDlgBase::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT code = HIWORD(wParam);
    const int id = LOWORD(wParam);
    if (code == BN_CLICKED && id == m_ids.subset) {
        ApplySubset();
        return TRUE;
    }
    if (code == EN_CHANGE && (IsRegionEdit(id) || id == m_ids.sampling)) {
        // Sampling affects the size estimate but not the frame.
        if (id == m_ids.sampling)
            ShowEstimate();
        else
            RegionTyped(id);
        return TRUE;
    }
    if (code == EN_KILLFOCUS && IsRegionEdit(id)) {
        // On leaving a field the values are read back from the frame, so they show what it
        // actually took.
        FrameChanged();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CSubsetDlgBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == shapemsg::kChanged) {
        if (lParam == shapemsg::kChangedShape) FrameChanged();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
