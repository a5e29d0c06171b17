#pragma once
// WM_SHOWWINDOW for windows that ask for it: once enabled, the window receives
// WM_SHOWWINDOW (wParam TRUE shown, FALSE hidden, lParam 0) after each change of its
// visibility, through its WindowProc on the UI thread.
class CWnd;

namespace plat::ui {

// Call after the window exists; again after it is re-created.
void SendShowMessages(CWnd* window);

}  // namespace plat::ui
