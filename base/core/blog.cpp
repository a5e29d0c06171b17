/*
 * Keeps one process-wide XML log whose switch and file name come from the user's settings.
 * Constructing the log reads the settings and starts the file, iRecordToLog appends one element
 * per call, and the destructor appends the closing element, so the document is complete only after
 * g_DestroyBLog. The file is opened anew for each write, and one lock covers reading the settings
 * and writing the file. When the settings do not yield a usable log, the object still exists but
 * its records are dropped.
 */
#include "BLog.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include "BXMLElement.h"
#include "BXMLFormat.h"
#include "GlobalSettings.h"
#include "plat/file_checks.h"
#include "plat/settings.h"
#include "plat/sync.h"
#include "plat/text.h"
#include "plat/time.h"

namespace {

int64_t SystemNow() {
    return plat::UnixTimeMs() / 1000;
}

// The start time and the stamps of records are read through this pointer, so SetClock can replace
// the time source; null brings the system clock back.
int64_t (*g_clock)() = SystemNow;

plat::CriticalSection& LogLock() {
    static plat::CriticalSection lock;
    return lock;
}

std::unique_ptr<BLog>& TheLog() {
    static std::unique_ptr<BLog> log;
    return log;
}

std::wstring Stamp(int64_t t) {
    return BXMLElementW::s_wstrFromDateTime(t, iGetCurrentTimeZoneInMinutes(), 0);
}

// Markup characters of caller texts are escaped, so that no text can end the element or its
// attribute early. A tag keeps its quotes: it may carry attributes after its name.
// Opens path in mode and writes the text as UTF-8 in one call; false when it cannot open.
// A FIFO or device named as the log is neither opened nor waited on.
bool WriteText(const CString& path, const char* mode, const std::wstring& text) {
    if (!plat::bOutputTargetAllowed(static_cast<const char*>(path))) return false;
    std::FILE* f = std::fopen(path, mode);
    if (!f) return false;
    const std::string utf8 = plat::WideToUtf8(text);
    std::fwrite(utf8.data(), 1, utf8.size(), f);
    std::fclose(f);
    return true;
}

// "_%Y-%m-%dT%H-%M-%S" of the local time of t.
std::string FileStamp(int64_t t) {
    // The clock counts seconds while the conversion takes milliseconds, hence the factor 1000.
    // Hyphens between the time fields keep the stamp usable in file names where a colon is not
    // allowed.
    const plat::SystemTime st = plat::UtcToLocal(plat::FromUnixMs(t * 1000));
    char buf[32];
    std::snprintf(buf, sizeof buf, "_%04d-%02d-%02dT%02d-%02d-%02d", st.year, st.month, st.day,
                  st.hour, st.minute, st.second);
    return buf;
}

}  // namespace

namespace blog_detail {
void SetClock(int64_t (*now)()) {
    g_clock = now ? now : SystemNow;
}
}  // namespace blog_detail

// The start time must be set before iReadData, which builds the file name from it; the same time
// goes into the root element.
BLog::BLog() : m_i64StartTime(g_clock()), m_iEnabled(0) {
    iReadData();
    if (m_iEnabled && !m_strFileName.IsEmpty()) CreateLog();
}

BLog::BLog(const BLog& other) = default;
BLog& BLog::operator=(const BLog& other) = default;

BLog::~BLog() {
    if (m_iEnabled && !m_strFileName.IsEmpty()) CloseLog();
}

