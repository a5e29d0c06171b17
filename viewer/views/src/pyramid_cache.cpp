// Setting the pyramid up: the cache file (reuse test, creation with its fallbacks to
// temporary files in the folder of temporary files, deletion of an incomplete file) and the
// header written after a build.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "RDPLayer.h"
#include "RasterData.h"
#include "ViewSourceFile.h"
#include "plat/files.h"
#include "plat/mfc/file.h"

namespace {

// Takes the disk space of a cache file just made at its size (its bytes are all zero and not
// yet touched through the mapping): a full disk shows here and not as a failed page write in
// the middle of a build, and pages of allocated space are faulted in far faster than those of
// a hole. False when the file could not be allocated; a file system that cannot allocate
// ahead keeps its length and passes.
bool AllocateCacheSpace(const std::string& name, int64_t size) {
    CFile f;
    if (!f.Open(name.c_str(), CFile::modeReadWrite | CFile::shareDenyNone)) return false;
    try {
        f.SetLength(0);
        f.SetLengthAllocated(static_cast<ULONGLONG>(size));
        f.Close();
        return true;
    } catch (CException* e) {
        e->Delete();
    }
    f.Abort();
    return false;
}

}  // namespace

int PyramidCacheReusable(const unsigned char* data, int64_t length, const PyramidReuseKey& key) {
    if (!data || key.width <= 0 || key.height <= 0) return 0;
    const int64_t expected = GetViewerTempSize(key.width, key.height, key.firstLevelApart) + kPyramidFileExtra;
    if (length != expected) return 0;
    PyramidCacheHeader h;
    std::memcpy(&h, data, sizeof h);
    if (h.width != key.width || h.height != key.height) return 0;
    if (!(std::fabs(key.pseudoMin - h.pseudoMin) < 1e-12)) return 0;
    if (!(std::fabs(key.pseudoMax - h.pseudoMax) < 1e-12)) return 0;
    if (((h.flags & 0x20) != 0) != (key.firstLevelApart != 0)) return 0;
    if (key.sourceTime) {
        const uint64_t stored = (uint64_t{h.timeHigh} << 32) | h.timeLow;
        if (stored != key.sourceTime) return 0;
    }
    return 1;
}

CRasterData::~CRasterData() { DeleteData(); }

void CRasterData::DeleteData() {
    m_levels.clear();
    const bool remove = m_map.AdresData() && !m_complete && !m_map.m_iDeleteOnClose;
    const std::string name = m_map.GetFileName();
    m_map.Close();
    if (remove && !name.empty()) {
        std::error_code ec;
        std::filesystem::remove(name, ec);
    }
    m_apartMap.Close();
    m_apartData = nullptr;
    m_source = nullptr;
    m_dataOffset = 0;
    m_pyramidMemory = m_sourceBuffer = nullptr;
    m_cacheName.clear();
    m_complete = 0;
    m_pixelToByte = nullptr;
    m_lineBytes = m_pixelBytes = m_width = m_height = m_type = m_options = 0;
    m_pseudoMin = m_pseudoMax = 0;
    m_temporaryOnly = m_firstLevelApart = m_needsBuilding = m_temporary = 0;
    m_header = nullptr;
    m_readOnly = m_firstLevelReady = 0;
    m_scale = 1.0;
    m_scaleLevel = 1;
}

int CRasterData::OpenCache(const PyramidReuseKey& key, int64_t size, int temporaryOnly) {
    if (plat::FileExists(m_cacheName)) {
        auto* data = static_cast<unsigned char*>(m_map.Open(m_cacheName, size, 0));
        if (data && PyramidCacheReusable(data, m_map.m_i64Length, key)) {
            m_header = reinterpret_cast<PyramidCacheHeader*>(data);
            m_readOnly = 1;
            m_complete = 1;
            m_needsBuilding = 0;
            return 1;
        }
        m_map.Close();
    }
    // A made file whose space cannot be had is given up like one that could not be made.
    auto make = [&](const std::string& name, int temporary) -> void* {
        void* made = m_map.Create(name, size, temporary);
        if (made && !AllocateCacheSpace(m_map.GetFileName(), size)) {
            const bool remove = !temporary;
            m_map.Close();
            std::error_code ec;
            if (remove) std::filesystem::remove(name, ec);
            made = nullptr;
        }
        return made;
    };
    void* data = nullptr;
    if (!temporaryOnly) data = make(m_cacheName, 0);
    if (!data) {
        m_temporary = 1;
        const std::string systemTemp = plat::TempFolder();
        // A temporary cache goes to the folder of temporary files, then to the system's; never
        // beside the image, whose folder may be read-only or shared. Each candidate name is
        // made (as an empty file) only when the one before failed.
        for (int attempt = 0; attempt < 2 && !data; ++attempt) {
            std::string n;
            if (attempt == 0)
                n = GetNotExistFileName(nullptr).GetString();
            else if (!systemTemp.empty())
                n = GetNotExistFileName(systemTemp.c_str()).GetString();
            if (n.empty()) continue;
            data = make(n, 1);
            if (!data) {
                std::error_code ec;
                std::filesystem::remove(n, ec);
            }
        }
        if (!data) return 0;
    }
    m_header = static_cast<PyramidCacheHeader*>(data);
    std::memset(m_header->histogram, 0, sizeof m_header->histogram);
    m_header->timeLow = static_cast<uint32_t>(key.sourceTime);
    m_header->timeHigh = static_cast<uint32_t>(key.sourceTime >> 32);
    m_readOnly = 0;
    m_needsBuilding = 1;
    return 1;
}

