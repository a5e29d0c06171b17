#pragma once
// Settings root, application name, the viewer settings every module reads, and the small
// path and file functions of all modules.
#include <cstdint>

#include "plat/mfc/cstring.h"

// "SOFTWARE\Quorvane Darur": root of every per-user setting.
extern char AppRegKey[100];
// "Darur" until InitAllStructs names the program; caption of message boxes.
extern char AppName[50];

// Viewer settings of the running process. The setters do not store anything.
int HistBackgroundIndex();
void HistBackgroundIndex(int value);
int ScrollWORead();
void ScrollWORead(int value);
int NoFirstLavel();
void NoFirstLavel(int value);
int ShowPixel();
void ShowPixel(int value);
int CreateLog();
void CreateLog(int value);
int NumberPointInStats();
void NumberPointInStats(int value);
void* PointerDlgLinkMaster();
void PointerDlgLinkMaster(void* dialog);

// Reads the six viewer settings from <AppRegKey>\Viewer; a missing key or value, or one
// longer than 4 bytes, gives the default. Called when the library attaches.
void LoadViewerSettings();

// Paths: a separator is '\' or '/'; the extension dot is the last '.' after the last one.
CString GetFileExt(const char* path);
CString GetFileNameWOExt(const char* path);
CString GetFileNameWOPath(const char* path);
CString GetFilePathWOName(const char* path);
int iGetPointIndexForFileNameWOExt(const CString& path);
int iGetPointIndexForFileNameWOExt(const char* path);
// 1 when a file-system entry matches path (wildcards * and ? allowed in its last part).
int IsFileExist(const char* path);

// Size in bytes, -1 when the file cannot be opened (as a reader opens it: a regular file only).
int64_t i64GetFileSize(const char* path);
// Float-array file: int64 count, then count little-endian floats.
// 0, -1 (cannot create), -10 (count not written), -20 (values not all written).
int iWriteFloatArray(float* values, int64_t count, const char* path);
// The count read; -1 (cannot open, or not a regular file), -10 (no count), -15 (count < 1 or > capacity,
// nothing read), -20 (fewer values than the count).
int iReadFloatArray(float* values, int64_t capacity, const char* path);
// Writes (or appends) size bytes; false on null data, size 0 or a failed write.
bool bSaveTraceData(const char* path, bool append, void* data, uint64_t size);
