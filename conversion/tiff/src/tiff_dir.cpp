// Directory chain of TIFF and BigTIFF files, the entry lookups and the text dump.
#include <set>

#include "TiffDescription.h"
#include "tiff_file.h"

namespace {

// Bounds on what one file may make the reader hold.
constexpr uint64_t kMaxDirectoryData = 512ull << 20;  // values of one directory
// A chain that reaches this count is cut short, not refused: ReadDirectories leaves its loop,
// keeps the directories read so far and returns 0.
constexpr size_t kMaxDirectories = 65536;

// Converts between file order and host order. A swap happens only for big-endian files, so the
// reader depends on a little-endian host.
struct Order {
    bool big;
    uint16_t u16(uint16_t v) const { return big ? Swap16(v) : v; }
    uint32_t u32(uint32_t v) const { return big ? Swap32(v) : v; }
    uint64_t u64(uint64_t v) const { return big ? Swap64(v) : v; }
};

// Values of one entry into the directory's data, from the value field (inline) or the file.
template <class Entry>
int ReadEntryValues(TiffFile& f, const Order& o, Entry& e, const uint8_t* rawField,
                    size_t fieldSize, TiffDir& dir, size_t index, int codeSeek, int codeRead) {
    // SizeTable must have run for this directory: it sets both the size and offset used here and
    // the length of m_Data that dst points into.
    const TiffTagSize ts = dir.m_TagSizes[index];
    // An unknown type or a zero count gives no bytes. Such an entry stays in m_Entries but is not
    // indexed, so lookups by tag report it as absent.
    if (ts.TagSize == 0) return 0;
    uint8_t* dst = dir.m_Data.data() + ts.offset;
    const uint64_t elem = TiffFieldSize(e.m_DataType);
    // Small values sit in the entry itself. They are taken from the raw field, because swapping
    // that field as one number would misplace shorter elements. A big-endian SHORT 3 is stored as
    // 00 03 00 00: two bytes are copied and swapped to 03 00, and m_DataOffset becomes 3.
    if (ts.TagSize <= fieldSize) {
        std::memcpy(dst, rawField, ts.TagSize);
        if (o.big) SwapElements(dst, ts.TagSize, elem);
        // The field is cleared first because fewer bytes than its width may be copied; leftovers
        // of the raw field would otherwise mix with the value.
        std::memset(&e.m_DataOffset, 0, sizeof e.m_DataOffset);
        std::memcpy(&e.m_DataOffset, dst, ts.TagSize);
    } else {
        // Tested apart from the read only to give its own result code; Read repeats the same
        // bounds check.
        if (!f.Inside(e.m_DataOffset, ts.TagSize)) return codeSeek;
        if (!f.Read(e.m_DataOffset, dst, ts.TagSize)) return codeRead;
        if (o.big) SwapElements(dst, ts.TagSize, elem);
    }
    // emplace keeps the first entry when a tag occurs twice. The later one still has its values in
    // m_Data and appears in the dump, but lookups by tag do not reach it.
    dir.m_IndexByTag.emplace(e.m_TagID, index);
    // The map holds a raw pointer into m_Data, so that buffer must not be resized once the first
    // entry has been read.
    dir.m_DataByTag.emplace(e.m_TagID, dst);
    return 0;
}

// Sizes and running offsets; false when the values cannot all be held.
template <class Entry>
bool SizeTable(const std::vector<Entry>& entries, size_t fieldSize, uint64_t fileSize,
               TiffDir& dir) {
    dir.m_TagSizes.resize(entries.size());
    uint64_t total = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        uint64_t bytes = 0;
        if (__builtin_mul_overflow(TiffFieldSize(entries[i].m_DataType),
                                   static_cast<uint64_t>(entries[i].m_DataCount), &bytes))
            return false;
        // Values that do not fit the file are kept out (they cannot be read).
        if (bytes > fieldSize && bytes > fileSize) return false;
        // The offset is the total before this entry, with no padding. Three SHORTs followed by a
        // DOUBLE get offsets 0 and 6, so values can be unaligned and have to be loaded through
        // LoadAs.
        dir.m_TagSizes[i] = {bytes, total};
        total += bytes;
        // Checked after each addition, so the sum stays far from wrapping: the total is at most
        // 512 MiB before a step, and a step is bounded by the file size or the value field.
        if (total > kMaxDirectoryData) return false;
    }
    // The buffer gets its final size once, before any pointer into it is stored.
    dir.m_Data.assign(total, 0);
    return true;
}

}  // namespace

