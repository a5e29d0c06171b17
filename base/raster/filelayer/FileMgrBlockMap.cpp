// Block layout through mapped 64 KiB views.
#include <cstring>

#include "FileMgrBlockMap.h"

namespace {

CFileMgrBlockMapCashe& Cache() {
    return CFileMgrBlockMapCashe::Instance();
}

}  // namespace

// This cannot be left to the base destructor: queued requests point at m_mapping, and the mapping
// and the bands are members that no longer exist when the base destructor runs.
CFileMgrBlockMap::~CFileMgrBlockMap() {
    CloseMapping();
}

int CFileMgrBlockMap::Open(const char* path, DWORD low, DWORD high, int width, int height,
                           long lineBytes, int pixelBytes, DWORD mode, DWORD desiredAccess,
                           DWORD shareMode, DWORD flagsAndAttributes) {
    Close();
    // The base Open calls Close() virtually, so this class's Close runs once more inside it. State
    // of the new file can therefore be set only after it returns.
    if (!CFileMgrBlock::Open(path, low, high, width, height, lineBytes, pixelBytes, mode,
                             desiredAccess, shareMode, flagsAndAttributes)) {
        Close();
        return 0;
    }
    m_bReadOnly = (desiredAccess & GENERIC_WRITE) ? 0 : 1;
    m_iViewAccess = m_bReadOnly ? FILE_MAP_READ : FILE_MAP_WRITE;
    if (m_mapping.Open(path, m_bReadOnly ? plat::MapAccess::ReadOnly
                                         : plat::MapAccess::ReadWrite) != plat::kOk) {
        Close();
        return 0;
    }
    // Every block inside the mapping: rows of a reading manager come from it.
    m_bWholeMapped = m_bReadOnly && m_mapping.Data() &&
                     m_mapping.Size() >= uint64_t(m_llDataOffset) + uint64_t(m_iBlockCols) *
                                                                        uint64_t(m_iBlockRows) *
                                                                        FMB_BLOCK_BYTES;
    OnSetBlockMode();
    return 1;
}

const BYTE* CFileMgrBlockMap::pWholeFile() const {
    // Row transfers along an announced direction keep to the views mapped ahead.
    return m_bWholeMapped && !(m_dwMode & FMB_DIRECTIONS) ? m_mapping.Data() : nullptr;
}

// The order matters. The block row on its way and the dirty bands must reach the file while it is
// open, and requests must be dropped before the base Close frees the entries they point to. That
// Close also releases the views, so the mapping is closed after it. Bands are written back only if
// the open succeeded.
void CFileMgrBlockMap::CloseMapping() {
    bWaitBehind();
    Cache().DropRequests(&m_mapping);
    if (m_bOpen) bDropBands(false);
    for (BlockBand& b : m_aBands) b = BlockBand{};
    m_bBandsOff = false;
    m_bWholeMapped = false;
    CFileMgrBlock::Close();
    m_mapping.Close();
    OnSetBlockMode();
}

void CFileMgrBlockMap::Close() {
    CloseMapping();
}

// Forgets the last run. No block column or run width is -1, so the next run cannot match and is
// mapped again, with its releases and mappings ahead queued for the mode then in force.
void CFileMgrBlockMap::OnSetBlockMode() {
    m_aiLastRun[0] = m_aiLastRun[2] = -1;
}

void CFileMgrBlockMap::ReleaseBlockRow(int r) {
    Cache().QueueRelease(&entry(r, 0), 1, m_iBlockCols, &m_mapping, m_iViewAccess);
}

void CFileMgrBlockMap::ReleaseBlockColumn(int c) {
    // The table is stored row by row, so going down a column means stepping by the number of block
    // columns: with 4 of them, column 1 is entries 1, 5, 9 and so on.
    Cache().QueueRelease(&entry(0, c), m_iBlockCols, m_iBlockRows, &m_mapping, m_iViewAccess);
}

