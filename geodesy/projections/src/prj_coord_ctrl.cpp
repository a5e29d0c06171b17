// The coordinate entry control.
#include "PrjCoordCtrl.h"

#include "ResourceStrings.h"
#include "plat/ui/dc.h"

// Builds a composite control that shows and reads a coordinate as three text fields in the form
// dictated by the current projection. Create must run first, since it lays out the child windows
// and sets the flag that most other methods test before touching them. SetProjection then supplies
// captions and input masks, and SetCoord fills the fields and remembers the value. That remembered
// coordinate is what is redrawn when the decimal check box changes the form.
CPrjCoordCtrl::CPrjCoordCtrl() {
    for (RECT& r : m_rects) r = RECT{0, 0, 1, 1};
}

// The children exist only after Create, hence the test.
CPrjCoordCtrl::~CPrjCoordCtrl() {
    if (m_created) {
        m_decimal.DestroyWindow();
        for (auto& e : m_edits) e.DestroyWindow();
        for (auto& l : m_labels) l.DestroyWindow();
    }
}

int CPrjCoordCtrl::Create() {
    GetClientRect(&m_client);
    // 96 remains in force when no device context or no positive resolution is available.
    int dpi = 96;
    if (CDC* dc = GetDC()) {
        const int caps = dc->GetDeviceCaps(LOGPIXELSX);
        if (caps > 0) dpi = caps;
        ReleaseDC(dc);
    }
    // Layout is in units scaled by the resolution. At 96 dpi a unit is 1.667 pixels, so k(42) is
    // 70 and k(12) is 20; k() drops the fraction.
    m_unit = dpi * 5.0 / 288.0;
    const auto k = [&](double n) { return static_cast<int>(n * m_unit); };
    const int W = m_client.right;
    auto down = [](RECT r, int d) { return RECT{r.left, r.top + d, r.right, r.bottom + d}; };
    m_rects[0] = RECT{0, k(1), k(42), k(10)};                // projection caption
    m_rects[1] = RECT{k(42), k(1), W, k(27)};                // projection-name box
    // Rectangles 2 to 4 are captions and 5 to 7 their fields, paired by index and one k(12) step
    // apart. At 96 dpi the fields start at 47, 67 and 87.
    m_rects[2] = down(RECT{0, k(11), k(42), k(20)}, k(19));  // field captions
    m_rects[3] = down(m_rects[2], k(12));
    m_rects[4] = down(m_rects[3], k(12));
    m_rects[5] = down(RECT{k(42), k(10), W, k(21)}, k(19));  // fields
    m_rects[6] = down(m_rects[5], k(12));
    m_rects[7] = down(m_rects[6], k(12));
    RECT box = down(m_rects[4], k(12));
    box.right = W;
    m_rects[8] = box;
    const DWORD child = WS_CHILD | WS_VISIBLE;
    m_labels[0].Create("", child, m_rects[0], this);
    // The name box takes slot 3 of m_edits, which leaves 0 to 2 for the coordinate fields.
    // Creation order also sets the tab order.
    m_edits[3].Create(child | WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_READONLY, m_rects[1], this,
                      IDC_NAME);
    for (int f = 0; f < 3; ++f) {
        m_labels[f + 1].Create("", child, m_rects[2 + f], this);
        m_edits[f].Create(child | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, m_rects[5 + f], this,
                          IDC_FIELD1 + f);
    }
    m_decimal.CreateKind(CButton::Check, GetResourceString(891), child | WS_TABSTOP, m_rects[8],
                         this, IDC_DECIMAL);
    for (CWnd* w : {static_cast<CWnd*>(&m_labels[0]), static_cast<CWnd*>(&m_decimal)})
        w->SetFont(GetFont());
    // Set last, so that the guarded methods hold back until the child windows are in place.
    m_created = true;
    return 1;
}

// Reports false before Create, so callers fall back to the non-decimal form.
bool CPrjCoordCtrl::Decimal() const {
    return m_created && m_decimal.GetCheck() == BST_CHECKED;
}

void CPrjCoordCtrl::SetMasks() {
    if (!m_data || !m_created) return;
    for (int f = 0; f < 3; ++f) m_data->SetCoordFieldMask(&m_edits[f], f, Decimal());
}

// The pointer is kept for later mask changes and must stay valid until replaced. Null detaches the
// control from its data, returns 0 and leaves the displayed captions as they were.
int CPrjCoordCtrl::SetProjection(CGeoReferenceData* data) {
    m_data = data;
    if (!data) return 0;
    m_captions[0] = GetResourceString(295) + ": ";
    if (m_created) m_labels[0].SetWindowText(m_captions[0]);
    const int n = data->GetNumCoordField();
    for (int f = 0; f < 3; ++f) {
        data->GetCoordFieldName(m_captions[f + 1], f);
        if (!m_created) continue;
        data->SetCoordFieldMask(&m_edits[f], f, Decimal());
        m_labels[f + 1].SetWindowText(m_captions[f + 1]);
        // The first two fields are always shown; the third needs a projection with at least three
        // coordinate fields.
        const bool shown = f < 2 || n >= 3;
        m_labels[f + 1].ShowWindow(shown ? SW_SHOW : SW_HIDE);
        m_edits[f].ShowWindow(shown ? SW_SHOW : SW_HIDE);
    }
    if (m_created) {
        CString name;
        data->GetProjectionName(name);
        m_edits[3].SetWindowText(name);
        m_decimal.ShowWindow(data->GetProjection() == kPrjGeographic ? SW_SHOW : SW_HIDE);
    }
    return 1;
}

int CPrjCoordCtrl::SetCoord(const CGeoCoord* coord) {
    if (!coord) return 1;
    const bool decimal = Decimal();
    for (int f = 0; f < 3; ++f) {
        CString text;
        coord->GetCoord(text, f, decimal);
        if (m_created) m_edits[f].SetWindowText(text);
    }
    // Stored even before Create, when there are no windows to write to.
    m_coord = *coord;
    return 1;
}

// Parses the fields in the form now selected and leaves m_coord untouched. The result is 1 even
// when nothing was read, so it does not tell success.
int CPrjCoordCtrl::GetCoord(CGeoCoord* coord) {
    if (!coord || !m_created) return 1;
    const bool decimal = Decimal();
    for (int f = 0; f < 3; ++f) {
        CString text;
        m_edits[f].GetWindowText(text);
        coord->SetCoord(text, f, decimal);
    }
    return 1;
}

int CPrjCoordCtrl::GetProjection() const {
    return m_data ? m_data->GetProjection() : 0;
}

// Compares window addresses, so focus in the name box or on the check box gives 0.
int CPrjCoordCtrl::IsFocused() const {
    const CWnd* focus = CWnd::GetFocus();
    if (!focus || !m_created) return 0;
    for (int f = 0; f < 3; ++f)
        if (focus == &m_edits[f]) return 1;
    return 0;
}

// Passes on the result for the third field; the name box and the check box keep their state.
int CPrjCoordCtrl::EnableWindow(int enable) {
    int last = 0;
    for (int f = 0; f < 3; ++f) last = m_edits[f].EnableWindow(enable);
    return last;
}

BOOL CPrjCoordCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_DECIMAL && HIWORD(wParam) == BN_CLICKED) {
        // The fields take the masks of the new form and show the last coordinate given by
        // the owner in it.
        SetMasks();
        // SetCoord assigns to m_coord, so it is given a copy rather than a pointer to its own
        // target.
        const CGeoCoord kept = m_coord;
        SetCoord(&kept);
        return TRUE;
    }
    return CStatic::OnCommand(wParam, lParam);
}
