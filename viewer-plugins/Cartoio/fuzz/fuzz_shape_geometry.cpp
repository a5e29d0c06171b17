// The direct shapefile reader over outside bytes. Byte 0: bit 0 a view across the date line;
// bytes 1-2 (little-endian): length of the ".shx" part that follows; the rest is ".shp".
#include <cstdint>
#include <fstream>

#include "FuzzView.h"
#include "ShapeGeometry.h"

namespace {
void Write(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const size_t shxSize = std::min<size_t>(size - 3, size_t(data[1]) | size_t(data[2]) << 8);
    const std::string base = FuzzDir("fuzz-shape") + "/in";
    Write(base + ".shx", data + 3, shxSize);
    Write(base + ".shp", data + 3 + shxSize, size - 3 - shxSize);
    FuzzView plain(200, 150, 10, 50, 0.125), wrapped(161, 81, 170, 10, 0.25);
    ShapeGeometryRecord image;
    CArray<int, int> numbers;
    int type = 0, error = 0;
    ReadShapeGeometry(&image, &numbers, (data[0] & 1) ? static_cast<CViewVirtual*>(&wrapped) : &plain, base.c_str(),
                      &type, &error);
    // Records of a kind without builder are numbered but draw no label; the other kinds give
    // one label per number.
    if (!image.labels.empty() && numbers.GetSize() != INT_PTR(image.labels.size())) __builtin_trap();
    return 0;
}
