/*
 * Finds the place of a list cell on screen and plays mouse clicks and key presses into windows as
 * Qt events. A click first asks for the cell's rectangle and then sends events to its middle, so
 * both share the same checks on item and column. The work on widgets runs through RunOnUiThread
 * with results captured by reference, which needs that call to finish before it returns.
 */
#include "plat/ui/listcells.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>

#include "plat/ui/app.h"
#include "plat/ui/messages.h"

namespace plat::ui {

BOOL GetListCellRect(const CListCtrl& list, int item, int subItem, RECT* rect) {
    BOOL ok = FALSE;
    RunOnUiThread([&] {
        auto* t = qobject_cast<QTreeWidget*>(list.GetWidget());
        if (!t || !rect || item < 0 || item >= t->topLevelItemCount() || subItem < 0 ||
            subItem >= t->columnCount())
            return;
        QTreeWidgetItem* row = t->topLevelItem(item);
        // The row supplies the vertical extent and the header section the horizontal one, both in
        // viewport coordinates.
        QRect r = t->visualItemRect(row);
        const int x = t->header()->sectionViewportPosition(subItem);
        const int w = t->header()->sectionSize(subItem);
        // Viewport to widget coordinates.
        const QPoint offset = t->viewport()->mapTo(t, QPoint(0, 0));
        *rect = RECT{x + offset.x(), r.top() + offset.y(), x + w + offset.x(),
                     r.bottom() + 1 + offset.y()};
        ok = TRUE;
    });
    return ok;
}

BOOL ClickListCell(CListCtrl& list, int item, int subItem, bool doubleClick) {
    RECT r{};
    if (!GetListCellRect(list, item, subItem, &r)) return FALSE;
    RunOnUiThread([&] {
        // The cast needs no check, since GetListCellRect has just succeeded on the same list.
        auto* t = qobject_cast<QTreeWidget*>(list.GetWidget());
        QWidget* v = t->viewport();
        // A cell of {10, 20, 110, 40} is hit at (60, 30), mapped back to the viewport, which is
        // where the item view takes its mouse events.
        const QPointF at = QPointF(v->mapFrom(t, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)));
        const QPointF global = QPointF(v->mapToGlobal(at.toPoint()));
        const auto send = [&](QEvent::Type type) {
            // The last button argument is the state after the event, hence none held on release.
            QMouseEvent e(type, at, global, Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
            QApplication::sendEvent(v, &e);
        };
        send(QEvent::MouseButtonPress);
        send(QEvent::MouseButtonRelease);
        if (doubleClick) {
            // In Qt the double click event replaces the second press, so it follows a full click
            // and needs its own release.
            send(QEvent::MouseButtonDblClick);
            send(QEvent::MouseButtonRelease);
        }
    });
    return TRUE;
}

BOOL PressKey(CWnd& window, UINT virtualKey) {
    int key = 0;
    QString text;
    if (virtualKey == VK_RETURN) {
        key = Qt::Key_Return;
        text = "\r";
    } else if (virtualKey == VK_ESCAPE) {
        key = Qt::Key_Escape;
        text = QString(QChar(27));
    } else if (virtualKey >= '0' && virtualKey <= '9') {
        // '7' becomes Key_0 + 7 with the text "7"; edit fields insert the text, not the key code.
        key = Qt::Key_0 + static_cast<int>(virtualKey - '0');
        text = QString(QChar(static_cast<char16_t>(virtualKey)));
    } else {
        return FALSE;
    }
    BOOL ok = FALSE;
    RunOnUiThread([&] {
        QWidget* w = window.GetWidget();
        if (!w) return;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &release);
        // TRUE means the events were delivered, not that the window made use of them.
        ok = TRUE;
    });
    return ok;
}

}  // namespace plat::ui
