/*
 * Implements GDI-like pens, brushes, fonts, bitmaps and device contexts on Qt's painter classes. A
 * GDI object holds its Qt counterpart in a GdiData, and a CDC keeps borrowed pointers to the
 * selected objects plus the drawing state in its State. Drawing needs a live QPainter, which
 * beginOn opens on a selected bitmap's image or a window's surface image and endPainting closes. A
 * pen, brush, font, mapping mode or origin set while no painter exists is kept, and beginOn
 * applies it to the next one.
 */
#include "plat/ui/dc.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QScreen>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

#include "internal.h"
#include "pixelrows.h"
#include "plat/module.h"
#include "plat/resources.h"
#include "window_widgets.h"

namespace plat::ui {

// One record serves the four object types. kind says which Qt member is meaningful, and the DC
// code checks it before it downcasts or selects an object.
struct GdiData {
    enum Kind { Pen, Brush, Font, Bitmap } kind;
    QPen pen;
    QBrush brush;
    QFont font;
    QImage image;
    // For a DIB section, image is only a view of this buffer, so the two must live and die
    // together. It stays empty for other bitmaps, which is how GetBits tells them apart.
    std::vector<uchar> bits;  // owned pixels of a DIB section
};

QFont fontOf(const CFont* font) {
    return font && font->data() ? font->data()->font : QApplication::font();
}

}  // namespace plat::ui

using plat::ui::GdiData;
using plat::ui::toQColor;

CGdiObject::CGdiObject() = default;
CGdiObject::~CGdiObject() = default;
BOOL CGdiObject::DeleteObject() {
    const bool had = m_data != nullptr;
    m_data.reset();
    return had;
}
// The handle is the address of the wrapper object itself, so FromHandle is a plain cast back, and
// a handle is valid only while that object stays where it is. An object without data has a null
// handle.
HGDIOBJ CGdiObject::GetSafeHandle() const {
    return m_data ? reinterpret_cast<HGDIOBJ>(const_cast<CGdiObject*>(this)) : nullptr;
}
CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) {
    return reinterpret_cast<CGdiObject*>(h);
}

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    static constexpr Qt::PenStyle styles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                              Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen};
    m_data = std::make_unique<GdiData>(GdiData{GdiData::Pen, {}, {}, {}, {}, {}});
    QPen pen(toQColor(color));
    // The style value indexes the table, so the table order must follow the PS_ constants up to
    // PS_NULL; anything outside that range draws solid.
    pen.setStyle(style >= 0 && style <= PS_NULL ? styles[style] : Qt::SolidLine);
    // Width 0 is one device pixel whatever the mapping.
    if (width <= 0) {
        pen.setWidth(0);
        pen.setCosmetic(true);
    } else {
        pen.setWidth(width);
    }
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    m_data->pen = pen;
    return TRUE;
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
    m_data =
        std::make_unique<GdiData>(GdiData{GdiData::Brush, {}, QBrush(toQColor(color)), {}, {}, {}});
    return TRUE;
}

BOOL CBrush::CreateHatchBrush(int hatch, COLORREF color) {
    static constexpr Qt::BrushStyle styles[] = {Qt::HorPattern,   Qt::VerPattern,
                                                Qt::FDiagPattern, Qt::BDiagPattern,
                                                Qt::CrossPattern, Qt::DiagCrossPattern};
    m_data = std::make_unique<GdiData>(
        GdiData{GdiData::Brush,
                {},
                QBrush(toQColor(color),
                       hatch >= 0 && hatch <= HS_DIAGCROSS ? styles[hatch] : Qt::SolidPattern),
                {},
                {},
                {}});
    return TRUE;
}

BOOL CFont::CreateFont(int height, int, int, int, int weight, BYTE italic, BYTE underline,
                       BYTE strikeOut, BYTE, BYTE, BYTE, BYTE, BYTE, const char* faceName) {
    QFont f(faceName && *faceName ? QString::fromUtf8(faceName) : QApplication::font().family());
    // A negative height is used as the pixel size, a positive one is scaled to 80 percent: -16 and
    // 20 both give 16. A height of 1 would be cut to 0, so the result is held at 1 or more; 0
    // keeps Qt's default size.
    if (height != 0) f.setPixelSize(std::max(1, height < 0 ? -height : height * 8 / 10));
    f.setWeight(weight >= FW_BOLD ? QFont::Bold : QFont::Normal);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeOut);
    m_data = std::make_unique<GdiData>(GdiData{GdiData::Font, {}, {}, f, {}, {}});
    return TRUE;
}

