// The input as a coregistration tie-point file: the counts stay within the arrays.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "CoregGCP.h"
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The process id keeps fuzzers running side by side off each other's file.
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("fuzz-coreg-" + std::to_string(::getpid()))).string();
    {
        // The inner block closes the stream, so the bytes are written out before the loader opens
        // the path.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    GCPArrayEx master, slave;
    int nm = 0, ns = 0;
    LoadCoregGCPArray(master, slave, &nm, &ns, path.c_str());
    // The arrays grow in steps of five and may be longer than the counts.
    if (nm < 0 || nm > master.GetSize() || ns < 0 || ns > slave.GetSize()) __builtin_trap();
    for (int i = 0; i < nm; ++i)
        if (master[i].fXMap != 0 || master[i].active != 1) __builtin_trap();
    return 0;
}
