/*
 * Holds coded combo box entries in two parallel lists until a window exists, then hands them over
 * to it with the code as item data. The index lookups call GetCount, which makes that hand-over
 * first, so they read from whichever store is current. The lookups by code or by text are linear
 * searches built on the index ones. A separate text copy, m_text, feeds the read-only drawing and
 * is renewed by SetCurSel, SetWindowText and Enable.
 */
#include "KlassComboBox.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr UINT kNextDlgCtl = 0x0028;
}

// Const because the const queries trigger it; that is why the two lists are mutable and the window
// calls need the const_cast.
void CKlassComboBox::moveKeptItems() const {
    if (!hasWindow() || m_codes.empty()) return;
    auto* self = const_cast<CKlassComboBox*>(this);
    for (size_t i = 0; i < m_codes.size(); ++i) {
        // The code is attached at the returned position, not at i, because a sorting combo box may
        // insert elsewhere. Going through uint32_t keeps negative codes intact: -1 is stored as
        // 0xFFFFFFFF and GetDCode turns it back into -1.
        const int at = self->CComboBox::AddString(m_values[i].GetString());
        if (at >= 0)
            self->CComboBox::SetItemData(at,
                                         static_cast<DWORD_PTR>(static_cast<uint32_t>(m_codes[i])));
    }
    // Emptying the lists makes later calls return at once, so no entry is added twice.
    m_codes.clear();
    m_values.clear();
}

int CKlassComboBox::AddString(int code, const char* text) {
    if (!hasWindow()) {
        m_codes.push_back(code);
        m_values.emplace_back(text ? text : "");
        return 0;
    }
    // Earlier entries go in first, so that the new one follows them in order of insertion.
    moveKeptItems();
    const int at = CComboBox::AddString(text ? text : "");
    if (at >= 0) CComboBox::SetItemData(at, static_cast<DWORD_PTR>(static_cast<uint32_t>(code)));
    return at;
}

void CKlassComboBox::ResetContent() {
    m_codes.clear();
    m_values.clear();
    if (hasWindow()) CComboBox::ResetContent();
}

int CKlassComboBox::GetCount() const {
    moveKeptItems();
    return hasWindow() ? CComboBox::GetCount() : static_cast<int>(m_codes.size());
}

// An index out of range gives 0, which can also be a real code, whereas the lookup by text reports
// a miss as -1.
int CKlassComboBox::GetDCode(int index) const {
    if (index < 0 || index >= GetCount()) return 0;
    if (hasWindow()) return static_cast<int>(static_cast<uint32_t>(CComboBox::GetItemData(index)));
    return m_codes[static_cast<size_t>(index)];
}

CString CKlassComboBox::GetDValueIndex(int index) const {
    if (index < 0 || index >= GetCount()) return CString();
    if (!hasWindow()) return m_values[static_cast<size_t>(index)];
    CString t;
    CComboBox::GetLBText(index, t);
    return t;
}

// With duplicate codes the first entry wins; -1 means not found.
int CKlassComboBox::GetIndex(int code) const {
    const int n = GetCount();
    for (int i = 0; i < n; ++i)
        if (GetDCode(i) == code) return i;
    return -1;
}

int CKlassComboBox::GetIndex(const char* text) const {
    if (!text) return -1;
    const int n = GetCount();
    for (int i = 0; i < n; ++i)
        if (GetDValueIndex(i) == text) return i;
    return -1;
}

int CKlassComboBox::GetDCode(const char* text) const {
    const int i = GetIndex(text);
    return i < 0 ? -1 : GetDCode(i);
}

CString CKlassComboBox::GetDValue(int code) const {
    const int i = GetIndex(code);
    return i < 0 ? CString() : GetDValueIndex(i);
}

int CKlassComboBox::GetCurDCode() const {
    const int i = hasWindow() ? CComboBox::GetCurSel() : -1;
    return i < 0 ? -1 : GetDCode(i);
}

CString CKlassComboBox::GetCurDValue() const {
    const int i = hasWindow() ? CComboBox::GetCurSel() : -1;
    return i < 0 ? CString() : GetDValueIndex(i);
}

