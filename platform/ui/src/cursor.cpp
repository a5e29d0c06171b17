#include "plat/ui/cursor.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>

namespace {
int g_displayCount = 0;
}

int ShowCursor(BOOL show) {
    if (show) {
        if (++g_displayCount == 0 && qApp) QGuiApplication::restoreOverrideCursor();
    } else {
        if (g_displayCount-- == 0 && qApp) QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    }
    return g_displayCount;
}

short GetKeyState(int vk) {
    if (!qApp) return 0;
    const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    bool down = false;
    switch (vk) {
        case 0x10: down = m & Qt::ShiftModifier; break;
        case 0x11: down = m & Qt::ControlModifier; break;
        case 0x12: down = m & Qt::AltModifier; break;
        default: break;
    }
    return down ? static_cast<short>(0x8000) : 0;
}
