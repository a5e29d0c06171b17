/*
 * Fetches one URL over a plain IPv4 socket, and runs a small loopback server that answers through
 * a handler. HttpGet connects, sends and reads against one deadline, so a slow step leaves less
 * time for the next. On the server side Listen starts a thread that serves one connection at a
 * time. A pipe links Stop to that thread: a byte written there ends its wait for a client, for a
 * request or in a stall, and Stop joins the thread before it closes the descriptors.
 */
#include "plat/http.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace plat {
namespace {

using Clock = std::chrono::steady_clock;

int Remaining(Clock::time_point end) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return ms > 0 ? static_cast<int>(ms) : 0;
}

// Waits for fd to be ready for events; false on time-out or error.
bool WaitFd(int fd, short events, Clock::time_point end) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int r = poll(&p, 1, Remaining(end));
        if (r > 0) return true;
        if (r == 0) return false;
        if (errno != EINTR) return false;
    }
}

// Splits url into host, port and target, which may be partly filled when it returns false. After
// the scheme, a.b:8080/x?y gives a.b, 8080 and /x?y; without a port or path, 80 and / stand in.
bool ParseUrl(std::string_view url, std::string& host, std::string& port, std::string& target) {
    constexpr std::string_view scheme = "http://";
    if (url.substr(0, scheme.size()) != scheme) return false;
    url.remove_prefix(scheme.size());
    const size_t slash = url.find('/');
    std::string_view authority = url.substr(0, slash);
    target = slash == std::string_view::npos ? "/" : std::string(url.substr(slash));
    const size_t colon = authority.rfind(':');
    host = std::string(authority.substr(0, colon));
    port = colon == std::string_view::npos ? "80" : std::string(authority.substr(colon + 1));
    if (host.empty() || port.empty() || port.size() > 5) return false;
    for (char c : port)
        if (c < '0' || c > '9') return false;
    const long portNumber = std::strtol(port.c_str(), nullptr, 10);
    if (portNumber < 1 || portNumber > 65535) return false;
    for (char c : target)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return false;  // no header injection
    // This also refuses user names, bracketed IPv6 addresses and a query that follows the host
    // with no slash, as @, [ and ? are not in the set.
    for (char c : host)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')) return false;
    return true;
}

