#include "RecentFiles.h"

#include "FrameStrings.h"
#include "GlobalSettings.h"
#include "plat/settings.h"
#include "plat/ui/msgbox.h"

namespace {

std::string lastFilesKey() {
    return std::string(AppRegKey) + "\\Viewer\\LastFiles";
}

const char* const kNames[3] = {"files_1", "files_2", "files_3"};

}  // namespace

int RecentFiles::Load() {
    const plat::SettingsStore store = plat::SettingsStore::User();
    const std::string key = lastFilesKey();
    int read = 0;
    for (int i = 0; i < 3; ++i) {
        std::string v;
        if (store.GetString(key, kNames[i], v) == plat::kOk && !v.empty()) {
            if (v.size() > 4095) v.resize(4095);
            m_entries[i] = v;
            read = 1;
        }
    }
    return read;
}

int RecentFiles::Save(const std::string& entry) {
    if (entry.empty()) return 0;
    for (const auto& e : m_entries)
        if (e == entry) return 0;
    m_entries[2] = m_entries[1];
    m_entries[1] = m_entries[0];
    m_entries[0] = entry;
    plat::SettingsStore store = plat::SettingsStore::User();
    const std::string key = lastFilesKey();
    bool ok = store.CreateKey(key) == plat::kOk;
    for (int i = 0; ok && i < 3; ++i)
        ok = store.SetString(key, kNames[i], m_entries[i], false) == plat::kOk;
    if (!ok) {
        ::MessageBox(nullptr, FrameString(kStrRegisterWriteError).c_str(),
                     FrameString(kStrViewer).c_str(), MB_OK);
        return 0;
    }
    return 1;
}

bool IsRgbEntry(const std::string& entry) {
    return entry.find("'3'") != std::string::npos;
}

std::string MakeRgbEntry(const std::string& red, const std::string& green,
                         const std::string& blue) {
    return "'3'" + red + "'" + green + "'" + blue;
}

bool SplitRgbEntry(const std::string& entry, std::string& red, std::string& green,
                   std::string& blue) {
    size_t q[4];
    size_t from = 0;
    for (size_t& p : q) {
        p = entry.find('\'', from);
        if (p == std::string::npos) return false;
        from = p + 1;
    }
    red = entry.substr(q[1] + 1, q[2] - q[1] - 1);
    green = entry.substr(q[2] + 1, q[3] - q[2] - 1);
    blue = entry.substr(q[3] + 1);
    return true;
}

std::string StringToMenuFile(const std::string& entry) {
    std::string r, g, b;
    if (IsRgbEntry(entry) && SplitRgbEntry(entry, r, g, b)) return r + "->RGB";
    return entry;
}
