// Drawing the printed page from a ready picture.
#include "PrintPage.h"

#include <cstring>

#include "PrintLayout.h"
#include "plat/ui/dc.h"
#include "plat/ui/logfont.h"
#include "plat/ui/print.h"

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
}  // namespace

namespace {

// Page positions grow downwards while the logical y axis grows upwards, hence the minus signs.
// LPtoDP uses the DC's current mapping mode, so this must run before a switch to MM_TEXT.
POINT DeviceBox(CDC* dc, double a, int X, int Y, const PrintRect& r, POINT& bottomRight) {
    POINT box[2] = {{int((X + r.x) * a), -int((Y + r.y) * a)},
                    {int((X + r.x + r.w) * a), -int((Y + r.y + r.h) * a)}};
    dc->LPtoDP(box, 2);
    bottomRight = box[1];
    return box[0];
}

// The white bands and the two texts, the DC in MM_HIMETRIC.
void FinishPage(CDC* dc, double a, int W, int X, int Y, const PrintBands& bands,
                const PrintPage& page, const PrintPageInput& in) {
    const auto len = [a](int l) { return int(l * a); };
    const auto down = [a](int p) { return -int(p * a); };
    const int mode = dc->GetMapMode();
    // White around the picture: the rectangles' bottoms are their y in a y-up mapping.
    for (const PrintRect& r : {page.header, page.bottom, page.right})
        if (r.w > 0 && r.h > 0)
            dc->FillSolidRect(len(X + r.x), down(Y + r.y + r.h), len(r.w), len(r.h), kWhite);

    // Texts, in device pixels: the header's top at the area's top, the signature's bottom
    // a text band below the picture.
    POINT anchors[3] = {{len(X), down(Y)},
                        {len(X + W), down(Y + page.signatureBottom)},
                        {0, down(bands.g)}};
    POINT zero{0, 0};
    // Converted while the page's own mapping mode is still set; after the switch to MM_TEXT the
    // same numbers would mean pixels.
    dc->LPtoDP(anchors, 3);
    dc->LPtoDP(&zero, 1);
    // The distance between two converted points, so an origin that isn't at device zero cancels
    // out.
    const int fontPixels = anchors[2].y - zero.y;
    dc->SetMapMode(MM_TEXT);
    LOGFONTA lf;
    std::memset(&lf, 0, sizeof lf);
    // A height of 0 would ask the system for its default size, so the smallest height is 1.
    lf.lfHeight = fontPixels > 0 ? fontPixels : 1;
    lf.lfWeight = 400;
    // At most one byte less than the field is copied, and the memset above supplies the
    // terminator.
    if (in.fontFace) std::strncpy(lf.lfFaceName, in.fontFace, sizeof lf.lfFaceName - 1);
    CFont font;
    plat::ui::CreateFontIndirect(font, lf);
    CGdiObject* old = dc->SelectObject(static_cast<CGdiObject*>(&font));
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(0, 0, 0));
    RECT top{anchors[0].x, anchors[0].y, anchors[1].x, anchors[0].y + 4 * lf.lfHeight};
    if (!in.header.empty())
        dc->DrawText(in.header.c_str(), int(in.header.size()), &top, DT_LEFT | DT_SINGLELINE);
    // Four font heights of room above the signature's bottom line; DT_BOTTOM sets the text against
    // that line.
    RECT bottom{anchors[0].x, anchors[1].y - 4 * lf.lfHeight, anchors[1].x, anchors[1].y};
    if (!in.signature.empty())
        dc->DrawText(in.signature.c_str(), int(in.signature.size()), &bottom,
                     DT_LEFT | DT_BOTTOM | DT_SINGLELINE);
    // The font must leave the DC before the local CFont is destroyed.
    if (old) dc->SelectObject(old);
    dc->SetMapMode(mode);
}

}  // namespace

void DrawPrintPage(CDC* dc, double a, int W, int H, int X, int Y, const PrintPageInput& in) {
    if (!dc) return;
    const PrintBands bands = PrintBandsForFont(in.fontHeight);
    const PrintPage page = PrintPageLayout(W, H, in.areaW, in.areaH, bands);
    // The picture, stretched in device pixels so that its rows run down the page.
    POINT br;
    const POINT tl = DeviceBox(dc, a, X, Y, page.picture, br);
    const int mode = dc->SetMapMode(MM_TEXT);
    // With no picture or an empty box only the copy is skipped; the bands and texts are still
    // drawn.
    if (in.picture && in.pictureW > 0 && in.pictureH > 0 && br.x > tl.x && br.y > tl.y)
        dc->StretchBlt(tl.x, tl.y, br.x - tl.x, br.y - tl.y, in.picture, 0, 0, in.pictureW,
                       in.pictureH, SRCCOPY);
    dc->SetMapMode(mode);
    FinishPage(dc, a, W, X, Y, bands, page, in);
}

void DrawPrintPageTiled(CDC* dc, double a, int W, int H, int X, int Y,
                        const PrintPageInput& in, int areaX, int areaY, int screenW, int screenH,
                        const PrintTileRenderer& render, const PrintOverlay& overlay) {
    if (!dc) return;
    const PrintBands bands = PrintBandsForFont(in.fontHeight);
    const PrintPage page = PrintPageLayout(W, H, in.areaW, in.areaH, bands);
    POINT br;
    const POINT tl = DeviceBox(dc, a, X, Y, page.picture, br);
    const int mode = dc->SetMapMode(MM_TEXT);
    // The box is passed in device pixels, so the tiles match the printer's resolution rather than
    // page units.
    const PrintTiling t = PrintTiles(in.areaW, in.areaH, br.x - tl.x, br.y - tl.y, screenW, screenH);
    if (render && !t.tiles.empty()) {
        CDC tile;
        CBitmap bits;
        // One screen-sized bitmap serves all tiles, since PrintTiles makes no source tile larger
        // than the screen.
        if (tile.CreateCompatibleDC(dc) && bits.CreateCompatibleBitmap(dc, screenW, screenH)) {
            tile.SelectObject(&bits);
            // The area's origin is reduced by the same factor as its size: areaX = 1000 with k =
            // 2.5 starts at column 400 of the reduced image.
            const int x0 = int(areaX / t.k), y0 = int(areaY / t.k);
            for (const PrintTile& s : t.tiles) {
                if (s.srcW <= 0 || s.srcH <= 0 || s.devW <= 0 || s.devH <= 0) continue;
                // A renderer that returns false ends the tiling, but the overlay, bands and texts
                // still follow.
                if (!render(t.k, x0 + s.srcX, y0 + s.srcY, s.srcW, s.srcH, &tile)) break;
                dc->StretchBlt(tl.x + s.devX, tl.y + s.devY, s.devW, s.devH, &tile, 0, 0, s.srcW,
                               s.srcH, SRCCOPY);
            }
            // The bitmap is declared after the DC and so destroyed before it; it has to be
            // deselected first.
            tile.SelectObject(static_cast<CBitmap*>(nullptr));
        }
    }
    // The overlay draws in the page's own mapping mode, so that mode is restored before the call.
    dc->SetMapMode(mode);
    // Runs before FinishPage so that the white bands cover whatever the overlay draws outside the
    // picture box.
    if (overlay) overlay(dc);
    FinishPage(dc, a, W, X, Y, bands, page, in);
}
