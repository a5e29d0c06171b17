/*
 * Pins a window's widget to one height or lifts that limit; both calls return false without a
 * window or widget.
 */
#include "plat/ui/fixedheight.h"

#include <QWidget>

#include "plat/ui/wnd.h"

namespace plat::ui {

bool FixWindowHeight(CWnd* window, int height) {
    QWidget* w = window ? window->GetWidget() : nullptr;
    if (!w) return false;
    // Zero or less freezes the present height.
    w->setFixedHeight(height > 0 ? height : w->height());
    return true;
}

bool ReleaseWindowHeight(CWnd* window) {
    QWidget* w = window ? window->GetWidget() : nullptr;
    if (!w) return false;
    w->setMinimumHeight(0);
    w->setMaximumHeight(QWIDGETSIZE_MAX);
    return true;
}

}  // namespace plat::ui
