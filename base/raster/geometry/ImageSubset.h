#pragma once
// Subset: a window of an image in pixels, as conversions pass it between the import front
// ends, the plug-ins and the TIFF converter. Width and height 0 mean the whole image.
#include <cstdint>

struct Subset {
    int64_t x = 0;       // first column
    int64_t y = 0;       // first row
    int64_t width = 0;   // columns
    int64_t height = 0;  // rows
};
