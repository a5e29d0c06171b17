// Leader walk, whole-record reading and the image descriptor probe over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "BaseBinaryFile.h"
#include "RDPFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RDPMemorySource src(std::span<const uint8_t>(data, size));
    const std::vector<LeaderRecordHeader> index = BuildLeaderIndex(src, size);
    const unsigned count = static_cast<unsigned>(index.size());
    for (int variant = 0; variant < 2; ++variant) {
        const CeosWholeRecord* records = CeosWholeRecords(variant == 1);
        for (int k = 0; k < kCeosWholeRecordCount; ++k) {
            const int at = FindLeaderRecord(index.data(), count, records[k].recordType);
            if (at < 0) continue;
            std::vector<unsigned char> rec(static_cast<size_t>(records[k].size));
            ReadWholeRecord(src, LeaderRecordOffset(index.data(), static_cast<unsigned>(at)),
                            records[k], rec.data());
        }
    }
    return 0;
}
