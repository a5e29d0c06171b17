/*
 * Routes message boxes by application type: 0 opens a window box, 1 prints to the console, and any
 * other type shows nothing and answers IDOK.
 */
#include "ResourceStrings.h"
#include "plat/ui/msgbox.h"
#include "plat/ui/wnd.h"

int RMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    switch (g_iGetTypeApp()) {
        case 0:
            return MessageBox(owner, text, caption, type);
        case 1:
            return RConsoleMessageBox(text, caption, type);
        default:
            return IDOK;
    }
}

int RMessageBox(CWnd* owner, const char* text, const char* caption, UINT type) {
    return RMessageBox(owner ? owner->GetSafeHwnd() : nullptr, text, caption, type);
}