// Returns 0 when logging is on and a name is set, -1 without the Viewer key, 1 when logging is
// switched off, 2 without a file name and -1000 after an exception.
int BLog::iReadData() {
    std::lock_guard lock(LogLock());
    int result = -1000;
    try {
        const auto store = plat::SettingsStore::User();
        plat::SettingsKey viewer;
        if (viewer.Open(store, std::string(AppRegKey) + "\\Viewer") != plat::kOk) {
            result = -1;
        } else {
            plat::SettingsValue value;
            m_iEnabled = 0;
            if (viewer.GetValue("CreateLog", value) == plat::kOk && value.data.size() == 4) {
                uint32_t word = 0;
                // Assembles the number from its lowest byte up, whatever the byte order of the
                // machine: 1, 0, 0, 0 gives 1. A value of another size leaves logging off.
                for (int i = 0; i < 4; ++i) word |= static_cast<uint32_t>(value.data[i]) << (8 * i);
                m_iEnabled = static_cast<int>(word);
            }
            std::string name;
            plat::SettingsKey general;
            if (!m_iEnabled) {
                result = 1;
            } else if (general.Open(store, std::string(AppRegKey) + "\\General") != plat::kOk ||
                       general.GetString("LogPassName", name) != plat::kOk || name.empty()) {
                result = 2;
            } else {
                const int dot = iGetPointIndexForFileNameWOExt(name.c_str());
                const std::string stamp = FileStamp(m_i64StartTime);
                // The stamp goes in front of the extension, so each start gets a name of its own
                // down to the second: "run.xml" with dot 3 becomes "run", the stamp, then ".xml".
                // A negative dot puts the stamp at the end.
                m_strFileName =
                    dot < 0 ? name + stamp : name.substr(0, dot) + stamp + name.substr(dot);
                result = 0;
            }
        }
    } catch (...) {
        result = -1000;
    }
    // Clearing both fields gives the constructor, the destructor and iRecordToLog the same "off"
    // state after any nonzero result.
    if (result != 0) {
        m_iEnabled = 0;
        m_strFileName.Empty();
    }
    return result;
}

void BLog::CreateLog() {
    // The lock is taken here because iReadData has already released its own when the constructor
    // gets to this call.
    std::lock_guard lock(LogLock());
    const std::wstring text = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<logs datetime=\"" +
                              Stamp(m_i64StartTime) + L"\" numCPU=\"" +
                              std::to_wstring(std::thread::hardware_concurrency()) + L"\">\n";
    WriteText(m_strFileName, "wb", text);
}

void BLog::CloseLog() {
    std::lock_guard lock(LogLock());
    WriteText(m_strFileName, "ab",
              L"  <CloseApplication datetime=\"" + Stamp(g_clock()) + L"\"/>\n</logs>\n");
}

// Returns 0 when written, 1 when logging is off, -2 when the file cannot be opened and -1000 after
// an exception.
int BLog::iRecordToLog(std::wstring& tag, std::wstring& message, std::wstring body) {
    if (!m_iEnabled || m_strFileName.IsEmpty()) return 1;
    std::lock_guard lock(LogLock());
    try {
        std::wstring line = L"  <" + wstrEscapeXml(tag, false) + L" message=\"" +
                            wstrEscapeXml(message, true) + L"\" datetime=\"" + Stamp(g_clock());
        if (body.empty()) {
            line += L"\"/>\n";
        } else {
            // The end tag takes only the name, without attributes: the tag Load mode="x" is closed
            // by Load. Without a space, find gives npos and substr keeps the whole tag.
            const std::wstring name = tag.substr(0, tag.find(L' '));
            line +=
                L"\">" + wstrEscapeXml(body, false) + L"</" + wstrEscapeXml(name, false) + L">\n";
        }
        return WriteText(m_strFileName, "ab", line) ? 0 : -2;
    } catch (...) {
        return -1000;
    }
}

int BLog::iRecordToLog(const char* tag, const char* message, const char* body) {
    // Skips the text conversion when logging is off; the wide overload checks again, including the
    // file name.
    if (!m_iEnabled) return 1;
    std::wstring t = plat::Utf8ToWide(tag ? tag : "");
    std::wstring m = plat::Utf8ToWide(message ? message : "");
    return iRecordToLog(t, m, plat::Utf8ToWide(body ? body : ""));
}

BLog* g_GetBLog() {
    // Null before g_CreateBLog and after g_DestroyBLog, so callers have to test the pointer.
    return TheLog().get();
}

void g_CreateBLog() {
    // A second call keeps the existing log, and with it the file already started.
    if (!TheLog()) TheLog() = std::make_unique<BLog>();
}

void g_DestroyBLog() {
    TheLog().reset();
}
