#pragma once
// CViewSourceFile: the raw pixel file behind a view, read by position. Every read names its
// own offset, so the window thread and a worker never share a file position; a read that does
// not lie wholly inside the file is refused (nothing is read past the end). Reads come from a
// read-only mapping of the file when it can be mapped, else from a stream under a lock. Writes go through
// the same lock and are refused outside the file too.
// A file whose pixels lie in blocks of 256 rows by 256 bytes (one row of blocks after the
// other, from a first byte) is read and written as if its rows followed each other from that
// byte: SetBlockLayout turns the row offsets into the blocks' offsets.
#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>

#include "plat/mapping.h"

class CViewSourceFile {
public:
    CViewSourceFile() = default;
    CViewSourceFile(const CViewSourceFile&) = delete;
    CViewSourceFile& operator=(const CViewSourceFile&) = delete;

    // 1 opened (size taken now), 0 when the file cannot be opened.
    int Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_open; }
    const std::string& Path() const { return m_path; }
    int64_t Size() const { return m_size; }

    // 1 when count bytes at offset were read into dst; 0 (dst untouched) when any of them lies
    // outside the file or the read fails.
    int ReadAt(int64_t offset, void* dst, int64_t count);
    // 1 when count bytes were written at offset (the file is opened for writing on first use);
    // 0 outside the file or on failure.
    int WriteAt(int64_t offset, const void* src, int64_t count);

    // From now on the offsets [first, first + lineBytes x height) name row-ordered pixels
    // stored in blocks from first; 0 (nothing changed) when the blocks do not fit in the file.
    int SetBlockLayout(int64_t first, int64_t lineBytes, int64_t height);
    bool BlockLayout() const { return m_blockLine > 0; }

    // The file's bytes [offset, offset + count) in place when the file is mapped and they lie
    // inside it and in the file's own order; null otherwise (then ReadAt serves).
    const unsigned char* MappedAt(int64_t offset, int64_t count) const;

    // Last-write time of the file as a FILETIME (100 ns since 1601), 0 when unknown.
    uint64_t LastWriteTime() const;

private:
    int ReadPlain(int64_t offset, void* dst, int64_t count);
    int WritePlain(int64_t offset, const void* src, int64_t count);
    // Calls f(file offset, position in the caller's buffer, length) for the pieces of the
    // range, each inside one block row of 256 bytes; false as soon as f fails.
    template <class F>
    bool EachPiece(int64_t offset, int64_t count, F f) const;

    int64_t m_blockFirst = 0;
    int64_t m_blockLine = 0;  // 0: the file's own order
    int64_t m_blockHeight = 0;
    int64_t m_blockColumns = 0;
    std::mutex m_lock;
    plat::MappedFile m_map;  // reads come from the mapping when the file could be mapped
    std::ifstream m_in;
    std::fstream m_out;
    std::string m_path;
    int64_t m_size = 0;
    bool m_open = false;
};

// Last-write time of a file as a FILETIME, 0 when it has none.
uint64_t ViewFileTime(const std::string& path);
