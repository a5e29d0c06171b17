#pragma once
// CKlassComboBox: a combo box of (code, text) items with lookups by code and by text, item
// storage before the control has a window, a read-only look and keyboard chaining.
//
// Items added before the window exists are kept in the control's lists and go into the
// window when it is attached (on the first call that finds the window); from then on every
// query answers from the window. Item texts compare exactly (case-sensitive).
//
// Enable(0) selects the read-only look (a white sunken box with the kept text, drawn by
// Paint); Enable(5) the standard disabled look; any other nonzero value enables it.
// Keyboard chaining: every Enter (and Tab, when a next window is set) moves the focus on:
// to the next window, or for Enter without one to the next control of the dialog.
#include <vector>

#include "plat/mfc/cstring.h"
#include "plat/ui/controls.h"
#include "plat/ui/dc.h"

class CKlassComboBox : public CComboBox {
public:
    CKlassComboBox() = default;
    virtual ~CKlassComboBox() = default;

    // The index of the new item with a window; 0 without one.
    int AddString(int code, const char* text);
    void ResetContent();
    int GetCount() const;
    int GetDCode(int index) const;
    int GetDCode(const char* text) const;
    int GetIndex(int code) const;
    int GetIndex(const char* text) const;
    CString GetDValue(int code) const;
    CString GetDValueIndex(int index) const;
    int GetCurDCode() const;
    CString GetCurDValue() const;
    int SetCurSel(int index);
    int SetCurDCode(int code) { return SetCurSel(GetIndex(code)); }
    int SetCurDValue(const char* text) { return SetCurSel(GetIndex(text)); }
    // The window's own text.
    CString GetValue() const;
    // The kept text (not the window's).
    void GetWindowText(CString& out) const { out = m_text; }
    void SetWindowText(const char* text);
    void SetValue(const char* text) { SetWindowText(text); }
    // The font of the read-only look (not owned); redraw nonzero repaints.
    void SetFont(CFont* font, BOOL redraw = TRUE);
    void Enable(int mode);
    int EnableWindow(int mode) {
        Enable(mode);
        return 1;
    }
    int IsReadOnlyLook() const { return m_enabled == 0 && !m_standardDisabled; }
    int IsStandardDisabled() const { return m_standardDisabled; }
    void SetNextWnd(CWnd* next) { m_next = next; }
    void SetPrevWnd(CWnd* prev) { m_prev = prev; }
    // Draws the read-only look on the client rectangle when enabled is 0.
    void Paint(CDC* dc);
    // Enter or Tab pressed in the control: TRUE when it moved the focus.
    BOOL OnChainKey(UINT key);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Enter and Tab pressed in the control chain the focus (OnChainKey).
    BOOL OnKeyMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    static constexpr COLORREF kLight = RGB(192, 192, 192);
    static constexpr COLORREF kShadow = RGB(96, 96, 96);

private:
    bool hasWindow() const { return GetSafeHwnd() != nullptr; }
    // Moves items kept before the window existed into it (on the first use with a window).
    void moveKeptItems() const;
    mutable std::vector<int> m_codes;
    mutable std::vector<CString> m_values;
    int m_enabled = 1;
    int m_standardDisabled = 0;
    CString m_text;
    CFont* m_font = nullptr;
    CWnd* m_next = nullptr;
    CWnd* m_prev = nullptr;
};
