#pragma once
// The desktop's rectangle (the primary screen, in screen pixels) and windows kept above all
// others.
#include "plat/mfc/geometry.h"

class CWnd;

namespace plat::ui {

RECT DesktopRect();
// Keeps a top-level window above the other windows (topmost); the window stays where it is.
void KeepOnTop(CWnd* window);

}  // namespace plat::ui
