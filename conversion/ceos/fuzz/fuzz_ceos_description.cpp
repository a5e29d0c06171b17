// The strict and tolerant description parsers, the writer, and reading a record of random
// bytes under the parsed description (both forms).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "CeosDescription.h"
#include "RDPFormat.h"
#include "StructureDescriptionRW.h"

namespace {

void read_under(const BDecodeDataDSC& d, const uint8_t* data, size_t size) {
    // The input itself serves as the record: reads stay inside it and inside dest.
    RDPMemorySource src(std::span<const uint8_t>(data, size));
    std::vector<unsigned char> dest(4096);
    if (d.bVariable()) {
        CStructureDescriptionRW::ReadVariableFields(d, src, 0, dest.data(), dest.size(), 0);
        CStructureDescriptionRW::ReadVariableFields(d, src, 0, dest.data(), dest.size(), 1);
    } else {
        CStructureDescriptionRW::ReadFields(d, src, 0, dest.data(), dest.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (int variable = 0; variable < 2; ++variable) {
        BDecodeDataDSC d;
        if (d.iDecodeDataDSC(data, static_cast<long long>(size), variable != 0) == 0) {
            const std::string text = d.sCreateTextDSC(variable != 0);
            BDecodeDataDSC again;
            if (again.iDecodeDataDSC(text.data(), static_cast<long long>(text.size()),
                                     variable != 0) != 0 &&
                d.iGetCount() > 0)
                __builtin_trap();
            if (again.iGetCount() != d.iGetCount()) __builtin_trap();
        }
        d.iDecodeTolerant(variable != 0);
        read_under(d, data, size);
    }
    return 0;
}
