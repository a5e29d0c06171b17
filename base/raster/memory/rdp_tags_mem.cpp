// Tags of CMemoryMapRDP: the mapped file's records and the two owned in-memory sets.
#include <algorithm>
#include <climits>
#include <cstring>

#include "MemoryMapRDP.h"
#include "RDPTags.h"

namespace {

// Finds, stores, lists and copies the tag records of a raster's two sets, chosen by index 0 or 1.
// Set 0 can draw on two sources, the mapped file through the offsets in m_mapFileTags and the byte
// vectors in m_aMapTags[0], while set 1 has vectors alone. GetTag and GetTagData search through
// pFindTag, which looks at the file first, so SetTag and DeleteTag also drop the file entry of set
// 0. Lists carry pointers into the live records, not copies.
bool bValidIndex(int index) {
    return index == 0 || index == 1;
}

// A file record opens with its own length as an int32, counted from the record's first byte. It is
// read with memcpy because the offset need not be aligned.
int32_t iRecordLength(const uint8_t* record) {
    int32_t length;
    std::memcpy(&length, record, sizeof length);
    return length;
}

// The copy filter of the tag lists.
bool bPasses(int id, const void* record, int64_t size, int firstId, int lastId, int copyOnly) {
    if (id < firstId || id > lastId) return false;
    // Ids below kRDPFirstCopyableTag pass without a look at their bytes; from there on the record
    // itself decides, and only when copyOnly is set.
    return !copyOnly || id < kRDPFirstCopyableTag || bRDPIsCopyTag(id, record, size);
}

}  // namespace

// The index must be checked by the caller, since it selects the array element directly. size is
// written only when a record is found.
const uint8_t* CMemoryMapRDP::pFindTag(int index, int id, int64_t& size) const {
    if (index == 0) {
        const auto* base = static_cast<const uint8_t*>(m_FileMap.AdresData());
        const auto f = m_mapFileTags.find(id);
        if (base && f != m_mapFileTags.end()) {
            size = iRecordLength(base + f->second);
            return base + f->second;
        }
    }
    const auto m = m_aMapTags[index].find(id);
    if (m == m_aMapTags[index].end()) return nullptr;
    size = static_cast<int64_t>(m->second.size());
    return m->second.data();
}

int CMemoryMapRDP::GetTag(int index, int id, int64_t size, void* buffer) const {
    if (!bValidIndex(index) || size < 0) return 0;
    int64_t have = 0;
    const uint8_t* record = pFindTag(index, id, have);
    if (!record) return 0;
    const bool inFile = index == 0 && m_mapFileTags.count(id);
    // A file record shorter than asked is copied as far as it goes but reported as missing.
    if (inFile) {
        // With 64 bytes asked and a 40-byte record, 40 bytes are written, the last 24 of the
        // buffer stay as they were and the result is 0.
        std::memcpy(buffer, record, static_cast<size_t>(std::min(size, have)));
        return have >= size ? 1 : 0;
    }
    if (have < size) return 0;
    std::memcpy(buffer, record, static_cast<size_t>(size));
    return 1;
}

void* CMemoryMapRDP::GetTagData(int index, int id, int64_t size) const {
    if (!bValidIndex(index)) return nullptr;
    int64_t have = 0;
    const uint8_t* record = pFindTag(index, id, have);
    return record && have >= size ? const_cast<uint8_t*>(record) : nullptr;
}

void CMemoryMapRDP::SetTag(int index, int id, int64_t size, const void* data) {
    if (!bValidIndex(index) || size <= 0 || !data) return;
    // Forgets the offset only; the mapped bytes stay. Left in place, the entry would hide the new
    // record, as pFindTag tries the file first.
    if (index == 0) m_mapFileTags.erase(id);
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The new vector is filled before the old one is replaced, so data may point into the record
    // being overwritten. Pointers obtained earlier for this id are stale afterwards.
    m_aMapTags[index][id] = std::vector<uint8_t>(bytes, bytes + size);
}

