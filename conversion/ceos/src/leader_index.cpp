// The walk over the records of a CEOS leader file and the shared field conversions.
#include <cstring>

#include "BaseBinaryFile.h"
#include "RDPFormat.h"
#include "ceos_text.h"

namespace {

uint32_t be32(const unsigned char* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

}  // namespace

std::vector<LeaderRecordHeader> BuildLeaderIndex(const RDPByteSource& leader, uint64_t leaderSize) {
    std::vector<LeaderRecordHeader> index;
    uint64_t pos = 0;
    while (pos < leaderSize) {
        unsigned char h[12];
        if (!leader.bReadAt(static_cast<int64_t>(pos), h, sizeof h)) break;
        const uint32_t length = be32(h + 8);
        if (length < 12 || length > leaderSize - pos) break;
        LeaderRecordHeader e;
        e.sequence = be32(h);
        e.subtype1 = h[4];
        e.type = h[5];
        e.subtype2 = h[6];
        e.subtype3 = h[7];
        e.length = length;
        index.push_back(e);
        pos += length;
    }
    return index;
}

int FindLeaderRecord(const LeaderRecordHeader* index, unsigned count, int typeCode) {
    for (unsigned i = 0; index && i < count; ++i)
        if (index[i].type == typeCode) return static_cast<int>(i);
    return -1;
}

int FindLeaderRecordBySequence(const LeaderRecordHeader* index, unsigned count, int typeCode,
                               int sequence) {
    for (unsigned i = 0; index && i < count; ++i)
        if (index[i].type == typeCode && index[i].sequence == static_cast<uint32_t>(sequence))
            return static_cast<int>(i);
    return -1;
}

uint32_t LeaderRecordOffset(const LeaderRecordHeader* index, unsigned position) {
    uint32_t sum = 0;
    for (unsigned i = 0; index && i < position; ++i) sum += index[i].length;
    return sum;
}

int FieldToInt(const char* text, int chars) {
    return chars > 0 ? ceos::TextToInt(text, static_cast<size_t>(chars)) : 0;
}

double FieldToDouble(const char* text, int chars) {
    return chars > 0 ? ceos::TextToDouble(text, static_cast<size_t>(chars)) : 0.0;
}
