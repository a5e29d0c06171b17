#pragma once
// Tooltips: the text a control shows while the pointer rests on it (the Qt widget's own tip).
//
// SetToolTip gives one control its tip; null or "" takes it away. CToolTipCtrl keeps the tips
// of one dialog together so that they can be switched off and on as one: a tip added while
// the set is active shows at once, Activate(FALSE) clears every tip of the set from its
// controls and Activate(TRUE) puts them back. Controls are held by handle, so a control that
// was destroyed meanwhile is passed over. Texts are UTF-8. UI thread only.
#include <string>
#include <utility>
#include <vector>

#include "plat/wintypes.h"

class CWnd;

namespace plat::ui {

// False when control is null or has no window.
bool SetToolTip(CWnd* control, const char* text);
// The control's tip; "" when it has none or no window.
std::string ToolTipOf(const CWnd* control);

}  // namespace plat::ui

class CToolTipCtrl {
public:
    // parent: the dialog whose controls take the tips (kept for the caller; may be null).
    BOOL Create(CWnd* parent);
    // False when control is null or has no window; a second tip for a control replaces the first.
    BOOL AddTool(CWnd* control, const char* text);
    void Activate(BOOL active);
    BOOL IsActive() const { return m_active; }

private:
    void apply(HWND control, const std::string& text) const;

    CWnd* m_parent = nullptr;
    BOOL m_active = TRUE;
    std::vector<std::pair<HWND, std::string>> m_tools;
};
