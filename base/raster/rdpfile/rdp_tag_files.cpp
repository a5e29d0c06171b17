// Tag functions on internal raster files by name, on a mapping and on an open file.
#include "RDPTagFunctions.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

#include "MemoryMap.h"
#include "RDPTags.h"
#include "plat/mfc/file.h"

namespace {

// Byte source over an open CFile; its position moves with every read.
class CFileSource final : public RDPByteSource {
public:
    // The file is borrowed and must outlive the source. GetLength may throw; the size then stays
    // at -1.
    explicit CFileSource(CFile& file) : m_file(file) {
        try {
            m_size = static_cast<int64_t>(file.GetLength());
        } catch (CException* e) {
            // MFC exceptions caught by pointer have to be released with Delete.
            e->Delete();
        }
    }
    int64_t i64Size() const override { return m_size; }

private:
    // Turns exceptions into false, so the tag functions built on this source need no handlers of
    // their own.
    bool bReadRaw(int64_t offset, void* dst, size_t n) const override {
        try {
            m_file.Seek(offset, CFile::begin);
            auto* out = static_cast<uint8_t*>(dst);
            while (n > 0) {
                // Read takes a UINT count, so large requests go in pieces of at most 1 GiB; 2.5
                // GiB takes three reads.
                const UINT chunk = static_cast<UINT>(std::min<size_t>(n, 1u << 30));
                if (m_file.Read(out, chunk) != chunk) return false;
                out += chunk;
                n -= chunk;
            }
            return true;
        } catch (CException* e) {
            e->Delete();
            return false;
        }
    }
    CFile& m_file;
    int64_t m_size = -1;
};

// Entry width of a layer's list by the count walk, 20-byte entries first; 0 when neither
// width walks. count receives the entries of the width that walked.
int iListWidth(const RDPByteSource& src, int layer, int* count = nullptr) {
    const int64_t first = i64RDPFindLayerTagList(src, layer);
    if (first < 0) return 0;
    for (int width : {kRDPEntry64, kRDPEntry32}) {
        // A negative count means that the list cannot be followed with this width.
        const int n = iRDPCountTagsLoose(src, first, width);
        if (n >= 0) {
            if (count) *count = n;
            return width;
        }
    }
    return 0;
}

// The width the by-name functions walk with: that of layer 0, recorded in the switch.
int iDecideWidth(const RDPByteSource& src) {
    // Layer 0 decides for the other layers too. When neither width walks, the switch is set to
    // false and the walk goes on with the 64-bit width. The switch is state outside this source,
    // overwritten by each call.
    const int width = iListWidth(src, 0);
    SetUse32bitsListTag(width == kRDPEntry32);
    return width == 0 ? kRDPEntry64 : width;
}

// First entry of id in the layer's list, its data offset inside the file.
bool bFindEntry(const RDPByteSource& src, int layer, int width, int id, RDPTagEntry& found) {
    const int64_t first = i64RDPFindLayerTagList(src, layer);
    if (first < 0) return false;
    bool hit = false;
    // Returning false stops the walk at the first match, so of several entries with the same id
    // the first one counts. The result of the walk is not needed, as hit tells the outcome.
    iRDPWalkTagsLoose(src, first, width, [&](const RDPTagEntry& e) {
        if (e.id != id) return true;
        found = e;
        hit = true;
        return false;
    });
    return hit && found.data >= 0 && found.data <= src.i64Size();
}

// Entries behind e in list order, handed to visit until it returns false.
void WalkBehind(const RDPByteSource& src, const RDPTagEntry& e, int width,
                const std::function<bool(const RDPTagEntry&)>& visit) {
    // A next of 0 marks the last entry; a negative one or one past the end of the file is treated
    // the same way.
    if (e.next <= 0 || e.next > src.i64Size()) return;
    iRDPWalkTagsLoose(src, e.next, width, visit);
}

// Returns the id of the next entry behind id that is copyable and whose record has a nonzero
// second word, or 0 if there is none.
int iFindNextNoReserved(const RDPByteSource& src, int layer, int id) {
    const int width = iDecideWidth(src);
    RDPTagEntry e;
    if (!bFindEntry(src, layer, width, id, e)) return 0;
    int result = 0;
    WalkBehind(src, e, width, [&](const RDPTagEntry& n) {
        if (n.id < kRDPFirstCopyableTag) return true;
        int32_t head[2];
        // head[0] is the length field and head[1] the four bytes behind it. A record without data
        // or too short for both ends the search, while a zero in head[1] only skips the entry.
        if (n.data == 0 || !src.bReadAt(n.data, head, sizeof head)) return false;
        if (head[1] == 0) return true;
        result = n.id;
        return false;
    });
    return result;
}

int iCopyTags(const char* destination, int destinationLayer, const char* source, int sourceLayer,
              const std::vector<int>& ids) {
    // Each tag goes through the by-name functions, which look the lists up anew. SetTag therefore
    // sees the entries that earlier rounds appended to the destination. Tags that cannot be read
    // are skipped and not counted.
    int copied = 0;
    std::vector<uint8_t> buffer;
    for (int id : ids) {
        const int size = GetSizeTag(source, sourceLayer, id);
        if (size <= 0) continue;
        buffer.resize(static_cast<size_t>(size));
        if (!GetTag(source, sourceLayer, id, size, buffer.data())) continue;
        if (SetTag(destination, destinationLayer, id, size, buffer.data())) ++copied;
    }
    return copied;
}

}  // namespace

