/*
 * Maps whole files, or windows of them, into memory and shares one mapping among handles of the
 * same path. Open and Create work under the table lock and keep only weak references there, so the
 * last MappedFile to let go unmaps the file. CloseAllMappings can release a mapping while handles
 * still point to it; they then see a null Data and a Size of 0. Views made by View are mappings of
 * their own and outlive both. LargeBuffer is separate: anonymous memory aligned for huge pages.
 */
#include "plat/mapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "plat/staged_file.h"

namespace plat {

// One open file and its mapping. Release may run twice, by CloseAllMappings and then by the
// destructor, so it resets base and fd; size stays, which is why readers look at closed first.
struct MappedFile::Mapping {
    std::string path;
    MapAccess access = MapAccess::ReadOnly;
    int fd = -1;
    uint8_t* base = nullptr;
    uint64_t size = 0;
    bool closed = false;

    void Release() {
        if (base) munmap(base, size);
        if (fd >= 0) close(fd);
        base = nullptr;
        fd = -1;
        closed = true;
    }
    ~Mapping() { Release(); }
};

namespace {

using Mapping = MappedFile::Mapping;

std::mutex& TableLock() {
    static std::mutex* m = new std::mutex;
    return *m;
}

// A multimap, because one path can have a read-only mapping and a later read-write one, which Open
// cannot serve from the first.
std::multimap<std::string, std::weak_ptr<Mapping>>& Table() {
    static auto* t = new std::multimap<std::string, std::weak_ptr<Mapping>>;
    return *t;
}

std::string Absolute(const std::string& path) {
    char buf[PATH_MAX];
    if (realpath(path.c_str(), buf)) return buf;
    if (!path.empty() && path[0] == '/') return path;
    char cwd[PATH_MAX];
    return getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : path;
}

int ErrnoStatus() {
    return errno == ENOENT                     ? kNotFound
           : errno == EACCES || errno == EPERM ? kAccessDenied
                                               : kIoError;
}

// In the table lock: a live mapping of path with at least the access asked for.
std::shared_ptr<Mapping> FindLive(const std::string& path, MapAccess access) {
    auto& t = Table();
    auto range = t.equal_range(path);
    for (auto it = range.first; it != range.second;) {
        auto m = it->second.lock();
        // Entries whose handles are gone are erased here, as Close leaves them in the table.
        if (!m || m->closed) {
            it = t.erase(it);
            continue;
        }
        // Relies on MapAccess values rising with the rights they grant: a read-write mapping
        // serves a read-only request, not the reverse.
        if (static_cast<int>(m->access) >= static_cast<int>(access)) return m;
        ++it;
    }
    return nullptr;
}

// When set, a true result makes MapWhole fail. It runs with the table lock held, so it must not
// call Open, Create or CloseAllMappings.
bool (*g_mapViewFailure)() = nullptr;

int MapWhole(const std::shared_ptr<Mapping>& m) {
    // mmap refuses a length of 0, so an empty file opens with a null base.
    if (m->size == 0) return kOk;
    if (g_mapViewFailure && g_mapViewFailure()) return kIoError;
    const int prot = m->access == MapAccess::ReadWrite ? PROT_READ | PROT_WRITE : PROT_READ;
    void* p = mmap(nullptr, m->size, prot, MAP_SHARED, m->fd, 0);
    if (p == MAP_FAILED) return kIoError;
    m->base = static_cast<uint8_t*>(p);
    return kOk;
}

}  // namespace

namespace detail {
void SetMapViewFailureHook(bool (*hook)()) {
    g_mapViewFailure = hook;
}
}  // namespace detail

size_t AllocationGranularity() {
    static const size_t g = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return g;
}

int MappedFile::Open(const std::string& path, MapAccess access) {
    Close();
    const std::string abs = Absolute(StagedName(path));
    std::lock_guard lock(TableLock());
    if (auto m = FindLive(abs, access)) {
        m_ = m;
        return kOk;
    }
    auto m = std::make_shared<Mapping>();
    m->path = abs;
    m->access = access;
    // Without waiting on a FIFO that has no writer: only a regular file is mapped.
    m->fd = open(abs.c_str(),
                 (access == MapAccess::ReadWrite ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
    if (m->fd < 0) return ErrnoStatus();
    struct stat st {};
    if (fstat(m->fd, &st) != 0 || !S_ISREG(st.st_mode)) return kAccessDenied;
    m->size = static_cast<uint64_t>(st.st_size);
    // On failure m is not yet in the table, and its destructor closes the file.
    if (int rc = MapWhole(m); rc != kOk) return rc;
    Table().emplace(abs, m);
    m_ = std::move(m);
    return kOk;
}

int MappedFile::Create(const std::string& path, uint64_t size) {
    Close();
    const std::string abs = Absolute(path);
    std::lock_guard lock(TableLock());
    // Truncating a file that is mapped here would take pages away from under its users, who would
    // get SIGBUS.
    if (FindLive(abs, MapAccess::ReadOnly)) return kAlreadyExists;
    auto m = std::make_shared<Mapping>();
    m->path = abs;
    m->access = MapAccess::ReadWrite;
    // A link at the path is not followed: temporaries may lie in a folder others write to.
    m->fd = open(abs.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (m->fd < 0) return ErrnoStatus();
    if (ftruncate(m->fd, static_cast<off_t>(size)) != 0) return kIoError;
    m->size = size;
    if (int rc = MapWhole(m); rc != kOk) return rc;
    Table().emplace(abs, m);
    m_ = std::move(m);
    return kOk;
}

void MappedFile::Close() {
    m_.reset();
}

const std::string& MappedFile::Path() const {
    static const std::string empty;
    return m_ ? m_->path : empty;
}

uint64_t MappedFile::Size() const {
    return m_ && !m_->closed ? m_->size : 0;
}
MapAccess MappedFile::Access() const {
    return m_ ? m_->access : MapAccess::ReadOnly;
}
long MappedFile::UseCount() const {
    return m_ ? m_.use_count() : 0;
}
uint8_t* MappedFile::Data() const {
    return m_ && !m_->closed ? m_->base : nullptr;
}

// Writes a range back; a length of 0, or one past the end, means up to the end. msync needs a
// page-aligned start: with 4096-byte pages, offset 5000 and length 100 become start 4096 and
// length 1004.
int MappedFile::Flush(uint64_t offset, uint64_t length, bool wait) const {
    if (!m_ || m_->closed) return kInvalidArgument;
    if (!m_->base || m_->access != MapAccess::ReadWrite) return kOk;
    if (offset >= m_->size) return offset == 0 ? kOk : kInvalidArgument;
    if (length == 0 || length > m_->size - offset) length = m_->size - offset;
    const uint64_t start = offset - offset % AllocationGranularity();
    return msync(m_->base + start, length + (offset - start), wait ? MS_SYNC : MS_ASYNC) == 0
               ? kOk
               : kIoError;
}

int MappedFile::View(uint64_t offset, size_t length, MapView& view) const {
    view.Unmap();
    // With offset known to be below size, size minus offset cannot wrap, as offset plus length
    // could.
    if (!m_ || m_->closed || length == 0 || offset >= m_->size || length > m_->size - offset)
        return kInvalidArgument;
    // mmap wants a page-aligned offset: with 4096-byte pages, offset 10000 and length 100 map 1908
    // bytes from 8192, and data_ points 1808 bytes in.
    const uint64_t start = offset - offset % AllocationGranularity();
    const size_t mapped = length + static_cast<size_t>(offset - start);
    const int prot = m_->access == MapAccess::ReadWrite ? PROT_READ | PROT_WRITE : PROT_READ;
    void* p = mmap(nullptr, mapped, prot, MAP_SHARED, m_->fd, static_cast<off_t>(start));
    if (p == MAP_FAILED) return kIoError;
    view.base_ = p;
    view.mapped_ = mapped;
    view.data_ = static_cast<uint8_t*>(p) + (offset - start);
    view.size_ = length;
    return kOk;
}

MapView& MapView::operator=(MapView&& o) noexcept {
    if (this != &o) {
        Unmap();
        base_ = std::exchange(o.base_, nullptr);
        mapped_ = std::exchange(o.mapped_, 0);
        data_ = std::exchange(o.data_, nullptr);
        size_ = std::exchange(o.size_, 0);
    }
    return *this;
}

int MapView::Flush(bool wait) const {
    if (!base_) return kInvalidArgument;
    return msync(base_, mapped_, wait ? MS_SYNC : MS_ASYNC) == 0 ? kOk : kIoError;
}

// Gives the pages back but keeps the addresses: the next access reads them from the file again,
// and as the mapping is shared, written data is kept.
int MapView::Release() const {
    if (!base_) return kInvalidArgument;
    return madvise(base_, mapped_, MADV_DONTNEED) == 0 ? kOk : kIoError;
}

void MapView::Unmap() {
    if (base_) munmap(base_, mapped_);
    base_ = nullptr;
    data_ = nullptr;
    mapped_ = size_ = 0;
}

// Pointers taken from Data dangle after this, so no thread may still be using them.
void CloseAllMappings() {
    std::lock_guard lock(TableLock());
    for (auto& [path, weak] : Table())
        if (auto m = weak.lock()) m->Release();
    Table().clear();
}

int FlushMappedRange(const void* address, size_t length) {
    if (!address || length == 0) return kInvalidArgument;
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto at = reinterpret_cast<uintptr_t>(address);
    const uintptr_t start = at - at % page;
    return msync(reinterpret_cast<void*>(start), length + (at - start), MS_SYNC) == 0 ? kOk
                                                                                      : kIoError;
}

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

}  // namespace

LargeBuffer::~LargeBuffer() {
    Free();
}

LargeBuffer::LargeBuffer(LargeBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

LargeBuffer& LargeBuffer::operator=(LargeBuffer&& other) noexcept {
    if (this != &other) {
        Free();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        mapped_ = std::exchange(other.mapped_, 0);
    }
    return *this;
}

// Frees the old block first, so a failure leaves the buffer empty. 3 MiB is rounded to 4 and 6 are
// reserved; if the block starts 1 MiB past a boundary, 1 MiB is cut from each end.
int LargeBuffer::Allocate(size_t bytes) {
    Free();
    if (bytes == 0) return kInvalidArgument;
    // Rounding up and the spare page can add almost two huge pages, which must not overflow
    // size_t.
    if (bytes > SIZE_MAX - 2 * kHugePage) return kOutOfMemory;
    const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    // Reserve one huge page more and trim both ends to a 2 MiB boundary.
    const size_t reserve = rounded + kHugePage;
    void* p = mmap(nullptr, reserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return kOutOfMemory;
    const auto base = reinterpret_cast<uintptr_t>(p);
    const uintptr_t aligned = (base + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > base) munmap(p, aligned - base);
    const uintptr_t end = base + reserve, used = aligned + rounded;
    if (end > used) munmap(reinterpret_cast<void*>(used), end - used);
    data_ = reinterpret_cast<unsigned char*>(aligned);
    size_ = bytes;
    mapped_ = rounded;
#ifdef MADV_HUGEPAGE
    madvise(data_, mapped_, MADV_HUGEPAGE);  // a refusal leaves ordinary pages
#endif
    return kOk;
}

void LargeBuffer::Free() {
    // Unmaps the rounded length, since size_ holds just the bytes asked for.
    if (data_) munmap(data_, mapped_);
    data_ = nullptr;
    size_ = mapped_ = 0;
}

}  // namespace plat
