// Tie-point tag 336: int32 length 12 + 48 n, int32 version 1, int32 n, then per point six
// doubles (active, fileX, fileY, coord1, coord2, height), little-endian.
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "GCPData.h"
#include "RDPFormat.h"
#include "RDPTagFunctions.h"
#include "ResourceStrings.h"
#include "VectorStrings.h"
#include "plat/ui/msgbox.h"

namespace {

constexpr int kHeaderBytes = 12;
constexpr int kPointBytes = 48;
constexpr int kMaxPoints = (std::numeric_limits<int32_t>::max() - kHeaderBytes) / kPointBytes;

// Truncation toward zero, clamped to the int32 range; NaN gives 0.
int32_t ToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// Takes every entry of tag 336 out of layer 0's list, so the next write appends a record of
// the new length. The entries' bytes stay in the file unreferenced. False when the list cannot
// be read or an entry is the first of the list.
bool bUnlinkTiePoints(const char* path) {
    RDPTagMap map;
    {
        const RDPFileSource src(path);
        if (!src.bIsOpen() || iRDPReadTagMap(src, 0, map) != 0) return false;
    }
    RDPFileSink sink(path, false);
    if (!sink.bIsOpen()) return false;
    const RDPTagEntry* kept = nullptr;
    int64_t keptNext = 0;
    for (const RDPTagEntry& e : map.entries) {
        if (e.id != kTiePointsTag) {
            kept = &e;
            keptNext = e.next;
            continue;
        }
        if (!kept) return false;
        keptNext = e.next;
        bool ok;
        if (map.entrySize == kRDPEntry64) {
            ok = sink.bWriteAt(kept->entry + offsetof(ListTag, next), &keptNext, sizeof keptNext);
        } else {
            const auto next = static_cast<uint32_t>(keptNext);
            ok = sink.bWriteAt(kept->entry + offsetof(ListTag32, next), &next, sizeof next);
        }
        if (!ok) return false;
    }
    return sink.bFlush();
}

}  // namespace

int SaveGCPArrayToTag(const char* rasterPath, GCPArray& points, int count) {
    if (!rasterPath || count < 0 || count > points.GetSize() || count > kMaxPoints) return 0;
    const int size = kHeaderBytes + kPointBytes * count;
    std::vector<unsigned char> record(static_cast<size_t>(size));
    const int32_t head[3] = {size, 1, count};
    std::memcpy(record.data(), head, sizeof head);
    for (int i = 0; i < count; ++i) {
        const GCPData& p = points[i];
        const double v[6] = {static_cast<double>(p.active), static_cast<double>(p.fileX),
                             static_cast<double>(p.fileY), p.coord1, p.coord2, p.height};
        std::memcpy(record.data() + kHeaderBytes + kPointBytes * i, v, sizeof v);
    }
    const int stored = GetSizeTag(rasterPath, 0, kTiePointsTag);
    if (stored > 0 && stored != size && !bUnlinkTiePoints(rasterPath)) return 0;
    return SetTag(rasterPath, 0, kTiePointsTag, size, record.data());
}

int LoadGCPArrayFromTag(GCPArray& points, int* count, const char* rasterPath) {
    if (!count) return 0;
    *count = 0;
    int32_t head[3] = {0, 0, 0};
    if (!rasterPath || !GetTag(rasterPath, 0, kTiePointsTag, sizeof head, head)) {
        RMessageBox(static_cast<HWND>(nullptr), VectorString(2322).c_str(), "Vistakit",
                    MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    const int stored = GetSizeTag(rasterPath, 0, kTiePointsTag);
    const int32_t n = head[2];
    if (n < 0 || n > kMaxPoints || stored < kHeaderBytes + kPointBytes * n) return 0;
    const int size = kHeaderBytes + kPointBytes * n;
    std::vector<unsigned char> record(static_cast<size_t>(size));
    if (!GetTag(rasterPath, 0, kTiePointsTag, size, record.data())) return 0;
    for (int i = 0; i < n; ++i) {
        double v[6];
        std::memcpy(v, record.data() + kHeaderBytes + kPointBytes * i, sizeof v);
        GCPData p;
        p.name = "GTP";
        p.active = ToInt(v[0]);
        p.fileX = ToInt(v[1]);
        p.fileY = ToInt(v[2]);
        p.color = 255;
        p.coord1 = v[3];
        p.coord2 = v[4];
        p.height = v[5];
        if (i >= points.GetSize()) points.SetSize(i + 5);
        points[i] = p;
    }
    *count = n;
    return 1;
}
