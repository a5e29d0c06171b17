#pragma once
// Where the mouse cursor is now, in screen coordinates.
#include "plat/mfc/geometry.h"
#include "plat/wintypes.h"

BOOL GetCursorPos(LPPOINT point);
