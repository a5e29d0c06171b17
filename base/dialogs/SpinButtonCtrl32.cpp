#include "SpinButtonCtrl32.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

BOOL CSpinButtonCtrl32::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CSpinButtonCtrl::Create(style & ~UDS_SETBUDDYINT, rect, parent, id);
}

CWnd* CSpinButtonCtrl32::SetBuddy(CWnd* buddy) {
    m_buddy = buddy;
    return CSpinButtonCtrl::SetBuddy(buddy);
}

void CSpinButtonCtrl32::SetRange32(int lower, int upper) {
    m_lower = lower;
    m_upper = upper;
    if (m_pos < m_lower) SetPos(m_lower);
    if (m_upper < m_pos) SetPos(m_upper);
}

void CSpinButtonCtrl32::GetRange32(int& lower, int& upper) const {
    lower = m_lower;
    upper = m_upper;
}

DWORD CSpinButtonCtrl32::GetRange() const {
    return (static_cast<DWORD>(static_cast<WORD>(m_upper)) << 16) | static_cast<WORD>(m_lower);
}

int CSpinButtonCtrl32::SetStep(int step) {
    const int old = m_step;
    m_step = step < 2 ? 1 : step;
    return old;
}

int CSpinButtonCtrl32::buddyValue() const {
    if (!m_buddy) return m_pos;
    char text[256] = {};
    m_buddy->GetWindowText(text, 255);
    const long v = std::strtol(text, nullptr, 10);
    return static_cast<int>(std::clamp<long>(v, INT32_MIN, INT32_MAX));
}

int CSpinButtonCtrl32::GetPos() {
    int v = buddyValue();
    if (v < m_lower) v = m_lower;
    if (v > m_upper) v = m_upper;
    m_pos = v;
    return m_pos;
}

int CSpinButtonCtrl32::SetPos(int value) {
    const int old = m_pos;
    int v = value;
    if (v < m_lower) v = m_lower;
    if (v > m_upper) v = m_upper;
    m_pos = v;
    if (!m_buddy) return old;
    CString text;
    m_buddy->GetWindowText(text);
    const long shown = std::strtol(text.GetString(), nullptr, 10);
    if (shown == m_pos && (m_pos != 0 || !text.IsEmpty())) return old;
    char out[256];
    const char* fmt = m_format.IsEmpty() ? "%d" : m_format.GetString();
    std::snprintf(out, sizeof out, fmt, m_pos);
    m_buddy->SetWindowText(out);
    return old;
}

BOOL CSpinButtonCtrl32::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_NOTIFY) {
        auto* nm = reinterpret_cast<NMUPDOWN*>(lParam);
        if (nm && nm->hdr.code == UDN_DELTAPOS) {
            m_pos = buddyValue();
            // Widened so that a step at the range ends cannot overflow.
            const long long next =
                static_cast<long long>(m_pos) - static_cast<long long>(m_step) * nm->iDelta;
            SetPos(static_cast<int>(std::clamp<long long>(next, INT32_MIN, INT32_MAX)));
            if (result) *result = 0;
            return TRUE;
        }
    }
    return CSpinButtonCtrl::OnChildNotify(message, wParam, lParam, result);
}
