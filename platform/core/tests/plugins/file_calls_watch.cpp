// Preloaded into a program under test (LD_PRELOAD): the calls that sync files and those
// that give files their names, as the program really makes them.
//   DARUR_WATCH_LOG=<file>          appends one line per call: "sync <inode>" for fsync and
//                                   fdatasync, "rename <inode> <new path>" for rename
//   DARUR_WATCH_KILL_AT=<path>      ends the process by SIGKILL as it is about to rename a file
//                                   to path (the folder compared by its real path)
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

template <typename F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void Log(const std::string& line) {
    const char* path = getenv("DARUR_WATCH_LOG");
    if (!path || !*path) return;
    const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::string text = line + "\n";
    (void)!write(fd, text.data(), text.size());
    close(fd);
}

void LogSync(int fd) {
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        Log("sync " + std::to_string(static_cast<unsigned long long>(st.st_ino)));
}

// The path with its folder resolved.
std::string Resolved(const char* path) {
    const std::string p(path);
    const size_t slash = p.find_last_of('/');
    if (slash == std::string::npos) return p;
    char folder[PATH_MAX];
    if (!realpath(p.substr(0, slash == 0 ? 1 : slash).c_str(), folder)) return p;
    return std::string(folder) + p.substr(slash);
}

}  // namespace

extern "C" int fsync(int fd) {
    static const auto next = Next<int (*)(int)>("fsync");
    LogSync(fd);
    return next(fd);
}

extern "C" int fdatasync(int fd) {
    static const auto next = Next<int (*)(int)>("fdatasync");
    LogSync(fd);
    return next(fd);
}

extern "C" int rename(const char* from, const char* to) {
    static const auto next = Next<int (*)(const char*, const char*)>("rename");
    if (from && to) {
        const char* killAt = getenv("DARUR_WATCH_KILL_AT");
        if (killAt && *killAt && Resolved(to) == Resolved(killAt))
            for (;;) kill(getpid(), SIGKILL);
        struct stat st {};
        if (lstat(from, &st) == 0 && S_ISREG(st.st_mode))
            Log("rename " + std::to_string(static_cast<unsigned long long>(st.st_ino)) + " " +
                Resolved(to));
    }
    return next(from, to);
}
