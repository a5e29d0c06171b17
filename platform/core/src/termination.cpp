#include "plat/termination.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace plat {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kMaxDepth = 32;

// A slot is free, being filled, armed, or taken by a handler that is removing its folder.
enum SlotState : int { kFree = 0, kFilling = 1, kArmed = 2, kTaken = 3 };

struct Slot {
    std::atomic<int> state{kFree};
    char path[kTerminationPathMax + 1] = {};
};
static_assert(std::atomic<int>::is_always_lock_free);

Slot g_slots[kTerminationSlots];

// The record getdents64 fills.
struct LinuxDirent64 {
    uint64_t d_ino;
    int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

bool IsDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

bool RemoveEntries(int dirFd, int depth);

// Removes name in dirFd: a file or link at once, a folder with its contents first.
bool RemoveEntry(int dirFd, const char* name, unsigned char type, int depth) {
    if (type != DT_DIR) {
        if (unlinkat(dirFd, name, 0) == 0) return true;
        if (errno != EISDIR && errno != EPERM) return false;
    }
    if (depth >= kMaxDepth) return false;
    const int fd = openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    RemoveEntries(fd, depth + 1);
    close(fd);
    return unlinkat(dirFd, name, AT_REMOVEDIR) == 0;
}

// Empties the folder open as dirFd. Reads from its start again after every batch, so entries
// removed under the reading position do not hide others; stops when a batch removes nothing.
bool RemoveEntries(int dirFd, int depth) {
    alignas(8) char buffer[2048];
    for (;;) {
        if (lseek(dirFd, 0, SEEK_SET) < 0) return false;
        const long n = syscall(SYS_getdents64, dirFd, buffer, sizeof buffer);
        if (n <= 0) return n == 0;
        bool any = false, removed = false;
        for (long off = 0; off < n;) {
            const auto* d = reinterpret_cast<const LinuxDirent64*>(buffer + off);
            if (d->d_reclen == 0) return false;
            off += d->d_reclen;
            if (IsDotOrDotDot(d->d_name)) continue;
            any = true;
            if (RemoveEntry(dirFd, d->d_name, d->d_type, depth)) removed = true;
        }
        if (!any) return true;
        if (!removed) return false;
    }
}

void RemoveFolder(const char* path) {
    const int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // A registered file (a staged output) is removed as it is.
        if (errno == ENOTDIR) unlink(path);
        return;
    }
    RemoveEntries(fd, 0);
    close(fd);
    rmdir(path);
}

void OnTermination(int signal) {
    const int savedErrno = errno;
    for (Slot& slot : g_slots) {
        int armed = kArmed;
        if (slot.state.compare_exchange_strong(armed, kTaken)) RemoveFolder(slot.path);
    }
    errno = savedErrno;
    // The handler was installed with SA_RESETHAND: the signal's own action is back, and it is
    // delivered as soon as the handler returns.
    raise(signal);
}

void InstallHandlers() {
    for (const int signal : kSignals) {
        struct sigaction old {};
        if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = OnTermination;
        sigemptyset(&action.sa_mask);
        for (const int other : kSignals) sigaddset(&action.sa_mask, other);
        action.sa_flags = SA_RESETHAND;
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace

int RemoveOnTermination(const std::string& folder) {
    if (folder.empty()) return -1;
    std::error_code ec;
    const std::string path = std::filesystem::absolute(folder, ec).string();
    if (ec || path.size() > kTerminationPathMax) return -1;
    static std::once_flag installed;
    std::call_once(installed, InstallHandlers);
    for (int i = 0; i < kTerminationSlots; ++i) {
        int free = kFree;
        if (!g_slots[i].state.compare_exchange_strong(free, kFilling)) continue;
        std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
        g_slots[i].state.store(kArmed);
        return i;
    }
    return -1;
}

void KeepOnTermination(int handle) {
    if (handle < 0 || handle >= kTerminationSlots) return;
    // A slot that a handler has taken stays taken: the process is ending.
    int armed = kArmed;
    g_slots[handle].state.compare_exchange_strong(armed, kFree);
}

int CurrentProcessId() {
    return static_cast<int>(getpid());
}

std::string MachineName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

bool ProcessRunning(int pid) {
    if (pid <= 0) return false;
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace plat
