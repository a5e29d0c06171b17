// Reads arbitrary bytes as the cell entries and name area of an SRTM tile index "srtm.map"
// (entries of four cells around one real-size tile), then looks tiles up, queries heights and
// cuts a region over them.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "DemSRTM.h"
#include "MemoryMapRDP.h"
#include "plat/termination.h"

namespace {

struct Folder {
    std::string root, tiles, ini;
    Folder() {
        root = (std::filesystem::temp_directory_path() /
                ("fuzz-srtm-" + std::to_string(plat::CurrentProcessId())))
                   .string();
        tiles = root + "/tiles/";
        std::filesystem::create_directories(tiles + "sub");
        std::string tile(size_t(1201) * 1201 * 2, '\x01');
        std::ofstream(tiles + "sub/N10E020.hgt", std::ios::binary) << tile;
        std::filesystem::create_directories(root + "/Auxiliary Data");
        ini = root + "/Auxiliary Data/GeospatialData.ini";
        std::ofstream(ini) << "[Format 1]\nDEMpath=" << tiles << "\n";
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    std::string index(DemSRTM::kIndexTableBytes, '\0');
    const int cells[4] = {(10 + 90) * 361 + 200, (10 + 90) * 361 + 201, (9 + 90) * 361 + 200,
                          (9 + 90) * 361 + 201};
    for (int i = 0; i < 4 && size_t(4 * i + 4) <= size; ++i)
        std::memcpy(&index[size_t(cells[i]) * 4], data + 4 * i, 4);
    if (size > 16) index.append(reinterpret_cast<const char*>(data + 16), size - 16);
    std::ofstream(folder.tiles + "srtm.map", std::ios::binary | std::ios::trunc) << index;
    DemSRTM dem;
    if (dem.iInitDem(dem_type_srtm3, folder.ini) != 0) return 0;
    for (int tc : {199, 200, 201, 560})
        for (int tr : {79, 80}) {
            dem.pGetDemData(tc, tr);
            const int pos[4] = {tc, tr, 1200, 1200};
            dem.GetHeightValue(pos);
        }
    CMemoryMapRDP out;
    const double corners[8] = {20.9, 10.02, 21.02, 10.02, 20.9, 9.98, 21.02, 9.98};
    dem.iGetDem(corners, out, kDemClearNoData, 0);
    return 0;
}
