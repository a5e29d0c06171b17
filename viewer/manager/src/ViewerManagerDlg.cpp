/*
 * Runs the dialog that lists the layers of a viewer frame, adds and removes them, and sets the
 * blend weight or swipe position of the selected one by hand or by timer. Line n of the list box
 * belongs to m_entries[n], and m_count tells how many entries are in use. Adding takes two steps:
 * add starts the load and sets m_pending, and LayerLoaded later puts the line in. While m_pending
 * is set, the actions on layers return early. Input comes in through OnCommand, OnNotify and
 * WindowProc, changes the entry and the slider, and reaches the view through apply.
 */
#include "ViewerManagerDlg.h"

#include <algorithm>
#include <cstdlib>

#include "CreateViewStruct.h"
#include "plat/resources.h"

namespace {

struct Texts {
    const char *caption, *list, *horizontal, *vertical, *autoBox, *step, *frequency, *add, *del,
        *close;
};
const Texts kEnglish = {"Viewer manager", "Image list", "Horizontal", "Vertical", "Auto",
                        "Step",           "Frequency",  "Add",        "Delete",   "Close"};
const Texts kRussian = {"Менеджер просмотра", "Список изображений", "Горизонтально",
                        "Вертикально",        "Авто",               "Шаг",
                        "Частота",            "Добавить",           "Удалить",
                        "Закрыть"};

DlgTemplate makeTemplate(const Texts& t) {
    DlgTemplate d;
    d.caption = t.caption;
    d.cx = 236;
    d.cy = 170;
    d.fontName = "MS Sans Serif";
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    const DWORD tab = WS_TABSTOP;
    d.items = {
        {IDC_VM_LIST_LABEL, DlgCtl::Static, t.list, 8, 6, 120, 8},
        {IDC_VM_LIST, DlgCtl::ListBox, "", 8, 16, 220, 60, tab},
        {IDC_VM_SLIDER, DlgCtl::Slider, "", 8, 82, 150, 16, tab},
        {IDC_VM_MAXIMUM, DlgCtl::Static, "100", 162, 86, 30, 8},
        {IDC_VM_NUMBER, DlgCtl::Edit, "", 194, 84, 24, 12, tab | ES_NUMBER},
        {IDC_VM_SPIN, DlgCtl::Spin, "", 218, 84, 10, 12},
        {IDC_VM_HORIZONTAL, DlgCtl::CheckBox, t.horizontal, 8, 104, 70, 10, tab},
        {IDC_VM_VERTICAL, DlgCtl::CheckBox, t.vertical, 82, 104, 70, 10, tab},
        {IDC_VM_AUTO, DlgCtl::CheckBox, t.autoBox, 8, 122, 40, 10, tab},
        {IDC_VM_STEP_LABEL, DlgCtl::Static, t.step, 52, 123, 26, 8},
        {IDC_VM_STEP, DlgCtl::Edit, "5", 80, 121, 28, 12, tab | ES_NUMBER},
        {IDC_VM_FREQUENCY_LABEL, DlgCtl::Static, t.frequency, 114, 123, 44, 8},
        {IDC_VM_FREQUENCY, DlgCtl::Edit, "5", 160, 121, 28, 12, tab | ES_NUMBER},
        {IDC_VM_ADD, DlgCtl::Button, t.add, 8, 148, 66, 14, tab},
        {IDC_VM_DELETE, DlgCtl::Button, t.del, 85, 148, 66, 14, tab},
        {IDCANCEL, DlgCtl::Button, t.close, 162, 148, 66, 14, tab},
    };
    return d;
}

const DlgTemplate* managerTemplate() {
    static const DlgTemplate en = makeTemplate(kEnglish);
    static const DlgTemplate ru = makeTemplate(kRussian);
    return plat::UiLanguage() == plat::kLangRussian ? &ru : &en;
}

constexpr UINT_PTR kAnimationTimer = 1;
// Weights run from 0 to 128 in the entries, the slider and the calls to the view; the user sees
// them as 0 to 100 percent.
constexpr int kMaxWeight = 128;

// The fraction is cut off: 64 gives 50, and 127 gives 99.
int percentOf(int weight) {
    return static_cast<int>(weight / 128.0 * 100);
}
// Cuts the fraction off as well, so a value can shrink on the way there and back: 5 percent gives
// 6, and 6 shows as 4. One percent still gives 1, so the smallest animation step moves the slider.
int weightOf(int percent) {
    return static_cast<int>(percent / 100.0 * 128);
}

}  // namespace

