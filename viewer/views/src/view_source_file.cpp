/*
 * Reads and writes byte ranges of an open file, and translates offsets when its pixels are stored
 * in blocks of 256 by 256 bytes, so that callers can address them as plain rows. Open must succeed
 * before SetBlockLayout, which turns the translation on until Close clears it. ReadAt and WriteAt
 * pass a request straight to ReadPlain or WritePlain, or let EachPiece cut it into runs that are
 * contiguous in the file. Reads come from the memory map when there is one, otherwise from a
 * stream guarded by the mutex that writes take too.
 */
#include "ViewSourceFile.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>

// Last write time in 100 ns units counted from 1601; 0 stands for a failed query or an earlier
// time.
uint64_t ViewFileTime(const std::string& path) {
    std::error_code ec;
    const auto t = std::filesystem::last_write_time(path, ec);
    if (ec) return 0;
    const auto sys = std::chrono::file_clock::to_sys(t);
    const int64_t ticks =
        std::chrono::duration_cast<std::chrono::nanoseconds>(sys.time_since_epoch()).count() / 100;
    // 1601-01-01 to 1970-01-01 in 100 ns units.
    constexpr int64_t kEpochDelta = 116444736000000000LL;
    return ticks + kEpochDelta > 0 ? static_cast<uint64_t>(ticks + kEpochDelta) : 0;
}

int CViewSourceFile::Open(const std::string& path) {
    // Close takes m_lock itself, so it runs before the lock here; one thread cannot lock a
    // std::mutex twice.
    Close();
    std::lock_guard<std::mutex> g(m_lock);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return 0;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return 0;
    m_in.open(path, std::ios::binary);
    if (!m_in) return 0;
    m_path = path;
    m_size = static_cast<int64_t>(size);
    m_open = true;
    // A map that fails or differs in size from the file is dropped, and reads then go through
    // m_in.
    if (m_map.Open(path, plat::MapAccess::ReadOnly) != plat::kOk || !m_map.Data() ||
        m_map.Size() != static_cast<uint64_t>(m_size))
        m_map.Close();
    return 1;
}

void CViewSourceFile::Close() {
    std::lock_guard<std::mutex> g(m_lock);
    m_map.Close();
    if (m_in.is_open()) m_in.close();
    if (m_out.is_open()) m_out.close();
    m_in.clear();
    m_out.clear();
    m_open = false;
    m_size = 0;
    m_path.clear();
    m_blockFirst = m_blockLine = m_blockHeight = m_blockColumns = 0;
}

// Turns on block translation for pixels starting at first; a refusal leaves the earlier layout in
// force. A 1000 by 600 area takes 4 columns and 3 rows of blocks, 12 * 65536 = 786432 bytes, which
// must fit in the file.
int CViewSourceFile::SetBlockLayout(int64_t first, int64_t lineBytes, int64_t height) {
    constexpr int64_t kLimit = int64_t{1} << 40;
    if (!m_open || first < 0 || lineBytes <= 0 || height <= 0 || lineBytes > kLimit || height > kLimit) return 0;
    const int64_t columns = (lineBytes + 255) / 256, rows = (height + 255) / 256;
    if (columns > (m_size / 65536) / rows || first > m_size - columns * rows * 65536) return 0;
    m_blockFirst = first;
    m_blockLine = lineBytes;
    m_blockHeight = height;
    m_blockColumns = columns;
    return 1;
}

