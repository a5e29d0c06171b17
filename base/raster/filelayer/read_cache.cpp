// Read-ahead cache: the slot table with its parked workers, block reads, and the row window
// reader CCacheRead.
#include "ReadCache.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <new>

#include "plat/mapping.h"
#include "plat/mfc/file.h"
#include "plat/sync.h"
#include "plat/thread.h"

namespace {

// Slot 0 belongs to the flush thread; slots 1 to 255 are handed out, and their number is the
// handle.
constexpr int kSlots = 256;
// Waits on the reader condition wake at least this often and test their predicate again.
constexpr auto kWaitStep = std::chrono::milliseconds(1000);

// One entry of the table, serving either a block job or a CCacheRead. Its worker parks on go, runs
// the job it finds in the fields, and for a block job releases done. The fields are filled before
// go is released and stay put until the job ends. Freeing a slot leaves its thread parked for the
// next job.
struct CacheSlot {
    std::atomic<int> free{1};
    std::atomic<int> busy{0};
    // Set once done has been consumed. Each block job releases done a single time, so a second
    // WaitCache, or CloseCache after WaitCache, must not wait on it again.
    int waited = 0;
    CCacheRead* reader = nullptr;
    plat::Thread thread;
    plat::Semaphore done{0, 1};
    plat::Semaphore go{0, 1};
    plat::Event event{false, false};
    int readMode = 0;
    CFile* file = nullptr;
    plat::MapView view;
    BYTE* data = nullptr;
    int64_t offset = 0;
    DWORD stride = 0;
    DWORD rowBytes = 0;
    DWORD rows = 0;
    size_t pageSize = 4096;
    std::atomic<bool> stop{false};  // end the current job early
    std::atomic<bool> quit{false};  // leave the worker loop
    bool whole = true;              // every row of the job was read or touched
};

// Lock order: the cache lock may be held while the reader section is taken, never the
// other way round.
plat::CriticalSection& ReaderSection() {
    static plat::CriticalSection cs;
    return cs;
}

// One condition serves all readers, so notifications go to everyone and each waiter tests its own
// reader's state.
std::condition_variable_any& ReaderChanged() {
    static std::condition_variable_any cv;
    return cv;
}

void TearDownAll();

struct CCache {
    CCache() {
        ReaderSection();  // built first, so that it outlives the cache
        ReaderChanged();
    }
    ~CCache() { TearDownAll(); }
    plat::Mutex lock;
    CacheSlot slots[kSlots];
    // Regions waiting for the flush thread; base null and length 0 is a free request, a
    // reserved one has its base set first.
    struct FlushRequest {
        void* base = nullptr;
        DWORD length = 0;
    } flush[kSlots];
    // Guards the requests apart from the slot lock, so the flush thread can clear them while
    // FlushView holds the slot lock. Where both are needed, the slot lock is taken first.
    std::mutex flushLock;
};

CCache& Cache() {
    static CCache cache;
    return cache;
}

// Turns a handle back into its slot. Zero and numbers from 256 up give null, so the flush slot
// can't be reached through a handle.
CacheSlot* SlotOf(void* handle) {
    const auto n = reinterpret_cast<uintptr_t>(handle);
    if (n == 0 || n >= kSlots) return nullptr;
    return &Cache().slots[n];
}

// Touches the pages of a mapped view or reads rows from the file, and reports through s.whole.
// With neither view nor file there is nothing to do, and the caller's buffer counts as whole.
void RunBlockJob(CacheSlot& s) {
    s.whole = true;
    if (s.view.Data()) {
        // Bring the pages in: one byte of every page that each row touches.
        volatile BYTE sink = 0;
        const uintptr_t page = s.pageSize;
        for (DWORD r = 0; r < s.rows; ++r) {
            if (s.stop) {
                s.whole = false;
                break;
            }
            const BYTE* row = s.data + static_cast<size_t>(r) * s.stride;
            const uintptr_t begin = reinterpret_cast<uintptr_t>(row) / page * page;
            const uintptr_t end = reinterpret_cast<uintptr_t>(row) + s.rowBytes;
            // Starts at the row itself, then moves to page boundaries. With 4096-byte pages, a row
            // at address 5000 of 6000 bytes is touched at 5000 and 8192; the next boundary, 12288,
            // lies past its end at 11000. The volatile sum keeps the reads from being optimized
            // away.
            for (uintptr_t p = std::max(begin, reinterpret_cast<uintptr_t>(row)); p < end;
                 p = (p / page + 1) * page)
                sink = sink + *reinterpret_cast<const BYTE*>(p);
        }
    } else if (s.file) {
        try {
            for (DWORD r = 0; r < s.rows; ++r) {
                if (s.stop) {
                    s.whole = false;
                    break;
                }
                s.file->Seek(s.offset + static_cast<int64_t>(r) * s.stride, CFile::begin);
                // Rows are packed here although the file spaces them by stride: with stride 1000
                // and 300-byte rows, row 2 comes from offset + 2000 and lands at byte 600.
                BYTE* out = s.data + static_cast<size_t>(r) * s.rowBytes;
                if (s.file->Read(out, s.rowBytes) != s.rowBytes) {
                    s.whole = false;
                    break;
                }
            }
        } catch (CFileException* e) {
            e->Delete();
            s.whole = false;
        }
    }
}

void WorkerLoop(CacheSlot& s) {
    while (!s.quit) {
        s.go.Wait();
        // Teardown sets quit and then releases go, so a wake-up may carry no job.
        if (s.quit) break;
        if (CCacheRead* reader = s.reader) {
            reader->ReadProc();  // frees the slot itself
            // busy and done are left alone: once ReadProc has freed the slot it may already hold
            // someone else's job, which the next go announces.
            continue;
        }
        RunBlockJob(s);
        // Cleared before done is released, so whoever wakes on done finds the slot idle.
        s.busy = 0;
        s.done.Release();
    }
}

// Under the cache lock: starts the worker of a slot on first use and hands it the job.
bool StartJob(int index) {
    CacheSlot& s = Cache().slots[index];
    s.stop = false;
    s.busy = 1;
    if (!s.thread.Started()) {
        s.quit = false;
        if (s.thread.Start("CacheSlot" + std::to_string(index), [&s] { WorkerLoop(s); }) !=
            plat::kOk) {
            s.busy = 0;
            return false;
        }
    }
    // The semaphore keeps the signal even if a newly started worker hasn't reached its wait yet.
    s.go.Release();
    return true;
}

// Slot 0's thread: flushes every queued region, then parks until the next request.
void FlushLoop(CacheSlot& s) {
    CCache& c = Cache();
    while (!s.quit) {
        bool pending = true;
        while (pending) {
            for (auto& r : c.flush) {
                void* base;
                DWORD length;
                {
                    // The request is copied under the lock but flushed outside it, so callers can
                    // queue more meanwhile. It is cleared only after the flush, which keeps the
                    // entry from being reused early.
                    std::lock_guard<std::mutex> g(c.flushLock);
                    base = r.base;
                    length = r.length;
                }
                if (!base || length == 0) continue;
                plat::FlushMappedRange(base, length);
                std::lock_guard<std::mutex> g(c.flushLock);
                r.base = nullptr;
                r.length = 0;
            }
            // A request may have been queued in an entry this pass had already gone by, so the
            // table is checked again before parking.
            std::lock_guard<std::mutex> g(c.flushLock);
            pending = std::any_of(std::begin(c.flush), std::end(c.flush),
                                  [](const auto& r) { return r.base && r.length; });
        }
        s.free = 1;
        s.go.Wait();
        s.free = 0;
    }
}

// The first free slot among 1-255 (waiting while every slot is taken).
int TakeSlot() {
    CCache& c = Cache();
    for (;;) {
        {
            std::lock_guard<plat::Mutex> g(c.lock);
            for (int i = 1; i < kSlots; ++i) {
                if (c.slots[i].free) {
                    // Reserved before the lock is dropped, so two callers can't get the same slot.
                    c.slots[i].free = 0;
                    return i;
                }
            }
        }
        // Sleeps without the lock; otherwise no holder could free a slot.
        plat::SleepMs(1000);
    }
}

// Under the cache lock.
void ClearSlot(CacheSlot& s) {
    // The view goes with the slot, so pointers into it end here. The thread and semaphores are
    // kept for reuse.
    s.view.Unmap();
    s.file = nullptr;
    s.data = nullptr;
    s.reader = nullptr;
    s.busy = 0;
    s.waited = 0;
    s.readMode = 0;
    s.rows = 0;
    s.free = 1;
}

void FreeReaderSlot(int64_t index) {
    // A reader without a slot carries -1, which is ignored here.
    if (index <= 0 || index >= kSlots) return;
    CCache& c = Cache();
    std::lock_guard<plat::Mutex> g(c.lock);
    ClearSlot(c.slots[index]);
}

// Works in three steps: ask every job and reader to stop, join the workers, then empty the slots.
// Resetting the threads and flags at the end lets the table be used again, as StartJob starts a
// worker wherever none is running.
void TearDownAll() {
    CCache& c = Cache();
    {
        std::lock_guard<plat::Mutex> g(c.lock);
        for (CacheSlot& s : c.slots) {
            s.stop = true;
            if (s.reader) s.reader->Stop();
        }
    }
    // Workers finishing a reader take the lock to free their slot: join without it.
    for (CacheSlot& s : c.slots) {
        if (!s.thread.Started()) continue;
        s.quit = true;
        s.go.Release();
        s.thread.Join();
        s.thread = plat::Thread();
    }
    std::lock_guard<plat::Mutex> g(c.lock);
    for (CacheSlot& s : c.slots) {
        ClearSlot(s);
        // A completion nobody consumed is drained when the slot is next handed out.
        while (s.go.Wait(0) == plat::kWaitObject0) {
        }
        s.event.Reset();
        s.stop = false;
        s.quit = false;
    }
}

}  // namespace