void CMemoryMapRDP::DeleteTag(int index, int id) {
    if (!bValidIndex(index)) return;
    if (index == 0) m_mapFileTags.erase(id);
    m_aMapTags[index].erase(id);
}

void CMemoryMapRDP::TraceTagMap(int) const {}

// Merges into list without clearing it. The result counts the records that passed, so it can
// exceed the growth of the list when an id was already there.
int CMemoryMapRDP::iGetTags(std::vector<TagMemInfo>& list, int index, int firstId, int lastId,
                            int copyOnly) const {
    if (!bValidIndex(index)) return 0;
    int count = 0;
    const auto* base = static_cast<const uint8_t*>(m_FileMap.AdresData());
    if (index == 0 && base) {
        for (const auto& [id, offset] : m_mapFileTags) {
            const uint8_t* record = base + offset;
            const int64_t size = iRecordLength(record);
            if (!bPasses(id, record, size, firstId, lastId, copyOnly)) continue;
            s_CheckAndAdd(list, TagMemInfo{id, const_cast<uint8_t*>(record), size});
            ++count;
        }
    }
    for (const auto& [id, record] : m_aMapTags[index]) {
        const auto size = static_cast<int64_t>(record.size());
        if (!bPasses(id, record.data(), size, firstId, lastId, copyOnly)) continue;
        s_CheckAndAdd(list, TagMemInfo{id, const_cast<uint8_t*>(record.data()), size});
        ++count;
    }
    return count;
}

int CMemoryMapRDP::iSetTags(int index, const std::vector<TagMemInfo>& list) {
    if (!bValidIndex(index)) return 0;
    for (const TagMemInfo& t : list) SetTag(index, t.id, t.size, t.data);
    return static_cast<int>(list.size());
}

int CMemoryMapRDP::iCopyTagsFrom(const CMemoryMapRDP& source, int sourceIndex, int destinationIndex,
                                 int firstId, int lastId, int copyOnly) {
    if (!bValidIndex(sourceIndex) || !bValidIndex(destinationIndex)) return 0;
    // Gathered first: storing into this raster may change the source's maps.
    std::vector<TagMemInfo> tags;
    source.iGetTags(tags, sourceIndex, firstId, lastId, copyOnly);
    // The list points into the source's records. When source is this object, SetTag replaces those
    // very vectors, so the bytes are duplicated before the first store.
    std::vector<std::vector<uint8_t>> copies;
    copies.reserve(tags.size());
    for (const TagMemInfo& t : tags) {
        const auto* bytes = static_cast<const uint8_t*>(t.data);
        copies.emplace_back(bytes, bytes + t.size);
    }
    int count = 0;
    for (size_t i = 0; i < tags.size(); ++i) {
        SetTag(destinationIndex, tags[i].id, tags[i].size, copies[i].data());
        ++count;
    }
    return count;
}

// Works on a given table and base, with no fallback to memory records. Unlike GetTag, a record
// that is too short leaves the buffer untouched.
int CMemoryMapRDP::s_bGetTag(const FileTagMap& map, const unsigned char* base, int id, int64_t size,
                             void* buffer) {
    if (!base) return 0;
    const auto f = map.find(id);
    if (f == map.end() || iRecordLength(base + f->second) < size || size < 0) return 0;
    std::memcpy(buffer, base + f->second, static_cast<size_t>(size));
    return 1;
}

int64_t CMemoryMapRDP::s_GetTagOffset(const FileTagMap& map, const unsigned char* base, int id) {
    if (!base) return 0;
    const auto f = map.find(id);
    return f == map.end() ? 0 : f->second;
}

// Keeps ids unique by a linear search: a known id keeps its place and takes the new pointer and
// size together.
void CMemoryMapRDP::s_CheckAndAdd(std::vector<TagMemInfo>& list, const TagMemInfo& element) {
    for (TagMemInfo& t : list) {
        if (t.id == element.id) {
            t.data = element.data;
            t.size = element.size;
            return;
        }
    }
    list.push_back(element);
}
