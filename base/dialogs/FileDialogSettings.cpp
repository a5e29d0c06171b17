/*
 * Reads and writes the dialogs' last folder and filter entry in the registry under
 * HKEY_CURRENT_USER, and derives an option word from mode bits. Paths go through SettingsKeyPath,
 * so a reader finds what a writer stored only when both are given the same key.
 */
#include "FileDialogSettings.h"

#include <string>

#include "GlobalSettings.h"
#include "KZRegKey.h"
#include "ResourceStrings.h"
#include "plat/ui/msgbox.h"

namespace {
constexpr int kErrRegistryWrite = 211;
constexpr size_t kMaxLastDir = 2047;
}  // namespace

CString SettingsKeyPath(const char* key) {
    std::string k = AppRegKey;
    if (key && *key) {
        // A missing backslash is added, so "Viewer" and "\Viewer" name the same sub-key; a null or
        // empty key means the root itself.
        if (*key != '\\') k += '\\';
        k += key;
    }
    return CString(k);
}

CString GetLastDir(const char* key) {
    CKZRegKey reg;
    if (!reg.Open(HKEY_CURRENT_USER, SettingsKeyPath(key).GetString())) return CString();
    CString value;
    if (!reg.GetStringValue(value, "LastDir")) return CString();
    std::string v = value.GetString();
    if (v.size() > kMaxLastDir) v.resize(kMaxLastDir);
    return CString(v);
}

void SetLastDir(const char* folder, const char* key) {
    CKZRegKey reg;
    if (!reg.Create(HKEY_CURRENT_USER, SettingsKeyPath(key).GetString()) ||
        !reg.SetStringValue(folder ? folder : "", "LastDir"))
        RMessageBox(static_cast<HWND>(nullptr), GetResourceString(kErrRegistryWrite).GetString(),
                    "FileOpen", MB_OK);
}

int GetLastFormatIndex(const char* key) {
    CKZRegKey reg;
    const CString k = SettingsKeyPath(key) + "\\InfoFileDialogEx";
    if (!reg.Open(HKEY_CURRENT_USER, k.GetString())) return 0;
    DWORD* v = reg.GetDWORDValue("LastFormatIndex");
    if (!v) return 0;
    const int r = static_cast<int>(*v);
    // GetDWORDValue hands over an array that the caller has to free.
    delete[] v;
    return r;
}

void SetLastFormatIndex(const char* key, int index) {
    CKZRegKey reg;
    const CString k = SettingsKeyPath(key) + "\\InfoFileDialogEx";
    if (!reg.Create(HKEY_CURRENT_USER, k.GetString())) return;
    DWORD v = static_cast<DWORD>(index);
    reg.SetDWORDValue(&v, "LastFormatIndex");
}

unsigned long InfoFileDialogOptionWord(unsigned long flags, bool saveDialog) {
    unsigned long e = flags;
    if (saveDialog) e |= 0x10;
    // The lowest set bit of the four picks the branch; a set 0x10 then adds the whole of 0x1FE0.
    // Mode 0x1004 gives 0xE44 when opening and 0x1FF4 when saving.
    if (e & 0x1) {
        e &= ~0x1000ul;
    } else if (e & 0x2) {
        e = (e & ~0x1000ul) | 0x40;
    } else if (e & 0x4) {
        e = (e & ~0x1000ul) | 0xE40;
    } else if (e & 0x8) {
        e = (e & ~0x1000ul) | 0xFE0;
    }
    if (e & 0x10) e |= 0x1FE0;
    return e;
}
