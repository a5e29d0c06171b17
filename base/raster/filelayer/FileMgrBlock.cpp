// Block layout through plain file reads and writes.
#include <cstring>
#include <new>
#include <vector>

#include "FileMgrBlock.h"
#include "FileMgrBlockMap.h"

namespace {

// Each of these sizes divides 256, so a pixel never straddles two blocks and can be copied through
// a single entry. With 3 bytes, pixel 85 would start at byte 255 and run on into the next block.
bool bBlockPixelSize(int p) {
    return p == 1 || p == 2 || p == 4 || p == 8 || p == 16;
}

}  // namespace

CFileMgrBlock::~CFileMgrBlock() {
    CFileMgrBlock::Close();
}

// In bForRowParts a and b are byte positions within a line, b one past the end of the run. The
// shift gives the block column, the mask the byte inside it: position 300 is block 1, offset 44.
void CFileMgrBlock::CalcReadWriteIndexesBeg(int& blockA, int& blockB, int& offsetA, int& offsetB,
                                            int a, int b) {
    blockA = a >> 8;
    offsetA = a & 0xff;
    blockB = b >> 8;
    offsetB = b & 0xff;
}

// Splits a run into a first part, whole middle blocks and a last part. Start 200 with count 400
// ends at 600: firstPart 56, one middle block, lastPart 88. middleBlocks is -1 when the run stays
// inside one block, and firstPart is then the whole run.
void CFileMgrBlock::CalcReadWriteIndexesEnd(int& lastBlock, int& middleBlocks, int& firstPart,
                                            int& lastPart, int firstBlock, int firstOffset,
                                            int start, int count) {
    const int end = start + count;
    lastBlock = end >> 8;
    lastPart = end & 0xff;
    middleBlocks = lastBlock - firstBlock - 1;
    // An end on a block border belongs to the block before it; otherwise the run would reach for
    // an entry it does not touch. Start 0 with count 256 gives lastBlock 0 and firstPart 256.
    if (lastPart == 0) {
        --lastBlock;
        --middleBlocks;
        lastPart = FMB_BLOCK_SIDE;
    }
    firstPart = middleBlocks < 0 ? lastPart - firstOffset : FMB_BLOCK_SIDE - firstOffset;
}

