// The file test of the USGS DEM format and its profile scan.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "UsgsDem.h"

namespace usgs {

namespace {

constexpr int kTestBytes = 4097;

// Reads one 6-character header field of a group; a field that does not convert counts as 0.
int HeaderInt(const char* record, int offset, int group) {
    int value = 0;
    return ReadIntField(record, offset, 6, group, value) ? value : 0;
}

}  // namespace

int TestSource(const RDPByteSource& src, ProfileScan& scan) {
    scan = {};
    const int64_t size = src.i64Size();
    if (size <= 0) return 0;
    char head[kTestBytes];
    const size_t n = static_cast<size_t>(std::min<int64_t>(size, kTestBytes));
    if (!src.bReadAt(0, head, n)) return 0;
    for (size_t i = 0; i < n; ++i)
        if (head[i] == '\0' || head[i] == '\n' || head[i] == '\r') return 0;

    char record[kRecordSize];
    int group = 1;
    int profiles = 0;
    for (int64_t p = kRecordSize; p < size; ++group) {
        // A header cut by the end of the file ends the scan.
        const int64_t headerBytes = std::min<int64_t>(kRecordSize, size - p);
        std::memset(record, ' ', sizeof record);
        if (headerBytes < 18 || !src.bReadAt(p, record, static_cast<size_t>(headerBytes))) break;
        HeaderInt(record, kOffRowId, group);
        const int column = HeaderInt(record, kOffColumnId, group);
        const int m = HeaderInt(record, kOffCount, group);
        scan.width = std::max(scan.width, column);
        if (column >= 1) ++profiles;
        scan.height = std::max(scan.height, m);
        p += kRecordSize * ProfileRecords(std::max(m, 0));
    }
    // Some producers number their profiles in the row field and leave the column field at 1:
    // the width is then the number of profiles found.
    scan.width = std::max(scan.width, profiles);
    if (scan.width <= 0 || scan.height <= 0) {
        scan = {};
        return 0;
    }
    return 1;
}

int TestUsgsDem(const char* path, ProfileScan& scan) {
    scan = {};
    if (!path || !*path) return 0;
    RDPFileSource src(path);
    if (!src.bIsOpen()) return 0;
    return TestSource(src, scan);
}

}  // namespace usgs
