// The SIR-C leader walk over arbitrary bytes: the file descriptor's counts, the fixed and
// variable records they announce, and the product case of the data set summary.
#include <cstddef>
#include <cstdint>
#include <span>

#include "CeosRecordBuffer.h"
#include "RDPFormat.h"
#include "ResourceStrings.h"
#include "SircClass.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool silent = (g_iSetTypeApp(2), true);
    (void)silent;
    RDPMemorySource src(std::span<const uint8_t>(data, size));
    CSIRCClass s;
    if (s.FillLeaderTags(src)) {
        for (const auto& r : s.m_radiometric)
            (void)SircChannelName(r->Text("SAR channel indicator", 4));
        (void)s.m_platform->Int("Number of data points");
    }
    return 0;
}