BOOL CFont::CreatePointFont(int pointSize, const char* faceName, CDC*) {
    QFont f(faceName && *faceName ? QString::fromUtf8(faceName) : QApplication::font().family());
    // The size arrives in tenths of a point, so 95 gives 9.5. Zero and negative sizes become 0.1,
    // as Qt rejects sizes that are not positive.
    f.setPointSizeF(std::max(1, pointSize) / 10.0);
    m_data = std::make_unique<GdiData>(GdiData{GdiData::Font, {}, {}, f, {}, {}});
    return TRUE;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height) {
    if (width <= 0 || height <= 0) return FALSE;
    QImage img(width, height, QImage::Format_RGB32);
    if (img.isNull()) return FALSE;
    img.fill(Qt::black);
    m_data = std::make_unique<GdiData>(GdiData{GdiData::Bitmap, {}, {}, {}, img, {}});
    return TRUE;
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT, UINT bitsPerPixel, const void* bits) {
    if (!CreateCompatibleBitmap(nullptr, width, height)) return FALSE;
    if (bits && bitsPerPixel == 32)
        for (int y = 0; y < height; ++y)
            std::memcpy(m_data->image.scanLine(y),
                        static_cast<const uchar*>(bits) + static_cast<size_t>(y) * width * 4,
                        static_cast<size_t>(width) * 4);
    return TRUE;
}

// Returns the start of the pixel buffer so that callers can write into the image directly. Rows
// run from the top down, three bytes per pixel, and the pointer is good until the object is
// deleted or given new data.
BYTE* CBitmap::CreateDIBSection24(int width, int height) {
    if (width <= 0 || height <= 0 || width > 65536 || height > 65536) return nullptr;
    // Rounds each row up to a multiple of four bytes: a width of 5 needs 15 bytes and gets 16.
    const int stride = (width * 3 + 3) & ~3;
    auto d = std::make_unique<GdiData>(GdiData{GdiData::Bitmap, {}, {}, {}, {}, {}});
    d->bits.assign(static_cast<size_t>(stride) * static_cast<size_t>(height), 0);
    // The image must be built over the final buffer, after assign has sized it. Moving the
    // unique_ptr below leaves the GdiData in place, so the image's pointer stays right.
    d->image = QImage(d->bits.data(), width, height, stride, QImage::Format_BGR888);
    m_data = std::move(d);
    return m_data->bits.data();
}

CSize CBitmap::GetBitmapDimension() const {
    return m_data ? CSize(m_data->image.width(), m_data->image.height()) : CSize();
}
int CBitmap::GetStride() const {
    return m_data ? static_cast<int>(m_data->image.bytesPerLine()) : 0;
}
BYTE* CBitmap::GetBits() const {
    return m_data && !m_data->bits.empty() ? m_data->bits.data() : nullptr;
}

namespace {
// What a DC draws with before anything is selected: a black pen one device pixel wide (in any
// mapping) and a white brush.
QPen DefaultPen() {
    QPen pen(Qt::black);
    pen.setCosmetic(true);
    return pen;
}
QBrush DefaultBrush() {
    return QBrush(Qt::white);
}

// Finds the resource in the given module, or through the global lookup when module is null, and
// decodes it. data is replaced only once decoding has worked, so a failed load leaves the old
// bitmap.
BOOL loadPicture(std::unique_ptr<GdiData>& data, HINSTANCE module, const char* type, UINT id) {
    const plat::BinaryResource* res =
        module ? module->FindResource(type, id) : plat::FindResourceData(type, id);
    if (!res || res->bytes.empty()) return FALSE;
    QImage img;
    if (!img.loadFromData(res->bytes.data(), static_cast<int>(res->bytes.size()), "PNG"))
        return FALSE;
    data = std::make_unique<GdiData>(GdiData{GdiData::Bitmap, {}, {}, {}, {}, {}});
    data->image = img.convertToFormat(QImage::Format_ARGB32);
    return TRUE;
}
}  // namespace

