// Block layout: whole block rows kept in memory for row transfers. A block row is contiguous in
// the file (block columns x 65536 bytes), so it goes in with one read and out with one write.
// A band that rows were written into before it was read holds those rows only; the rest of
// its bytes (the other rows, the unused bytes right of the raster) come from the file when the
// band is read or written back.
#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "FileMgrBlockMap.h"

namespace {

// Bands larger than this stay on the mapped views.
constexpr int64_t kBandLimit = int64_t{64} << 20;

// A block row goes out in writes of at most this many bytes: single writes of several MiB
// into new parts of a file are at times taken several times slower by the system.
constexpr size_t kWritePiece = size_t{1} << 20;

std::atomic<int> s_failBandWrites{0};

// Takes one injected write failure, if any is left.
bool bInjectedFailure() {
    int n = s_failBandWrites.load();
    while (n > 0)
        if (s_failBandWrites.compare_exchange_weak(n, n - 1)) return true;
    return false;
}

}  // namespace

CFileMgrBlockMap::BandAccess CFileMgrBlockMap::eBandFor(int r, bool write, bool whole,
                                                        BlockBand*& band) {
    band = nullptr;
    if (m_bBandsOff || llBandBytes() > kBandLimit) return BandAccess::Mapped;
    // A caller that announces its direction gets the views mapped ahead and released behind.
    if (m_dwMode & FMB_DIRECTIONS) {
        const bool held = m_aBands[0].data.Data() || m_aBands[1].data.Data();
        return !held || bDropBands(false) ? BandAccess::Mapped : BandAccess::Failed;
    }
    BlockBand* b = nullptr;
    for (BlockBand& c : m_aBands)
        if (c.iRow == r) b = &c;
    if (!b) {
        // A free band, else the one used longest ago, written back first.
        b = &m_aBands[0];
        for (BlockBand& c : m_aBands)
            if (c.iRow < 0 || (b->iRow >= 0 && c.u64Used < b->u64Used)) b = &c;
        if (b->iRow >= 0 && !bEvictBand(*b)) return BandAccess::Failed;
        if (!b->data.Data()) {
            if (b->data.Allocate(size_t(llBandBytes())) != plat::kOk) {
                // No memory for a band: the views serve every row transfer from now.
                return bDropBands(true) ? BandAccess::Mapped : BandAccess::Failed;
            }
        }
        b->iRow = r;
        b->bLoaded = false;
        b->bDirty = false;
        b->known.assign(FMB_BLOCK_SIDE, 0);
    }
    b->u64Used = ++m_u64BandClock;
    if (!b->bLoaded && !(write && whole) && !bLoadBand(*b)) return BandAccess::Failed;
    band = b;
    return BandAccess::Band;
}

bool CFileMgrBlockMap::bLoadBand(BlockBand& b) {
    if (b.bLoaded) return true;
    // The file's bytes of a block row on its way are those the writer puts there.
    if (!bWaitBehind()) return false;
    BYTE* data = b.data.Data();
    const int64_t at = entry(b.iRow, 0).llOffset;
    if (std::none_of(b.known.begin(), b.known.end(), [](BYTE k) { return k != 0; })) {
        if (!bReadAt(at, data, size_t(llBandBytes()))) return false;
        b.bLoaded = true;
        return true;
    }
    // Rows written whole keep their bytes; every other byte comes from the file, one block
    // at a time, blocks written whole being skipped.
    const bool allRows = std::all_of(b.known.begin(), b.known.end(), [](BYTE k) { return k != 0; });
    const int tail = m_iLineBytes & 0xff;  // bytes of a row in the last block column, 0: all
    std::vector<BYTE> block(FMB_BLOCK_BYTES);
    for (int c = 0; c < m_iBlockCols; ++c) {
        const int used = (c == m_iBlockCols - 1 && tail) ? tail : FMB_BLOCK_SIDE;
        if (allRows && used == FMB_BLOCK_SIDE) continue;
        if (!bReadAt(at + int64_t(c) * FMB_BLOCK_BYTES, block.data(), block.size())) return false;
        BYTE* dst = data + size_t(c) * FMB_BLOCK_BYTES;
        for (int t = 0; t < FMB_BLOCK_SIDE; ++t) {
            const int from = b.known[size_t(t)] ? used : 0;
            if (from < FMB_BLOCK_SIDE)
                std::memcpy(dst + (t << 8) + from, block.data() + (t << 8) + from,
                            size_t(FMB_BLOCK_SIDE - from));
        }
    }
    b.bLoaded = true;
    return true;
}

bool CFileMgrBlockMap::bFlushBand(BlockBand& b) {
    if (b.iRow < 0 || !b.bDirty) return true;
    if (!bLoadBand(b) || bInjectedFailure()) return false;
    const int64_t at = entry(b.iRow, 0).llOffset;
    const size_t n = size_t(llBandBytes());
    for (size_t done = 0; done < n; done += kWritePiece)
        if (!bWriteAt(at + int64_t(done), b.data.Data() + done, std::min(kWritePiece, n - done)))
            return false;
    b.bDirty = false;
    return true;
}

bool CFileMgrBlockMap::bEvictBand(BlockBand& b) {
    if (b.iRow < 0 || !b.bDirty) return true;
    // One block row on its way at a time, in the order they leave.
    // The bytes of the block row not written come from the file first.
    if (!bWaitBehind() || !bLoadBand(b)) return false;
    const size_t n = size_t(llBandBytes());
    if (!m_behind.data.Data() && m_behind.data.Allocate(n) != plat::kOk) return bFlushBand(b);
    std::swap(b.data, m_behind.data);
    m_behind.llAt = entry(b.iRow, 0).llOffset;
    m_behind.bOk = false;
    const int started = m_behind.writer.Start("FmbBandWriter", [this, n, path = m_mapping.Path()] {
        // A handle of its own: the manager's file position is the manager's.
        CFile f;
        try {
            if (!bInjectedFailure() &&
                f.Open(path.c_str(), CFile::modeReadWrite | CFile::shareDenyNone)) {
                f.Seek(m_behind.llAt, CFile::begin);
                for (size_t done = 0; done < n; done += kWritePiece)
                    f.Write(m_behind.data.Data() + done,
                            static_cast<UINT>(std::min(kWritePiece, n - done)));
                f.Close();
                m_behind.bOk = true;
            }
        } catch (CException* e) {
            e->Delete();
        }
    });
    if (started != plat::kOk) {
        std::swap(b.data, m_behind.data);
        return bFlushBand(b);
    }
    m_behind.bPending = true;
    b.bDirty = false;
    return true;
}

bool CFileMgrBlockMap::bWaitBehind() {
    if (!m_behind.bPending) return true;
    m_behind.writer.Join();
    m_behind.writer = plat::Thread();
    m_behind.bPending = false;
    return m_behind.bOk;
}

void CFileMgrBlockMap::FailBandWritesForTest(int n) {
    s_failBandWrites.store(n);
}

bool CFileMgrBlockMap::bFlush() {
    return !m_bOpen || bDropBands(false);
}

bool CFileMgrBlockMap::bDropBands(bool off) {
    bool ok = bWaitBehind();
    m_behind.data.Free();
    for (BlockBand& b : m_aBands) {
        if (!bFlushBand(b)) ok = false;
        b = BlockBand{};
    }
    if (off) m_bBandsOff = true;
    return ok;
}
