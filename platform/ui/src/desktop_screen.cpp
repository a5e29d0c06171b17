/*
 * Reads the primary screen's rectangle and pins a window above others, with the Qt calls run on
 * the user-interface thread.
 */
#include "plat/ui/desktop.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "plat/ui/app.h"
#include "plat/ui/wnd.h"

namespace plat::ui {

RECT DesktopRect() {
    RECT r{0, 0, 0, 0};
    RunOnUiThread([&] {
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            const QRect g = s->geometry();
            // The right and bottom edges are exclusive: a 1920 pixel wide screen at 0 gives right
            // 1920.
            r = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
        }
    });
    return r;
}

void KeepOnTop(CWnd* window) {
    RunOnUiThread([&] {
        QWidget* w = window ? window->GetWidget() : nullptr;
        if (!w) return;
        const bool shown = w->isVisible();
        w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (shown) w->show();  // changing the flags hides the window
    });
}

}  // namespace plat::ui
