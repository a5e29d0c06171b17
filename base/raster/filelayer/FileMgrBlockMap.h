#pragma once
// The mapped block manager reaches pixels through mapped views of single 64 KiB blocks. Views
// are mapped on demand, ahead of the caller along the direction its mode announces, and
// released behind it; mapping ahead and releasing behind are served by the two threads of the
// process-wide block cache.
//
// Row transfers of a manager whose mode announces no direction go through up to two whole
// block rows kept in memory instead of the views: a block row is
// read with one file read when a row transfer first needs bytes it has not written, and written
// back with one file write when it leaves memory or the manager closes. A block row leaving
// memory is written on a thread of its own while the next one fills; a failure of that write
// is answered by the next row transfer that needs the file, by bFlush or by Close, never lost.
// The first transfer of any other kind (columns, values, neighbourhoods) writes the block rows
// back and leaves every later transfer to the mapped views. A manager opened for reading only
// takes those row transfers from the mapping of the whole file instead.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "FileMgrBlock.h"
#include "plat/mapping.h"
#include "plat/thread.h"

#ifndef FILE_MAP_WRITE
#define FILE_MAP_WRITE 0x0002
#endif
#ifndef FILE_MAP_READ
#define FILE_MAP_READ 0x0004
#endif

// A pending map or release request.
struct FMBMCQueueUnit {
    int32_t iFlags = 0;  // bit 0: on a pending list
    int32_t iChunk = 0;  // the chunk that owns the record
    FMBMCQueueUnit* pNext = nullptr;
    FMBMCQueueUnit* pPrev = nullptr;
    BlockEntry* pEntry = nullptr;
    const plat::MappedFile* hMapping = nullptr;
    int64_t llAccess = 0;  // FILE_MAP_WRITE or FILE_MAP_READ
};

// A list of requests in chunks of 1000 records, allocated when first needed (at most 1000
// chunks), each with its own free list and pending list. Not locked: the cache's lock guards it.
class CRecordArrayQueueUnit {
public:
    static constexpr int kChunks = 1000;
    static constexpr int kChunkRecords = 1000;

    CRecordArrayQueueUnit();
    ~CRecordArrayQueueUnit();
    CRecordArrayQueueUnit(const CRecordArrayQueueUnit&) = delete;
    CRecordArrayQueueUnit& operator=(const CRecordArrayQueueUnit&) = delete;

    // Appends a request to the first chunk with a free record; false when every chunk is full.
    bool bAdd(BlockEntry* entry, const plat::MappedFile* mapping, int access);
    // Head of the pending list of the lowest-numbered chunk that has one; null when none.
    FMBMCQueueUnit* Front() const;
    // Takes a request off its pending list and returns it to its chunk's free list.
    void Remove(FMBMCQueueUnit* unit);
    // Removes every request naming mapping; every request when mapping is null.
    void Drop(const plat::MappedFile* mapping);
    int Count() const { return m_iPending; }

private:
    struct Chunk;
    std::unique_ptr<Chunk[]> m_pChunks;
    int m_iAllocated = 0;
    int m_iPending = 0;
};

class CFileMgrBlockMapCashe {
public:
    // The one block cache of the process.
    static CFileMgrBlockMapCashe& Instance();

    CFileMgrBlockMapCashe();
    ~CFileMgrBlockMapCashe();  // stops the workers and joins them
    CFileMgrBlockMapCashe(const CFileMgrBlockMapCashe&) = delete;
    CFileMgrBlockMapCashe& operator=(const CFileMgrBlockMapCashe&) = delete;

    // Starts the mapper and the releaser (the releaser above normal priority where the system
    // allows); 1 when both run. Calling it again while they run changes nothing.
    int Init();
    // Asks both workers to stop, empties both lists and joins them; Init may follow.
    void Stop();
    bool bRunning() const;

    // Maps now, under the lock, each of count entries (first, first + step, ...) that has no
    // view; clears their queued bits. 1 when every entry has a view afterwards.
    int MapBlocks(BlockEntry* first, int step, int count, const plat::MappedFile* mapping,
                  int access);
    // Queues the mapping of the entries without a view, the release of those with one.
    void QueueMap(BlockEntry* first, int step, int count, const plat::MappedFile* mapping,
                  int access);
    void QueueRelease(BlockEntry* first, int step, int count, const plat::MappedFile* mapping,
                      int access);
    // Releases the entry's view at once: flushed first when how has bit 1.
    void ReleaseBlock(BlockEntry* entry, int how);
    // Removes every request naming mapping (all requests for null) and waits until no worker
    // still serves one of them, so that the caller may free the entries.
    void DropRequests(const plat::MappedFile* mapping);

    // Pending requests and whether a worker is serving one; for callers that wait for quiet.
    int PendingMaps() const;
    int PendingReleases() const;
    bool bQuiet() const;

    // Source of the available physical memory in bytes (tests replace it); null restores it.
    using MemoryProbe = uint64_t (*)();
    static void SetMemoryProbe(MemoryProbe probe);

private:
    void StopLocked();
    void MapperLoop();
    void ReleaserLoop();
    void Queue(CRecordArrayQueueUnit& list, int bit, bool wantView, BlockEntry* first, int step,
               int count, const plat::MappedFile* mapping, int access,
               std::condition_variable& wake, const int& idle);
    static plat::MapView TakeView(BlockEntry* entry);
    static void FinishRelease(plat::MapView& view, bool flush);

