/*
 * Win32-style cursor and modifier-key calls on top of Qt. ShowCursor keeps a process-wide count
 * and blanks the cursor through an application override, while SetWindowCursor and GetWindowCursor
 * translate between CursorShape and the cursor set on one widget. Without a QApplication,
 * ShowCursor still counts and GetKeyState returns 0.
 */
#include "plat/ui/cursor.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QWidget>

#include "plat/ui/wnd.h"

namespace {
int g_displayCount = 0;
}

int ShowCursor(BOOL show) {
    // The cursor is hidden while the count is below zero, so only the crossings touch Qt: hiding
    // at 0 gives -1 and sets one override, showing at -1 gives 0 and removes it. Deeper nesting
    // only counts, which keeps the overrides paired.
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

namespace plat::ui {

void SetWindowCursor(CWnd* window, CursorShape shape) {
    QWidget* w = window ? window->GetWidget() : nullptr;
    if (!w) return;
    switch (shape) {
        case CursorShape::Arrow: w->unsetCursor(); break;
        case CursorShape::IBeam: w->setCursor(Qt::IBeamCursor); break;
        case CursorShape::Cross: w->setCursor(Qt::CrossCursor); break;
        case CursorShape::Wait: w->setCursor(Qt::WaitCursor); break;
        case CursorShape::SizeNS: w->setCursor(Qt::SizeVerCursor); break;
        case CursorShape::SizeWE: w->setCursor(Qt::SizeHorCursor); break;
        case CursorShape::SizeNWSE: w->setCursor(Qt::SizeFDiagCursor); break;
        case CursorShape::SizeNESW: w->setCursor(Qt::SizeBDiagCursor); break;
        case CursorShape::SizeAll: w->setCursor(Qt::SizeAllCursor); break;
        case CursorShape::Drawn: break;
    }
}

CursorShape GetWindowCursor(const CWnd* window) {
    const QWidget* w = window ? window->GetWidget() : nullptr;
    // Arrow is stored as no cursor at all, so a widget without WA_SetCursor reads back as Arrow
    // and not as what it inherits from its parent.
    if (!w || !w->testAttribute(Qt::WA_SetCursor)) return CursorShape::Arrow;
    switch (w->cursor().shape()) {
        case Qt::IBeamCursor: return CursorShape::IBeam;
        case Qt::CrossCursor: return CursorShape::Cross;
        case Qt::WaitCursor: return CursorShape::Wait;
        case Qt::SizeVerCursor: return CursorShape::SizeNS;
        case Qt::SizeHorCursor: return CursorShape::SizeWE;
        case Qt::SizeFDiagCursor: return CursorShape::SizeNWSE;
        case Qt::SizeBDiagCursor: return CursorShape::SizeNESW;
        case Qt::SizeAllCursor: return CursorShape::SizeAll;
        case Qt::BitmapCursor: return CursorShape::Drawn;
        default: return CursorShape::Arrow;
    }
}

}  // namespace plat::ui
