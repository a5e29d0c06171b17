#include "plat/localmsg.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <fcntl.h>

#include "plat/thread.h"

namespace plat {
namespace {

constexpr uint32_t kMagic = 0x534D4C44;  // "DLMS"

bool PrivateFolder(const std::string& dir) {
    struct stat st {};
    return lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           !(st.st_mode & 077);
}

std::string RuntimeFolder() {
    if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && *x == '/') return x;
    const std::string dir = "/tmp/darur-" + std::to_string(geteuid());
    mkdir(dir.c_str(), 0700);
    return dir;
}

bool IoAll(int fd, void* buf, size_t n, bool write, int timeoutMs) {
    auto* p = static_cast<char*>(buf);
    while (n) {
        pollfd pf{fd, static_cast<short>(write ? POLLOUT : POLLIN), 0};
        if (poll(&pf, 1, timeoutMs) <= 0) return false;
        ssize_t r = write ? send(fd, p, n, MSG_NOSIGNAL) : recv(fd, p, n, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

int Connect(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

struct LocalListener::Impl {
    std::string path;
    int fd = -1;
    int wake[2] = {-1, -1};
    Handler handler;
    Thread thread;
};

std::string LocalEndpointPath(std::string_view windowClass) {
    const std::string dir = RuntimeFolder();
    if (!PrivateFolder(dir)) return {};
    std::string name = "darur-";
    for (char c : windowClass)
        name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
    std::string path = dir + "/" + name.substr(0, 64) + ".sock";
    return path.size() < sizeof(sockaddr_un::sun_path) ? path : std::string();
}

int LocalListener::Listen(std::string_view windowClass, Handler handler) {
    Stop();
    const std::string path = LocalEndpointPath(windowClass);
    if (path.empty()) return kAccessDenied;
    if (int c = Connect(path); c >= 0) {
        close(c);
        return kAlreadyExists;
    }
    unlink(path.c_str());  // stale socket of a process that is gone
    auto impl = std::make_shared<Impl>();
    impl->path = path;
    impl->handler = std::move(handler);
    impl->fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    if (impl->fd < 0 || bind(impl->fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        chmod(path.c_str(), 0600) != 0 || listen(impl->fd, 8) != 0 ||
        pipe2(impl->wake, O_CLOEXEC) != 0) {
        if (impl->fd >= 0) close(impl->fd);
        return kIoError;
    }
    Impl* s = impl.get();
    impl->thread.Start("local listener", [s] {
        for (;;) {
            pollfd p[2] = {{s->fd, POLLIN, 0}, {s->wake[0], POLLIN, 0}};
            if (poll(p, 2, -1) < 0 && errno != EINTR) return;
            if (p[1].revents) return;
            if (!(p[0].revents & POLLIN)) continue;
            int c = accept4(s->fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            ucred cred{};
            socklen_t len = sizeof cred;
            uint32_t head[3];
            if (getsockopt(c, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == geteuid() &&
                IoAll(c, head, sizeof head, false, 2000) && head[0] == kMagic &&
                head[2] <= kLocalMessageMax) {
                std::string body(head[2], '\0');
                if (IoAll(c, body.data(), body.size(), false, 2000)) {
                    int32_t reply = s->handler ? s->handler(head[1], body) : 0;
                    IoAll(c, &reply, sizeof reply, true, 2000);
                }
            }
            close(c);
        }
    });
    impl_ = std::move(impl);
    return kOk;
}

void LocalListener::Stop() {
    if (!impl_) return;
    if (write(impl_->wake[1], "x", 1) < 0) {
    }
    impl_->thread.Join();
    close(impl_->fd);
    close(impl_->wake[0]);
    close(impl_->wake[1]);
    unlink(impl_->path.c_str());
    impl_.reset();
}

int SendLocalMessage(std::string_view windowClass, uint32_t message, std::string_view bytes,
                     int* reply, uint32_t timeoutMs) {
    if (bytes.size() > kLocalMessageMax) return kInvalidArgument;
    const std::string path = LocalEndpointPath(windowClass);
    if (path.empty()) return kNotFound;
    int fd = Connect(path);
    if (fd < 0) return errno == ENOENT || errno == ECONNREFUSED ? kNotFound : kIoError;
    const int t = timeoutMs == kInfinite ? -1 : static_cast<int>(timeoutMs);
    uint32_t head[3] = {kMagic, message, static_cast<uint32_t>(bytes.size())};
    std::string body(bytes);
    int rc = IoAll(fd, head, sizeof head, true, t) && IoAll(fd, body.data(), body.size(), true, t)
                 ? kOk
                 : kIoError;
    int32_t r = 0;
    if (rc == kOk && reply) {
        rc = IoAll(fd, &r, sizeof r, false, t) ? kOk : kTimeout;
        if (rc == kOk) *reply = r;
    }
    close(fd);
    return rc;
}

}  // namespace plat
