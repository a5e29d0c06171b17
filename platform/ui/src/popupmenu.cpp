/*
 * Shows a popup menu at a screen point and returns the chosen item's command, or 0 when the menu
 * is dismissed. An installed hook answers in place of the menu.
 */
#include "plat/ui/popupmenu.h"

#include <QAction>
#include <QMenu>
#include <mutex>

#include "plat/ui/wnd.h"

namespace plat::ui {

namespace {
std::mutex g_mutex;
PopupMenuHook g_hook;
}  // namespace

void SetPopupMenuTestHook(PopupMenuHook hook) {
    std::lock_guard lock(g_mutex);
    g_hook = std::move(hook);
}

UINT TrackPopupMenuAt(CWnd* owner, CPoint screen, const std::vector<MenuItem>& items) {
    PopupMenuHook hook;
    {
        // The hook is copied under the lock and called after it is released, so a hook may itself
        // call SetPopupMenuTestHook without deadlocking.
        std::lock_guard lock(g_mutex);
        hook = g_hook;
    }
    if (hook) return hook(items);
    QMenu menu(owner ? owner->GetWidget() : nullptr);
    for (const MenuItem& item : items) {
        QAction* a = menu.addAction(QString::fromUtf8(item.text.c_str()));
        a->setData(static_cast<uint>(item.command));
    }
    QAction* chosen = menu.exec(QPoint(screen.x, screen.y));
    return chosen ? chosen->data().toUInt() : 0;
}

}  // namespace plat::ui
