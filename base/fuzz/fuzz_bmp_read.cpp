// Reads arbitrary bytes as a 24-bit Windows bitmap into three planes and touches every pixel.
// Built as a libFuzzer target; with DARUR_FUZZ_STANDALONE defined it is a plain program over
// the files named on its command line.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "MemoryMap.h"
#include "MemoryMapRDP.h"
#include "QuickLook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMemoryMap file;
    if (size && !file.CopyData(data, static_cast<int64_t>(size))) return 0;
    CMemoryMapRDP b, g, r;
    for (bool bottomUp : {false, true}) {
        try {
            if (CMemoryMapRDP::s_iReadBMP(file, b, g, r, bottomUp) != 0) return 0;
        } catch (...) {
            return 0;
        }
        volatile unsigned sum = 0;
        for (int64_t y = 0; y < r.i64GetH(); ++y) {
            const auto* row = static_cast<const uint8_t*>(r.pGetRow(y));
            for (int64_t x = 0; x < r.i64GetW(); ++x) sum = sum + row[x];
        }
    }
    return 0;
}

#ifdef DARUR_FUZZ_STANDALONE
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    return 0;
}
#endif
