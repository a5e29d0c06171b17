/*
 * Draws the graph window and handles its mouse input. Layout computes the plot rectangle and the
 * full view from the series; zooming and panning then change m_view, which the pixel mapping
 * reads. Such changes end in Changed, which marks the cached picture stale and repaints. OnPaint
 * renders the picture through RenderTo and DrawGraph when it is stale or absent, copies it to the
 * screen and draws the overlay and zoom band on top. SaveBitmap uses the same RenderTo, so a saved
 * file holds the graph without overlay or band.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "GraphScale.h"
#include "GraphWnd.h"
#include "ToolStrings.h"
#include "plat/ui/cursor.h"
#include "plat/ui/drawing.h"
#include "plat/ui/filedialog.h"
#include "plat/ui/msgbox.h"
#include "plat/ui/popupmenu.h"

namespace {

// COLORREF holds blue in the high byte and red in the low one, so 0x0000FF is red and 0xFF0000 is
// blue.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;
constexpr UINT kCmdFit = 256;
constexpr UINT kCmdSave = 257;

// Selects an object for a scope; puts back what it replaced, or a stock object when nothing
// was selected before (a null selection would take the bitmap out of a memory DC, and the DC
// must hold no pointer to a drawing object that goes away).
class Selection {
public:
    // Declare the drawing object before its Selection: destructors run in reverse order, so the
    // object leaves the DC before it is destroyed. A negative stock index means nothing is put in
    // when there was no earlier object.
    Selection(CDC* dc, CGdiObject* object, int stock) : m_dc(dc), m_stock(stock) {
        m_old = dc->SelectObject(object);
    }
    ~Selection() {
        if (m_old)
            m_dc->SelectObject(m_old);
        else if (m_stock >= 0)
            m_dc->SelectStockObject(m_stock);
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    CDC* m_dc;
    CGdiObject* m_old;
    int m_stock;
};

// Fills with the given colour but outlines with whatever pen the DC holds, so callers choose the
// pen first.
void Circle(CDC* dc, CPoint c, int r, COLORREF fill) {
    CBrush brush(fill);
    Selection b(dc, &brush, WHITE_BRUSH);
    dc->Ellipse(c.x - r, c.y - r, c.x + r, c.y + r);
}

CString Printf(const std::string& format, double v) {
    char buf[64];
    // MakeTickFormat may return an empty format, which falls back to "%g". Text longer than the
    // buffer is cut, not overrun.
    std::snprintf(buf, sizeof buf, format.empty() ? "%g" : format.c_str(), v);
    return CString(buf);
}

}  // namespace

COLORREF CGraphWnd::CurveColour(int i) {
    static const COLORREF kColours[5] = {0x000000, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFF0000};
    // The colours repeat after five curves, and adding 5 keeps a negative index in range: 7 gives
    // entry 2, -1 gives entry 4.
    return kColours[((i % 5) + 5) % 5];
}

CGraphWnd::CGraphWnd() {
    // A face every system has (the picture's metrics only need a sans face of 12 pixels).
    m_font.CreateFont(12, 0, 0, 0, 0, 0, 0, 0, 204, 0, 0, 0, 0, "Arial");
}

CGraphWnd::~CGraphWnd() = default;

// Takes ownership of the series and frees the one held before. Null clears the graph; clearing an
// empty one does nothing and causes no repaint.
void CGraphWnd::SetGraphData(SGraphData* series) {
    if (!m_series && !series) return;
    m_series.reset(series);
    ReinitView();
}

// Goes back to the full view. Without a window it uses the size from the last Layout, so a graph
// can still be laid out for rendering off the screen.
void CGraphWnd::ReinitView() {
    RECT r{0, 0, m_client.right, m_client.bottom};
    if (GetSafeHwnd()) GetClientRect(&r);
    Layout(r.right - r.left, r.bottom - r.top, nullptr);
}

void CGraphWnd::SetViewRange(double x0, double x1, double y0, double y1) {
    m_view[0] = x0;
    m_view[1] = x1;
    m_view[2] = y0;
    m_view[3] = y1;
    Changed();
}

// Call after any change that alters the picture. Without the flag OnPaint would copy the old
// bitmap again. UpdateWindow paints before returning, so the caller's state must already be
// consistent.
void CGraphWnd::Changed() {
    m_flags |= GWF_REDRAW;
    if (GetSafeHwnd()) {
        Invalidate(FALSE);
        UpdateWindow();
    }
}

// Measures a very large and a very small number in the X range's label format, to leave room for
// whatever zooming brings up. With "%.0f" the texts are "100000000000" and "0". The width returned
// is the larger of the two, boxWidth that of the first. m_view must be set before the call.
int CGraphWnd::LabelWidth(CDC* dc, int* halfHeight, int* boxWidth) const {
    const std::string f = MakeTickFormat(m_view[0], m_view[1]);
    const CString a = Printf(f, 1e11), b = Printf(f, 1e-14);
    const CSize sa = dc->GetTextExtent(a), sb = dc->GetTextExtent(b);
    if (halfHeight) *halfHeight = std::max(sa.cy, sb.cy) / 2 + 2;
    if (boxWidth) *boxWidth = sa.cx;
    return std::max(sa.cx, sb.cx);
}

// Sets the client and plot rectangles and resets the view to the whole series, so a resize also
// drops any zoom or pan.
void CGraphWnd::Layout(int width, int height, CDC* measure) {
    m_client = RECT{0, 0, std::max(0, width), std::max(0, height)};
    m_plot = m_client;
    const int pw = m_plot.right - m_plot.left, ph = m_plot.bottom - m_plot.top;
    if (m_series) {
        double x0 = m_series->v_dGetMinXValue(-1), x1 = m_series->v_dGetMaxXValue(-1);
        const double y0 = m_series->v_dGetMinYValue(-1), y1 = m_series->v_dGetMaxYValue(-1);
        // Leaves 12 pixels' worth of value above and below, reckoned on the full client height: 0
        // to 100 over 300 pixels gives a margin of 4, so -4 to 104.
        const double my = ph > 0 ? (y1 - y0) * 12 / ph : 0;
        m_full[2] = y0 - my;
        m_full[3] = y1 + my;
        if (m_flags & GWF_INTEGER_X) {
            // Whole-number X gets no margin and at most one unit per pixel of client width. With
            // values from 0 to 5000 in a window 800 wide, the first view ends at 800 and the rest
            // is reached by panning.
            if (x1 - x0 > pw) x1 = x0 + pw;
            m_full[0] = x0;
            m_full[1] = x1;
        } else {
            const double mx = pw > 0 ? (x1 - x0) * 12 / pw : 0;
            m_full[0] = x0 - mx;
            m_full[1] = x1 + mx;
        }
    } else {
        m_full[0] = m_full[2] = 0;
        m_full[1] = m_full[3] = 1;
    }
    // Must come before the measuring below, since LabelWidth takes its format from m_view.
    std::copy(m_full, m_full + 4, m_view);
    int w = 0;
    if (measure) {
        w = LabelWidth(measure, nullptr, nullptr);
    } else {
        // Measured on a picture DC, as the window's own DC would.
        CBitmap bmp;
        CDC dc;
        if (bmp.CreateDIBSection24(1, 1) && dc.CreateCompatibleDC(nullptr)) {
            CBitmap* old = dc.SelectObject(&bmp);
            w = LabelWidth(&dc, nullptr, nullptr);
            dc.SelectObject(old);
        }
    }
    const int n = m_series ? m_series->v_iGetGraphCnt() : 0;
    // Room for the title above, the Y labels on the right, and the X labels and legend rows below.
    // A 640 by 400 window with two curves and w = 70 gets a plot from 3 to 564 across and from 24
    // to 346 down. In a small window the edges can cross, so users of the plot test its size
    // first.
    m_plot.left += 3;
    m_plot.right -= w + 6;
    m_plot.top += 24;
    m_plot.bottom -= 18 * (n + 1);
    Changed();
}

int CGraphWnd::XPixel(double x) const {
    return ValueToPixelX(x, m_plot.left, m_plot.right, m_view[0], m_view[1]);
}
int CGraphWnd::YPixel(double y) const {
    return ValueToPixelY(y, m_plot.top, m_plot.bottom, m_view[2], m_view[3]);
}

// Paints from back to front: the axes step fills the plot with white and so must come before the
// curves, and the title comes after DrawSeries has lifted its clip. A view with its Y ends
// reversed is put in order first, because the axes need y1 above y0.
bool CGraphWnd::DrawGraph(CDC* dc, bool toBitmap) {
    if (!dc) return false;
    if (m_view[2] > m_view[3]) std::swap(m_view[2], m_view[3]);
    // The font outlives the DC, so a DC without an earlier font may keep it.
    Selection font(dc, &m_font, -1);
    dc->FillSolidRect(&m_client, kWhite);
    DrawAxes(dc, toBitmap);
    DrawSeries(dc, toBitmap);
    DrawTitleAndLegend(dc, toBitmap);
    return true;
}

bool CGraphWnd::DrawAxes(CDC* dc, bool) {
    if (!dc) return false;
    const RECT& p = m_plot;
    dc->FillSolidRect(&p, kWhite);
    CBrush frame(kBlack);
    dc->FrameRect(&p, &frame);
    CPen pen(PS_SOLID, 1, kBlack);
    Selection penSel(dc, &pen, BLACK_PEN);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(kBlack);
    const bool decibel = m_series && m_series->v_GetCType() == kCompDecibel;
    // In decibel mode the largest Y value of the series is the reference, so the peak reads 0 dB.
    const double r = m_series ? m_series->v_dGetMaxYValue(-1) : 0;
    const double x0 = m_view[0], x1 = m_view[1], y0 = m_view[2], y1 = m_view[3];
    const int L = p.left, R = p.right, T = p.top, B = p.bottom;
    int hh = 0, box = 0;
    const int w = LabelWidth(dc, &hh, &box);
    // X axis.
    const std::string fx = decibel ? MakeTickFormat(ToDecibel(y0, r), ToDecibel(y1, r)) : MakeTickFormat(x0, x1);
    const int half = w / 2 + 2;
    // One label for each 4 * half pixels: a plot 561 wide with w = 70 has half = 37 and nx = 3. A
    // zero here skips the axis, which also keeps NiceStep from dividing by zero.
    const int nx = R > L && half > 0 ? (R - L) / (4 * half) : 0;
    if (nx > 0 && x1 > x0) {
        const double step = NiceStep(x1 - x0, nx);
        // Starts at the multiple of step at or below x0, so labels are round numbers. With x0 = -4
        // and step 20 the first is -20, left of the plot, and is skipped below.
        const double start = std::floor(x0 / step) * step;
        for (int i = 0; i <= nx; ++i) {
            const double v = start + i * step;
            const int t = L + static_cast<int>(std::ceil((R - L) * (v - x0) / (x1 - x0)));
            if (t < L || t > R) continue;
            dc->MoveTo(t, T);
            dc->LineTo(t, B);
            // Centred under its tick, but whole inside the window: the plot starts only three
            // pixels in, so the text itself (not the wider box every label may need) moves
            // right as far as it would stick out of the window's left edge, or left as far as
            // it would pass its right edge; it stays by its tick.
            const CString text = Printf(fx, v);
            const int tw = static_cast<int>(dc->GetTextExtent(text).cx);
            const int first = static_cast<int>(m_client.left) + 2;  // a margin of two pixels
            const int last = static_cast<int>(m_client.right) - 2;
            int textLeft = std::min(t - tw / 2, last - tw);
            // A text 40 wide at tick 10 would start at -10 and is moved to 2. The left edge is
            // applied last, so it wins when both cannot be met.
            textLeft = std::max(textLeft, first);  // a window narrower than the text: its start
            RECT lb{textLeft - 2, B, textLeft + tw + 2, B + 16};
            dc->DrawText(text, &lb, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    }
    // Y axis.
    const int ny = B > T && hh > 0 ? (B - T) / (4 * hh) : 0;
    if (ny > 0 && y1 > y0) {
        // Draws one horizontal grid line and its label to the right of the plot, in the space
        // Layout kept free there.
        auto gridY = [&](int y, const CString& text) {
            dc->MoveTo(L, y);
            dc->LineTo(R, y);
            RECT lb{R + 2, y - hh, R + 4 + box, y + hh};
            dc->DrawText(text, &lb, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        };
        if (!decibel) {
            const std::string fy = MakeTickFormat(y0, y1);
            const double step = NiceStep(y1 - y0, ny);
            const double start = std::floor(y0 / step) * step;
            for (int i = 0; i <= ny; ++i) {
                const double v = start + i * step;
                const int y = B - static_cast<int>(std::ceil((B - T) * (v - y0) / (y1 - y0)));
                if (y >= T && y <= B) gridY(y, Printf(fy, v));
            }
        } else {
            const double d0 = ToDecibel(y0, r), d1 = ToDecibel(y1, r);
            const std::string fy = MakeTickFormat(d0, d1);
            // The step is negative, so A walks down from the top of the view. The plot stays
            // linear in value, so equal decibel steps close up towards the bottom. Starting tiny
            // and doubling finds a step that fits: 37 doublings bring it to about 1.4 dB.
            double s = -1e-11;
            double A = std::min(0.0, std::ceil(d1 / s) * s);
            // Far enough above the plot that the first line inside it is never taken as too close.
            int last = -4 * hh;
            // The step doubles while labels would crowd; a bound keeps a degenerate range finite.
            for (int guard = 0; A >= d0 && guard < 4096; ++guard) {
                // Back from decibels to a value, for placing the line: with r = 50, A = -20 gives
                // 5.
                const double C = r > 0 ? r * std::pow(10.0, A / 20) : 0;
                const int y = B - static_cast<int>(std::ceil((B - T) * (C - y0) / (y1 - y0)));
                if (y >= T && y <= B) {
                    if (y - last < 4 * hh) {
                        // Takes back the step that led to this crowded place; the line after the
                        // branch then tries again with the doubled one. The larger step is kept
                        // for the lines that follow.
                        A -= s;
                        s *= 2;
                    } else {
                        gridY(y, Printf(fy, A));
                        last = y;
                    }
                }
                A += s;
            }
        }
    }
    return true;
}

// Draws only the part of the curve near the view. Points left of the plot are skipped but the last
// is remembered, so the line enters from the correct direction. Drawing stops after the first
// point right of the plot. This relies on X values in ascending order; the clip set by DrawSeries
// cuts what sticks out.
void CGraphWnd::DrawPolyline(CDC* dc, int curve) {
    const int n = m_series->v_iGetValueCnt(curve);
    bool started = false, pending = false;
    CPoint pend;
    for (int i = 0; i < n; ++i) {
        double x = 0;
        const double y = m_series->v_dGetXYValue(i, &x, curve);
        const CPoint pt(XPixel(x), YPixel(y));
        if (pt.x < m_plot.left) {
            pend = pt;
            pending = true;
            continue;
        }
        if (!started) {
            dc->MoveTo(pending ? pend : pt);
            started = true;
            if (pending) dc->LineTo(pt);
        } else {
            dc->LineTo(pt);
        }
        if (pt.x > m_plot.right) break;
    }
}

// Circles each value in blue, then the reference values in red, so red covers blue where both fall
// on one point. v_GetRef gives an index into the curve's values, not a coordinate.
void CGraphWnd::DrawMarkers(CDC* dc, int curve, CPen* curvePen) {
    dc->SelectObject(curvePen);
    const int n = m_series->v_iGetValueCnt(curve);
    for (int i = 0; i < n; ++i) {
        double x = 0;
        const double y = m_series->v_dGetXYValue(i, &x, curve);
        Circle(dc, CPoint(XPixel(x), YPixel(y)), 3, kBlue);
    }
    const int refs = m_series->v_GetNumRef(curve);
    for (int k = 0; k < refs; ++k) {
        double x = 0;
        const double y = m_series->v_dGetXYValue(m_series->v_GetRef(static_cast<unsigned>(k), curve), &x, curve);
        Circle(dc, CPoint(XPixel(x), YPixel(y)), 3, kRed);
    }
}

// Draws the visible curves in one of four styles picked by m_starMode, m_sbas1 and m_sbas2, then
// each curve's control lines and points. Combinations outside the three special styles fall back
// to a polyline.
bool CGraphWnd::DrawSeries(CDC* dc, bool) {
    if (!dc) return false;
    if (!m_series) return true;
    plat::ui::IntersectClip(dc, m_plot);
    // The pen that stays selected between curves. The loop's own pens die at the end of each pass,
    // so holder is selected again before that; keep finally restores the DC's first pen.
    CPen holder(PS_SOLID, 1, kBlack);
    Selection keep(dc, &holder, BLACK_PEN);
    const int curves = m_series->v_iGetGraphCnt();
    for (int c = 0; c < curves; ++c) {
        if (!m_series->v_boolIsVisible(c)) continue;
        CPen pen(PS_SOLID, 1, CurveColour(c));
        CPen green(PS_SOLID, 1, kGreen);
        dc->SelectObject(&pen);
        const int n = m_series->v_iGetValueCnt(c);
        // Star style: lines run from one chosen value to each of the others. If m_starPoint is
        // outside this curve's values no star is drawn, but its control lines and points still
        // are.
        if (m_starMode == 1 && !m_sbas1 && !m_sbas2) {
            if (m_starPoint >= 0 && m_starPoint < n) {
                dc->SelectObject(&green);
                double x = 0;
                double y = m_series->v_dGetXYValue(m_starPoint, &x, c);
                const CPoint C(XPixel(x), YPixel(y));
                Circle(dc, C, 7, kRed);
                for (int i = 0; i < n; ++i) {
                    if (i == m_starPoint) continue;
                    y = m_series->v_dGetXYValue(i, &x, c);
                    const CPoint P(XPixel(x), YPixel(y));
                    // LineTo moves the current position, so each ray has to start from the centre
                    // again.
                    dc->MoveTo(C);
                    dc->LineTo(P);
                    Circle(dc, P, 5, kBlue);
                }
            }
        } else if (m_starMode != 1 && m_sbas1 && !m_sbas2) {
            dc->SelectObject(&green);
            // Segment style: the series names the two value indexes that each line joins.
            const int segs = m_series->v_GetNumSegments(c);
            for (int k = 0; k < segs; ++k) {
                unsigned a = 0, b = 0;
                m_series->v_GetIndexes(a, b, static_cast<unsigned>(k), c);
                double xa = 0, xb = 0;
                const double ya = m_series->v_dGetXYValue(static_cast<int>(a), &xa, c);
                const double yb = m_series->v_dGetXYValue(static_cast<int>(b), &xb, c);
                dc->MoveTo(XPixel(xa), YPixel(ya));
                dc->LineTo(XPixel(xb), YPixel(yb));
            }
            DrawMarkers(dc, c, &pen);
        } else if (m_starMode != 1 && !m_sbas1 && m_sbas2) {
            dc->SelectObject(&green);
            // Pair style: values 0 and 1 are joined, then 2 and 3, and so on. With five values the
            // last gets a marker but no line.
            for (int k = 0; k < n / 2; ++k) {
                double xa = 0, xb = 0;
                const double ya = m_series->v_dGetXYValue(2 * k, &xa, c);
                const double yb = m_series->v_dGetXYValue(2 * k + 1, &xb, c);
                dc->MoveTo(XPixel(xa), YPixel(ya));
                dc->LineTo(XPixel(xb), YPixel(yb));
            }
            DrawMarkers(dc, c, &pen);
        } else {
            DrawPolyline(dc, c);
        }
        // Control lines.
        CPen thick(PS_SOLID, 2, kBlack);
        dc->SelectObject(&thick);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(kBlack);
        const int lines = m_series->v_iGetControlLineCnt(c);
        for (int i = 0; i < lines; ++i) {
            bool horizontal = false;
            double value = 0;
            CString text;
            DWORD flags = 0;
            if (!m_series->v_boolGetControlLine(i, horizontal, value, text, flags, c)) continue;
            if (horizontal) {
                const int y = YPixel(value);
                // Lines outside the view are left out whole, so their text is not drawn either.
                if (y < m_plot.top || y > m_plot.bottom) continue;
                dc->MoveTo(m_plot.left, y);
                dc->LineTo(m_plot.right, y);
                if (!text.IsEmpty()) {
                    const CSize ts = dc->GetTextExtent(text);
                    // The text sits just above the line at its right end: the box ends 2 pixels
                    // above it and 2 short of the plot's edge.
                    RECT tr{m_plot.right - ts.cx - 4, y - ts.cy - 4, m_plot.right - 2, y - 2};
                    dc->DrawText(text, &tr, DT_CENTER | DT_SINGLELINE);
                }
            } else {
                const int x = XPixel(value);
                if (x < m_plot.left || x > m_plot.right) continue;
                dc->MoveTo(x, m_plot.top);
                dc->LineTo(x, m_plot.bottom);
            }
        }
        // Control points.
        dc->SelectObject(&pen);
        const int points = m_series->v_iGetControlPointCnt(c);
        for (int i = 0; i < points; ++i) {
            double x = 0, y = 0;
            CString text;
            DWORD flags = 0;
            if (!m_series->v_boolGetControlPoint(i, x, y, text, flags, c)) continue;
            const CPoint P(XPixel(x), YPixel(y));
            if (P.x < m_plot.left || P.x > m_plot.right || P.y < m_plot.top || P.y > m_plot.bottom) continue;
            // A hollow circle, so the curve stays visible inside it. The earlier brush goes back
            // at once, because later drawing fills with the current brush.
            CGdiObject* before = dc->SelectStockObject(NULL_BRUSH);
            dc->Ellipse(P.x - 3, P.y - 3, P.x + 3, P.y + 3);
            if (before)
                dc->SelectObject(before);
            else
                dc->SelectStockObject(WHITE_BRUSH);
            // The text needs flag 0x100; a point without it keeps just its circle.
            if (text.IsEmpty() || !(flags & 0x100)) continue;
            const CSize ts = dc->GetTextExtent(text);
            const int tw = ts.cx, th = ts.cy;
            int cx = P.x, base = P.y;
            if (flags & 0x04) cx -= 5;
            if (flags & 0x02) cx += 5;
            // These two set the centre anew from the point and so override the 5 pixel shifts
            // above, while the vertical flags below add up. A text 30 by 12 at point (100, 80)
            // with flags 0x102 has its centre at 105 and a box from (88, 61) to (122, 77).
            if (flags & 0x40) cx = P.x + tw / 2;
            if (flags & 0x80) cx = P.x - tw / 2;
            if (flags & 0x10) base -= 5;
            if (flags & 0x08) base += 5;
            if (flags & 0x20) base += th;
            RECT box{cx - tw / 2 - 2, base - th - 7, cx - tw / 2 + tw + 2, base - 3};
            CPen framePen(PS_SOLID, 1, kBlack);
            CBrush white(kWhite);
            dc->SelectObject(&framePen);
            {
                Selection fill(dc, &white, WHITE_BRUSH);
                dc->Rectangle(&box);
            }
            dc->DrawText(text, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            // framePen ends with this pass of the loop, so the curve's pen must be back in the DC
            // before then.
            dc->SelectObject(&pen);
        }
        dc->SelectObject(&holder);
    }
    // The title and legend lie outside the plot and would be cut off if the clip stayed on.
    plat::ui::ClearClip(dc);
    return true;
}

bool CGraphWnd::DrawTitleAndLegend(CDC* dc, bool) {
    if (!dc || !m_series) return false;
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(kBlack);
    const CString name = m_series->v_stGetGraphName(-1);
    if (!name.IsEmpty()) {
        RECT t{m_client.left, m_client.top + 2, m_client.right, m_plot.top};
        dc->DrawText(name, &t, DT_CENTER | DT_SINGLELINE);
    }
    // The legend belongs to the polyline style; the other styles show just the title.
    if (!PolylineMode()) return true;
    const int curves = m_series->v_iGetGraphCnt();
    // Rows start 24 pixels below the plot, under the X labels, and are 14 high. LegendClick uses
    // the same numbers to find the row, so change both together.
    int y = m_plot.bottom + 24;
    for (int c = 0; c < curves; ++c, y += 14) {
        const COLORREF colour = CurveColour(c);
        CPen pen(PS_SOLID, 1, colour), line(PS_SOLID, 2, colour);
        CBrush fill(colour);
        {
            Selection p(dc, &pen, BLACK_PEN);
            Selection b(dc, &fill, WHITE_BRUSH);
            // A hidden curve keeps its row with a hollow dot, so it can be clicked on again. The
            // Selection above still puts back the brush from before it.
            if (!m_series->v_boolIsVisible(c)) dc->SelectStockObject(NULL_BRUSH);
            dc->Ellipse(m_client.left + 3, y, m_client.left + 15, y + 12);
        }
        {
            Selection l(dc, &line, BLACK_PEN);
            dc->MoveTo(m_client.left + 18, y + 7);
            dc->LineTo(m_client.left + 48, y + 7);
        }
        CString text = m_series->v_stGetGraphName(c);
        if (text.IsEmpty()) text = ToolString(kStrNoName).c_str();
        RECT tr{m_client.left + 51, y, m_client.right - 3, y + 14};
        dc->DrawText(text, &tr, DT_LEFT | DT_SINGLELINE);
    }
    return true;
}

// Creates the bitmap at client size and draws the graph into it. Fails on an empty client area.
// The bitmap is taken out of the DC before returning, because a bitmap can be selected into only
// one DC at a time and OnPaint selects it into another.
bool CGraphWnd::RenderTo(CBitmap& picture) {
    const int w = m_client.right - m_client.left, h = m_client.bottom - m_client.top;
    if (w <= 0 || h <= 0 || !picture.CreateDIBSection24(w, h)) return false;
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr)) return false;
    CBitmap* old = dc.SelectObject(&picture);
    const bool ok = DrawGraph(&dc, true);
    dc.SelectObject(old);
    return ok;
}

// Writes the graph as a 24-bit BMP file and returns 1 on success, 0 on failure. The picture is
// rendered anew and not taken from the cached one.
int CGraphWnd::SaveBitmap(const char* path) {
    FILE* f = path ? std::fopen(path, "w+b") : nullptr;
    if (!f) return 0;
    CBitmap picture;
    bool ok = RenderTo(picture) && picture.GetBits();
    if (ok) {
        const int w = m_client.right, h = m_client.bottom;
        // BMP rows are padded to a multiple of four bytes: 101 pixels take 303 bytes and so 304 in
        // the file.
        const int row = (3 * w + 3) / 4 * 4;
        const uint32_t image = static_cast<uint32_t>(row) * h;
        unsigned char head[54] = {'B', 'M'};
        // Writes the number low byte first as BMP requires, whatever the byte order of the
        // machine.
        auto put32 = [&](int at, uint32_t v) {
            for (int i = 0; i < 4; ++i) head[at + i] = static_cast<unsigned char>(v >> (8 * i));
        };
        put32(2, 54 + image);
        put32(10, 54);
        put32(14, 40);
        put32(18, static_cast<uint32_t>(w));
        // A positive height declares rows stored from the bottom up, which is why the loop below
        // runs from the last row to the first.
        put32(22, static_cast<uint32_t>(h));
        head[26] = 1;
        head[28] = 24;
        ok = std::fwrite(head, 1, sizeof head, f) == sizeof head;
        const BYTE* bits = picture.GetBits();
        const int stride = picture.GetStride();
        std::vector<unsigned char> line(static_cast<size_t>(row), 0);
        // Bottom-up rows of blue, green, red.
        for (int y = h - 1; ok && y >= 0; --y) {
            // Copies just the pixel bytes. The padding at the end of line keeps its initial zeros,
            // and the source's stride may differ from row.
            std::copy(bits + static_cast<size_t>(y) * stride, bits + static_cast<size_t>(y) * stride + 3 * w,
                      line.begin());
            ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
        }
    }
    // Buffered data may reach the disk only on closing, so a full disk can first show up here.
    if (std::fclose(f) != 0) ok = false;
    return ok ? 1 : 0;
}

// Halves or doubles the view while the value under the cursor stays in place. For 0 to 10 over 100
// pixels with the cursor 25 in, zooming in gives 1.25 to 6.25, and 25 pixels in is still 2.5.
// Ignored during a pan, whose drag depends on the current scale.
void CGraphWnd::WheelZoom(int delta, CPoint pt) {
    if (delta == 0 || m_pan || !PlotUsable()) return;
    const double factor = delta > 0 ? 0.5 : 2.0;
    const int L = m_plot.left, R = m_plot.right, T = m_plot.top, B = m_plot.bottom;
    const double vx = PixelToValueX(pt.x, L, R, m_view[0], m_view[1]);
    const double vy = PixelToValueY(pt.y, T, B, m_view[2], m_view[3]);
    // The lower bound keeps repeated zooming in from shrinking the range to zero, which the
    // mapping could not divide by.
    const double sx = std::max(1e-13, (m_view[1] - m_view[0]) * factor);
    const double sy = std::max(1e-13, (m_view[3] - m_view[2]) * factor);
    m_view[0] = vx - (pt.x - L) * sx / (R - L);
    m_view[1] = m_view[0] + sx;
    // The Y range is rebuilt from its upper end, because pixel distance is counted from the top of
    // the plot.
    m_view[3] = vy + (pt.y - T) * sy / (B - T);
    m_view[2] = m_view[3] - sy;
    Changed();
}

// Moves the view against the drag, so the picture follows the mouse: with 0 to 10 over 200 pixels,
// 20 to the right gives -1 to 9. The Y sign is the other way round because pixels grow downwards.
void CGraphWnd::PanBy(int dxPixels, int dyPixels) {
    if (!PlotUsable()) return;
    const double dx = -dxPixels * (m_view[1] - m_view[0]) / (m_plot.right - m_plot.left);
    const double dy = dyPixels * (m_view[3] - m_view[2]) / (m_plot.bottom - m_plot.top);
    if (dx == 0 && dy == 0) return;
    m_view[0] += dx;
    m_view[1] += dx;
    m_view[2] += dy;
    m_view[3] += dy;
    Changed();
}

// Shows exactly the data's limits, without the margins or the whole-number X limit that Layout
// applies.
void CGraphWnd::FitToWindow() {
    if (m_series)
        SetViewRange(m_series->v_dGetMinXValue(-1), m_series->v_dGetMaxXValue(-1), m_series->v_dGetMinYValue(-1),
                     m_series->v_dGetMaxYValue(-1));
    else
        SetViewRange(0, 1, 0, 1);
}

// Expects a band with ordered edges, as OnLButtonUp builds it. The bottom pixel gives the lower Y
// end.
void CGraphWnd::ZoomToBand(const RECT& b) {
    const int L = m_plot.left, R = m_plot.right, T = m_plot.top, B = m_plot.bottom;
    auto px = [&](int x) { return R > L ? PixelToValueX(x, L, R, m_view[0], m_view[1]) : 0.0; };
    auto py = [&](int y) { return B > T ? PixelToValueY(y, T, B, m_view[2], m_view[3]) : 0.0; };
    SetViewRange(px(b.left), px(b.right), py(b.bottom), py(b.top));
}

void CGraphWnd::ReadOut(CPoint pt, CString& xText, CString& yText) {
    // Cleared first, so each early return leaves blank texts and the status panes empty out when
    // the mouse leaves the plot.
    xText.Empty();
    yText.Empty();
    if (!m_series || !PlotUsable()) return;
    if (pt.x < m_plot.left || pt.x > m_plot.right || pt.y < m_plot.top || pt.y > m_plot.bottom) return;
    double x = PixelToValueX(pt.x, m_plot.left, m_plot.right, m_view[0], m_view[1]);
    double y = PixelToValueY(pt.y, m_plot.top, m_plot.bottom, m_view[2], m_view[3]);
    if (PolylineMode()) {
        if (m_flags & GWF_INTEGER_X) {
            // Rounds to the nearest whole X with halves going up, so 2.5 gives 3. Y is then the
            // first curve's value there, not the height of the mouse.
            const double f = std::floor(x);
            const int i = static_cast<int>(f) + (x - f >= 0.5 ? 1 : 0);
            x = i;
            y = m_series->v_dGetXYValue(i, nullptr, 0);
        }
        if (m_series->v_GetCType() == kCompDecibel) y = ToDecibel(y, m_series->v_dGetMaxYValue(-1));
    }
    char buf[128];
    std::snprintf(buf, sizeof buf, "%s=%lg", m_strXAxisName.GetString(), x);
    xText = buf;
    std::snprintf(buf, sizeof buf, "%s=%lg", m_strYAxisName.GetString(), y);
    yText = buf;
}

bool CGraphWnd::LegendClick(CPoint pt) {
    if (!m_series) return false;
    if (pt.x < m_client.left + 3 || pt.x > m_client.left + 15) return false;
    // Finds the row from the legend's layout: 30 pixels below the first row's top gives k = 2, the
    // third curve.
    const int k = (pt.y - m_plot.bottom - 24) / 14;
    if (k < 0 || k >= m_series->v_iGetGraphCnt()) return false;
    m_series->v_SwitchVisible(k);
    Changed();
    return true;
}

// ---- window messages ---------------------------------------------------------------------

void CGraphWnd::OnPaint() {
    CPaintDC dc(this);
    if (m_flags & GWF_REDRAW) {
        // The DC goes before the bitmap, since the bitmap is still selected into it.
        m_backDC.reset();
        m_backBitmap.reset();
        m_flags &= ~GWF_REDRAW;
    }
    if (!m_backDC) {
        auto bitmap = std::make_unique<CBitmap>();
        auto mem = std::make_unique<CDC>();
        // If rendering fails the members stay null, so the window is painted white here and the
        // next paint tries again.
        if (RenderTo(*bitmap) && mem->CreateCompatibleDC(&dc)) {
            mem->SelectObject(bitmap.get());
            m_backBitmap = std::move(bitmap);
            m_backDC = std::move(mem);
        }
    }
    const int w = m_client.right, h = m_client.bottom;
    if (m_backDC)
        dc.BitBlt(0, 0, w, h, m_backDC.get(), 0, 0, SRCCOPY);
    else
        dc.FillSolidRect(0, 0, w, h, kWhite);
    DrawOverlay(&dc);
    if (m_band) {
        // The zoom band while it is dragged.
        CPen dotted(PS_DOT, 1, kBlack);
        Selection pen(&dc, &dotted, BLACK_PEN);
        dc.SelectStockObject(NULL_BRUSH);
        // A drag may run in any direction, so the corners are sorted. Rectangle leaves out its
        // right and bottom edges, hence the + 1.
        dc.Rectangle(std::min(m_band->sx, m_band->cx), std::min(m_band->sy, m_band->cy),
                     std::max(m_band->sx, m_band->cx) + 1, std::max(m_band->sy, m_band->cy) + 1);
        dc.SelectStockObject(WHITE_BRUSH);
    }
}

void CGraphWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    Layout(cx, cy, nullptr);
}

void CGraphWnd::OnLButtonDown(UINT flags, CPoint pt) {
    const bool inside = pt.x >= m_plot.left && pt.x <= m_plot.right && pt.y >= m_plot.top && pt.y <= m_plot.bottom;
    if (!inside) {
        // Left clicks outside the plot can only hit the legend; inside it they do nothing unless
        // Alt is held, which starts a zoom band.
        LegendClick(pt);
    } else if (GetKeyState(VK_MENU) < 0) {
        m_pan.reset();
        m_band = std::make_unique<Pan>(Pan{pt.x, pt.y, pt.x, pt.y});
        // Capture brings the button release here even when the mouse has left the window.
        SetCapture();
    }
    CWnd::OnLButtonDown(flags, pt);
}

void CGraphWnd::OnLButtonUp(UINT flags, CPoint pt) {
    if (m_band) {
        RECT b{std::min(m_band->sx, pt.x), std::min(m_band->sy, pt.y), std::max(m_band->sx, pt.x),
               std::max(m_band->sy, pt.y)};
        // The band must be gone before ZoomToBand, which repaints at once and would draw it into
        // the new view.
        m_band.reset();
        ReleaseCapture();
        Invalidate(FALSE);
        // A plain click gives a band without area and must not zoom to an empty range.
        if (b.right > b.left && b.bottom > b.top) ZoomToBand(b);
    }
    CWnd::OnLButtonUp(flags, pt);
}

void CGraphWnd::OnRButtonDown(UINT flags, CPoint pt) {
    const bool inside = pt.x >= m_plot.left && pt.x <= m_plot.right && pt.y >= m_plot.top && pt.y <= m_plot.bottom;
    if (inside) {
        m_pan = std::make_unique<Pan>(Pan{pt.x, pt.y, pt.x, pt.y});
        SetCapture();
    } else {
        ContextMenu(pt);
    }
    CWnd::OnRButtonDown(flags, pt);
}

void CGraphWnd::OnRButtonUp(UINT flags, CPoint pt) {
    if (m_band) {
        m_band->cx = pt.x;
        m_band->cy = pt.y;
        Invalidate(FALSE);
    } else if (m_pan) {
        // Applies what is left since the last mouse move; OnMouseMove has already panned the rest.
        PanBy(pt.x - m_pan->sx, pt.y - m_pan->sy);
        m_pan.reset();
        ReleaseCapture();
    }
    CWnd::OnRButtonUp(flags, pt);
}

void CGraphWnd::OnMouseMove(UINT flags, CPoint pt) {
    if (m_pan) {
        PanBy(pt.x - m_pan->sx, pt.y - m_pan->sy);
        // The start point moves along, so each message pans by its own small distance and not by
        // the whole drag again.
        m_pan->sx = pt.x;
        m_pan->sy = pt.y;
    } else if (m_pStatusBar && m_series) {
        CString x, y;
        ReadOut(pt, x, y);
        m_pStatusBar->SetPaneText(0, x);
        m_pStatusBar->SetPaneText(1, y);
    }
    CWnd::OnMouseMove(flags, pt);
}

BOOL CGraphWnd::OnMouseWheel(UINT, short delta, CPoint screen) {
    CPoint pt = screen;
    // Wheel messages carry screen coordinates, while WheelZoom works in client ones.
    ScreenToClient(&pt);
    WheelZoom(delta, pt);
    return TRUE;
}

// Shows the menu and waits for the choice. Leaving the menu or the file dialog without choosing
// changes nothing; after a save attempt a message tells whether it worked.
void CGraphWnd::ContextMenu(CPoint client) {
    CPoint screen = client;
    if (GetSafeHwnd()) ClientToScreen(&screen);
    const UINT cmd = plat::ui::TrackPopupMenuAt(
        this, screen, {{kCmdFit, ToolString(kStrFitToWindow)}, {kCmdSave, ToolString(kStrSavePicture)}});
    if (cmd == kCmdFit) {
        FitToWindow();
    } else if (cmd == kCmdSave) {
        const std::string filter = ToolString(kStrBmpFilter);
        CFileDialog dlg(FALSE, "*.bmp", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter.c_str(), this);
        if (dlg.DoModal() != IDOK) return;
        const int ok = SaveBitmap(dlg.GetPathName());
        const std::string caption = ToolString(kStrSaveCaption);
        const std::string text = ToolString(ok ? kStrSaveDone : kStrSaveFailed);
        MessageBox(text.c_str(), caption.c_str(), MB_OK);
    }
}