CViewerManagerDlg::CViewerManagerDlg(ViewerManagerOwner* owner, CWnd* parent)
    : CDialog(managerTemplate(), parent), m_owner(owner) {}

// The type dialog's window, if there is one, is destroyed while both dialog objects still exist.
CViewerManagerDlg::~CViewerManagerDlg() {
    if (m_typeDlg && m_typeDlg->m_hWnd) m_typeDlg->DestroyWindow();
}

// A missing control, an empty box or text that does not start with a number gives 0, so callers
// limit the value themselves.
int CViewerManagerDlg::number(int id) const {
    CString s;
    if (CWnd* w = GetDlgItem(id)) w->GetWindowText(s);
    return std::atoi(s);
}

void CViewerManagerDlg::setNumber(int id, int v) {
    CString s;
    s.Format("%d", v);
    SetDlgItemText(id, s);
}

// Zero in m_timer means that no animation runs; add, remove and selectionChanged test it, so it
// must be cleared along with the timer.
void CViewerManagerDlg::stopAnimation() {
    if (m_timer) KillTimer(m_timer);
    m_timer = 0;
}

BOOL CViewerManagerDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The list and the slider must be attached to their windows before the calls below use them.
    m_list.SubclassDlgItem(IDC_VM_LIST, this);
    m_slider.SubclassDlgItem(IDC_VM_SLIDER, this);
    // One type dialog serves all additions; its window is made by DoModal in add.
    m_typeDlg = std::make_unique<CTypeImageChoiseDlg>(this, nullptr);
    m_slider.SetRange(0, kMaxWeight);
    m_slider.SetPos(kMaxWeight);
    // These are spare entries, not lines: m_count tells how many are in use.
    m_entries.assign(5, Entry{});
    SetDlgItemText(IDC_VM_NUMBER, "100");
    SetDlgItemText(IDC_VM_STEP, "5");
    SetDlgItemText(IDC_VM_FREQUENCY, "5");
    for (int id : {IDC_VM_AUTO, IDC_VM_VERTICAL, IDC_VM_HORIZONTAL, IDC_VM_NUMBER, IDC_VM_SPIN})
        GetDlgItem(id)->EnableWindow(FALSE);
    m_slider.EnableWindow(TRUE);
    // The range is wide because spin limits the value itself, by the kind of view.
    if (auto* s = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_VM_SPIN))) s->SetRange32(-1000000, 1000000);
    // Brings the step, frequency, list and button states in line with the Auto box, which is
    // cleared as long as no line is selected.
    autoChanged();
    return TRUE;
}

// Gives -1 if the list has no window, nothing is selected or the line is not below m_count. A
// result of 0 or more is a valid index into m_entries, which is why callers test it first.
int CViewerManagerDlg::selected() const {
    const int line = m_list.m_hWnd ? m_list.GetCurSel() : -1;
    return line >= 0 && line < m_count ? line : -1;
}

// The line must come from selected, since the index is not checked here. The kind is in the low
// four bits of the info value: 0x23 would give 3. Without an owner the result is 0.
int CViewerManagerDlg::kindOf(int line) const {
    return m_owner ? (m_owner->GetInfoEx(m_entries[static_cast<size_t>(line)].view) & 0xF) : 0;
}