int CFileMgrBlockMap::MapRowRun(int r, int c0, int c1) {
    const int w = c1 - c0 + 1;
    // Successive lines mostly fall in the same block row, up to 256 of them, so a repeated run
    // returns here without taking the cache's lock or queueing anything again.
    if (bLastRun(c0, r, w, 1)) return 1;
    if (!Cache().MapBlocks(&entry(r, c0), 1, w, &m_mapping, m_iViewAccess)) return 0;

    int k = -1;  // block row to release behind
    if (m_dwMode & FMB_ROWS_FORWARD) {
        if (m_dwMode & FMB_WINDOW)
            k = m_iFirstLine > 255 ? (m_iFirstLine >> 8) - 1 : -1;
        else if (m_dwMode & FMB_FREE_READ)
            k = r - (m_iLines + 255) / 256;
        else
            k = r > 1 ? r - 2 : -1;
    } else if (m_dwMode & FMB_ROWS_BACKWARD) {
        if (m_dwMode & FMB_WINDOW)
            k = (m_iLastLine >> 8) < m_iBlockRows - 1 ? (m_iLastLine >> 8) + 1 : -1;
        else if (m_dwMode & FMB_FREE_READ)
            k = r + (m_iLines + 255) / 256;
        else
            k = r < m_iBlockRows - 2 ? r + 2 : -1;
    }
    // The free-read distance can carry k outside the table, and a window can make k the very row
    // just mapped, which the caller is about to use.
    if (k >= 0 && k < m_iBlockRows && k != r) ReleaseBlockRow(k);

    // If both direction bits are set, forward wins, as it does in the choice of k above. Only the
    // columns of the current run are mapped ahead.
    if ((m_dwMode & FMB_ROWS_FORWARD) && r < m_iBlockRows - 1)
        Cache().QueueMap(&entry(r + 1, c0), 1, w, &m_mapping, m_iViewAccess);
    else if ((m_dwMode & FMB_ROWS_BACKWARD) && !(m_dwMode & FMB_ROWS_FORWARD) && r > 0)
        Cache().QueueMap(&entry(r - 1, c0), 1, w, &m_mapping, m_iViewAccess);

    // Recorded only after the mapping succeeded, so a failed run is tried again by the next call.
    m_aiLastRun[0] = c0;
    m_aiLastRun[1] = r;
    m_aiLastRun[2] = w;
    m_aiLastRun[3] = 1;
    return 1;
}

int CFileMgrBlockMap::MapColumnRun(int c, int r0, int r1) {
    const int h = r1 - r0 + 1;
    if (bLastRun(c, r0, 1, h)) return 1;
    if (!Cache().MapBlocks(&entry(r0, c), m_iBlockCols, h, &m_mapping, m_iViewAccess)) return 0;

    const int P = m_iPixelBytes;
    int k = -1;  // block column to release behind
    // As in MapRowRun, but the lines are pixel columns here and must be turned into bytes before
    // they become block columns. A window starting at column 300 with 2-byte pixels starts at byte
    // 600, block column 2, so k = 1. Free reading with 100 lines of 4 bytes spans 400 bytes, 2
    // blocks, so k = c - 2.
    if (m_dwMode & FMB_COLS_FORWARD) {
        if (m_dwMode & FMB_WINDOW) {
            const int b = m_iFirstLine * P;
            k = b >= 256 ? (b >> 8) - 1 : -1;
        } else if (m_dwMode & FMB_FREE_READ) {
            k = c - (m_iLines * P + 255) / 256;
        } else {
            k = c > 1 ? c - 2 : -1;
        }
    } else if (m_dwMode & FMB_COLS_BACKWARD) {
        if (m_dwMode & FMB_WINDOW) {
            const int b = (m_iLastLine * P) >> 8;
            k = b < m_iBlockCols - 1 ? b + 1 : -1;
        } else if (m_dwMode & FMB_FREE_READ) {
            k = c + (m_iLines * P + 255) / 256;
        } else {
            k = c < m_iBlockCols - 2 ? c + 2 : -1;
        }
    }
    if (k >= 0 && k < m_iBlockCols && k != c) ReleaseBlockColumn(k);

    if ((m_dwMode & FMB_COLS_FORWARD) && c < m_iBlockCols - 1)
        Cache().QueueMap(&entry(r0, c + 1), m_iBlockCols, h, &m_mapping, m_iViewAccess);
    else if ((m_dwMode & FMB_COLS_BACKWARD) && !(m_dwMode & FMB_COLS_FORWARD) && c > 0)
        Cache().QueueMap(&entry(r0, c - 1), m_iBlockCols, h, &m_mapping, m_iViewAccess);

    m_aiLastRun[0] = c;
    m_aiLastRun[1] = r0;
    m_aiLastRun[2] = 1;
    m_aiLastRun[3] = h;
    return 1;
}

