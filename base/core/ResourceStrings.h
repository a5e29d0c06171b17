#pragma once
// The message catalogue (string tables of all loaded modules), message boxes that become a
// console line in console programs, and the help file.
#include "plat/mfc/cstring.h"
#include "plat/wintypes.h"

class CWnd;

// The string of id in the user's language from the first module of the resource chain
// that has it (the current resource module first); empty when none has it.
CString GetResourceString(int id);
// The string from that module only.
CString GetResourceString(HINSTANCE module, int id);
// The same copied into buffer (size bytes, cut to size - 1 and terminated).
void GetResourceString(int id, char* buffer, int size);
void GetResourceString(HINSTANCE module, int id, char* buffer, int size);

// Application type: 0 windowed (boxes shown), 1 console (boxes printed), other: silent.
// Setting it sets the windowing layer's too (plat::ui::SetApplicationType): one call makes a
// console program.
int g_iGetTypeApp();
int g_iSetTypeApp(int type);  // returns the previous type

// A message box by application type: a window, the console line, or nothing (IDOK).
int RMessageBox(HWND owner, const char* text, const char* caption, UINT type);
int RMessageBox(CWnd* owner, const char* text, const char* caption, UINT type);
// Prints "Сообщение: Тип-<icon word> ; Заголовок-'<caption>' --> '<text>'" and a line
// break to standard error and returns the box's default answer.
int RConsoleMessageBox(const char* text, const char* caption, UINT type);
// The text of the last box that RConsoleMessageBox printed since the previous call, which is
// then forgotten; empty when none was printed. Console programs name a failure's reason by it.
CString TakeLastConsoleMessage();

// The help file: <AppRegKey>\General\HelpFile, else the master panel's help page in the
// language of string 387 (HelpSystem.h).
CString GetHelpFilePath();
// Opens that file with the desktop's handler; 1 when it was handed over, 0 otherwise (the file
// or the handler is missing; a missing help page is reported to the user).
int CallHelpSystem(CWnd* window, unsigned long topic);

// Trace hooks: they do nothing.
void TraceChar(char, char, const char*);
void TraceInt(int, int, const char*);
void TraceLong(long, long, const char*);
void TraceDouble(double, double, const char*);
void TracePChar(char*, char*, const char*);
