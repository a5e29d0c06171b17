// The N1 header parser, the file tests and the annotation readers over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "AsarConvert.h"
#include "EnvisatHeader.h"
#include "EnvisatProduct.h"
#include "EnvisatRecords.h"
#include "RDPFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace envisat;
    RDPMemorySource src(std::span<const uint8_t>(data, size));
    asaHeader mph, sph;
    ReadN1Headers(src, mph, sph);
    EnvisatFileInfo info;
    AsarInfoFromHeaders(sph, info);
    LsmInfoFromHeaders(sph, info);
    std::vector<GeoGranule> granules;
    MapProjection map;
    MainProcessing main;
    SlantToGround srgr;
    ReadMapProjection(src, sph, map);
    ReadMainProcessing(src, sph, main);
    ReadSlantToGround(src, sph, srgr);
    if (ReadGeolocationGrid(src, sph, granules) == ReadResult::kRead) {
        IncidenceGrid grid;
        if (grid.Build(granules)) {
            float row[16];
            grid.InterpolateRow(row, 16, -3.0f, static_cast<float>(info.height / 2), 5000.0f);
        }
    }
    // The whole input as one header text too.
    asaHeader text;
    text.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
