#pragma once
// Block layout: pixel data in blocks of 256 rows by 256 bytes, stored whole, one row of blocks
// after the other, left to right, with no gap. Pixel (x, y) lies in block (y / 256, x P / 256)
// at row y mod 256, byte x P mod 256.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>

#include "FileMgrBase.h"
#include "plat/mapping.h"

constexpr int FMB_BLOCK_SIDE = 256;
constexpr int FMB_BLOCK_BYTES = 65536;

// Queued-operation bits of a block entry.
enum BlockEntryFlags : int32_t {
    BE_RELEASE_QUEUED = 1,
    BE_MAP_QUEUED = 2,
};

// One block of the table. view and flags change under the block cache's lock only; the
// manager's own thread reads them without it.
struct BlockEntry {
    int64_t llOffset = 0;               // file offset of the block
    std::atomic<BYTE*> pView{nullptr};  // address of its mapped view, null when unmapped
    std::atomic<int32_t> iFlags{0};
    plat::MapView view;  // the view itself
};

class CFileMgrBlock : public CFileMgrBase {
public:
    CFileMgrBlock() = default;
    ~CFileMgrBlock() override;
    using CFileMgrBase::WriteRow;

    // The data offset must be a multiple of 65536 and the file must hold every block.
    int Open(const char* path, DWORD dataOffsetLow, DWORD dataOffsetHigh, int width, int height,
             long lineBytes, int pixelBytes, DWORD mode, DWORD desiredAccess, DWORD shareMode,
             DWORD flagsAndAttributes) override;
    // Releases every mapped view (flushed), frees the table, closes the file.
    void Close() override;
    int ReadRow(BYTE* buf, int x, int y, int count) override;
    int WriteRow(BYTE* buf, int x, int y, int count) override;
    int ReadCol(BYTE* buf, int y, int x, int count) override;
    int WriteCol(BYTE* buf, int y, int x, int count) override;
    void ReadValue(void* buf, int x, int y) override;
    void WriteValue(void* buf, int x, int y) override;
    void ReadNearValues(void* buf, int x, int y) override;
    void WriteNearValues(void* buf, int x, int y) override;

    // n / 256 rounded up.
    static int GetNumBlock(int n) { return (n >> 8) + ((n & 0xff) ? 1 : 0); }
    int BlockColumns() const { return m_iBlockCols; }
    int BlockRows() const { return m_iBlockRows; }
    const BlockEntry& Entry(int r, int c) const { return m_ppBlockRows[r][c]; }

protected:
    void OnSetBlockMode() override {}

    static void CalcReadWriteIndexesBeg(int& blockA, int& blockB, int& offsetA, int& offsetB, int a,
                                        int b);
    static void CalcReadWriteIndexesEnd(int& lastBlock, int& middleBlocks, int& firstPart,
                                        int& lastPart, int firstBlock, int firstOffset, int start,
                                        int count);
    // position := (high << 32) + low + add; the file pointer is set there.
    bool CalcAndSetFilePointer(int64_t& position, DWORD high, DWORD low, int add);

    BlockEntry& entry(int r, int c) { return m_ppBlockRows[r][c]; }
    // Calls part(entry, byte offset in the block, offset in buf, bytes) for each piece of
    // count pixels of row y from column x, left to right; stops at the first false.
    template <class Part>
    bool bForRowParts(int x, int y, int count, Part&& part);
    // Calls part(entry, first row in the block, rows, index of the first pixel in buf) for
    // each block row touched by count pixels of column x from row y; stops at the first false.
    template <class Part>
    bool bForColParts(int y, int x, int count, Part&& part);
    void FreeTable();

    int m_iBlockCols = 0;
    int m_iBlockRows = 0;
    std::unique_ptr<BlockEntry[]> m_pEntries;
    std::unique_ptr<BlockEntry*[]> m_ppBlockRows;

private:
    template <bool Write>
    int iRow(BYTE* buf, int x, int y, int count);
    template <bool Write>
    int iCol(BYTE* buf, int y, int x, int count);
    template <bool Write>
    void Value(BYTE* buf, int x, int y);
    template <bool Write>
    void Near(BYTE* buf, int x, int y);
};

template <class Part>
bool CFileMgrBlock::bForRowParts(int x, int y, int count, Part&& part) {
    const int P = m_iPixelBytes;
    const int a = x * P;
    const int n = count * P;
    int firstBlock, lastBlockB, firstOffset, lastOffsetB;
    CalcReadWriteIndexesBeg(firstBlock, lastBlockB, firstOffset, lastOffsetB, a, a + n);
    int lastBlock, middle, firstPart, lastPart;
    CalcReadWriteIndexesEnd(lastBlock, middle, firstPart, lastPart, firstBlock, firstOffset, a, n);
    const int r = y >> 8;
    const int rowOffset = (y & 0xff) << 8;
    if (!part(entry(r, firstBlock), rowOffset + firstOffset, 0, firstPart)) return false;
    if (middle < 0) return true;
    int done = firstPart;
    for (int c = firstBlock + 1; c < lastBlock; ++c, done += FMB_BLOCK_SIDE)
        if (!part(entry(r, c), rowOffset, done, FMB_BLOCK_SIDE)) return false;
    return part(entry(r, lastBlock), rowOffset, done, lastPart);
}

template <class Part>
bool CFileMgrBlock::bForColParts(int y, int x, int count, Part&& part) {
    const int c = (x * m_iPixelBytes) >> 8;
    int done = 0;
    for (int row = y, end = y + count; row < end;) {
        const int t = row & 0xff;
        const int rows = std::min(FMB_BLOCK_SIDE - t, end - row);
        if (!part(entry(row >> 8, c), t, rows, done)) return false;
        row += rows;
        done += rows;
    }
    return true;
}
