#include "plat/ui/useractions.h"

#include <QSlider>

#include "plat/ui/controls.h"

namespace plat::ui {

void DragSliderTo(CSliderCtrl* slider, int position) {
    auto* s = slider ? qobject_cast<QSlider*>(slider->GetWidget()) : nullptr;
    if (!s) return;
    s->setSliderDown(true);
    s->setSliderPosition(position);
    s->setSliderDown(false);
}

}  // namespace plat::ui