// ---- block reads ------------------------------------------------------------------------

void* InitCache(HANDLE file, HANDLE mapping, BYTE* buffer, DWORD offsetLow, DWORD offsetHigh,
                DWORD stride, DWORD rowBytes, DWORD rows) {
    if (!buffer || (mapping && !file)) return kCacheInvalid;
    const int64_t offset =
        static_cast<int64_t>((static_cast<uint64_t>(offsetHigh) << 32) | offsetLow);
    // The last row counts only its own bytes: stride 1000, 300-byte rows and 3 rows span 2300, so
    // a file may end right after the last row's data.
    const int64_t span = rows ? static_cast<int64_t>(stride) * (rows - 1) + rowBytes : 0;
    plat::MapView view;
    if (mapping) {
        // The rows must lie wholly inside the mapped file.
        auto* mf = static_cast<plat::MappedFile*>(mapping);
        if (!mf->IsOpen() || offset < 0 || static_cast<uint64_t>(offset + span) > mf->Size() ||
            (span > 0 &&
             mf->View(static_cast<uint64_t>(offset), static_cast<size_t>(span), view) != plat::kOk))
            return kCacheInvalid;
    }
    // TakeSlot locks for itself and may sleep for long, so it runs before the lock is taken here.
    // The view was made earlier, so a mapping failure has no slot to give back.
    const int index = TakeSlot();
    CCache& c = Cache();
    std::lock_guard<plat::Mutex> g(c.lock);
    CacheSlot& s = c.slots[index];
    s.file = static_cast<CFile*>(file);
    s.view = std::move(view);
    // The caller's buffer is used only without a view. Rows then lie rowBytes apart in the buffer,
    // but stride apart in a view.
    s.data = s.view.Data() ? s.view.Data() : buffer;
    s.offset = offset;
    s.stride = stride;
    s.rowBytes = rowBytes;
    s.rows = rows;
    s.pageSize = plat::AllocationGranularity();
    s.readMode = 1;
    s.waited = 0;
    s.reader = nullptr;
    // A completion left over from an earlier job would let WaitCache return before this job is
    // done.
    while (s.done.Wait(0) == plat::kWaitObject0) {
    }
    if (!StartJob(index)) {
        ClearSlot(s);
        return kCacheInvalid;
    }
    return reinterpret_cast<void*>(static_cast<uintptr_t>(index));
}

