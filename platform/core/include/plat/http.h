#pragma once
// Plain HTTP over TCP: a client for one GET at a time, and a small server on the loopback
// address for local services and tests.
//
// HttpGet takes "http://host[:port]/target" only (no TLS, no redirects, no proxies), sends one
// HTTP/1.0 request and reads the reply up to the server's close or its Content-Length. The
// whole exchange is bounded by timeoutMs and the body by maxBody bytes: a larger body is refused,
// never truncated silently.
//
// HttpServer listens on 127.0.0.1 at a free port and answers each connection on its own thread,
// one at a time, with what the handler returns for the request target. Stop (or the destructor)
// ends a stalled reply at once.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "plat/status.h"

namespace plat {

struct HttpResponse {
    int status = 0;  // the status code of the reply's status line
    std::string body;
};

// kOk with the reply; kInvalidArgument for a URL of another form; kNotFound when the host is
// unknown or refuses the connection; kTimeout; kInvalidData for a reply that is not HTTP or a
// body above maxBody; kIoError.
int HttpGet(std::string_view url, HttpResponse& out, uint32_t timeoutMs, size_t maxBody);

class HttpServer {
public:
    struct Reply {
        int status = 200;
        std::string contentType = "application/octet-stream";
        std::string body;
        bool hangUp = false;    // close the connection without a reply
        uint32_t stallMs = 0;   // wait this long (or until Stop) before answering
    };
    using Handler = std::function<Reply(const std::string& target)>;

    HttpServer() = default;
    ~HttpServer() { Stop(); }
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    int Listen(Handler handler);  // kOk; kIoError
    void Stop();
    uint16_t Port() const;  // 0 when not listening
    std::string BaseUrl() const;  // "http://127.0.0.1:<port>"

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace plat
