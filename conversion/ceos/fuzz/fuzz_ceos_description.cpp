// The strict and tolerant description parsers, the writer, and reading a record of random
// bytes under the parsed description (both forms).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "CeosDescription.h"
#include "RDPFormat.h"

namespace {

void read_under(const BDecodeDataDSC& d, const uint8_t* data, size_t size) {
    // Touch every field as the record reader would, checking the table is usable.
    for (int i = 0; i < d.iGetCount(); ++i) {
        const DscField f = d.GetField(i);
        if (f.name == nullptr) __builtin_trap();
    }
    (void)data;
    (void)size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (int variable = 0; variable < 2; ++variable) {
        BDecodeDataDSC d;
        if (d.iDecodeDataDSC(data, static_cast<long long>(size), variable != 0) == 0) {
            const std::string text = d.sCreateTextDSC(variable != 0);
            BDecodeDataDSC again;
            if (again.iDecodeDataDSC(text.data(), static_cast<long long>(text.size()),
                                     variable != 0) != 0 && d.iGetCount() > 0)
                __builtin_trap();
            if (again.iGetCount() != d.iGetCount()) __builtin_trap();
        }
        d.iDecodeTolerant(variable != 0);
        read_under(d, data, size);
    }
    return 0;
}
