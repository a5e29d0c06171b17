// True-colour view: the plane block, drawing, the export form of drawing, the window
// histograms and the display settings commands.
#include <algorithm>
#include <cstring>
#include <new>

#include "MeterInfo.h"
#include "RasterData.h"
#include "ResourceStrings.h"
#include "ViewStrings.h"
#include "ViewTrueColor.h"
#include "plat/ui/msgbox.h"

// Makes room for three byte planes of the given size. The block only grows, in steps of 524288
// bytes: 1000 x 600 needs 1800000 bytes and gets 2097152.
int CViewTrueColor::PrepareBuffer(int pixelsPerRow, int rows) {
    const int64_t need = int64_t{std::max(rows, 0)} * std::max(pixelsPerRow, 0) * 3;
    if (need > static_cast<int64_t>(m_block.size())) {
        constexpr int64_t kStep = 524288;
        const int64_t size = (need + kStep - 1) / kStep * kStep;
        // The old memory is released before the new is requested, so the two never coexist. The
        // old planes are lost, which is fine because DrawRect reads them again right after this
        // call.
        std::vector<unsigned char>().swap(m_block);
        try {
            m_block.resize(static_cast<size_t>(size));
        } catch (const std::bad_alloc&) {
            // Leaves the block empty, so a later draw that reuses planes fails its size check and
            // CalcHistRect finds nothing to count.
            std::vector<unsigned char>().swap(m_block);
            RMessageBox(static_cast<HWND>(nullptr), static_cast<const char*>(GetResourceString(214)),
                        ViewerString(1800).c_str(), MB_OK);
            return 0;
        }
    }
    // Updated even when the block was large enough, because the row length decides where each row
    // of a plane starts.
    m_planeRow = pixelsPerRow;
    return 1;
}

void CViewTrueColor::BrightCount(unsigned char* dst, int dstRowBytes, const unsigned char* red,
                                 const unsigned char* green, const unsigned char* blue, int planeRow,
                                 int planeStep, int width, int height, CMeterInfoBase* progress) {
    if (height < 1 || !dst) return;
    // Ordered like the bytes of an output pixel, so c is both the plane index and the byte offset.
    const unsigned char* planes[3] = {blue, green, red};
    for (int c = 0; c < 3; ++c) {
        CViewVirtual* view = m_views[2 - c];
        // Starts from this view's own table, which stays in use if the channel is missing;
        // otherwise the channel view is asked to fill in its own settings.
        BrightnessBlock block = m_bright;
        if (view) view->ViewProc(0, &block, 1);
        const unsigned char* table = block.table;
        for (int y = 0; y < height; ++y) {
            // Offsets are computed in 64 bits, since rows times row bytes can exceed the int range
            // on large images.
            const unsigned char* s = planes[c] + int64_t{y} * planeRow;
            unsigned char* d = dst + int64_t{y} * dstRowBytes + c;
            if (planeStep == 1) {
                for (int x = 0; x < width; ++x) d[x * 3] = table[s[x]];
            } else {
                // With a step of 3 the planes may lie inside dst itself. Source and target are
                // then the same byte, which is read once and replaced, so no second buffer is
                // needed.
                for (int x = 0; x < width; ++x) d[x * 3] = table[s[int64_t{x} * planeStep]];
            }
            // Steps once per row and channel, so 100 rows make 300 steps.
            if (progress) progress->StepIt();
        }
    }
}

void CViewTrueColor::ReadPlanes(unsigned char* planes[3], int planeRow, int step, int dstX, int dstY,
                                int srcX, int srcY, int width, int height, double scale, int noFileRead,
                                int bottomUp, CMeterInfoBase* progress) {
    int ok[3];
    // The red view is read first and also receives the green and blue planes; the other two calls
    // pass null in those places.
    ok[0] = m_views[0]->GetRGBPlane(planes[0], planeRow, dstX, dstY, srcX, srcY, width, height, scale,
                                    noFileRead, step, bottomUp, progress, planes[1], planes[2]);
    for (int c = 1; c < 3; ++c)
        ok[c] = m_views[c]->GetRGBPlane(planes[c], planeRow, dstX, dstY, srcX, srcY, width, height, scale,
                                        noFileRead, step, bottomUp, progress, nullptr, nullptr);
    // A channel that could not be read is blanked over the rectangle, so bytes from an earlier
    // draw do not show through. This waits until all three reads are done.
    for (int c = 0; c < 3; ++c)
        if (!ok[c]) SetZeroRect(planes[c], planeRow, step, dstX, dstY, width, height);
}

