// The image window's back buffer, paint cycle, affine display and incremental redraws.
//
// The windowing layer repaints a window's whole client area at every paint, so the screen
// is always a composition of the back buffer: scrolling moves the buffer's content and
// draws only the uncovered strip into it, and a paint that must not redraw the views
// (while scaling, after a resize drew its strips) composes the buffer as it is.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Frame.h"
#include "ShapeManager.h"
#include "ViewRect.h"

namespace {
// Compared with a 64-bit product of line size and rows, so an oversized request is refused before
// it can overflow the int dimensions handed to the bitmap.
constexpr int64_t kMaxBufferBytes = int64_t{4} << 30;
}

// Grows the back buffer but never shrinks it: a request within the current capacity returns at
// once and keeps the picture. When a larger bitmap is refused or cannot be created, false is
// returned and the previous bitmap, its bits and its capacity stay as they were.
bool CViewRect::CreateBitmap(int width, int height, int) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width <= m_BitmapWidthCap && height <= m_BitmapHeightCap && m_pBitmapBits) return true;
    // About 1.5 times what is asked, and never less than that.
    const int64_t rows = std::max<int64_t>(int64_t{height} * 3 / 4 * 2, height);
    // Rounding up to a multiple of four pixels makes pixels * 3 a multiple of four bytes, which is
    // the row alignment of a 24-bit DIB, so the line size needs no padding term. A width of 1001
    // gives 1501, rounded up to 1504 pixels and 4512 bytes.
    const int64_t pixels = std::max<int64_t>((int64_t{width} * 3 / 2 + 3) / 4 * 4, width);
    const int64_t line = pixels * 3;
    if (line * rows > kMaxBufferBytes || rows > INT32_MAX || line > INT32_MAX) return false;
    auto bitmap = std::make_unique<CBitmap>();
    unsigned char* bits =
        bitmap->CreateDIBSection24(static_cast<int>(pixels), static_cast<int>(rows));
    if (!bits) return false;
    if (!m_hMemDC) {
        m_hMemDC = std::make_unique<CDC>();
        m_hMemDC->CreateCompatibleDC(nullptr);
    }
    // The old bitmap leaves the memory DC while m_hBitmap still owns it. Only after the new one is
    // selected does the move below release the old one, so the DC never holds a destroyed bitmap.
    m_hMemDC->SelectObject(static_cast<CGdiObject*>(nullptr));
    m_hMemDC->SelectObject(bitmap.get());
    m_hBitmap = std::move(bitmap);
    m_pBitmapBits = bits;
    m_BitmapWidthCap = static_cast<int>(pixels);
    m_BitmapHeightCap = static_cast<int>(rows);
    m_BitmapLineSize = static_cast<int>(line);
    // The old picture is not carried over. A shown size of zero makes ScrollBuffer do nothing, and
    // the cleared valid flag forces the next ordinary paint to redraw the views.
    m_BufferShownWidth = m_BufferShownHeight = 0;
    m_bBufferValid = 0;
    return true;
}

// Size of the scaled picture cut to the client area, with fractions dropped: a display width of
// 1001 at scale 0.5 in a view 800 wide gives 500. The scroll position plays no part.
CSize CViewRect::ImageOnScreen() const {
    return CSize(std::min(m_ViewWidth, static_cast<int>(m_DisplayWidth * m_ScaleDirect)),
                 std::min(m_ViewHeight, static_cast<int>(m_DisplayHeight * m_ScaleDirect)));
}

