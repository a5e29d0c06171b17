// Arbitrary bytes as a measurement TIFF: header, directory, GeoKeys, the text reports of
// them and PackBits strips.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "GeoTiffClass.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    CGeoTiffClass g;
    if (g.OpenGeoTiffBytes(std::vector<uint8_t>(data, data + size)) == 1 && g.FillRDPParameters() == 1) {
        g.FillGeographicalTags();
        CString text;
        g.GetStringInfo(text);
        g.get_key_val(text);
    }
    CodeNameFromTable(std::string_view(reinterpret_cast<const char*>(data), size), int(size));
    std::vector<uint8_t> out(size % 4096);
    CGeoTiffClass::UnpackBits(data, size, out);
    return 0;
}
