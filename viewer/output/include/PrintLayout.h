#pragma once
// The geometry of a printed viewer page and its texts: font units, the header and text
// bands, the picture box, the preview picture's size inside a screen-sized bitmap, the
// tiling of the picture at printer resolution and the keys of the header and signature.
//
// Page lengths are hundredths of a millimetre, measured down from the top-left corner of
// the printable area (the drawing turns them into MM_HIMETRIC positions).
#include <cstddef>
#include <string>
#include <vector>

// Font height of the stored font record (points, LOGFONTA height) in page units, and the
// two bands that it gives.
struct PrintBands {
    int g = 0;       // int(height x 35.27777777777778)
    int header = 0;  // |4g/3|
    int text = 0;    // |8g/3|
};
PrintBands PrintBandsForFont(int fontHeight);

// Picture box of a page W x H for an area of aw x ah pixels: top at the header band, height
// H - text band, width from the area's proportions, narrowed to W when wider.
struct PrintBox {
    int top = 0;        // below the top of the printable area
    int width = 0;      // v
    int height = 0;     // o
    int signature = 0;  // bottom of the signature line, below the top of the area: o + text band
};
PrintBox PrintPictureBox(int pageW, int pageH, int areaW, int areaH, const PrintBands& b);

// What the page function paints around the picture, in page units from the top-left of
// the printable area (X, Y): three white bands and the two text anchors.
struct PrintRect {
    int x = 0, y = 0, w = 0, h = 0;
};
struct PrintPage {
    PrintRect picture;  // (0, header band, v, o)
    PrintRect header;   // (0, 0, W, header band)
    PrintRect bottom;   // (0, header band + o, W, H - header band - o): below the picture
    PrintRect right;    // (v, 0, W - v, H)
    int headerTop = 0;        // top of the header text
    int signatureBottom = 0;  // bottom of the signature text: o + text band
};
PrintPage PrintPageLayout(int pageW, int pageH, int areaW, int areaH, const PrintBands& b);

// The preview picture inside a screen-sized bitmap: the area's proportions, as large as the
// screen allows.
struct PrintSize {
    int width = 0, height = 0;
};
PrintSize PrintPreviewSize(int areaW, int areaH, int screenW, int screenH);

// Tiles of the printed picture: k source pixels per device pixel (at least 1), the scaled
// picture cut into screen-sized tiles, each with its device rectangle.
struct PrintTile {
    int srcX = 0, srcY = 0, srcW = 0, srcH = 0;  // in scaled pixels
    int devX = 0, devY = 0, devW = 0, devH = 0;  // offsets within the device box
};
struct PrintTiling {
    double k = 1;
    int scaledW = 0, scaledH = 0;
    std::vector<PrintTile> tiles;
};
PrintTiling PrintTiles(int areaW, int areaH, int boxW, int boxH, int screenW, int screenH);

// The values of the keys "/d", "/t", "/s" and "/f".
struct PrintKeys {
    std::string date, time, satellite, fileName;
};
// Replaces each "/" and the character after it by the key's value (nothing for another
// character) in one pass from the start: inserted values are never searched again. A "/"
// at the very end stays.
std::string ReplacePrintKeys(const std::string& text, const PrintKeys& keys);
// The file name key: the part of the path after its last '\' or '/'.
std::string PrintFileKey(const std::string& path);

// A stored font record is used only when it has the record's size exactly.
constexpr std::size_t kPrintFontRecordBytes = 60;
bool PrintFontRecordUsable(std::size_t storedBytes);
