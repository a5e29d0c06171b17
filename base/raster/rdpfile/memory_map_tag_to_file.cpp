// CMemoryMapRDP: one held tag written into a tag list of an internal raster file.
#include <climits>
#include <cstring>

#include "MemoryMapRDP.h"
#include "RDPTagFunctions.h"

int CMemoryMapRDP::bCopyTagToFile(int index, int id, const char* path) const {
    if ((index != 0 && index != 1) || !path) return 0;
    int64_t have = 0;
    const uint8_t* record = pFindTag(index, id, have);
    if (!record || have < 4 || have > INT32_MAX) return 0;
    // The record's own length, kept within the bytes held.
    int32_t length;
    std::memcpy(&length, record, sizeof length);
    int64_t size = length;
    if (size < 4 || size > have) size = have;
    return ::SetTag(path, 0, id, static_cast<int>(size), record);
}