// Loads the selected entry into the slider, the number box and the direction boxes. Without a
// selected line the controls stay as they are.
void CViewerManagerDlg::updateControls() {
    const int line = selected();
    if (line < 0 || !m_owner) return;
    const Entry& e = m_entries[static_cast<size_t>(line)];
    const int kind = kindOf(line);
    m_width = m_owner->ImageWidth();
    m_height = m_owner->ImageHeight();
    if (kind == kViewSwipe) {
        setNumber(IDC_VM_NUMBER, e.position);
        // One of the two flags is 1 and the other 0, so the sum picks a side: for a 1000 x 800
        // image it is 1000 when horizontal and 800 when vertical.
        const int max = e.horizontal * m_width + e.vertical * m_height;
        m_slider.SetRange(0, max);
        setNumber(IDC_VM_MAXIMUM, max);
    } else {
        setNumber(IDC_VM_NUMBER, percentOf(e.position));
        m_slider.SetRange(0, kMaxWeight);
        SetDlgItemText(IDC_VM_MAXIMUM, "100");
    }
    // The position is set after the range, because a slider cuts a position down to the range it
    // has at that moment.
    m_slider.SetPos(e.position);
    const auto enable = [this](int id, bool on) { GetDlgItem(id)->EnableWindow(on); };
    // A blend has a weight but no direction, so its direction boxes are off. A swipe uses all the
    // controls, and the other kinds up to 7 keep just the slider. Kinds outside 1 to 7 change
    // nothing here.
    if (kind == kViewBlend) {
        enable(IDC_VM_AUTO, true);
        enable(IDC_VM_NUMBER, true);
        enable(IDC_VM_HORIZONTAL, false);
        enable(IDC_VM_VERTICAL, false);
        enable(IDC_VM_SPIN, true);
    } else if (kind == kViewSwipe) {
        for (int id : {IDC_VM_AUTO, IDC_VM_HORIZONTAL, IDC_VM_VERTICAL, IDC_VM_NUMBER, IDC_VM_SPIN})
            enable(id, true);
        static_cast<CButton*>(GetDlgItem(IDC_VM_HORIZONTAL))->SetCheck(e.horizontal);
        static_cast<CButton*>(GetDlgItem(IDC_VM_VERTICAL))->SetCheck(e.vertical);
    } else if (kind >= 1 && kind <= 7) {
        for (int id : {IDC_VM_AUTO, IDC_VM_HORIZONTAL, IDC_VM_VERTICAL, IDC_VM_NUMBER, IDC_VM_SPIN})
            enable(id, false);
    }
    if (kind >= 1 && kind <= 7) m_slider.EnableWindow(TRUE);
}

// Sends the entry's position to the view, as a pixel position for a swipe and as a weight from 0
// to 128 otherwise. The view gets the value before the redraw, which would otherwise show the old
// one. The message to the frame window is posted, so it is handled after this call.
void CViewerManagerDlg::apply(const Entry& e, int kind) {
    if (!m_owner) return;
    m_owner->ViewProc(kind == kViewSwipe ? 18 : 17, e.position);
    m_owner->RedrawImage();
    if (CWnd* f = m_owner->FrameWindow()) f->PostMessage(1524, 0, 9);
}

