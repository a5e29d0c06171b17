/*
 * Clips and draws turned text through a device context's QPainter, and does nothing when there is
 * no painter.
 */
#include "plat/ui/drawing.h"

#include <QFontMetrics>
#include <QPainter>

#include "internal.h"

namespace plat::ui {

void IntersectClip(CDC* dc, const RECT& r) {
    QPainter* p = dc ? dc->painter() : nullptr;
    if (!p) return;
    p->setClipRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), Qt::IntersectClip);
}

void ClearClip(CDC* dc) {
    QPainter* p = dc ? dc->painter() : nullptr;
    if (p) p->setClipping(false);
}

void DrawTurnedText(CDC* dc, int x, int y, const char* text, int angleTenths) {
    QPainter* p = dc ? dc->painter() : nullptr;
    if (!p || !text) return;
    const QString s = QString::fromUtf8(text);
    const QFontMetrics fm(p->font());
    p->save();
    p->setPen(toQColor(dc->GetTextColor()));
    p->translate(x, y);
    // QPainter turns clockwise for positive degrees, so the sign is changed: 900 becomes -90 and
    // the text reads upwards.
    p->rotate(-angleTenths / 10.0);
    // Centres the text on x, with its baseline through y.
    p->drawText(QPoint(-fm.horizontalAdvance(s) / 2, 0), s);
    p->restore();
}

}  // namespace plat::ui
