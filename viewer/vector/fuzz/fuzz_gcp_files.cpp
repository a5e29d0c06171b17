// The input as a file read by the plain and the extended control-point readers and, as an
// internal raster file, by the tie-point tag reader.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "GCPData.h"
#include "ResourceStrings.h"
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int silent = (g_iSetTypeApp(2), 0);
    (void)silent;
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("fuzz-gcp-" + std::to_string(::getpid()))).string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    GCPArray points;
    int count = 0;
    LoadGCPArray(points, &count, path.c_str());
    if (count < 0 || count > points.GetSize()) __builtin_trap();
    GCPFileSystem system;
    LoadGCPArrayEx(points, &count, system, path.c_str());
    if (count < 0 || count > points.GetSize()) __builtin_trap();
    LoadGCPArrayFromTag(points, &count, path.c_str());
    if (count < 0 || count > points.GetSize()) __builtin_trap();
    return 0;
}
