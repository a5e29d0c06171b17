// CMemoryMapRDP: pixel memory, row pointers, the subset window and tag-set housekeeping.
#include "MemoryMapRDP.h"

#include <cstring>
#include <limits>
#include <new>

#include "RDPFormat.h"
#include "plat/mfc/exceptions.h"

namespace {

constexpr int64_t kSlack = 64;  // bytes held beyond the rows, besides two alignments

// Moves the pointer by up to align - 1 bytes, which the allocation must have to spare.
uint8_t* AlignUp(uint8_t* p, int64_t align) {
    const auto a = static_cast<uintptr_t>(align);
    return reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(p) + a - 1) / a * a);
}

// a * b + c, false on overflow or a negative operand.
bool bMulAdd(int64_t a, int64_t b, int64_t c, int64_t& out) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    if (a < 0 || b < 0 || c < 0) return false;
    if (b != 0 && a > kMax / b) return false;
    if (a * b > kMax - c) return false;
    out = a * b + c;
    return true;
}

}  // namespace

// A pool block is handed back here, so the MemoryManagementUnit must outlive this object.
CMemoryMapRDP::~CMemoryMapRDP() {
    deleteData();
}

// A type with no known pixel size returns 0 and leaves the current type in place.
int CMemoryMapRDP::bSetType(int type) {
    const int bpp = iRDPBytesPerPixel(type);
    if (bpp == 0) return 0;
    m_iType = type;
    m_iBytesPerPixel = bpp;
    return 1;
}

// Returns 0 just for an unknown type; a lack of memory arrives as an exception from CreateData.
int CMemoryMapRDP::bCreateDataOfType(int64_t width, int64_t height, int type, int alignPower,
                                     int reuse, MemoryManagementUnit* unit) {
    if (!bSetType(type)) return 0;
    CreateData(width, height, m_iBytesPerPixel, alignPower, reuse, unit);
    return 1;
}

void CMemoryMapRDP::CreateData(int64_t width, int64_t height, int bytesPerPixel, int alignPower,
                               int reuse, MemoryManagementUnit* unit) {
    // Powers 2 to 10 give alignments of 4 to 1024 bytes; others mean no alignment.
    const int64_t align = alignPower >= 2 && alignPower <= 10 ? int64_t{1} << alignPower : 1;
    int64_t rowBytes = 0, pixelBytes = 0, total = 0;
    const bool sizeOk = bMulAdd(width, bytesPerPixel, 0, rowBytes) &&
                        rowBytes <= std::numeric_limits<int64_t>::max() - align;
    // The outer remainder turns a full align into 0 for rows that already fit. For 101 pixels of 3
    // bytes and align 16, rowBytes is 303, the padding 1 and the stride 304.
    const int64_t padding = sizeOk ? (align - rowBytes % align) % align : 0;
    const int64_t stride = rowBytes + padding;
    if (!sizeOk || !bMulAdd(height, stride, kSlack + 2 * align, total) ||
        height > std::numeric_limits<int64_t>::max() / 8 - align) {
        deleteData();
        AfxThrowMemoryException();
    }
    pixelBytes = height * stride;

    // Pixels in a mapped file are not ours to refill.
    const bool keep = reuse && m_pData && m_ppRows && !m_FileMap.AdresData() &&
                      stride == m_i64Stride && height == m_i64H && align == m_iAlign;
    // Pixel contents stay as they are and only the tags go. The width may change while the stride
    // holds: 100 pixels of 3 bytes also pad to 304.
    if (keep) {
        clearMap(0);
        clearMap(1);
        m_i64W = width;
        m_iBytesPerPixel = bytesPerPixel;
    } else {
        deleteData();
        m_i64W = width;
        m_iBytesPerPixel = bytesPerPixel;
        m_iAlign = static_cast<int>(align);
        m_i64H = height;
        m_i64Stride = stride;
        m_pUnitBlock = nullptr;

        // The row pointers come first in a pool block, at 8 bytes each, rounded up so the pixels
        // can follow aligned: 5 rows at align 16 take 48 bytes, not 40.
        const int64_t rowArray = (height * 8 + align - 1) / align * align;
        stMMU* block = nullptr;
        if (unit && rowArray <= std::numeric_limits<int64_t>::max() - total)
            block = unit->pGetMem(static_cast<uint64_t>(rowArray + total));
        // Without a unit, or when it has no room, the memory comes from the heap instead.
        if (block) {
            m_pUnit = unit;
            m_pUnitBlock = block;
            m_ppRows = reinterpret_cast<void**>(block->data);
            m_pData = AlignUp(block->data + rowArray, align);
        } else {
            if (static_cast<uint64_t>(total) > std::numeric_limits<size_t>::max())
                AfxThrowMemoryException();
            try {
                m_heapBlock.reset(new uint8_t[static_cast<size_t>(total)]);
                m_heapRows.reset(new void*[static_cast<size_t>(height)]);
            } catch (const std::bad_alloc&) {
                // The pixel block may already be held when the row array fails, so both are
                // dropped before the exception leaves.
                FreePixels();
                AfxThrowMemoryException();
            }
            m_pHeap = m_heapBlock.get();
            m_ppRows = m_heapRows.get();
            m_pData = AlignUp(m_pHeap, align);
        }
    }
    (void)pixelBytes;
    // Runs for reused memory too, since a new width moves the padding. Pixels are not cleared,
    // only the padding is zeroed.
    for (int64_t i = 0; i < height; ++i) {
        uint8_t* row = m_pData + i * stride;
        m_ppRows[i] = row;
        if (padding > 0) std::memset(row + rowBytes, 0, static_cast<size_t>(padding));
    }
}

