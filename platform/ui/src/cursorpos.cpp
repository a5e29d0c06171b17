/*
 * Fetches the global mouse position through RunOnUiThread; a null point gives FALSE.
 */
#include "plat/ui/cursorpos.h"

#include <QCursor>

#include "plat/ui/app.h"

BOOL GetCursorPos(LPPOINT point) {
    if (!point) return FALSE;
    plat::ui::RunOnUiThread([&] {
        const QPoint p = QCursor::pos();
        point->x = p.x();
        point->y = p.y();
    });
    return TRUE;
}
