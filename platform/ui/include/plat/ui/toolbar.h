#pragma once
// CToolBar: a flat row of picture buttons, each with a command id and a tooltip. A click sends
// WM_COMMAND (id, BN_CLICKED) to the owner (the parent unless SetOwner named another window);
// the button's pressed look does not change by itself: the owner sets it with SetPressed.
// Buttons are laid out left to right and wrap onto the next row at the bar's width.
#include <vector>

#include "plat/mfc/cstring.h"
#include "plat/ui/wnd.h"

class CBitmap;

class CToolBar : public CWnd {
public:
    // A child window of parent at rect (client pixels of parent).
    BOOL Create(CWnd* parent, const RECT& rect, UINT id = 0xE800);
    // One button per id, its picture cut from strip (button i the i-th cx x cy cell; pixels of
    // mask become transparent). FALSE before Create, for no ids or a strip narrower than the
    // buttons need.
    BOOL SetButtons(CBitmap* strip, COLORREF mask, int cx, int cy, const UINT* ids, int count);
    void SetOwner(CWnd* owner) { m_owner = owner; }
    CWnd* GetOwner() const { return m_owner ? m_owner : GetParent(); }
    int GetButtonCount() const { return static_cast<int>(m_ids.size()); }
    UINT GetItemID(int index) const;
    // The button's rectangle in the bar's client pixels; FALSE outside.
    BOOL GetItemRect(int index, LPRECT rect) const;
    BOOL SetButtonTip(UINT id, const char* text);
    CString GetButtonTip(UINT id) const;
    BOOL SetPressed(UINT id, BOOL pressed);
    BOOL IsPressed(UINT id) const;
    // Clicks the button as the user would; FALSE for an unknown id.
    BOOL ClickButton(UINT id);

private:
    int indexOf(UINT id) const;
    std::vector<UINT> m_ids;
    CWnd* m_owner = nullptr;
};
