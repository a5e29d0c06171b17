// Arbitrary bytes sent to a local message listener as one connection's stream (header, body,
// anything after), the write side then closed. The listener must answer or drop the peer,
// hand its handler only whole bodies within the limit, and serve a proper message afterwards.
#include <sys/socket.h>
#include <sys/un.h>
#include <poll.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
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

// Sends the bytes on one connection, closes the write side and waits for the listener to
// answer or close.
void SendRaw(const uint8_t* data, size_t size) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) std::abort();
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const std::string path = plat::LocalEndpointPath(kClass);
    std::memcpy(a.sun_path, path.c_str(), std::min(path.size(), sizeof a.sun_path - 1));
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) std::abort();
    size_t sent = 0;
    while (sent < size) {
        const ssize_t r = send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (r <= 0) break;  // the listener dropped the peer
        sent += static_cast<size_t>(r);
    }
    shutdown(fd, SHUT_WR);
    pollfd p{fd, POLLIN, 0};
    // Well within the listener's two seconds for a silent peer: it has the whole stream.
    if (poll(&p, 1, 5000) != 1) std::abort();
    char reply[16];
    while (recv(fd, reply, sizeof reply, 0) > 0) {
    }
    close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Listener();
    SendRaw(data, size);
    int reply = 0;
    if (plat::SendLocalMessage(kClass, 1039, "after", &reply, 5000) != plat::kOk || reply != 7)
        std::abort();
    return 0;
}
