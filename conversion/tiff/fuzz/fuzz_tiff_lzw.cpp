// The LZW decoder on hostile code streams.
#include <vector>

#include "classic_tiff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out;
    DecodeLzw(data, size, out, 1 << 20);
    return 0;
}