// Bytes per element of a TIFF field type. 0 marks an unknown type, which then counts as an entry
// without values instead of failing the directory.
uint64_t TiffFieldSize(uint16_t type) {
    switch (type) {
        case 1: case 2: case 6: case 7: return 1;
        case 3: case 8: return 2;
        case 4: case 9: case 11: case 13: return 4;
        case 5: case 10: case 12: case 16: case 17: case 18: return 8;
        default: return 0;
    }
}

// Works for both kinds of directory: the getter of the other kind returns 100, so at most one of
// the two lookups succeeds. The outputs stay untouched when the result is false.
bool TiffDir::TypeAndCount(uint16_t tag, uint16_t* type, uint64_t* count) const {
    BigTiffEntryHead b;
    if (GetBigTiffEntry(tag, &b) == 0) {
        *type = b.m_DataType;
        *count = b.m_DataCount;
        return true;
    }
    ClassicTiffEntry c;
    if (GetClassicTiffEntry(tag, &c) == 0) {
        *type = c.m_DataType;
        *count = c.m_DataCount;
        return true;
    }
    return false;
}

// Size in bytes, not in elements. ReadDirectories indexes only entries that have bytes, so 0 means
// that the tag is absent or empty.
uint64_t TiffDir::ValueBytes(uint16_t tag) const {
    const auto it = m_IndexByTag.find(tag);
    return it == m_IndexByTag.end() ? 0 : m_TagSizes[it->second].TagSize;
}

// The pointer belongs to the directory and lives no longer than its m_Data. The values are already
// in host order but may be unaligned.
const uint8_t* TiffDir::Values(uint16_t tag) const {
    const auto it = m_DataByTag.find(tag);
    return it == m_DataByTag.end() ? nullptr : it->second;
}

ClassicTiffDir::~ClassicTiffDir() {
    m_ui32Offset = 0;
    m_ui16TagCount = 0;
}
BigTiffDir::~BigTiffDir() {
    m_ui64Offset = 0;
    m_ui64TagCount = 0;
}

// 100 tells the caller that the directory is of the other kind, as distinct from 10 for a tag that
// is not indexed.
int ClassicTiffDir::GetBigTiffEntry(uint16_t, BigTiffEntryHead*) const { return 100; }
int BigTiffDir::GetClassicTiffEntry(uint16_t, ClassicTiffEntry*) const { return 100; }

// Returns a copy of the entry. When the values fit in four bytes, m_DataOffset holds those values
// and not a file position.
int ClassicTiffDir::GetClassicTiffEntry(uint16_t tag, ClassicTiffEntry* out) const {
    if (!out) return 1;
    const auto it = m_IndexByTag.find(tag);
    if (it == m_IndexByTag.end()) return 10;
    if (it->second >= m_Entries.size()) return 40;
    *out = m_Entries[it->second];
    return 0;
}

// Fills only tag, type and count; the offset is not handed out, and the values themselves come
// from Values.
int BigTiffDir::GetBigTiffEntry(uint16_t tag, BigTiffEntryHead* out) const {
    if (!out) return 1;
    const auto it = m_IndexByTag.find(tag);
    if (it == m_IndexByTag.end()) return 10;
    if (it->second >= m_Entries.size()) return 40;
    const BigTiffEntry& e = m_Entries[it->second];
    out->m_TagID = e.m_TagID;
    out->m_DataType = e.m_DataType;
    out->m_DataCount = e.m_DataCount;
    return 0;
}

