#include "plat/settings.h"

#include "atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "plat/file_checks.h"
#include "plat/files.h"
#include "plat/text.h"

namespace plat {
namespace {

using nlohmann::json;

void (*g_beforeRename)() = nullptr;

thread_local std::string t_lastError;

// A file that cannot be parsed is left as it is (nothing is written over it); the caller gets
// its path in the error text, and the first sighting per file in a process goes to the log.
int Damaged(const std::string& path, const char* what) {
    t_lastError = "The settings file \"" + path + "\" is damaged (" + what +
                  ") and cannot be read or changed; repair or remove it.";
    static std::mutex mutex;
    static std::set<std::string> logged;
    std::lock_guard lock(mutex);
    if (logged.insert(path).second) std::fprintf(stderr, "Darur: %s\n", t_lastError.c_str());
    return kInvalidData;
}

struct Node {
    std::string name;
    std::vector<SettingsValue> values;
    std::vector<Node> keys;
};

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

template <class V>
auto FindNamed(V& v, std::string_view name) {
    for (auto it = v.begin(); it != v.end(); ++it)
        if (SameName(it->name, name)) return it;
    return v.end();
}

std::vector<std::string> SplitKey(std::string_view key) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : key) {
        if (c == '\\' || c == '/') {
            if (!cur.empty()) parts.push_back(std::move(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) parts.push_back(std::move(cur));
    return parts;
}

// Names are stored as JSON text, which holds UTF-8 only.
bool StorableName(std::string_view name) {
    return IsValidUtf8(name);
}

// The key of the path, or null: missing (create = false), or one the store cannot keep,
// deeper than its limit or with a name that is not UTF-8.
Node* Walk(Node& root, std::string_view key, bool create) {
    Node* n = &root;
    const auto parts = SplitKey(key);
    if (create && (parts.size() > kSettingsMaxKeyDepth ||
                   !std::all_of(parts.begin(), parts.end(),
                                [](const std::string& p) { return StorableName(p); })))
        return nullptr;
    for (auto& part : parts) {
        auto it = FindNamed(n->keys, part);
        if (it == n->keys.end()) {
            if (!create) return nullptr;
            n->keys.push_back(Node{part, {}, {}});
            n = &n->keys.back();
        } else {
            n = &*it;
        }
    }
    return n;
}

std::string Hex(const std::vector<uint8_t>& d) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (uint8_t b : d) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

bool Unhex(const std::string& s, std::vector<uint8_t>& out) {
    if (s.size() % 2) return false;
    auto v = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    for (size_t i = 0; i < s.size(); i += 2) {
        int hi = v(s[i]), lo = v(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return true;
}

template <class T>
T LoadLe(const std::vector<uint8_t>& d) {
    T v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(d[i]) << (8 * i);
    return v;
}

template <class T>
std::vector<uint8_t> StoreLe(T v) {
    std::vector<uint8_t> d(sizeof(T));
    for (size_t i = 0; i < sizeof(T); ++i) d[i] = static_cast<uint8_t>(v >> (8 * i));
    return d;
}

json ToJson(const Node& n) {
    json values = json::array(), keys = json::array();
    for (const auto& v : n.values) {
        json j{{"name", v.name}, {"type", static_cast<uint32_t>(v.type)}};
        const std::string_view bytes(reinterpret_cast<const char*>(v.data.data()), v.data.size());
        if (v.type == ValueType::Dword && v.data.size() == 4)
            j["dword"] = LoadLe<uint32_t>(v.data);
        else if (v.type == ValueType::Qword && v.data.size() == 8)
            j["qword"] = LoadLe<uint64_t>(v.data);
        else if (v.type == ValueType::String && IsValidUtf8(bytes))
            j["text"] = std::string(bytes);
        else
            j["hex"] = Hex(v.data);
        values.push_back(std::move(j));
    }
    for (const auto& k : n.keys) keys.push_back(ToJson(k));
    return json{{"name", n.name}, {"values", std::move(values)}, {"keys", std::move(keys)}};
}

// JSON levels of a tree at the key limit: the document and the root key, a "keys" array and a
// key for every level, then the deepest key's "values" array and a value.
constexpr size_t kMaxJsonDepth = 2 * kSettingsMaxKeyDepth + 4;

// False when arrays and objects nest deeper than limit; counts brackets outside strings and
// stops at the first one too deep, so that no parser ever sees a hostile depth.
bool NestedWithin(std::string_view text, size_t limit) {
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

const json* Member(const json& j, const char* name) {
    const auto it = j.find(name);
    return it == j.end() ? nullptr : &*it;
}

// A number the writer could have written: an integer from 0 to max. A negative or fractional
// number, or one past 64 bits (parsed as a float), is refused.
bool UnsignedWithin(const json& j, uint64_t max, uint64_t& out) {
    if (!j.is_number_unsigned()) return false;
    out = j.get<uint64_t>();
    return out <= max;
}

bool ValueFromJson(const json& v, SettingsValue& sv) {
    if (!v.is_object()) return false;
    if (const json* name = Member(v, "name")) {
        if (!name->is_string()) return false;
        sv.name = name->get<std::string>();
    }
    uint64_t number = 0;
    if (const json* type = Member(v, "type")) {
        if (!UnsignedWithin(*type, UINT32_MAX, number)) return false;
        sv.type = static_cast<ValueType>(number);
    }
    if (const json* d = Member(v, "dword")) {
        if (!UnsignedWithin(*d, UINT32_MAX, number)) return false;
        sv.data = StoreLe<uint32_t>(static_cast<uint32_t>(number));
    } else if (const json* q = Member(v, "qword")) {
        if (!UnsignedWithin(*q, UINT64_MAX, number)) return false;
        sv.data = StoreLe<uint64_t>(number);
    } else if (const json* t = Member(v, "text")) {
        if (!t->is_string()) return false;
        const auto& text = t->get_ref<const std::string&>();
        sv.data.assign(text.begin(), text.end());
    } else if (const json* h = Member(v, "hex")) {
        if (!h->is_string() || !Unhex(h->get_ref<const std::string&>(), sv.data)) return false;
    }
    return true;
}

const char* TooLarge() {
    static const std::string what =
        "larger than " + std::to_string(kSettingsMaxFileBytes >> 20) + " MiB";
    return what.c_str();
}

const char* TooDeep() {
    static const std::string what =
        "keys nested more than " + std::to_string(kSettingsMaxKeyDepth) + " levels deep";
    return what.c_str();
}

// Why the key j, depth levels below the root, cannot be read into n; null when it can.
const char* FromJson(const json& j, Node& n, size_t depth) {
    constexpr const char* kMalformed = "malformed key or value";
    if (!j.is_object()) return kMalformed;
    const json* name = Member(j, "name");
    if (!name || !name->is_string()) return kMalformed;
    n.name = name->get<std::string>();
    if (const json* values = Member(j, "values")) {
        if (!values->is_array()) return kMalformed;
        n.values.reserve(values->size());
        for (const auto& v : *values) {
            n.values.emplace_back();
            if (!ValueFromJson(v, n.values.back())) return kMalformed;
        }
    }
    if (const json* keys = Member(j, "keys")) {
        if (!keys->is_array()) return kMalformed;
        if (!keys->empty() && depth == kSettingsMaxKeyDepth) return TooDeep();
        n.keys.reserve(keys->size());
        for (const auto& k : *keys) {
            n.keys.emplace_back();
            if (const char* why = FromJson(k, n.keys.back(), depth + 1)) return why;
        }
    }
    return nullptr;
}

// Holds the store's lock file locked for the object's life.
class FileLock {
public:
    FileLock(const std::string& path, bool exclusive) {
        fd_ = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) return;
        while (flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0)
            if (errno != EINTR) {
                close(fd_);
                fd_ = -1;
                return;
            }
    }
    ~FileLock() {
        if (fd_ >= 0) close(fd_);
    }
    bool Ok() const { return fd_ >= 0; }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

std::string FolderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

int MakeFolders(const std::string& folder) {
    std::string cur;
    for (size_t i = 0; i <= folder.size(); ++i) {
        if (i == folder.size() || (folder[i] == '/' && i > 0)) {
            cur = folder.substr(0, i);
            if (mkdir(cur.c_str(), 0700) != 0 && errno != EEXIST) return kIoError;
        }
    }
    return kOk;
}

int ReadTree(const std::string& path, Node& root) {
    root = Node{};
    std::string text;
    switch (ReadInputFile(path, kSettingsMaxFileBytes, text)) {
        case kOk: break;
        case kNotFound: return kOk;  // no file yet: an empty store
        case kMoreData: return Damaged(path, TooLarge());
        case kAccessDenied:
            // A FIFO or device in its place is never waited on, nor replaced.
            if (FileExists(path) && !bRegularInput(path)) return Damaged(path, "not a regular file");
            return kIoError;
        default: return kIoError;
    }
    if (!NestedWithin(text, kMaxJsonDepth)) return Damaged(path, TooDeep());
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) return Damaged(path, "not JSON");
    const json* tree = j.is_object() ? Member(j, "root") : nullptr;
    if (!tree) return Damaged(path, "no settings tree");
    if (const char* why = FromJson(*tree, root, 0)) {
        root = Node{};
        return Damaged(path, why);
    }
    return kOk;
}

int WriteTree(const std::string& path, const Node& root) {
    const std::string text =
        json{{"format", "Quorvane Darur settings"}, {"version", 1}, {"root", ToJson(root)}}.dump(
            1) +
        "\n";
    if (text.size() > kSettingsMaxFileBytes) {
        t_lastError = "The settings would grow past " +
                      std::to_string(kSettingsMaxFileBytes >> 20) + " MiB; the change to \"" +
                      path + "\" was not written.";
        return kInvalidArgument;
    }
    const std::function<void()> hook =
        g_beforeRename ? std::function<void()>(g_beforeRename) : nullptr;
    return detail::WriteFileAtomically(path, text, 0600, hook) ? kOk : kIoError;
}

template <class F>
int Modify(const std::string& path, F&& change) {
    t_lastError.clear();
    if (path.empty()) return kInvalidArgument;
    if (MakeFolders(FolderOf(path)) != kOk) return kIoError;
    FileLock lock(path, true);
    if (!lock.Ok()) return kIoError;
    Node root;
    if (int rc = ReadTree(path, root); rc != kOk) return rc;
    int rc = change(root);
    if (rc != kOk) return rc;
    return WriteTree(path, root);
}

template <class F>
int Inspect(const std::string& path, F&& look) {
    t_lastError.clear();
    if (path.empty()) return kInvalidArgument;
    Node root;
    {
        struct stat st {};
        if (stat(path.c_str(), &st) != 0) return look(root);  // no file yet: an empty store
        FileLock lock(path, false);
        if (!lock.Ok()) return kIoError;
        if (int rc = ReadTree(path, root); rc != kOk) return rc;
    }
    return look(root);
}

}  // namespace

const std::string& SettingsLastError() {
    return t_lastError;
}

namespace detail {
void SetSettingsBeforeRenameHook(void (*hook)()) {
    g_beforeRename = hook;
}
}  // namespace detail

SettingsStore::SettingsStore(std::string filePath) : path_(std::move(filePath)) {}

std::string SettingsStore::UserStorePath() {
    std::string base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/')
        base = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
        base = std::string(h) + "/.config";
    else
        base = "/tmp";
    return base + "/Quorvane Darur/settings.json";
}

SettingsStore SettingsStore::User() {
    return SettingsStore(UserStorePath());
}

int SettingsStore::CreateKey(std::string_view key) {
    return Modify(path_, [&](Node& root) {
        return Walk(root, key, true) ? int(kOk) : int(kInvalidArgument);
    });
}

bool SettingsStore::KeyExists(std::string_view key) const {
    return Inspect(path_, [&](Node& root) {
               return Walk(root, key, false) ? int(kOk) : int(kNotFound);
           }) == kOk;
}

int SettingsStore::DeleteKey(std::string_view key) {
    auto parts = SplitKey(key);
    if (parts.empty()) return kInvalidArgument;
    const std::string leaf = parts.back();
    parts.pop_back();
    std::string parent;
    for (auto& p : parts) parent += p + "\\";
    return Modify(path_, [&](Node& root) {
        Node* n = Walk(root, parent, false);
        if (!n) return int(kNotFound);
        auto it = FindNamed(n->keys, leaf);
        if (it == n->keys.end()) return int(kNotFound);
        n->keys.erase(it);
        return int(kOk);
    });
}

int SettingsStore::EnumSubkeys(std::string_view key, std::vector<std::string>& names) const {
    names.clear();
    return Inspect(path_, [&](Node& root) {
        Node* n = Walk(root, key, false);
        if (!n) return int(kNotFound);
        for (auto& k : n->keys) names.push_back(k.name);
        return int(kOk);
    });
}

int SettingsStore::EnumValues(std::string_view key, std::vector<SettingsValue>& values) const {
    values.clear();
    return Inspect(path_, [&](Node& root) {
        Node* n = Walk(root, key, false);
        if (!n) return int(kNotFound);
        values = n->values;
        return int(kOk);
    });
}

int SettingsStore::SetValue(std::string_view key, std::string_view name, ValueType type,
                            const void* data, size_t size) {
    if ((size && !data) || !StorableName(name)) return kInvalidArgument;
    return Modify(path_, [&](Node& root) {
        Node* n = Walk(root, key, true);
        if (!n) return int(kInvalidArgument);
        auto bytes = static_cast<const uint8_t*>(data);
        SettingsValue v{std::string(name), type, std::vector<uint8_t>(bytes, bytes + size)};
        auto it = FindNamed(n->values, name);
        if (it == n->values.end())
            n->values.push_back(std::move(v));
        else {
            it->type = type;
            it->data = std::move(v.data);
        }
        return int(kOk);
    });
}

int SettingsStore::GetValue(std::string_view key, std::string_view name, SettingsValue& out) const {
    return Inspect(path_, [&](Node& root) {
        Node* n = Walk(root, key, false);
        if (!n) return int(kNotFound);
        auto it = FindNamed(n->values, name);
        if (it == n->values.end()) return int(kNotFound);
        out = *it;
        return int(kOk);
    });
}

int SettingsStore::DeleteValue(std::string_view key, std::string_view name) {
    return Modify(path_, [&](Node& root) {
        Node* n = Walk(root, key, false);
        if (!n) return int(kNotFound);
        auto it = FindNamed(n->values, name);
        if (it == n->values.end()) return int(kNotFound);
        n->values.erase(it);
        return int(kOk);
    });
}

int SettingsStore::SetDword(std::string_view key, std::string_view name, uint32_t v) {
    auto d = StoreLe(v);
    return SetValue(key, name, ValueType::Dword, d.data(), d.size());
}

int SettingsStore::SetQword(std::string_view key, std::string_view name, uint64_t v) {
    auto d = StoreLe(v);
    return SetValue(key, name, ValueType::Qword, d.data(), d.size());
}

int SettingsStore::SetString(std::string_view key, std::string_view name, std::string_view text,
                             bool withTerminator) {
    std::string s(text);
    return SetValue(key, name, ValueType::String, s.c_str(), s.size() + (withTerminator ? 1 : 0));
}

int SettingsStore::SetBinary(std::string_view key, std::string_view name, const void* data,
                             size_t size) {
    return SetValue(key, name, ValueType::Binary, data, size);
}

namespace {
template <class T>
int GetNumber(const SettingsStore& s, std::string_view key, std::string_view name, ValueType type,
              T& out) {
    SettingsValue v;
    if (int rc = s.GetValue(key, name, v); rc != kOk) return rc;
    if (v.type != type || v.data.size() != sizeof(T)) return kInvalidData;
    out = LoadLe<T>(v.data);
    return kOk;
}
}  // namespace

int SettingsStore::GetDword(std::string_view key, std::string_view name, uint32_t& v) const {
    return GetNumber(*this, key, name, ValueType::Dword, v);
}

int SettingsStore::GetQword(std::string_view key, std::string_view name, uint64_t& v) const {
    return GetNumber(*this, key, name, ValueType::Qword, v);
}

int SettingsStore::GetString(std::string_view key, std::string_view name, std::string& text) const {
    SettingsValue v;
    if (int rc = GetValue(key, name, v); rc != kOk) return rc;
    if (v.type != ValueType::String) return kInvalidData;
    text.assign(v.data.begin(), v.data.end());
    if (auto z = text.find('\0'); z != std::string::npos) text.resize(z);
    return kOk;
}

int SettingsStore::GetBinary(std::string_view key, std::string_view name,
                             std::vector<uint8_t>& data) const {
    SettingsValue v;
    if (int rc = GetValue(key, name, v); rc != kOk) return rc;
    data = std::move(v.data);
    return kOk;
}

// --- SettingsKey: the store and a key path, checked when opened -----------------------

int SettingsKey::Open(const SettingsStore& store, std::string_view key, bool create) {
    Close();
    SettingsStore s(store.FilePath());
    int rc = create ? s.CreateKey(key) : (s.KeyExists(key) ? int(kOk) : int(kNotFound));
    if (rc != kOk) return rc;
    store_ = std::move(s);
    key_ = std::string(key);
    open_ = true;
    return kOk;
}

void SettingsKey::Close() {
    open_ = false;
    key_.clear();
}

#define PLAT_KEY_CALL(expr) return open_ ? (expr) : int(kInvalidArgument)
int SettingsKey::SetValue(std::string_view n, ValueType t, const void* d, size_t s) {
    PLAT_KEY_CALL(store_.SetValue(key_, n, t, d, s));
}
int SettingsKey::GetValue(std::string_view n, SettingsValue& o) const {
    PLAT_KEY_CALL(store_.GetValue(key_, n, o));
}
int SettingsKey::DeleteValue(std::string_view n) {
    PLAT_KEY_CALL(store_.DeleteValue(key_, n));
}
int SettingsKey::SetDword(std::string_view n, uint32_t v) {
    PLAT_KEY_CALL(store_.SetDword(key_, n, v));
}
int SettingsKey::SetQword(std::string_view n, uint64_t v) {
    PLAT_KEY_CALL(store_.SetQword(key_, n, v));
}
int SettingsKey::SetString(std::string_view n, std::string_view t, bool z) {
    PLAT_KEY_CALL(store_.SetString(key_, n, t, z));
}
int SettingsKey::SetBinary(std::string_view n, const void* d, size_t s) {
    PLAT_KEY_CALL(store_.SetBinary(key_, n, d, s));
}
int SettingsKey::GetDword(std::string_view n, uint32_t& v) const {
    PLAT_KEY_CALL(store_.GetDword(key_, n, v));
}
int SettingsKey::GetQword(std::string_view n, uint64_t& v) const {
    PLAT_KEY_CALL(store_.GetQword(key_, n, v));
}
int SettingsKey::GetString(std::string_view n, std::string& t) const {
    PLAT_KEY_CALL(store_.GetString(key_, n, t));
}
int SettingsKey::GetBinary(std::string_view n, std::vector<uint8_t>& d) const {
    PLAT_KEY_CALL(store_.GetBinary(key_, n, d));
}
int SettingsKey::EnumSubkeys(std::vector<std::string>& names) const {
    PLAT_KEY_CALL(store_.EnumSubkeys(key_, names));
}
int SettingsKey::EnumValues(std::vector<SettingsValue>& values) const {
    PLAT_KEY_CALL(store_.EnumValues(key_, values));
}
#undef PLAT_KEY_CALL

}  // namespace plat