void CViewerManagerDlg::add() {
    // Nothing is added while another load is pending, the animation runs or the frame is busy.
    if (m_pending || m_timer || !m_owner || !m_owner->IsViewerFree(-1)) return;
    if (m_typeDlg->DoModal() == IDCANCEL) return;
    // The new entry goes in at index m_count, so there must be room for it: with 5 entries in use
    // the vector grows to 10.
    if (static_cast<int>(m_entries.size()) <= m_count) m_entries.resize(static_cast<size_t>(m_count) + 5);
    CreateViewStruct options[6] = {};
    CString paths[6];
    const int type = m_typeDlg->m_imageType;
    int index = -1;
    if (type == kTypeSingle) {
        for (int ch = 0; ch < 3; ++ch) {
            paths[ch] = m_typeDlg->GetGroupPathName(3, ch);
            m_typeDlg->GetGroupCreateViewStruct(&options[ch], 3, ch);
        }
        // An RGB image hands over all three channels, any other just channel 0.
        index = m_typeDlg->IsGroupRGB(3) ? m_owner->LoadLayer(paths, options, 0)
                                         : m_owner->LoadLayer(paths[0], &options[0], 0);
    } else if (type >= kTypeBlend && type <= kTypeAnaglyph) {
        for (int g = 0; g < 2; ++g)
            for (int ch = 0; ch < 3; ++ch) {
                // The first group fills places 0 to 2 and the second 3 to 5, so channel 1 of the
                // second group lands at 4.
                paths[g * 3 + ch] = m_typeDlg->GetGroupPathName(g + 1, ch);
                m_typeDlg->GetGroupCreateViewStruct(&options[g * 3 + ch], g + 1, ch);
            }
        CViewVirtual* view = m_owner->CreatePairView(type, paths, options);
        if (!view) return;
        index = m_owner->LoadLayer(view, 0);
    } else {
        return;
    }
    // The entry lies just past the lines in use; it becomes a line when LayerLoaded raises
    // m_count.
    m_entries[static_cast<size_t>(m_count)].view = index;
    // Stays set until LayerLoaded, ResetList or WM_WORKER_ENDED clears it.
    m_pending = 1;
}

// Finishes an addition once the frame has loaded the layer. A call with no addition pending is
// accepted only while the list is empty.
void CViewerManagerDlg::LayerLoaded(bool loaded) {
    if (!m_pending && m_count != 0) return;
    const bool added = m_pending != 0;
    // Cleared before the test for failure, so that a failed load does not block the next addition.
    m_pending = 0;
    if (!loaded || !m_owner || !m_hWnd) return;
    if (static_cast<int>(m_entries.size()) <= m_count) m_entries.resize(static_cast<size_t>(m_count) + 5);
    Entry& e = m_entries[static_cast<size_t>(m_count)];
    // A layer the frame loaded by itself is its newest view; the entry may still hold the
    // index of an earlier addition that failed.
    if (!added) e.view = m_owner->LastViewIndex();
    const int kind = m_owner->GetInfoEx(e.view) & 0xF;
    m_width = m_owner->ImageWidth();
    m_height = m_owner->ImageHeight();
    // A swipe starts at the full image width, which fits the horizontal direction set below, and
    // the other kinds start at full weight.
    e.position = kind == kViewSwipe ? m_width : kMaxWeight;
    e.horizontal = 1;
    e.vertical = 0;
    m_list.AddString(m_owner->GetTitle(e.view));
    // Must be raised before updateControls, because selected accepts only lines below m_count.
    // Selecting a line from code sends no LBN_SELCHANGE, so the controls are updated by hand.
    ++m_count;
    m_list.SetCurSel(m_count - 1);
    m_lastLine = m_count - 1;
    updateControls();
}

// The entries themselves are kept and overwritten later; a count of 0 is what makes the list
// empty. remove looks at that count after it closes a view.
void CViewerManagerDlg::ResetList() {
    if (!m_hWnd) return;
    stopAnimation();
    m_count = 0;
    m_pending = 0;
    m_list.ResetContent();
    updateControls();
}

void CViewerManagerDlg::remove() {
    if (m_pending || m_count == 0 || m_timer || !m_owner) return;
    const int line = selected();
    if (line < 0) return;
    const int view = m_entries[static_cast<size_t>(line)].view;
    if (!m_owner->IsViewerFree(view)) return;
    // The views behind the closed one move down by one in the frame, so their stored indexes must
    // follow: when view 1 of 0, 1 and 2 goes, the entry with 2 gets 1.
    for (int i = 0; i < m_count; ++i)
        if (m_entries[static_cast<size_t>(i)].view > view) --m_entries[static_cast<size_t>(i)].view;
    m_owner->CloseView(view);
    if (m_count == 0) return;  // the frame reset the list
    // The entry and its list line are removed at the same place, or the two would no longer match.
    m_entries.erase(m_entries.begin() + line);
    m_list.DeleteString(static_cast<UINT>(line));
    --m_count;
    m_list.SetCurSel(std::min(line, m_count - 1));
    selectionChanged();
}