BOOL CBitmap::LoadBitmap(HINSTANCE module, UINT id) {
    return loadPicture(m_data, module, "BITMAP", id);
}
BOOL CBitmap::LoadPNG(HINSTANCE module, UINT id) {
    return loadPicture(m_data, module, "PNG", id);
}

COLORREF CBitmap::GetPixel(int x, int y) const {
    if (!m_data || !m_data->image.valid(x, y)) return CLR_INVALID;
    return plat::ui::fromQColor(m_data->image.pixelColor(x, y));
}

BOOL CBitmap::SetPixel(int x, int y, COLORREF colour) {
    if (!m_data || !m_data->image.valid(x, y)) return FALSE;
    m_data->image.setPixelColor(x, y, toQColor(colour));
    return TRUE;
}

namespace plat::ui {
const QImage* bitmapImage(const CBitmap* bitmap) {
    return bitmap && bitmap->data() && bitmap->data()->kind == GdiData::Bitmap
               ? &bitmap->data()->image
               : nullptr;
}
}  // namespace plat::ui

// The selected objects are borrowed, so they must outlive their selection; null means the default.
// The stock objects belong to the State itself, so pointers to them last as long as the DC.
struct CDC::State {
    std::unique_ptr<QPainter> painter;
    int mapMode = 1;
    QImage* image = nullptr;  // the surface when it is an image
    CPen* pen = nullptr;
    CBrush* brush = nullptr;
    CFont* font = nullptr;
    CBitmap* bitmap = nullptr;
    CPen stockPens[3];
    CBrush stockBrushes[3];
    COLORREF text = RGB(0, 0, 0), bk = RGB(255, 255, 255);
    int bkMode = OPAQUE, rop = R2_COPYPEN;
    QPoint pos;
    int saved = 0;
    bool memory = false;
    QPoint viewportOrg;
};

CDC::CDC() : m_s(std::make_unique<State>()) {
    m_hDC = GetSafeHdc();
    m_s->stockPens[0].CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    m_s->stockPens[1].CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    m_s->stockPens[2].CreatePen(PS_NULL, 1, 0);
    m_s->stockBrushes[0].CreateSolidBrush(RGB(255, 255, 255));
    m_s->stockBrushes[1].CreateSolidBrush(RGB(0, 0, 0));
    m_s->stockBrushes[2].CreateSolidBrush(0);
    // Created as a normal brush first so that it has data of the Brush kind and passes the
    // selection check; only then is its Qt brush swapped for one that paints nothing.
    m_s->stockBrushes[2].data()->brush = QBrush(Qt::NoBrush);
}

CDC::~CDC() {
    endPainting();
}

QPainter* CDC::painter() const {
    return m_s->painter.get();
}
QImage* CDC::surfaceImage() const {
    return m_s->image;
}

// Opens a painter on the device and hands it the state the DC has gathered. With a null device, or
// one Qt cannot paint on, the DC is left without painter and image.
void CDC::beginOn(QPaintDevice* device) {
    endPainting();
    if (!device) return;
    m_s->painter = std::make_unique<QPainter>(device);
    if (!m_s->painter->isActive()) {
        m_s->painter.reset();
        return;
    }
    m_s->image = device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    m_s->painter->setPen(m_s->pen && m_s->pen->data() ? m_s->pen->data()->pen : DefaultPen());
    m_s->painter->setBrush(m_s->brush && m_s->brush->data() ? m_s->brush->data()->brush : DefaultBrush());
    m_s->painter->setFont(plat::ui::fontOf(m_s->font));
    // A new painter starts with no transform, which is what mode 1 means here, so only the other
    // mode has to be set again.
    if (m_s->mapMode != 1) {
        const int mode = m_s->mapMode;
        m_s->mapMode = 1;
        SetMapMode(mode);
    }
    if (!m_s->viewportOrg.isNull()) SetViewportOrg(m_s->viewportOrg.x(), m_s->viewportOrg.y());
}

void CDC::endPainting() {
    if (m_s && m_s->painter) m_s->painter->end();
    if (m_s) {
        m_s->painter.reset();
        m_s->image = nullptr;
    }
}

BOOL CDC::CreateCompatibleDC(CDC*) {
    m_s->memory = true;
    return TRUE;
}

