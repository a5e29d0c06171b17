#include "plat/localmsg.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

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

using Clock = std::chrono::steady_clock;

// Time a connection may take from its accept to the listener's reply.
constexpr auto kPeerTime = std::chrono::milliseconds(2000);
// Connections served at once; a new one past this many ends the oldest.
constexpr size_t kMaxPeers = 64;

// Milliseconds from now to deadline for poll: -1 for none, 0 once it has passed.
int MsUntil(Clock::time_point deadline) {
    if (deadline == Clock::time_point::max()) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<int64_t>(left, INT32_MAX));
}

// Sends or receives all n bytes by the deadline. A signal that interrupts a wait neither ends
// the exchange nor gives it more time.
bool IoAll(int fd, void* buf, size_t n, bool write, Clock::time_point deadline) {
    auto* p = static_cast<char*>(buf);
    while (n) {
        pollfd pf{fd, static_cast<short>(write ? POLLOUT : POLLIN), 0};
        const int ready = poll(&pf, 1, MsUntil(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        ssize_t r = write ? send(fd, p, n, MSG_NOSIGNAL) : recv(fd, p, n, 0);
        if (r < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

void FillAddress(sockaddr_un& a, const std::string& path) {
    a = sockaddr_un{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
}

// One attempt; the socket (non-blocking) or -1 with errno set. EAGAIN: a listener runs but
// its queue of connections is full.
int ConnectOnce(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    sockaddr_un a;
    FillAddress(a, path);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        const int e = errno;
        close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

// Connects, trying again while the listener's queue is full until the deadline.
int Connect(const std::string& path, Clock::time_point deadline) {
    for (;;) {
        const int fd = ConnectOnce(path);
        if (fd >= 0 || errno != EAGAIN || Clock::now() >= deadline) return fd;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// A connection being served: its header and body as they arrive, then the reply going out.
struct Peer {
    int fd = -1;
    Clock::time_point deadline;
    uint32_t head[3] = {0, 0, 0};
    size_t headBytes = 0;
    std::string body;
    int32_t reply = 0;
    size_t replyBytes = 0;
    bool replying = false;
};

// Reads what the peer sent; false when the connection is to be closed. Runs the handler
// once the body is complete.
template <class Handler>
bool ReadFrom(Peer& c, const Handler& handler) {
    for (;;) {
        ssize_t r = 1;
        if (c.headBytes < sizeof c.head) {
            r = recv(c.fd, reinterpret_cast<char*>(c.head) + c.headBytes,
                     sizeof c.head - c.headBytes, 0);
            if (r > 0) {
                c.headBytes += static_cast<size_t>(r);
                if (c.headBytes == sizeof c.head &&
                    (c.head[0] != kMagic || c.head[2] > kLocalMessageMax))
                    return false;
            }
        } else if (c.body.size() < c.head[2]) {
            char chunk[65536];
            const size_t want = std::min<size_t>(sizeof chunk, c.head[2] - c.body.size());
            r = recv(c.fd, chunk, want, 0);
            if (r > 0) c.body.append(chunk, static_cast<size_t>(r));
        }
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return errno == EAGAIN;
        if (r == 0) return false;  // the peer gave up
        if (c.headBytes == sizeof c.head && c.body.size() == c.head[2]) {
            c.reply = handler ? handler(c.head[1], c.body) : 0;
            c.body = std::string();
            c.replying = true;
            return true;
        }
    }
}

// Sends the reply; false when the connection is done (sent or failed).
bool WriteTo(Peer& c) {
    while (c.replyBytes < sizeof c.reply) {
        const ssize_t r = send(c.fd, reinterpret_cast<const char*>(&c.reply) + c.replyBytes,
                               sizeof c.reply - c.replyBytes, MSG_NOSIGNAL);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return errno == EAGAIN;
        c.replyBytes += static_cast<size_t>(r);
    }
    return false;
}

}  // namespace

struct LocalListener::Impl {
    std::string path;
    int fd = -1;
    int wake[2] = {-1, -1};
    Handler handler;
    Thread thread;

    // Serves every connection at once from one thread: a peer that sends nothing holds only
    // its own slot, for at most kPeerTime.
    void Serve() {
        std::vector<Peer> peers;
        std::vector<pollfd> fds;
        for (;;) {
            const auto now = Clock::now();
            int timeout = -1;
            for (const Peer& c : peers) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(c.deadline - now).count();
                const int ms = left < 0 ? 0 : static_cast<int>(left) + 1;
                timeout = timeout < 0 ? ms : std::min(timeout, ms);
            }
            fds.assign({{fd, POLLIN, 0}, {wake[0], POLLIN, 0}});
            for (const Peer& c : peers)
                fds.push_back({c.fd, static_cast<short>(c.replying ? POLLOUT : POLLIN), 0});
            if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) break;
            if (fds[1].revents) break;
            const auto after = Clock::now();
            for (size_t i = 0; i < peers.size(); ++i) {
                Peer& c = peers[i];
                const short ev = fds[i + 2].revents;
                bool keep = after < c.deadline;
                if (keep && ev) {
                    if (!c.replying) keep = ReadFrom(c, handler);
                    if (keep && c.replying) keep = WriteTo(c);
                }
                if (!keep) {
                    close(c.fd);
                    c.fd = -1;
                }
            }
            std::erase_if(peers, [](const Peer& c) { return c.fd < 0; });
            if (fds[0].revents & POLLIN) Accept(peers, after);
        }
        for (Peer& c : peers) close(c.fd);
    }

    void Accept(std::vector<Peer>& peers, Clock::time_point now) {
        for (;;) {
            const int c = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (c < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                return;  // EAGAIN: the queue is empty; else try at the next wake-up
            }
            ucred cred{};
            socklen_t len = sizeof cred;
            if (getsockopt(c, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 ||
                cred.uid != geteuid()) {
                close(c);
                continue;
            }
            if (peers.size() >= kMaxPeers) {
                // The oldest has had the longest time to speak.
                close(peers.front().fd);
                peers.erase(peers.begin());
            }
            Peer p;
            p.fd = c;
            p.deadline = now + kPeerTime;
            peers.push_back(std::move(p));
        }
    }
};

std::string DisplayKey() {
    if (const char* w = std::getenv("WAYLAND_DISPLAY"); w && *w) return w;
    const char* x = std::getenv("DISPLAY");
    if (!x || !*x) return {};
    std::string d(x);
    // host:display.screen: the screens of one display share the program.
    if (const size_t colon = d.rfind(':'); colon != std::string::npos)
        if (const size_t dot = d.find('.', colon); dot != std::string::npos) d.resize(dot);
    return d;
}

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
    if (int c = ConnectOnce(path); c >= 0 || errno == EAGAIN) {
        // A live listener, idle or with its queue full.
        if (c >= 0) close(c);
        return kAlreadyExists;
    } else if (errno != ENOENT && errno != ECONNREFUSED) {
        return kIoError;
    }
    unlink(path.c_str());  // stale socket of a process that is gone
    auto impl = std::make_shared<Impl>();
    impl->path = path;
    impl->handler = std::move(handler);
    impl->fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un a;
    FillAddress(a, path);
    if (impl->fd < 0 || bind(impl->fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        chmod(path.c_str(), 0600) != 0 || listen(impl->fd, SOMAXCONN) != 0 ||
        pipe2(impl->wake, O_CLOEXEC) != 0) {
        if (impl->fd >= 0) close(impl->fd);
        return kIoError;
    }
    Impl* s = impl.get();
    impl->thread.Start("local listener", [s] { s->Serve(); });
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
    const auto deadline = timeoutMs == kInfinite ? Clock::time_point::max()
                                                 : Clock::now() + std::chrono::milliseconds(timeoutMs);
    int fd = Connect(path, deadline);
    if (fd < 0) {
        return errno == ENOENT || errno == ECONNREFUSED ? kNotFound
               : errno == EAGAIN                        ? kTimeout
                                                        : kIoError;
    }
    uint32_t head[3] = {kMagic, message, static_cast<uint32_t>(bytes.size())};
    std::string body(bytes);
    int rc = IoAll(fd, head, sizeof head, true, deadline) &&
                     IoAll(fd, body.data(), body.size(), true, deadline)
                 ? kOk
                 : kIoError;
    int32_t r = 0;
    if (rc == kOk && reply) {
        rc = IoAll(fd, &r, sizeof r, false, deadline) ? kOk : kTimeout;
        if (rc == kOk) *reply = r;
    }
    close(fd);
    return rc;
}

}  // namespace plat