// Row and pixel pointers lead into either the pool block or the heap arrays, so they are nulled
// with them. A repeated call does nothing.
void CMemoryMapRDP::FreePixels() {
    if (m_pUnit && m_pUnitBlock) m_pUnit->iFreeMem(m_pUnitBlock);
    m_pUnit = nullptr;
    m_pUnitBlock = nullptr;
    m_heapRows.reset();
    m_heapBlock.reset();
    m_ppRows = nullptr;
    m_pHeap = nullptr;
    m_pData = nullptr;
}

// The file tags are offsets into the mapping, so they are cleared together with it.
void CMemoryMapRDP::deleteData() {
    FreePixels();
    clearMap(0);
    clearMap(1);
    m_iListKind = 0;
    m_FileMap.DeleteData();
}

// Stores the window and describes its size in the image tag of set 1. The caller keeps the window
// inside the image, because pbGetRow adds these offsets unchecked.
void CMemoryMapRDP::CreateSubData(int64_t left, int64_t width, int64_t top, int64_t height) {
    m_i64SubW0 = left;
    m_i64SubW = width;
    m_i64SubH0 = top;
    m_i64SubH = height;
    RDPImageTag tag;
    tag.width = static_cast<int32_t>(width);
    tag.height = static_cast<int32_t>(height);
    tag.type_data = m_iType;
    tag.flag = 0;
    tag.data_tag = kRDPTagData;
    SetTag(1, kRDPTagImage, sizeof tag, &tag);
}

int CMemoryMapRDP::bSubDataIsFull() const {
    return m_i64SubW0 == 0 && m_i64SubH0 == 0 && m_i64SubW == m_i64W && m_i64SubH == m_i64H;
}

void CMemoryMapRDP::clearMap(int set) {
    if (set != 0 && set != 1) return;
    m_aMapTags[set].clear();
    // Set 0 has two parts: records in memory and offsets into the mapped file.
    if (set == 0) m_mapFileTags.clear();
}

// Rebuilds set 1 from set 0. File tags go first, so a memory record with the same id replaces the
// one from the file.
void CMemoryMapRDP::copyMap_0_to_1() {
    clearMap(1);
    const auto* base = static_cast<const uint8_t*>(m_FileMap.AdresData());
    if (base) {
        for (const auto& [id, offset] : m_mapFileTags) {
            // The tag at m_iDataTag is left out of the copy.
            if (id == m_iDataTag) continue;
            int32_t length;
            // Copied bytewise because a tag's offset need not be aligned for an int32.
            std::memcpy(&length, base + offset, sizeof length);
            SetTag(1, id, length, base + offset);
        }
    }
    for (const auto& [id, record] : m_aMapTags[0]) m_aMapTags[1][id] = record;
}

// The largest power whose value does not exceed m_iAlign: 16 gives 4, and anything below 2 gives
// 0.
int CMemoryMapRDP::iGetPowAlign() const {
    int power = 0;
    while (power < 30 && (1 << (power + 1)) <= m_iAlign) ++power;
    return m_iAlign < 2 ? 0 : power;
}

// Window 0 is the whole image; otherwise the row counts from the window's top. With left 10, top 5
// and 3 bytes per pixel, row 2 is image row 7 plus 30 bytes. The row is not range-checked.
unsigned char* CMemoryMapRDP::pbGetRow(int window, int64_t row) const {
    if (window == 0) return static_cast<unsigned char*>(m_ppRows[row]);
    return static_cast<unsigned char*>(m_ppRows[m_i64SubH0 + row]) + m_iBytesPerPixel * m_i64SubW0;
}

// Returns this object if it has what mode asks for, else nullptr: bit 0 requires a file name, bit
// 1 pixels in memory. Higher bits are ignored.
CMemoryMapRDP* CMemoryMapRDP::pGetOutPointer(int mode) {
    const bool file = !m_FileMap.m_strFileName.empty();
    const bool pixels = m_pData && m_ppRows;
    switch (mode & 3) {
        case 1:
            return file ? this : nullptr;
        case 2:
            return pixels ? this : nullptr;
        case 3:
            return file && pixels ? this : nullptr;
        default:
            return this;
    }
}

// The index counts 4-byte steps from the start of the record, so 0 reads its length field. The
// caller must stay within the record.
int CMemoryMapRDP::s_iGetIntByIndex(const void* record, int index) {
    int32_t value;
    std::memcpy(&value, static_cast<const uint8_t*>(record) + 4 * static_cast<int64_t>(index),
                sizeof value);
    return value;
}
