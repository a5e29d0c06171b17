// Drawing a vector image into a device context, one layer at a time, on screen or on a page.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "VectorImage.h"
#include "ViewVirtual.h"
#include "VectorLabel.h"
#include "plat/ui/dc.h"
#include "plat/ui/polyfill.h"
#include "plat/ui/print.h"
#include "plat/ui/wnd.h"

namespace {

// Points held in a buffer on the stack; lines longer than this are drawn in pieces, larger
// polygons use the heap.
constexpr int kPiece = 8192;
constexpr int kHeadroom = 1000;

// Record coordinates to device points for one call.
struct Mapper {
    // The scroll offset is taken off first, then the result is divided by scale, the record units
    // per pixel. With scrollX = 10 and scale = 2, a is 20; x = 51 gives (51 - 20) / 2 = 15.5, so u
    // is 15, and with originX = 5 the device x is 20.
    CViewVirtual* view;
    bool affine;
    int originX, originY;
    int a, b;  // trunc(scroll * scale)
    double scale;
    int m;  // -1 on a page whose y axis points up

    // Without an active affine transform the coordinates pass unchanged, and view, which may then
    // be null, is not touched.
    void project(double& x, double& y) const {
        if (!affine) return;
        SPoint p{x, y};
        view->AffineDirect(p, 0);
        x = p.x;
        y = p.y;
    }
    // The cast cuts toward zero, so a coordinate less than one pixel before the edge also gives 0.
    int u(double x) const { return static_cast<int>((x - a) / scale); }
    int v(double y) const { return static_cast<int>((y - b) / scale); }
    // m turns the whole y, origin included: originY = 100 and v = 30 give -130 on a page whose
    // axis points up.
    POINT device(double x, double y) const { return POINT{originX + u(x), m * (originY + v(y))}; }
    // Points, lines, circles and texts: coordinates truncated first.
    POINT deviceInt(double x, double y) const {
        project(x, y);
        return device(std::trunc(x), std::trunc(y));
    }
    // Keeps the fraction that deviceInt drops, which shows once scale is below 1: with a = 0 and
    // scale = 0.5, x = 51.9 lands on 103 here and on 102 there.
    POINT deviceFloat(double x, double y) const {
        project(x, y);
        return device(x, y);
    }
};

int scaled(int size, const PrintOptions* options) {
    if (!options) return size;
    return std::max(1, static_cast<int>(size * options->factor));
}

// Keeps the objects a part selects and puts the previous ones back.
class Selection {
public:
    explicit Selection(CDC* dc) : dc_(dc) {}
    // A context that had no pen or brush selected gets a stock one back: it must not keep
    // pointing at this part's own objects once they are gone.
    ~Selection() {
        // This body runs before pen_, brush_ and font_ are destroyed, so the context has let go of
        // them by the time they are deleted.
        if (oldPen_) dc_->SelectObject(oldPen_);
        else if (penSelected_) dc_->SelectStockObject(BLACK_PEN);
        if (oldBrush_) dc_->SelectObject(oldBrush_);
        else if (brushSelected_) dc_->SelectStockObject(WHITE_BRUSH);
        if (oldFont_) dc_->SelectObject(oldFont_);
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;
    void pen(int style, int width, COLORREF colour) {
        pen_.CreatePen(style, width, colour);
        CPen* old = dc_->SelectObject(&pen_);
        // Only the first selection meets the context's own pen; a later one would get back pen_
        // itself.
        if (!penSelected_) oldPen_ = old;
        penSelected_ = true;
    }
    void brush(COLORREF colour) {
        brush_.CreateSolidBrush(colour);
        selectBrush(&brush_);
    }
    void hatch(int style, COLORREF colour) {
        brush_.CreateHatchBrush(style, colour);
        selectBrush(&brush_);
    }
    void hollow() {
        CBrush* old = static_cast<CBrush*>(dc_->SelectStockObject(NULL_BRUSH));
        if (!brushSelected_) oldBrush_ = old;
        brushSelected_ = true;
    }
    void font(const LOGFONTA& record) {
        plat::ui::CreateFontIndirect(font_, record);
        CFont* old = dc_->SelectObject(&font_);
        if (!oldFont_) oldFont_ = old;
    }

private:
    // Shared by brush and hatch, which both build brush_; a part calls one of them, once.
    void selectBrush(CBrush* b) {
        CBrush* old = dc_->SelectObject(b);
        if (!brushSelected_) oldBrush_ = old;
        brushSelected_ = true;
    }
    CDC* dc_;
    CPen pen_;
    CBrush brush_;
    CFont font_;
    CPen* oldPen_ = nullptr;
    CBrush* oldBrush_ = nullptr;
    bool penSelected_ = false, brushSelected_ = false;
    CFont* oldFont_ = nullptr;
};

// AddLayer zeroes the header, so a font with a byte other than zero was set by someone. Without
// one, texts keeps the font the context already has.
bool fontSet(const LOGFONTA& f) {
    const auto* b = reinterpret_cast<const unsigned char*>(&f);
    return std::any_of(b, b + sizeof f, [](unsigned char c) { return c != 0; });
}

// Style -2 fills with a solid brush, -1 draws outlines alone, and any other value is passed on as
// a hatch style. A polygon with k = 0 is one ring made of all its vertices.
void polygons(CDC* dc, const VectorImageHeader& h, const Mapper& map) {
    Selection sel(dc);
    sel.pen(PS_SOLID, 1, h.colourLimits);
    if (h.style == -2)
        sel.brush(h.colour);
    else if (h.style != -1)
        sel.hatch(h.style, h.colour);
    // Each part sets the background mode it needs, because the mode of the part before it stays in
    // the context. OPAQUE paints the gaps of a hatch.
    dc->SetBkMode(OPAQUE);
    POINT fixed[kPiece];
    std::vector<POINT> heap;
    for (const PolygonStruct* p = h.firstPolygon; p; p = p->next) {
        if (p->n <= 0 || p->k < 0) continue;
        POINT* buf = fixed;
        if (p->n > kPiece) {
            // The buffer only grows and serves the following polygons too: 9000 vertices make it
            // 10000 long, so a later 9500 fit without another allocation.
            if (heap.size() < static_cast<size_t>(p->n)) heap.resize(static_cast<size_t>(p->n) + kHeadroom);
            buf = heap.data();
        }
        const float* v = p->Vertices();
        for (int i = 0; i < p->n; ++i) buf[i] = map.deviceFloat(v[2 * i], v[2 * i + 1]);
        // Ring counts that do not add up to the vertices would read past the record.
        const int32_t* rings = p->RingCounts();
        // With 8 vertices, ring counts 5 and 4 add up to 9 and the polygon is passed over; 4 and 3
        // are accepted and the last vertex stays undrawn. The sum is 64-bit so that large counts
        // cannot wrap.
        int64_t sum = 0;
        bool ringsOk = true;
        for (int r = 0; r < p->k; ++r) {
            if (rings[r] < 0) ringsOk = false;
            sum += rings[r];
        }
        if (p->k > 0 && (!ringsOk || sum > p->n)) continue;
        if (h.style == -1) {
            if (p->k == 0) {
                // Polyline does not join the ends, so the outline closes only if the last vertex
                // repeats the first.
                dc->Polyline(buf, p->n);
                continue;
            }
            const POINT* at = buf;
            for (int r = 0; r < p->k; ++r) {
                dc->Polyline(at, rings[r]);
                at += rings[r];
            }
        } else if (p->k <= 1) {
            plat::ui::FillPolygon(dc, buf, p->k == 1 ? rings[0] : p->n, WINDING);
        } else {
            // All rings go into one call, since under WINDING an inner ring can cut a hole only
            // when it is filled together with the outer one.
            plat::ui::PolyPolygon(dc, buf, rings, p->k, WINDING);
        }
    }
}

void drawClosedLines(CDC* dc, const VectorImageHeader& h, const std::vector<VectorisedPolyLine>& lines,
                 const Mapper& map) {
    Selection sel(dc);
    sel.pen(PS_SOLID, 1, h.colourLimits);
    if (h.style == -2)
        sel.brush(h.colour);
    else if (h.style != -1)
        sel.hatch(h.style, h.colour);
    // Unlike in polygons, the gaps of a hatch let the drawing underneath show through.
    dc->SetBkMode(TRANSPARENT);
    std::vector<POINT> buf;
    for (const VectorisedPolyLine& line : lines) {
        // Two points or fewer enclose no area.
        if (line.size() <= 2) continue;
        buf.clear();
        for (const FloatPoint& p : line) buf.push_back(map.deviceFloat(p.x, p.y));
        if (h.style == -1)
            dc->Polyline(buf.data(), static_cast<int>(buf.size()));
        else
            plat::ui::FillPolygon(dc, buf.data(), static_cast<int>(buf.size()), WINDING);
    }
}

void points(CDC* dc, const VectorImageHeader& h, const Mapper& map, int width, int height,
            const PrintOptions* options) {
    // A layer keeps style -1 from AddLayer until it is given another, so until then its points are
    // not drawn.
    if (h.style < 0 || h.style > 4) return;
    // Size 4 gives half = 3 on screen. Ellipse and Rectangle leave out their right and bottom
    // edges, which the extra 1 in right and bottom makes up for: the mark spans X - 3 to X + 3,
    // seven pixels centred on the point.
    const int half = scaled((h.size + 3) / 2, options);
    Selection sel(dc);
    if (h.style != 0) sel.pen(PS_SOLID, 1, h.style == 4 ? h.colour : h.colourLimits);
    if (h.style >= 1 && h.style <= 3) sel.brush(h.colour);
    dc->SetBkMode(OPAQUE);
    const int m = map.m;
    for (const Point* p = h.firstPoint; p; p = p->next) {
        double x = p->x, y = p->y;
        map.project(x, y);
        x = std::trunc(x);
        y = std::trunc(y);
        const int u = map.u(x), v = map.v(y);
        // The test is on the centre, before the origin is added and y is turned, so a mark whose
        // centre lies just outside is dropped whole.
        if (u < 0 || u >= width || v < 0 || v >= height) continue;
        const int X = map.originX + u, Y = m * (map.originY + v);
        const int left = X - half, right = X + half + 1, top = Y - m * half, bottom = Y + m * (half + 1);
        switch (h.style) {
            case 0:
                // One SetPixel per pixel of the square, 49 calls for half = 3; no pen or brush is
                // involved.
                for (int j = -half; j <= half; ++j)
                    for (int i = -half; i <= half; ++i) dc->SetPixel(X + i, Y + j, h.colour);
                break;
            case 1:
                dc->Ellipse(left, top, right, bottom);
                break;
            case 2:
                dc->Rectangle(left, top, right, bottom);
                break;
            case 3: {
                const POINT tri[3] = {{left, bottom}, {X, top}, {right, bottom}};
                plat::ui::FillPolygon(dc, tri, 3, ALTERNATE);
                break;
            }
            case 4:
                dc->MoveTo(left, Y);
                // LineTo leaves out its end point, so with right = X + half + 1 both arms are
                // equally long.
                dc->LineTo(right, Y);
                dc->MoveTo(X, top);
                dc->LineTo(X, bottom);
                break;
        }
    }
}

void lines(CDC* dc, const VectorImageHeader& h, const Mapper& map, const PrintOptions* options) {
    Selection sel(dc);
    sel.pen(h.style, scaled(h.size, options), h.colour);
    dc->SetBkMode(TRANSPARENT);
    POINT buf[kPiece];
    for (const Line* l = h.firstLine; l; l = l->next) {
        const float* v = l->Vertices();
        int filled = 0;
        for (int i = 0; i < l->n; ++i) {
            buf[filled++] = map.deviceInt(v[2 * i], v[2 * i + 1]);
            // A full buffer is drawn only if more vertices follow, and its last point opens the
            // next piece so that the line has no gap. 10000 vertices go out as 8192 points and
            // then 1809, the first of them repeated.
            if (filled == kPiece && i + 1 < l->n) {
                dc->Polyline(buf, filled);
                buf[0] = buf[kPiece - 1];
                filled = 1;
            }
        }
        // A single leftover point makes no line; this also passes over lines of one vertex.
        if (filled > 1) dc->Polyline(buf, filled);
    }
}

void drawOpenLines(CDC* dc, const VectorImageHeader& h, const std::vector<VectorisedPolyLine>& list,
               const Mapper& map) {
    Selection sel(dc);
    sel.pen(PS_SOLID, 1, h.colourLimits);
    dc->SetBkMode(TRANSPARENT);
    std::vector<POINT> buf;
    for (const VectorisedPolyLine& line : list) {
        buf.clear();
        for (const FloatPoint& p : line) buf.push_back(map.deviceFloat(p.x, p.y));
        if (buf.size() >= 2) dc->Polyline(buf.data(), static_cast<int>(buf.size()));
    }
}

void circles(CDC* dc, const VectorImageHeader& h, const Mapper& map, const PrintOptions* options) {
    Selection sel(dc);
    sel.pen(h.style, scaled(h.size, options), h.colour);
    sel.brush(h.colour);
    dc->SetBkMode(OPAQUE);
    for (const Circle* c = h.firstCircle; c; c = c->next) {
        const POINT centre = map.deviceInt(c->x, c->y);
        // An affine transform moves the centre, but the radius depends on scale alone: radius 25
        // at scale 2 gives 12 pixels.
        const int r = static_cast<int>(c->radius / map.scale);
        if (c->filled) {
            dc->Ellipse(centre.x - r, centre.y - r, centre.x + r, centre.y + r);
        } else {
            // The hollow brush is selected for this one circle and the layer's brush put back, so
            // that the next filled circle finds it.
            CGdiObject* old = dc->SelectStockObject(NULL_BRUSH);
            dc->Ellipse(centre.x - r, centre.y - r, centre.x + r, centre.y + r);
            dc->SelectObject(old);
        }
    }
}

void texts(CDC* dc, const VectorImageHeader& h, const Mapper& map, int width, int height,
           const PrintOptions* options) {
    Selection sel(dc);
    if (fontSet(h.font)) {
        LOGFONTA f = h.font;
        // A printed font grows with the same factor as pen widths and point marks.
        if (options) f.lfHeight = static_cast<LONG>(f.lfHeight * options->factor);
        sel.font(f);
    }
    dc->SetBkMode((h.textAlign & 0x10000) ? TRANSPARENT : OPAQUE);
    // Selection looks after pen, brush and font but not colours, so these two are kept here and
    // restored after the loop.
    const COLORREF oldBk = dc->SetBkColor(h.colourBk);
    const COLORREF oldText = dc->SetTextColor(h.colour);
    const int m = map.m;
    for (const Text* t = h.firstText; t; t = t->next) {
        if (!t->label) continue;
        double x = t->x, y = t->y;
        map.project(x, y);
        const int tx = map.originX + map.u(std::trunc(x)), ty = map.originY + map.v(std::trunc(y));
        RECT box;
        UINT format = DT_SINGLELINE;
        // Bits 1 and 2 of textAlign choose centred and right, 4 and 8 middle and bottom; with
        // neither of a pair the text starts at the left or the top. The box only anchors the text:
        // centred at tx = 100 with width = 800 it runs from -700 to 900, whose middle is 100
        // again.
        if (h.textAlign & 1) {
            box.left = tx - width;
            box.right = tx + width;
            format |= DT_CENTER;
        } else if (h.textAlign & 2) {
            box.right = tx - h.horzTab;
            box.left = box.right - width;
            format |= DT_RIGHT;
        } else {
            box.left = tx + h.horzTab;
            box.right = box.left + width;
        }
        if (h.textAlign & 4) {
            box.top = m * (ty - height);
            box.bottom = m * (ty + height);
            format |= DT_VCENTER;
        } else if (h.textAlign & 8) {
            box.top = m * (ty + h.vertTab - height);
            box.bottom = m * (ty - h.vertTab);
            format |= DT_BOTTOM;
        } else {
            box.top = m * (ty + h.vertTab);
            box.bottom = m * (ty + h.vertTab + height);
        }
        // Length 0 means label is itself a null-terminated text. Otherwise LabelText puts the text
        // into buffer, and since DrawText gets -1 as length, it must end in a null within the 256
        // bytes.
        if (t->length == 0) {
            dc->DrawText(t->label, -1, &box, format);
        } else {
            char buffer[256];
            LabelText(t->label, t->length, t->kind, buffer);
            dc->DrawText(buffer, -1, &box, format);
        }
    }
    dc->SetBkColor(oldBk);
    dc->SetTextColor(oldText);
}

}  // namespace

int CVectorImage::PaintOneLayer(CDC* dc, int layer, BYTE*, int, int originX, int originY, int scrollX,
                                int scrollY, int width, int height, double scale, PrintOptions* options) {
    if (!created) return 0;
    // Only a missing image gives 0; an unusable context, layer or scale draws nothing and still
    // gives 1. Writing the test as !(scale > 0) also catches a NaN.
    if (!dc || !validLayer(layer) || !(scale > 0)) return 1;
    const VectorImageHeader& h = *header(layer);
    const Mapper map{view,
                     view && view->IsAffineActive() != 0,
                     originX,
                     originY,
                     static_cast<int>(scrollX * scale),
                     static_cast<int>(scrollY * scale),
                     scale,
                     options && options->yDown == 0 ? -1 : 1};
    const auto* closed = ClosedLines(layer);
    const auto* open = OpenLines(layer);
    // The order decides what covers what: filled areas come first and texts last, so labels stay
    // readable on top.
    if (h.numPolygons > 0) polygons(dc, h, map);
    if (closed && !closed->empty()) drawClosedLines(dc, h, *closed, map);
    if (h.numPoints > 0) points(dc, h, map, width, height, options);
    if (h.numLines > 0) lines(dc, h, map, options);
    if (open && !open->empty()) drawOpenLines(dc, h, *open, map);
    if (h.numCircles > 0) circles(dc, h, map, options);
    if (h.numTexts > 0) texts(dc, h, map, width, height, options);
    return 1;
}

int CVectorImage::Paint(CDC* dc, int layer, BYTE* data, int extra, int originX, int originY, int scrollX,
                        int scrollY, int width, int height, double scale) {
    if (!created) return 0;
    // Declared outside the if, so that the window's context lives until the drawing below is done
    // and is released on return.
    std::unique_ptr<CClientDC> client;
    if (!dc) {
        if (!owner || !owner->GetSafeHwnd()) return 0;
        client = std::make_unique<CClientDC>(owner);
        dc = client.get();
    }
    if (layer == -1) {
        // Layers are drawn by rising index, so a later one covers an earlier one. The paint mode
        // counts only here; a layer asked for by number is drawn even when switched off.
        for (int i = 0; i < layerCount; ++i)
            if (GetPaintMode(i))
                PaintOneLayer(dc, i, data, extra, originX, originY, scrollX, scrollY, width, height, scale,
                              nullptr);
    } else {
        PaintOneLayer(dc, layer, data, extra, originX, originY, scrollX, scrollY, width, height, scale, nullptr);
    }
    redraw = 0;
    return 1;
}

int CVectorImage::Print(CDC* dc, int layer, int originX, int originY, int scrollX, int scrollY, int width,
                        int height, double scale, PrintOptions* options) {
    // Chooses layers as Paint does but passes the options on, and leaves redraw alone, since the
    // window has not been brought up to date.
    if (!created) return 0;
    if (layer == -1) {
        for (int i = 0; i < layerCount; ++i)
            if (GetPaintMode(i))
                PaintOneLayer(dc, i, nullptr, 0, originX, originY, scrollX, scrollY, width, height, scale,
                              options);
    } else {
        PaintOneLayer(dc, layer, nullptr, 0, originX, originY, scrollX, scrollY, width, height, scale, options);
    }
    return 1;
}

// Turns a height in points into device units. One point is 2540 / 72 = 35.28 hundredths of a
// millimetre, so 12 becomes 423. The y axis of MM_HIMETRIC points up, so a positive height comes
// out negative, which LOGFONT reads as character height: about -16 at 96 dpi with the origin at
// the top left.
void ConvertFontToDP(HDC hdc, LOGFONTA* font) {
    CDC* dc = CDC::FromHandle(hdc);
    if (!dc || !font) return;
    const int old = dc->SetMapMode(MM_HIMETRIC);
    POINT p{0, static_cast<LONG>(font->lfHeight * 35.27777777777778)};
    dc->LPtoDP(&p, 1);
    // SetMapMode gives 0 on failure; the height then stays as it was, because p was not converted
    // in the right mode.
    if (old) {
        font->lfHeight = p.y;
        dc->SetMapMode(old);
    }
}
