#include "plat/module.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>

#include "module_registry.h"
#include "plat/elf_dynamic.h"
#include "plat/status.h"

namespace plat {
namespace {

std::string RealPath(const char* p) {
    char buf[PATH_MAX];
    if (p && *p && realpath(p, buf)) return buf;
    return p ? p : "";
}

std::string NameOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Load address of the object whose link map is lm (dladdr of its dynamic section).
const void* BaseOfLinkMap(const link_map* lm) {
    Dl_info info{};
    if (lm && lm->l_ld && dladdr(lm->l_ld, &info) && info.dli_fbase) return info.dli_fbase;
    return nullptr;
}

const void* MainBase() {
    static const void* base = [] {
        void* self = dlopen(nullptr, RTLD_LAZY);
        link_map* lm = nullptr;
        const void* b = nullptr;
        if (self && dlinfo(self, RTLD_DI_LINKMAP, &lm) == 0) b = BaseOfLinkMap(lm);
        if (self) dlclose(self);
        return b;
    }();
    return base;
}

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - suffix.size() + i])) !=
            std::tolower(static_cast<unsigned char>(suffix[i])))
            return false;
    return true;
}

}  // namespace

ModuleRegistry& ModuleRegistry::Get() {
    // Never destroyed: modules withdraw from it during the process's static clean-up.
    static ModuleRegistry* r = new ModuleRegistry;
    return *r;
}

void ModuleRegistry::JoinChain(ModuleRecord* m) {
    if (std::find(chain.begin(), chain.end(), m) == chain.end()) chain.push_back(m);
}

void ModuleRegistry::LeaveChain(ModuleRecord* m) {
    chain.erase(std::remove(chain.begin(), chain.end(), m), chain.end());
    if (resourceModule == m) resourceModule = nullptr;
}

void ModuleRegistry::Retire(ModuleRecord* m) {
    LeaveChain(m);
    auto it = byBase.find(m->base_);
    if (it != byBase.end() && it->second == m) byBase.erase(it);
    m->loaded_ = false;
    m->handle_ = nullptr;
    m->strings_.clear();
    m->resources_.clear();
}

ModuleRecord* ModuleRegistry::Create(const void* base, const char* dlName, bool main) {
    auto rec = std::make_unique<ModuleRecord>();
    rec->base_ = base;
    rec->mainProgram_ = main;
    rec->path_ = main ? RealPath("/proc/self/exe") : RealPath(dlName);
    rec->fileName_ = NameOf(rec->path_);
    ModuleRecord* p = rec.get();
    all.push_back(std::move(rec));
    byBase[base] = p;
    return p;
}

HINSTANCE ModuleFromAddress(const void* addr) {
    Dl_info info{};
    if (!addr || !dladdr(addr, &info) || !info.dli_fbase) return nullptr;
    auto& r = ModuleRegistry::Get();
    {
        std::shared_lock lock(r.mutex);
        auto it = r.byBase.find(info.dli_fbase);
        if (it != r.byBase.end()) return it->second;
    }
    const bool main = info.dli_fbase == MainBase();
    std::unique_lock lock(r.mutex);
    auto it = r.byBase.find(info.dli_fbase);
    if (it != r.byBase.end()) return it->second;
    return r.Create(info.dli_fbase, info.dli_fname, main);
}

HINSTANCE MainProgramModule() {
    void* self = dlopen(nullptr, RTLD_LAZY);
    link_map* lm = nullptr;
    HINSTANCE m = nullptr;
    if (self && dlinfo(self, RTLD_DI_LINKMAP, &lm) == 0 && lm) m = ModuleFromAddress(lm->l_ld);
    if (self) dlclose(self);
    return m;
}

std::vector<HINSTANCE> LoadedModules() {
    auto& r = ModuleRegistry::Get();
    std::shared_lock lock(r.mutex);
    std::vector<HINSTANCE> out;
    for (auto& m : r.all)
        if (ModuleRegistry::Live(m.get())) out.push_back(m.get());
    return out;
}

std::string ModuleFolder(HINSTANCE module) {
    if (!module) return {};
    auto slash = module->Path().rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : module->Path().substr(0, slash);
}

std::string FolderOfAddress(const void* addr) {
    return ModuleFolder(ModuleFromAddress(addr));
}