// Makes the view of the selected line the active one. If the frame is busy, the selection goes
// back to m_lastLine, so the list keeps showing the line that was in effect.
void CViewerManagerDlg::selectionChanged() {
    if (m_pending || m_timer || !m_owner) return;
    if (m_owner->IsViewerFree(-1)) {
        m_lastLine = selected();
        if (m_lastLine >= 0)
            m_owner->SetActiveViewIndex(m_entries[static_cast<size_t>(m_lastLine)].view, 1);
        updateControls();
    } else {
        m_list.SetCurSel(m_lastLine);
    }
}

void CViewerManagerDlg::direction(bool horizontal) {
    static_cast<CButton*>(GetDlgItem(IDC_VM_HORIZONTAL))->SetCheck(horizontal ? 1 : 0);
    static_cast<CButton*>(GetDlgItem(IDC_VM_VERTICAL))->SetCheck(horizontal ? 0 : 1);
    const int line = selected();
    if (m_pending || line < 0 || !m_owner) return;
    Entry& e = m_entries[static_cast<size_t>(line)];
    if (!m_owner->IsViewerFree(e.view)) return;
    e.horizontal = horizontal ? 1 : 0;
    e.vertical = horizontal ? 0 : 1;
    if (kindOf(line) == kViewSwipe) {
        // The position is read before the range changes and set again after it, so the slider
        // keeps it as far as it fits: 900 on a width of 1000 becomes 800 on a height of 800.
        const int pos = m_slider.GetPos();
        const int max = horizontal ? m_owner->ImageWidth() : m_owner->ImageHeight();
        m_slider.SetRange(0, max);
        m_slider.SetPos(pos);
        setNumber(IDC_VM_MAXIMUM, max);
    }
    m_owner->ViewProc(19, horizontal ? 0 : 1);
    m_owner->RedrawImage();
    if (CWnd* f = m_owner->FrameWindow()) f->PostMessage(1524, 0, 9);
}

// Handles slider moves by hand and, through tick, those of the animation. The two codes left out
// come at the end of a move whose steps have been handled already.
void CViewerManagerDlg::slider(UINT code) {
    if (m_pending || code == SB_THUMBPOSITION || code == SB_ENDSCROLL) return;
    const int line = selected();
    if (line < 0 || !m_owner) return;
    Entry& e = m_entries[static_cast<size_t>(line)];
    if (!m_owner->IsViewerFree(e.view)) return;
    e.position = m_slider.GetPos();
    const int kind = kindOf(line);
    // A swipe shows its pixel position, the other kinds a percentage: weight 64 shows as 50.
    setNumber(IDC_VM_NUMBER, kind == kViewSwipe ? e.position : percentOf(e.position));
    apply(e, kind);
}

// Takes over a typed number when the box loses the focus. It is limited to the slider's range for
// a swipe and to 0 to 100 otherwise, so 150 percent becomes 100 and gives weight 128.
void CViewerManagerDlg::numberDone() {
    const int line = selected();
    if (m_pending || line < 0 || !m_owner) return;
    Entry& e = m_entries[static_cast<size_t>(line)];
    const int kind = kindOf(line);
    int v = number(IDC_VM_NUMBER);
    int value;
    if (kind == kViewSwipe) {
        v = std::clamp(v, 0, m_slider.GetRangeMax());
        value = v;
    } else {
        v = std::clamp(v, 0, 100);
        value = weightOf(v);
    }
    setNumber(IDC_VM_NUMBER, v);
    // The box already shows the corrected number at this point; the view is touched only if the
    // value differs and the view is free.
    if (value == e.position || !m_owner->IsViewerFree(e.view)) return;
    e.position = value;
    m_slider.SetPos(value);
    apply(e, kind);
}

