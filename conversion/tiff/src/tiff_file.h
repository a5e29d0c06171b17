#pragma once
// Bounded reading of a file: every read must lie wholly inside the file, else it fails.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "plat/file_checks.h"
#include "plat/status.h"

class TiffFile {
public:
    // A regular file only: a FIFO or device is not opened (nor waited on).
    explicit TiffFile(const char* path) {
        if (path && m_file.Open(path) == plat::kOk) m_size = static_cast<uint64_t>(m_file.Size());
    }
    TiffFile(const TiffFile&) = delete;
    TiffFile& operator=(const TiffFile&) = delete;

    bool IsOpen() const { return m_file.IsOpen(); }
    uint64_t Size() const { return m_size; }
    bool Inside(uint64_t offset, uint64_t n) const {
        return offset <= m_size && n <= m_size - offset;
    }
    // Reads n bytes at offset; false when they do not lie in the file.
    bool Read(uint64_t offset, void* buffer, size_t n) {
        if (!m_file.IsOpen() || !Inside(offset, n)) return false;
        if (n == 0) return true;
        return m_file.ReadAt(static_cast<int64_t>(offset), buffer, n) == static_cast<int64_t>(n);
    }

private:
    plat::InputFile m_file;
    uint64_t m_size = 0;
};

inline uint16_t Swap16(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }
inline uint32_t Swap32(uint32_t v) { return __builtin_bswap32(v); }
inline uint64_t Swap64(uint64_t v) { return __builtin_bswap64(v); }

// Reverses the bytes of each element of size (2, 4 or 8) in place; other sizes stay.
inline void SwapElements(uint8_t* p, uint64_t bytes, uint64_t size) {
    if (size < 2) return;
    for (uint64_t i = 0; i + size <= bytes; i += size)
        for (uint64_t a = i, b = i + size - 1; a < b; ++a, --b) {
            const uint8_t t = p[a];
            p[a] = p[b];
            p[b] = t;
        }
}

template <class T>
T LoadAs(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