void* FindSymbol(HINSTANCE module, const char* name) {
    if (!module || !name) return nullptr;
    if (module->Handle()) return dlsym(module->Handle(), name);
    void* h = module->IsMainProgram() ? dlopen(nullptr, RTLD_LAZY)
                                      : dlopen(module->Path().c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!h) return nullptr;
    void* sym = dlsym(h, name);
    dlclose(h);  // the object stays: it was in the process before
    return sym;
}

std::string DllNameToSoName(std::string_view dllName) {
    if (!EndsWithNoCase(dllName, ".dll")) return std::string(dllName);
    return "lib" + std::string(dllName.substr(0, dllName.size() - 4)) + ".so";
}

std::string SoNameToDllName(std::string_view soName) {
    if (soName.size() <= 6 || soName.substr(0, 3) != "lib" ||
        soName.substr(soName.size() - 3) != ".so")
        return std::string(soName);
    return std::string(soName.substr(3, soName.size() - 6)) + ".dll";
}

namespace {

// The folder a library loads from: a real directory (not a link) that only its owner, we or
// root, may write. Otherwise someone else could swap the file between check and load.
int CheckModuleFolder(const std::string& path, const char** why) {
    auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0) return *why = "not found", kNotFound;
    if (!S_ISDIR(st.st_mode)) return *why = "folder is not a directory", kAccessDenied;
    if (st.st_mode & (S_IWOTH | S_IWGRP)) return *why = "folder writable by others", kAccessDenied;
    if (st.st_uid != geteuid() && st.st_uid != 0)
        return *why = "folder owned by another user", kAccessDenied;
    return kOk;
}

int CheckModuleStat(const struct stat& st, const char** why) {
    if (!S_ISREG(st.st_mode)) return *why = "not a regular file", kAccessDenied;
    if (st.st_mode & S_IWOTH) return *why = "world-writable", kAccessDenied;
    if (st.st_mode & S_IWGRP) return *why = "group-writable", kAccessDenied;
    if (st.st_uid != geteuid() && st.st_uid != 0)
        return *why = "owned by another user", kAccessDenied;
    return kOk;
}

// Checks path and its folder; on kOk, *id holds the device and inode of the checked file
// and, when fdOut is given, *fdOut the file opened read-only (the caller closes it).
int CheckModulePath(const std::string& path, const char** why, struct stat* id,
                    int* fdOut = nullptr) {
    struct stat st {};
    // lstat: a symbolic link is judged as itself, never by what it points at.
    if (lstat(path.c_str(), &st) != 0) return *why = "not found", kNotFound;
    if (S_ISLNK(st.st_mode)) return *why = "symbolic link", kAccessDenied;
    if (int r = CheckModuleStat(st, why); r != kOk) return r;
    if (int r = CheckModuleFolder(path, why); r != kOk) return r;
    // Open without following links and check that the opened file is the one judged.
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return *why = "cannot open", kAccessDenied;
    struct stat fst {};
    const bool same = fstat(fd, &fst) == 0 && fst.st_dev == st.st_dev && fst.st_ino == st.st_ino;
    int r = same ? CheckModuleStat(fst, why) : (*why = "file changed while checked", kAccessDenied);
    if (r == kOk && id) *id = fst;
    if (r == kOk && fdOut)
        *fdOut = fd;
    else
        close(fd);
    return r;
}

std::string FolderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// A run-path folder that names the object's own folder: "$ORIGIN" or "${ORIGIN}" expanded;
// empty for every other folder (those are the system's, not the module folder's).
std::string OriginFolder(const std::string& entry, const std::string& origin) {
    std::string out;
    bool expanded = false;
    for (size_t i = 0; i < entry.size();) {
        if (entry.compare(i, 7, "$ORIGIN") == 0) {
            out += origin, i += 7, expanded = true;
        } else if (entry.compare(i, 9, "${ORIGIN}") == 0) {
            out += origin, i += 9, expanded = true;
        } else {
            out += entry[i++];
        }
    }
    return expanded ? out : std::string();
}

constexpr int kMaxNeededDepth = 16;

