// Arbitrary bytes sent to a local message listener as one connection's stream (header, body,
// anything after), the write side then closed. The listener must answer or drop the peer,
// hand its handler only whole bodies within the limit, and serve a proper message afterwards.
#include <sys/socket.h>
#include <sys/un.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "plat/localmsg.h"
#include "plat/status.h"

namespace {

constexpr const char* kClass = "Darur Fuzz Listener";

plat::LocalListener& Listener() {
    static plat::LocalListener* listener = [] {
        std::string dir = (std::filesystem::temp_directory_path() / "fuzz_local_message_XXXXXX").string();
        if (!mkdtemp(dir.data())) std::abort();
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        auto* l = new plat::LocalListener;
        const int rc = l->Listen(kClass, [](uint32_t, const std::string& bytes) {
            if (bytes.size() > plat::kLocalMessageMax) std::abort();
            return 7;
        });
        if (rc != plat::kOk) std::abort();
        return l;
    }();
    return *listener;
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_local_message: %s\n", what);
    std::abort();
}

// Waits for fd to become readable by the deadline. libFuzzer's timer signal interrupts
// waits now and then: such a wait goes on for the time that is left.
bool Readable(int fd, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        pollfd p{fd, POLLIN, 0};
        const int r = poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
        if (r > 0) return true;
        if (r == 0 || errno != EINTR) return false;
    }
}

// Sends the bytes on one connection, closes the write side and waits for the listener to
// answer or close.
void SendRaw(const uint8_t* data, size_t size) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) Fail("no socket");
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const std::string path = plat::LocalEndpointPath(kClass);
    std::memcpy(a.sun_path, path.c_str(), std::min(path.size(), sizeof a.sun_path - 1));
    while (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        if (errno == EISCONN) break;
        if (errno != EINTR) Fail("the listener refused the connection");
    }
    size_t sent = 0;
    while (sent < size) {
        const ssize_t r = send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;  // the listener dropped the peer
        sent += static_cast<size_t>(r);
    }
    shutdown(fd, SHUT_WR);
    // Well within the listener's two seconds for a silent peer: it has the whole stream.
    if (!Readable(fd, std::chrono::steady_clock::now() + std::chrono::seconds(5)))
        Fail("no reply or close within 5 s");
    char reply[16];
    for (;;) {
        const ssize_t r = recv(fd, reply, sizeof reply, 0);
        if (r > 0 || (r < 0 && errno == EINTR)) continue;
        break;
    }
    close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Listener();
    SendRaw(data, size);
    int reply = 0;
    if (plat::SendLocalMessage(kClass, 1039, "after", &reply, 5000) != plat::kOk || reply != 7)
        Fail("a proper message after the stream was not answered");
    return 0;
}
