// Fuzzes the catalogue reader: INI text of any shape, then the lookups the coordinate
// systems make on it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    geocat::Catalogue c;
    if (!geocat::ParseIni(std::string_view(reinterpret_cast<const char*>(data), size), c.sections))
        return 0;
    const int n = c.CountWith("DatumName");
    for (int k = 0; k <= n && k < 64; ++k) {
        (void)c.Get(k, "DatumIndex", "QQ");
        (void)c.Get(k, "DatumName", "QQ", 50);
        (void)c.Has(k, "EllipsoidIndex");
    }
    return 0;
}
