/*
 * Keeps the viewer settings in process-wide atomics and offers small helpers for splitting paths,
 * testing files and moving raw arrays to and from disk. LoadViewerSettings copies the user's
 * settings store into the atomics; the paired getters and setters then work on memory alone, so a
 * changed value is not written back from here. Path helpers take null as an empty path, and those
 * that touch the disk normalize the path first. The file helpers report failure through their
 * return values.
 */
#include "GlobalSettings.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "plat/file_checks.h"
#include "plat/files.h"
#include "plat/settings.h"
#include "plat/status.h"

// Base of the settings key. LoadViewerSettings appends "\\Viewer" on each call, so a change to
// this text takes effect at the next load.
char AppRegKey[100] = "SOFTWARE\\Quorvane Darur";
char AppName[50] = "Darur";

namespace {

// One viewer setting: its registry value name, default and current value.
struct ViewerSetting {
    const char* name;
    // Used whenever the store has no usable value, and equal to the initial value in the table, so
    // getters give sensible answers before any load.
    int fallback;
    std::atomic<int> value;
};

// These are indexes into g_settings, so both lists must keep the same order. kSettings stays last
// because it sizes the table.
enum {
    kHistBackground,
    kScrollWORead,
    kNoFirstLavel,
    kShowPixel,
    kCreateLog,
    kPointsInStats,
    kSettings
};

ViewerSetting g_settings[kSettings] = {
    {"HistBackgroundIndex", -1, -1},
    {"ScrollWORead", 1, 1},
    {"NoFirstLavel", 0, 0},
    {"ShowPixel", 1, 1},
    {"CreateLog", 0, 0},
    {"NumberPointInStats", 0, 0},
};

std::atomic<void*> g_dlgLinkMaster{nullptr};

// Relaxed order is enough because each setting stands alone; no other data is published through
// it.
int Get(int i) {
    return g_settings[i].value.load(std::memory_order_relaxed);
}
void Set(int i, int v) {
    g_settings[i].value.store(v, std::memory_order_relaxed);
}

// Position of the last dot of the file name, -1 when the name has none.
int PointIndex(std::string_view p) {
    const std::string name = plat::PathFileName(p);
    const size_t dot = name.rfind('.');
    // Turns the dot's place in the name into its place in the whole path. For "a.b/run.xml" that
    // is 11 - 7 + 3 = 7, and the folder's dot is not considered.
    return dot == std::string::npos ? -1 : static_cast<int>(p.size() - name.size() + dot);
}

std::string NativePath(const char* path) {
    return plat::NormalizePath(path ? path : "");
}

}  // namespace

int HistBackgroundIndex() {
    return Get(kHistBackground);
}
void HistBackgroundIndex(int v) {
    Set(kHistBackground, v);
}
int ScrollWORead() {
    return Get(kScrollWORead);
}
void ScrollWORead(int v) {
    Set(kScrollWORead, v);
}
int NoFirstLavel() {
    return Get(kNoFirstLavel);
}
void NoFirstLavel(int v) {
    Set(kNoFirstLavel, v);
}
int ShowPixel() {
    return Get(kShowPixel);
}
void ShowPixel(int v) {
    Set(kShowPixel, v);
}
int CreateLog() {
    return Get(kCreateLog);
}
void CreateLog(int v) {
    Set(kCreateLog, v);
}
int NumberPointInStats() {
    return Get(kPointsInStats);
}
void NumberPointInStats(int v) {
    Set(kPointsInStats, v);
}
// The pointer is only stored and handed back, neither used nor freed here, so its lifetime is the
// caller's concern.
void* PointerDlgLinkMaster() {
    return g_dlgLinkMaster.load();
}
void PointerDlgLinkMaster(void* dialog) {
    g_dlgLinkMaster.store(dialog);
}

