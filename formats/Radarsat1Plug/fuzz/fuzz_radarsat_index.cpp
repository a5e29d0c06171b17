// The RADARSAT-1 line index (processed and raw layouts, both byte orders) over arbitrary bytes,
// with the auxiliary headers of the raw lines it finds.
#include <cstddef>
#include <cstdint>
#include <span>

#include "RDPFormat.h"
#include "RadarsatClass.h"
#include "ResourceStrings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool silent = (g_iSetTypeApp(2), true);
    (void)silent;
    RDPMemorySource src(std::span<const uint8_t>(data, size));
    const int first = size > 0 ? data[0] : 0;
    CEOSImportStruct record{};
    ResetCEOSImportStruct(record);
    record.m_SubsetTop = first & 3;
    record.m_SubsetHeight = (first >> 2) & 7;
    for (int kind : {kRsatRaw, kRsatSlc, kRsatSpg}) {
        for (int order = 0; order < 2; ++order) {
            CRadarsatClass r;
            r.m_kind = kind;
            r.m_byteOrder = order;
            r.m_samples = 4;
            RadarsatLineIndex index;
            if (r.IndexFile(src, record, nullptr, index) && kind == kRsatRaw) {
                for (int64_t at : index.offsets) {
                    uint8_t aux[kRsatAuxLength];
                    if (!src.bReadAt(at + kRsatPrefixLength, aux, sizeof aux)) break;
                    RadarsatAuxData a;
                    DecodeRadarsatAux(aux, a);
                    (void)RadarsatReplicaLength(a.m_SampleRate);
                }
            }
        }
    }
    return 0;
}
