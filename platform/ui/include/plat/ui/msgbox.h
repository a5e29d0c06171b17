#pragma once
// Message boxes. Callable from any thread: the box runs on the UI thread and the caller
// waits for the answer. In a console program (application type 1) no window is created:
// the text goes to standard error and the default button's answer is returned; with
// another non-zero type nothing is shown and IDOK is returned.
#include <functional>

#include "plat/ui/messages.h"
#include "plat/wintypes.h"

constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_CANCELTRYCONTINUE = 0x0006;
constexpr UINT MB_TYPEMASK = 0x000F;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONERROR = 0x0010;
constexpr UINT MB_ICONSTOP = 0x0010;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONWARNING = 0x0030;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONINFORMATION = 0x0040;
constexpr UINT MB_ICONMASK = 0x00F0;
constexpr UINT MB_DEFBUTTON1 = 0x0000;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_DEFBUTTON4 = 0x0300;
constexpr UINT MB_DEFMASK = 0x0F00;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;

class CWnd;

int MessageBox(HWND owner, const char* text, const char* caption, UINT type);
// Caption: the application name.
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
// The text is the string of that id from the modules' string tables.
int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = 0);

namespace plat::ui {

// The identifier of the default button of a box of that type (MB_DEFBUTTONn among its
// buttons; 0 for an unknown button set).
int DefaultMessageBoxAnswer(UINT type);

// Test hook: when set, every box in a windowed process is answered by it (on the UI
// thread) instead of being shown. Pass an empty function to remove it.
struct MessageBoxRequest {
    HWND owner;
    const char* text;
    const char* caption;
    UINT type;
};
using MessageBoxHook = std::function<int(const MessageBoxRequest&)>;
void SetMessageBoxHook(MessageBoxHook hook);

}  // namespace plat::ui
