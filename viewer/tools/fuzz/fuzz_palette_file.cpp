// A palette file is outside input: the reader must accept only what it can use and never
// index outside its 256 entries. A file it accepts must read back the same after writing.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "PaletteFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PaletteFileData d;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!ParsePaletteFile(text, d)) return 0;
    if (d.inLow < 0 || d.inLow > 255 || d.inHigh < 0 || d.inHigh > 255 || d.outLow < 0 || d.outLow > 255 ||
        d.outHigh < 0 || d.outHigh > 255)
        std::abort();
    PaletteFileData again;
    if (!ParsePaletteFile(FormatPaletteFile(d), again)) std::abort();
    for (int i = 0; i < 256; ++i)
        if (again.palette[i] != d.palette[i]) std::abort();
    return 0;
}
