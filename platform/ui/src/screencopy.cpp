/*
 * Grabs the primary screen and draws it into a device context, stretched to the given size. It
 * works on the UI thread and returns FALSE when the screen, the painter or the picture is
 * unavailable.
 */
#include "plat/ui/screencopy.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include "plat/ui/app.h"
#include "plat/ui/dc.h"

namespace plat::ui {

BOOL CopyScreenTo(CDC* dc, int width, int height) {
    if (!dc || width <= 0 || height <= 0) return FALSE;
    BOOL done = FALSE;
    RunOnUiThread([&] {
        QScreen* screen = QGuiApplication::primaryScreen();
        QPainter* painter = dc->painter();
        if (!screen || !painter) return;
        const QPixmap picture = screen->grabWindow(0);
        if (picture.isNull()) return;
        painter->save();
        // Makes width and height count device pixels from the top left corner, whatever mapping is
        // set; save and restore give the caller's state back.
        painter->resetTransform();
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter->drawPixmap(QRect(0, 0, width, height), picture);
        painter->restore();
        done = TRUE;
    });
    return done;
}

}  // namespace plat::ui
