#pragma once
// CreateViewStruct: how to open an image in a view; a plain record, zeroed by whoever makes
// it, and the in/out block of the format commands. The file dialogs fill width, height and
// dataType from the format, the format that reads the file, the subset and sampling step,
// the display options and bands, the stretch, and (through the format plug-in) the raw-read
// description.
#include <cstdint>

struct FormatItem;

// Option bits of CreateViewStruct::options.
enum CreateViewOptions : uint32_t {
    CVS_PHASE = 0x1,
    CVS_REAL = 0x2,
    CVS_IMAGINARY = 0x4,
    CVS_NO_TEMP_FILE = 0x8,
    CVS_KEEP_TEMP_FILE = 0x10,
    CVS_NO_FIRST_LEVEL = 0x20,
    CVS_RGB = 0x40,
    CVS_SCROLL_WO_READ = 0x80,
    CVS_RAW_READ = 0x100,
    CVS_RAW_SWAPPED = 0x200,
};

using CreateViewReadProc = int (*)(void* view, int channel, int row, void* buffer);

struct CreateViewStruct {
    int32_t width;
    int32_t height;
    int32_t dataType;
    FormatItem* format;
    int32_t subsetX, subsetY, subsetWidth, subsetHeight;
    int32_t step;
    uint32_t options;
    int32_t band[3];
    int32_t stretchMode;
    double fixedMin, fixedMax, stretchK;
    int32_t rawType[3];
    int64_t rawOffset[3];
    int32_t rawRowBytes[3];
    int32_t rawPixelBytes[3];
    CreateViewReadProc readCallback[3];
};
