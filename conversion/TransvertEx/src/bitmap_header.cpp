// Reading and checking the headers and the palette of a Windows Bitmap.
#include <cstring>

#include "BitmapFormat.h"
#include "CreateViewStruct.h"
#include "RDPFormat.h"

namespace {

// Decodes the little-endian headers of a Windows Bitmap, checks them against the file's size and
// turns them into parameters for a raw copy. bReadBitmapHeader comes first and fills its result
// only when the rows fit in the file. The palette reader and iBitmapOpenView build on that result
// and don't repeat its checks.
uint16_t U16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t U32(const unsigned char* p) {
    // The casts come before the shifts because a byte of 128 or more, shifted by 24, would not fit
    // a signed int.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

bool bReadBitmapHeader(const RDPByteSource& src, BitmapHeader& out) {
    unsigned char b[kBitmapFileHeaderBytes + kBitmapInfoHeaderBytes];
    if (!src.bReadAt(0, b, sizeof b) || b[0] != 'B' || b[1] != 'M') return false;
    const unsigned char* info = b + kBitmapFileHeaderBytes;
    BitmapHeader h;
    h.fileSize = src.i64Size();
    h.dataOffset = U32(b + 10);
    h.infoSize = U32(info);
    h.width = static_cast<int32_t>(U32(info + 4));
    h.height = static_cast<int32_t>(U32(info + 8));
    h.bitCount = U16(info + 14);
    h.compression = U32(info + 16);
    h.colorsUsed = U32(info + 32);
    if (h.bitCount != 8 && h.bitCount != 24 && h.bitCount != 32) return false;
    if (h.compression != 0 && h.compression != 3) return false;
    if (h.infoSize < kBitmapInfoHeaderBytes || h.PaletteOffset() > h.fileSize) return false;
    // A negative height means rows stored top-down. INT32_MIN is refused because its absolute
    // value doesn't fit a signed 32-bit integer.
    if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN) return false;
    // Every row must lie inside the file (the last one without its padding). The rows before
    // the last are counted against the file first: their product may pass any 64-bit size.
    const int64_t rows = static_cast<int64_t>(h.AbsHeight());
    if (h.dataOffset < h.PaletteOffset() || h.dataOffset > h.fileSize) return false;
    if (rows - 1 > (h.fileSize - static_cast<int64_t>(h.dataOffset)) / h.RowLength()) return false;
    // For 5 x 3 pixels at 8 bits, with rows padded to 8 bytes and data at 1078, the end is 1078 +
    // 2 * 8 + 5 = 1099.
    const int64_t end = static_cast<int64_t>(h.dataOffset) + (rows - 1) * h.RowLength() +
                        static_cast<int64_t>(h.width) * h.PixelBytes();
    if (end > h.fileSize) return false;
    out = h;
    return true;
}

bool bReadBitmapHeader(const char* path, BitmapHeader& out) {
    if (!path) return false;
    RDPFileSource src(path);
    return src.bIsOpen() && bReadBitmapHeader(src, out);
}

int iReadBitmapPalette(const RDPByteSource& src, const BitmapHeader& h,
                       unsigned char (*palette)[4]) {
    const int n = h.PaletteEntries();
    int read = 0;
    for (; read < n; ++read) {
        unsigned char e[4];
        // A short file ends the loop early, and the returned count tells how many entries were
        // filled.
        if (!src.bReadAt(h.PaletteOffset() + 4 * static_cast<int64_t>(read), e, 4)) break;
        // The file holds blue, green, red; the palette array takes red first.
        palette[read][0] = e[2];
        palette[read][1] = e[1];
        palette[read][2] = e[0];
        palette[read][3] = e[3];
    }
    return read;
}

int iBitmapOpenView(const BitmapHeader& h, CreateViewStruct& v) {
    // An unset size becomes the full image size and not the rest from the corner, so with a corner
    // other than 0 the check below refuses the view.
    if (v.iWidth == 0) v.iWidth = h.width;
    if (v.iHeight == 0) v.iHeight = h.AbsHeight();
    const int64_t height = h.AbsHeight();
    if (v.iLeft < 0 || v.iTop < 0 || v.iWidth < 0 || v.iHeight < 0 ||
        static_cast<int64_t>(v.iLeft) + v.iWidth > h.width ||
        static_cast<int64_t>(v.iTop) + v.iHeight > height)
        return 0;
    const int64_t d = v.iStep > 1 ? v.iStep : 1;
    const int64_t p = h.PixelBytes(), L = h.RowLength();
    // The view keeps its strides as 32-bit integers, so larger products are refused here.
    if (L * d > INT32_MAX || p * d > INT32_MAX) return 0;
    for (int c = 0; c < 3; ++c) {
        int64_t offset = p * v.iLeft + v.aiBand[c] + h.dataOffset;
        int64_t stride = L;
        if (h.height >= 0) {
            // In a bottom-up file the window's lowest row comes first. With height 100, iTop 10
            // and iHeight 20, 70 rows of L bytes lie before it.
            offset += (height - v.iHeight - v.iTop) * L;
            stride = -L;
        } else {
            offset += L * v.iTop;
        }
        v.aiRawType[c] = 1;
        v.ai64RawOffset[c] = offset;
        v.aiRawRowStride[c] = static_cast<int32_t>(stride * d);
        v.aiRawPixelStride[c] = static_cast<int32_t>(p * d);
    }
    if (d > 1) {
        // Reduced last, since the offsets above need the window's height in unskipped rows. A
        // width of 10 with a step of 3 becomes 3.
        v.iWidth = static_cast<int32_t>(v.iWidth / d);
        v.iHeight = static_cast<int32_t>(v.iHeight / d);
    }
    return 1;
}
