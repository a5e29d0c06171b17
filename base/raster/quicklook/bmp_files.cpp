// 8-bit Windows bitmaps written from one band, 24-bit bitmaps read into three planes.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "DisplayConvert.h"
#include "InstructionSets.h"
#include "MemoryMap.h"
#include "MemoryMapRDP.h"
#include "MeterInfo.h"
#include "QuickLook.h"
#include "RDPTags.h"
#include "ResourceStrings.h"
#include "plat/ui/msgbox.h"

namespace {

enum : int { kTextFileCreateError = 201, kTextRasterWriting = 249 };

constexpr int64_t kFileHeader = 14;
constexpr int64_t kInfoHeader = 40;
// The pixels follow both headers and a colour table of 256 four-byte entries: 14 + 40 + 1024 =
// 1078.
constexpr int64_t kPixelOffset8 = 1078;
constexpr int kPaletteRecord = 1032;  // int32 length, int32 copy flag, 256 x 4 bytes

void Put16(uint8_t* p, uint16_t v) {
    std::memcpy(p, &v, 2);
}
// Copied bytewise because 32-bit header fields sit at offsets such as 2 and 10, which are not
// aligned for a direct store.
void Put32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}
uint16_t Get16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
uint32_t Get32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Tag 2 of the file tags, then of memory set 0; a record shorter than StatsTag is absent.
bool FindStats(const CMemoryMapRDP& image, StatsTag& stats) {
    // Cleared first, so a caller that gets false does not go on with values left from an earlier
    // call.
    stats = StatsTag{};
    StatsTag found;
    if (!image.GetTag(0, kRDPTagStats, sizeof found, &found)) return false;
    if (found.length < static_cast<int32_t>(sizeof found)) return false;
    stats = found;
    return true;
}

}  // namespace

// Maps the output file at its final size and fills it in place: header fields, then pixel rows,
// then the colour table. The stretch mode is turned into one lower limit and one scale before the
// loop, and ReadLineToByte applies them to each row.
int CMemoryMapRDP::iRDPtoBMP(const char* path, CreateViewStruct* view, CMeterInfoBase* progress) {
    CMemoryMapRDP& image = *this;
    if (!path || !view) return kBmpWriteNotCreated;
    const int64_t W = image.i64GetW(), H = image.i64GetH();
    const int64_t left = view->iLeft, top = view->iTop;
    // A width or height of 0 means the whole image and is cut below like any other: with W = 7,
    // left = 1 and width 0, the width becomes 7 and then 6.
    int64_t width = view->iWidth ? view->iWidth : W;
    int64_t height = view->iHeight ? view->iHeight : H;
    // The window is kept inside the image.
    const bool inside = left >= 0 && top >= 0 && left < W && top < H && width > 0 && height > 0 &&
                        image.ppGetData();
    if (inside) {
        if (width > W - left) width = W - left;
        if (height > H - top) height = H - top;
    }
    // Bitmap rows are padded to a multiple of four bytes: a width of 5 takes 8 bytes, a width of 8
    // stays 8.
    const int64_t rowSize = (width + 3) / 4 * 4;
    CMemoryMap file;
    // A window that starts outside the image creates no file at all; it shares the message and the
    // result code of a failed creation.
    uint8_t* base =
        inside ? static_cast<uint8_t*>(file.Create(path, kPixelOffset8 + height * rowSize, 0))
               : nullptr;
    if (!base) {
        RMessageBox(HWND{}, GetResourceString(kTextFileCreateError),
                    progress ? progress->GetText() : CString(), MB_OK | MB_ICONWARNING);
        if (progress) progress->DeleteOnClose();
        return kBmpWriteNotCreated;
    }
    // Fields not set below stay 0. That matters for the compression, where 0 means uncompressed,
    // and for the number of colours used, where 0 means all 256 of an 8-bit bitmap.
    std::memset(base, 0, static_cast<size_t>(kPixelOffset8));
    base[0] = 'B';
    base[1] = 'M';
    Put32(base + 2, static_cast<uint32_t>(kPixelOffset8 + height * rowSize));
    Put32(base + 10, static_cast<uint32_t>(kPixelOffset8));
    Put32(base + 14, static_cast<uint32_t>(kInfoHeader));
    Put32(base + 18, static_cast<uint32_t>(width));
    Put32(base + 22, static_cast<uint32_t>(height));
    Put16(base + 26, 1);
    Put16(base + 28, 8);

    StatsTag stats;
    // The statistics must exist whatever the stretch mode, even for fixed limits. When the tag is
    // absent they are calculated once and looked up again.
    if (!FindStats(image, stats)) {
        image.SetStatsCalc(0, iGetMaxThreads(), 0, progress);
        if (!FindStats(image, stats)) return kBmpWriteNoStatistics;
    }
    if (progress) {
        progress->SetRange(0, static_cast<int>(height));
        progress->SetPos(0);
        progress->SetText(GetResourceString(kTextRasterWriting));
    }
    const int type = image.iGetType();
    double lo = 0, hi = 0, scale = 0;
    switch (view->iStretchMode) {
        case -1:
        case CVS_STRETCH_AUTO:
        case CVS_STRETCH_NONE:
            if (type == 1) {
                lo = 0;
                hi = 255;
            } else {
                lo = stats.min;
                hi = stats.max;
            }
            break;
        case CVS_STRETCH_2STDV:
        case CVS_STRETCH_KSTDV: {
            // The limits never reach beyond the real data: mean 100, dev 30, min 60, max 250 and k
            // = 2 give hi = 160 and lo = 60 rather than 40.
            const double k = view->iStretchMode == CVS_STRETCH_2STDV ? 2.0 : view->dK;
            hi = std::fmin(stats.mean + k * stats.dev, stats.max);
            lo = std::fmax(stats.mean - k * stats.dev, stats.min);
            break;
        }
        case CVS_STRETCH_MINMAX:
            lo = view->dLower;
            hi = view->dUpper;
            break;
        default:
            lo = hi = 0;
            break;
    }
    // Equal limits, as in an image of one value or in the default case above, would divide by
    // zero; scale 0 is used instead.
    scale = hi != lo ? 255.0 / (hi - lo) : 0.0;
    if (type == 1 && (view->iStretchMode >= -1 && view->iStretchMode <= 1)) scale = 1.0;

    const int bpp = image.iGetBytesPerPixel();
    const int component = (view->uOptions & CVS_PHASE) ? 1 : 0;
    for (int64_t r = 0; r < height; ++r) {
        auto* src = static_cast<unsigned char*>(image.pGetRow(top + r)) + left * bpp;
        // Bitmap rows run bottom-up, so the first window row goes last: with height 2 and 8-byte
        // rows, r = 0 lands at 1078 + 8 and r = 1 at 1078.
        uint8_t* dst = base + kPixelOffset8 + (height - 1 - r) * rowSize;
        ReadLineToByte(dst, 1, src, bpp, type, component, 0, static_cast<int>(width), &lo, &scale);
        if (progress) progress->StepIt();
    }

    unsigned char palette[kPaletteRecord] = {};
    const bool hasPalette = image.GetTag(0, kRDPTagPalette, kPaletteRecord, palette) != 0;
    uint8_t* table = base + kFileHeader + kInfoHeader;
    for (int i = 0; i < 256; ++i) {
        uint8_t* e = table + 4 * i;
        if (hasPalette) {
            // Entries start after the two int32 fields. The tag holds red, green, blue; the
            // bitmap's table wants blue, green, red and a zero byte.
            const unsigned char* p = palette + 8 + 4 * i;
            e[0] = p[2];
            e[1] = p[1];
            e[2] = p[0];
        } else {
            e[0] = e[1] = e[2] = static_cast<uint8_t>(i);
        }
        e[3] = 0;
    }
    // base points into the mapped file, so every write has to come before this.
    file.Close();
    return kBmpWriteDone;
}

