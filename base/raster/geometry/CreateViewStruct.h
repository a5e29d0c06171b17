#pragma once
// CreateViewStruct: how one image file is opened for display or export: the import format
// that reads it, window and step, option bits, stretch of values to bytes, palette,
// georeference and, when a format plug-in fills them (format command 11), where the raw
// pixels lie in the file. Records are zero-filled by their creator, filled field by field
// and passed by pointer or copied whole (a plain record: memcpy is a valid copy).
//
// As the data block of the simple format commands 1 to 6 its first 24 bytes (commandData)
// take the command's layout: 1 out int32 width, height, pixel type; 2 out int32 count of
// stretch modes; 3 in int32 mode index, out int32 kind and the mode name from byte 8; 4 out
// int32 count of bands; 6 in int32 width, height (each up to 200), a 24-bit buffer pointer
// and its int32 row stride (see CommandThumbnail).
#include <cstdint>
#include <type_traits>

#include "RasterTransform.h"

class CMeterInfoBase;
struct FormatItem;

// Option bits; none of bits 0..2 means amplitude.
enum CreateViewOption : uint32_t {
    CVS_PHASE = 0x1,             // complex data as phase (0 .. 2 pi, gain 255 / 2 pi)
    CVS_REAL = 0x2,              // real part of complex data
    CVS_IMAGINARY = 0x4,         // imaginary part of complex data
    CVS_NO_TEMP_FILE = 0x8,      // no display pyramid: the view reads the file when it draws
    CVS_KEEP_TEMP_FILE = 0x10,   // keep the temporary display file when the view closes
    CVS_NO_FIRST_LEVEL = 0x20,   // the NoFirstLavel setting
    CVS_RGB = 0x40,              // three channels as one true-colour view
    CVS_SCROLL_WO_READ = 0x80,   // the ScrollWORead setting
    CVS_RAW_FILLED = 0x100,      // raw-read fields filled by the format plug-in
    CVS_RAW_BIG_ENDIAN = 0x200,  // raw data are big-endian
};

// Stretch modes; -1 behaves as 1.
enum CreateViewStretch : int32_t {
    CVS_STRETCH_AUTO = 0,    // "Auto rejection" (string 302)
    CVS_STRETCH_NONE = 1,    // "No rejection" (305)
    CVS_STRETCH_2STDV = 2,   // "Double deviation rejection" (306)
    CVS_STRETCH_KSTDV = 3,   // "Rejection under deviation" (303): mean +- k deviations
    CVS_STRETCH_MINMAX = 4,  // "Rejection under minimum-maximum" (304): the fixed limits
};

// Parameter kinds of a stretch mode: the parameters the open dialog copies.
enum CreateViewStretchKind : int32_t {
    CVS_KIND_K = 1,
    CVS_KIND_LOWER = 2,
    CVS_KIND_UPPER = 4,
};

using CreateViewPixelCallback = unsigned char (*)(int, void*);

struct CreateViewStruct {
    unsigned char commandData[24];  // data of a format command; zero otherwise
    CMeterInfoBase* pProgress;      // progress of the preparation of the view
    FormatItem* pFormat;            // import format whose plug-in reads the file
    int32_t iLeft, iTop;            // first column and row shown
    int32_t iWidth, iHeight;        // 0: the whole width or height
    int32_t iStep;                  // above 1: every step-th pixel and row
    uint32_t uOptions;              // CreateViewOption bits
    unsigned char reserved1[32];
    int32_t aiBand[3];              // band per channel (primary or red, green, blue)
    int32_t iStretchMode;           // CreateViewStretch
    double dLower, dUpper;          // fixed limits (mode 4; range of a raw view when set)
    double dK;                      // deviations of mode 3
    int32_t aiRawType[3];           // pixel type of the raw data; 0: the plug-in makes the view
    int64_t ai64RawOffset[3];       // file offset of the first pixel shown
    int32_t aiRawRowStride[3];      // bytes from row to row in the file
    int32_t aiRawPixelStride[3];    // bytes from pixel to pixel in the file
    unsigned char palette[256][4];  // red, green, blue, 0 (as tag 201); all zero: grey
    CreateViewPixelCallback apfnPixel[3];  // for the display pyramid builder; null
    TransformMatrix georef;                // all zero: none
    char leaderName[64];  // leader file of a CEOS image, name without folder (format command 11)
    unsigned char reserved2[288];
};
static_assert(std::is_trivial_v<CreateViewStruct> && std::is_standard_layout_v<CreateViewStruct>);

// Stretch kind of each mode 0..4 (the parameters a mode asks for); 0 for other modes.
int32_t iCreateViewStretchKind(int32_t mode);

// Copies band index, raw pixel type, raw data offset, raw row stride and raw pixel stride of
// channel (0..2) into the first entries; for channels 1 and 2 also the pixel callback.
// Other channels or a null record: nothing.
void CreateViewStructIndexMove(CreateViewStruct* record, int channel);

// Command 6 layout of commandData.
#pragma pack(push, 4)
struct CommandThumbnail {
    int32_t width;
    int32_t height;
    unsigned char* buffer;  // 24-bit pixels
    int32_t rowStride;
};
#pragma pack(pop)
static_assert(sizeof(CommandThumbnail) <= 24);
