#pragma once
// One HTTP or HTTPS GET of a tile through libcurl, on the caller's thread.
//
// Only http:// and https:// addresses are fetched; redirects are followed (at most
// kMaxRedirects), an https request only to https addresses. Certificates are always verified,
// against the system's store or, when caFile is set, against the PEM certificates of that file
// alone (a CA file that is a FIFO or device is unreadable, and never waited on). The proxy is
// the given one, else the one of the environment (http_proxy, https_proxy, no_proxy). The whole
// exchange, redirects included, is bounded by timeoutMs, and the body by maxBytes: a larger
// body (chunked or not) is refused, never truncated. Chunked and compressed replies arrive
// decoded.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tilefetch {

constexpr long kMaxRedirects = 5;

enum class FetchError {
    None,         // a reply arrived (its status may be any)
    BadAddress,   // not an http or https address, or a redirect to another kind
    Timeout,
    Connect,      // host unknown, refused, or the proxy failed
    Certificate,  // the server's certificate is not trusted, or the CA file is unreadable
    Tls,          // another TLS failure
    TooLarge,
    Redirects,    // more than kMaxRedirects
    Protocol,     // a reply that is not HTTP, or broken chunked coding
    Other,
};

struct FetchOptions {
    uint32_t timeoutMs = 30000;  // 0 is taken as 1 (no unbounded waits)
    size_t maxBytes = 0;
    std::string caFile;  // empty: the system's certificate store
    std::string proxy;   // empty: the environment's
};

struct FetchResult {
    FetchError error = FetchError::Other;
    int status = 0;  // HTTP status of the last reply
    std::string body;
};

FetchResult HttpFetch(const std::string& url, const FetchOptions& options);

// A short text for the user: "timed out", "HTTP 404", ...; empty for a 200 reply.
std::string FetchText(const FetchResult& result);

}  // namespace tilefetch
