#pragma once
// File managers: move pixels between a raster stored in a file and the caller's memory, by
// rows, columns, single values and 2 x 2 neighbourhoods, with an optional sliding window of
// consecutive rows (or columns) kept in memory. CFileMgrRaster reads the plain row layout;
// the block layout is in FileMgrBlock.h and FileMgrBlockMap.h.
//
// Every manager registers itself, with the id of the thread that created it, in a process-wide
// registry; a worker thread that ends calls CloseThreadFileManagers with its own id.
#include <cstdint>
#include <memory>

#include "piece_writer.h"
#include "plat/mfc/file.h"
#include "plat/wintypes.h"

// Access, share and flag values of the Open calls, numbered as the system numbers them.
#ifndef GENERIC_READ
#define GENERIC_READ 0x80000000u
#endif
#ifndef GENERIC_WRITE
#define GENERIC_WRITE 0x40000000u
#endif
#ifndef FILE_SHARE_READ
#define FILE_SHARE_READ 0x00000001u
#endif
#ifndef FILE_SHARE_WRITE
#define FILE_SHARE_WRITE 0x00000002u
#endif
#ifndef FILE_ATTRIBUTE_NORMAL
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#endif
#ifndef FILE_FLAG_RANDOM_ACCESS
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#endif
#ifndef FILE_FLAG_SEQUENTIAL_SCAN
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u
#endif

// Mode bits of a file manager.
enum FileMgrMode : DWORD {
    FMB_WINDOW = 0x20,     // SetBlockMode
    FMB_FREE_READ = 0x40,  // SetFreeReadMode
    FMB_ROWS_FORWARD = 0x100,
    FMB_ROWS_BACKWARD = 0x200,
    FMB_COLS_FORWARD = 0x400,
    FMB_COLS_BACKWARD = 0x800,
    FMB_ROWS = FMB_ROWS_FORWARD | FMB_ROWS_BACKWARD,
    FMB_COLS = FMB_COLS_FORWARD | FMB_COLS_BACKWARD,
    FMB_DIRECTIONS = FMB_ROWS | FMB_COLS,
};

class CFileMgrBase {
public:
    CFileMgrBase();
    CFileMgrBase(const CFileMgrBase&) = delete;
    CFileMgrBase& operator=(const CFileMgrBase&) = delete;
    virtual ~CFileMgrBase();

    // Opens an existing file; 1 on success. On failure the manager is closed and 0 returned.
    virtual int Open(const char* path, DWORD dataOffsetLow, DWORD dataOffsetHigh, int width,
                     int height, long lineBytes, int pixelBytes, DWORD mode, DWORD desiredAccess,
                     DWORD shareMode, DWORD flagsAndAttributes) = 0;
    virtual void Close() = 0;
    // Writes back what the manager holds in memory for the file; false when a write failed
    // (the bytes are lost then). Close does it as well, silently.
    virtual bool bFlush() { return true; }
    // count pixels of row y from column x; 1 when every byte was transferred.
    virtual int ReadRow(BYTE* buf, int x, int y, int count) = 0;
    virtual int WriteRow(BYTE* buf, int x, int y, int count) = 0;
    // count pixels of column x from row y, packed in buf.
    virtual int ReadCol(BYTE* buf, int y, int x, int count) = 0;
    virtual int WriteCol(BYTE* buf, int y, int x, int count) = 0;
    virtual void ReadValue(void* buf, int x, int y) = 0;
    virtual void WriteValue(void* buf, int x, int y) = 0;
    // (x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1); pixels beyond the last column or row
    // are not transferred and their places in buf are left as they were.
    virtual void ReadNearValues(void* buf, int x, int y) = 0;
    virtual void WriteNearValues(void* buf, int x, int y) = 0;

    // Lays out the window and fills it; 1 when every line was read.
    int SetBlockMode(int mode, int x, int y, int count, int lines, int = 0);
    // Moves the window so that its first line is first (clamped); reads only new lines.
    int SetFirstRowBlock(int first, int = 0);
    int ShiftBlock(int delta, int = 0) { return SetFirstRowBlock(m_iFirstLine + delta); }
    // The caller reads freely, lines ahead; no buffer. Always 1.
    int SetFreeReadMode(int mode, int lines);
    // Address of window line `line` (absolute index inside the window).
    void* GetRowAddr(int line) const { return m_ppLines[line - m_iFirstLine]; }
    // Writes window line `line` back to the file.
    int WriteRow(int line);

    int IsOpen() const { return m_bOpen; }
    int64_t GetDataOffset() const { return m_llDataOffset; }
    DWORD GetMode() const { return m_dwMode; }
    int Width() const { return m_iWidth; }
    int Height() const { return m_iHeight; }
    int PixelBytes() const { return m_iPixelBytes; }
    int GetFirstLine() const { return m_iFirstLine; }
    int GetLastLine() const { return m_iLastLine; }
    int GetWindowLines() const { return m_iLines; }

protected:
    // After the window has been laid out, before it is filled.
    virtual void OnSetBlockMode() = 0;

    bool bRowWindow() const { return (m_dwMode & FMB_ROWS) != 0; }
    // Stores geometry and mode; false for a geometry no manager can serve.
    bool bSetGeometry(DWORD low, DWORD high, int width, int height, long lineBytes, int pixelBytes,
                      DWORD mode);
    // Opens the file with the access asked (GENERIC_WRITE: read and write).
    bool bOpenFile(const char* path, DWORD desiredAccess);
    void CloseFile();
    int64_t FileLength() const;
    // Seek and transfer; false on any failure or short transfer.
    bool bReadAt(int64_t pos, void* buf, size_t n);
    bool bWriteAt(int64_t pos, const void* buf, size_t n);

