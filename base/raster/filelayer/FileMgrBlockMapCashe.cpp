// The process-wide block cache: request lists, the mapper and the releaser.
#include <atomic>
#include <fstream>
#include <sstream>
#include <string>

#include "FileMgrBlockMap.h"

// ---- request lists ----

struct CRecordArrayQueueUnit::Chunk {
    // Null until bAdd first needs this chunk; freed only with the whole list, so record addresses
    // stay stable.
    std::unique_ptr<FMBMCQueueUnit[]> records;
    FMBMCQueueUnit* pFree = nullptr;  // free list, through pNext
    FMBMCQueueUnit* pHead = nullptr;  // pending list, oldest first
    FMBMCQueueUnit* pTail = nullptr;
    int iUsed = 0;
};

CRecordArrayQueueUnit::CRecordArrayQueueUnit() : m_pChunks(new Chunk[kChunks]) {}
CRecordArrayQueueUnit::~CRecordArrayQueueUnit() = default;

// Takes a record from the lowest chunk that has a free one, and allocates a new chunk only when
// all allocated ones are full. False means that all kChunks chunks are full or memory ran out; the
// list is then unchanged.
bool CRecordArrayQueueUnit::bAdd(BlockEntry* entry, const plat::MappedFile* mapping, int access) {
    int k = 0;
    while (k < m_iAllocated && m_pChunks[k].iUsed == kChunkRecords) ++k;
    if (k == kChunks) return false;
    Chunk& c = m_pChunks[k];
    if (k == m_iAllocated) {
        c.records.reset(new (std::nothrow) FMBMCQueueUnit[kChunkRecords]);
        if (!c.records) return false;
        // Linked from the last record down, so the free list hands out index 0 first.
        for (int i = kChunkRecords - 1; i >= 0; --i) {
            c.records[i].iChunk = k;
            c.records[i].pNext = c.pFree;
            c.pFree = &c.records[i];
        }
        // Counted only after the allocation succeeded; after a failure the next bAdd tries the
        // same chunk again.
        ++m_iAllocated;
    }
    FMBMCQueueUnit* u = c.pFree;
    c.pFree = u->pNext;
    u->iFlags = 1;
    u->pEntry = entry;
    u->hMapping = mapping;
    u->llAccess = static_cast<uint32_t>(access);
    u->pNext = nullptr;
    u->pPrev = c.pTail;
    (c.pTail ? c.pTail->pNext : c.pHead) = u;
    c.pTail = u;
    ++c.iUsed;
    ++m_iPending;
    return true;
}

// Oldest request of the lowest chunk that has any, which is not strictly the oldest of all. With
// chunk 0 full and B in chunk 1, removing a record from chunk 0 and adding C puts C into chunk 0,
// where it is served before B.
FMBMCQueueUnit* CRecordArrayQueueUnit::Front() const {
    if (m_iPending == 0) return nullptr;
    for (int k = 0; k < m_iAllocated; ++k)
        if (m_pChunks[k].pHead) return m_pChunks[k].pHead;
    return nullptr;
}

void CRecordArrayQueueUnit::Remove(FMBMCQueueUnit* u) {
    // Bit 0 of iFlags marks a record in the pending list, so removing a free record again does
    // nothing.
    if (!u || !(u->iFlags & 1)) return;
    Chunk& c = m_pChunks[u->iChunk];
    (u->pPrev ? u->pPrev->pNext : c.pHead) = u->pNext;
    (u->pNext ? u->pNext->pPrev : c.pTail) = u->pPrev;
    *u = FMBMCQueueUnit{};
    // The reset above wiped the chunk number, which the next Remove of this record needs to find
    // its chunk.
    u->iChunk = static_cast<int32_t>(&c - m_pChunks.get());
    u->pNext = c.pFree;
    c.pFree = u;
    --c.iUsed;
    --m_iPending;
}

// Removes the requests of one mapping, or all of them when mapping is null.
void CRecordArrayQueueUnit::Drop(const plat::MappedFile* mapping) {
    for (int k = 0; k < m_iAllocated && m_iPending > 0; ++k)
        for (FMBMCQueueUnit* u = m_pChunks[k].pHead; u;) {
            // Read before Remove, which points pNext into the free list.
            FMBMCQueueUnit* next = u->pNext;
            if (!mapping || u->hMapping == mapping) Remove(u);
            u = next;
        }
}

