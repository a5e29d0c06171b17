/*
 * Reads and writes values in per-user settings keys, either through an object that holds a key
 * between calls or through two functions that open a key for a single string. Open and Create let
 * go of the key held so far and then share one way into the settings store. The getters and
 * setters work on the held key and fail when there is none.
 */
#include "KZRegKey.h"

#include <cstring>
#include <string>

#include "plat/settings.h"

namespace {

constexpr const char* kRoot = "SOFTWARE\\Quorvane Darur";

std::shared_ptr<plat::SettingsKey> OpenKey(HKEY root, const char* subKey, bool create) {
    // Null stands for a foreign root, a null subKey and a failed open alike, so a non-null m_key
    // means that the open succeeded.
    if (root != HKEY_CURRENT_USER || !subKey) return nullptr;
    auto key = std::make_shared<plat::SettingsKey>();
    if (key->Open(plat::SettingsStore::User(), subKey, create) != plat::kOk) return nullptr;
    return key;
}

std::string RootPath(const char* subKey) {
    return std::string(kRoot) + "\\" + (subKey ? subKey : "");
}

// Text may be stored with or without a terminating zero, so it ends at the first zero byte or else
// at the data size: the bytes 'a', 'b', 0, 'c' give "ab".
std::string UpToZero(const std::vector<uint8_t>& data) {
    const char* p = reinterpret_cast<const char*>(data.data());
    const void* zero = std::memchr(p, 0, data.size());
    return std::string(p, zero ? static_cast<const char*>(zero) - p : data.size());
}

}  // namespace

CKZRegKey::~CKZRegKey() {
    Close();
}

int CKZRegKey::Open(HKEY root, const char* subKey) {
    Close();
    m_key = OpenKey(root, subKey, false);
    return m_key ? 1 : 0;
}

int CKZRegKey::Create(HKEY root, const char* subKey) {
    Close();
    m_key = OpenKey(root, subKey, true);
    return m_key ? 1 : 0;
}

void CKZRegKey::Close() {
    // Only the last holder closes the key; while a copy shares it, this object just drops its
    // pointer.
    if (m_key && m_key.use_count() == 1) m_key->Close();
    m_key.reset();
}

CString CKZRegKey::GetLastErrorText() {
    return CString(plat::SettingsLastError().c_str());
}

HKEY CKZRegKey::GetKey() const {
    // The handle is the address of the shared key object and does not keep it alive.
    return reinterpret_cast<HKEY>(m_key.get());
}

int CKZRegKey::GetStringValue(CString& out, const char* name) {
    plat::SettingsValue v;
    if (!m_key || m_key->GetValue(name ? name : "", v) != plat::kOk) return 0;
    out = CString(UpToZero(v.data));
    return 1;
}

DWORD* CKZRegKey::GetDWORDValue(const char* name) {
    plat::SettingsValue v;
    if (!m_key || m_key->GetValue(name ? name : "", v) != plat::kOk) return nullptr;
    // Rounds up to whole words, with one zero word for an empty value: with a 4-byte DWORD, 5
    // bytes take (5 + 3) / 4 = 2.
    const size_t words = v.data.empty() ? 1 : (v.data.size() + sizeof(DWORD) - 1) / sizeof(DWORD);
    DWORD* p = new DWORD[words]();
    std::memcpy(p, v.data.data(), v.data.size());
    return p;
}

void* CKZRegKey::GetBinaryValue(const char* name) {
    plat::SettingsValue v;
    if (!m_key || m_key->GetValue(name ? name : "", v) != plat::kOk) return nullptr;
    BYTE* p = new BYTE[v.data.empty() ? 1 : v.data.size()]();
    std::memcpy(p, v.data.data(), v.data.size());
    return p;
}

int CKZRegKey::SetStringValue(const char* text, const char* name) {
    if (!m_key || !text) return 0;
    return m_key->SetString(name ? name : "", text, true) == plat::kOk ? 1 : 0;
}

int CKZRegKey::SetDWORDValue(DWORD* value, const char* name) {
    if (!m_key || !value) return 0;
    return m_key->SetDword(name ? name : "", *value) == plat::kOk ? 1 : 0;
}

int CKZRegKey::SetBinaryValue(void* data, int size, const char* name) {
    // Null data is accepted only with size 0.
    if (!m_key || size < 0 || (!data && size > 0)) return 0;
    return m_key->SetBinary(name ? name : "", data, static_cast<size_t>(size)) == plat::kOk ? 1 : 0;
}

CString getRegistryStrKey(const char* subKey, const char* name) {
    plat::SettingsKey key;
    if (key.Open(plat::SettingsStore::User(), RootPath(subKey), false) != plat::kOk)
        return CString();
    plat::SettingsValue v;
    if (key.GetValue(name ? name : "", v) != plat::kOk) return CString();
    return CString(UpToZero(v.data));
}

bool setRegistryStrKey(const char* subKey, const char* name, const char* text) {
    plat::SettingsKey key;
    if (!text || key.Open(plat::SettingsStore::User(), RootPath(subKey), true) != plat::kOk)
        return false;
    return key.SetString(name ? name : "", text, false) == plat::kOk;
}
