#pragma once
// What a user does to a control, for the tests that drive dialogs: a slider dragged to a
// position (the control then notifies its parent as during a drag); the mouse wheel turned
// with the pointer at a screen point.
#include "plat/mfc/geometry.h"
#include "plat/wintypes.h"

class CSliderCtrl;

namespace plat::ui {

void DragSliderTo(CSliderCtrl* slider, int position);
// A wheel turn of delta (120 a notch, positive away from the user) delivered as the toolkit
// delivers it: to the widget under the screen point, whether or not it has the focus, and on
// to its parents while none takes it. FALSE when no window of the application is there.
BOOL TurnWheelAt(POINT screen, int delta);

}  // namespace plat::ui
