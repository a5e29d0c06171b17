// Bands, picture box, preview size, tiling and keys of the printed page.
#include "PrintLayout.h"

#include <algorithm>
#include <cstdlib>

// A font height of 8 gives g = 282, a header band of 4 * 282 / 3 = 376 and a text band of 752. A
// negative height leaves g negative, but both bands stay positive through abs.
PrintBands PrintBandsForFont(int fontHeight) {
    PrintBands b;
    b.g = int(fontHeight * 35.27777777777778);
    b.header = std::abs(4 * b.g / 3);
    b.text = std::abs(8 * b.g / 3);
    return b;
}

PrintBox PrintPictureBox(int pageW, int pageH, int areaW, int areaH, const PrintBands& b) {
    PrintBox box;
    box.top = b.header;
    if (areaW <= 0 || areaH <= 0) return box;
    // The height is fitted first and the width follows the area's proportions; if that is too
    // wide, the width rules instead. With a 1900 x 2800 page, a text band of 752 and a 1000 x 500
    // area, 2048 high would need 4096 across, so the box becomes 1900 x 950.
    box.height = pageH - b.text;
    box.width = int(double(box.height) * areaW / areaH);
    if (box.width > pageW) {
        box.width = pageW;
        box.height = int(double(areaH) * pageW / areaW);
    }
    // When the height is the limit, this sum is exactly pageH, so the signature ends on the page's
    // lower edge.
    box.signature = box.height + b.text;
    return box;
}

PrintPage PrintPageLayout(int pageW, int pageH, int areaW, int areaH, const PrintBands& b) {
    const PrintBox box = PrintPictureBox(pageW, pageH, areaW, areaH, b);
    PrintPage p;
    p.picture = {0, box.top, box.width, box.height};
    p.header = {0, 0, pageW, b.header};
    const int pictureBottom = box.top + box.height;
    p.bottom = {0, pictureBottom, pageW, pageH - pictureBottom};
    // Runs the full page height, so it overlaps the right ends of the header and bottom bands.
    p.right = {box.width, 0, pageW - box.width, pageH};
    p.headerTop = 0;
    p.signatureBottom = box.height + b.text;
    return p;
}

PrintSize PrintPreviewSize(int areaW, int areaH, int screenW, int screenH) {
    PrintSize p;
    if (areaW <= 0 || areaH <= 0) return p;
    if (areaW > areaH) {
        // A wide area fills the screen's width: 2000 x 1000 on 1920 x 1080 gives 1920 x 960. An
        // area of 1200 x 1000 would be 1600 high, so it falls back to 1296 x 1080. The products
        // are 64-bit so that large images don't overflow int.
        p.width = screenW;
        p.height = int(int64_t(p.width) * areaH / areaW);
        if (p.height > screenH) {
            p.height = screenH;
            p.width = int(int64_t(p.height) * areaW / areaH);
        }
    } else {
        p.height = screenH;
        p.width = int(int64_t(p.height) * areaW / areaH);
    }
    // Needed for square or tall areas on an upright screen: 1000 x 1000 on 1080 x 1920 first gives
    // a width of 1920, then 1080 x 1080.
    if (p.width > screenW) {
        p.width = screenW;
        p.height = int(int64_t(p.width) * areaH / areaW);
    }
    return p;
}

PrintTiling PrintTiles(int areaW, int areaH, int boxW, int boxH, int screenW, int screenH) {
    PrintTiling t;
    if (areaW <= 0 || areaH <= 0 || boxW <= 0 || boxH <= 0 || screenW <= 0 || screenH <= 0)
        return t;
    // Area pixels per rendered pixel, held at 1 or more: an area smaller than the box is rendered
    // at its own size and enlarged when copied to the page.
    t.k = std::max({double(areaW) / boxW, double(areaH) / boxH, 1.0});
    t.scaledW = int(areaW / t.k);
    t.scaledH = int(areaH / t.k);
    if (t.scaledW <= 0 || t.scaledH <= 0) return t;
    // Rounded up, so a partial tile closes each row and column. A scaled width of 2500 on a 1920
    // screen gives two columns, the second 580 wide; in a box 5000 wide they cover 3840 and 1160
    // device pixels.
    const int cols = (t.scaledW + screenW - 1) / screenW;
    const int rows = (t.scaledH + screenH - 1) / screenH;
    const int devTileW = int(int64_t(screenW) * boxW / t.scaledW);
    const int devTileH = int(int64_t(screenH) * boxH / t.scaledH);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            PrintTile tile;
            tile.srcX = c * screenW;
            tile.srcY = r * screenH;
            tile.srcW = std::min(screenW, t.scaledW - tile.srcX);
            tile.srcH = std::min(screenH, t.scaledH - tile.srcY);
            tile.devX = c * devTileW;
            tile.devY = r * devTileH;
            tile.devW = std::min(devTileW, boxW - tile.devX);
            tile.devH = std::min(devTileH, boxH - tile.devY);
            t.tiles.push_back(tile);
        }
    }
    return t;
}

std::string ReplacePrintKeys(const std::string& text, const PrintKeys& keys) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A slash at the very end has no key after it and is kept as text.
        if (text[i] != '/' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
        case 'd': out += keys.date; break;
        case 't': out += keys.time; break;
        case 's': out += keys.satellite; break;
        case 'f': out += keys.fileName; break;
        // An unknown key vanishes together with its slash, and so does a doubled slash. Inserted
        // values are not scanned again, so a slash inside one stays.
        default: break;
        }
    }
    return out;
}

std::string PrintFileKey(const std::string& path) {
    const auto p = path.find_last_of("\\/");
    return p == std::string::npos ? path : path.substr(p + 1);
}

// The size must match exactly, because LoadSettings copies the stored bytes straight over its font
// record.
bool PrintFontRecordUsable(std::size_t storedBytes) {
    return storedBytes == kPrintFontRecordBytes;
}