    // Argument checks of the transfers.
    bool bRowArgs(int x, int y, int count) const {
        return m_bOpen && y >= 0 && y < m_iHeight && x >= 0 && count > 0 && count <= m_iWidth - x;
    }
    bool bColArgs(int y, int x, int count) const {
        return m_bOpen && x >= 0 && x < m_iWidth && y >= 0 && count > 0 && count <= m_iHeight - y;
    }
    bool bPixelArgs(int x, int y) const {
        return m_bOpen && x >= 0 && x < m_iWidth && y >= 0 && y < m_iHeight;
    }

    int m_bOpen = 0;
    DWORD m_dwMode = 0;
    CFile m_file;
    int64_t m_llDataOffset = 0;
    int m_iHeight = 0;
    int m_iWidth = 0;
    int m_iLineBytes = 0;
    int m_iPixelBytes = 0;
    std::unique_ptr<BYTE[]> m_pBuffer;
    BYTE** m_ppLines = nullptr;  // 2 x lines pointers; the second half is scratch
    size_t m_iBufferSize = 0;
    int m_iStart = 0;  // first pixel (row window) or row (column window) of each line
    int m_iCount = 0;  // pixels per window line
    int m_iLines = 0;
    int m_iFirstLine = 0;
    int m_iLastLine = -1;

private:
    int iReadLine(int position, int line);
};

// Plain row layout: pixel (x, y) at data offset + y x line bytes + x x pixel bytes.
//
// Writes reach the file in pieces aligned to kHoldUnit where they follow one another: the
// bytes of a write after its last kHoldUnit boundary are held and writes that continue them
// (each shorter than a piece) are gathered with them, up to a piece of
// CPieceWriter::kPieceBytes, which a thread of the manager writes while the next one fills.
// The system caches a write in pieces no larger than the alignment of its ends, and takes
// small writes and writes cached page by page markedly slower. Held bytes, and pieces on their
// way, are written before any transfer that does not continue them, by bFlush and by Close; a
// write that ends the pixel data returns once every byte is in the file. A piece that fails
// to reach the file fails the next transfer that meets the failure (a write that continues the
// held bytes, or any transfer that waits for them) and bFlush.
class CFileMgrRaster : public CFileMgrBase {
public:
    CFileMgrRaster() = default;
    ~CFileMgrRaster() override;
    using CFileMgrBase::WriteRow;

    // Alignment of the pieces written.
    static constexpr int64_t kHoldUnit = 16 * 1024;

    int Open(const char* path, DWORD dataOffsetLow, DWORD dataOffsetHigh, int width, int height,
             long lineBytes, int pixelBytes, DWORD mode, DWORD desiredAccess, DWORD shareMode,
             DWORD flagsAndAttributes) override;
    void Close() override;
    bool bFlush() override;
    // The next n writes that carry held bytes fail (0: none); for tests.
    static void FailHeldWritesForTest(int n);
    int ReadRow(BYTE* buf, int x, int y, int count) override;
    int WriteRow(BYTE* buf, int x, int y, int count) override;
    // Columns are not supported: 0.
    int ReadCol(BYTE*, int, int, int) override { return 0; }
    int WriteCol(BYTE*, int, int, int) override { return 0; }
    void ReadValue(void* buf, int x, int y) override;
    void WriteValue(void* buf, int x, int y) override;
    void ReadNearValues(void* buf, int x, int y) override;
    void WriteNearValues(void* buf, int x, int y) override;

protected:
    void OnSetBlockMode() override {}

private:
    int64_t llPos(int x, int y) const {
        return m_llDataOffset + int64_t(y) * m_iLineBytes + int64_t(x) * m_iPixelBytes;
    }
    template <bool Write>
    void Near(BYTE* buf, int x, int y);
    // Transfers through the held bytes: a write continuing them is gathered with them, any
    // other transfer that touches them writes them first.
    bool bWrite(int64_t pos, const BYTE* buf, size_t n);
    bool bRead(int64_t pos, void* buf, size_t n);
    bool bWriteHeld();
    // Keeps n bytes (less than kHoldUnit) for file position at, a kHoldUnit boundary.
    void Hold(int64_t at, const BYTE* bytes, size_t n);
    // Adds a write that continues the held bytes and is shorter than a piece; full pieces
    // go to the writer thread.
    bool bGather(const BYTE* buf, size_t n);
    // Waits for the pieces on their way; false when one failed (then m_bHeldLost is set).
    bool bWaitBehind();
    // Lowest file position of the bytes not yet in the file.
    int64_t llPendingFrom() const { return m_bBehind ? m_llBehindFrom : m_llHeldAt; }

    std::unique_ptr<CPieceWriter> m_pWriter;  // once bytes are held
    BYTE* m_pHeld = nullptr;                  // a piece of m_pWriter
    int64_t m_llHeldAt = 0;  // file position of the held bytes, a kHoldUnit boundary
    size_t m_nHeld = 0;
    bool m_bRun = false;         // the held bytes (perhaps none) take a write at their end
    bool m_bBehind = false;      // pieces were posted since the last wait
    int64_t m_llBehindFrom = 0;  // file position of the first of them
    int64_t m_llDataEnd = 0;     // end of the last pixel of the data
    bool m_bHeldLost = false;    // held bytes failed to reach the file, not yet answered
};

// A record of the registry of live managers.
struct FMBUnit {
    CFileMgrBase* pManager = nullptr;
    int32_t bInUse = 0;
    DWORD dwThreadId = 0;
};

// The id a manager is registered under: the creating thread's plat::CurrentThreadId(), cut
// to 32 bits (kernel thread ids fit).
DWORD FileMgrThreadId();

// Closes and deletes every manager that the thread threadId created and has not deleted.
void CloseThreadFileManagers(DWORD threadId);