void CViewerManagerDlg::spin(int delta) {
    const int line = selected();
    if (m_pending || line < 0 || !m_owner || delta == 0) return;
    Entry& e = m_entries[static_cast<size_t>(line)];
    if (!m_owner->IsViewerFree(e.view)) return;
    const int kind = kindOf(line);
    // The delta is subtracted, so -1 counts up. The number comes from the box and is converted
    // afterwards: 50 percent becomes 51, which gives weight 65. The upper limit follows below
    // because it depends on the kind.
    int v = std::max(number(IDC_VM_NUMBER) - delta, 0);
    int value;
    if (kind == kViewSwipe) {
        v = std::min(v, m_slider.GetRangeMax());
        value = v;
    } else {
        v = std::min(v, 100);
        value = weightOf(v);
    }
    setNumber(IDC_VM_NUMBER, v);
    e.position = value;
    m_slider.SetPos(value);
    apply(e, kind);
}

// Turns a frequency in ticks per second into milliseconds: 5 gives 200. The limits rule out a
// division by zero and keep the period from 1 to 1000.
UINT CViewerManagerDlg::periodOf(double f) const {
    return static_cast<UINT>(1000.0 / std::clamp(f, 1.0, 1000.0));
}

void CViewerManagerDlg::autoChanged() {
    auto* box = static_cast<CButton*>(GetDlgItem(IDC_VM_AUTO));
    const int line = selected();
    if (m_pending || line < 0) box->SetCheck(0);
    // The animation cannot start on a busy view: the box is cleared again and nothing else
    // changes.
    if (line >= 0 && m_owner && box->GetCheck() &&
        !m_owner->IsViewerFree(m_entries[static_cast<size_t>(line)].view)) {
        box->SetCheck(0);
        return;
    }
    const bool on = box->GetCheck() != 0;
    GetDlgItem(IDC_VM_STEP)->EnableWindow(on);
    GetDlgItem(IDC_VM_FREQUENCY)->EnableWindow(on);
    // Adding, deleting and selecting are blocked during the animation, because each tick works on
    // the selected line.
    GetDlgItem(IDC_VM_ADD)->EnableWindow(!on);
    GetDlgItem(IDC_VM_DELETE)->EnableWindow(!on);
    m_list.EnableWindow(!on);
    // The old timer goes before a new one is set, so two never run together.
    stopAnimation();
    if (on) {
        // m_timer is 0 here, so the check corrects the box without starting a timer itself.
        frequencyCheck();  // the box holds 1..1000 from here on
        const double f = number(IDC_VM_FREQUENCY);
        m_timer = SetTimer(kAnimationTimer, periodOf(f));
        m_frequency = f;
    }
}

// Moves the slider by one step and turns round at either end. For a blend, a step of 5 percent is
// 6 units: from 126 the sum is 132, so the slider stops at 128 and the next tick goes down to 122.
// For a swipe the step is in pixels.
void CViewerManagerDlg::tick() {
    const int line = selected();
    if (m_pending || line < 0) return;
    const int kind = kindOf(line);
    int p = m_slider.GetPos();
    const int m = m_slider.GetRangeMax();
    const int s = number(IDC_VM_STEP);
    p += m_direction * (kind == kViewSwipe ? s : weightOf(s));
    if (p >= m) {
        m_direction = -1;
        p = m;
    } else if (p <= 0) {
        m_direction = 1;
        p = 0;
    }
    m_slider.SetPos(p);
    // Goes through the code for a dragged slider, so the entry, the number box and the view change
    // just as they do by hand.
    slider(SB_THUMBTRACK);
    // Picks up a frequency typed while the animation runs.
    frequencyCheck();
}

