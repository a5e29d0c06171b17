#pragma once
// A window whose height is set by its content: the user may drag its side edges, but not
// its lower or upper edge. The fixed height is the window's outer height (title and frame
// left to the window manager); MoveWindow and resizing keep it while the width follows.
class CWnd;

namespace plat::ui {

// Fixes the window's height at its current height (height <= 0) or at height pixels. False
// without a window.
bool FixWindowHeight(CWnd* window, int height = 0);
// Lets the height change again.
bool ReleaseWindowHeight(CWnd* window);

}  // namespace plat::ui