void CViewTrueColor::DrawRect(HDC, unsigned char* dib, int rowBytes, int dstX, int dstY, int srcX, int srcY,
                              int width, int height, double scale, int noFileRead, int reread, int external) {
    if (!m_active || m_busy || !dib || !(scale > 0) || !m_views[0] || !m_views[1] || !m_views[2]) return;
    width = std::min(width, static_cast<int>(m_width / scale));
    height = std::min(height, static_cast<int>(m_height / scale));
    if (width <= 0 || height <= 0 || dstX < 0 || dstY < 0) return;
    unsigned char* planes[3];
    int planeRow, step;
    // An external target is read straight into dib as interleaved bytes with red at offset 2. It
    // touches neither the plane block nor m_redrawPending, so the window can still be redrawn from
    // its own planes.
    if (external) {
        planes[0] = dib + 2;
        planes[1] = dib + 1;
        planes[2] = dib;
        planeRow = rowBytes;
        step = 3;
        ReadPlanes(planes, planeRow, step, dstX, dstY, srcX, srcY, width, height, scale, noFileRead, 0, nullptr);
    } else {
        // The planes share the coordinates of dib, so they need its full row length and all rows
        // down to the bottom of the rectangle. A rowBytes of 3072 gives plane rows of 1024.
        if (reread && !PrepareBuffer(rowBytes / 3, dstY + height)) return;
        // Reused planes cover what the last refreshing draw left; a block too small for the
        // rectangle (nothing drawn yet) draws nothing.
        if (m_planeRow <= 0 || int64_t{dstX} + width > m_planeRow ||
            (int64_t{dstY} + height) * m_planeRow > static_cast<int64_t>(m_block.size() / 3))
            return;
        for (int c = 0; c < 3; ++c) planes[c] = Plane(c);
        planeRow = m_planeRow;
        step = 1;
        if (reread)
            ReadPlanes(planes, planeRow, step, dstX, dstY, srcX, srcY, width, height, scale, noFileRead, 0,
                       nullptr);
    }
    // One offset serves all three planes. For dstX = 10 and dstY = 2 it is 2010 with plane rows of
    // 1000 and step 1, or 6030 with rows of 3000 bytes and step 3.
    const int64_t at = int64_t{dstY} * planeRow + int64_t{dstX} * step;
    BrightCount(dib + int64_t{dstY} * rowBytes + int64_t{dstX} * 3, rowBytes, planes[0] + at, planes[1] + at,
                planes[2] + at, planeRow, step, width, height, nullptr);
    if (!external) m_redrawPending = 0;
}

void CViewTrueColor::GetTrueColorData(unsigned char* dst, int rowBytes, int dstX, int dstY, int srcX, int srcY,
                                      int width, int height, double scale, int noFileRead, int bottomUp,
                                      CMeterInfoBase* progress) {
    if (m_busy || !dst || !(scale > 0) || !m_views[0] || !m_views[1] || !m_views[2]) return;
    width = std::min(width, static_cast<int>(m_width / scale));
    height = std::min(height, static_cast<int>(m_height / scale));
    if (width <= 0 || height <= 0 || dstX < 0 || dstY < 0) return;
    // The output buffer doubles as plane storage: channels are read into their final places and
    // BrightCount then converts them there. The window's planes stay untouched.
    unsigned char* planes[3] = {dst + 2, dst + 1, dst};
    ReadPlanes(planes, rowBytes, 3, dstX, dstY, srcX, srcY, width, height, scale, noFileRead, bottomUp, progress);
    const int64_t at = int64_t{dstY} * rowBytes + int64_t{dstX} * 3;
    BrightCount(dst + at, rowBytes, planes[0] + at, planes[1] + at, planes[2] + at, rowBytes, 3, width, height,
                progress);
}

// Counts the bytes as read from the channels, before the brightness tables are applied. Each array
// must hold 256 counters.
void CViewTrueColor::CalcHistRect(int* red, int* green, int* blue, int width, int height) {
    if (!m_active || m_busy || !red || !green || !blue) return;
    int* hist[3] = {red, green, blue};
    // Cleared before the block is examined, so a view with no planes yet gives all zeros, while
    // the early return above leaves the arrays as they were.
    for (int* h : hist) std::fill(h, h + 256, 0);
    width = std::max(0, std::min(width, static_cast<int>(m_width / m_scale)));
    height = std::max(0, std::min(height, static_cast<int>(m_height / m_scale)));
    if (m_planeRow <= 0 || m_block.empty()) return;
    // Only what the block holds is counted.
    width = std::min(width, m_planeRow);
    // A block of 2097152 bytes has 699050 per plane, which is 699 full rows of 1000.
    height = static_cast<int>(std::min<int64_t>(height, static_cast<int64_t>(m_block.size() / 3) / m_planeRow));
    for (int c = 0; c < 3; ++c) {
        const unsigned char* p = Plane(c);
        for (int y = 0; y < height; ++y) {
            const unsigned char* row = p + int64_t{y} * m_planeRow;
            for (int x = 0; x < width; ++x) ++hist[c][row[x]];
        }
    }
}

int CViewTrueColor::ViewProc(unsigned cmd, void* data, int64_t param) {
    switch (cmd) {
        case 0: {
            if (!data) return 0;
            // The caller must supply four consecutive blocks: this view's own, then red, green and
            // blue. A nonzero param reads them out, and zero stores them and asks for a redraw.
            auto* blocks = static_cast<BrightnessBlock*>(data);
            if (param) {
                blocks[0] = m_bright;
                for (int c = 0; c < 3; ++c)
                    if (m_views[c]) m_views[c]->ViewProc(0, &blocks[c + 1], param);
            } else {
                m_bright = blocks[0];
                for (int c = 0; c < 3; ++c)
                    if (m_views[c]) m_views[c]->ViewProc(0, &blocks[c + 1], 0);
                m_redrawPending = 1;
            }
            return 1;
        }
        case 1: {
            CViewVirtual* v = BySelector(static_cast<int>(param));
            // The range is tested again on the 64-bit value because the cast above can wrap:
            // 4294967299 would narrow to 3 and pick the red view.
            return v && param >= 3 && param <= 5 ? v->ViewProc(1, data, 1) : 0;
        }
        case 2: {
            if (!data) return 0;
            auto* r = static_cast<HistogramRequest*>(data);
            CalcHistRect(r->hist[0], r->hist[1], r->hist[2], r->width, r->height);
            return 0;
        }
        case 11:
        case 12:
        case 13:
            if (!data) return 0;
            *static_cast<CViewVirtual**>(data) = m_views[cmd - 11];
            return 1;
        case 14:
        case 15:
        case 16:
            if (!data) return 0;
            *static_cast<int*>(data) = 0;
            return 1;
        default:
            // Commands not handled here go to the red view only.
            return m_views[0] ? m_views[0]->ViewProc(cmd, data, param) : 0;
    }
}
