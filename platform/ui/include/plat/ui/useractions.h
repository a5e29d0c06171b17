#pragma once
// What a user does to a control, for the tests that drive dialogs: a slider dragged to a
// position (the control then notifies its parent as during a drag).
class CSliderCtrl;

namespace plat::ui {

void DragSliderTo(CSliderCtrl* slider, int position);

}  // namespace plat::ui
