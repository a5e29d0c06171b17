// The tile download over HTTPS, chunked replies, redirects and proxies, against local servers:
// an HTTPS one with a certificate made for the test, and the plain one of the platform.
#include <gtest/gtest.h>

#include "plat/http.h"
#include "tf_http.h"
#include "tls_server.h"

using tilefetch::FetchError;
using tilefetch::FetchOptions;
using tilefetch::FetchResult;
using tilefetch::FetchText;
using tilefetch::HttpFetch;

namespace {

// 5000 bytes of every value, so that chunks and text-unsafe bytes are both exercised.
std::string Body() {
    std::string b(5000, '\0');
    // i * 131 alone would repeat every 256 bytes; i / 7 shifts each repetition by 36 or 37, so a
    // lost or doubled stretch of 256 bytes changes the comparison.
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    return b;
}

// Trusts the test server's own certificate. The defaults, 1 MiB and ten seconds, lie far above
// what the 5000-byte body needs, so a test that wants a limit to act passes its own.
FetchOptions Trusting(const TlsServer& s, size_t maxBytes = 1 << 20, uint32_t timeoutMs = 10000) {
    FetchOptions o;
    o.caFile = s.Cert();
    o.maxBytes = maxBytes;
    o.timeoutMs = timeoutMs;
    return o;
}

}  // namespace

TEST(TilefetchFetch, HttpsRepliesArriveWholeAndDecoded) {
    const std::string body = Body();
    TLS_SERVER_OR_SKIP(server, body);
    struct Case {
        const char* path;
        // The requests the server should log for this case, in order; the redirect takes two,
        // ending at the chunked reply.
        std::vector<std::string> requests;
    } cases[] = {
        {"/plain/wms.cgi?bbox=1,2,3,4", {"/plain/wms.cgi?bbox=1,2,3,4"}},
        {"/chunked/wms.cgi?bbox=1,2,3,4", {"/chunked/wms.cgi?bbox=1,2,3,4"}},
        {"/redirect/wms.cgi?bbox=1,2,3,4", {"/redirect/wms.cgi?bbox=1,2,3,4", "/chunked/wms.cgi?bbox=1,2,3,4"}},
    };
    // The server's log grows over all cases, so this marks where the current case's entries begin.
    size_t seen = 0;
    for (const auto& c : cases) {
        const FetchResult r = HttpFetch(server.Base() + c.path, Trusting(server));
        EXPECT_EQ(r.error, FetchError::None) << c.path << ": " << FetchText(r);
        EXPECT_EQ(r.status, 200) << c.path;
        EXPECT_EQ(r.body.size(), body.size()) << c.path;
        EXPECT_TRUE(r.body == body) << c.path << ": body altered (chunk sizes left in?)";
        EXPECT_EQ(FetchText(r), "") << c.path;
        const auto all = server.Requests();
        // An ASSERT, because the range built below would be invalid if the log were shorter than
        // seen.
        ASSERT_EQ(all.size(), seen + c.requests.size()) << c.path;
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(seen), all.end()), c.requests);
        seen = all.size();
    }
}

TEST(TilefetchFetch, RefusalsNameTheirReason) {
    const std::string body = Body();
    TLS_SERVER_OR_SKIP(server, body);
    plat::HttpServer closed;  // a port nobody listens on once stopped
    ASSERT_EQ(closed.Listen([](const std::string&) { return plat::HttpServer::Reply{}; }), plat::kOk);
    const std::string nobody = closed.BaseUrl() + "/wms.cgi";
    closed.Stop();
    FetchOptions untrusted = Trusting(server);
    // Without a CA file the system's certificates apply, and the one made for this test is not
    // among them.
    untrusted.caFile.clear();
    FetchOptions badCa = Trusting(server);
    // A CA file that cannot be read has to end as a certificate error, not in a fallback to other
    // certificates.
    badCa.caFile = "/nonexistent/ca.pem";
    struct Case {
        std::string url;
        FetchOptions options;
        // The 404 case expects None: the exchange itself worked, and FetchText reports the status.
        FetchError error;
        const char* text;
    } cases[] = {
        {server.Base() + "/plain/x", untrusted, FetchError::Certificate, "server certificate not trusted"},
        {server.Base() + "/plain/x", badCa, FetchError::Certificate, "server certificate not trusted"},
        {server.Base() + "/tohttp/x", Trusting(server), FetchError::BadAddress,
         "address refused (only http and https, no redirect from https to http)"},
        {server.Base() + "/loop/x", Trusting(server), FetchError::Redirects, "too many redirects"},
        {server.Base() + "/plain/x", Trusting(server, body.size() - 1), FetchError::TooLarge, "reply too large"},
        {server.Base() + "/chunked/x", Trusting(server, body.size() - 1), FetchError::TooLarge, "reply too large"},
        {server.Base() + "/stall/x", Trusting(server, 1 << 20, 300), FetchError::Timeout, "timed out"},
        {server.Base() + "/nothing", Trusting(server), FetchError::None, "HTTP 404"},
        {nobody, Trusting(server), FetchError::Connect, "cannot connect"},
        {"ftp://127.0.0.1/x", Trusting(server), FetchError::BadAddress,
         "address refused (only http and https, no redirect from https to http)"},
        {"file:///etc/hostname", Trusting(server), FetchError::BadAddress,
         "address refused (only http and https, no redirect from https to http)"},
    };
    for (const auto& c : cases) {
        const FetchResult r = HttpFetch(c.url, c.options);
        EXPECT_EQ(r.error, c.error) << c.url << ": " << FetchText(r);
        EXPECT_EQ(FetchText(r), c.text) << c.url;
        EXPECT_TRUE(r.body.empty() || c.error == FetchError::None) << c.url << ": a refused body is dropped";
    }
    const auto requests = server.Requests();
    // Three cases ask for /plain/x, but the two with certificate errors end before a request is
    // sent, so one entry remains.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "/plain/x"), 1) << "only the too-large one was served";
    // A body exactly at the bound is taken, chunked or not.
    for (const char* path : {"/plain/x", "/chunked/x"}) {
        // The bound is inclusive: 5000 bytes pass with maxBytes 5000 and were refused above with
        // 4999.
        const FetchResult r = HttpFetch(server.Base() + path, Trusting(server, body.size()));
        EXPECT_EQ(r.error, FetchError::None) << path;
        EXPECT_EQ(r.body.size(), body.size()) << path;
    }
}

TEST(TilefetchFetch, ProxyIsAskedForTheWholeAddress) {
    std::vector<std::string> seen;
    plat::HttpServer proxy;
    ASSERT_EQ(proxy.Listen([&](const std::string& target) {
                  seen.push_back(target);
                  plat::HttpServer::Reply r;
                  r.body = "via proxy";
                  return r;
              }),
              plat::kOk);
    FetchOptions o;
    o.maxBytes = 100;
    o.timeoutMs = 5000;
    o.proxy = proxy.BaseUrl();
    // The top-level name "invalid" is reserved and does not resolve, so the reply can come through
    // the proxy alone.
    const FetchResult r = HttpFetch("http://tiles.invalid/wms.cgi?bbox=1,2,3,4", o);
    // Stopped before seen is read, since the handler writes to that vector.
    proxy.Stop();
    EXPECT_EQ(r.error, FetchError::None) << FetchText(r);
    EXPECT_EQ(r.body, "via proxy");
    ASSERT_EQ(seen.size(), 1u);
    // A proxy gets the absolute address in the request line, where a direct server would get just
    // path and query.
    EXPECT_EQ(seen[0], "http://tiles.invalid/wms.cgi?bbox=1,2,3,4");
}
