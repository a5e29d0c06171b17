// Reads arbitrary bytes as a GTOPO30 ".HDR" header into its record.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "DemGTOPO30.h"
#include "plat/termination.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path =
        (std::filesystem::temp_directory_path() /
         ("fuzz-hdr-" + std::to_string(plat::CurrentProcessId()) + ".HDR"))
            .string();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    DataGTOPO30 rec;
    rec.iInit(path);
    Options o;
    DataGTOPO30::s_ParseInput(path, o);
    return 0;
}
