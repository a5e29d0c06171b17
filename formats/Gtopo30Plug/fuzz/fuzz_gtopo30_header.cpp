// The GTOPO30 header and projection parsers on arbitrary text, then the in-place read fields
// and the grid check of whatever header came out.
#include <cstdint>
#include <string_view>

#include "CreateViewStruct.h"
#include "Gtopo30.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    gtopo30::Gtopo30Header h;
    gtopo30::ParseHeader(text, h);
    gtopo30::Gtopo30Projection p;
    gtopo30::ParseProjection(text, p);
    if (gtopo30::GridFits(h, int64_t(1) << 40)) {
        CreateViewStruct v{};
        v.iStep = int32_t(size % 5);
        gtopo30::FillRawRead(v, int(size % 2), h);
    }
    return 0;
}
