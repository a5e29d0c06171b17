#pragma once
// Windows Bitmap, sub-format 0 of TransvertEx: uncompressed 8-, 24- and 32-bit bitmaps opened
// in place (one band or three), one band imported into an internal raster file, and one band
// of an internal raster file exported as an 8-bit bitmap with a palette (RDPtoBMP, also used
// by the viewer's KML export).
//
// Header fields are read little-endian from the 14-byte file header and the information
// header that follows it (its own size at byte 14; 40 or more). Every size and offset is
// checked in 64 bits against the file: a bitmap whose pixel rows do not lie inside it is not
// recognised. Exports whose size does not fit the 32-bit size field are refused.
#include <cstddef>
#include <cstdint>

class CMeterInfoBase;
class RDPByteSource;
struct CreateViewStruct;

constexpr unsigned long kBitmapCapabilities = 0xDB08;
constexpr int kBitmapFileHeaderBytes = 14;
constexpr int kBitmapInfoHeaderBytes = 40;
constexpr int kBitmapExportDataOffset = 1078;

struct BitmapHeader {
    int64_t fileSize = 0;
    uint32_t dataOffset = 0;  // of the pixel data, from the start of the file
    uint32_t infoSize = 0;    // size of the information header
    int32_t width = 0;
    int32_t height = 0;  // negative: rows stored top-down
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;

    int AbsHeight() const { return height < 0 ? -height : height; }
    int PixelBytes() const { return bitCount / 8; }
    // Stored row: pixel bytes x width rounded up to a multiple of 4.
    int64_t RowLength() const { return (static_cast<int64_t>(width) * PixelBytes() + 3) / 4 * 4; }
    // Offset of the palette: behind the information header, whatever its size.
    int64_t PaletteOffset() const {
        return kBitmapFileHeaderBytes + static_cast<int64_t>(infoSize);
    }
    // Palette entries an 8-bit file gives: colours used (0 means 256), at most 256.
    int PaletteEntries() const {
        return colorsUsed == 0 || colorsUsed > 256 ? 256 : static_cast<int>(colorsUsed);
    }
};

// Reads and checks the headers; false when the source is not a bitmap this format reads.
bool bReadBitmapHeader(const RDPByteSource& src, BitmapHeader& out);
bool bReadBitmapHeader(const char* path, BitmapHeader& out);

// Palette entries of an 8-bit file into palette (blue, green, red swapped to red, green,
// blue); entries past the file's end are left as they are. The number of entries read.
int iReadBitmapPalette(const RDPByteSource& src, const BitmapHeader& h,
                       unsigned char (*palette)[4]);

// The in-place read fields of the view for all three channels (format command 11): the
// window defaults to the whole bitmap; each channel starts at its band byte offset (the
// caller's aiBand); bottom-up files get a negative row stride. 0 when the window does not lie
// inside the bitmap or the strides do not fit 32 bits.
int iBitmapOpenView(const BitmapHeader& h, CreateViewStruct& view);

// The command function of sub-format 0. Command 14 (export) answers the capability word when
// RDPtoBMP wrote the bitmap, 0 when it did not.
unsigned long BitmapFormatInfo(const char* path, int command, void* data, int64_t param);

// One band of the internal raster file as an 8-bit bitmap (window and stretch of the view).
// 1 when written; 0 after a message naming the failure (a full disk its own), or after a
// cancellation, the old bitmap kept.
int RDPtoBMP(const char* bitmapPath, const char* rdpPath, CreateViewStruct* view,
             CMeterInfoBase* progress);