BOOL CDC::DeleteDC() {
    endPainting();
    m_s->bitmap = nullptr;
    return TRUE;
}

// Dispatches on the stored kind. A null has no kind and is taken as a request to deselect the
// bitmap, whereas the typed pen, brush and font overloads read null as a return to the default.
CGdiObject* CDC::SelectObject(CGdiObject* object) {
    if (!object) return SelectObject(static_cast<CBitmap*>(nullptr));
    if (!object->data()) return nullptr;
    switch (object->data()->kind) {
        case GdiData::Pen: return SelectObject(static_cast<CPen*>(object));
        case GdiData::Brush: return SelectObject(static_cast<CBrush*>(object));
        case GdiData::Font: return SelectObject(static_cast<CFont*>(object));
        case GdiData::Bitmap: return SelectObject(static_cast<CBitmap*>(object));
    }
    return nullptr;
}

namespace {
// An object of the expected kind, or null as the request to go back to the default.
bool Selectable(const CGdiObject* object, GdiData::Kind kind) {
    return !object || (object->data() && object->data()->kind == kind);
}
}  // namespace

// Returns the earlier selection, which is null when the default was in use; passing that null back
// as a CPen pointer restores the default. A rejected pen also returns null but changes nothing.
CPen* CDC::SelectObject(CPen* pen) {
    if (!Selectable(pen, GdiData::Pen)) return nullptr;
    CPen* old = std::exchange(m_s->pen, pen);
    if (QPainter* p = painter()) p->setPen(pen ? pen->data()->pen : DefaultPen());
    return old;
}

CBrush* CDC::SelectObject(CBrush* brush) {
    if (!Selectable(brush, GdiData::Brush)) return nullptr;
    CBrush* old = std::exchange(m_s->brush, brush);
    if (QPainter* p = painter()) p->setBrush(brush ? brush->data()->brush : DefaultBrush());
    return old;
}

CFont* CDC::SelectObject(CFont* font) {
    if (!Selectable(font, GdiData::Font)) return nullptr;
    CFont* old = std::exchange(m_s->font, font);
    if (QPainter* p = painter()) p->setFont(plat::ui::fontOf(font));
    return old;
}

// Selecting a bitmap makes its image the drawing surface. The painter and the surface pointer
// refer into the bitmap's data, so deselect it before deleting or recreating it.
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    if (!bitmap) {
        if (!m_s->memory) return nullptr;
        CBitmap* old = std::exchange(m_s->bitmap, nullptr);
        endPainting();
        return old;
    }
    if (!Selectable(bitmap, GdiData::Bitmap)) return nullptr;
    CBitmap* old = std::exchange(m_s->bitmap, bitmap);
    beginOn(&bitmap->data()->image);
    return old;
}

CGdiObject* CDC::SelectStockObject(int index) {
    switch (index) {
        case WHITE_PEN:
            return SelectObject(&m_s->stockPens[0]);
        case BLACK_PEN:
            return SelectObject(&m_s->stockPens[1]);
        case NULL_PEN:
            return SelectObject(&m_s->stockPens[2]);
        case WHITE_BRUSH:
            return SelectObject(&m_s->stockBrushes[0]);
        case BLACK_BRUSH:
            return SelectObject(&m_s->stockBrushes[1]);
        case NULL_BRUSH:
            return SelectObject(&m_s->stockBrushes[2]);
        default:
            return nullptr;
    }
}

COLORREF CDC::SetTextColor(COLORREF c) {
    return std::exchange(m_s->text, c);
}
COLORREF CDC::GetTextColor() const {
    return m_s->text;
}
COLORREF CDC::SetBkColor(COLORREF c) {
    return std::exchange(m_s->bk, c);
}
COLORREF CDC::GetBkColor() const {
    return m_s->bk;
}
int CDC::SetBkMode(int mode) {
    return std::exchange(m_s->bkMode, mode);
}
int CDC::GetBkMode() const {
    return m_s->bkMode;
}

