// The input as the text of a DXF drawing read into a vector image: every record added must be
// a point or a two-vertex line of the one layer, and the block must keep its bookkeeping.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "DXFExchange.h"
#include "VectorImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CVectorImage image(nullptr, nullptr);
    if (!image.Create(4096) || !image.AddLayer(0)) return 0;
    DXFTextToVector(&image, std::string_view(reinterpret_cast<const char*>(data), size), 0);
    const VectorImageHeader* h = image.GetImageHeader(0);
    if (h->numPolygons || h->numCircles || h->numTexts) __builtin_trap();
    int lines = 0;
    for (Line* l = image.SetFirstLine(0); l; l = image.GetNextLine(), ++lines)
        if (l->n != 2) __builtin_trap();
    if (lines != h->numLines) __builtin_trap();
    if (image.BytesInUse() != 24 + 192 + 16 * h->numPoints + 32 * h->numLines) __builtin_trap();
    return 0;
}