void LoadViewerSettings() {
    plat::SettingsKey key;
    const bool open =
        key.Open(plat::SettingsStore::User(), std::string(AppRegKey) + "\\Viewer") == plat::kOk;
    for (auto& s : g_settings) {
        plat::SettingsValue v;
        int value = s.fallback;
        // One to four bytes are accepted and joined lowest byte first: 01 02 becomes 0x0201, that
        // is 513. Anything empty or longer falls back to the default.
        if (open && key.GetValue(s.name, v) == plat::kOk && !v.data.empty() && v.data.size() <= 4) {
            uint32_t word = 0;
            for (size_t i = 0; i < v.data.size(); ++i)
                word |= static_cast<uint32_t>(v.data[i]) << (8 * i);
            value = static_cast<int>(word);
        }
        // Stored even when nothing was read, so a reload also resets settings missing from the
        // store and discards what their setters had put there.
        s.value.store(value);
    }
}

CString GetFileExt(const char* path) {
    const std::string_view p = path ? path : "";
    const int dot = PointIndex(p);
    // The dot belongs to the extension: "run.tar.gz" gives ".gz".
    return dot < 0 ? CString() : CString(p.substr(dot));
}

CString GetFileNameWOExt(const char* path) {
    const std::string_view p = path ? path : "";
    const int dot = PointIndex(p);
    // The folder is kept: "a.b/run.xml" gives "a.b/run".
    return CString(dot < 0 ? p : p.substr(0, dot));
}

CString GetFileNameWOPath(const char* path) {
    return CString(plat::PathFileName(path ? path : "").c_str());
}

CString GetFilePathWOName(const char* path) {
    // The text before the last separator as written; the whole path when it has none.
    const std::string_view p = path ? path : "";
    const size_t name = plat::PathFileName(p).size();
    // The extra 1 drops the separator: "logs/run.xml" keeps 12 - 7 - 1 = 4 characters, "logs".
    return CString(name == p.size() ? p : p.substr(0, p.size() - name - 1));
}

int iGetPointIndexForFileNameWOExt(const CString& path) {
    return PointIndex(path.str());
}
int iGetPointIndexForFileNameWOExt(const char* path) {
    return PointIndex(path ? path : "");
}

int IsFileExist(const char* path) {
    const std::string p = NativePath(path);
    if (p.empty()) return 0;
    // Only wildcards in the file name start a search; one in a folder name is left to the plain
    // existence test.
    if (plat::PathFileName(p).find_first_of("*?") == std::string::npos)
        return plat::FileExists(p) ? 1 : 0;
    return plat::FindFiles(p).empty() ? 0 : 1;
}

int64_t i64GetFileSize(const char* path) {
    plat::InputFile in;
    // A file that cannot be opened gives -1, which keeps it apart from an empty one.
    return in.Open(NativePath(path)) == plat::kOk ? in.Size() : -1;
}

int iWriteFloatArray(float* values, int64_t count, const char* path) {
    std::ofstream out(NativePath(path), std::ios::binary | std::ios::trunc);
    if (!out) return -1;
    if (!out.write(reinterpret_cast<const char*>(&count), sizeof count)) return -10;
    // The file is an 8-byte count followed by the floats, so three values take 20 bytes. A count
    // of zero or less writes the header alone.
    if (count > 0 && (!values || !out.write(reinterpret_cast<const char*>(values),
                                            static_cast<std::streamsize>(count * sizeof(float)))))
        return -20;
    // Buffered data may fail only when it reaches the disk, so success is reported after the
    // flush.
    return out.flush() ? 0 : -20;
}

int iReadFloatArray(float* values, int64_t capacity, const char* path) {
    plat::InputFile in;
    if (in.Open(NativePath(path)) != plat::kOk) return -1;
    int64_t count = 0;
    if (in.ReadAt(0, &count, sizeof count) != static_cast<int64_t>(sizeof count)) return -10;
    // The count is checked against the caller's capacity before anything is read.
    if (count < 1 || count > capacity || !values) return -15;
    const int64_t bytes = count * static_cast<int64_t>(sizeof(float));
    if (in.ReadAt(sizeof count, values, static_cast<size_t>(bytes)) != bytes) return -20;
    return static_cast<int>(count);
}

bool bSaveTraceData(const char* path, bool append, void* data, uint64_t size) {
    // Tested before the file is opened, since opening without append would already have emptied
    // it.
    if (!data || size == 0) return false;
    std::ofstream out(NativePath(path),
                      std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    if (!out) return false;
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out.flush());
}