// A negative result of the helper becomes 0, the value for no version.
int GetVersion(const char* path) {
    if (!path) return 0;
    const RDPFileSource src(path);
    const int version = iRDPReadVersion(src);
    return version < 0 ? 0 : version;
}

int GetNumLayer(const char* path) {
    if (!path) return 0;
    const RDPFileSource src(path);
    const int64_t size = src.i64Size();
    RDPFileHeader h;
    if (size < kRDPMinFileSize || !src.bRead(0, h) || std::memcmp(h.magic, kRDPMagic, 4) != 0 ||
        h.version > kRDPMaxVersion)
        return 0;
    // Version 2 is reported as one layer without following a chain.
    if (h.version == 2) return 1;
    // A chain longer than the file can hold records has a cycle.
    const int64_t maxRecords = size / static_cast<int64_t>(sizeof(RDPLayerRecord));
    // The first layer record is at byte 12; each further one is at the offset in the next field of
    // the one before.
    int64_t at = 12;
    for (int64_t count = 1; count <= maxRecords; ++count) {
        RDPLayerRecord r;
        if (!src.bRead(at, r)) return 0;
        if (r.next == 0) return static_cast<int>(count);
        // A link that leaves the file makes the result 0, not the number of layers found so far.
        if (r.next < 0 || r.next > size) return 0;
        at = r.next;
    }
    return 0;
}

// Here the width is found from the requested layer itself, whereas the other by-name functions
// take it from layer 0. The switch is set to this layer's width.
int GetNumTag(const char* path, int layer) {
    if (!path) return 0;
    const RDPFileSource src(path);
    int count = 0;
    const int width = iListWidth(src, layer, &count);
    SetUse32bitsListTag(width == kRDPEntry32);
    return width ? count : 0;
}

// The size includes the 4-byte length field. A missing tag and an unreadable length both give 0.
int GetSizeTag(const char* path, int layer, int id) {
    if (!path) return 0;
    const RDPFileSource src(path);
    RDPTagEntry e;
    if (!bFindEntry(src, layer, iDecideWidth(src), id, e)) return 0;
    const int64_t length = i64RDPReadTagLength(src, e.data);
    return length < 0 ? 0 : static_cast<int>(length);
}

int GetSizeTag(const char* path, int id) {
    return GetSizeTag(path, 0, id);
}

// Copies the smaller of record length and size and returns 1 in both cases. With a record of 40
// bytes, size 24 yields the first 24; size 64 yields 40 and leaves the other 24 bytes of the
// buffer alone.
int GetTag(const char* path, int layer, int id, int size, void* buffer) {
    if (!path || !buffer || size < 0) return 0;
    const RDPFileSource src(path);
    RDPTagEntry e;
    if (!bFindEntry(src, layer, iDecideWidth(src), id, e)) return 0;
    int32_t length;
    if (!src.bRead(e.data, length) || length < 0) return 0;
    // Read whole into a buffer of our own: a short record leaves the caller's bytes as they were.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::min(length, size)));
    if (!src.bReadAt(e.data, bytes.data(), bytes.size())) return 0;
    // The data pointer of an empty vector may be null, which memcpy does not permit even for 0
    // bytes.
    if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
    return 1;
}

int GetTag(const char* path, int id, int size, void* buffer) {
    return GetTag(path, 0, id, size, buffer);
}

