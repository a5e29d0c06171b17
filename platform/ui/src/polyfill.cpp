/*
 * Draws polygons with a CDC's painter and creates a font from a LOGFONTA record. Both polygon
 * calls turn Windows points and fill modes into Qt's, paint with the pen and brush the painter
 * currently holds, and return FALSE when there is no painter or point array.
 */
#include "plat/ui/polyfill.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include "plat/ui/dc.h"
#include "plat/ui/logfont.h"

namespace plat::ui {

namespace {
QPolygon polygonOf(const POINT* pts, int count) {
    QPolygon poly;
    poly.reserve(count);
    for (int i = 0; i < count; ++i) poly << QPoint(pts[i].x, pts[i].y);
    return poly;
}
Qt::FillRule ruleOf(int fillMode) { return fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill; }
}  // namespace

BOOL FillPolygon(CDC* dc, const POINT* points, int count, int fillMode) {
    QPainter* p = dc ? dc->painter() : nullptr;
    if (!p || !points || count < 2) return FALSE;
    p->drawPolygon(polygonOf(points, count), ruleOf(fillMode));
    return TRUE;
}

BOOL PolyPolygon(CDC* dc, const POINT* points, const int* counts, int rings, int fillMode) {
    QPainter* p = dc ? dc->painter() : nullptr;
    if (!p || !points || !counts || rings <= 0) return FALSE;
    // All rings share one path so that the fill rule works across them: under ALTERNATE, a ring
    // inside another cuts a hole.
    QPainterPath path;
    path.setFillRule(ruleOf(fillMode));
    const POINT* at = points;
    for (int r = 0; r < rings; ++r) {
        // Nothing has been drawn yet, so a negative count rejects the whole call.
        if (counts[r] < 0) return FALSE;
        if (counts[r] >= 2) {
            path.addPolygon(QPolygonF(polygonOf(at, counts[r])));
            path.closeSubpath();
        }
        // Rings of 0 or 1 points draw nothing, yet their points are still stepped over: with
        // counts 4, 1, 3 the last ring starts at points[5].
        at += counts[r];
    }
    p->drawPath(path);
    return TRUE;
}

BOOL CreateFontIndirect(CFont& font, const LOGFONTA& r) {
    // One char more than the 32 copied at most, so a name that fills lfFaceName still ends in a
    // zero.
    char face[33] = {};
    for (int i = 0; i < 32 && r.lfFaceName[i]; ++i) face[i] = r.lfFaceName[i];
    return font.CreateFont(r.lfHeight, r.lfWidth, r.lfEscapement, r.lfOrientation, r.lfWeight,
                           r.lfItalic, r.lfUnderline, r.lfStrikeOut, r.lfCharSet, r.lfOutPrecision,
                           r.lfClipPrecision, r.lfQuality, r.lfPitchAndFamily, face);
}

}  // namespace plat::ui