// Blocks on the first call until the job ends; later calls answer at once. Null also means a
// stopped job, a short read or a reader's handle. The pointer holds until CloseCache, which may
// unmap the view behind it.
BYTE* WaitCache(void* handle) {
    CacheSlot* s = SlotOf(handle);
    if (!s || s->free || s->reader || !s->thread.Started()) return nullptr;
    if (!s->waited) {
        s->waited = 1;
        s->done.Wait();
    }
    return s->whole ? s->data : nullptr;
}

void CloseCache(void* handle) {
    CacheSlot* s = SlotOf(handle);
    if (!s) return;
    {
        std::lock_guard<plat::Mutex> g(Cache().lock);
        if (s->free) return;
        if (s->reader) {
            // The reader's worker frees the slot when its loop ends.
            s->reader->Stop();
            return;
        }
    }
    if (!s->waited) {
        // An unfinished job is cut short, but done must still be awaited: the worker may be using
        // the view or buffer until then. The wait runs without the cache lock.
        if (s->busy) s->stop = true;
        s->waited = 1;
        s->done.Wait();
    }
    std::lock_guard<plat::Mutex> g(Cache().lock);
    ClearSlot(*s);
}

// The event stays the slot's property and serves its next holder too, so it must not be kept after
// the handle is closed.
HANDLE GetEventHandle(void* handle) {
    CacheSlot* s = SlotOf(handle);
    if (!s) return nullptr;
    std::lock_guard<plat::Mutex> g(Cache().lock);
    return s->free ? nullptr : static_cast<HANDLE>(&s->event);
}