// The same copy from a mapping. It finds the width without touching the switch, and it moves the
// read position of file.
int GetTag(CMemoryMap& file, int layer, int id, int size, void* buffer) {
    if (!buffer || !file.AdresData() || file.m_i64Length <= 0) return 0;
    const RDPMemorySource src(std::span<const uint8_t>(
        static_cast<const uint8_t*>(file.AdresData()), static_cast<size_t>(file.m_i64Length)));
    const int width = iListWidth(src, 0);
    RDPTagEntry e;
    if (!bFindEntry(src, layer, width ? width : kRDPEntry64, id, e)) return 0;
    uint32_t length = 0;
    file.Seek(e.data, 0);
    if (file.Read(&length, sizeof length) != static_cast<int64_t>(sizeof length)) return 0;
    if (size < 0) return 0;
    // The length is compared as unsigned, so size limits the allocation whatever the field holds.
    // A record that runs past the end shows up as a short Read.
    const int64_t n = std::min(length, static_cast<uint32_t>(size));
    std::vector<uint8_t> bytes(static_cast<size_t>(n));
    file.Seek(e.data, 0);
    if (file.Read(bytes.data(), n) != n) return 0;
    if (n > 0) std::memcpy(buffer, bytes.data(), static_cast<size_t>(n));
    return 1;
}

// Returns 0 for a tag that is not there. The search reads through file and so moves its position;
// the switch is left alone.
int64_t GetTagOffset(CFile& file, int layer, int id) {
    const CFileSource src(file);
    const int width = iListWidth(src, 0);
    RDPTagEntry e;
    return bFindEntry(src, layer, width ? width : kRDPEntry64, id, e) ? e.data : 0;
}

// Returns the id directly behind in list order, reserved or not, and 0 behind the last entry.
int GetNextTag(const char* path, int layer, int id) {
    if (!path) return 0;
    const RDPFileSource src(path);
    const int width = iDecideWidth(src);
    RDPTagEntry e;
    if (!bFindEntry(src, layer, width, id, e)) return 0;
    int next = 0;
    WalkBehind(src, e, width, [&](const RDPTagEntry& n) {
        next = n.id;
        return false;
    });
    return next;
}

int GetNextTag(const char* path, int id) {
    return GetNextTag(path, 0, id);
}

int GetNextNoReservedTag(const char* path, int layer, int id) {
    if (!path) return 0;
    const RDPFileSource src(path);
    return iFindNextNoReserved(src, layer, id);
}

int64_t GetNextNoReservedTag(const char* path, int id) {
    return GetNextNoReservedTag(path, 0, id);
}

