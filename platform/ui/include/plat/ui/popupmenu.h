#pragma once
// A popup menu of plain items shown at a screen point; returns the chosen item's command or
// 0 when none was chosen. A test hook answers every popup instead of showing it.
#include <functional>
#include <string>
#include <vector>

#include "plat/mfc/geometry.h"
#include "plat/wintypes.h"

class CWnd;

namespace plat::ui {

struct MenuItem {
    UINT command;
    std::string text;  // UTF-8
};

UINT TrackPopupMenuAt(CWnd* owner, CPoint screen, const std::vector<MenuItem>& items);

// The hook gets the items and returns the command to choose (0: none).
using PopupMenuHook = std::function<UINT(const std::vector<MenuItem>& items)>;
void SetPopupMenuTestHook(PopupMenuHook hook);

}  // namespace plat::ui
