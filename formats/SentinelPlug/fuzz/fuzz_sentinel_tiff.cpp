// Arbitrary bytes as a measurement TIFF: header, directory, GeoKeys and PackBits strips.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "GeoTiffClass.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    CGeoTiffClass g;
    if (g.OpenGeoTiffBytes(std::vector<uint8_t>(data, data + size)) == 1 && g.FillRDPParameters() == 1)
        g.FillGeographicalTags();
    std::vector<uint8_t> out(size % 4096);
    CGeoTiffClass::UnpackBits(data, size, out);
    return 0;
}