void* InitCache(CCacheRead* reader) {
    if (!reader) return kCacheInvalid;
    const int index = TakeSlot();
    CCache& c = Cache();
    std::lock_guard<plat::Mutex> g(c.lock);
    CacheSlot& s = c.slots[index];
    // Reader and slot have to know each other before StartJob, since the worker looks at s.reader
    // as soon as it wakes. If the start fails, both links are undone.
    s.reader = reader;
    s.readMode = 1;
    s.waited = 0;
    s.event.Reset();
    reader->m_iSlot = index;
    reader->m_hEvent = &s.event;
    if (!StartJob(index)) {
        reader->m_iSlot = -1;
        reader->m_hEvent = nullptr;
        ClearSlot(s);
        return kCacheInvalid;
    }
    return reinterpret_cast<void*>(static_cast<uintptr_t>(index));
}

namespace {

// Under the flush lock: takes a free request for the region; false when all are taken.
bool QueueFlush(CCache& c, void* base, DWORD length) {
    for (auto& r : c.flush) {
        if (r.base || r.length) continue;
        r.base = base;
        r.length = length;
        return true;
    }
    return false;
}

plat::ThreadPriority PriorityOf(int priority) {
    if (priority < 0) return plat::ThreadPriority::BelowNormal;
    if (priority > 0) return plat::ThreadPriority::AboveNormal;
    return plat::ThreadPriority::Normal;
}

}  // namespace

