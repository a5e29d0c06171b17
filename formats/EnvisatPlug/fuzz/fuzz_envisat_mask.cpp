// The land/sea mask expansion over arbitrary bytes, in a window of at most 3 x 3 degrees.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "EnvisatHeader.h"
#include "LsmExpand.h"
#include "RDPFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace envisat;
    RDPMemorySource src(std::span<const uint8_t>(data, size));
    asaHeader mph, sph;
    if (!ReadN1Headers(src, mph, sph)) return 0;
    const asaDsd* grid = sph.Dsd("ADS Surface Flag @ 1 deg res");
    if (!grid) return 0;
    LsmWindow window;
    window.x0 = size > 0 ? data[0] % 3 : 0;
    window.y0 = size > 1 ? data[1] % 3 : 0;
    window.w = std::min<int64_t>(3, grid->recordSize / 2 - window.x0);
    window.h = std::min<int64_t>(3, grid->recordCount - window.y0);
    if (window.w < 1 || window.h < 1) return 0;
    LsmExpander e;
    if (e.Open(src, sph, window) != LsmStatus::kOk) return 0;
    std::vector<uint8_t> row(static_cast<size_t>(e.OutputWidth()));
    for (int64_t i = 0; i < e.OutputHeight(); ++i)
        if (e.Row(i, row.data()) != LsmStatus::kOk) break;
    return 0;
}
