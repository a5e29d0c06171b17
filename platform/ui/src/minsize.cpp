/*
 * Sets and reads a window's minimum size on the UI thread, taking negative sizes as 0 and
 * reporting 0 x 0 for a window without a widget.
 */
#include "plat/ui/minsize.h"

#include <QWidget>

#include "plat/ui/app.h"
#include "plat/ui/wnd.h"

namespace plat::ui {

void SetMinimumClientSize(CWnd* window, int cx, int cy) {
    QWidget* w = window ? window->GetWidget() : nullptr;
    if (!w) return;
    RunOnUiThread([&] { w->setMinimumSize(cx > 0 ? cx : 0, cy > 0 ? cy : 0); });
}

void GetMinimumClientSize(const CWnd* window, int* cx, int* cy) {
    QWidget* w = window ? window->GetWidget() : nullptr;
    int x = 0, y = 0;
    if (w) RunOnUiThread([&] {
        x = w->minimumWidth();
        y = w->minimumHeight();
    });
    // Either pointer may be null when only one size is wanted.
    if (cx) *cx = x;
    if (cy) *cy = y;
}

}  // namespace plat::ui