// ---- the cache ----

namespace {

constexpr uint64_t kLowMemory = 0x1000000;  // 16 MiB
constexpr int kPassesPerMemoryCheck = 100;

// MemAvailable of the kernel's memory report; "plenty" when it cannot be read.
uint64_t SystemAvailableMemory() {
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("MemAvailable:", 0) != 0) continue;
        // The prefix is 13 characters long and the figure is in kB: 16000 gives 16,384,000 bytes,
        // just under kLowMemory (16,777,216).
        std::istringstream s(line.substr(13));
        uint64_t kb = 0;
        if (s >> kb) return kb * 1024;
    }
    return UINT64_MAX;
}

// Atomic because the releaser thread calls the probe while SetMemoryProbe may be replacing it.
std::atomic<CFileMgrBlockMapCashe::MemoryProbe> g_probe{&SystemAvailableMemory};

}  // namespace

void CFileMgrBlockMapCashe::SetMemoryProbe(MemoryProbe probe) {
    g_probe.store(probe ? probe : &SystemAvailableMemory);
}

CFileMgrBlockMapCashe& CFileMgrBlockMapCashe::Instance() {
    static CFileMgrBlockMapCashe cache;
    return cache;
}

CFileMgrBlockMapCashe::CFileMgrBlockMapCashe() = default;

CFileMgrBlockMapCashe::~CFileMgrBlockMapCashe() {
    Stop();
}

int CFileMgrBlockMapCashe::Init() {
    // m_startLock serializes starting and stopping. It is separate from m_lock because StopLocked
    // joins the workers, and they need m_lock to leave their loops.
    std::lock_guard start(m_startLock);
    if (bRunning()) return 1;
    {
        std::lock_guard lock(m_lock);
        // Must be cleared before the threads start, or their loops would end at once.
        m_bStop = 0;
    }
    const bool ok = m_mapper.Start("FmbMapper", [this] { MapperLoop(); }) == plat::kOk &&
                    m_releaser.Start("FmbReleaser", [this] { ReleaserLoop(); }) == plat::kOk;
    // One thread may be running already; StopLocked joins whichever was started, so a failed Init
    // leaves none behind.
    if (!ok) {
        StopLocked();
        return 0;
    }
    m_releaser.SetPriority(plat::ThreadPriority::AboveNormal);  // refused without the right: fine
    return 1;
}

bool CFileMgrBlockMapCashe::bRunning() const {
    return m_mapper.Running() && m_releaser.Running();
}

void CFileMgrBlockMapCashe::Stop() {
    std::lock_guard start(m_startLock);
    StopLocked();
}

// The caller holds m_startLock and must not hold m_lock.
void CFileMgrBlockMapCashe::StopLocked() {
    {
        std::lock_guard lock(m_lock);
        // Set under m_lock, so a worker cannot test its wait condition and then go to sleep
        // between this store and the notify.
        m_bStop = 1;
        m_mapRequests.Drop(nullptr);
        m_releaseRequests.Drop(nullptr);
    }
    m_wakeMapper.notify_all();
    m_wakeReleaser.notify_all();
    if (m_mapper.Started()) m_mapper.Join();
    if (m_releaser.Started()) m_releaser.Join();
    // Fresh thread objects let a later Init start the workers again.
    m_mapper = plat::Thread();
    m_releaser = plat::Thread();
}

// Maps the blocks at once on the calling thread. Entries lie step apart: step 4 and count 3 visit
// first, first + 4 and first + 8. A block that fails makes the result 0, but the rest are still
// tried.
int CFileMgrBlockMapCashe::MapBlocks(BlockEntry* first, int step, int count,
                                     const plat::MappedFile* mapping, int access) {
    std::lock_guard lock(m_lock);
    int ok = 1;
    BlockEntry* e = first;
    for (int i = 0; i < count; ++i, e += step) {
        // Clearing the bits cancels any queued request for the block: its record stays in the
        // list, and the worker skips it. A block that already has a view thus keeps it even if its
        // release was pending.
        e->iFlags.store(0);
        if (e->pView.load()) continue;
        if (mapping->View(uint64_t(e->llOffset), FMB_BLOCK_BYTES, e->view) == plat::kOk)
            e->pView.store(e->view.Data());
        else
            ok = 0;
    }
    return ok;
}