bool CFileMgrBlock::CalcAndSetFilePointer(int64_t& position, DWORD high, DWORD low, int add) {
    position = static_cast<int64_t>((static_cast<uint64_t>(high) << 32) + low) + add;
    try {
        m_file.Seek(position, CFile::begin);
        return true;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
}

int CFileMgrBlock::Open(const char* path, DWORD low, DWORD high, int width, int height,
                        long lineBytes, int pixelBytes, DWORD mode, DWORD desiredAccess, DWORD,
                        DWORD) {
    Close();
    // The high half adds only multiples of 4 GiB, so the low half alone shows whether the data
    // offset is a multiple of 65536.
    if (!bSetGeometry(low, high, width, height, lineBytes, pixelBytes, mode) ||
        !bBlockPixelSize(pixelBytes) || (low & 0xFFFF) != 0) {
        Close();
        return 0;
    }
    // Columns count bytes and rows count lines: 1000-byte lines and a height of 300 give 4 by 2
    // blocks, so 8 entries.
    m_iBlockCols = GetNumBlock(m_iLineBytes);
    m_iBlockRows = GetNumBlock(m_iHeight);
    const size_t n = size_t(m_iBlockCols) * size_t(m_iBlockRows);
    m_pEntries.reset(new (std::nothrow) BlockEntry[n]);
    m_ppBlockRows.reset(new (std::nothrow) BlockEntry*[size_t(m_iBlockRows)]);
    if (!m_pEntries || !m_ppBlockRows || !bOpenFile(path, desiredAccess)) {
        Close();
        return 0;
    }
    for (size_t i = 0; i < n; ++i)
        m_pEntries[i].llOffset = m_llDataOffset + int64_t(i) * FMB_BLOCK_BYTES;
    for (int r = 0; r < m_iBlockRows; ++r) m_ppBlockRows[r] = &m_pEntries[size_t(r) * m_iBlockCols];
    // Every block is stored whole: a shorter file is not in block layout.
    if (FileLength() < m_llDataOffset + int64_t(n) * FMB_BLOCK_BYTES) {
        Close();
        return 0;
    }
    m_bOpen = 1;
    return 1;
}

// The views go first, while the entries and both counts still exist, because the cache works on
// the entries themselves. A second call finds no table and releases nothing.
void CFileMgrBlock::FreeTable() {
    if (m_pEntries) {
        const size_t n = size_t(m_iBlockCols) * size_t(m_iBlockRows);
        auto& cache = CFileMgrBlockMapCashe::Instance();
        for (size_t i = 0; i < n; ++i)
            if (m_pEntries[i].pView.load()) cache.ReleaseBlock(&m_pEntries[i], 2);
    }
    m_pEntries.reset();
    m_ppBlockRows.reset();
    m_iBlockCols = m_iBlockRows = 0;
}

void CFileMgrBlock::Close() {
    FreeTable();
    CloseFile();
}

template <bool Write>
int CFileMgrBlock::iRow(BYTE* buf, int x, int y, int count) {
    if (!bRowArgs(x, y, count)) return 0;
    return bForRowParts(x, y, count, [&](BlockEntry& e, int at, int done, int n) {
        return Write ? bWriteAt(e.llOffset + at, buf + done, size_t(n))
                     : bReadAt(e.llOffset + at, buf + done, size_t(n));
    });
}

// Pixels of a column lie 256 bytes apart, so a block is read whole once instead of with a small
// read for each row. A write needs that read too: the block goes back whole, and its other columns
// must keep their bytes.
template <bool Write>
int CFileMgrBlock::iCol(BYTE* buf, int y, int x, int count) {
    if (!bColArgs(y, x, count)) return 0;
    const int P = m_iPixelBytes;
    const int b = (x * P) & 0xff;
    std::vector<BYTE> block(FMB_BLOCK_BYTES);
    return bForColParts(y, x, count, [&](BlockEntry& e, int t, int rows, int done) {
        if (!bReadAt(e.llOffset, block.data(), block.size())) return false;
        BYTE* p = buf + size_t(done) * P;
        for (int i = 0; i < rows; ++i, p += P) {
            BYTE* q = block.data() + ((t + i) << 8) + b;
            if (Write)
                std::memcpy(q, p, size_t(P));
            else
                std::memcpy(p, q, size_t(P));
        }
        return !Write || bWriteAt(e.llOffset, block.data(), block.size());
    });
}

template <bool Write>
void CFileMgrBlock::Value(BYTE* buf, int x, int y) {
    // The callers have checked x and y. For x = 300, y = 259 and 2-byte pixels, a is 600: block
    // row 1, block column 2, byte 3 x 256 + 88 = 856 inside the block.
    const int a = x * m_iPixelBytes;
    const int64_t pos = entry(y >> 8, a >> 8).llOffset + (((y & 0xff) << 8) | (a & 0xff));
    if (Write)
        bWriteAt(pos, buf, size_t(m_iPixelBytes));
    else
        bReadAt(pos, buf, size_t(m_iPixelBytes));
}

// buf has four slots: (x, y), its right neighbour, then the two pixels below them. Slots beyond
// the right or bottom edge are left as they were.
template <bool Write>
void CFileMgrBlock::Near(BYTE* buf, int x, int y) {
    if (!bPixelArgs(x, y)) return;
    const int P = m_iPixelBytes;
    const bool right = x < m_iWidth - 1;
    const bool down = y < m_iHeight - 1;
    for (int dy = 0; dy < (down ? 2 : 1); ++dy) {
        BYTE* p = buf + 2 * dy * P;
        const int row = y + dy;
        // Both pixels of a row in one transfer when they share a block.
        if (right && ((x * P) >> 8) == (((x + 1) * P) >> 8)) {
            const int a = x * P;
            const int64_t pos =
                entry(row >> 8, a >> 8).llOffset + (((row & 0xff) << 8) | (a & 0xff));
            if (Write)
                bWriteAt(pos, p, size_t(2 * P));
            else
                bReadAt(pos, p, size_t(2 * P));
            continue;
        }
        // Reached when the pair is split by a block border, as with 2-byte pixels at x = 127
        // (bytes 254 and 256), or when x is the last column.
        Value<Write>(p, x, row);
        if (right) Value<Write>(p + P, x + 1, row);
    }
}

int CFileMgrBlock::ReadRow(BYTE* buf, int x, int y, int count) {
    return iRow<false>(buf, x, y, count);
}
int CFileMgrBlock::WriteRow(BYTE* buf, int x, int y, int count) {
    return iRow<true>(buf, x, y, count);
}
int CFileMgrBlock::ReadCol(BYTE* buf, int y, int x, int count) {
    return iCol<false>(buf, y, x, count);
}
int CFileMgrBlock::WriteCol(BYTE* buf, int y, int x, int count) {
    return iCol<true>(buf, y, x, count);
}
void CFileMgrBlock::ReadValue(void* buf, int x, int y) {
    if (bPixelArgs(x, y)) Value<false>(static_cast<BYTE*>(buf), x, y);
}
void CFileMgrBlock::WriteValue(void* buf, int x, int y) {
    if (bPixelArgs(x, y)) Value<true>(static_cast<BYTE*>(buf), x, y);
}
void CFileMgrBlock::ReadNearValues(void* buf, int x, int y) {
    Near<false>(static_cast<BYTE*>(buf), x, y);
}
void CFileMgrBlock::WriteNearValues(void* buf, int x, int y) {
    Near<true>(static_cast<BYTE*>(buf), x, y);
}
