#pragma once
// Read-ahead cache: one process-wide table of 256 slots, each served by its own worker thread
// that is created on first use and parked on a semaphore between jobs.
//
// - Block reads: InitCache starts reading (or, from a mapping, touching) a run of rows;
//   WaitCache waits for the job and returns the rows; CloseCache frees the slot.
// - Row windows: CCacheRead keeps a window of consecutive rows that its slot's worker reads
//   ahead of the caller; CCacheRDP opens such a window on layer 0 of an .rdp file.
//
// Handles: a block read's "file" is a CFile* and its "mapping" a plat::MappedFile*, both
// passed as HANDLE and owned by the caller, who must not use them until CloseCache.
// Workers are stopped cooperatively and joined before anything they use is freed.
#include <cstdint>
#include <memory>
#include <vector>

#include "plat/wintypes.h"

class CFile;

// Slot number as a handle; all bits set on failure.
inline void* const kCacheInvalid = reinterpret_cast<void*>(~uintptr_t{0});

// A class that overrides ReadLine calls Close in its own destructor, so that the worker
// never calls into a half-destroyed object.
class CCacheRead {
public:
    CCacheRead();
    virtual ~CCacheRead();
    CCacheRead(const CCacheRead&) = delete;
    CCacheRead& operator=(const CCacheRead&) = delete;

    // Opens the file and starts reading at firstRow. Row r of the raster begins at the data
    // offset + r * lineStride; pixel k of a row at + k * pixelStep, pixelBytes bytes each.
    // 1 when open; 0 when already open, on a bad argument or when the file cannot be opened.
    int Open(const char* path, DWORD offsetLow, DWORD offsetHigh, int width, int height,
             int lineStride, int pixelStep, int pixelBytes, int firstRow, int windowRows,
             DWORD = 0);
    // Buffer of `row` (width * pixelBytes bytes), waiting for it when it lies in the window
    // but is not read yet. Null when the row is outside the window or the raster, when its
    // read fell short, or when it is not read yet and the reader is closed.
    void* GetRowAddr(int row);
    // Moves the window to start at row; 1, or 0 when closed.
    int SetBeginBlockRow(int row);
    // Stops the reader, joins its work and frees everything; also run by the destructor.
    void Close();

    int IsOpen() const;
    int WindowRows() const { return m_iWindowRows; }
    int FirstRow() const;
    // Rows whose read fell short since Open.
    int ReadErrors() const;

    // The reader loop; run by the slot's worker.
    void ReadProc();
    // Marks the reader closed and ends its loop without freeing its buffers (cache tear-down).
    void Stop();

protected:
    // Reads one row into out (width * pixelBytes bytes); 1, or 0 on a short read.
    virtual int ReadLine(BYTE* out, int row);

private:
    friend void* InitCache(CCacheRead* reader);
    BYTE* Buffer(int index) const {
        return m_pBlock.get() + static_cast<size_t>(index) * m_iRowSize;
    }
    int WindowEnd() const;  // one past the last row of the window (limited by the height)
    void ReleaseResources();

    int m_iOpen = 0;
    int64_t m_iSlot = -1;
    void* m_hEvent = nullptr;          // the slot's event (plat::Event*)
    int m_iFinished = 1;               // bit 0: the reader loop has ended
    bool m_bStarted = false;           // a worker runs (or ran) ReadProc for this open
    std::unique_ptr<BYTE[]> m_pBlock;  // window row buffers
    std::vector<int> m_aiOrder;        // entry i: buffer index of row first + i
    std::vector<uint8_t> m_abFailed;   // per buffer: its last read fell short
    std::vector<BYTE> m_abLine;        // raw file bytes of one row
    int m_iRowSize = 0;
    int m_iFirst = 0;
    int m_iLastReady = -1;
    int m_iNext = 0;
    unsigned m_uGeneration = 0;  // bumped when the window restarts
    int m_iReadErrors = 0;
    std::unique_ptr<CFile> m_file;
    int64_t m_i64DataOffset = 0;
    int m_iWidth = 0;
    int m_iHeight = 0;
    int m_iLineStride = 0;
    int m_iPixelStep = 0;
    int m_iPixelBytes = 0;
    int m_iWindowRows = 0;
};

class CCacheRDP : public CCacheRead {
public:
    // A window on the rectangle (x, y, width, height) of layer 0 (width or height 0: to the
    // edge of the layer). Rows are numbered from y. 1 when open; 0 when the file is not a
    // readable raster, its pixel data do not lie wholly in the file or the rectangle leaves
    // the layer.
    int Open(const char* path, int x, int y, int width, int height, int firstRow, int windowRows,
             DWORD = 0);

    int Width = 0;  // of layer 0
    int Height = 0;
};

// Block read of rows rows of rowBytes bytes, stride bytes apart, from the offset. With file
// and mapping the rows are touched in a view of the mapping; with a file alone they are read
// into buffer (rows * rowBytes bytes); with neither, buffer already holds them. Slot number
// 1-255, or kCacheInvalid.
void* InitCache(HANDLE file, HANDLE mapping, BYTE* buffer, DWORD offsetLow, DWORD offsetHigh,
                DWORD stride, DWORD rowBytes, DWORD rows);
// Waits for the job and returns the rows; null for a bad handle, a slot without a job, or a
// job that could not read every row.
BYTE* WaitCache(void* handle);
// Stops the job if it still runs, waits for it and frees the slot; bad handles are ignored.
void CloseCache(void* handle);
// The slot's event (a plat::Event*), or null for a bad handle or a free slot.
HANDLE GetEventHandle(void* handle);
// Gives a slot to a reader and starts ReadProc on its worker; slot number or kCacheInvalid.
void* InitCache(CCacheRead* reader);
// Queues length bytes of a mapped view from base to be written back to its file by the flush
// thread (slot 0, started by the first call), and sets that thread's priority (below 0 below
// normal, 0 normal, above 0 above normal). Waits while all 256 flush requests are taken.
void FlushView(void* base, DWORD length, int priority);
// Ends every job (readers are marked closed), joins every worker and frees every slot.
// The cache can be used again afterwards.
void DestroyAllCache();