// An index of -1, as SetCurDCode passes for an unknown code, clears the selection and empties the
// kept text.
int CKlassComboBox::SetCurSel(int index) {
    moveKeptItems();
    const int r = CComboBox::SetCurSel(index);
    m_text = (index >= 0 && index < GetCount()) ? GetDValueIndex(index) : CString();
    if (IsReadOnlyLook()) Invalidate();
    return r;
}

CString CKlassComboBox::GetValue() const {
    return CComboBox::GetWindowText();
}

void CKlassComboBox::SetWindowText(const char* text) {
    m_text = text ? text : "";
    CComboBox::SetWindowText(m_text.GetString());
    if (IsReadOnlyLook()) Invalidate();
}

// The font is not passed on to the window; Paint alone uses it, so it must outlive its use here.
void CKlassComboBox::SetFont(CFont* font, BOOL redraw) {
    m_font = font;
    if (redraw && hasWindow()) Invalidate();
}

void CKlassComboBox::Enable(int mode) {
    if (mode == 5) {
        m_standardDisabled = 1;
        m_enabled = 0;
    } else {
        m_enabled = mode;
        m_standardDisabled = 0;
    }
    if (!hasWindow()) return;
    moveKeptItems();
    // Takes over what the window shows now, so that the read-only look draws the current text.
    m_text = CComboBox::GetWindowText();
    CComboBox::EnableWindow(mode != 0 && mode != 5);
    Invalidate();
}

void CKlassComboBox::Paint(CDC* dc) {
    if (!dc || m_enabled != 0) return;
    CRect r;
    GetClientRect(&r);
    // The sunken edge, pixel runs as the four pens of the look draw them.
    const auto run = [dc](int x0, int y0, int x1, int y1, COLORREF c) {  // inclusive ends
        // The +1 makes both ends count: a run from 0 to 98 fills 99 pixels.
        dc->FillSolidRect(std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0) + 1,
                          std::abs(y1 - y0) + 1, c);
    };
    const int l = r.left, t = r.top, rt = r.right, b = r.bottom;
    run(l, b - 1, rt - 2, b - 1, RGB(255, 255, 255));
    run(rt - 1, t + 1, rt - 1, b - 1, RGB(255, 255, 255));
    // Later runs win at shared corners. In a client area of 100 by 20, the white bottom run covers
    // pixel (0,19) first and the shadow's left run then repaints it.
    run(l + 1, t, rt - 1, t, kShadow);
    run(l, t, l, b - 1, kShadow);
    run(l + 1, b - 2, rt - 3, b - 2, kLight);
    run(rt - 2, t + 2, rt - 2, b - 2, kLight);
    run(l + 2, t + 1, rt - 2, t + 1, RGB(0, 0, 0));
    run(l + 1, t + 1, l + 1, b - 2, RGB(0, 0, 0));
    CRect in(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
    dc->FillSolidRect(&in, RGB(255, 255, 255));
    CGdiObject* oldFont = m_font ? dc->SelectObject(static_cast<CGdiObject*>(m_font)) : nullptr;
    dc->SetBkColor(RGB(255, 255, 255));
    dc->DrawText(m_text, &in, DT_VCENTER);
    if (oldFont) dc->SelectObject(oldFont);
}

BOOL CKlassComboBox::OnChainKey(UINT key) {
    if (key != VK_RETURN && key != VK_TAB) return FALSE;
    if (m_next) {
        m_next->SetFocus();
        return TRUE;
    }
    if (key != VK_RETURN) return FALSE;
    // Posted, not sent, so the dialog moves the focus after this key has been handled.
    if (CWnd* p = GetParent()) p->PostMessage(kNextDlgCtl, 0, 0);
    return TRUE;
}

LRESULT CKlassComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && OnChainKey(static_cast<UINT>(wParam))) return 0;
    return CComboBox::WindowProc(message, wParam, lParam);
}

BOOL CKlassComboBox::OnKeyMessage(UINT message, WPARAM wParam, LPARAM) {
    return message == WM_KEYDOWN && OnChainKey(static_cast<UINT>(wParam));
}
