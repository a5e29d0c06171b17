#include "plat/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cerrno>
#include <cstdlib>

#include "plat/module.h"
#include "plat/termination.h"

namespace plat {
namespace {

int64_t Ms(const timespec& t) {
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

bool Same(char a, char b, bool ignoreCase) {
    return ignoreCase ? std::tolower(static_cast<unsigned char>(a)) ==
                            std::tolower(static_cast<unsigned char>(b))
                      : a == b;
}

size_t LastSeparator(std::string_view p) {
    return p.find_last_of("/\\");
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name, bool ignoreCase) {
    if (pattern == "*.*") return true;
    size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == '?' || (pattern[p] != '*' && Same(pattern[p], name[n], ignoreCase)))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::vector<FileEntry> FindFiles(std::string_view pattern, bool ignoreCase) {
    std::vector<FileEntry> out;
    const std::string folder = PathFolder(pattern);
    const std::string mask = PathFileName(pattern);
    const std::string dirPath = folder.empty() ? "." : folder;
    DIR* d = opendir(dirPath.c_str());
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        std::string_view n = e->d_name;
        if (n == "." || n == ".." || !WildcardMatch(mask, n, ignoreCase)) continue;
        FileEntry f;
        f.name = n;
        f.path = folder.empty() ? f.name : JoinPath(folder, f.name);
        struct stat st {};
        if (stat(f.path.c_str(), &st) != 0) continue;
        f.isDirectory = S_ISDIR(st.st_mode);
        f.isRegular = S_ISREG(st.st_mode);
        f.size = f.isRegular ? static_cast<uint64_t>(st.st_size) : 0;
        f.modifiedMs = Ms(st.st_mtim);
        f.accessedMs = Ms(st.st_atim);
        f.changedMs = Ms(st.st_ctim);
        f.attributes = (f.isDirectory ? uint32_t(kAttrDirectory) : 0u) |
                       (n[0] == '.' ? uint32_t(kAttrHidden) : 0u) |
                       (access(f.path.c_str(), W_OK) != 0 ? uint32_t(kAttrReadOnly) : 0u);
        if (!f.attributes) f.attributes = kAttrNormal;
        out.push_back(std::move(f));
    }
    closedir(d);
    std::sort(out.begin(), out.end(),
              [](const FileEntry& a, const FileEntry& b) { return a.name < b.name; });
    return out;
}

std::string FindFileNoCase(std::string_view folder, std::string_view name) {
    const std::string dir = folder.empty() ? "." : NormalizePath(folder);
    const std::string exact = JoinPath(dir, name);
    if (FileExists(exact)) return exact;
    DIR* d = opendir(dir.c_str());
    if (!d) return {};
    std::string found;
    while (dirent* e = readdir(d)) {
        std::string_view n = e->d_name;
        if (n.size() == name.size() && WildcardMatch(name, n, true) &&
            name.find_first_of("*?") == std::string_view::npos) {
            found = JoinPath(dir, n);
            break;
        }
    }
    closedir(d);
    return found;
}

bool FileExists(std::string_view path) {
    struct stat st {};
    return !path.empty() && stat(NormalizePath(path).c_str(), &st) == 0;
}

bool IsDirectory(std::string_view path) {
    struct stat st {};
    return !path.empty() && stat(NormalizePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int64_t FileSize(std::string_view path) {
    struct stat st {};
    if (path.empty() || stat(NormalizePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<int64_t>(st.st_size);
}

std::string ProgramPath() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::string ProgramFolder() {
    return PathFolder(ProgramPath());
}
std::string ModuleFolderOf(HINSTANCE module) {
    return ModuleFolder(module);
}

std::string TempFolder() {
    const char* t = std::getenv("TMPDIR");
    if (t && *t && IsDirectory(t)) {
        std::string s = NormalizePath(t);
        while (s.size() > 1 && s.back() == '/') s.pop_back();
        return s;
    }
    return "/tmp";
}

std::string CurrentFolder() {
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

int SetCurrentFolder(std::string_view folder) {
    return chdir(NormalizePath(folder).c_str()) == 0 ? kOk : kNotFound;
}

int CreateNewFile(const std::string& path, uint64_t size, bool ownerOnly) {
    const int fd = open(NormalizePath(path).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        ownerOnly ? 0600 : 0666);
    if (fd < 0)
        return errno == EEXIST                    ? kAlreadyExists
               : errno == ENOENT || errno == ENOTDIR ? kNotFound
               : errno == EACCES || errno == EPERM   ? kAccessDenied
                                                     : kIoError;
    const bool sized = ftruncate(fd, static_cast<off_t>(size)) == 0;
    close(fd);
    if (sized) return kOk;
    unlink(NormalizePath(path).c_str());
    return kIoError;
}

int CreateTempFile(std::string& path, std::string_view prefix, std::string_view suffix,
                   std::string_view folder) {
    if (prefix.find_first_of("/\\") != std::string_view::npos ||
        suffix.find_first_of("/\\") != std::string_view::npos)
        return kInvalidArgument;
    const std::string dir = folder.empty() ? TempFolder() : NormalizePath(folder);
    // A folder that grants writing to nobody is left alone, by the superuser too (who could
    // write there): read-only data, such as a product folder, gets no temporary files.
    struct stat st {};
    if (stat(dir.empty() ? "." : dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
        (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return kAccessDenied;
    std::string t = JoinPath(dir, std::string(prefix) + "XXXXXX" + std::string(suffix));
    int fd = mkstemps(t.data(), static_cast<int>(suffix.size()));  // O_EXCL, mode 0600
    if (fd < 0) return kIoError;
    close(fd);
    path = std::move(t);
    return kOk;
}

std::string UserTempFolder() {
    std::string base;
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x == '/')
        base = x;
    else if (const char* h = std::getenv("HOME"); h && *h == '/')
        base = std::string(h) + "/.cache";
    else
        return {};
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    const std::string folder = base + "/Quorvane Darur";
    // The cache root may be missing on a fresh account; it is made private, as the base
    // directory rules ask.
    mkdir(base.c_str(), 0700);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return {};
    if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) return {};
    return folder;
}

int CreateProcessTempFile(std::string& path, std::string_view prefix, std::string_view suffix,
                          std::string_view folder) {
    const std::string own = std::string(prefix) + std::to_string(getpid()) + "-";
    return CreateTempFile(path, own, suffix, folder);
}

namespace {

// The process id of a name "<prefix><pid>-XXXXXX<suffix>", or 0 when it is no such name.
pid_t ProcessOfTempName(std::string_view name, std::string_view prefix, std::string_view suffix) {
    if (name.size() < prefix.size() + suffix.size() + 8 || name.substr(0, prefix.size()) != prefix ||
        name.substr(name.size() - suffix.size()) != suffix)
        return 0;
    std::string_view rest = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 10 || rest.size() - dash - 1 != 6) return 0;
    long long pid = 0;
    for (char c : rest.substr(0, dash)) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid > 0 && pid <= INT_MAX ? static_cast<pid_t>(pid) : 0;
}

}  // namespace

int RemoveEndedProcessTempFiles(std::string_view folder, std::string_view prefix,
                                std::string_view suffix) {
    const std::string dir = NormalizePath(folder);
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return 0;
    int removed = 0;
    const int fd = dirfd(d);
    while (dirent* e = readdir(d)) {
        const pid_t pid = ProcessOfTempName(e->d_name, prefix, suffix);
        if (pid == 0 || ProcessRunning(pid)) continue;
        struct stat st {};
        if (fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != geteuid())
            continue;
        if (unlinkat(fd, e->d_name, 0) == 0) ++removed;
    }
    closedir(d);
    return removed;
}

std::string NormalizePath(std::string_view p) {
    std::string out;
    out.reserve(p.size());
    for (char c : p) {
        if (c == '\\') c = '/';
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out += c;
    }
    return out;
}

std::string PathFolder(std::string_view p) {
    const size_t s = LastSeparator(p);
    if (s == std::string_view::npos) return {};
    return s == 0 ? "/" : NormalizePath(p.substr(0, s));
}

std::string PathFileName(std::string_view p) {
    const size_t s = LastSeparator(p);
    return std::string(s == std::string_view::npos ? p : p.substr(s + 1));
}

std::string PathExtension(std::string_view p) {
    const std::string n = PathFileName(p);
    const size_t dot = n.rfind('.');
    return dot == std::string::npos ? std::string() : n.substr(dot + 1);
}

std::string PathStem(std::string_view p) {
    const std::string n = PathFileName(p);
    const size_t dot = n.rfind('.');
    return dot == std::string::npos ? n : n.substr(0, dot);
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string f = NormalizePath(folder);
    std::string n = NormalizePath(name);
    // An absolute name stands as it is.
    if (f.empty() || (!n.empty() && n.front() == '/')) return n;
    if (f.back() != '/') f += '/';
    return f + n;
}

}  // namespace plat
