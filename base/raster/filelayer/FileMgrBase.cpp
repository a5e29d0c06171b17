// The window logic of every file manager and the registry of live managers.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "FileMgrBase.h"
#include "plat/thread.h"

namespace {

// Live managers with the threads that created them. Recursive: a manager's destructor may
// run while its thread's managers are being closed.
struct ManagerRegistry {
    std::recursive_mutex lock;
    // Slots are reused and the vector does not shrink. A record with bInUse 0 is free, whatever
    // its position, so searches test bInUse rather than stopping at the first free one.
    std::vector<FMBUnit> units;
};

ManagerRegistry& Registry() {
    static ManagerRegistry* r = new ManagerRegistry;  // outlives managers of static objects
    return *r;
}

constexpr size_t kRegistryGrowth = 20;

}  // namespace

DWORD FileMgrThreadId() {
    return static_cast<DWORD>(plat::CurrentThreadId());
}

// Takes the first free slot, adding a batch of free ones when there is none. The record is made
// before the derived constructor runs, under the id of the constructing thread.
CFileMgrBase::CFileMgrBase() {
    auto& reg = Registry();
    std::lock_guard lock(reg.lock);
    auto it = std::find_if(reg.units.begin(), reg.units.end(),
                           [](const FMBUnit& u) { return !u.bInUse; });
    if (it == reg.units.end()) {
        // The index is kept because resize may move the records and invalidate the iterator. The
        // old size is the position of the first new slot.
        const size_t at = reg.units.size();
        reg.units.resize(at + kRegistryGrowth);
        it = reg.units.begin() + static_cast<std::ptrdiff_t>(at);
    }
    *it = FMBUnit{this, 1, FileMgrThreadId()};
}

// Finds no record when CloseThreadFileManagers has already cleared it; the loop then changes
// nothing.
CFileMgrBase::~CFileMgrBase() {
    auto& reg = Registry();
    std::lock_guard lock(reg.lock);
    for (FMBUnit& u : reg.units)
        if (u.bInUse && u.pManager == this) u = FMBUnit{};
}

void CloseThreadFileManagers(DWORD threadId) {
    // Every manager the thread left, taken out of the registry first and then closed and
    // deleted without holding the lock.
    std::vector<CFileMgrBase*> left;
    {
        auto& reg = Registry();
        std::lock_guard lock(reg.lock);
        for (FMBUnit& u : reg.units)
            if (u.bInUse && u.dwThreadId == threadId) {
                left.push_back(u.pManager);
                // Clearing the record while the lock is held leaves this call the only one that
                // will close and delete the manager through the registry.
                u = FMBUnit{};
            }
    }
    // Each manager still registered for the thread must have come from new. Close runs before
    // delete, while the object is still whole and the virtual call reaches the derived class.
    for (CFileMgrBase* m : left) {
        m->Close();
        delete m;
    }
}

bool CFileMgrBase::bSetGeometry(DWORD low, DWORD high, int width, int height, long lineBytes,
                                int pixelBytes, DWORD mode) {
    // Joins the two halves of the offset: high 1 and low 16 give 4294967312. A high half with its
    // top bit set turns negative and is refused below.
    m_llDataOffset = static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
    m_iWidth = width;
    m_iHeight = height;
    m_iPixelBytes = pixelBytes;
    m_dwMode = mode;
    if (width <= 0 || height <= 0 || pixelBytes <= 0 || m_llDataOffset < 0) return false;
    // The product is taken in 64 bits so that a wide row cannot overflow. Lines may be longer than
    // their pixels (padding) but not shorter, and the length must fit the int field.
    if (lineBytes < int64_t(width) * pixelBytes || lineBytes > INT32_MAX) return false;
    m_iLineBytes = static_cast<int>(lineBytes);
    return true;
}

bool CFileMgrBase::bOpenFile(const char* path, DWORD desiredAccess) {
    const UINT flags = ((desiredAccess & GENERIC_WRITE) ? CFile::modeReadWrite : CFile::modeRead) |
                       CFile::typeBinary | CFile::shareDenyNone;
    return path && m_file.Open(path, flags) != FALSE;
}

void CFileMgrBase::CloseFile() {
    // Abort closes the file without throwing, so closing needs no handler here and can run from a
    // destructor.
    if (m_file.IsOpen()) m_file.Abort();
    m_bOpen = 0;
}

