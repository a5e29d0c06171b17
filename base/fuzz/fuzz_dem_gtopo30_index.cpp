// Reads arbitrary bytes as a GTOPO30 tile index "gtopo30.map" (33 records and their names,
// padded to the record area) beside one small tile, then cuts regions over and around it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "DemGTOPO30.h"
#include "MemoryMapRDP.h"
#include "plat/termination.h"

namespace {

struct Folder {
    std::string root, tiles, ini;
    Folder() {
        root = (std::filesystem::temp_directory_path() /
                ("fuzz-gtopo-" + std::to_string(plat::CurrentProcessId())))
                   .string();
        tiles = root + "/gtopo/";
        std::filesystem::create_directories(tiles);
        std::ofstream(tiles + "W020N40.DEM", std::ios::binary) << std::string(72, '\x02');
        std::filesystem::create_directories(root + "/Auxiliary Data");
        ini = root + "/Auxiliary Data/GeospatialData.ini";
        std::ofstream(ini) << "[Format 0]\nDEMpath=" << tiles << "\n";
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    std::string index(reinterpret_cast<const char*>(data), size);
    if (index.size() < size_t(DemGTOPO30::kRecordBytes))
        index.resize(DemGTOPO30::kRecordBytes, '\0');
    std::ofstream(folder.tiles + "gtopo30.map", std::ios::binary | std::ios::trunc) << index;
    DemGTOPO30 dem;
    if (dem.iInitDem(folder.ini) != 0) return 0;
    CMemoryMapRDP out;
    const double near[8] = {-20.05, 40.05, -19.95, 40.05, -20.05, 39.95, -19.95, 39.95};
    dem.iGetDem(near, out, 0);
    const double dateline[8] = {179.9, 40.0, -179.9, 40.0, 179.9, 39.9, -179.9, 39.9};
    dem.iGetDem(dateline, out, 1);
    return 0;
}
