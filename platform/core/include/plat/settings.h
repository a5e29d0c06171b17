#pragma once
// The per-user settings store in place of the registry: a tree of keys holding typed
// values, kept in one file under $XDG_CONFIG_HOME/Quorvane Darur/ (default ~/.config).
//
// Key paths use backslashes ("SOFTWARE\\Quorvane Darur\\Viewer"; '/' is accepted too);
// key and value names compare without case, as the registry's do, and keep the case in which
// they were created. The empty value name is the key's default value.
//
// Every change is a read-modify-write of the whole file under an exclusive lock (flock on a
// lock file beside it), written to a temporary file, fsync'ed and renamed over the old one:
// two processes writing at once both keep their values, and a crash never leaves a torn file.
// Reads take a shared lock and read the file afresh, so other processes' changes are seen.
// A file that cannot be parsed blocks reads and writes (kInvalidData) and is left untouched;
// SettingsLastError() names it, and the first such failure per file is logged to stderr.
// Key and value names are UTF-8 text: another name is refused (kInvalidArgument) when a key
// or value would be created with it. Keys nest at most kSettingsMaxKeyDepth levels below the
// root, far more than any setting uses: a deeper key path is refused (kInvalidArgument,
// nothing written) and a file that holds deeper keys is damaged, as is one whose numbers lie
// outside their type (a negative or fractional "dword", one past 32 bits, a "qword" past 64).
// Reading takes time and memory linear in the file's size whatever it holds, and a damaged
// file is refused whole. The file holds at most kSettingsMaxFileBytes: a larger one is damaged
// and refused before it is parsed (only that many bytes and one more are ever read), and a
// change that would make the file larger is refused (kInvalidArgument, nothing written).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plat/status.h"

namespace plat {

// Levels of keys below the root that the store reads and writes ("A\\B" is 2 levels).
inline constexpr size_t kSettingsMaxKeyDepth = 64;
// Bytes of the settings file that the store reads and writes; the settings of a user take a
// few kilobytes.
inline constexpr size_t kSettingsMaxFileBytes = 8u << 20;

// Value types, numbered as the registry numbers them.
enum class ValueType : uint32_t { None = 0, String = 1, Binary = 3, Dword = 4, Qword = 11 };

struct SettingsValue {
    std::string name;
    ValueType type = ValueType::None;
    std::vector<uint8_t> data;  // String: the bytes as written (a terminator only if given)
};

class SettingsStore {
public:
    // Store in the given file.
    explicit SettingsStore(std::string filePath);
    // The per-user store: "$XDG_CONFIG_HOME/Quorvane Darur/settings.json", the variable read
    // when this is called (a new object each call; all of them share the file).
    static SettingsStore User();
    static std::string UserStorePath();

    const std::string& FilePath() const { return path_; }

    int CreateKey(std::string_view key);  // kOk (also when it exists); kInvalidArgument too deep
    bool KeyExists(std::string_view key) const;
    int DeleteKey(std::string_view key);  // with its subkeys; kNotFound
    int EnumSubkeys(std::string_view key, std::vector<std::string>& names) const;
    int EnumValues(std::string_view key, std::vector<SettingsValue>& values) const;

    // SetValue creates the key when missing (kInvalidArgument past kSettingsMaxKeyDepth,
    // as for CreateKey). GetValue: kNotFound for a missing key or value.
    int SetValue(std::string_view key, std::string_view name, ValueType type, const void* data,
                 size_t size);
    int GetValue(std::string_view key, std::string_view name, SettingsValue& out) const;
    int DeleteValue(std::string_view key, std::string_view name);

    // Typed helpers. Getters give kInvalidData when the stored type differs (a String getter
    // also accepts its bytes and cuts them at the first zero byte).
    int SetDword(std::string_view key, std::string_view name, uint32_t v);
    int SetQword(std::string_view key, std::string_view name, uint64_t v);
    int SetString(std::string_view key, std::string_view name, std::string_view text,
                  bool withTerminator = true);
    int SetBinary(std::string_view key, std::string_view name, const void* data, size_t size);
    int GetDword(std::string_view key, std::string_view name, uint32_t& v) const;
    int GetQword(std::string_view key, std::string_view name, uint64_t& v) const;
    int GetString(std::string_view key, std::string_view name, std::string& text) const;
    int GetBinary(std::string_view key, std::string_view name, std::vector<uint8_t>& data) const;

private:
    std::string path_;
};

// An open key of a store, as a registry handle is: the wrapper of settings keys builds on it.
class SettingsKey {
public:
    SettingsKey() = default;
    // Opens an existing key (kNotFound when absent), or creates it (create = true).
    int Open(const SettingsStore& store, std::string_view key, bool create = false);
    void Close();
    bool IsOpen() const { return open_; }
    const std::string& Path() const { return key_; }

    int SetValue(std::string_view name, ValueType type, const void* data, size_t size);
    int GetValue(std::string_view name, SettingsValue& out) const;
    int DeleteValue(std::string_view name);
    int SetDword(std::string_view name, uint32_t v);
    int SetQword(std::string_view name, uint64_t v);
    int SetString(std::string_view name, std::string_view text, bool withTerminator = true);
    int SetBinary(std::string_view name, const void* data, size_t size);
    int GetDword(std::string_view name, uint32_t& v) const;
    int GetQword(std::string_view name, uint64_t& v) const;
    int GetString(std::string_view name, std::string& text) const;
    int GetBinary(std::string_view name, std::vector<uint8_t>& data) const;
    int EnumSubkeys(std::vector<std::string>& names) const;
    int EnumValues(std::vector<SettingsValue>& values) const;

private:
    SettingsStore store_{std::string()};
    std::string key_;
    bool open_ = false;
};

// Readable text of why the last store call on this thread failed, when it has more to say
// than its code: a settings file that cannot be parsed (kInvalidData) is named by its path so
// that the user can repair or remove it; such a file is never written over. Empty after a
// call that did not fail so.
const std::string& SettingsLastError();

namespace detail {
// Test hook: called after the temporary file is written and synced, before the rename.
void SetSettingsBeforeRenameHook(void (*hook)());
}  // namespace detail

}  // namespace plat
