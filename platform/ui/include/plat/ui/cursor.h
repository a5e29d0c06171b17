#pragma once
// The mouse cursor and the keyboard state as the windowing system reports them.
#include "plat/wintypes.h"
#include "plat/ui/messages.h"

class CWnd;


// Hides (FALSE) or shows (TRUE) the mouse cursor over the application's windows; calls
// nest as a counter. Returns the new display count (>= 0: shown).
int ShowCursor(BOOL show);
// The state of a key: the high-order bit (value < 0) when it is down. Only the Shift,
// Control and Alt keys (0x10, 0x11, 0x12) are known; other keys read as up.
short GetKeyState(int virtualKey);  // VK_SHIFT, VK_CONTROL, VK_MENU

namespace plat::ui {
// The pointer's shape over a window (and its children that keep their own default): the
// sizing arrows point north-south, west-east, north-west to south-east, north-east to
// south-west, and all four ways. Drawn is a picture of the viewer's own (winmetrics.h); it is
// only reported, never set by shape.
enum class CursorShape { Arrow, IBeam, Cross, Wait, SizeNS, SizeWE, SizeNWSE, SizeNESW, SizeAll, Drawn };
void SetWindowCursor(CWnd* window, CursorShape shape);
CursorShape GetWindowCursor(const CWnd* window);
}  // namespace plat::ui