// A needed library judged safe earlier in the same folder load, and its dynamic section: the
// next module that needs it takes the section from here while the file is still the one
// judged (same device, inode, mode, owner, size and times), and only its folder is judged again.
struct JudgedLibrary {
    struct stat id {};
    ElfDynamicInfo dyn;
};
using JudgedLibraries = std::map<std::string, JudgedLibrary>;

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mode == b.st_mode &&
           a.st_uid == b.st_uid && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// The libraries that the object of dyn (at path) needs through its $ORIGIN run path, and
// theirs in turn, each checked as a module file is. On failure, fault is the file name of the
// first library that fails and why its reason. judged, when given, keeps the verdicts of
// the libraries found safe.
int CheckNeeded(const std::string& path, const ElfDynamicInfo& dyn, int depth,
                std::vector<std::string>& seen, std::string& fault, std::string& why,
                JudgedLibraries* judged) {
    const std::string origin = FolderOf(path);
    for (const auto& entry : dyn.runPath) {
        const std::string folder = OriginFolder(entry, origin);
        if (folder.empty()) continue;
        for (const auto& name : dyn.needed) {
            if (name.find('/') != std::string::npos) continue;
            const std::string dep = folder + "/" + name;
            struct stat st {};
            if (lstat(dep.c_str(), &st) != 0) continue;  // not there: found elsewhere or not at all
            if (std::find(seen.begin(), seen.end(), dep) != seen.end()) continue;
            seen.push_back(dep);
            fault = name;
            const ElfDynamicInfo* inner = nullptr;
            ElfDynamicInfo read;
            auto known = judged ? judged->find(dep) : JudgedLibraries::iterator{};
            if (judged && known != judged->end() && SameFile(known->second.id, st)) {
                const char* checkWhy = "";
                if (CheckModuleFolder(dep, &checkWhy) != kOk) return why = checkWhy, kAccessDenied;
                inner = &known->second.dyn;
            } else {
                const char* checkWhy = "";
                int fd = -1;
                struct stat id {};
                int r = CheckModulePath(dep, &checkWhy, &id, &fd);
                why = checkWhy;
                if (r != kOk) return kAccessDenied;
                r = ReadElfDynamic(ElfFileSource(fd), read, nullptr, &why);
                close(fd);
                if (r != kOk) return kAccessDenied;
                inner = &read;
                if (judged && SameFile(id, st)) {
                    JudgedLibrary& j = (*judged)[dep];
                    j.id = id;
                    j.dyn = read;
                    inner = &j.dyn;
                }
            }
            if (depth + 1 >= kMaxNeededDepth)
                return why = "libraries needed too deep", kAccessDenied;
            if (CheckNeeded(dep, *inner, depth + 1, seen, fault, why, judged) != kOk) {
                // A library is safe only with all it needs.
                if (judged) judged->erase(dep);
                return kAccessDenied;
            }
        }
    }
    return kOk;
}

HINSTANCE Load(const std::string& path, int* status, std::string* reason,
               JudgedLibraries* judged);

}  // namespace

int CheckModuleFile(const std::string& path, std::string* reason) {
    const char* why = "";
    const int st = CheckModulePath(path, &why, nullptr);
    if (reason) *reason = st == kOk ? "" : why;
    return st;
}

HINSTANCE LoadModule(const std::string& path, int* status, std::string* reason) {
    return Load(path, status, reason, nullptr);
}

