#pragma once
// Files dragged from the desktop onto a window. Once enabled, a drag that carries local files
// is accepted over the window, and the drop reaches its WindowProc on the UI thread as
// WM_DROPFILES with wParam pointing to the dropped paths (a const DroppedFiles, in the order
// the drag listed them, valid during the call) and lParam 0. Drags without a local file are
// refused; URLs that are not local files are left out of the list.
#include <string>
#include <vector>

#include "plat/wintypes.h"

class CWnd;

constexpr UINT WM_DROPFILES = 0x0233;

namespace plat::ui {

using DroppedFiles = std::vector<std::string>;

// Call after the window exists; again after it is re-created. False without a window.
bool AcceptDroppedFiles(CWnd* window);

}  // namespace plat::ui
