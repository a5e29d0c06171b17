#pragma once
// The printed viewer page drawn from a ready picture (the preview picture, or the screen
// copy): the picture stretched onto its box, the page whitened around it, the header text
// at the top of the printable area and the signature below the picture. The DC is in
// MM_HIMETRIC on entry and on return; lengths are drawn at the page scale a.
#include <functional>
#include <string>

class CDC;

struct PrintPageInput {
    CDC* picture = nullptr;  // the picture at (0, 0) of this memory DC
    int pictureW = 0, pictureH = 0;
    int areaW = 0, areaH = 0;  // the printed area of the image, in its pixels
    int fontHeight = 10;       // height of the stored font record
    const char* fontFace = nullptr;
    std::string header, signature;  // keys already replaced
};

// W x H is the printable area at (X, Y) below and right of the page corner (page units).
void DrawPrintPage(CDC* dc, double scale, int W, int H, int X, int Y, const PrintPageInput& in);

// The same page with the picture drawn at printer resolution: the area (areaX, areaY,
// in.areaW x in.areaH) is scaled by k source pixels per device pixel (at least 1) and cut
// into screen-sized tiles; render draws the w x h scaled pixels from (x, y) at scale k into
// the top-left of the tile DC and answers false to stop. overlay, when given, draws onto dc
// (back in MM_HIMETRIC) over the picture before the page is whitened around it, so nothing
// it draws reaches the header, signature or right bands.
using PrintTileRenderer = std::function<bool(double k, int x, int y, int w, int h, CDC* tile)>;
using PrintOverlay = std::function<void(CDC* dc)>;
void DrawPrintPageTiled(CDC* dc, double scale, int W, int H, int X, int Y,
                        const PrintPageInput& in, int areaX, int areaY, int screenW, int screenH,
                        const PrintTileRenderer& render, const PrintOverlay& overlay = {});
