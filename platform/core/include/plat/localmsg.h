#pragma once
// Messages between processes of the same user: a listener on a Unix-domain socket named after
// a window class, in $XDG_RUNTIME_DIR (else a private folder /tmp/darur-<uid>, mode 0700),
// socket mode 0600. The listener drops peers of other users. A message is a number and bytes;
// the sender may wait for the listener's reply code.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "plat/status.h"

namespace plat {

// Largest message body accepted.
constexpr uint32_t kLocalMessageMax = 16u << 20;

// The display this process shows on, for listeners that are per user and display:
// WAYLAND_DISPLAY when set, else DISPLAY without its screen number (":0.1" is ":0"); empty
// when neither is set.
std::string DisplayKey();

// Socket path of a window class; the class is turned into a safe file name. Empty when no
// private folder can be had.
std::string LocalEndpointPath(std::string_view windowClass);

class LocalListener {
public:
    // Runs on the listener's thread; its result is the reply code sent back.
    using Handler = std::function<int(uint32_t message, const std::string& bytes)>;

    LocalListener() = default;
    ~LocalListener() { Stop(); }
    LocalListener(const LocalListener&) = delete;
    LocalListener& operator=(const LocalListener&) = delete;

    // kOk; kAlreadyExists when a live listener has the name; kAccessDenied when the folder is
    // not private; kIoError.
    int Listen(std::string_view windowClass, Handler handler);
    void Stop();  // closes and removes the socket
    bool Listening() const { return static_cast<bool>(impl_); }

    struct Impl;  // of the implementation

private:
    std::shared_ptr<Impl> impl_;
};

// Sends (message, bytes). With reply non-null, waits for the reply code. The whole exchange
// (connection, message and reply) takes at most timeoutMs; a signal that interrupts one of its
// waits neither ends it nor lengthens it. kOk; kNotFound when no listener runs (not an error
// for callers that say so); kTimeout; kInvalidArgument (body too large); kIoError.
int SendLocalMessage(std::string_view windowClass, uint32_t message, std::string_view bytes,
                     int* reply = nullptr, uint32_t timeoutMs = 5000);

}  // namespace plat
