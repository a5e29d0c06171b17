#pragma once
// The smallest size the user can drag a window to, as a WM_SIZING handler that pulls the
// right or bottom edge back would keep it: the toolkit enforces it while the border is
// dragged and on every resize. Sizes are of the client area, in pixels.
class CWnd;

namespace plat::ui {

// Sets the window's minimum client size; 0, 0 removes it. Nothing for a null window.
void SetMinimumClientSize(CWnd* window, int cx, int cy);
// The minimum client size set (0, 0 when none).
void GetMinimumClientSize(const CWnd* window, int* cx, int* cy);

}  // namespace plat::ui
