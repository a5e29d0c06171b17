// Layout of the internal raster file: offsets, walks and the sequential writer.
#include "RDPFormat.h"

#include "PixelTypeTraits.h"
#include "plat/staged_file.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

namespace {

std::atomic<int> g_use32bitsListTag{0};

bool bInside(int64_t offset, int64_t n, int64_t size) {
    return offset >= 0 && n >= 0 && offset <= size && n <= size - offset;
}

// One entry of either width, widened.
bool bReadEntry(const RDPByteSource& src, int64_t at, int entrySize, RDPTagEntry& e) {
    e.entry = at;
    if (entrySize == kRDPEntry64) {
        ListTag t;
        if (!src.bRead(at, t)) return false;
        e.id = t.id;
        e.data = t.data;
        e.next = t.next;
        return true;
    }
    ListTag32 t;
    if (!src.bRead(at, t)) return false;
    e.id = t.id;
    e.data = t.data;
    e.next = t.next;
    return true;
}

bool bReadHeader(const RDPByteSource& src, RDPFileHeader& h) {
    return src.bRead(0, h) && std::memcmp(h.magic, kRDPMagic, 4) == 0;
}

}  // namespace

// ---- pixel types and rows -------------------------------------------------------------

int iRDPBytesPerPixel(int type) {
    return pixtype::BytesPerPixel(type);
}

bool bRDPIsComplexType(int type) {
    return pixtype::IsComplexType(type);
}

int64_t i64RDPRowStride(int64_t width, int type, int alignPower) {
    const int bpp = iRDPBytesPerPixel(type);
    if (bpp == 0 || width < 0 || alignPower < 0 || alignPower > 30 ||
        width > std::numeric_limits<int64_t>::max() / 2 / bpp)
        return -1;
    const int64_t align = int64_t{1} << alignPower;
    const int64_t bytes = width * bpp;
    return (bytes + align - 1) / align * align;
}

int32_t iRDPFlagsWord(int alignPower) {
    return 1 | (alignPower << 8);
}

int64_t i64RDPDataPadding(int64_t dataOffset, int alignPower) {
    const int64_t align = int64_t{1} << alignPower;
    return (align - (dataOffset + 28) % align) % align;
}

RDPDataBlockHeader RDPMakeDataBlockHeader(int64_t dataOffset, int alignPower, int64_t stride,
                                          int64_t height) {
    RDPDataBlockHeader h;
    std::memcpy(h.marker, kRDPDataMarker, sizeof h.marker);
    h.alignPower = alignPower;
    h.padding = static_cast<int32_t>(i64RDPDataPadding(dataOffset, alignPower));
    h.size = 28 + h.padding + stride * height;
    return h;
}

// ---- byte sources ---------------------------------------------------------------------