// Owns one descriptor and closes it on each return path of HttpGet; copying is barred because two
// owners would close the same number twice.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { if (fd_ >= 0) close(fd_); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Sends all of data by end, dropping from the front what each send took. MSG_NOSIGNAL makes a
// closed peer show up as an error return instead of a SIGPIPE, which by default ends the process.
bool SendAll(int fd, std::string_view data, Clock::time_point end) {
    while (!data.empty()) {
        if (!WaitFd(fd, POLLOUT, end)) return false;
        const ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

// Clears out first and fills it only on success. A 404 is kOk just like a 200, with the number in
// out.status; the error codes mean that no whole response was read.
int HttpGet(std::string_view url, HttpResponse& out, uint32_t timeoutMs, size_t maxBody) {
    out = {};
    std::string host, port, target;
    if (!ParseUrl(url, host, port, target)) return kInvalidArgument;
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* ai = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &ai) != 0 || !ai) return kNotFound;
    Fd fd(socket(ai->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    int rc = fd.get() < 0 ? -1 : connect(fd.get(), ai->ai_addr, ai->ai_addrlen);
    freeaddrinfo(ai);
    if (fd.get() < 0) return kIoError;
    if (rc != 0) {
        if (errno != EINPROGRESS) return kNotFound;
        // A non-blocking connect goes on in the background. The socket turns writable when it has
        // ended, well or badly, and SO_ERROR tells which.
        if (!WaitFd(fd.get(), POLLOUT, end)) return kTimeout;
        int err = 0;
        socklen_t len = sizeof err;
        getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &err, &len);
        if (err != 0) return kNotFound;
    }
    // HTTP/1.0 keeps a server from answering in chunks, which nothing below decodes.
    const std::string request = "GET " + target + " HTTP/1.0\r\nHost: " + host + ":" + port +
                                "\r\nConnection: close\r\n\r\n";
    if (!SendAll(fd.get(), request, end)) return Remaining(end) == 0 ? kTimeout : kIoError;

    constexpr size_t kHeadMax = 64 * 1024;
    std::string data;
    size_t headEnd = std::string::npos;
    size_t contentLength = std::string::npos;
    char buf[16384];
    for (;;) {
        // Tested before the wait, so a response with Content-Length 0 ends at once and not at the
        // server's close or the deadline.
        if (headEnd != std::string::npos && contentLength != std::string::npos &&
            data.size() - headEnd >= contentLength)
            break;
        if (!WaitFd(fd.get(), POLLIN, end)) return kTimeout;
        const ssize_t n = recv(fd.get(), buf, sizeof buf, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) return kIoError;
        // Without a Content-Length this is the normal end of the body; with one, the size check
        // after the loop catches a short body.
        if (n == 0) break;
        data.append(buf, static_cast<size_t>(n));
        if (headEnd == std::string::npos) {
            const size_t p = data.find("\r\n\r\n");
            if (p == std::string::npos) {
                if (data.size() > kHeadMax) return kInvalidData;
                continue;
            }
            headEnd = p + 4;
            std::string head = data.substr(0, p);
            for (auto& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // The leading line break ties the match to the start of a header line, so
            // X-Content-Length is not taken; 17 below is the length of this search text.
            const size_t cl = head.find("\r\ncontent-length:");
            if (cl != std::string::npos) {
                const char* s = head.c_str() + cl + 17;
                while (*s == ' ' || *s == '\t') ++s;
                char* e = nullptr;
                errno = 0;
                const unsigned long long v = std::strtoull(s, &e, 10);
                if (e == s || errno != 0 || v > maxBody) return kInvalidData;
                contentLength = static_cast<size_t>(v);
            }
        }
        if (data.size() - (headEnd == std::string::npos ? 0 : headEnd) > maxBody) return kInvalidData;
    }
    if (headEnd == std::string::npos) return kInvalidData;
    // Status line: "HTTP/1.x NNN ..."
    if (data.compare(0, 5, "HTTP/") != 0) return kInvalidData;
    const size_t sp = data.find(' ');
    // Makes sure that the three characters after the space lie within the head; 404 is then built
    // as 4, 40, 404.
    if (sp == std::string::npos || sp + 4 > headEnd) return kInvalidData;
    int status = 0;
    for (size_t i = sp + 1; i < sp + 4; ++i) {
        if (data[i] < '0' || data[i] > '9') return kInvalidData;
        status = status * 10 + (data[i] - '0');
    }
    std::string body = data.substr(headEnd);
    if (contentLength != std::string::npos) {
        if (body.size() < contentLength) return kInvalidData;  // cut short
        body.resize(contentLength);
    }
    out.status = status;
    out.body = std::move(body);
    return kOk;
}

// State shared by HttpServer and its thread. What the thread reads is filled before it starts and
// stays in place until Stop has joined it, so there is no lock.
struct HttpServer::Impl {
    int fd = -1;
    int wake[2] = {-1, -1};
    uint16_t port = 0;
    Handler handler;
    std::thread thread;

    // Sleeps up to ms; false when woken by Stop. A signal neither ends nor lengthens the nap.
    bool Nap(uint32_t ms) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            pollfd p{wake[0], POLLIN, 0};
            const int r = poll(&p, 1, Remaining(end));
            if (r == 0) return true;
            if (r > 0 || errno != EINTR) return false;
        }
    }

    // Reads a request up to its blank line or at least 16384 bytes, and passes the handler just
    // the text between the first two spaces: GET /a HTTP/1.0 gives /a, and fewer spaces give an
    // empty target. The handler runs on the server's thread, so it must not call Stop, which would
    // join that thread from itself.
    void Serve(int c) {
        const auto end = Clock::now() + std::chrono::seconds(5);
        std::string req;
        char buf[4096];
        while (req.find("\r\n\r\n") == std::string::npos && req.size() < 16384) {
            pollfd p[2] = {{c, POLLIN, 0}, {wake[0], POLLIN, 0}};
            const int ready = poll(p, 2, Remaining(end));
            if (ready < 0 && errno == EINTR) continue;  // a signal: the same deadline goes on
            if (ready <= 0 || p[1].revents) return;
            const ssize_t n = recv(c, buf, sizeof buf, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            req.append(buf, static_cast<size_t>(n));
        }
        std::string target;
        const size_t a = req.find(' ');
        const size_t b = a == std::string::npos ? a : req.find(' ', a + 1);
        if (b != std::string::npos) target = req.substr(a + 1, b - a - 1);
        const Reply r = handler(target);
        // A stall holds up other clients too, as they are served in turn; Stop cuts it short and
        // no reply goes out.
        if (r.stallMs && !Nap(r.stallMs)) return;
        if (r.hangUp) return;
        const std::string head = "HTTP/1.0 " + std::to_string(r.status) + " X\r\nContent-Type: " +
                                 r.contentType + "\r\nContent-Length: " + std::to_string(r.body.size()) +
                                 "\r\nConnection: close\r\n\r\n";
        SendAll(c, head + r.body, Clock::now() + std::chrono::seconds(5));
    }
};

int HttpServer::Listen(Handler handler) {
    Stop();
    auto impl = std::make_shared<Impl>();
    impl->handler = std::move(handler);
    impl->fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below reads it back for Port and
    // BaseUrl.
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (impl->fd < 0 || bind(impl->fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        listen(impl->fd, 16) != 0 || getsockname(impl->fd, reinterpret_cast<sockaddr*>(&a), &len) != 0 ||
        pipe2(impl->wake, O_CLOEXEC) != 0) {
        if (impl->fd >= 0) close(impl->fd);
        return kIoError;
    }
    impl->port = ntohs(a.sin_port);
    Impl* s = impl.get();
    impl->thread = std::thread([s] {
        for (;;) {
            pollfd p[2] = {{s->fd, POLLIN, 0}, {s->wake[0], POLLIN, 0}};
            // After a signal the revents are still the zeros set above, so the loop goes on to the
            // next wait.
            if (poll(p, 2, -1) < 0 && errno != EINTR) return;
            if (p[1].revents) return;
            if (!(p[0].revents & POLLIN)) continue;
            const int c = accept4(s->fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            s->Serve(c);
            close(c);
        }
    });
    impl_ = std::move(impl);
    return kOk;
}

void HttpServer::Stop() {
    if (!impl_) return;
    // Nothing reads this byte, so the pipe stays readable and ends later waits on it too, whether
    // the thread is in Serve, Nap or the accept loop.
    const char x = 1;
    (void)!write(impl_->wake[1], &x, 1);
    if (impl_->thread.joinable()) impl_->thread.join();
    close(impl_->fd);
    close(impl_->wake[0]);
    close(impl_->wake[1]);
    impl_.reset();
}

uint16_t HttpServer::Port() const { return impl_ ? impl_->port : 0; }

std::string HttpServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(Port()); }

}  // namespace plat
