#pragma once
// A copy of the whole screen: the primary screen's picture stretched onto a DC.
#include "plat/wintypes.h"

class CDC;

namespace plat::ui {

// Draws the primary screen, stretched to width x height, at (0, 0) of dc (pixels). FALSE and
// the DC untouched when the screen cannot be read.
BOOL CopyScreenTo(CDC* dc, int width, int height);

}  // namespace plat::ui
