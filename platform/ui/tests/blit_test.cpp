// Copies of a 24-bit DIB onto 32-bit pictures through the DC: every pixel the same as Qt's own
// drawing of the same part with the same offset and clip, the pixels outside untouched.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "plat/ui/app.h"
#include "plat/ui/dc.h"
#include "plat/ui/drawing.h"

namespace {

// The table below is written against this size: 41 is no multiple of 4 or 8, so a full row always
// ends in odd pixels, and a copy 20 wide placed at x 30 reaches 50 and has to be cut off.
constexpr int kDstW = 41, kDstH = 12;

// Distinct bytes in each channel and from pixel to pixel.
void FillDib(uint8_t* bits, int stride, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are found through the stride, which may exceed w * 3 because DIB rows are
            // padded.
            uint8_t* p = bits + y * stride + x * 3;
            const int i = y * w + x;
            // The casts wrap modulo 256, and the odd factors keep a channel from repeating within
            // 256 pixels. Pixel 7 gives 260, 714 and 164, stored as 4, 202 and 164.
            p[0] = static_cast<uint8_t>(i * 37 + 1);
            p[1] = static_cast<uint8_t>(i * 101 + 7);
            p[2] = static_cast<uint8_t>(255 - i * 13);
        }
}

// The background is computed from the position, so it can be asked for again after the copy. Pixel
// (2, 1) has green 10 + 11 = 21 and is 0xff001540; the full top byte matches what QImage::pixel
// returns for Format_RGB32.
uint32_t Before(int x, int y) {
    return 0xff000000u | static_cast<uint32_t>((x * 5 + y * 11) & 255) << 8 | 0x40u;
}

struct Case {
    const char* name;
    int srcW, srcH;          // the DIB
    int x, y, w, h;          // the target, logical
    int xSrc, ySrc;          // the part copied
    // Added to the logical coordinates: a target at (1, 1) with origin (3, 2) starts at pixel (4,
    // 3).
    int orgX, orgY;          // viewport origin
    bool clip;
    // Right and bottom are exclusive, so {4, 2, 21, 7} lets 17 by 5 pixels through. Read only when
    // clip is set.
    RECT clipRect;           // logical
};