    CRecordArrayQueueUnit m_mapRequests;
    CRecordArrayQueueUnit m_releaseRequests;
    mutable std::mutex m_lock;
    std::mutex m_startLock;  // serialises Init and Stop
    std::condition_variable m_wakeMapper;
    std::condition_variable m_wakeReleaser;
    std::condition_variable m_served;  // a worker finished a request it served unlocked
    const plat::MappedFile* m_pMapperBusy = nullptr;
    const plat::MappedFile* m_pReleaserBusy = nullptr;
    plat::Thread m_mapper;
    plat::Thread m_releaser;
    int m_bStop = 0;
    int m_bMapperIdle = 0;
    int m_bReleaserIdle = 0;
};

class CFileMgrBlockMap : public CFileMgrBlock {
public:
    CFileMgrBlockMap() = default;
    ~CFileMgrBlockMap() override;
    using CFileMgrBase::WriteRow;

    int Open(const char* path, DWORD dataOffsetLow, DWORD dataOffsetHigh, int width, int height,
             long lineBytes, int pixelBytes, DWORD mode, DWORD desiredAccess, DWORD shareMode,
             DWORD flagsAndAttributes) override;
    // Drops the requests of this file, releases every view (flushed), closes file and mapping.
    void Close() override;
    // Writes the block rows held in memory back and frees them.
    bool bFlush() override;
    // 0 when a block the transfer needs cannot be mapped.
    int ReadRow(BYTE* buf, int x, int y, int count) override;
    int WriteRow(BYTE* buf, int x, int y, int count) override;
    int ReadCol(BYTE* buf, int y, int x, int count) override;
    int WriteCol(BYTE* buf, int y, int x, int count) override;
    void ReadValue(void* buf, int x, int y) override;
    void WriteValue(void* buf, int x, int y) override;
    void ReadNearValues(void* buf, int x, int y) override;
    void WriteNearValues(void* buf, int x, int y) override;

    int IsReadOnly() const { return m_bReadOnly; }
    int ViewAccess() const { return m_iViewAccess; }
    const plat::MappedFile* Mapping() const { return &m_mapping; }

    // Test seam: the next n write-backs of block rows fail, as on a full disk (process-wide).
    static void FailBandWritesForTest(int n);

protected:
    void OnSetBlockMode() override;
    // Map the run now, queue the releases behind and the mappings ahead; 0 when a block of the
    // run has no view.
    int MapRowRun(int blockRow, int firstColumn, int lastColumn);
    int MapColumnRun(int blockColumn, int firstRow, int lastRow);
    void ReleaseBlockRow(int blockRow);
    void ReleaseBlockColumn(int blockColumn);

private:
    // One block row in memory: block c at c x 65536, as in the file.
    struct BlockBand {
        int iRow = -1;         // block row held; -1 for none
        bool bLoaded = false;  // every byte is the file's or was written since
        bool bDirty = false;   // holds bytes the file has not
        uint64_t u64Used = 0;  // last use, for the choice of the band to give up
        plat::LargeBuffer data;
        std::vector<BYTE> known;  // before loading: rows of the block row written whole
    };
    // A block row on its way to the file on a thread of its own, in memory taken out of the
    // band that held it (the band goes on with this object's former memory).
    struct BandBehind {
        plat::Thread writer;
        plat::LargeBuffer data;
        int64_t llAt = 0;
        bool bPending = false;
        bool bOk = true;  // set by the writer, read after the join
    };
    enum class BandAccess { Mapped, Band, Failed };
    // The band that serves a row transfer in block row r (whole: the transfer writes the
    // whole row); Mapped when row transfers go through the views.
    BandAccess eBandFor(int r, bool write, bool whole, BlockBand*& band);
    bool bLoadBand(BlockBand& band);
    bool bFlushBand(BlockBand& band);
    // Gives the band up for another block row: its bytes go to the file behind the caller's
    // back; false when they could not be written (this or the previous block row).
    bool bEvictBand(BlockBand& band);
    // Waits for the block row on its way; false when its write failed.
    bool bWaitBehind();
    // Writes every band back and frees them; with off, row transfers use the views from now.
    bool bDropBands(bool off);
    int64_t llBandBytes() const { return int64_t(m_iBlockCols) * FMB_BLOCK_BYTES; }

    void CloseMapping();
    // The mapping of the whole file when row reads come from it, else null.
    const BYTE* pWholeFile() const;
    bool bLastRun(int c, int r, int w, int h) const {
        return m_aiLastRun[0] == c && m_aiLastRun[1] == r && m_aiLastRun[2] == w &&
               m_aiLastRun[3] == h;
    }
    // Address of pixel (x, y), its block mapped first when it has no view or a queued release.
    BYTE* pPixel(int x, int y);
    template <bool Write>
    int iRow(BYTE* buf, int x, int y, int count);
    template <bool Write>
    int iCol(BYTE* buf, int y, int x, int count);
    template <bool Write>
    void Near(BYTE* buf, int x, int y);

    plat::MappedFile m_mapping;
    int m_bReadOnly = 0;
    int m_iViewAccess = FILE_MAP_READ;
    int m_aiLastRun[4] = {-1, 0, -1, 0};  // first column, first row, width, height in blocks
    BlockBand m_aBands[2];
    BandBehind m_behind;
    uint64_t m_u64BandClock = 0;
    bool m_bBandsOff = false;
    bool m_bWholeMapped = false;  // reading manager whose mapping holds every block
};
