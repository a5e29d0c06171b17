/*
 * Finds tile files, packs their relative paths into an index with one slot per whole-degree cell,
 * and reads single slots back with bounds checks. Paths found by SearchFiles go to BuildSrtmIndex,
 * which gets the cell from SrtmCell and drops what InsideFolder refuses; WriteIndex then stores
 * the bytes. EntryPath repeats the InsideFolder test when reading, because an index on disk may
 * hold any bytes. The functions share no state.
 */
#include "dem_index.h"

#include <cstdio>
#include <cstring>

#include "plat/files.h"
#include "plat/staged_file.h"
#include "plat/status.h"

namespace dem_index {

int SearchFiles(const char* pattern, std::vector<std::string>& files, int recurse) {
    if (!pattern) return 0;
    const std::string full = plat::NormalizePath(pattern);
    const std::string folder = plat::PathFolder(full);
    if (folder.empty()) return 0;
    const std::string mask = plat::PathFileName(full);
    if (recurse) {
        for (const plat::FileEntry& e : plat::FindFiles(plat::JoinPath(folder, "*.*"), true))
            if (e.isDirectory && !e.name.empty() && e.name[0] != '.')
                SearchFiles(plat::JoinPath(e.path, mask).c_str(), files, recurse);
    }
    // Files of this folder are added after those of its subfolders, so when both hold a tile of
    // one cell, BuildSrtmIndex keeps the one nearer the top.
    for (const plat::FileEntry& e : plat::FindFiles(full, true))
        if (!e.isDirectory) files.push_back(plat::JoinPath(folder, e.name));
    return 1;
}

bool SrtmCell(const std::string& path, int& lat, int& lon) {
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.size() < 7) return false;
    auto digit = [&](size_t i) { return name[i] >= '0' && name[i] <= '9'; };
    if ((name[0] != 'N' && name[0] != 'S') || (name[3] != 'E' && name[3] != 'W')) return false;
    for (size_t i : {1u, 2u, 4u, 5u, 6u})
        if (!digit(i)) return false;
    // S05W060.hgt gives 5 and 60 here, and the letters then turn them into -5 and -60.
    lat = (name[1] - '0') * 10 + (name[2] - '0');
    lon = (name[4] - '0') * 100 + (name[5] - '0') * 10 + (name[6] - '0');
    if (name[0] == 'S') lat = -lat;
    if (name[3] == 'W') lon = -lon;
    return lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180;
}

bool InsideFolder(const std::string& relative) {
    if (relative.empty() || relative[0] == '/' || relative[0] == '\\') return false;
    size_t start = 0;
    while (start <= relative.size()) {
        const size_t end = relative.find_first_of("/\\", start);
        const std::string part = relative.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Only a whole part counts: a/../b is refused, while a..b/c passes.
        if (part == "..") return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

std::vector<uint8_t> BuildSrtmIndex(const std::string& folder, const std::vector<std::string>& paths) {
    constexpr int kEntries = 65341;
    std::vector<int32_t> table(kEntries, 0);
    std::vector<uint8_t> names;
    const std::string prefix = plat::NormalizePath(folder);
    for (const std::string& path : paths) {
        int lat = 0, lon = 0;
        if (!SrtmCell(path, lat, lon)) continue;
        const std::string normal = plat::NormalizePath(path);
        if (normal.compare(0, prefix.size(), prefix) != 0) continue;
        std::string rel = normal.substr(prefix.size());
        while (!rel.empty() && rel[0] == '/') rel.erase(0, 1);
        if (!InsideFolder(rel)) continue;
        // Rows of 361 longitudes, from the south pole up: N47E011 goes to 137 * 361 + 191 = 49648.
        // Offsets count from the start of the file, so the first name lies at 261364 and 0 can
        // only mean an empty cell.
        table[(lat + 90) * 361 + (lon + 180)] = static_cast<int32_t>(kEntries * 4 + names.size());
        names.insert(names.end(), rel.begin(), rel.end());
        names.push_back(0);
    }
    const size_t tableBytes = static_cast<size_t>(kEntries) * 4;
    std::vector<uint8_t> out(tableBytes + names.size());
    std::memcpy(out.data(), table.data(), tableBytes);  // little-endian host
    if (!names.empty()) std::memcpy(out.data() + tableBytes, names.data(), names.size());
    return out;
}

bool EntryPath(const uint8_t* index, int64_t length, int entry, int64_t tableBytes, std::string& relative) {
    if (!index || entry < 0 || int64_t(entry + 1) * 4 > tableBytes || tableBytes > length) return false;
    int32_t offset = 0;
    std::memcpy(&offset, index + int64_t(entry) * 4, 4);
    // Refuses the 0 of an empty cell and negative offsets too, and keeps length - offset positive
    // for the search below.
    if (offset < tableBytes || offset >= length) return false;
    const void* end = std::memchr(index + offset, 0, static_cast<size_t>(length - offset));
    if (!end) return false;
    relative.assign(reinterpret_cast<const char*>(index + offset), static_cast<const uint8_t*>(end) - (index + offset));
    // relative is already overwritten when this gives false, so callers must go by the result.
    return InsideFolder(relative);
}

bool WriteIndex(const std::string& path, const std::vector<std::pair<const void*, size_t>>& parts) {
    plat::StagedFile staged;
    std::FILE* out = staged.Open(path) == plat::kOk ? staged.Stream() : nullptr;
    if (!out) return false;
    // A short write returns before Commit, so a partial index is not put in place.
    for (const auto& [bytes, size] : parts)
        if (size && std::fwrite(bytes, 1, size, out) != size) return false;
    return staged.Commit() == plat::kOk;
}

}  // namespace dem_index