// Normally returns once the region is queued, not once it is written, so the region must stay
// mapped until the flush thread has dealt with it. When all requests are taken, the call waits for
// one.
void FlushView(void* base, DWORD length, int priority) {
    if (!base || length == 0) return;
    CCache& c = Cache();
    for (;;) {
        {
            std::lock_guard<plat::Mutex> g(c.lock);
            bool queued;
            {
                std::lock_guard<std::mutex> f(c.flushLock);
                queued = QueueFlush(c, base, length);
            }
            if (queued) {
                CacheSlot& s = c.slots[0];
                if (s.thread.Started()) {
                    s.go.Release();
                } else {
                    s.quit = false;
                    s.free = 0;
                    if (s.thread.Start("CacheFlush", [&s] { FlushLoop(s); }) != plat::kOk) {
                        // No flush thread: the caller's thread writes the region back.
                        s.free = 1;
                        plat::FlushMappedRange(base, length);
                        std::lock_guard<std::mutex> f(c.flushLock);
                        // The request is withdrawn, as its region is already written and no thread
                        // exists to clear it.
                        for (auto& r : c.flush)
                            if (r.base == base && r.length == length) {
                                r.base = nullptr;
                                r.length = 0;
                                break;
                            }
                        return;
                    }
                }
                // Applies to the one flush thread, so the latest caller's priority also governs
                // regions queued earlier.
                s.thread.SetPriority(PriorityOf(priority));
                return;
            }
        }
        plat::SleepMs(1000);  // every request is taken: wait for the flush thread
    }
}

void DestroyAllCache() {
    TearDownAll();
}

// ---- the row window reader --------------------------------------------------------------

CCacheRead::CCacheRead() = default;

CCacheRead::~CCacheRead() {
    Close();
}