// Takes the entry's position instead of its tag, so repeated tags are each printed with their own
// values.
void TiffDir::DumpValues(FILE* out, uint16_t type, uint64_t count, size_t index) const {
    if (m_TagSizes.empty() || index >= m_TagSizes.size()) return;
    const TiffTagSize ts = m_TagSizes[index];
    std::fprintf(out, "      TagSize = %lld ; offset = %lld \n", static_cast<long long>(ts.TagSize),
                 static_cast<long long>(ts.offset));
    if (m_Data.empty() && ts.TagSize) return;
    std::fprintf(out, "      data = ");
    const uint64_t size = TiffFieldSize(type);
    const uint8_t* p = m_Data.data() + ts.offset;
    // Bounded by the count and by the bytes held, so p stays inside this entry's part of m_Data. A
    // type of size 0 prints no values.
    for (uint64_t i = 0; size && i < count && (i + 1) * size <= ts.TagSize; ++i, p += size) {
        switch (type) {
            case 1: case 7: std::fprintf(out, "%u(0x%X), ", p[0], p[0]); break;
            case 2: std::fprintf(out, "'%c'(0x%X), ", static_cast<char>(p[0]), p[0]); break;
            case 3: { const unsigned v = LoadAs<uint16_t>(p); std::fprintf(out, "%u(0x%X), ", v, v); break; }
            case 4: case 13: { const unsigned v = LoadAs<uint32_t>(p); std::fprintf(out, "%u(0x%X), ", v, v); break; }
            case 5: case 16: case 18: {
                const unsigned long long v = LoadAs<uint64_t>(p);
                std::fprintf(out, "%llu(0x%llX), ", v, v);
                break;
            }
            // Signed values are widened before the hexadecimal form is printed, so a byte of -1
            // appears as -1(0xFFFFFFFF).
            case 6: { const int v = static_cast<int8_t>(p[0]); std::fprintf(out, "%d(0x%X), ", v, static_cast<unsigned>(v)); break; }
            case 8: { const int v = LoadAs<int16_t>(p); std::fprintf(out, "%d(0x%X), ", v, static_cast<unsigned>(v)); break; }
            case 9: { const int v = LoadAs<int32_t>(p); std::fprintf(out, "%d(0x%X), ", v, static_cast<unsigned>(v)); break; }
            case 10: case 17: {
                const long long v = LoadAs<int64_t>(p);
                std::fprintf(out, "%lld(0x%llX), ", v, static_cast<unsigned long long>(v));
                break;
            }
            case 11: std::fprintf(out, "%g, ", static_cast<double>(LoadAs<float>(p))); break;
            case 12: std::fprintf(out, "%lg, ", LoadAs<double>(p)); break;
            default: break;
        }
    }
    std::fprintf(out, "\n");
}

void ClassicTiffDir::Dump(FILE* out) const {
    if (!out) return;
    std::fprintf(out, "   m_ui32Offset=%d(0x%X) \n", static_cast<int>(m_ui32Offset), m_ui32Offset);
    std::fprintf(out, "   m_ui16TagCount=%d \n", m_ui16TagCount);
    for (size_t j = 0; j < m_Entries.size(); ++j) {
        const ClassicTiffEntry& e = m_Entries[j];
        std::fprintf(out, "   j==%d \n      m_TagID=%d \n      m_DataType=%d \n", static_cast<int>(j),
                     e.m_TagID, e.m_DataType);
        // For values of up to four bytes the m_DataOffset line shows the value itself, since
        // reading the entry replaced the field.
        std::fprintf(out, "      m_DataCount=%d \n      m_DataOffset=%d \n",
                     static_cast<int>(e.m_DataCount), static_cast<int>(e.m_DataOffset));
        DumpValues(out, e.m_DataType, e.m_DataCount, j);
    }
}