BYTE* CFileMgrBlockMap::pPixel(int x, int y) {
    // Bytes still held in the bands are not in the views, so they have to be written back before a
    // pixel is reached through one.
    if (!m_bBandsOff) bDropBands(true);
    const int a = x * m_iPixelBytes;
    BlockEntry& e = entry(y >> 8, a >> 8);
    // The release bit first: a releaser that takes the view clears the address before the bit.
    const bool queued = (e.iFlags.load() & BE_RELEASE_QUEUED) != 0;
    BYTE* v = e.pView.load();
    if (queued || !v) {
        // A view with a queued release may vanish at any moment, so it counts as missing. Without
        // this reset, bLastRun could answer that the run is mapped and MapBlocks, which clears the
        // queued bit, would not be called.
        OnSetBlockMode();  // map for certain, whatever the last run was
        if (m_dwMode & FMB_COLS)
            MapColumnRun(a >> 8, 0, m_iBlockRows - 1);
        else
            MapRowRun(y >> 8, 0, m_iBlockCols - 1);
        v = e.pView.load();
        if (!v) return nullptr;
    }
    return v + (((y & 0xff) << 8) | (a & 0xff));
}

// A row takes one of three ways: the mapping of the whole file (reads only), a band in memory, or
// the mapped views. A failure part-way through the views returns 0 with the earlier pieces already
// copied.
template <bool Write>
int CFileMgrBlockMap::iRow(BYTE* buf, int x, int y, int count) {
    if (!bRowArgs(x, y, count) || (Write && m_bReadOnly)) return 0;
    const int P = m_iPixelBytes;
    const int r = y >> 8;
    if constexpr (!Write) {
        // A manager that only reads takes rows straight from the mapping of the whole file:
        // one copy, and always the file's bytes.
        if (const BYTE* whole = pWholeFile())
            return bForRowParts(x, y, count, [&](BlockEntry& e, int at, int done, int n) {
                std::memcpy(buf + done, whole + e.llOffset + at, size_t(n));
                return true;
            });
    }
    BlockBand* band = nullptr;
    switch (eBandFor(r, Write, x == 0 && count == m_iWidth, band)) {
        case BandAccess::Failed:
            return 0;
        case BandAccess::Band: {
            BYTE* data = band->data.Data();
            const BlockEntry* row = &entry(r, 0);
            bForRowParts(x, y, count, [&](BlockEntry& e, int at, int done, int n) {
                // The entry's distance from the start of its block row is also its place in the
                // band: the third block starts at byte 131072, and at already includes the line's
                // offset.
                BYTE* v = data + size_t(&e - row) * FMB_BLOCK_BYTES + at;
                if (Write)
                    std::memcpy(v, buf + done, size_t(n));
                else
                    std::memcpy(buf + done, v, size_t(n));
                return true;
            });
            if (Write) {
                band->bDirty = true;
                band->known[size_t(y & 0xff)] = 1;
            }
            return 1;
        }
        case BandAccess::Mapped:
            break;
    }
    // The last block is taken from the last byte of the run, not from the byte after it: 128
    // pixels of 2 bytes from x = 0 end at byte 255, still block 0.
    if (!MapRowRun(r, (x * P) >> 8, ((x + count) * P - 1) >> 8)) return 0;
    return bForRowParts(x, y, count, [&](BlockEntry& e, int at, int done, int n) {
        BYTE* v = e.pView.load();
        if (!v) return false;
        if (Write)
            std::memcpy(v + at, buf + done, size_t(n));
        else
            std::memcpy(buf + done, v + at, size_t(n));
        return true;
    });
}

