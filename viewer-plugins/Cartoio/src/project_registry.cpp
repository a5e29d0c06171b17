// The project values of the per-user settings: the default project and the recent list.
#include <algorithm>
#include <cstdio>

#include "GlobalSettings.h"
#include "KZRegKey.h"
#include "MapProject.h"
#include "ResourceStrings.h"
#include "plat/ui/msgbox.h"

namespace {

constexpr int kRegistryWriteString = 211;
constexpr int kMisses = 4;

std::string KeyPath() { return std::string(AppRegKey) + "\\Viewer\\Map\\Shape"; }

std::string Name(int k) { return "Project" + std::to_string(k); }

void WriteError() {
    RMessageBox(static_cast<HWND>(nullptr), static_cast<const char*>(GetResourceString(kRegistryWriteString)), "MAP",
                MB_OK);
}

// The recent values in order with their value numbers.
std::vector<std::pair<int, std::string>> ReadRecent(CKZRegKey& key) {
    std::vector<std::pair<int, std::string>> values;
    for (int k = 0, misses = 0; misses < kMisses; ++k) {
        CString v;
        if (!key.GetStringValue(v, Name(k).c_str())) {
            ++misses;
            continue;
        }
        values.emplace_back(k, static_cast<const char*>(v));
    }
    return values;
}

}  // namespace

std::string ReadDefaultProject() { return static_cast<const char*>(getRegistryStrKey("Viewer\\Map\\Shape", "DefaultProject")); }

std::vector<std::string> ReadRecentProjects() {
    std::vector<std::string> out;
    CKZRegKey key;
    if (!key.Open(HKEY_CURRENT_USER, KeyPath().c_str())) return out;
    for (auto& [k, v] : ReadRecent(key))
        if (!v.empty()) out.push_back(v);
    return out;
}

bool RememberProject(const std::string& project, const std::string& noMap) {
    CKZRegKey key;
    if (!key.Create(HKEY_CURRENT_USER, KeyPath().c_str()) ||
        !key.SetStringValue(project.c_str(), "DefaultProject")) {
        WriteError();
        return false;
    }
    // Existing files, each once, in their order; the project at the end when new.
    std::vector<std::string> kept;
    int lastNumber = -1;
    for (auto& [k, v] : ReadRecent(key)) {
        lastNumber = k;
        if (v.empty() || !IsFileExist(v.c_str())) continue;
        if (std::find(kept.begin(), kept.end(), v) == kept.end()) kept.push_back(v);
    }
    if (project != noMap && std::find(kept.begin(), kept.end(), project) == kept.end()) kept.push_back(project);
    for (int j = 0; j < int(kept.size()); ++j) {
        if (!key.SetStringValue(kept[size_t(j)].c_str(), Name(j).c_str())) {
            WriteError();
            return false;
        }
    }
    // Old values past the compacted list would show again as duplicates.
    for (int j = int(kept.size()); j <= lastNumber; ++j) {
        if (!key.SetStringValue("", Name(j).c_str())) {
            WriteError();
            return false;
        }
    }
    return true;
}
