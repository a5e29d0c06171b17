// Feeds arbitrary text to the ".pal" reader; it must answer or refuse without reading
// outside its input, and a table it accepts must write back and read again to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "reliefgl/palette_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const auto parsed = reliefgl::ParsePaletteFile(in);
    if (!parsed) return 0;
    for (int v : {parsed->inMin, parsed->inMax, parsed->outMin, parsed->outMax})
        if (v < 0 || v > 255) std::abort();
    std::istringstream again(reliefgl::FormatPaletteFile(
        parsed->inMin, parsed->inMax, parsed->outMin, parsed->outMax, parsed->table));
    const auto back = reliefgl::ParsePaletteFile(again);
    if (!back || back->table != parsed->table || back->inMin != parsed->inMin ||
        back->outMax != parsed->outMax)
        std::abort();
    return 0;
}