// The data begins with a length field, hence the minimum of 4 bytes, but that field is not used:
// an existing record keeps its own, and a new one gets size. Returns 1 only after the flush has
// succeeded.
int SetTag(const char* path, int layer, int id, int size, const void* data) {
    if (!path || !data || size < 4) return 0;
    const RDPFileSource src(path);
    RDPFileSink sink(path, false);
    if (!src.bIsOpen() || !sink.bIsOpen()) return 0;
    const int width = iDecideWidth(src);
    const auto* bytes = static_cast<const uint8_t*>(data);

    RDPTagEntry e;
    if (bFindEntry(src, layer, width, id, e)) {
        // In place: the record keeps its length; bytes the caller did not give become 0.
        const int64_t length = i64RDPReadTagLength(src, e.data);
        if (length < 0) return 0;
        std::vector<uint8_t> body(static_cast<size_t>(length - 4), 0);
        // For a record of 40 bytes the body has 36. Size 24 fills 20 of them and leaves 16 zero;
        // size 64 fills all 36 and the rest of the data is dropped.
        std::memcpy(body.data(), bytes + 4,
                    static_cast<size_t>(std::min<int64_t>(length, size) - 4));
        return sink.bWriteAt(e.data + 4, body.data(), body.size()) && sink.bFlush() ? 1 : 0;
    }

    const int64_t first = i64RDPFindLayerTagList(src, layer);
    if (first < 0) return 0;
    RDPTagEntry last{};
    // Runs through to the end to leave the final entry in last, whose next field is patched below.
    // A list that cannot be followed is not extended.
    if (iRDPWalkTagsLoose(src, first, width, [&](const RDPTagEntry& t) {
            last = t;
            return true;
        }) < 0)
        return 0;
    const int64_t end = src.i64Size();
    // The narrow entries hold 32-bit offsets, so a file that would grow past that range is refused
    // before anything is written.
    if (width == kRDPEntry32 && end + width + size > std::numeric_limits<uint32_t>::max()) return 0;

    // The new entry and record go behind the end first, so a failed write leaves the list
    // as it was.
    std::vector<uint8_t> tail(static_cast<size_t>(width) + static_cast<size_t>(size));
    if (width == kRDPEntry64) {
        // The record follows its entry directly, and next 0 makes the entry the new end of the
        // list. With end 1000, width 20 and size 24 the entry is at 1000 and the record at 1020,
        // 44 bytes in one write.
        const ListTag t{id, end + width, 0};
        std::memcpy(tail.data(), &t, sizeof t);
    } else {
        const ListTag32 t{id, static_cast<uint32_t>(end + width), 0};
        std::memcpy(tail.data(), &t, sizeof t);
    }
    const int32_t length = size;
    std::memcpy(tail.data() + width, &length, sizeof length);
    std::memcpy(tail.data() + width + 4, bytes + 4, static_cast<size_t>(size - 4));
    if (!sink.bWriteAt(end, tail.data(), tail.size())) return 0;

    bool linked;
    if (width == kRDPEntry64) {
        // Only this link makes the new tag visible to readers, so it is written last, into the
        // next field of the former final entry.
        linked = sink.bWriteAt(last.entry + offsetof(ListTag, next), &end, sizeof end);
    } else {
        // The range check above ensures that this narrowing loses nothing.
        const auto next = static_cast<uint32_t>(end);
        linked = sink.bWriteAt(last.entry + offsetof(ListTag32, next), &next, sizeof next);
    }
    return linked && sink.bFlush() ? 1 : 0;
}

int SetTag(const char* path, int id, int size, const void* data) {
    return SetTag(path, 0, id, size, data);
}

// The ids are collected before the first write, so the walk does not meet entries that the copying
// appends when both names are the same file. Returns the number of tags copied.
int CopyTag(const char* destination, int destinationLayer, const char* source, int sourceLayer) {
    if (!destination || !source) return 0;
    const int n = GetNumTag(source, sourceLayer);
    if (n <= 0) return 0;
    // Copyable tags behind the image tag, in list order, at most n.
    std::vector<int> ids;
    {
        const RDPFileSource src(source);
        const int width = iDecideWidth(src);
        RDPTagEntry e;
        // The walk starts behind the image tag, so entries ahead of it are not copied and a list
        // without one gives 0.
        if (!bFindEntry(src, sourceLayer, width, kRDPTagImage, e)) return 0;
        WalkBehind(src, e, width, [&](const RDPTagEntry& t) {
            if (t.id < kRDPFirstCopyableTag) return true;
            int32_t head[2];
            // An entry without data or with an unreadable head ends the collection; the ids found
            // up to there are still copied.
            if (t.data == 0 || !src.bReadAt(t.data, head, sizeof head)) return false;
            if (head[1] != 0) ids.push_back(t.id);
            return static_cast<int>(ids.size()) < n;
        });
    }
    return iCopyTags(destination, destinationLayer, source, sourceLayer, ids);
}

// Takes the ids as given, in the caller's order and without the test for reserved ones.
int CopyTag(const char* destination, int destinationLayer, const char* source, int sourceLayer,
            const int* ids, int count) {
    if (!destination || !source || !ids || count <= 0) return 0;
    return iCopyTags(destination, destinationLayer, source, sourceLayer,
                     std::vector<int>(ids, ids + count));
}

int CopyTag(const char* destination, const char* source) {
    return CopyTag(destination, 0, source, 0);
}

int CopyTag(const char* destination, const char* source, const int* ids, int count) {
    return CopyTag(destination, 0, source, 0, ids, count);
}

// Gives -1 in place of the exception that GetLength may throw.
int64_t GetFileSize(CFile& file) {
    try {
        return static_cast<int64_t>(file.GetLength());
    } catch (CException* e) {
        e->Delete();
        return -1;
    }
}

// Returns the new position, or -1 when the seek throws.
int64_t SetFilePointer(CFile& file, int64_t distance, DWORD method) {
    try {
        return static_cast<int64_t>(file.Seek(distance, method));
    } catch (CException* e) {
        e->Delete();
        return -1;
    }
}
