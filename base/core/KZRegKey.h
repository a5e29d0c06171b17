#pragma once
// Per-user settings keys (the registry of the system) over the platform settings store:
// a key wrapper and two one-call string functions below the root "SOFTWARE\Quorvane Darur".
#include <memory>

#include "plat/mfc/cstring.h"
#include "plat/wintypes.h"

namespace plat {
class SettingsKey;
}

struct HKEY__;
using HKEY = HKEY__*;

// The predefined root. Keys below HKEY_CURRENT_USER live in the user's settings store;
// other roots cannot be opened here.
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u));

class CKZRegKey {
public:
    CKZRegKey() = default;
    virtual ~CKZRegKey();
    // Copies share the open key; it is closed when the last of them closes it.
    CKZRegKey(const CKZRegKey&) = default;
    CKZRegKey& operator=(const CKZRegKey&) = default;

    // Opens an existing key (a key held before is closed first); nonzero on success. On
    // failure no key is held.
    int Open(HKEY root, const char* subKey);
    // Opens the key, creating it and its missing parents; nonzero on success.
    int Create(HKEY root, const char* subKey);
    void Close();
    bool IsOpen() const { return m_key != nullptr; }
    // Handle of the open key (null when none).
    HKEY GetKey() const;

    // The value as text up to its first zero byte; 0 (out unchanged) when it is missing.
    int GetStringValue(CString& out, const char* name);
    // The value's bytes, whatever its type, in a new zero-padded array; null when missing.
    // Free with delete[] (GetBinaryValue: delete[] static_cast<BYTE*>(p)).
    DWORD* GetDWORDValue(const char* name);
    void* GetBinaryValue(const char* name);

    // REG_SZ with its terminating zero, REG_DWORD, REG_BINARY; nonzero on success.
    int SetStringValue(const char* text, const char* name);
    int SetDWORDValue(DWORD* value, const char* name);
    int SetBinaryValue(void* data, int size, const char* name);

    // Why the last failed call of this thread failed, when the store can say more than the
    // result: a damaged settings file is named by its path, for the caller's message. Empty
    // otherwise.
    static CString GetLastErrorText();

private:
    std::shared_ptr<plat::SettingsKey> m_key;
};

// The string value name of "SOFTWARE\Quorvane Darur\" + subKey; empty when missing.
CString getRegistryStrKey(const char* subKey, const char* name);
// Writes text (without a terminating zero) as that value; true when written.
bool setRegistryStrKey(const char* subKey, const char* name, const char* text);
