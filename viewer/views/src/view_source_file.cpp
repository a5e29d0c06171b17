#include "ViewSourceFile.h"

#include <chrono>
#include <cstring>
#include <filesystem>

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
}

int CViewSourceFile::ReadAt(int64_t offset, void* dst, int64_t count) {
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

int CViewSourceFile::WriteAt(int64_t offset, const void* src, int64_t count) {
    if (count == 0) return 1;
    if (!src || offset < 0 || count < 0) return 0;
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_open || offset > m_size || count > m_size - offset) return 0;
    if (!m_out.is_open()) {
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

const unsigned char* CViewSourceFile::MappedAt(int64_t offset, int64_t count) const {
    if (!m_open || !m_map.IsOpen() || offset < 0 || count < 0 || offset > m_size || count > m_size - offset)
        return nullptr;
    return m_map.Data() + offset;
}