int CRasterData::Create(CViewSourceFile* sourceFile, int64_t dataOffset, void* pyramidMemory,
                        void* sourceBuffer, const char* cacheBase, int width, int height,
                        int lineBytes, int pixelBytes, int pixelType, int options,
                        double pseudoMin, double pseudoMax, int temporaryOnly,
                        int firstLevelApart, PixelToByteFn pixelToByte) {
    DeleteData();
    if (width <= 0 || height <= 0) return 0;
    m_source = sourceFile;
    m_dataOffset = dataOffset;
    m_pyramidMemory = static_cast<unsigned char*>(pyramidMemory);
    m_sourceBuffer = static_cast<unsigned char*>(sourceBuffer);
    m_width = width;
    m_height = height;
    m_lineBytes = std::abs(lineBytes);
    m_pixelBytes = std::abs(pixelBytes);
    m_type = pixelType;
    m_options = options;
    m_pseudoMin = pseudoMin;
    m_pseudoMax = pseudoMax;
    m_temporaryOnly = temporaryOnly;
    m_firstLevelApart = firstLevelApart ? 1 : 0;
    m_pixelToByte = pixelToByte;
    m_firstLevelReady = !m_firstLevelApart;
    m_levels.assign(static_cast<size_t>(PyramidLevelCount(width, height)), CWindowConstScale{});
    if (m_pyramidMemory) {
        m_header = reinterpret_cast<PyramidCacheHeader*>(m_pyramidMemory);
        m_needsBuilding = 1;
        m_readOnly = 0;
        return InitArray(m_complete);
    }
    if (!cacheBase) {
        DeleteData();
        return 0;
    }
    m_cacheName = PyramidCacheName(cacheBase, options);
    const int64_t size = GetViewerTempSize(width, height, m_firstLevelApart) + kPyramidFileExtra;
    PyramidReuseKey key;
    key.width = width;
    key.height = height;
    key.pseudoMin = pseudoMin;
    key.pseudoMax = pseudoMax;
    key.firstLevelApart = m_firstLevelApart;
    key.sourceTime = sourceFile ? sourceFile->LastWriteTime() : 0;
    if (!OpenCache(key, size, temporaryOnly) || !InitArray(m_complete)) {
        DeleteData();
        return 0;
    }
    return 1;
}

int CRasterData::CreateFirstLavel() {
    if (!m_firstLevelApart || m_apartData) return 1;
    if (!m_header) return 0;
    const int64_t bytes = int64_t{m_width} * m_height;
    std::string name = GetNotExistFileName(nullptr).GetString();
    void* data = name.empty() ? nullptr : m_apartMap.Create(name, bytes, 1);
    if (!data) {
        std::string t = GetNotExistFileName(plat::TempFolder().c_str()).GetString();
        data = t.empty() ? nullptr : m_apartMap.Create(t, bytes, 1);
    }
    if (!data) return 0;
    m_apartData = static_cast<unsigned char*>(data);
    m_levels[0].Init(m_apartData, m_width, m_height, 1, 0);
    return 1;
}

int CRasterData::ReOpenToWrite() {
    if (!m_header) return 0;
    if (!m_readOnly) return 1;
    const std::string name = m_map.GetFileName();
    m_map.Close();
    m_header = nullptr;
    auto* data = static_cast<unsigned char*>(m_map.Open(name, 0, 1));
    int ok = 1;
    if (!data) {
        ok = 0;
        data = static_cast<unsigned char*>(m_map.Open(name, 0, 0));
        if (!data) return 0;
    } else {
        m_readOnly = 0;
    }
    m_header = reinterpret_cast<PyramidCacheHeader*>(data);
    if (!InitArray(0)) {
        m_map.Close();
        m_header = nullptr;
        return 0;
    }
    return ok;
}
