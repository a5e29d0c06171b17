#pragma once
// Settings of the file dialogs, kept per settings key (a sub-key of the settings root with
// a leading backslash, for example "\\Viewer"; save dialogs use key + "\\Save"):
// "LastDir" of the key (the last folder), "LastFormatIndex" of key + "\\InfoFileDialogEx"
// (the 1-based filter entry last chosen). Also the option word of the file information
// dialog.
#include "CreateViewStruct.h"
#include "plat/mfc/cstring.h"

// Empty when the key or the value is missing.
CString GetLastDir(const char* key);
// Shows "Error of data writing to register !" (caption "FileOpen") when it cannot write.
void SetLastDir(const char* folder, const char* key);
// 0 when missing.
int GetLastFormatIndex(const char* key);
// Failures are ignored.
void SetLastFormatIndex(const char* key, int index);
// The effective option word of a file information dialog for the caller's mode word.
unsigned long InfoFileDialogOptionWord(unsigned long flags, bool saveDialog);
// The settings key below the root: AppRegKey + key.
CString SettingsKeyPath(const char* key);
