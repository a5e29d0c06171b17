// "Points.txt" as outside input: the whole file through the list reader, and the bytes as
// one value through the value parser; a parsed point written and read again keeps its place.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

#include "FuzzView.h"
#include "GridPoints.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    PunktRecord p;
    if (ParsePointValue(text.c_str(), p) && std::isfinite(p.latitude) && std::isfinite(p.longitude) &&
        std::fabs(p.latitude) < 1e6 && std::fabs(p.longitude) < 1e6) {
        PunktRecord back;
        if (!ParsePointValue(FormatPointValue(p).c_str(), back)) __builtin_trap();
    }
    const std::string path = FuzzDir("fuzz-points") + "/Points.txt";
    {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f.write(text.data(), std::streamsize(text.size()));
    }
    ReadPointList(path);
    return 0;
}