void BigTiffDir::Dump(FILE* out) const {
    if (!out) return;
    std::fprintf(out, "   m_ui64Offset=%lld(0x%llX) \n", static_cast<long long>(m_ui64Offset),
                 static_cast<unsigned long long>(m_ui64Offset));
    std::fprintf(out, "   m_ui64TagCount=%lld \n", static_cast<long long>(m_ui64TagCount));
    for (size_t j = 0; j < m_Entries.size(); ++j) {
        const BigTiffEntry& e = m_Entries[j];
        std::fprintf(out, "   j==%lld \n      m_TagID=%d \n      m_DataType=%d \n",
                     static_cast<long long>(j), e.m_TagID, e.m_DataType);
        std::fprintf(out, "      m_DataCount=%lld \n      m_DataOffset=%lld \n",
                     static_cast<long long>(e.m_DataCount), static_cast<long long>(e.m_DataOffset));
        DumpValues(out, e.m_DataType, e.m_DataCount, j);
    }
}

// Result codes: 10 open, 20 header, 30 mark, 40/50 version, 60/70/80 BigTIFF header; in the
// chain (BigTIFF 1xxx, classic 2xxx): 000 first offset, 010 seek, 020 count, 030 entries,
// 035 position, 040 value seek, 050 value read, 060 seek back, 100 next offset.
int TiffDescription::ReadDirectories(const char* path) {
    // On a failure code m_Dirs still holds the directories completed before it, so callers have to
    // look at the result and not only at the list.
    Clear();
    TiffFile f(path);
    if (!f.IsOpen()) return 10;
    // The two words are kept as the host reads them, without a swap. Both byte-order marks repeat
    // one byte and read the same either way, while version 42 of a big-endian file arrives as
    // 0x2A00.
    uint16_t head[2];
    if (!f.Read(0, head, 4)) return 20;
    m_ByteOrder = head[0];
    m_Version = head[1];
    Order o{};
    if (head[0] == 0x4949) {
        m_LittleEndian = 1;
        if (head[1] == 42) m_BigTiff = 0;
        else if (head[1] == 43) m_BigTiff = 1;
        else return 40;
    } else if (head[0] == 0x4D4D) {
        m_LittleEndian = 0;
        o.big = true;
        if (head[1] == 0x2A00) m_BigTiff = 0;
        else if (head[1] == 0x2B00) m_BigTiff = 1;
        else return 50;
    } else {
        return 30;
    }
    // Offsets already walked. A chain that points back to an earlier directory would otherwise
    // loop; it ends there, and the result is still 0.
    std::set<uint64_t> visited;
    if (!m_BigTiff) {
        m_BigOffsetSize = m_BigReserved = 0;
        uint32_t off;
        if (!f.Read(4, &off, 4)) return 2000;
        off = o.u32(off);
        while (off != 0) {
            if (!visited.insert(off).second || m_Dirs.size() >= kMaxDirectories) break;
            auto d = std::make_unique<ClassicTiffDir>();
            d->m_ui32Offset = off;
            if (!f.Inside(off, 2)) return 2010;
            uint16_t n;
            if (!f.Read(off, &n, 2)) return 2020;
            n = o.u16(n);
            d->m_ui16TagCount = n;
            std::vector<uint8_t> raw(static_cast<size_t>(n) * 12);
            if (!f.Read(uint64_t(off) + 2, raw.data(), raw.size())) return 2030;
            // Position of the next-directory offset, right behind the entries: with off = 8 and 10
            // entries it is 8 + 2 + 120 = 130. The 64-bit sum keeps an offset near 4 GiB from
            // wrapping.
            const uint64_t after = uint64_t(off) + 2 + raw.size();
            d->m_Entries.resize(n);
            for (size_t i = 0; i < n; ++i) {
                ClassicTiffEntry& e = d->m_Entries[i];
                // Relies on the struct having exactly the 12-byte layout of the file, without
                // padding.
                std::memcpy(&e, raw.data() + i * 12, 12);
                e.m_TagID = o.u16(e.m_TagID);
                e.m_DataType = o.u16(e.m_DataType);
                e.m_DataCount = o.u32(e.m_DataCount);
                uint64_t bytes = TiffFieldSize(e.m_DataType) * uint64_t(e.m_DataCount);
                // Only a real file position is swapped here. An inline field is left alone, since
                // ReadEntryValues rebuilds it from the raw bytes element by element.
                if (bytes > 4) e.m_DataOffset = o.u32(e.m_DataOffset);
            }
            // All sizes are settled before the first value is read, as m_Data must not move
            // afterwards.
            if (!SizeTable(d->m_Entries, 4, f.Size(), *d)) return 2050;
            for (size_t i = 0; i < n; ++i) {
                const int rc = ReadEntryValues(f, o, d->m_Entries[i], raw.data() + i * 12 + 8, 4,
                                               *d, i, 2040, 2050);
                if (rc) return rc;
            }
            // Stored before the next offset is read, so a file cut off right behind the entries
            // returns 2100 but keeps this directory. Moving the unique_ptr leaves m_Data and the
            // pointers into it where they are.
            m_Dirs.push_back(std::move(d));
            if (!f.Read(after, &off, 4)) return 2100;
            off = o.u32(off);
        }
        return 0;
    }
    uint16_t words[2];
    if (!f.Read(4, words, 4)) return 60;
    m_BigOffsetSize = words[0];
    m_BigReserved = words[1];
    // The words are compared unswapped, so an offset size of 8 reads as 0x0800 in a big-endian
    // file.
    if (o.big ? (words[0] != 0x0800 || words[1] != 0) : (words[0] != 8 || words[1] != 0))
        return o.big ? 80 : 70;
    uint64_t off;
    if (!f.Read(8, &off, 8)) return 1000;
    off = o.u64(off);
    while (off != 0) {
        if (!visited.insert(off).second || m_Dirs.size() >= kMaxDirectories) break;
        auto d = std::make_unique<BigTiffDir>();
        d->m_ui64Offset = off;
        // Passing this check also guarantees that off + 8 below cannot wrap.
        if (!f.Inside(off, 8)) return 1010;
        uint64_t n;
        if (!f.Read(off, &n, 8)) return 1020;
        n = o.u64(n);
        d->m_ui64TagCount = n;
        // Entries must lie in the file: this also bounds the allocation.
        if (n > f.Size() / 20 || !f.Inside(off + 8, n * 20)) return 1030;
        // n is at most the file size divided by 20 here, so the product cannot overflow.
        std::vector<uint8_t> raw(static_cast<size_t>(n) * 20);
        if (!f.Read(off + 8, raw.data(), raw.size())) return 1030;
        const uint64_t after = off + 8 + raw.size();
        d->m_Entries.resize(n);
        for (size_t i = 0; i < n; ++i) {
            BigTiffEntry& e = d->m_Entries[i];
            // As in the classic branch, the struct must match the file's layout, here 20 bytes
            // without padding.
            std::memcpy(&e, raw.data() + i * 20, 20);
            e.m_TagID = o.u16(e.m_TagID);
            e.m_DataType = o.u16(e.m_DataType);
            e.m_DataCount = o.u64(e.m_DataCount);
            uint64_t bytes = 0;
            // A 64-bit count can overflow the product. Such an entry is treated as out of line
            // here, and SizeTable then refuses the whole directory with 1050.
            const bool over =
                __builtin_mul_overflow(TiffFieldSize(e.m_DataType), e.m_DataCount, &bytes);
            if (over || bytes > 8) e.m_DataOffset = o.u64(e.m_DataOffset);
        }
        // The value field is 8 bytes wide here, so four SHORTs are inline in BigTIFF but lie at an
        // offset in classic TIFF.
        if (!SizeTable(d->m_Entries, 8, f.Size(), *d)) return 1050;
        for (size_t i = 0; i < n; ++i) {
            // The value field starts at byte 12 of the entry, behind tag (2), type (2) and count
            // (8).
            const int rc = ReadEntryValues(f, o, d->m_Entries[i], raw.data() + i * 20 + 12, 8, *d,
                                           i, 1040, 1050);
            if (rc) return rc;
        }
        m_Dirs.push_back(std::move(d));
        if (!f.Read(after, &off, 8)) return 1100;
        off = o.u64(off);
    }
    return 0;
}