// Returns 1 once the worker is reading ahead, or 0 for bad arguments, an open reader, or a failed
// file, memory or thread start. File and buffers are gathered in locals first, so a failure there
// leaves no half-open reader.
int CCacheRead::Open(const char* path, DWORD offsetLow, DWORD offsetHigh, int width, int height,
                     int lineStride, int pixelStep, int pixelBytes, int firstRow, int windowRows,
                     DWORD) {
    if (m_pBlock || !path) return 0;
    if (width <= 0 || height <= 0 || lineStride < 0 || pixelStep <= 0 || pixelBytes <= 0 ||
        firstRow < 0 || windowRows <= 0)
        return 0;
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    const int64_t rowSize = static_cast<int64_t>(width) * pixelBytes;
    // Bytes from the first pixel's start to the last pixel's end: width 100, step 4 and 1-byte
    // pixels read 397 bytes, of which the packed row keeps 100.
    const int64_t readBytes = static_cast<int64_t>(width - 1) * pixelStep + pixelBytes;
    const int rowsInWindow = std::min(windowRows, height);
    if (rowSize > kMax || readBytes > kMax || rowSize * rowsInWindow > kMax) return 0;

    auto file = std::make_unique<CFile>();
    if (!file->Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::osRandomAccess)) return 0;
    std::unique_ptr<BYTE[]> block(new (std::nothrow)
                                      BYTE[static_cast<size_t>(rowSize * rowsInWindow)]);
    if (!block) return 0;
    try {
        m_abLine.assign(static_cast<size_t>(readBytes), 0);
        m_aiOrder.resize(rowsInWindow);
        m_abFailed.assign(rowsInWindow, 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // Maps a position in the window to a buffer number, so sliding the window reorders numbers
    // instead of moving pixels.
    for (int i = 0; i < rowsInWindow; ++i) m_aiOrder[i] = i;

    {
        std::lock_guard<plat::CriticalSection> g(ReaderSection());
        m_file = std::move(file);
        m_pBlock = std::move(block);
        m_i64DataOffset =
            static_cast<int64_t>((static_cast<uint64_t>(offsetHigh) << 32) | offsetLow);
        m_iWidth = width;
        m_iHeight = height;
        m_iLineStride = lineStride;
        m_iPixelStep = pixelStep;
        m_iPixelBytes = pixelBytes;
        m_iRowSize = static_cast<int>(rowSize);
        m_iWindowRows = rowsInWindow;
        m_iFirst = m_iNext = firstRow;
        // One before the first row means that no row is ready yet.
        m_iLastReady = firstRow - 1;
        m_iReadErrors = 0;
        m_iFinished = 0;
        m_iOpen = 1;
        m_bStarted = true;
    }
    if (InitCache(this) == kCacheInvalid) {
        {
            std::lock_guard<plat::CriticalSection> g(ReaderSection());
            // No worker will ever report an end here, so the reader is marked finished; otherwise
            // Close would wait forever.
            m_bStarted = false;
            m_iFinished = 1;
        }
        Close();
        return 0;
    }
    return 1;
}

// One past the last row of the window, cut at the image: first row 90, 20 window rows and height
// 100 give 100. Callers hold the reader section.
int CCacheRead::WindowEnd() const {
    return static_cast<int>(
        std::min<int64_t>(static_cast<int64_t>(m_iFirst) + m_iWindowRows, m_iHeight));
}

// Runs on the worker without the reader section. That works because the line buffer is used only
// here, and Close doesn't release it or the file until the worker has finished.
int CCacheRead::ReadLine(BYTE* out, int row) {
    if (row < 0 || row >= m_iHeight) return 0;
    const int64_t at = m_i64DataOffset + static_cast<int64_t>(row) * m_iLineStride;
    const UINT bytes = static_cast<UINT>(m_abLine.size());
    try {
        m_file->Seek(at, CFile::begin);
        if (m_file->Read(m_abLine.data(), bytes) != bytes) return 0;
    } catch (CFileException* e) {
        e->Delete();
        return 0;
    }
    if (m_iPixelStep == m_iPixelBytes) {
        std::copy_n(m_abLine.data(), m_iRowSize, out);
    } else {
        for (int k = 0; k < m_iWidth; ++k)
            std::copy_n(m_abLine.data() + static_cast<size_t>(k) * m_iPixelStep, m_iPixelBytes,
                        out + static_cast<size_t>(k) * m_iPixelBytes);
    }
    return 1;
}

// The worker's side of the reader: sleeps while the window is fully read, otherwise reads the next
// row with the section released, so GetRowAddr and SetBeginBlockRow aren't held up by the disk.
// The buffer number is noted before the read and stays right if the window slides meanwhile, since
// only the order changes.
void CCacheRead::ReadProc() {
    auto& cv = ReaderChanged();
    std::unique_lock<plat::CriticalSection> lk(ReaderSection());
    for (;;) {
        while (m_iOpen && m_iNext >= WindowEnd()) cv.wait_for(lk, kWaitStep);
        if (!m_iOpen) break;
        const int row = m_iNext;
        const int buffer = m_aiOrder[row - m_iFirst];
        const unsigned generation = m_uGeneration;
        lk.unlock();
        const int ok = ReadLine(Buffer(buffer), row);
        lk.lock();
        // A read begun before the window restarted belongs to no row of the new window.
        if (generation != m_uGeneration || !m_iOpen) continue;
        // A failed row is marked and passed over, so the rows after it are still read and
        // GetRowAddr answers null for this one alone.
        m_abFailed[buffer] = ok ? 0 : 1;
        if (!ok) ++m_iReadErrors;
        m_iLastReady = row;
        m_iNext = row + 1;
        if (m_hEvent) static_cast<plat::Event*>(m_hEvent)->Set();
        cv.notify_all();
    }
    // The slot number is copied so that the section can be dropped first: FreeReaderSlot takes the
    // cache lock, which may not be requested while holding it.
    const int64_t slot = m_iSlot;
    lk.unlock();
    // The slot lets go of this reader before the reader may be freed.
    FreeReaderSlot(slot);
    lk.lock();
    // The last use of the members: Close waits for this bit, and the reader may be destroyed once
    // the section is released.
    m_iFinished |= 1;
    cv.notify_all();
}

// Waits until the worker has passed the row. Null means the row is outside the window, failed to
// read, or will not come because the reader stopped. The address holds only while the row stays in
// the window, as its buffer is then reused.
void* CCacheRead::GetRowAddr(int row) {
    std::unique_lock<plat::CriticalSection> lk(ReaderSection());
    if (!m_pBlock) return nullptr;
    for (;;) {
        if (row < m_iFirst || row >= WindowEnd()) return nullptr;
        if (row <= m_iLastReady) {
            const int buffer = m_aiOrder[row - m_iFirst];
            return m_abFailed[buffer] ? nullptr : Buffer(buffer);
        }
        if (!m_iOpen || (m_iFinished & 1)) return nullptr;
        ReaderChanged().wait_for(lk, kWaitStep);
    }
}

int CCacheRead::SetBeginBlockRow(int row) {
    {
        std::lock_guard<plat::CriticalSection> g(ReaderSection());
        if (!m_iOpen) return 0;
        if (row < 0) return 0;
        if (row != m_iFirst) {
            // Going back, or ahead by a whole window or more, keeps nothing: reading restarts at
            // the new row, and the new generation discards a read under way.
            if (row < m_iFirst || row - m_iFirst >= m_iWindowRows) {
                m_iFirst = m_iNext = row;
                m_iLastReady = row - 1;
                ++m_uGeneration;
            } else {
                // Slide forward: rows already read keep their buffers.
                std::rotate(m_aiOrder.begin(), m_aiOrder.begin() + (row - m_iFirst),
                            m_aiOrder.end());
                m_iFirst = row;
                // The worker hasn't reached the new start, so unread rows are skipped: ready up to
                // 10 and moving to 12 continues at 12. The row being read has left the window,
                // hence the new generation. If row - 1 is ready, the read under way is for a
                // wanted row and is kept.
                if (m_iLastReady < row - 1) {
                    m_iLastReady = row - 1;
                    m_iNext = row;
                    ++m_uGeneration;
                }
            }
        }
        if (m_hEvent) static_cast<plat::Event*>(m_hEvent)->Set();
        ReaderChanged().notify_all();
    }
    plat::SleepMs(0);
    return 1;
}

// Only asks the worker to end and returns without waiting, so it can be called with the cache lock
// held. The buffers stay until Close.
void CCacheRead::Stop() {
    std::lock_guard<plat::CriticalSection> g(ReaderSection());
    m_iOpen = 0;
    ReaderChanged().notify_all();
}

void CCacheRead::Close() {
    {
        std::unique_lock<plat::CriticalSection> lk(ReaderSection());
        // Clearing the flag also releases callers waiting in GetRowAddr, which then return null.
        m_iOpen = 0;
        ReaderChanged().notify_all();
        // The worker checks the flag before every row; wait for it to let go of us.
        while (m_bStarted && !(m_iFinished & 1)) ReaderChanged().wait_for(lk, kWaitStep);
    }
    ReleaseResources();
}

// Called by Close after the worker has let go. The error count is kept, so ReadErrors still
// answers after closing; the next Open resets it.
void CCacheRead::ReleaseResources() {
    std::lock_guard<plat::CriticalSection> g(ReaderSection());
    if (m_file) m_file->Abort();
    m_file.reset();
    m_pBlock.reset();
    m_aiOrder.clear();
    m_abFailed.clear();
    m_abLine.clear();
    m_iSlot = -1;
    m_hEvent = nullptr;
    m_iFinished = 1;
    m_bStarted = false;
    m_iRowSize = m_iWidth = m_iHeight = m_iLineStride = m_iPixelStep = m_iPixelBytes = 0;
    m_iWindowRows = m_iFirst = m_iNext = 0;
    m_iLastReady = -1;
    m_i64DataOffset = 0;
}

int CCacheRead::IsOpen() const {
    std::lock_guard<plat::CriticalSection> g(ReaderSection());
    return m_iOpen;
}

int CCacheRead::FirstRow() const {
    std::lock_guard<plat::CriticalSection> g(ReaderSection());
    return m_iFirst;
}

int CCacheRead::ReadErrors() const {
    std::lock_guard<plat::CriticalSection> g(ReaderSection());
    return m_iReadErrors;
}
