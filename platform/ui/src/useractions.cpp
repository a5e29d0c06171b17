#include "plat/ui/useractions.h"

#include <QApplication>
#include <QSlider>
#include <QWheelEvent>

#include "plat/ui/app.h"

#include "plat/ui/controls.h"

namespace plat::ui {

void DragSliderTo(CSliderCtrl* slider, int position) {
    auto* s = slider ? qobject_cast<QSlider*>(slider->GetWidget()) : nullptr;
    if (!s) return;
    s->setSliderDown(true);
    s->setSliderPosition(position);
    s->setSliderDown(false);
}

BOOL TurnWheelAt(POINT screen, int delta) {
    BOOL ok = FALSE;
    RunOnUiThread([&] {
        const QPoint global(screen.x, screen.y);
        QWidget* target = QApplication::widgetAt(global);
        if (!target) return;
        QWheelEvent e(QPointF(target->mapFromGlobal(global)), QPointF(global), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &e);
        ok = TRUE;
    });
    return ok;
}

}  // namespace plat::ui