template <class F>
bool CViewSourceFile::EachPiece(int64_t offset, int64_t count, F f) const {
    const int64_t end = offset + count;
    const int64_t areaEnd = m_blockFirst + m_blockLine * m_blockHeight;
    int64_t at = offset, done = 0;
    while (at < end) {
        if (at < m_blockFirst || at >= areaEnd) {
            // Bytes before or after the pixels keep their place.
            const int64_t stop = at < m_blockFirst ? std::min(end, m_blockFirst) : end;
            if (!f(at, done, stop - at)) return false;
            done += stop - at;
            at = stop;
            continue;
        }
        const int64_t v = at - m_blockFirst;
        const int64_t y = v / m_blockLine, b = v % m_blockLine;
        // A run stops at the end of the request, of the block's 256-byte line or of the image row.
        const int64_t n = std::min({end - at, 256 - (b & 255), m_blockLine - b});
        const int64_t where =
            m_blockFirst + ((y >> 8) * m_blockColumns + (b >> 8)) * 65536 + (y & 255) * 256 + (b & 255);
        if (!f(where, done, n)) return false;
        done += n;
        at += n;
    }
    return true;
}

int CViewSourceFile::ReadAt(int64_t offset, void* dst, int64_t count) {
    if (m_blockLine <= 0 || count <= 0 || !dst || offset < 0) return ReadPlain(offset, dst, count);
    // Keeps offset + count in EachPiece from overflowing.
    if (offset > INT64_MAX - count) return 0;
    auto* out = static_cast<unsigned char*>(dst);
    return EachPiece(offset, count, [&](int64_t at, int64_t pos, int64_t n) {
        return ReadPlain(at, out + pos, n) != 0;
    }) ? 1 : 0;
}

int CViewSourceFile::WriteAt(int64_t offset, const void* src, int64_t count) {
    if (m_blockLine <= 0 || count <= 0 || !src || offset < 0) return WritePlain(offset, src, count);
    if (offset > INT64_MAX - count) return 0;
    const auto* in = static_cast<const unsigned char*>(src);
    return EachPiece(offset, count, [&](int64_t at, int64_t pos, int64_t n) {
        return WritePlain(at, in + pos, n) != 0;
    }) ? 1 : 0;
}

int CViewSourceFile::ReadPlain(int64_t offset, void* dst, int64_t count) {
    if (count == 0) return 1;
    if (!dst || offset < 0 || count < 0) return 0;
    if (m_open && m_map.IsOpen()) {
        if (offset > m_size || count > m_size - offset) return 0;
        std::memcpy(dst, m_map.Data() + offset, static_cast<size_t>(count));
        return 1;
    }
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_open || offset > m_size || count > m_size - offset) return 0;
    if (m_out.is_open()) m_out.flush();
    m_in.clear();
    m_in.seekg(offset);
    m_in.read(static_cast<char*>(dst), count);
    if (m_in.gcount() != count) {
        m_in.clear();
        return 0;
    }
    return 1;
}

int CViewSourceFile::WritePlain(int64_t offset, const void* src, int64_t count) {
    if (count == 0) return 1;
    if (!src || offset < 0 || count < 0) return 0;
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_open || offset > m_size || count > m_size - offset) return 0;
    if (!m_out.is_open()) {
        // Opening with in as well as out keeps the contents; out alone would truncate the file.
        m_out.open(m_path, std::ios::binary | std::ios::in | std::ios::out);
        if (!m_out) {
            m_out.clear();
            return 0;
        }
    }
    m_out.clear();
    m_out.seekp(offset);
    m_out.write(static_cast<const char*>(src), count);
    m_out.flush();
    if (!m_out) {
        m_out.clear();
        return 0;
    }
    // The reader's buffer may hold the old bytes.
    m_in.close();
    m_in.clear();
    m_in.open(m_path, std::ios::binary);
    return m_in ? 1 : 0;
}

uint64_t CViewSourceFile::LastWriteTime() const { return m_open ? ViewFileTime(m_path) : 0; }

// Null under a block layout, because the mapped bytes are then not in row order.
const unsigned char* CViewSourceFile::MappedAt(int64_t offset, int64_t count) const {
    if (!m_open || !m_map.IsOpen() || m_blockLine > 0 || offset < 0 || count < 0 || offset > m_size || count > m_size - offset)
        return nullptr;
    return m_map.Data() + offset;
}
