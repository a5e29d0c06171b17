// Swipe view: two views on either side of a curtain line.
#include <algorithm>
#include <string>

#include "ViewStrings.h"
#include "ViewSwipe.h"

CViewSwipe::CViewSwipe() {
    m_type = 1;
    m_colorMode = 6;
    m_className = "CViewSwipe";
}

int CViewSwipe::Create(CViewVirtual* first, CViewVirtual* second) {
    if (!TakeViews(first, second, false)) return 0;
    // Built only after TakeViews has accepted both views, since both pointers are dereferenced.
    // Views titled a and b give "Swipe: (a), (b)" in English.
    m_title = ViewerString(1857) + ": (" + first->GetTitle() + "), (" + second->GetTitle() + ")";
    return 1;
}

int CViewSwipe::PrepareImage(CWnd* window, CMeterInfoBase* progress) {
    if (!CViewPair::PrepareImage(window, progress)) return 0;
    // Puts the curtain at the right edge, so with a vertical curtain the first view covers the
    // whole image at the start.
    m_curtain = m_width;
    return 1;
}

// The first view contributes just the bits inside 0x5D8000, and 0x6005 is set regardless. An
// answer of 0x418003 becomes 0x41E005.
int CViewSwipe::GetInfoEx() { return ((m_views[0] ? m_views[0]->GetInfoEx() : 0) & 0x5D8000) | 0x6005; }

int CViewSwipe::ViewProc(unsigned cmd, void* data, int64_t param) {
    if (cmd == 18) {
        // Clamped before narrowing, so 5000000000 becomes 2147483647 instead of wrapping. A
        // position outside the image is accepted here.
        m_curtain = static_cast<int>(std::clamp<int64_t>(param, INT32_MIN, INT32_MAX));
        m_redrawPending = 1;
        return 1;
    }
    if (cmd == 19) {
        m_orientation = param ? 1 : 0;
        m_redrawPending = 1;
        const int extent = m_orientation ? m_height : m_width;
        // The position was measured along the other axis until now. With a 1000 x 600 image and
        // the curtain at 800, switching to rows pulls it back to 600.
        if (m_curtain > extent) m_curtain = extent;
        return 1;
    }
    return CViewPair::ViewProc(cmd, data, param);
}

void CViewSwipe::GetPixelBright(unsigned char* bgr, int x, int y, int) {
    if (!bgr || !m_views[0] || !m_views[1]) return;
    // The curtain position itself belongs to the second view: with the curtain at 100, pixel 99
    // comes from the first and pixel 100 from the second.
    const bool first = (m_orientation ? y : x) < m_curtain;
    m_views[first ? 0 : 1]->GetPixelBright(bgr, x, y, 3);
}

int CViewSwipe::GetNumRasterOperation() { return RasterOperations(0); }

// ---- drawing -----------------------------------------------------------------------------

void CViewSwipe::DrawParts(unsigned char* dst, int rowBytes, int dstX, int dstY, int srcX, int srcY, int width,
                           int height, double scale, int noFileRead, int bottomUp, CMeterInfoBase* progress) {
    // The curtain is kept in image pixels, while the rectangle is in scaled pixels: 501 at scale 2
    // becomes 250. The callers have already checked that scale and both sizes are positive and
    // that both views exist.
    const int c = static_cast<int>(m_curtain / scale);
    if (!m_orientation) {
        // Columns of the rectangle left of the curtain. With c = 250, srcX = 200 and width = 100
        // the first view draws 50 columns and the second starts 50 further on in both source and
        // target. A curtain outside the rectangle gives 0 or width, and one view draws it all.
        const int firstCount = std::clamp(c - srcX, 0, width);
        if (firstCount > 0)
            m_views[0]->GetTrueColorData(dst, rowBytes, dstX, dstY, srcX, srcY, firstCount, height, scale, noFileRead,
                                         bottomUp, progress);
        if (firstCount < width)
            m_views[1]->GetTrueColorData(dst, rowBytes, dstX + firstCount, dstY, srcX + firstCount, srcY,
                                         width - firstCount, height, scale, noFileRead, bottomUp, progress);
        return;
    }
    const int firstCount = std::clamp(c - srcY, 0, height);
    // Rows written from the last put the first view's (upper) part at the bottom.
    const int firstAt = bottomUp ? dstY + height - firstCount : dstY;
    // For dstY = 0, height = 100 and firstCount = 30, bottom-up output puts the second part in
    // rows 0 to 69 and the first in rows 70 to 99.
    const int secondAt = bottomUp ? dstY : dstY + firstCount;
    if (firstCount > 0)
        m_views[0]->GetTrueColorData(dst, rowBytes, dstX, firstAt, srcX, srcY, width, firstCount, scale, noFileRead,
                                     bottomUp, progress);
    if (firstCount < height)
        m_views[1]->GetTrueColorData(dst, rowBytes, dstX, secondAt, srcX, srcY + firstCount, width,
                                     height - firstCount, scale, noFileRead, bottomUp, progress);
}

void CViewSwipe::DrawRect(HDC, unsigned char* dib, int rowBytes, int dstX, int dstY, int srcX, int srcY, int width,
                          int height, double scale, int noFileRead, int, int) {
    if (!m_active || m_busy || !dib || !(scale > 0) || !m_views[0] || !m_views[1]) return;
    width = std::min(width, static_cast<int>(m_width / scale));
    height = std::min(height, static_cast<int>(m_height / scale));
    if (width <= 0 || height <= 0) return;
    DrawParts(dib, rowBytes, dstX, dstY, srcX, srcY, width, height, scale, noFileRead, 0, nullptr);
    // Cleared only after drawing; the early returns above leave the request pending.
    m_redrawPending = 0;
}

void CViewSwipe::GetTrueColorData(unsigned char* dst, int rowBytes, int dstX, int dstY, int srcX, int srcY,
                                  int width, int height, double scale, int noFileRead, int bottomUp,
                                  CMeterInfoBase* progress) {
    // Unlike DrawRect this does not require m_active and leaves m_redrawPending alone, so
    // producing data for a caller does not cancel a window redraw.
    if (m_busy || !dst || !(scale > 0) || !m_views[0] || !m_views[1]) return;
    width = std::min(width, static_cast<int>(m_width / scale));
    height = std::min(height, static_cast<int>(m_height / scale));
    if (width <= 0 || height <= 0) return;
    DrawParts(dst, rowBytes, dstX, dstY, srcX, srcY, width, height, scale, noFileRead, bottomUp, progress);
}
