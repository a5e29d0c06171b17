#pragma once
// Memory-mapped files. One mapping per path and access is shared within the process and
// counted; a second opener of the same path sees the same bytes. There are no cross-process
// named mapping objects.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "plat/status.h"

namespace plat {

enum class MapAccess { ReadOnly = 0, ReadWrite = 1 };

// Offsets of views are multiples of this (the page size).
size_t AllocationGranularity();

class MapView;

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile() = default;  // the last user of a mapping unmaps it and closes the file
    MappedFile(const MappedFile&) = default;  // another user of the same mapping
    MappedFile& operator=(const MappedFile&) = default;
    MappedFile(MappedFile&&) noexcept = default;
    MappedFile& operator=(MappedFile&&) noexcept = default;

    // Opens an existing file and maps all of it. Shares a mapping of the same path already
    // open with at least the requested access. kOk, kNotFound, kAccessDenied, kIoError.
    int Open(const std::string& path, MapAccess access);
    // Creates (or truncates) the file at the given size and maps it read-write; a file open
    // in the process under that path is refused (kAlreadyExists).
    int Create(const std::string& path, uint64_t size);
    void Close();

    bool IsOpen() const { return static_cast<bool>(m_); }
    const std::string& Path() const;  // absolute
    uint64_t Size() const;
    MapAccess Access() const;
    long UseCount() const;  // users of this mapping in the process

    // The whole file; null for an empty file.
    uint8_t* Data() const;
    // Writes changed pages of [offset, offset + length) (everything when length 0) to disk;
    // wait false only starts the write-back (as the system's own view flush does) and returns
    // at once.
    int Flush(uint64_t offset = 0, uint64_t length = 0, bool wait = true) const;
    // A separate view of part of the file; offset need not be aligned (the view maps from the
    // granule below it). kInvalidArgument beyond the end.
    int View(uint64_t offset, size_t length, MapView& view) const;

    struct Mapping;  // of the implementation

private:
    std::shared_ptr<Mapping> m_;
};

class MapView {
public:
    MapView() = default;
    ~MapView() { Unmap(); }
    MapView(MapView&& o) noexcept { *this = std::move(o); }
    MapView& operator=(MapView&& o) noexcept;
    MapView(const MapView&) = delete;
    MapView& operator=(const MapView&) = delete;

    uint8_t* Data() const { return data_; }  // the byte at the requested offset
    size_t Size() const { return size_; }
    // Writes the view's dirty pages back; wait false only starts the write-back (as the
    // system's own view flush does) and returns at once.
    int Flush(bool wait = true) const;
    // Takes the view's pages out of the process's resident memory; the file keeps its bytes
    // and a later read faults them in again from the system's cache. Safe while other threads
    // read the view.
    int Release() const;
    void Unmap();

private:
    friend class MappedFile;
    void* base_ = nullptr;
    size_t mapped_ = 0;
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

// Unmaps every mapping of the process (at the end of work, after the workers have stopped);
// MappedFile objects that still refer to them read as closed.
void CloseAllMappings();

// Writes a region of any mapped view back to its file (the region is widened to whole pages).
// kOk, kInvalidArgument for a null address or length 0, kIoError when the system refuses.
int FlushMappedRange(const void* address, size_t length);

namespace detail {
// Test hook: while it returns true, mapping the view of a file fails (kIoError) as when the
// system refuses the address space. Null removes it.
void SetMapViewFailureHook(bool (*hook)());
}  // namespace detail

// Private zeroed memory for large working buffers: aligned to 2 MiB and backed by huge pages
// where the system allows, so that filling it takes few page faults and walking it few TLB
// misses. Freed with the object.
class LargeBuffer {
public:
    LargeBuffer() = default;
    ~LargeBuffer();
    LargeBuffer(LargeBuffer&& other) noexcept;
    LargeBuffer& operator=(LargeBuffer&& other) noexcept;
    LargeBuffer(const LargeBuffer&) = delete;
    LargeBuffer& operator=(const LargeBuffer&) = delete;

    // Replaces the memory by bytes zeroed bytes. kOk, kInvalidArgument for 0 bytes,
    // kOutOfMemory when the system refuses (the object is then empty).
    int Allocate(size_t bytes);
    void Free();
    unsigned char* Data() const { return data_; }
    size_t Size() const { return size_; }

private:
    unsigned char* data_ = nullptr;
    size_t size_ = 0;    // bytes asked for
    size_t mapped_ = 0;  // bytes reserved
};

}  // namespace plat