// Common part of QueueMap and QueueRelease. wantView is the state a block must be in for the
// request to make sense: without a view to be mapped, with one to be released. Other blocks only
// have their pending requests cancelled.
void CFileMgrBlockMapCashe::Queue(CRecordArrayQueueUnit& list, int bit, bool wantView,
                                  BlockEntry* first, int step, int count,
                                  const plat::MappedFile* mapping, int access,
                                  std::condition_variable& wake, const int& idle) {
    bool added = false;
    bool wakeUp = false;
    {
        std::lock_guard lock(m_lock);
        BlockEntry* e = first;
        for (int i = 0; i < count; ++i, e += step) {
            e->iFlags.store(0);
            if ((e->pView.load() != nullptr) != wantView) continue;
            e->iFlags.store(bit);
            // A full list keeps only the bit; a later direct access maps the block anyway.
            added |= list.bAdd(e, mapping, access);
        }
        // idle is read under the lock. A worker that is not idle looks at its list again before it
        // sleeps, so it needs no wake-up.
        wakeUp = added && idle;
    }
    if (wakeUp) wake.notify_one();
}

void CFileMgrBlockMapCashe::QueueMap(BlockEntry* first, int step, int count,
                                     const plat::MappedFile* mapping, int access) {
    Queue(m_mapRequests, BE_MAP_QUEUED, false, first, step, count, mapping, access, m_wakeMapper,
          m_bMapperIdle);
}

void CFileMgrBlockMapCashe::QueueRelease(BlockEntry* first, int step, int count,
                                         const plat::MappedFile* mapping, int access) {
    Queue(m_releaseRequests, BE_RELEASE_QUEUED, true, first, step, count, mapping, access,
          m_wakeReleaser, m_bReleaserIdle);
}

// Called with m_lock held. Ownership of the view passes to the caller, who can then unmap it
// without the lock.
plat::MapView CFileMgrBlockMapCashe::TakeView(BlockEntry* e) {
    // The address goes first, so that a reader that sees the release bit clear finds no view.
    e->pView.store(nullptr);
    e->iFlags.store(0);
    return std::move(e->view);
}

void CFileMgrBlockMapCashe::FinishRelease(plat::MapView& view, bool flush) {
    // Start the write-back and go on; the pages stay in the file's cache after the unmap.
    if (flush) view.Flush(false);
    view.Unmap();
}

// Releases one block on the calling thread. Bit 1 of how asks for write-back: 2 and 3 flush, 0 and
// 1 do not.
void CFileMgrBlockMapCashe::ReleaseBlock(BlockEntry* entry, int how) {
    plat::MapView view;
    {
        std::lock_guard lock(m_lock);
        entry->iFlags.store(0);
        if (!entry->pView.load()) return;
        view = TakeView(entry);
    }
    // Done after the lock is dropped, so a slow flush or unmap does not hold up the workers and
    // other callers.
    FinishRelease(view, (how & 2) != 0);
}

// After this returns, neither worker is using the mapping and no request queued before the call
// names it. A null mapping stands for all of them.
void CFileMgrBlockMapCashe::DropRequests(const plat::MappedFile* mapping) {
    std::unique_lock lock(m_lock);
    m_mapRequests.Drop(mapping);
    m_releaseRequests.Drop(mapping);
    auto busy = [&](const plat::MappedFile* b) { return b && (!mapping || b == mapping); };
    // A request being served has already left its list, so dropping records is not enough; the
    // busy pointers cover the work done outside the lock.
    m_served.wait(lock, [&] { return !busy(m_pMapperBusy) && !busy(m_pReleaserBusy); });
}

int CFileMgrBlockMapCashe::PendingMaps() const {
    std::lock_guard lock(m_lock);
    return m_mapRequests.Count();
}

int CFileMgrBlockMapCashe::PendingReleases() const {
    std::lock_guard lock(m_lock);
    return m_releaseRequests.Count();
}