int CDC::SetROP2(int mode) {
    const int old = std::exchange(m_s->rop, mode);
    if (QPainter* p = painter()) {
        QPainter::CompositionMode m = QPainter::CompositionMode_SourceOver;
        if (mode == R2_XORPEN) m = QPainter::RasterOp_SourceXorDestination;
        if (mode == R2_NOTXORPEN) m = QPainter::RasterOp_NotSourceXorDestination;
        if (mode == R2_NOT) m = QPainter::RasterOp_NotDestination;
        if (mode == R2_MERGEPEN) m = QPainter::RasterOp_SourceOrDestination;
        p->setCompositionMode(m);
    }
    return old;
}

BOOL CDC::TextOut(int x, int y, const char* text, int count) {
    QPainter* p = painter();
    if (!p || !text) return FALSE;
    // count is in bytes of UTF-8, not characters, and a negative value means up to the terminating
    // null.
    const QString s = QString::fromUtf8(text, count < 0 ? -1 : count);
    const QFontMetrics fm(p->font());
    if (m_s->bkMode == OPAQUE)
        p->fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()), toQColor(m_s->bk));
    p->save();
    p->setPen(toQColor(m_s->text));
    // y is the top of the text but Qt places the baseline, so the ascent is added: y 10 with an
    // ascent of 12 draws at 22.
    p->drawText(QPoint(x, y + fm.ascent()), s);
    p->restore();
    return TRUE;
}

int CDC::DrawText(const char* text, int count, LPRECT rect, UINT format) {
    if (!text || !rect) return 0;
    const QString s = QString::fromUtf8(text, count < 0 ? -1 : count);
    // Where flags conflict, centre wins over right and vertical centre over bottom; with none of
    // them the text goes to the top left.
    int flags = (format & DT_CENTER)  ? Qt::AlignHCenter
                : (format & DT_RIGHT) ? Qt::AlignRight
                                      : Qt::AlignLeft;
    flags |= (format & DT_VCENTER)  ? Qt::AlignVCenter
             : (format & DT_BOTTOM) ? Qt::AlignBottom
                                    : Qt::AlignTop;
    if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
    if (format & DT_SINGLELINE) flags |= Qt::TextSingleLine;
    QPainter* p = painter();
    const QFontMetrics fm(p ? p->font() : plat::ui::fontOf(m_s->font));
    const QRect r(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    const QRect need = fm.boundingRect(r, flags, s);
    // Measuring only resizes the rectangle from its fixed top left corner and draws nothing. It
    // comes before the painter check, so it works on a DC that has no surface.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + need.width();
        rect->bottom = rect->top + need.height();
        return need.height();
    }
    if (!p) return 0;
    if (m_s->bkMode == OPAQUE) p->fillRect(need, toQColor(m_s->bk));
    p->save();
    p->setPen(toQColor(m_s->text));
    p->drawText(r, flags, s);
    p->restore();
    return need.height();
}

CSize CDC::GetTextExtent(const char* text, int count) const {
    const QFontMetrics fm(painter() ? painter()->font() : plat::ui::fontOf(m_s->font));
    return CSize(fm.horizontalAdvance(QString::fromUtf8(text ? text : "", count < 0 ? -1 : count)),
                 fm.height());
}

// The current position lives in the DC, not in the painter, so it carries over when another
// surface is selected.
CPoint CDC::MoveTo(int x, int y) {
    const CPoint old(m_s->pos.x(), m_s->pos.y());
    m_s->pos = QPoint(x, y);
    return old;
}

BOOL CDC::LineTo(int x, int y) {
    if (QPainter* p = painter()) p->drawLine(m_s->pos, QPoint(x, y));
    m_s->pos = QPoint(x, y);
    return painter() != nullptr;
}

BOOL CDC::Rectangle(int l, int t, int r, int b) {
    QPainter* p = painter();
    if (!p) return FALSE;
    // r and b are exclusive, and a Qt outline reaches one past the rectangle's width. With l 0 and
    // r 10 the width passed is 9, and a one-pixel pen covers columns 0 to 9.
    p->drawRect(QRect(l, t, r - l - 1, b - t - 1));
    return TRUE;
}

BOOL CDC::Ellipse(int l, int t, int r, int b) {
    QPainter* p = painter();
    if (!p) return FALSE;
    p->drawEllipse(QRect(l, t, r - l - 1, b - t - 1));
    return TRUE;
}