TEST(DibBlit, CopiesAsQtDrawsTheSamePart) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    // In the last case only columns 3 to 9 and rows 4 to 5 of the 12 by 4 part exist in the DIB,
    // so 7 by 2 pixels have a source.
    const Case cases[] = {
        {"one pixel", 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, false, {}},
        {"under one load", 5, 3, 2, 1, 5, 3, 0, 0, 0, 0, false, {}},
        {"one load and a tail", 7, 2, 0, 0, 7, 2, 0, 0, 0, 0, false, {}},
        {"a whole row", kDstW, 5, 0, 0, kDstW, 5, 0, 0, 0, 0, false, {}},
        {"part of the DIB", 30, 9, 3, 2, 17, 5, 6, 3, 0, 0, false, {}},
        {"left of the picture", 20, 4, -5, 1, 20, 4, 0, 0, 0, 0, false, {}},
        {"past the right and bottom", 20, 8, 30, 7, 20, 8, 0, 0, 0, 0, false, {}},
        {"viewport origin", 16, 4, 1, 1, 16, 4, 0, 0, 3, 2, false, {}},
        {"clipped", 33, 9, 0, 0, 33, 9, 0, 0, 0, 0, true, {4, 2, 21, 7}},
        {"clipped, moved origin", 33, 9, 2, 0, 30, 9, 1, 0, -1, 2, true, {0, 0, 19, 5}},
        {"clip outside", 10, 3, 0, 0, 10, 3, 0, 0, 0, 0, true, {20, 5, 30, 9}},
        {"part beyond the DIB", 10, 6, 0, 0, 12, 4, 3, 4, 0, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBitmap dib;
        // The pixels belong to dib, which has to outlive the QImage laid over them further down.
        uint8_t* bits = dib.CreateDIBSection24(c.srcW, c.srcH);
        ASSERT_NE(bits, nullptr);
        FillDib(bits, dib.GetStride(), c.srcW, c.srcH);
        // One background feeds both the target and Qt's picture, so a difference at the end can
        // only come from the drawing.
        std::vector<uint32_t> start(static_cast<size_t>(kDstW) * kDstH);
        for (int y = 0; y < kDstH; ++y)
            for (int x = 0; x < kDstW; ++x) start[static_cast<size_t>(y) * kDstW + x] = Before(x, y);
        CBitmap target;
        ASSERT_TRUE(target.CreateBitmap(kDstW, kDstH, 1, 32, start.data()));
        {
            CDC src, dst;
            src.CreateCompatibleDC(nullptr);
            dst.CreateCompatibleDC(nullptr);
            src.SelectObject(&dib);
            dst.SelectObject(&target);
            dst.SetViewportOrg(c.orgX, c.orgY);
            // The clip follows the origin because its rectangle is logical: with origin (-1, 2),
            // {0, 0, 19, 5} covers pixels -1 to 17 across and 2 to 6 down.
            if (c.clip) plat::ui::IntersectClip(&dst, c.clipRect);
            ASSERT_TRUE(dst.BitBlt(c.x, c.y, c.w, c.h, &src, c.xSrc, c.ySrc, SRCCOPY));
            // Both bitmaps leave their contexts before the contexts end and before target is read.
            dst.SelectObject(static_cast<CGdiObject*>(nullptr));
            src.SelectObject(static_cast<CGdiObject*>(nullptr));
        }
        // Qt's generic path on copies of the same pixels.
        const QImage from(bits, c.srcW, c.srcH, dib.GetStride(), QImage::Format_BGR888);
        QImage want(reinterpret_cast<const uchar*>(start.data()), kDstW, kDstH, QImage::Format_RGB32);
        // The image above only borrows the memory of start; the copy gives want pixels of its own
        // to paint on.
        want = want.copy();
        {
            // The inner scope ends the painter before the pixels of want are read.
            QPainter p(&want);
            // QPainter takes a clip rectangle in the transform current at the call, so the
            // translation has to come first, as the origin does above.
            p.translate(c.orgX, c.orgY);
            if (c.clip)
                p.setClipRect(QRect(c.clipRect.left, c.clipRect.top, c.clipRect.right - c.clipRect.left,
                                    c.clipRect.bottom - c.clipRect.top));
            // Source replaces the destination pixels instead of blending, which is what SRCCOPY
            // means.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            // Both rectangles have the same size, so nothing is scaled.
            p.drawImage(QRect(c.x, c.y, c.w, c.h), from, QRect(c.xSrc, c.ySrc, c.w, c.h));
        }
        int wrong = 0, changed = 0;
        for (int y = 0; y < kDstH; ++y)
            for (int x = 0; x < kDstW; ++x) {
                const QRgb q = want.pixel(x, y);
                // QRgb keeps red in the high colour byte and COLORREF in the lowest, so the value
                // is rebuilt before comparing.
                const COLORREF expected = RGB(qRed(q), qGreen(q), qBlue(q));
                const COLORREF got = target.GetPixel(x, y);
                // The counter moves only on a mismatch: all of them are counted, the first three
                // printed.
                if (got != expected && wrong++ < 3)
                    ADD_FAILURE() << x << "," << y << " " << std::hex << got << " != " << expected;
                // Counted on Qt's picture, so a case that draws nothing is noticed even when both
                // sides agree.
                changed += q != Before(x, y);
            }
        EXPECT_EQ(wrong, 0);
        if (std::string(c.name) != "clip outside") {
            EXPECT_GT(changed, 0);  // the case copies something
        }
    }
}

// Every value of each channel once, across row lengths around the vector width.
TEST(DibBlit, EachChannelValueArrivesInItsPlace) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    for (const int w : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 255, 256, 257}) {
        SCOPED_TRACE(w);
        // Rounded up so that at least 256 pixels exist: width 3 gives 86 rows and 258 pixels,
        // width 257 a single row.
        const int h = (256 + w - 1) / w;
        CBitmap dib;
        uint8_t* bits = dib.CreateDIBSection24(w, h);
        ASSERT_NE(bits, nullptr);
        for (int i = 0; i < w * h; ++i) {
            uint8_t* p = bits + (i / w) * dib.GetStride() + (i % w) * 3;
            // Each formula runs through all 256 byte values, since 7 is odd. Pixel 37 holds 37,
            // 218 and 259 wrapped to 3, so exchanged channels show up.
            p[0] = static_cast<uint8_t>(i);
            p[1] = static_cast<uint8_t>(255 - i);
            p[2] = static_cast<uint8_t>(i * 7);
        }
        CBitmap target;
        ASSERT_TRUE(target.CreateCompatibleBitmap(nullptr, w, h));
        {
            CDC src, dst;
            src.CreateCompatibleDC(nullptr);
            dst.CreateCompatibleDC(nullptr);
            src.SelectObject(&dib);
            dst.SelectObject(&target);
            ASSERT_TRUE(dst.BitBlt(0, 0, w, h, &src, 0, 0, SRCCOPY));
            dst.SelectObject(static_cast<CGdiObject*>(nullptr));
            src.SelectObject(static_cast<CGdiObject*>(nullptr));
        }
        int wrong = 0;
        for (int i = 0; i < w * h; ++i) {
            // The DIB stores blue first while RGB takes red first, hence the reversed order of the
            // three formulas.
            const COLORREF want = RGB(static_cast<uint8_t>(i * 7), static_cast<uint8_t>(255 - i),
                                      static_cast<uint8_t>(i));
            wrong += target.GetPixel(i % w, i / w) != want;
        }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