namespace {

HINSTANCE Load(const std::string& path, int* status, std::string* reason,
               JudgedLibraries* judged) {
    std::string why;
    const char* checkWhy = "";
    struct stat checked {};
    int fd = -1;
    int st = CheckModulePath(path, &checkWhy, &checked, &fd);
    why = checkWhy;
    if (st == kOk) {
        // Only a module of this system is opened, and only with libraries that are as safe.
        ElfDynamicInfo dyn;
        st = ReadElfDynamic(ElfFileSource(fd), dyn, kModuleEntryName, &why);
        close(fd);
        if (st == kOk && !dyn.definesSymbol) st = kInvalidData, why = "no module entry point";
        std::vector<std::string> seen{path};
        std::string fault, faultWhy;
        if (st == kOk && (st = CheckNeeded(path, dyn, 0, seen, fault, faultWhy, judged)) != kOk)
            why = "needs " + fault + ": " + faultWhy;
    }
    void* h = nullptr;
    if (st == kOk) {
        // No lock held: the library's static initialisers announce themselves.
        h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            st = kInvalidData;
            const char* e = dlerror();
            why = e ? e : "dlopen failed";
        } else {
            // The folder is ours alone, so the file cannot be swapped; check anyway that the
            // name still denotes the file that was judged.
            struct stat now {};
            if (lstat(path.c_str(), &now) != 0 || now.st_dev != checked.st_dev ||
                now.st_ino != checked.st_ino) {
                dlclose(h);
                h = nullptr;
                st = kAccessDenied;
                why = "file changed while loaded";
            }
        }
    }
    HINSTANCE m = nullptr;
    if (h) {
        link_map* lm = nullptr;
        if (dlinfo(h, RTLD_DI_LINKMAP, &lm) == 0 && lm) m = ModuleFromAddress(lm->l_ld);
        if (!m) {
            dlclose(h);
            st = kInvalidData;
            why = "no module record";
        } else {
            auto& r = ModuleRegistry::Get();
            std::unique_lock lock(r.mutex);
            if (m->Handle() || m->IsMainProgram()) {
                lock.unlock();
                dlclose(h);  // already ours: keep one reference
            } else {
                ModuleRegistry::SetHandle(m, h);
            }
        }
    }
    if (status) *status = st;
    if (reason) *reason = why;
    return m;
}

}  // namespace

int LoadModulesFromFolder(const std::string& folder, LoadReport& report,
                          const std::vector<std::string>& first) {
    if (folder.empty() || folder[0] != '/') return kInvalidArgument;
    DIR* d = opendir(folder.c_str());
    if (!d) return kNotFound;
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n.size() > 6 && n.compare(0, 3, "lib") == 0 && n.compare(n.size() - 3, 3, ".so") == 0)
            names.push_back(std::move(n));
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    std::vector<std::string> order;
    for (const auto& f : first)
        if (std::find(names.begin(), names.end(), f) != names.end() &&
            std::find(order.begin(), order.end(), f) == order.end())
            order.push_back(f);
    for (const auto& n : names)
        if (std::find(order.begin(), order.end(), n) == order.end()) order.push_back(n);

    const std::string base = folder.back() == '/' ? folder : folder + "/";
    JudgedLibraries judged;
    for (const auto& n : order) {
        const std::string path = base + n;
        int st = kOk;
        std::string why;
        if (HINSTANCE m = Load(path, &st, &why, &judged))
            report.loaded.push_back({m, n, path});
        else
            report.skipped.push_back({n, st, why});
    }
    return kOk;
}

bool UnloadModule(HINSTANCE module) {
    if (!module || module->IsMainProgram()) return false;
    auto& r = ModuleRegistry::Get();
    void* h;
    {
        std::unique_lock lock(r.mutex);
        h = module->Handle();
        if (!h) return false;
        ModuleRegistry::SetHandle(module, nullptr);
    }
    dlclose(h);  // runs the module's static clean-up, which withdraws its resources
    void* still = dlopen(module->Path().c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (still) {
        dlclose(still);  // another module links it: it stays in the process
        return true;
    }
    std::unique_lock lock(r.mutex);
    r.Retire(module);
    return true;
}

bool ModuleRecord::FindString(unsigned id, int language, std::string& out) const {
    std::shared_lock lock(ModuleRegistry::Get().mutex);
    auto it = strings_.find({language, id});
    if (it == strings_.end()) return false;
    out = it->second;
    return true;
}

const BinaryResource* ModuleRecord::FindResource(std::string_view type, unsigned id,
                                                 int language) const {
    std::shared_lock lock(ModuleRegistry::Get().mutex);
    auto typeIs = [&](const BinaryResource& r) {
        return r.id == id && r.type.size() == type.size() && EndsWithNoCase(r.type, type);
    };
    const BinaryResource* any = nullptr;
    for (const auto& r : resources_) {
        if (!typeIs(r)) continue;
        if (language != 0 && r.language == language) return &r;
        if (language == 0 && (r.language == 1033 || r.language == 0)) return &r;
        if (!any || r.language == 1033 || r.language == 0) any = &r;
    }
    return any;
}

}  // namespace plat
