#include "plat/staged_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <filesystem>
#include <map>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "plat/file_checks.h"
#include "plat/status.h"
#include "plat/termination.h"

namespace plat {

namespace {

std::mutex g_hookMutex;
std::function<bool(const std::string&)> g_beforeRename;

// Published staged files: absolute target -> temporary.
std::mutex g_publishedMutex;
std::map<std::string, std::string> g_published;
std::atomic<int> g_publishedCount{0};

std::string Key(const std::string& path) {
    std::error_code ec;
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    const auto abs = std::filesystem::absolute(p, ec);
    return ec ? p : abs.lexically_normal().string();
}

// The umask, read without changing it (umask(2) would race other threads).
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    return 022;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void SyncFolder(const std::string& path) {
    const int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

int StatusOf(int error) {
    if (error == ENOENT || error == ENOTDIR) return kNotFound;
    if (error == EACCES || error == EPERM || error == EROFS) return kAccessDenied;
    return kIoError;
}

}  // namespace

StagedFile::StagedFile(StagedFile&& o) noexcept
    : failed_(o.failed_),
      published_(std::exchange(o.published_, false)),
      fd_(std::exchange(o.fd_, -1)),
      termination_(std::exchange(o.termination_, -1)),
      stream_(std::exchange(o.stream_, nullptr)),
      target_(std::move(o.target_)),
      temp_(std::move(o.temp_)) {
    o.temp_.clear();
}

StagedFile& StagedFile::operator=(StagedFile&& o) noexcept {
    if (this != &o) {
        Abort();
        failed_ = o.failed_;
        published_ = std::exchange(o.published_, false);
        fd_ = std::exchange(o.fd_, -1);
        termination_ = std::exchange(o.termination_, -1);
        stream_ = std::exchange(o.stream_, nullptr);
        target_ = std::move(o.target_);
        temp_ = std::move(o.temp_);
        o.temp_.clear();
    }
    return *this;
}

int StagedFile::Open(const std::string& target) {
    Abort();
    if (target.empty()) return kInvalidArgument;
    struct stat old {};
    mode_t mode = 0666 & ~CurrentUmask();
    switch (CheckOutputTarget(target)) {
        case OutputTarget::kRefused:
            return kAccessDenied;
        case OutputTarget::kRegular:
            if (stat(target.c_str(), &old) == 0) mode = old.st_mode & 07777;
            break;
        case OutputTarget::kAbsent:
            break;
    }
    const size_t slash = target.find_last_of('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::string prefix =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string temp = prefix + "." + name + ".XXXXXX.part";
    const int fd = mkostemps(temp.data(), 5, O_CLOEXEC);
    if (fd < 0) return StatusOf(errno);
    fchmod(fd, mode);
    fd_ = fd;
    temp_ = temp;
    target_ = target;
    failed_ = false;
    termination_ = RemoveOnTermination(temp_);
    return kOk;
}

FILE* StagedFile::Stream() {
    if (!stream_ && fd_ >= 0) stream_ = fdopen(fd_, "w+b");
    return stream_;
}

bool StagedFile::CloseDescriptor() {
    bool ok = true;
    if (stream_) {
        ok = std::fflush(stream_) == 0 && fsync(fd_) == 0;
        ok = std::fclose(stream_) == 0 && ok;
        stream_ = nullptr;
        fd_ = -1;
    } else if (fd_ >= 0) {
        ok = fsync(fd_) == 0;
        ok = close(fd_) == 0 && ok;
        fd_ = -1;
    }
    if (!ok) failed_ = true;
    return ok;
}

int StagedFile::Sync() {
    if (temp_.empty()) return kInvalidArgument;
    if (!CloseDescriptor() || failed_) return kIoError;
    // A writer that reopened the temporary closed it already; its data is synced here.
    const int fd = open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return kIoError;
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced ? kOk : kIoError;
}

int StagedFile::Rename() {
    std::function<bool(const std::string&)> hook;
    {
        std::lock_guard lock(g_hookMutex);
        hook = g_beforeRename;
    }
    if (hook && !hook(target_)) return kIoError;
    if (CheckOutputTarget(target_) == OutputTarget::kRefused) return kAccessDenied;
    if (rename(temp_.c_str(), target_.c_str()) != 0) return StatusOf(errno);
    Unpublish();
    KeepOnTermination(std::exchange(termination_, -1));
    temp_.clear();
    SyncFolder(target_);
    return kOk;
}

int StagedFile::Commit() {
    int rc = Sync();
    if (rc == kOk) rc = Rename();
    if (rc != kOk) Abort();
    return rc;
}

void StagedFile::Abort() {
    Unpublish();
    if (stream_) {
        std::fclose(stream_);
        stream_ = nullptr;
        fd_ = -1;
    } else if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        unlink(temp_.c_str());
        temp_.clear();
    }
    KeepOnTermination(std::exchange(termination_, -1));
}

void StagedFile::Publish() {
    if (temp_.empty() || published_) return;
    std::lock_guard lock(g_publishedMutex);
    g_published[Key(target_)] = temp_;
    published_ = true;
    g_publishedCount.fetch_add(1);
}

void StagedFile::Unpublish() {
    if (!published_) return;
    std::lock_guard lock(g_publishedMutex);
    g_published.erase(Key(target_));
    published_ = false;
    g_publishedCount.fetch_sub(1);
}

std::string StagedName(const std::string& path) {
    if (g_publishedCount.load() == 0 || path.empty()) return path;
    const std::string key = Key(path);
    std::lock_guard lock(g_publishedMutex);
    const auto it = g_published.find(key);
    return it == g_published.end() ? path : it->second;
}

void StagedFile::SetBeforeRenameHook(std::function<bool(const std::string&)> hook) {
    std::lock_guard lock(g_hookMutex);
    g_beforeRename = std::move(hook);
}

int StagedSet::Add(const std::string& target, StagedFile** staged) {
    auto file = std::make_unique<StagedFile>();
    const int rc = file->Open(target);
    if (rc != kOk) return rc;
    if (staged) *staged = file.get();
    files_.push_back(std::move(file));
    return kOk;
}

StagedFile* StagedSet::Find(const std::string& target) {
    for (auto& f : files_)
        if (f->Target() == target) return f.get();
    return nullptr;
}

int StagedSet::Commit() {
    int rc = kOk;
    for (auto& f : files_)
        if (rc == kOk) rc = f->Sync();
    for (auto& f : files_)
        if (rc == kOk) rc = f->Rename();
    if (rc != kOk) Abort();
    files_.clear();
    return rc;
}

void StagedSet::Abort() {
    for (auto& f : files_) f->Abort();
    files_.clear();
}

int StagedFolder::Open(const std::string& target) {
    Abort();
    if (target.empty()) return kInvalidArgument;
    if (CheckOutputTarget(target) == OutputTarget::kRefused) return kAccessDenied;
    const size_t slash = target.find_last_of('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::string prefix =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string folder = prefix + "." + name + ".XXXXXX";
    if (!mkdtemp(folder.data())) return StatusOf(errno);
    target_ = target;
    folder_ = folder;
    termination_ = RemoveOnTermination(folder_);
    return kOk;
}

std::string StagedFolder::File() const {
    const size_t slash = target_.find_last_of('/');
    return folder_ + "/" + (slash == std::string::npos ? target_ : target_.substr(slash + 1));
}

int StagedFolder::Commit() {
    if (folder_.empty()) return kInvalidArgument;
    const std::string into = FolderOf(target_);
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end;
         it.increment(ec))
        if (it->is_regular_file()) names.push_back(it->path().filename().string());
    int rc = ec ? kIoError : kOk;
    for (const auto& n : names) {
        const std::string from = folder_ + "/" + n;
        const int fd = open(from.c_str(), O_RDONLY | O_CLOEXEC);
        const bool synced = fd >= 0 && fsync(fd) == 0;
        if (fd >= 0) close(fd);
        if (!synced) rc = kIoError;
    }
    if (rc == kOk) {
        std::function<bool(const std::string&)> hook;
        {
            std::lock_guard lock(g_hookMutex);
            hook = g_beforeRename;
        }
        if (hook && !hook(target_)) rc = kIoError;
    }
    for (const auto& n : names) {
        if (rc != kOk) break;
        const std::string to = into + "/" + n;
        if (CheckOutputTarget(to) == OutputTarget::kRefused ||
            rename((folder_ + "/" + n).c_str(), to.c_str()) != 0)
            rc = kIoError;
    }
    if (rc == kOk) SyncFolder(target_);
    Abort();
    return rc;
}

void StagedFolder::Abort() {
    if (!folder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
        folder_.clear();
    }
    KeepOnTermination(std::exchange(termination_, -1));
}

}  // namespace plat