void CViewerManagerDlg::frequencyCheck() {
    int f = number(IDC_VM_FREQUENCY);
    if (f < 1) {
        f = 1;
        SetDlgItemText(IDC_VM_FREQUENCY, "1");
    } else if (f > 1000) {
        f = 1000;
        SetDlgItemText(IDC_VM_FREQUENCY, "1000");
    }
    // A running timer keeps its period, so a new frequency needs a new timer. m_frequency is
    // updated below, after this comparison with the old value.
    if (f != m_frequency && m_timer) {
        stopAnimation();
        if (static_cast<CButton*>(GetDlgItem(IDC_VM_AUTO))->GetCheck())
            m_timer = SetTimer(kAnimationTimer, periodOf(f));
    }
    m_frequency = f;
}

// A step of 0 would leave the animation standing still.
void CViewerManagerDlg::stepCheck() {
    if (number(IDC_VM_STEP) <= 0) SetDlgItemText(IDC_VM_STEP, "1");
}

// Enter confirms the step or frequency box that has the focus and does not close the dialog, as
// the base method is not called.
void CViewerManagerDlg::OnOK() {
    CWnd* focus = CWnd::GetFocus();
    if (focus == GetDlgItem(IDC_VM_STEP)) stepCheck();
    if (focus == GetDlgItem(IDC_VM_FREQUENCY)) frequencyCheck();
}

void CViewerManagerDlg::OnCancel() {
    auto* box = static_cast<CButton*>(GetDlgItem(IDC_VM_AUTO));
    // Clearing the box through autoChanged also enables the list and the buttons again.
    if (box && box->GetCheck()) {
        box->SetCheck(0);
        autoChanged();
    }
    stopAnimation();
    CDialog::OnCancel();
}

BOOL CViewerManagerDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == BN_CLICKED) {
        switch (id) {
            case IDC_VM_ADD: add(); return TRUE;
            case IDC_VM_DELETE: remove(); return TRUE;
            case IDC_VM_AUTO: autoChanged(); return TRUE;
            case IDC_VM_HORIZONTAL: direction(true); return TRUE;
            case IDC_VM_VERTICAL: direction(false); return TRUE;
            // Other buttons, such as the one with IDCANCEL, go on to the base class.
            default: break;
        }
    }
    if (id == IDC_VM_LIST && code == LBN_SELCHANGE) {
        selectionChanged();
        return TRUE;
    }
    // Numbers are checked when their box loses the focus, so a half-typed one is left alone.
    if (code == EN_KILLFOCUS) {
        if (id == IDC_VM_NUMBER) numberDone();
        if (id == IDC_VM_STEP) stepCheck();
        if (id == IDC_VM_FREQUENCY) frequencyCheck();
        if (id == IDC_VM_NUMBER || id == IDC_VM_STEP || id == IDC_VM_FREQUENCY) return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CViewerManagerDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->idFrom == IDC_VM_SPIN && hdr->code == UDN_DELTAPOS) {
        // Only the delta is used; the spin control's own position plays no part. The result 0 lets
        // the control accept the change.
        spin(reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta);
        if (result) *result = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

LRESULT CViewerManagerDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // Lets the user act again once the worker has ended, whether or not LayerLoaded was
        // called.
        case WM_WORKER_ENDED:
            m_pending = 0;
            return 0;
        case WM_TIMER:
            if (wParam == kAnimationTimer) {
                tick();
                return 0;
            }
            break;
        case WM_HSCROLL:
            // Accepts the slider's own messages and those that name no control; other scroll
            // messages go to the base class.
            if (reinterpret_cast<HWND>(lParam) == m_slider.m_hWnd || lParam == 0) {
                slider(LOWORD(wParam));
                return 0;
            }
            break;
        // Hiding the dialog ends the animation just as closing it does, and the base class still
        // gets the message.
        case WM_SHOWWINDOW:
            if (!wParam) {
                auto* box = static_cast<CButton*>(GetDlgItem(IDC_VM_AUTO));
                if (box && box->GetCheck()) {
                    box->SetCheck(0);
                    autoChanged();
                }
                stopAnimation();
            }
            break;
        default:
            break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