bool RDPByteSource::bReadAt(int64_t offset, void* dst, size_t n) const {
    if (n > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
    if (!bInside(offset, static_cast<int64_t>(n), i64Size())) return false;
    return n == 0 || bReadRaw(offset, dst, n);
}

bool RDPMemorySource::bReadRaw(int64_t offset, void* dst, size_t n) const {
    std::memcpy(dst, m_bytes.data() + offset, n);
    return true;
}

RDPFileSource::RDPFileSource(const std::string& path) {
    m_file.Open(path);
}

bool RDPFileSource::bReadRaw(int64_t offset, void* dst, size_t n) const {
    return m_file.ReadAt(offset, dst, n) == static_cast<int64_t>(n);
}

// ---- finding layers and walking tag lists ---------------------------------------------

int iRDPReadVersion(const RDPByteSource& src) {
    RDPFileHeader h;
    return bReadHeader(src, h) ? h.version : -1;
}

int64_t i64RDPFindLayerTagList(const RDPByteSource& src, int layer) {
    const int64_t size = src.i64Size();
    if (size < kRDPMinFileSize || layer < 0) return -1;
    RDPFileHeader h;
    if (!bReadHeader(src, h)) return -1;
    const int version = h.version;
    if (version > kRDPMaxVersion) return -1;
    if (version == 2) return layer == 0 ? 12 : -1;
    // A chain longer than the file can hold records has a cycle.
    const int64_t maxRecords = size / static_cast<int64_t>(sizeof(RDPLayerRecord));
    int64_t at = 12;
    for (int64_t k = 0; k <= maxRecords; ++k) {
        RDPLayerRecord r;
        if (!src.bRead(at, r)) return -1;
        if (r.layer == layer) return r.tagList >= 0 && r.tagList <= size ? r.tagList : -1;
        if (r.next == 0 || r.next < 0 || r.next > size) return -1;
        at = r.next;
    }
    return -1;
}

RDPTagWalk RDPWalkTagList(const RDPByteSource& src, int64_t first, int entrySize) {
    RDPTagWalk walk;
    const int64_t size = src.i64Size();
    int64_t at = first;
    for (int k = 0; k < kRDPMaxWalkEntries; ++k) {
        RDPTagEntry e;
        if (!bReadEntry(src, at, entrySize, e)) return walk;
        walk.entries.push_back(e);
        if (e.next == 0) {
            walk.valid = true;
            return walk;
        }
        if (e.next <= at || e.next >= size) return walk;
        at = e.next;
    }
    return walk;
}

int iRDPChooseListForm(const RDPTagWalk& walk64, const RDPTagWalk& walk32) {
    const size_t n64 = walk64.entries.size();
    const size_t n32 = walk32.entries.size();
    if (walk64.valid && !(walk32.valid && n32 > n64)) return kRDPEntry64;
    if (walk32.valid) return kRDPEntry32;
    return 0;
}

int iRDPReadTagMap(const RDPByteSource& src, int layer, RDPTagMap& map) {
    map = RDPTagMap{};
    const int64_t first = i64RDPFindLayerTagList(src, layer);
    if (first < 0) return 1;
    RDPTagWalk w64 = RDPWalkTagList(src, first, kRDPEntry64);
    RDPTagWalk w32 = RDPWalkTagList(src, first, kRDPEntry32);
    const int form = iRDPChooseListForm(w64, w32);
    if (form == 0) return 2;
    map.entrySize = form;
    map.firstEntry = first;
    map.entries = std::move(form == kRDPEntry64 ? w64.entries : w32.entries);
    for (const RDPTagEntry& e : map.entries) map.data.emplace(e.id, e.data);  // keeps first
    return 0;
}

void SetUse32bitsListTag(int use32) {
    g_use32bitsListTag.store(use32 ? 1 : 0);
}
int GetUse32bitsListTag() {
    return g_use32bitsListTag.load();
}

int iRDPWalkTagsLoose(const RDPByteSource& src, int64_t first, int entrySize,
                      const std::function<bool(const RDPTagEntry&)>& visit) {
    const int64_t size = src.i64Size();
    const int64_t maxEntries = size / entrySize;
    int64_t at = first;
    for (int64_t count = 1; count <= maxEntries; ++count) {
        RDPTagEntry e;
        if (!bReadEntry(src, at, entrySize, e)) return -1;
        if (visit && !visit(e)) return static_cast<int>(std::min<int64_t>(count, INT32_MAX));
        if (e.next == 0) return static_cast<int>(std::min<int64_t>(count, INT32_MAX));
        if (e.next < 0 || e.next > size) return -1;
        at = e.next;
    }
    return -1;
}

int iRDPCountTagsLoose(const RDPByteSource& src, int64_t first, int entrySize) {
    return iRDPWalkTagsLoose(src, first, entrySize, nullptr);
}

int iRDPGetNumTag(const RDPByteSource& src, int layer) {
    const int64_t first = i64RDPFindLayerTagList(src, layer);
    if (first < 0) return -1;
    SetUse32bitsListTag(0);
    int n = iRDPCountTagsLoose(src, first, kRDPEntry64);
    if (n >= 0) return n;
    SetUse32bitsListTag(1);
    n = iRDPCountTagsLoose(src, first, kRDPEntry32);
    if (n < 0) SetUse32bitsListTag(0);
    return n;
}

// ---- tag data -------------------------------------------------------------------------

int64_t i64RDPReadTagLength(const RDPByteSource& src, int64_t dataOffset) {
    int32_t length;
    if (!src.bRead(dataOffset, length) || length < 4) return -1;
    return bInside(dataOffset, length, src.i64Size()) ? length : -1;
}

int iRDPReadPixelLayout(const RDPByteSource& src, int64_t dataOffset, int64_t width, int64_t height,
                        int type, RDPPixelLayout& layout) {
    layout = RDPPixelLayout{};
    const int64_t size = src.i64Size();
    // Every form begins with at least four bytes inside the file; the row offsets below are
    // then sums of values bounded by the file size.
    if (width < 0 || height < 0 || width > std::numeric_limits<int64_t>::max() / 32 ||
        !bInside(dataOffset, 4, size))
        return -1;
    if (RDPReadPixelArrangement(src, dataOffset, width * iRDPBytesPerPixel(type), height) !=
        kRDPPixelsRows)
        return -1;
    char marker[12];
    if (src.bReadAt(dataOffset, marker, sizeof marker) &&
        std::memcmp(marker, kRDPDataMarker, sizeof marker) == 0) {
        RDPDataBlockHeader h;
        if (!src.bRead(dataOffset, h) || h.alignPower < 0 || h.alignPower > 30 || h.padding < 0)
            return -1;
        layout.withHeader = true;
        layout.alignPower = h.alignPower;
        layout.stride = i64RDPRowStride(width, type, h.alignPower);
        layout.firstRow = dataOffset + 28 + h.padding;
    } else {
        layout.stride = i64RDPRowStride(width, type, 0);
        layout.firstRow = dataOffset + 4;
    }
    if (layout.stride < 0) return -1;
    if (height > 0 && layout.stride > 0 &&
        layout.stride > std::numeric_limits<int64_t>::max() / height)
        return -1;
    const int64_t rows = layout.stride * height;
    if (!bInside(layout.firstRow, rows, size)) return -1;
    // Without the header the length field must cover the rows. Of a tag too long for an int32
    // it keeps the low 32 bits (negative to a signed reading from 2 GiB on): there the field
    // must hold those bits, and the rows are placed by the layout.
    if (!layout.withHeader) {
        const int64_t whole = 4 + rows;
        uint32_t field;
        if (!src.bRead(dataOffset, field)) return -1;
        const bool covers = whole <= std::numeric_limits<int32_t>::max()
                                ? i64RDPReadTagLength(src, dataOffset) >= whole
                                : field == static_cast<uint32_t>(static_cast<uint64_t>(whole));
        if (!covers) return -1;
    }
    return 0;
}

RDPPixelArrangement RDPReadPixelArrangement(const RDPByteSource& src, int64_t dataOffset,
                                            int64_t lineBytes, int64_t height) {
    char marker[12];
    if (src.bReadAt(dataOffset, marker, sizeof marker) &&
        std::memcmp(marker, kRDPDataMarker, sizeof marker) == 0)
        return kRDPPixelsRows;
    if (iRDPReadVersion(src) != 4) return kRDPPixelsRows;
    uint32_t length;
    const int64_t blocks = i64RDPBlockLayoutBytes(lineBytes, height);
    if (!src.bRead(dataOffset, length) || blocks < 0 ||
        height > std::numeric_limits<int64_t>::max() / 2 / std::max<int64_t>(lineBytes, 1))
        return kRDPPixelsUnknown;
    // The length field keeps the low 32 bits of larger tags.
    const auto low = [](int64_t n) { return static_cast<uint32_t>(static_cast<uint64_t>(n)); };
    if ((dataOffset + 4) % kRDPBlockBytes == 0 && length == low(4 + blocks))
        return kRDPPixelsBlocks;
    if (length == low(4 + lineBytes * height)) return kRDPPixelsRows;
    return kRDPPixelsUnknown;
}

int64_t i64RDPBlockLayoutBytes(int64_t lineBytes, int64_t height) {
    constexpr int64_t kLimit = int64_t{1} << 40;  // block counts far beyond any file
    if (lineBytes < 0 || height < 0 || lineBytes > kLimit || height > kLimit) return -1;
    const int64_t columns = (lineBytes + kRDPBlockSide - 1) / kRDPBlockSide;
    const int64_t rows = (height + kRDPBlockSide - 1) / kRDPBlockSide;
    if (columns && rows > std::numeric_limits<int64_t>::max() / kRDPBlockBytes / columns) return -1;
    return columns * rows * kRDPBlockBytes;
}

// ---- writing --------------------------------------------------------------------------

bool RDPVectorSink::bWriteAt(int64_t offset, const void* src, size_t n) {
    if (offset < 0) return false;
    const size_t end = static_cast<size_t>(offset) + n;
    if (end > bytes.size()) bytes.resize(end);
    if (n) std::memcpy(bytes.data() + offset, src, n);
    return true;
}

RDPFileSink::RDPFileSink(const std::string& path, bool create)
    : m_file(plat::StagedName(path),
             create ? std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc
                    : std::ios::binary | std::ios::in | std::ios::out) {}

bool RDPFileSink::bWriteAt(int64_t offset, const void* src, size_t n) {
    if (!m_file.is_open() || offset < 0) return false;
    m_file.seekp(offset);
    m_file.write(static_cast<const char*>(src), static_cast<std::streamsize>(n));
    return static_cast<bool>(m_file);
}

bool RDPFileSink::bFlush() {
    return m_file.is_open() && static_cast<bool>(m_file.flush());
}

bool RDPLayoutWriter::bFail() {
    m_failed = true;
    return false;
}

bool RDPLayoutWriter::bPut(const void* src, size_t n) {
    if (m_failed || !m_sink.bWriteAt(m_pos, src, n)) return bFail();
    m_pos += static_cast<int64_t>(n);
    return true;
}

bool RDPLayoutWriter::bPutHeader(int version, int32_t flags) {
    RDPFileHeader h;
    std::memcpy(h.magic, kRDPMagic, 4);
    h.version = version;
    h.flags = flags;
    m_pos = 0;
    return bPut(&h, sizeof h);
}

bool RDPLayoutWriter::bBeginLayer(int32_t number, int64_t previousRecord) {
    const int64_t here = m_pos;
    const RDPLayerRecord r{number, here + 28, 0, 1};
    if (!bPut(&r, sizeof r)) return false;
    m_lastEntry = -1;
    if (previousRecord >= 0 &&
        !m_sink.bWriteAt(previousRecord + offsetof(RDPLayerRecord, next), &here, sizeof here))
        return bFail();
    return true;
}

bool RDPLayoutWriter::bBeginEntry(int32_t id, int64_t dataSize) {
    const int64_t data = m_pos + m_entryWidth;
    m_lastEntry = m_pos;
    if (m_entryWidth == kRDPEntry32) {
        if (data + dataSize > std::numeric_limits<uint32_t>::max()) return bFail();
        const ListTag32 e{id, static_cast<uint32_t>(data), static_cast<uint32_t>(data + dataSize)};
        return bPut(&e, sizeof e);
    }
    const ListTag e{id, data, data + dataSize};
    return bPut(&e, sizeof e);
}

bool RDPLayoutWriter::bAddTag(int32_t id, const void* data, int64_t size) {
    if (size < 4) return bFail();
    return bBeginEntry(id, size) && bPut(data, static_cast<size_t>(size));
}

bool RDPLayoutWriter::bAddPixelTag(int32_t id, int alignPower, int64_t rowBytes, int64_t height,
                                   const std::function<const void*(int64_t row)>& row) {
    if (rowBytes < 0 || height < 0 || alignPower > 30) return bFail();
    const bool header = alignPower >= 0;
    const int64_t align = header ? int64_t{1} << alignPower : 1;
    const int64_t stride = (rowBytes + align - 1) / align * align;
    const int64_t dataOffset = m_pos + m_entryWidth;
    RDPDataBlockHeader h{};
    int64_t dataSize;
    if (header) {
        h = RDPMakeDataBlockHeader(dataOffset, alignPower, stride, height);
        dataSize = h.size;
    } else {
        dataSize = 4 + rowBytes * height;
        if (dataSize > std::numeric_limits<int32_t>::max()) return bFail();
    }
    if (!bBeginEntry(id, dataSize)) return false;
    const std::vector<uint8_t> zeros(
        static_cast<size_t>(std::max<int64_t>(stride - rowBytes, header ? h.padding : 0)));
    if (header) {
        if (!bPut(&h, sizeof h) || !bPut(zeros.data(), static_cast<size_t>(h.padding)))
            return false;
    } else {
        const int32_t length = static_cast<int32_t>(dataSize);
        if (!bPut(&length, sizeof length)) return false;
    }
    for (int64_t r = 0; r < height; ++r) {
        if (!bPut(row(r), static_cast<size_t>(rowBytes)) ||
            !bPut(zeros.data(), static_cast<size_t>(stride - rowBytes)))
            return false;
    }
    return true;
}

bool RDPLayoutWriter::bEndList() {
    if (m_failed || m_lastEntry < 0) return false;
    const int64_t zero = 0;
    const bool done = m_entryWidth == kRDPEntry32
                          ? m_sink.bWriteAt(m_lastEntry + offsetof(ListTag32, next), &zero, 4)
                          : m_sink.bWriteAt(m_lastEntry + offsetof(ListTag, next), &zero, 8);
    if (!done) return bFail();
    return true;
}
