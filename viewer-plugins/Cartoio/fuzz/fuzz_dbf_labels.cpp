// Label texts from a dBASE table of outside bytes. Byte 0: the field; bytes 1-8: four row
// numbers (16-bit, little-endian; 0xFFFF stands for -1); the rest is the table.
#include <cstdint>
#include <fstream>

#include "FuzzView.h"
#include "ShapeLabels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9) return 0;
    const std::string path = FuzzDir("fuzz-dbf-labels") + "/in.dbf";
    {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data + 9), std::streamsize(size - 9));
    }
    CArray<int, int> rows;
    for (int i = 0; i < 4; ++i) {
        const int v = data[1 + 2 * i] | data[2 + 2 * i] << 8;
        rows.Add(v == 0xFFFF ? -1 : v);
    }
    const auto labels = ReadShapeLabels(path, int(int8_t(data[0])), rows);
    if (!labels.empty() && labels.size() != 4) __builtin_trap();
    return 0;
}