// RDW_UPDATENOW makes the paint run before this returns, so flags set just before the call are
// seen by that very paint.
void CViewRect::Redraw() {
    if (IsWindow()) RedrawWindow(this, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Fills what the image leaves free as two rectangles that do not overlap. With an image of 300x200
// in a client area of 400x300, the right one covers columns 300 to 399 over the full height, and
// the lower one covers rows 200 to 299 under the image only. Passing 0, 0 for the image hatches
// the whole area.
void CViewRect::HatchOutside(CDC* dc, int cx, int cy, int w, int h, CPoint) {
    CBrush* brush = m_hHatchBrush ? m_hHatchBrush : m_hBlackBrush;
    CBrush fallback(RGB(0, 0, 0));
    if (!brush) brush = &fallback;
    // The hatch is black lines on white.
    const RECT right{cx, 0, w, h}, below{0, cy, cx, h};
    if (right.right > right.left && right.bottom > right.top) {
        dc->FillSolidRect(&right, RGB(255, 255, 255));
        dc->FillRect(&right, brush);
    }
    if (below.right > below.left && below.bottom > below.top) {
        dc->FillSolidRect(&below, RGB(255, 255, 255));
        dc->FillRect(&below, brush);
    }
}

// Runs in three stages: size the buffer, let the views draw into it if it is stale, then compose
// it onto the screen. The paint DC is created first so that the update region is validated even on
// the early return.
void CViewRect::OnPaint() {
    CPaintDC dc(this);
    // The skip flag serves one paint only: it is read here and cleared at once. A stale buffer
    // stays marked stale when the redraw is skipped, so a later paint still does the work.
    const bool composeOnly = m_bScaling || m_bFullPaintSkip;
    m_bFullPaintSkip = 0;
    CRect client;
    GetClientRect(&client);
    m_ViewWidth = std::max(0, client.Width());
    m_ViewHeight = std::max(0, client.Height());
    m_PaintedWidth = m_ViewWidth;
    m_PaintedHeight = m_ViewHeight;
    m_PaintedHPos = m_HScroll.nPos;
    m_PaintedVPos = m_VScroll.nPos;
    const int W = m_ViewWidth, H = m_ViewHeight;
    CViewVirtual* active = GetActiveView();
    if (active && active->IsAffineActive()) {
        int fv = 0, fh = 0;
        double sx = 1, sy = 1, a = 0;
        active->GetAffineData(fv, fh, sx, sy, a);
        // The smaller of the two inverse scales is the finer step, so the box below is measured in
        // the pixels of the finer axis. With sx = 1 and sy = 2 the step is 0.5, and a span of 100
        // counts as 200 pixels.
        const double f = std::min(1.0 / sy, 1.0 / sx);
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        // An affine map takes a rectangle to a parallelogram whose extremes lie at its corners, so
        // the four client corners are enough to bound the source region.
        for (auto [cx, cy] : {std::pair{0, 0}, {W, 0}, {0, H}, {W, H}}) {
            SPoint p{static_cast<double>(cx), static_cast<double>(cy)};
            active->AffineInverse(p, 0);
            x0 = std::min(x0, p.x / f);
            y0 = std::min(y0, p.y / f);
            x1 = std::max(x1, p.x / f);
            y1 = std::max(y1, p.y / f);
        }
        const int bw = static_cast<int>(std::ceil(x1) - std::floor(x0));
        const int bh = static_cast<int>(std::ceil(y1) - std::floor(y0));
        // The buffer is asked for twice the height because its lower half holds the unrotated
        // source while the upper half holds the shown picture. For a quarter turn of an 800x600
        // view at unit scale the box is 600x800, so 800 columns and 1600 rows are requested. Each
        // side of the box is held between one and two times the view.
        CreateBitmap(std::max(std::min(bw, 2 * W), W), 2 * std::max(std::min(bh, 2 * H), H));
        // The split is taken from the allocated height, not the requested one: 1600 requested rows
        // become 2400, and the second half starts at row 1200.
        m_SecondHalfRow = m_BitmapHeightCap / 2;
    } else {
        CreateBitmap(W, H);
    }
    if (!m_pBitmapBits) {
        HatchOutside(&dc, 0, 0, W, H, CPoint());
        return;
    }
    bool redraw = !m_bBufferValid;
    for (int i = 0; i < m_NumView && !redraw; ++i) {
        CViewVirtual* v = m_Views[static_cast<size_t>(i)];
        if (v->IsActive() && v->IsRedrawRequired()) redraw = true;
    }
    if (redraw && !composeOnly) {
        const int wasValid = m_bBufferValid;
        if (active) {
            // The active view goes first because it writes the pixels themselves. The views drawn
            // after it go through the memory DC onto the same bitmap and would otherwise be
            // overwritten.
            DrawRect(m_ActiveIndex, m_hMemDC->GetSafeHdc(), m_pBitmapBits, m_BitmapLineSize, 0, 0,
                     m_HScroll.nPos, m_VScroll.nPos, W, H, m_ScaleInverse, 0, wasValid ? 0 : 1, 0);
            if (!wasValid) PostToParent(viewmsg::kLayer, 0, layerstate::kBufferRebuilt);
            PostToParent(viewmsg::kLayer, 0, layerstate::kRepainted);
        }
        // These views get no pixel buffer, only the DC. They are left out while the scroll thumb
        // is dragged.
        if (!m_bThumbTracking)
            for (int i = 0; i < m_NumView; ++i) {
                CViewVirtual* v = m_Views[static_cast<size_t>(i)];
                if (v->GetType() == 1) continue;
                DrawRect(i, m_hMemDC->GetSafeHdc(), nullptr, 0, 0, 0, m_HScroll.nPos,
                         m_VScroll.nPos, W, H, m_ScaleInverse, 0, wasValid, 0);
            }
        m_bBufferValid = 1;
        // The size that was really drawn, which may be smaller than the capacity. ScrollBuffer
        // moves just this part, and StripRedraw falls back to a full redraw if the view has
        // outgrown it.
        m_BufferShownWidth = W;
        m_BufferShownHeight = H;
    }
    // Without an active view the image counts as empty: both copy branches are skipped and the
    // hatch covers the whole client area.
    const CSize img = active ? ImageOnScreen() : CSize(0, 0);
    const int cx = std::max(0, static_cast<int>(img.cx)), cy = std::max(0, static_cast<int>(img.cy));
    bool shapesShown = false;
    if (m_pShapeManager) {
        for (int i = 0; i < m_pShapeManager->NumEditableShape() && !shapesShown; ++i)
            shapesShown = m_pShapeManager->GetShape(i)->IsShapeVisible();
        for (int i = 0; i < m_pShapeManager->NumStaticShape() && !shapesShown; ++i)
            shapesShown = m_pShapeManager->GetStaticShape(i)->IsShapeVisible();
    }
    // The band always forces the composition copy. An active frame or a visible shape does so only
    // when the thumb is not being dragged, which leaves the cheaper direct blit for most drag
    // paints.
    const bool overlays =
        m_bBand || (!m_bThumbTracking && ((m_pFrame && m_pFrame->IsActive()) || shapesShown));
    if (cx > 0 && cy > 0 && !overlays) {
        // Nothing drawn over the image: the part of the buffer this paint shows goes to the
        // screen as it is.
        RECT box{0, 0, cx, cy};
        // The box starts as the whole image and is cut to it again afterwards, so the blit cannot
        // reach into the hatched area or into unused buffer capacity.
        GetPaintBox(this, &box);
        const int l = std::max<int>(0, box.left), t = std::max<int>(0, box.top);
        const int r = std::min<int>(cx, box.right), b = std::min<int>(cy, box.bottom);
        if (r > l && b > t) dc.BitBlt(l, t, r - l, b - t, m_hMemDC.get(), l, t, SRCCOPY);
    } else if (cx > 0 && cy > 0) {
        // The composition copy: frame and shapes go there, never into the buffer.
        CBitmap comp;
        unsigned char* bits = comp.CreateDIBSection24(cx, cy);
        if (bits) {
            // The two bitmaps differ in row length, so the copy goes row by row. At 101 columns a
            // row holds 303 bytes of pixels, while the buffer's line spans its whole allocated
            // width.
            const int stride = comp.GetStride();
            for (int y = 0; y < cy; ++y)
                std::memcpy(bits + static_cast<size_t>(y) * stride,
                            m_pBitmapBits + static_cast<size_t>(y) * m_BitmapLineSize,
                            static_cast<size_t>(cx) * 3);
            // The band is applied to the copied bits before the frame and shapes are painted over
            // them. As the buffer never contains it, scrolling the buffer cannot drag a band
            // along.
            invertBand(bits, stride, cx, cy);
            CDC compDC;
            compDC.CreateCompatibleDC(&dc);
            compDC.SelectObject(&comp);
            if (m_pFrame) m_pFrame->Paint(&compDC);
            if (m_pShapeManager) m_pShapeManager->Paint(&compDC);
            dc.BitBlt(0, 0, cx, cy, &compDC, 0, 0, SRCCOPY);
            compDC.SelectObject(static_cast<CGdiObject*>(nullptr));
        }
    }
    HatchOutside(&dc, cx, cy, W, H, CPoint(-m_HScroll.nPos, -m_VScroll.nPos));
}

// Sends the call to the view's own drawing unless it is the active view with an affine state,
// which needs the detour through DrawAffine. An index without a view draws nothing.
void CViewRect::DrawRect(int index, HDC hdc, unsigned char* buffer, int lineSize, int x0, int y0,
                         int hpos, int vpos, int width, int height, double s, int noFileRead,
                         int reread, int external) {
    CViewVirtual* v = GetView(index);
    if (!v) return;
    if (index != m_ActiveIndex || !v->IsAffineActive()) {
        v->DrawRect(hdc, buffer, lineSize, x0, y0, hpos, vpos, width, height, s, noFileRead,
                    reread, external);
        return;
    }
    // The affine path writes pixels only, so a pass that offers just a DC ends here.
    if (!buffer) return;
    // A rotated picture needs source pixels from the view. When reading is not allowed the area is
    // blacked out instead; the width is held at zero or more because a negative one would become a
    // huge size_t.
    if (noFileRead) {
        for (int y = 0; y < height; ++y)
            std::memset(buffer + static_cast<int64_t>(y0 + y) * lineSize + int64_t{x0} * 3, 0,
                        static_cast<size_t>(std::max(width, 0)) * 3);
        return;
    }
    DrawAffine(buffer, lineSize, x0, y0, hpos, vpos, width, height, s, noFileRead, reread,
               external);
}

// Works in two steps: the view draws the upright region enclosing the wanted area into the second
// half of the back buffer, then AffineRotate samples that region into the destination. OnPaint
// must have set m_SecondHalfRow for the current bitmap first.
void CViewRect::DrawAffine(unsigned char* buffer, int lineSize, int x0, int y0, int hpos,
                           int vpos, int width, int height, double s, int, int reread,
                           int external) {
    CViewVirtual* v = GetActiveView();
    int fv = 0, fh = 0;
    double sx = 1, sy = 1, angle = 0;
    v->GetAffineData(fv, fh, sx, sy, angle);
    // Steps per axis, the inverse of the scales. With sx = 1 and sy = 2 they are 1 and 0.5, so
    // fine is 0.5, coarse is 1 and ratio is 2.
    const double a = 1.0 / sx, b = 1.0 / sy;
    const double fine = std::min(a, b), coarse = std::max(a, b), ratio = coarse / fine;
    double xmin = 1e300, ymin = 1e300, xmax = -1e300, ymax = -1e300;
    // The view draws its flips itself (mirrored strides): the region and offsets are taken in
    // the mirrored picture, so the flips are left out of the inverse.
    SPoint first{hpos * s, vpos * s};
    v->AffineInverse(first, 0x1);
    for (auto [cx, cy] : {std::pair{hpos, vpos}, {hpos + width, vpos}, {hpos, vpos + height},
                          {hpos + width, vpos + height}}) {
        SPoint p{cx * s, cy * s};
        v->AffineInverse(p, 0x1);
        xmin = std::min(xmin, p.x);
        ymin = std::min(ymin, p.y);
        xmax = std::max(xmax, p.x);
        ymax = std::max(ymax, p.y);
    }
    // Size of one pixel of the intermediate picture. Dividing by it turns the bounds into pixel
    // indexes, rounded outwards so that partly covered pixels are included, then cut to the image.
    const double q = fine * s;
    int left = std::max(0, static_cast<int>(std::floor(xmin / q)));
    int top = std::max(0, static_cast<int>(std::floor(ymin / q)));
    const int right = std::min(static_cast<int>(std::ceil(xmax / q)), static_cast<int>(m_ImageWidth / q));
    const int bottom = std::min(static_cast<int>(std::ceil(ymax / q)), static_cast<int>(m_ImageHeight / q));
    int n = right - left, m = bottom - top;
    // Only the part of the picture beyond the scroll position is drawn. A display width of 2000 at
    // scale 0.5 is 1000 pixels, so at position 700 a request for 800 columns leaves 300. Zero or
    // less means there is nothing to draw.
    const int dw = std::min(width, static_cast<int>(m_ScaleDirect * m_DisplayWidth) - hpos);
    const int dh = std::min(height, static_cast<int>(m_ScaleDirect * m_DisplayHeight) - vpos);
    if (dw <= 0 || dh <= 0) return;
    const double offX = first.x / (a * s) - left, offY = first.y / (b * s) - top;
    const double rad = -angle * M_PI / 180.0;
    const double cosA = std::cos(rad), sinA = std::sin(rad);
    unsigned char* second = m_pBitmapBits + static_cast<int64_t>(m_SecondHalfRow) * m_BitmapLineSize;
    const int room = m_BitmapHeightCap - m_SecondHalfRow;
    // The region is cut to the columns and rows available from the second half onwards, otherwise
    // the view would write past the end of the bitmap.
    n = std::min(n, m_BitmapWidthCap);
    m = std::min(m, room);
    if (n <= 0 || m <= 0) {
        for (int y = 0; y < dh; ++y)
            std::memset(buffer + static_cast<int64_t>(y0 + y) * lineSize + int64_t{x0} * 3, 0,
                        static_cast<size_t>(dw) * 3);
        return;
    }
    if (std::fabs(a - b) < 1e-12) {
        // the view draws its source region at q into the second half, its own buffer
        v->DrawRect(nullptr, second, m_BitmapLineSize, 0, 0, left, top, n, m, q, 0, 1, external);
    } else {
        // Drawn at the finer scale, then every ratio-th line along the coarser axis kept.
        const bool thinColumns = sy > sx;
        // The tile is packed with n * 3 bytes per row and no padding, unlike the back buffer, so
        // the two strides must not be mixed up in the copies below.
        std::vector<unsigned char> tile(static_cast<size_t>(n) * 3 * m);
        v->DrawRect(nullptr, tile.data(), n * 3, 0, 0, left, top, n, m, q, 0, 1, external);
        if (thinColumns) {
            // Each kept column k comes from column k * ratio, rounded down. With n = 300 and ratio
            // 1.5, 200 columns are kept, taken from 0, 1, 3, 4 and so on; the last index stays
            // below n.
            const int kept = static_cast<int>(n / ratio);
            for (int y = 0; y < m; ++y)
                for (int k = 0; k < kept; ++k)
                    std::memcpy(second + static_cast<int64_t>(y) * m_BitmapLineSize + k * 3,
                                tile.data() + (static_cast<size_t>(y) * n + static_cast<size_t>(k * ratio)) * 3, 3);
            // The rotation must see the reduced width, since the columns beyond it were not
            // written by this pass.
            n = kept;
        } else {
            const int kept = static_cast<int>(m / ratio);
            for (int k = 0; k < kept; ++k)
                std::memcpy(second + static_cast<int64_t>(k) * m_BitmapLineSize,
                            tile.data() + static_cast<size_t>(k * ratio) * n * 3, static_cast<size_t>(n) * 3);
            m = kept;
        }
    }
    (void)reread;
    AffineRotate(buffer, lineSize, x0, y0, dw, dh, second, m_BitmapLineSize, 0, 0, n, m, cosA, sinA,
                 offX, offY);
}

// Walks the destination and looks up the source for each pixel, so the result has no holes at any
// angle. It takes the nearest pixel without blending, and destination pixels that map outside the
// source become black.
void CViewRect::AffineRotate(unsigned char* dst, int dstStep, int dstX, int dstY, int width,
                             int height, const unsigned char* src, int srcStep, int srcX0,
                             int srcY0, int srcWidth, int srcHeight, double cosA, double sinA,
                             double offX, double offY) {
    if (!dst || !src || width <= 0 || height <= 0) return;
    // At angle zero the rows are copied directly instead of being computed pixel by pixel.
    if (std::fabs(sinA) < 1e-9 && std::fabs(cosA - 1) < 1e-9) {
        const int w = std::min(width, srcWidth), h = std::min(height, srcHeight);
        for (int i = 0; i < h; ++i)
            std::memcpy(dst + static_cast<int64_t>(dstY + i) * dstStep + int64_t{dstX} * 3,
                        src + static_cast<int64_t>(srcY0 + i) * srcStep + int64_t{srcX0} * 3,
                        static_cast<size_t>(std::max(w, 0)) * 3);
        return;
    }
    for (int i = 0; i < height; ++i) {
        unsigned char* row = dst + static_cast<int64_t>(dstY + i) * dstStep + int64_t{dstX} * 3;
        for (int j = 0; j < width; ++j) {
            // The source pixel under the destination pixel's centre: a corner would sit on a
            // source pixel edge at quarter turns, where rounding noise picks the neighbour.
            const double ci = i + 0.5, cj = j + 0.5;
            // An angle of 90 arrives as cosA = 0 and sinA = -1. With offX = 600 and offY = 0 the
            // first pixel reads x = floor(599.5) = 599, y = 0; one step right reads y = 1, one
            // step down reads x = 598. Rounding with floor matters below zero: a cast alone would
            // turn -0.3 into 0 and repeat the edge pixel instead of giving black.
            const int x = static_cast<int>(std::floor(offX + srcX0 + ci * sinA + cj * cosA));
            const int y = static_cast<int>(std::floor(offY + srcY0 + ci * cosA - cj * sinA));
            unsigned char* d = row + j * 3;
            if (x >= srcX0 && x < srcX0 + srcWidth && y >= srcY0 && y < srcY0 + srcHeight) {
                const unsigned char* s = src + static_cast<int64_t>(y) * srcStep + int64_t{x} * 3;
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            } else {
                d[0] = d[1] = d[2] = 0;
            }
        }
    }
}

// Draws at a scale of the caller's choosing into the caller's DC or buffer. The views and shapes
// are switched to that scale for the duration and set back to m_ScaleInverse at the end, so an
// exit added in between would leave the window drawing at the wrong scale.
void CViewRect::DrawRect(HDC hdc, unsigned char* buffer, int lineSize, int x0, int y0, int hpos,
                         int vpos, int width, int height, double s, int noFileRead) {
    // A scale of zero is taken as 1, and a scale as large as the longer image side is pulled to
    // one below it: for a 4000x3000 image, 5000 becomes 3999.
    if (s == 0) s = 1;
    const int limit = std::max(m_ImageWidth, m_ImageHeight);
    if (limit > 1 && s >= limit) s = limit - 1;
    for (int i = 0; i < m_NumView; ++i)
        if (m_Views[static_cast<size_t>(i)]->IsActive()) m_Views[static_cast<size_t>(i)]->SetScale(s);
    if (m_pShapeManager) {
        m_pShapeManager->SetScale(s);
        // The scroll position is converted to image units and negated: hpos 100 at s = 2 gives
        // -200.
        m_pShapeManager->SetBegPoint(width, height, -static_cast<int>(hpos * s),
                                     -static_cast<int>(vpos * s));
    }
    if (m_ActiveIndex >= 0)
        DrawRect(m_ActiveIndex, hdc, buffer, lineSize, x0, y0, hpos, vpos, width, height, s,
                 noFileRead, 1, 1);
    // Without file reading only the active view is asked to draw; the other views and the shapes
    // are left out. Shapes also need a DC, which the caller may omit.
    if (!noFileRead) {
        for (int i = 0; i < m_NumView; ++i) {
            CViewVirtual* v = m_Views[static_cast<size_t>(i)];
            if (v->IsActive() && v->GetType() != 1)
                DrawRect(i, hdc, nullptr, 0, 0, 0, hpos, vpos, width, height, s, 0, 1, 1);
        }
        if (m_pShapeManager && hdc) m_pShapeManager->Paint(CDC::FromHandle(hdc));
    }
    for (int i = 0; i < m_NumView; ++i)
        if (m_Views[static_cast<size_t>(i)]->IsActive())
            m_Views[static_cast<size_t>(i)]->SetScale(m_ScaleInverse);
    if (m_pShapeManager) m_pShapeManager->SetScale(m_ScaleInverse);
    ShapeSetBegPoint();
}

// Moves the buffer's picture by (dx, dy) pixels (positive: right, down), as the screen's
// content moves when scrolled.
void CViewRect::ScrollBuffer(int dx, int dy) {
    const int w = m_BufferShownWidth, h = m_BufferShownHeight;
    if (!m_pBitmapBits || w <= 0 || h <= 0) return;
    const int L = m_BitmapLineSize;
    // The row order keeps sources intact. For h = 100 and dy = 10, row 99 takes row 89 first and
    // row 10 takes row 0 last; going downwards would copy rows already overwritten. Moving up runs
    // the other way. The uncovered rows keep their old content until the caller redraws them.
    if (dy != 0 && std::abs(dy) < h) {
        if (dy > 0)
            for (int y = h - 1; y >= dy; --y)
                std::memcpy(m_pBitmapBits + int64_t{y} * L, m_pBitmapBits + int64_t{y - dy} * L, static_cast<size_t>(w) * 3);
        else
            for (int y = 0; y < h + dy; ++y)
                std::memcpy(m_pBitmapBits + int64_t{y} * L, m_pBitmapBits + int64_t{y - dy} * L, static_cast<size_t>(w) * 3);
    }
    // Source and destination overlap within one row here, hence memmove. A shift of the full width
    // or more leaves the buffer alone.
    if (dx != 0 && std::abs(dx) < w)
        for (int y = 0; y < h; ++y) {
            unsigned char* row = m_pBitmapBits + int64_t{y} * L;
            if (dx > 0)
                std::memmove(row + dx * 3, row, static_cast<size_t>(w - dx) * 3);
            else
                std::memmove(row, row - dx * 3, static_cast<size_t>(w + dx) * 3);
        }
}

// Draws any rectangle of the buffer, given in window pixels, through the active view only. The
// scroll position is added to find the matching picture part, so it must already hold its new
// value.
void CViewRect::DrawBufferRows(int x, int y, int width, int height) {
    if (m_ActiveIndex < 0 || width <= 0 || height <= 0) return;
    DrawRect(m_ActiveIndex, m_hMemDC ? m_hMemDC->GetSafeHdc() : nullptr, m_pBitmapBits,
             m_BitmapLineSize, x, y, x + m_HScroll.nPos, y + m_VScroll.nPos, width, height,
             m_ScaleInverse, 0, 1, 0);
}

// Expects the scroll bar to be at newPos already. Going from 100 to 130 gives d = -30: the content
// moves 30 pixels left and the strip of 30 columns at the right edge is drawn anew.
void CViewRect::StripRedraw(int bar, int oldPos, int newPos) {
    const int d = oldPos - newPos;
    if (d == 0) return;
    // Shifting only works on a current buffer that covers the whole view, and not on an affine
    // picture. Otherwise the buffer is marked stale and the paint redraws everything.
    if (!m_bBufferValid || !m_pBitmapBits || m_BufferShownWidth < m_ViewWidth ||
        m_BufferShownHeight < m_ViewHeight || IsAffineActive()) {
        m_bBufferValid = 0;
        Redraw();
        return;
    }
    const CSize img = ImageOnScreen();
    const int iw = static_cast<int>(img.cx), ih = static_cast<int>(img.cy);
    const bool horizontal = bar == SB_HORZ;
    const int extent = horizontal ? m_ViewWidth : m_ViewHeight;
    if (std::abs(d) >= extent) {
        // Nothing stays in view: the whole picture is new.
        if (horizontal)
            DrawBufferRows(0, 0, m_ViewWidth, ih);
        else
            DrawBufferRows(0, 0, iw, m_ViewHeight);
        // Set before Redraw because the paint runs inside that call; the buffer has just been
        // filled, so the views need not draw again.
        m_bFullPaintSkip = 1;
        Redraw();
        return;
    }
    // The part that stays moves in the buffer and on the screen; only the uncovered strip
    // is drawn by the view and painted.
    ScrollBuffer(horizontal ? d : 0, horizontal ? 0 : d);
    if (horizontal) {
        if (d < 0)
            DrawBufferRows(m_ViewWidth + d, 0, -d, ih);  // moved left: new columns on the right
        else
            DrawBufferRows(0, 0, d, ih);
    } else {
        if (d < 0)
            DrawBufferRows(0, m_ViewHeight + d, iw, -d);
        else
            DrawBufferRows(0, 0, iw, d);
    }
    m_bFullPaintSkip = 1;  // the buffer is current: the paint only composes it
    // Limited to the image, so the hatch beside and below it does not travel with the scroll.
    const RECT area{0, 0, iw, ih};
    if (!ScrollWindowContent(this, horizontal ? d : 0, horizontal ? 0 : d, area)) Redraw();
    // Cleared in case no paint consumed it, since a leftover flag would make a later, unrelated
    // paint skip a redraw it needs.
    m_bFullPaintSkip = 0;
}

// Puts back the screen content inside a box from the back buffer and hatches the parts beyond the
// image. The box edges may come in either order and are inclusive; the sorted and clipped box is
// written back to the request.
LRESULT CViewRect::OnRestore(LPARAM lParam) {
    auto* req = reinterpret_cast<RestoreRequest*>(lParam);
    if (m_NumView == 0 || !req || !req->dc || !req->box || !m_pBitmapBits) return 0;
    RECT r{req->box[0], req->box[1], req->box[2], req->box[3]};
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    const int W = m_ViewWidth, H = m_ViewHeight;
    if (r.top >= H || r.bottom < 0 || r.left >= W || r.right < 0) return 0;
    // In an 800x600 view a box of -5, 10, 900, 20 becomes 0, 10, 799, 20. A box wholly outside has
    // already returned and is left unchanged.
    r.left = std::clamp<LONG>(r.left, 0, W - 1);
    r.right = std::clamp<LONG>(r.right, 0, W - 1);
    r.top = std::clamp<LONG>(r.top, 0, H - 1);
    r.bottom = std::clamp<LONG>(r.bottom, 0, H - 1);
    req->box[0] = r.left;
    req->box[1] = r.top;
    req->box[2] = r.right;
    req->box[3] = r.bottom;
    const CSize img = ImageOnScreen();
    const int iw = static_cast<int>(img.cx), ih = static_cast<int>(img.cy);
    // Both edges count, hence the + 1. With an image 500 wide, a box from 480 to 520 gives 20
    // columns; one starting at 510 gives a negative number, held at zero.
    const int w = std::max(0, std::min<int>(r.right, iw - 1) - r.left + 1);
    const int h = std::max(0, std::min<int>(r.bottom, ih - 1) - r.top + 1);
    if (w > 0 && h > 0 && m_hMemDC)
        req->dc->BitBlt(r.left, r.top, w, h, m_hMemDC.get(), r.left, r.top, SRCCOPY);
    CBrush* brush = m_hHatchBrush ? m_hHatchBrush : m_hBlackBrush;
    if (brush) {
        // Right and bottom of a RECT are exclusive, so bottom + 2 reaches one row past the
        // inclusive box, as top - 1 does above it: rows 10 to 20 are hatched from 9 to 21. The
        // strip runs on to the window's edge, not just to the box's.
        const RECT right{std::max<LONG>(iw, r.left), r.top - 1, W, r.bottom + 2};
        const RECT below{r.left - 1, std::max<LONG>(ih, r.top), r.right + 2, H};
        for (const RECT& f : {right, below})
            if (f.right > f.left && f.bottom > f.top) {
                req->dc->FillSolidRect(&f, RGB(255, 255, 255));
                req->dc->FillRect(&f, brush);
            }
    }
    return 0;
}