// Each check reads only bytes that the checks before it have shown to exist, so their order
// matters. The planes are created after the last check, which leaves them untouched when the file
// is refused.
int CMemoryMapRDP::s_iReadBMP(CMemoryMap& file, CMemoryMapRDP& blue, CMemoryMapRDP& green,
                              CMemoryMapRDP& red, bool bottomUp) {
    file.m_i64Position = 0;
    const auto* base = static_cast<const uint8_t*>(file.AdresData());
    // A file without mapped data counts as empty and is refused as too short.
    const int64_t length = base ? file.m_i64Length : 0;
    if (length < kFileHeader) return kBmpReadShort;
    if (base[0] != 'B' || base[1] != 'M') return kBmpReadNotBM;
    if (length - kFileHeader < kInfoHeader) return kBmpReadNoInfoHeader;
    const uint8_t* info = base + kFileHeader;
    const int32_t width = static_cast<int32_t>(Get32(info + 4));
    const int32_t height = static_cast<int32_t>(Get32(info + 8));
    const uint16_t planes = Get16(info + 12);
    const uint16_t bits = Get16(info + 14);
    const uint32_t compression = Get32(info + 16);
    if (bits != 24 || planes != 1 || compression != 0 || width <= 0 || height <= 0)
        return kBmpReadUnsupported;
    const int64_t fileSize = Get32(base + 2);
    const int64_t offset = Get32(base + 10);
    const int64_t imageSize = Get32(info + 20);
    // width % 4 is exactly the padding, since 3 x width + width is a multiple of four: width 5
    // gives 15 + 1 = 16, width 3 gives 9 + 3 = 12. The product is 64-bit because the width may be
    // close to the int32 limit.
    const int64_t rowBytes = 3 * static_cast<int64_t>(width) + width % 4;
    // The header's sizes are checked against each other and against the real file length.
    if (fileSize < offset + imageSize) return kBmpReadSizeMismatch;
    // The offset is tested before the subtraction, which keeps the remainder from going negative.
    // Dividing avoids height x rowBytes, which can exceed 64 bits for the largest header values.
    // With 102 bytes, offset 54 and 16-byte rows, 48 / 16 = 3 rows fit.
    if (offset < kFileHeader + kInfoHeader || offset > length ||
        height > (length - offset) / rowBytes)
        return kBmpReadSizeMismatch;

    for (CMemoryMapRDP* plane : {&blue, &green, &red}) {
        plane->CreateData(width, height, 1, 5, 1);
        plane->bSetType(1);
    }
    for (int64_t i = 0; i < height; ++i) {
        const uint8_t* row = base + offset + i * rowBytes;
        const int64_t to = bottomUp ? height - 1 - i : i;
        auto* b = static_cast<uint8_t*>(blue.pGetRow(to));
        auto* g = static_cast<uint8_t*>(green.pGetRow(to));
        auto* r = static_cast<uint8_t*>(red.pGetRow(to));
        for (int32_t x = 0; x < width; ++x) {
            b[x] = row[3 * x];
            g[x] = row[3 * x + 1];
            r[x] = row[3 * x + 2];
        }
    }
    return kBmpReadDone;
}