namespace {
QPolygon polygonOf(const POINT* pts, int count) {
    QPolygon poly;
    for (int i = 0; i < count; ++i) poly << QPoint(pts[i].x, pts[i].y);
    return poly;
}
}  // namespace

BOOL CDC::Polygon(const POINT* points, int count) {
    QPainter* p = painter();
    if (!p || !points || count < 2) return FALSE;
    p->drawPolygon(polygonOf(points, count));
    return TRUE;
}

BOOL CDC::Polyline(const POINT* points, int count) {
    QPainter* p = painter();
    if (!p || !points || count < 2) return FALSE;
    p->drawPolyline(polygonOf(points, count));
    return TRUE;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF c) {
    if (QImage* img = surfaceImage(); img && img->valid(x, y)) {
        painter()->fillRect(QRect(x, y, 1, 1), toQColor(c));
        return c;
    }
    if (QPainter* p = painter()) p->fillRect(QRect(x, y, 1, 1), toQColor(c));
    return c;
}

// Coordinates index the image directly, so they are device pixels and ignore the mapping mode and
// the origin.
COLORREF CDC::GetPixel(int x, int y) const {
    QImage* img = surfaceImage();
    if (!img || !img->valid(x, y)) return 0xFFFFFFFF;
    return plat::ui::fromQColor(img->pixelColor(x, y));
}

void CDC::FillSolidRect(LPCRECT r, COLORREF c) {
    if (r) FillSolidRect(r->left, r->top, r->right - r->left, r->bottom - r->top, c);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF c) {
    // The fill colour also becomes the background colour and stays so for later opaque text.
    m_s->bk = c;
    if (QPainter* p = painter()) p->fillRect(QRect(x, y, cx, cy), toQColor(c));
}

void CDC::FillRect(LPCRECT r, CBrush* brush) {
    if (QPainter* p = painter(); p && r && brush && brush->data())
        p->fillRect(QRect(r->left, r->top, r->right - r->left, r->bottom - r->top),
                    brush->data()->brush);
}

void CDC::FrameRect(LPCRECT r, CBrush* brush) {
    QPainter* p = painter();
    if (!p || !r || !brush || !brush->data()) return;
    const QBrush& b = brush->data()->brush;
    const int w = r->right - r->left, h = r->bottom - r->top;
    // Four strips one unit thick, all inside the rectangle, since right and bottom are exclusive:
    // for 0 to 10 the far strips lie at 9. The brush fills them, so the selected pen plays no
    // part.
    p->fillRect(QRect(r->left, r->top, w, 1), b);
    p->fillRect(QRect(r->left, r->bottom - 1, w, 1), b);
    p->fillRect(QRect(r->left, r->top, 1, h), b);
    p->fillRect(QRect(r->right - 1, r->top, 1, h), b);
}

