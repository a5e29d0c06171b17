#pragma once
// Optional event log of one program run: an XML file with a header element, one element
// per recorded event and a closing element. Off unless <AppRegKey>\Viewer\CreateLog is 1
// and <AppRegKey>\General\LogPassName names the file; the run's start time is inserted
// before the file name's extension. One process-wide lock serialises every operation.
#include <cstdint>
#include <string>

#include "plat/mfc/cstring.h"

class BLog {
public:
    // Reads the settings and, when logging is on, writes the header.
    BLog();
    BLog(const BLog& other);  // copies the fields; touches no file
    BLog& operator=(const BLog& other);
    // Writes the closing element when logging is on.
    ~BLog();

    // 0 logging on, 1 CreateLog missing or 0, 2 LogPassName missing or empty, -1 no
    // settings key, -1000 failure; every result but 0 switches logging off.
    int iReadData();
    int iGetUseLogs() const { return m_iEnabled; }
    const CString& GetFileName() const { return m_strFileName; }

    void CreateLog();
    void CloseLog();

    // 1 when logging is off, 0 written, -2 the file cannot be opened, -1000 failure.
    // The body, when not empty, becomes the element's content.
    int iRecordToLog(std::wstring& tag, std::wstring& message, std::wstring body);
    // The same with UTF-8 texts.
    int iRecordToLog(const char* tag, const char* message, const char* body);

private:
    int64_t m_i64StartTime;  // seconds since 1970 (UTC)
    int m_iEnabled;
    CString m_strFileName;
};

// The process-wide log; null before g_CreateBLog and after g_DestroyBLog.
BLog* g_GetBLog();
// Create and destroy the process-wide log (library attach and detach).
void g_CreateBLog();
void g_DestroyBLog();

namespace blog_detail {
// Test hook: the clock of the log in seconds since 1970 (null restores the system clock).
void SetClock(int64_t (*now)());
}  // namespace blog_detail