template <bool Write>
int CFileMgrBlockMap::iCol(BYTE* buf, int y, int x, int count) {
    if (!bColArgs(y, x, count) || (Write && m_bReadOnly)) return 0;
    // Column transfers use the views alone, so the bands must be written back first; if that
    // fails, nothing is copied.
    if (!m_bBandsOff && !bDropBands(true)) return 0;
    const int P = m_iPixelBytes;
    const int a = x * P;
    if (!MapColumnRun(a >> 8, y >> 8, (y + count - 1) >> 8)) return 0;
    const int b = a & 0xff;
    return bForColParts(y, x, count, [&](BlockEntry& e, int t, int rows, int done) {
        BYTE* v = e.pView.load();
        if (!v) return false;
        BYTE* p = buf + size_t(done) * P;
        for (int i = 0; i < rows; ++i, p += P) {
            BYTE* q = v + ((t + i) << 8) + b;
            if (Write)
                std::memcpy(q, p, size_t(P));
            else
                std::memcpy(p, q, size_t(P));
        }
        return true;
    });
}

template <bool Write>
void CFileMgrBlockMap::Near(BYTE* buf, int x, int y) {
    if (!bPixelArgs(x, y) || (Write && m_bReadOnly)) return;
    const int P = m_iPixelBytes;
    const bool right = x < m_iWidth - 1;
    const bool down = y < m_iHeight - 1;
    // One pixel at a time, each copied as soon as its block is mapped.
    for (int i = 0; i < 4; ++i) {
        // Bit 0 of i steps right and bit 1 steps down, so slot 3 is the diagonal neighbour.
        // Copying at once matters because mapping a block for a later pixel can queue the release
        // of an earlier pixel's block.
        const int dx = i & 1, dy = i >> 1;
        if ((dx && !right) || (dy && !down)) continue;
        BYTE* q = pPixel(x + dx, y + dy);
        if (!q) continue;
        if (Write)
            std::memcpy(q, buf + i * P, size_t(P));
        else
            std::memcpy(buf + i * P, q, size_t(P));
    }
}

int CFileMgrBlockMap::ReadRow(BYTE* buf, int x, int y, int count) {
    return iRow<false>(buf, x, y, count);
}
int CFileMgrBlockMap::WriteRow(BYTE* buf, int x, int y, int count) {
    return iRow<true>(buf, x, y, count);
}
int CFileMgrBlockMap::ReadCol(BYTE* buf, int y, int x, int count) {
    return iCol<false>(buf, y, x, count);
}
int CFileMgrBlockMap::WriteCol(BYTE* buf, int y, int x, int count) {
    return iCol<true>(buf, y, x, count);
}

void CFileMgrBlockMap::ReadValue(void* buf, int x, int y) {
    if (!bPixelArgs(x, y)) return;
    if (BYTE* q = pPixel(x, y)) std::memcpy(buf, q, size_t(m_iPixelBytes));
}

void CFileMgrBlockMap::WriteValue(void* buf, int x, int y) {
    // The read-only test must come before the copy, since storing into a view mapped for reading
    // faults. A rejected call or an unmapped block leaves the file unchanged, with no result to
    // tell the caller.
    if (!bPixelArgs(x, y) || m_bReadOnly) return;
    if (BYTE* q = pPixel(x, y)) std::memcpy(q, buf, size_t(m_iPixelBytes));
}

void CFileMgrBlockMap::ReadNearValues(void* buf, int x, int y) {
    Near<false>(static_cast<BYTE*>(buf), x, y);
}
void CFileMgrBlockMap::WriteNearValues(void* buf, int x, int y) {
    Near<true>(static_cast<BYTE*>(buf), x, y);
}
