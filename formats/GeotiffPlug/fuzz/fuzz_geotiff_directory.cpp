// Arbitrary bytes as a GeoTIFF: header, first directory, tags, GeoKeys and georeference,
// and a PackBits stream.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "GeoTiffPlugClass.h"
#include "PackBits.h"
#include "ResourceStrings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int quiet = g_iSetTypeApp(2);  // no message boxes
    (void)quiet;
    if (size > (1u << 20)) return 0;
    gtiff::CGeoTiffClass g;
    if (g.OpenGeoTiffBytes(std::vector<uint8_t>(data, data + size)) == 1 &&
        g.FillRDPParameters() == 1) {
        g.FillGeographicalTags();
        g.pdGetTag50844();
        g.uiGetStripOffsets(0);
    }
    std::vector<uint8_t> out(size % 4096);
    gtiff::UnpackBits(data, size, out.data(), out.size());
    return 0;
}
