/*
 * Keeps the viewer's three most recent entries and its last used folders in the per-user settings,
 * and packs three file paths into one entry for a colour image. Load fills m_entries from the
 * store; Save puts a new entry in front and writes all three slots back under the same key. The
 * folder functions are independent of that list and go straight to the store on each call.
 * MakeRgbEntry and SplitRgbEntry are a pair: what the first joins with quotes the second cuts
 * apart again, and StringToMenuFile uses the split for a short menu text.
 */
#include "RecentFiles.h"

#include <array>
#include <vector>

#include "FrameStrings.h"
#include "GlobalSettings.h"
#include "plat/files.h"
#include "plat/settings.h"
#include "plat/ui/msgbox.h"

namespace {

std::string lastFilesKey() {
    return std::string(AppRegKey) + "\\Viewer\\LastFiles";
}

// Slot i of m_entries is stored under kNames[i], so files_1 holds the newest entry.
const char* const kNames[3] = {"files_1", "files_2", "files_3"};

}  // namespace

// Returns 1 if at least one slot was read. A missing or empty value leaves its slot as it was, so
// a gap is not closed up.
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

// Returns 0 for an empty entry, for one already listed and for a failed write. A listed entry
// keeps its place; it does not move to the front.
int RecentFiles::Save(const std::string& entry) {
    if (entry.empty()) return 0;
    for (const auto& e : m_entries)
        if (e == entry) return 0;
    // Shift from the oldest slot up, or a value would be overwritten before it is copied: A, B, C
    // plus D becomes D, A, B, and C drops out.
    m_entries[2] = m_entries[1];
    m_entries[1] = m_entries[0];
    m_entries[0] = entry;
    plat::SettingsStore store = plat::SettingsStore::User();
    const std::string key = lastFilesKey();
    // The first failure stops the remaining writes. The list in memory has already changed by then
    // and is not rolled back.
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

namespace {
// A null name gives the Viewer key itself, a name gives a subkey of it, so each name has its own
// last folder.
std::string lastDirKey(const char* name) {
    std::string key = std::string(AppRegKey) + "\\Viewer";
    if (name) key += std::string("\\") + name;
    return key;
}
}  // namespace

std::string GetLastDir(const char* name) {
    std::string folder;
    if (plat::SettingsStore::User().GetString(lastDirKey(name), "LastDir", folder) != plat::kOk)
        return {};
    if (folder.size() > 1023) folder.resize(1023);
    return folder;
}

// A null folder is stored as an empty string, which GetLastDir returns just as it does when
// nothing is stored.
bool SetLastDir(const char* folder, const char* name) {
    plat::SettingsStore store = plat::SettingsStore::User();
    const std::string key = lastDirKey(name);
    if (store.CreateKey(key) != plat::kOk ||
        store.SetString(key, "LastDir", folder ? folder : "", false) != plat::kOk) {
        ::MessageBox(nullptr, FrameString(kStrRegisterWriteError).c_str(),
                     FrameString(kStrViewer).c_str(), MB_OK);
        return false;
    }
    return true;
}

bool IsRgbEntry(const std::string& entry) {
    // The mark leads the entry; a single path may hold "'3'" anywhere else.
    return entry.rfind("'3'", 0) == 0;
}

// Red "/a", green "/b" and blue "/c" give '3'/a'/b'/c. Quotes inside a path are not escaped, which
// is why SplitRgbEntry may have several cuts to choose from.
std::string MakeRgbEntry(const std::string& red, const std::string& green,
                         const std::string& blue) {
    return "'3'" + red + "'" + green + "'" + blue;
}

// The three outputs are written only when the result is true.
bool SplitRgbEntry(const std::string& entry, std::string& red, std::string& green,
                   std::string& blue) {
    if (!IsRgbEntry(entry)) return false;
    // Without the three characters of the mark, the body /a'/b'/c has its quotes at 2 and 5.
    const std::string body = entry.substr(3);
    std::vector<size_t> quotes;
    for (size_t p = body.find('\''); p != std::string::npos; p = body.find('\'', p + 1))
        quotes.push_back(p);
    if (quotes.size() < 2) return false;
    // Paths may hold quotes themselves: of the ways to cut the entry in three, the one whose
    // three files exist wins, then the one whose three parts start alike (absolute paths),
    // then the first two quotes.
    const auto parts = [&](size_t i, size_t j) {
        return std::array<std::string, 3>{body.substr(0, quotes[i]),
                                          body.substr(quotes[i] + 1, quotes[j] - quotes[i] - 1),
                                          body.substr(quotes[j] + 1)};
    };
    const auto exists = [](const std::string& p) { return !p.empty() && plat::FileSize(p) >= 0; };
    const auto alike = [](const std::array<std::string, 3>& c) {
        return !c[0].empty() && (c[0][0] == '/' || c[0][0] == '\\') && !c[1].empty() &&
               !c[2].empty() && c[1][0] == c[0][0] && c[2][0] == c[0][0];
    };
    std::array<std::string, 3> chosen = parts(0, 1);
    bool found = false;
    // The first pass tries every cut for existing files before the second looks at leading
    // slashes. With none of the files present, /a'b'/c'/d is cut into /a'b, /c and /d, the only
    // cut whose parts all start with a slash.
    for (int pass = 0; pass < 2 && !found; ++pass)
        for (size_t i = 0; i + 1 < quotes.size() && !found; ++i)
            for (size_t j = i + 1; j < quotes.size() && !found; ++j) {
                const std::array<std::string, 3> c = parts(i, j);
                if (pass == 0 ? (exists(c[0]) && exists(c[1]) && exists(c[2])) : alike(c)) {
                    chosen = c;
                    found = true;
                }
            }
    red = chosen[0];
    green = chosen[1];
    blue = chosen[2];
    return true;
}

// Only the red path is shown for a colour entry; one that cannot be split is returned unchanged.
std::string StringToMenuFile(const std::string& entry) {
    std::string r, g, b;
    if (IsRgbEntry(entry) && SplitRgbEntry(entry, r, g, b)) return r + "->RGB";
    return entry;
}