bool CFileMgrBlockMapCashe::bQuiet() const {
    std::lock_guard lock(m_lock);
    return m_mapRequests.Count() == 0 && m_releaseRequests.Count() == 0 && !m_pMapperBusy &&
           !m_pReleaserBusy;
}

// Holds m_lock except while a view is being created.
void CFileMgrBlockMapCashe::MapperLoop() {
    std::unique_lock lock(m_lock);
    while (!m_bStop) {
        FMBMCQueueUnit* u = m_mapRequests.Front();
        if (!u) {
            m_bMapperIdle = 1;
            m_wakeMapper.wait(lock, [&] { return m_bStop || m_mapRequests.Count() > 0; });
            m_bMapperIdle = 0;
            continue;
        }
        BlockEntry* e = u->pEntry;
        const plat::MappedFile* mapping = u->hMapping;
        // The record is reset here, so the entry and mapping are copied out first.
        m_mapRequests.Remove(u);
        // Skips requests cancelled since they were queued, and duplicates whose block has been
        // mapped meanwhile.
        if (e->pView.load() || !(e->iFlags.load() & BE_MAP_QUEUED)) continue;
        // Map outside the lock; DropRequests of this mapping waits until we are done.
        m_pMapperBusy = mapping;
        const int64_t offset = e->llOffset;
        lock.unlock();
        plat::MapView view;
        const bool mapped = mapping->View(uint64_t(offset), FMB_BLOCK_BYTES, view) == plat::kOk;
        lock.lock();
        // Checked again because, while the lock was open, MapBlocks may have mapped the block or
        // another call may have cancelled the request.
        if (mapped && !e->pView.load() && (e->iFlags.load() & BE_MAP_QUEUED)) {
            e->view = std::move(view);
            e->pView.store(e->view.Data());
            e->iFlags.fetch_and(~BE_MAP_QUEUED);
        }
        // The lock is still held, so a waiting DropRequests cannot go on before the surplus view
        // below is unmapped as well.
        m_pMapperBusy = nullptr;
        view.Unmap();  // a view that came too late
        m_served.notify_all();
    }
}

void CFileMgrBlockMapCashe::ReleaserLoop() {
    std::unique_lock lock(m_lock);
    int passes = 0;
    while (!m_bStop) {
        // Passes that only waited or skipped a record count too; the probe runs on every 101st
        // pass.
        if (++passes > kPassesPerMemoryCheck) {
            passes = 0;
            // The probe is called with m_lock held, so a slow one delays every user of the cache.
            if (g_probe.load()() < kLowMemory) {
                // Memory runs low: every pending release at once.
                while (FMBMCQueueUnit* u = m_releaseRequests.Front()) {
                    BlockEntry* e = u->pEntry;
                    const bool flush = u->llAccess == FILE_MAP_WRITE;
                    m_releaseRequests.Remove(u);
                    if (!e->pView.load() || !(e->iFlags.load() & BE_RELEASE_QUEUED)) continue;
                    plat::MapView view = TakeView(e);
                    // Unlike the normal path below, this keeps the lock throughout, so
                    // m_pReleaserBusy need not be set: DropRequests cannot get in between.
                    FinishRelease(view, flush);
                }
                continue;
            }
        }
        FMBMCQueueUnit* u = m_releaseRequests.Front();
        if (!u) {
            m_bReleaserIdle = 1;
            m_wakeReleaser.wait(lock, [&] { return m_bStop || m_releaseRequests.Count() > 0; });
            m_bReleaserIdle = 0;
            continue;
        }
        BlockEntry* e = u->pEntry;
        const plat::MappedFile* mapping = u->hMapping;
        // Only requests queued with exactly FILE_MAP_WRITE start a write-back; others are just
        // unmapped.
        const bool flush = u->llAccess == FILE_MAP_WRITE;
        m_releaseRequests.Remove(u);
        if (!e->pView.load() || !(e->iFlags.load() & BE_RELEASE_QUEUED)) continue;
        plat::MapView view = TakeView(e);
        // Set before unlocking, so that DropRequests waits for the flush and unmap of this
        // mapping's view.
        m_pReleaserBusy = mapping;
        lock.unlock();
        FinishRelease(view, flush);
        lock.lock();
        m_pReleaserBusy = nullptr;
        m_served.notify_all();
    }
}