namespace {
// SRCCOPY of a 24-bit DIB onto a 32-bit image at the same size, the pixels converted straight
// into the destination's rows (Qt's own path converts each span twice). False when the
// painter's state (a scale, opacity, a source part outside the bitmap ...) needs Qt's path;
// nothing is drawn then.
bool CopyDibRows(QPainter& p, const QRect& target, const QImage& src, const QRect& from) {
    QPaintDevice* device = p.device();
    if (!device || device->devType() != QInternal::Image) return false;
    auto& dst = *static_cast<QImage*>(device);
    const QImage::Format f = dst.format();
    if (src.format() != QImage::Format_BGR888 ||
        (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 &&
         f != QImage::Format_ARGB32_Premultiplied))
        return false;
    // Equal sizes rule out scaling, and containment keeps the reads inside the source. A shared
    // destination is refused because scanLine would first copy its pixels, and the rows would then
    // go to a buffer the painter does not draw on.
    if (target.isEmpty() || target.size() != from.size() || !src.rect().contains(from) || p.opacity() != 1.0 ||
        src.devicePixelRatio() != 1.0 || dst.devicePixelRatio() != 1.0 || !dst.isDetached())
        return false;
    const QTransform t = p.combinedTransform();
    if (t.type() > QTransform::TxTranslate) return false;
    const int dx = static_cast<int>(t.dx()), dy = static_cast<int>(t.dy());
    // A fractional offset such as 2.5 is cut to 2 by the cast and no longer matches, so it goes to
    // Qt's path.
    if (dx != t.dx() || dy != t.dy()) return false;
    // The clip region is in logical coordinates like target, so it is applied before the shift to
    // device pixels. The final intersection with the image bounds keeps the writes inside the
    // destination.
    QRegion area(target);
    if (p.hasClipping()) area &= p.clipRegion();
    area = area.translated(dx, dy) & dst.rect();
    // Device pixel (x, y) takes source pixel (x + sx, y + sy).
    const int sx = from.x() - target.x() - dx, sy = from.y() - target.y() - dy;
    for (const QRect& r : area)
        for (int y = r.top(); y <= r.bottom(); ++y)
            plat::ui::Bgr24ToRgb32(src.constScanLine(y + sy) + 3 * (r.left() + sx),
                                   reinterpret_cast<uint32_t*>(dst.scanLine(y)) + r.left(),
                                   r.width());
    return true;
}
}  // namespace

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop) {
    return StretchBlt(x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc,
                     int srcWidth, int srcHeight, DWORD rop) {
    QPainter* p = painter();
    if (!p) return FALSE;
    const QRect target(x, y, width, height);
    // These two need no source, so they are handled before a missing source DC is turned down.
    if (rop == BLACKNESS || rop == WHITENESS) {
        p->fillRect(target, rop == BLACKNESS ? Qt::black : Qt::white);
        return TRUE;
    }
    const QImage* img = src ? src->surfaceImage() : nullptr;
    if (!img) return FALSE;
    if (rop == SRCCOPY && CopyDibRows(*p, target, *img, QRect(xSrc, ySrc, srcWidth, srcHeight)))
        return TRUE;
    // The blit's own raster operation replaces the one set by SetROP2, so the painter's mode is
    // kept here and put back after drawing.
    const auto mode = p->compositionMode();
    switch (rop) {
        case SRCINVERT:
            p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            break;
        case SRCAND:
            p->setCompositionMode(QPainter::RasterOp_SourceAndDestination);
            break;
        case SRCPAINT:
            p->setCompositionMode(QPainter::RasterOp_SourceOrDestination);
            break;
        default:
            p->setCompositionMode(QPainter::CompositionMode_Source);
            break;
    }
    p->drawImage(target, *img, QRect(xSrc, ySrc, srcWidth, srcHeight));
    p->setCompositionMode(mode);
    return TRUE;
}

// Mode 1 leaves units as pixels. Mode 3 counts 2540 units to the inch with y growing upwards: at
// 96 dpi, (2540, 2540) maps to (96, -96) before the origin is added. Other modes return 0 and
// change nothing.
int CDC::SetMapMode(int mode) {
    if (mode != 1 && mode != 3) return 0;
    const int old = m_s->mapMode;
    m_s->mapMode = mode;
    if (QPainter* p = painter()) {
        if (mode == 3) {
            const double kx = p->device()->logicalDpiX() / 2540.0;
            const double ky = p->device()->logicalDpiY() / 2540.0;
            p->setWorldTransform(QTransform::fromScale(kx, -ky));
        } else {
            p->setWorldTransform(QTransform());
        }
    }
    return old;
}

int CDC::GetMapMode() const {
    return m_s->mapMode;
}

CPoint CDC::SetViewportOrg(int x, int y) {
    const CPoint old(m_s->viewportOrg.x(), m_s->viewportOrg.y());
    m_s->viewportOrg = QPoint(x, y);
    if (QPainter* p = painter()) {
        // The window/viewport pair of the painter applies after the mapping mode's scale.
        const QRect window(0, 0, std::max(1, p->device()->width()),
                           std::max(1, p->device()->height()));
        // Window and viewport get the same size, so the pair only shifts and does not scale.
        p->setWindow(window);
        p->setViewport(window.translated(x, y));
    }
    return old;
}

CPoint CDC::GetViewportOrg() const {
    return CPoint(m_s->viewportOrg.x(), m_s->viewportOrg.y());
}

namespace {
QTransform logicalToDevice(const QPainter* p, int mapMode, QPoint viewportOrg) {
    // A live painter already combines mapping and origin. Without one the same order is built by
    // hand, scale first and then origin, at an assumed 96 dpi: in mode 3 with origin (10, 100),
    // the point (2540, 2540) gives (106, 4).
    if (p) return p->combinedTransform();
    QTransform t = QTransform::fromTranslate(viewportOrg.x(), viewportOrg.y());
    if (mapMode == 3) t = QTransform::fromScale(96 / 2540.0, -96 / 2540.0) * t;
    return t;
}
}  // namespace

// Converts in place with the inverse of the LPtoDP transform, rounding to the nearest integer. In
// mode 3 at 96 dpi a pixel spans about 26 units, so going to device points and back can move a
// point by about 13.
void CDC::DPtoLP(LPPOINT points, int count) const {
    const QTransform t = logicalToDevice(painter(), m_s->mapMode, m_s->viewportOrg).inverted();
    for (int i = 0; i < count; ++i) {
        const QPointF q = t.map(QPointF(points[i].x, points[i].y));
        points[i].x = static_cast<LONG>(std::lround(q.x()));
        points[i].y = static_cast<LONG>(std::lround(q.y()));
    }
}

void CDC::LPtoDP(LPPOINT points, int count) const {
    const QTransform t = logicalToDevice(painter(), m_s->mapMode, m_s->viewportOrg);
    for (int i = 0; i < count; ++i) {
        const QPointF q = t.map(QPointF(points[i].x, points[i].y));
        points[i].x = static_cast<LONG>(std::lround(q.x()));
        points[i].y = static_cast<LONG>(std::lround(q.y()));
    }
}

// Returns the new depth. The count is kept beside the painter's own stack so that a RestoreDC with
// no save before it is refused.
int CDC::SaveDC() {
    if (QPainter* p = painter()) p->save();
    return ++m_s->saved;
}

BOOL CDC::RestoreDC(int) {
    if (m_s->saved <= 0) return FALSE;
    --m_s->saved;
    if (QPainter* p = painter()) p->restore();
    return TRUE;
}

// Answers for the primary screen whatever the DC draws on, and assumes 96 dpi when there is no
// screen.
int CDC::GetDeviceCaps(int index) const {
    QScreen* screen = QGuiApplication::primaryScreen();
    switch (index) {
        case LOGPIXELSX:
            return screen ? static_cast<int>(screen->logicalDotsPerInchX()) : 96;
        case LOGPIXELSY:
            return screen ? static_cast<int>(screen->logicalDotsPerInchY()) : 96;
        case HORZRES:
            return screen ? screen->size().width() : 0;
        case VERTRES:
            return screen ? screen->size().height() : 0;
        default:
            return 0;
    }
}

// Window DCs draw on the window's surface image, which its paint shows.
namespace {
// The surface belongs to the window's state, not to the DC, so what one DC draws is still there
// for the next. A change of widget size replaces it with a blank one in the window colour, and the
// earlier drawing is lost.
QImage* windowSurface(CWnd* wnd) {
    if (!wnd || !wnd->GetWidget()) return nullptr;
    auto& st = plat::ui::WindowState::get(wnd);
    const QSize size = wnd->GetWidget()->size();
    if (st.surface.size() != size) {
        // A QImage of size zero cannot be painted on, so each side is at least 1.
        st.surface = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        st.surface.fill(wnd->GetWidget()->palette().color(QPalette::Window));
    }
    return &st.surface;
}
}  // namespace

CPaintDC::CPaintDC(CWnd* wnd) {
    beginOn(windowSurface(wnd));
    if (QPainter* p = painter(); p && wnd && wnd->GetWidget()) {
        const auto& st = plat::ui::WindowState::get(wnd);
        // The clip can only be set after beginOn has opened the painter. It limits drawing to the
        // area being repainted.
        if (st.inPaint && !st.paintRegion.isEmpty()) p->setClipRegion(st.paintRegion);
    }
}
CPaintDC::~CPaintDC() {
    endPainting();
}

CClientDC::CClientDC(CWnd* wnd) : m_wnd(wnd) {
    beginOn(windowSurface(wnd));
}
CClientDC::~CClientDC() {
    endPainting();
    // Drawing outside a paint changes only the surface image, so the widget is asked to repaint
    // and show it. CPaintDC does not ask, since that would schedule a new paint from within each
    // paint.
    if (QWidget* w = m_wnd ? m_wnd->GetWidget() : nullptr) w->update();
}
