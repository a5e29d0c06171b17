#pragma once
// Cells of a report list (CListCtrl): where a cell lies, for controls that put an edit box
// over one.
#include "plat/ui/controls.h"

namespace plat::ui {
// The rectangle of cell (item, subItem) in the list's client pixels (the header above the
// rows included in the offset); FALSE for a row or column outside the list.
BOOL GetListCellRect(const CListCtrl& list, int item, int subItem, RECT* rect);
// Clicks (or double-clicks) the middle of a cell with the left button, as the user would;
// FALSE for a cell outside the list.
BOOL ClickListCell(CListCtrl& list, int item, int subItem, bool doubleClick);
// Presses and releases a key (VK_RETURN, VK_ESCAPE, digits ...) on the window, as the user
// would; FALSE for a window without a widget or an unknown key.
BOOL PressKey(CWnd& window, UINT virtualKey);
}  // namespace plat::ui