int64_t CFileMgrBase::FileLength() const {
    try {
        return static_cast<int64_t>(m_file.GetLength());
    } catch (CException* e) {
        // MFC exceptions are thrown by pointer, and the handler that ends one must release it with
        // Delete. The -1 is below any length that Open requires, so an unknown length fails the
        // open.
        e->Delete();
        return -1;
    }
}

bool CFileMgrBase::bReadAt(int64_t pos, void* buf, size_t n) {
    try {
        m_file.Seek(pos, CFile::begin);
        // Read returns a smaller count at the end of the file instead of throwing, so the count
        // has to be compared.
        return m_file.Read(buf, static_cast<UINT>(n)) == n;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
}

bool CFileMgrBase::bWriteAt(int64_t pos, const void* buf, size_t n) {
    try {
        m_file.Seek(pos, CFile::begin);
        // Write returns no count; a write that could not be completed arrives as an exception.
        m_file.Write(buf, static_cast<UINT>(n));
        return true;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
}

// position is the place in the pointer table and line the row or column of the file. For columns
// m_iStart is a row, matching the y-before-x order of ReadCol.
int CFileMgrBase::iReadLine(int position, int line) {
    BYTE* p = m_ppLines[position];
    return bRowWindow() ? ReadRow(p, m_iStart, line, m_iCount)
                        : ReadCol(p, m_iStart, line, m_iCount);
}

int CFileMgrBase::SetBlockMode(int mode, int x, int y, int count, int lines, int) {
    m_dwMode = (m_dwMode & ~DWORD(FMB_FREE_READ | FMB_DIRECTIONS)) | DWORD(mode) | FMB_WINDOW;
    const bool rows = bRowWindow();
    const int start = rows ? x : y;
    const int along = rows ? m_iWidth : m_iHeight;
    const int range = rows ? m_iHeight : m_iWidth;
    if (!m_bOpen || start < 0 || start >= along || count <= 0 || lines <= 0) return 0;

    m_iStart = start;
    // The line is cut at the raster's edge: width 100, start 90 and count 20 leave 10 pixels.
    m_iCount = std::min(count, along - start);
    lines = std::min(lines, range);
    // A window that would run past the end is moved back instead of shortened: with 100 rows, y 95
    // and 10 lines, first becomes 90 and the window covers 90 to 99.
    int first = std::max(rows ? y : x, 0);
    first = std::min(first, range - lines);
    m_iLines = std::min(lines, range - first);
    m_iFirstLine = first;
    m_iLastLine = first + m_iLines - 1;

    // One allocation holds the pointer table, then the pixels. With 4 lines and 8-byte pointers
    // the table takes 64 bytes: 4 pointers in use and 4 for the rotation in SetFirstRowBlock.
    const size_t table = 2 * sizeof(BYTE*) * size_t(m_iLines);
    const size_t lineBytes = size_t(m_iCount) * size_t(m_iPixelBytes);
    const size_t needed = table + size_t(m_iLines) * lineBytes;
    if (!m_pBuffer || m_iBufferSize < needed) {
        // The old buffer goes first so that both are not in memory together. With m_ppLines null,
        // a failed allocation makes SetFirstRowBlock and WriteRow return 0 instead of using freed
        // memory.
        m_pBuffer.reset();
        m_iBufferSize = 0;
        m_ppLines = nullptr;
        m_pBuffer.reset(new (std::nothrow) BYTE[needed]);
        if (!m_pBuffer) return 0;
        m_iBufferSize = needed;
    }
    m_ppLines = reinterpret_cast<BYTE**>(m_pBuffer.get());
    BYTE* data = m_pBuffer.get() + table;
    for (int i = 0; i < m_iLines; ++i) m_ppLines[i] = data + size_t(i) * lineBytes;

    OnSetBlockMode();
    int ok = 1;
    // A failed line does not stop the others; the window stays laid out and the result is 0.
    for (int i = 0; i < m_iLines; ++i)
        if (!iReadLine(i, m_iFirstLine + i)) ok = 0;
    return ok;
}

// Lines that leave the window are not written back: the caller must have called WriteRow for
// changed ones, since their memory is reused for the new lines.
int CFileMgrBase::SetFirstRowBlock(int target, int) {
    if (!m_ppLines || m_iLines <= 0) return 0;
    const int range = bRowWindow() ? m_iHeight : m_iWidth;
    target = std::min(std::max(target, 0), range - m_iLines);
    if (target == m_iFirstLine) return 1;

    const int shift = target - m_iFirstLine;
    const int n = m_iLines;
    int readFrom = 0, readTo = n;  // positions to read
    // Only pointers are rotated, the pixels stay put. With 5 lines and shift 2, old positions 2,
    // 3, 4 become 0, 1, 2, and positions 3 and 4 are read anew. With shift -2, positions 0 and 1
    // are read. Addresses obtained earlier from GetRowAddr may then belong to other lines.
    if (std::abs(shift) < n) {
        BYTE** scratch = m_ppLines + n;
        // The remainder of a negative number is negative in C++, so n is added before the second
        // remainder: i 0, shift 2 and n 5 give -2, then 3.
        for (int i = 0; i < n; ++i) scratch[((i - shift) % n + n) % n] = m_ppLines[i];
        std::memcpy(m_ppLines, scratch, sizeof(BYTE*) * size_t(n));
        if (shift > 0)
            readFrom = n - shift;
        else
            readTo = -shift;
    }
    m_iFirstLine = target;
    m_iLastLine = target + n - 1;
    int ok = 1;
    for (int i = readFrom; i < readTo; ++i)
        if (!iReadLine(i, m_iFirstLine + i)) ok = 0;
    return ok;
}

int CFileMgrBase::SetFreeReadMode(int mode, int lines) {
    m_dwMode = (m_dwMode & ~DWORD(FMB_WINDOW | FMB_DIRECTIONS)) | DWORD(mode) | FMB_FREE_READ;
    m_iLines = lines;
    return 1;
}

int CFileMgrBase::WriteRow(int line) {
    if (!m_ppLines || line < m_iFirstLine || line > m_iLastLine) return 0;
    BYTE* p = m_ppLines[line - m_iFirstLine];
    return bRowWindow() ? WriteRow(p, m_iStart, line, m_iCount)
                        : WriteCol(p, m_iStart, line, m_iCount);
}

// ---- row layout ----

CFileMgrRaster::~CFileMgrRaster() {
    // Held bytes have to go out here, because by the time the base destructor runs this class's
    // members are gone.
    CFileMgrRaster::Close();
}

int CFileMgrRaster::Open(const char* path, DWORD low, DWORD high, int width, int height,
                         long lineBytes, int pixelBytes, DWORD mode, DWORD desiredAccess, DWORD,
                         DWORD) {
    // Writes out whatever is still held for the file opened before, while its geometry and handle
    // are in place.
    Close();
    if (!bSetGeometry(low, high, width, height, lineBytes, pixelBytes, mode) ||
        !bOpenFile(path, desiredAccess)) {
        Close();
        return 0;
    }
    // The file must hold every pixel the geometry names.
    const int64_t end =
        m_llDataOffset + int64_t(height - 1) * m_iLineBytes + int64_t(width) * pixelBytes;
    // The last row needs its pixels but not its padding: offset 100, 10 rows of 32 bytes and 10
    // pixels of 3 bytes need 100 + 288 + 30 = 418 bytes.
    if (FileLength() < end) {
        Close();
        return 0;
    }
    m_llDataEnd = end;
    m_nHeld = 0;
    m_bHeldLost = false;
    m_bOpen = 1;
    return 1;
}

namespace {
std::atomic<int> s_failHeldWrites{0};

// Takes one of the failures a test asked for.
bool bHeldWriteFails() {
    int n = s_failHeldWrites.load();
    // A failed exchange reloads n, so the loop ends either with one failure taken or with none
    // left. n keeps the value before the decrement, hence the test below.
    while (n > 0 && !s_failHeldWrites.compare_exchange_weak(n, n - 1)) {
    }
    return n > 0;
}
}  // namespace

void CFileMgrRaster::FailHeldWritesForTest(int n) {
    s_failHeldWrites.store(n);
}

void CFileMgrRaster::Close() {
    // m_bOpen is still 0 when Open gives up halfway; nothing is held then, and only the file is
    // closed below.
    if (m_bOpen) {
        bWaitBehind();
        bWriteHeld();
    }
    // The writer was given m_file and owns the piece m_pHeld points to, so it goes after the held
    // bytes are written and before the file is closed.
    m_pWriter.reset();
    m_pHeld = nullptr;
    m_nHeld = 0;
    m_bRun = false;
    m_bBehind = false;
    m_bHeldLost = false;
    CloseFile();
}

bool CFileMgrRaster::bFlush() {
    // The wait comes first and its result is kept, so that a failed piece does not keep the held
    // bytes from being written. m_bHeldLost adds losses met earlier, and is then cleared so that
    // each is answered once.
    const bool behind = bWaitBehind();
    const bool ok = bWriteHeld() && behind && !m_bHeldLost;
    m_bHeldLost = false;
    return ok;
}

bool CFileMgrRaster::bWaitBehind() {
    if (!m_pWriter) return true;
    if (m_bBehind) {
        m_pWriter->Wait();
        m_bBehind = false;
    }
    if (!m_pWriter->bTakeFailure()) return true;
    // Remembered for bFlush, even if the caller of this transfer ignores its result, as ReadValue
    // and WriteValue do.
    m_bHeldLost = true;
    return false;
}

bool CFileMgrRaster::bWriteHeld() {
    m_bRun = false;
    if (m_nHeld == 0) return true;
    const size_t n = m_nHeld;
    // Cleared before the write, so bytes that fail are dropped and not tried again by the next
    // transfer.
    m_nHeld = 0;
    if (!bHeldWriteFails() && bWriteAt(m_llHeldAt, m_pHeld, n)) return true;
    m_bHeldLost = true;
    return false;
}

void CFileMgrRaster::Hold(int64_t at, const BYTE* bytes, size_t n) {
    if (!m_pWriter) m_pWriter = std::make_unique<CPieceWriter>(m_file, &bHeldWriteFails);
    // A piece is kept from one run to the next; a new one is taken only when the last was handed
    // over or the manager was closed.
    if (!m_pHeld) m_pHeld = m_pWriter->pTake();
    m_llHeldAt = at;
    m_nHeld = n;
    m_bRun = true;
    std::memcpy(m_pHeld, bytes, n);
}

bool CFileMgrRaster::bGather(const BYTE* buf, size_t n) {
    // A piece that failed on its way fails this write, which is not taken.
    if (m_pWriter->bTakeFailure()) {
        m_bHeldLost = true;
        return false;
    }
    bool ok = true;
    while (n > 0) {
        const int64_t limit =
            std::min(m_llHeldAt + static_cast<int64_t>(CPieceWriter::kPieceBytes), m_llDataEnd);
        // Takes what still fits. The argument checks keep writes within the pixel data, so n
        // reaches 0 no later than the last piece is full.
        const size_t take = std::min(n, static_cast<size_t>(limit - m_llHeldAt) - m_nHeld);
        std::memcpy(m_pHeld + m_nHeld, buf, take);
        m_nHeld += take;
        buf += take;
        n -= take;
        if (m_llHeldAt + static_cast<int64_t>(m_nHeld) < limit) break;
        // A full piece, or the last one of the data, goes to the writer thread (or out here
        // when it has none).
        if (!m_bBehind) m_llBehindFrom = m_llHeldAt;
        // A posted piece belongs to the writer, so filling goes on in another one. If the post is
        // refused, the piece stays here, is written at once and is filled again.
        if (m_pWriter->bPost(m_pHeld, m_llHeldAt, m_nHeld)) {
            m_bBehind = true;
            m_pHeld = limit < m_llDataEnd ? m_pWriter->pTake() : nullptr;
            m_nHeld = 0;
        } else {
            ok = bWriteHeld() && ok;
        }
        m_llHeldAt = limit;
        m_bRun = limit < m_llDataEnd;
    }
    // The end of the data is in the file when its write returns.
    if (!m_bRun) ok = bWaitBehind() && ok;
    return ok;
}

bool CFileMgrRaster::bWrite(int64_t pos, const BYTE* buf, size_t n) {
    const int64_t end = pos + static_cast<int64_t>(n);
    // Rounds down to a multiple of 16384, which works because kHoldUnit is a power of two: an end
    // of 40000 gives 32768. Positions count from the start of the file, data offset included.
    const int64_t cut = end & ~(kHoldUnit - 1);
    const bool hold = end < m_llDataEnd && cut < end;
    // Rows with padding do not continue one another, as the next one starts past the end of the
    // held bytes.
    const bool continues = m_bRun && pos == m_llHeldAt + static_cast<int64_t>(m_nHeld);
    if (continues && n < CPieceWriter::kPieceBytes) return bGather(buf, n);
    // Anything else waits for the pieces on their way.
    const bool behind = bWaitBehind();
    if (continues) {
        // A long write goes out with the held bytes, its end held.
        const int64_t upTo = hold ? cut : end;
        const size_t lead = m_nHeld;
        const size_t now = static_cast<size_t>(upTo - pos);
        bool ok = !bHeldWriteFails();
        if (ok) {
            try {
                m_file.Seek(m_llHeldAt, CFile::begin);
                m_file.WriteGather(m_pHeld, static_cast<UINT>(lead), buf, static_cast<UINT>(now));
            } catch (CException* e) {
                e->Delete();
                ok = false;
            }
        }
        // The run ends whether or not the write succeeded; on success Hold may start a new one at
        // the boundary.
        m_nHeld = 0;
        m_bRun = false;
        if (!ok) {
            m_bHeldLost = true;
            return false;
        }
        if (upTo < end) Hold(upTo, buf + now, static_cast<size_t>(end - upTo));
        return behind;
    }
    // The held bytes first, then this write, its end held when it crosses a kHoldUnit
    // boundary.
    const bool before = bWriteHeld();
    // A write from 30000 of 5000 bytes ends at 35000 with cut 32768: 2768 bytes are written and
    // 2232 held. One from 33000 to 35000 crosses no boundary and is written whole.
    const bool tail = hold && cut > pos;
    const size_t now = tail ? static_cast<size_t>(cut - pos) : n;
    if (!bWriteAt(pos, buf, now)) return false;
    if (tail) Hold(cut, buf + now, n - now);
    // False also when this write succeeded but earlier bytes were lost.
    return before && behind;
}

bool CFileMgrRaster::bRead(int64_t pos, void* buf, size_t n) {
    const int64_t end = pos + static_cast<int64_t>(n);
    // The bytes not yet in the file run from llPendingFrom to the end of the held ones. A read
    // that only touches either end, or lies outside, leaves the run intact so that gathering can
    // go on.
    if ((m_nHeld > 0 || m_bBehind) && pos < m_llHeldAt + static_cast<int64_t>(m_nHeld) &&
        end > llPendingFrom()) {
        const bool behind = bWaitBehind();
        if (!bWriteHeld() || !behind) return false;
    }
    return bReadAt(pos, buf, n);
}

int CFileMgrRaster::ReadRow(BYTE* buf, int x, int y, int count) {
    return bRowArgs(x, y, count) && bRead(llPos(x, y), buf, size_t(count) * m_iPixelBytes);
}

int CFileMgrRaster::WriteRow(BYTE* buf, int x, int y, int count) {
    return bRowArgs(x, y, count) && bWrite(llPos(x, y), buf, size_t(count) * m_iPixelBytes);
}

void CFileMgrRaster::ReadValue(void* buf, int x, int y) {
    // Outside the raster buf is left as it was, and the caller is not told.
    if (bPixelArgs(x, y)) bRead(llPos(x, y), buf, size_t(m_iPixelBytes));
}

void CFileMgrRaster::WriteValue(void* buf, int x, int y) {
    if (bPixelArgs(x, y)) bWrite(llPos(x, y), static_cast<const BYTE*>(buf), size_t(m_iPixelBytes));
}

template <bool Write>
void CFileMgrRaster::Near(BYTE* buf, int x, int y) {
    if (!bPixelArgs(x, y)) return;
    // buf has room for two pixels per row even in the last column, where one is moved. With 4-byte
    // pixels the second row is at buf + 8 in both cases.
    const size_t n = size_t(x == m_iWidth - 1 ? 1 : 2) * m_iPixelBytes;
    auto move = [&](int64_t pos, BYTE* p) { return Write ? bWrite(pos, p, n) : bRead(pos, p, n); };
    const int64_t pos = llPos(x, y);
    if (move(pos, buf) && y < m_iHeight - 1) move(pos + m_iLineBytes, buf + 2 * m_iPixelBytes);
}

void CFileMgrRaster::ReadNearValues(void* buf, int x, int y) {
    Near<false>(static_cast<BYTE*>(buf), x, y);
}
void CFileMgrRaster::WriteNearValues(void* buf, int x, int y) {
    Near<true>(static_cast<BYTE*>(buf), x, y);
}
