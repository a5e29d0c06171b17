/*
 * Fetches one URL with a fresh libcurl handle and reports the outcome as a FetchResult. HttpFetch
 * refuses unsuitable addresses and CA files first, sets each option, then runs the transfer,
 * during which libcurl hands the body to Write in pieces. Write appends to the result's body
 * through a Sink and notes when the limit is passed, so Classify can tell that abort from other
 * failures. FetchText turns the finished result into words.
 */
#include "tf_http.h"

#include <memory>

#include "plat/file_checks.h"
#include "plat/files.h"
#include "tf_libs.h"

namespace tilefetch {
namespace {

// Shared by HttpFetch and Write for one transfer; body points into the FetchResult being built, so
// both must live until curl_easy_perform returns.
struct Sink {
    std::string* body;
    size_t max;
    bool tooLarge = false;
};

size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<Sink*>(user);
    const size_t n = size * count;
    // Compares with the room left rather than adding, so the sum cannot overflow. With max 100 and
    // 90 bytes held, a piece of 20 exceeds the 10 left and is refused whole; with max 0 any
    // non-empty body is refused.
    if (n > s->max - std::min(s->max, s->body->size())) {
        s->tooLarge = true;
        return 0;  // aborts the transfer
    }
    s->body->append(data, n);
    return n;
}

FetchError Classify(CURLcode rc, bool tooLarge) {
    // Comes first because an abort by Write reaches libcurl's result as a write error, which the
    // switch would turn into Other.
    if (tooLarge) return FetchError::TooLarge;
    switch (rc) {
        case CURLE_OK: return FetchError::None;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT: return FetchError::BadAddress;
        case CURLE_OPERATION_TIMEDOUT: return FetchError::Timeout;
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_PROXY: return FetchError::Connect;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE: return FetchError::Certificate;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_ISSUER_ERROR: return FetchError::Tls;
        case CURLE_FILESIZE_EXCEEDED: return FetchError::TooLarge;
        case CURLE_TOO_MANY_REDIRECTS: return FetchError::Redirects;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_BAD_CONTENT_ENCODING:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM: return FetchError::Protocol;
        default: return FetchError::Other;
    }
}

}  // namespace

FetchResult HttpFetch(const std::string& url, const FetchOptions& o) {
    FetchResult out;
    const bool https = url.rfind("https://", 0) == 0;
    if (!https && url.rfind("http://", 0) != 0) {
        out.error = FetchError::BadAddress;
        return out;
    }
    // The CA file is opened by the TLS library: a FIFO or device named there would be waited
    // on, so it counts as unreadable before anything is asked of the network.
    if (!o.caFile.empty() && plat::FileExists(o.caFile) && !plat::bRegularInput(o.caFile)) {
        out.error = FetchError::Certificate;
        return out;
    }
    const CurlFunctions* curl = Curl();
    // Without libcurl or a handle the result keeps its initial error, Other.
    if (!curl) return out;
    std::unique_ptr<CURL, void (*)(CURL*)> h(curl->curl_easy_init(), curl->curl_easy_cleanup);
    if (!h) return out;
    CURL* c = h.get();
    Sink sink{&out.body, o.maxBytes};
    // libcurl reads a timeout of 0 as no limit, hence the 1 ms.
    const long timeout = o.timeoutMs == 0 ? 1L : static_cast<long>(o.timeoutMs);
    // Once an option fails, the rest are skipped and no transfer starts. A libcurl that does not
    // know one of the limits therefore fetches nothing instead of fetching without it.
    bool set = curl->curl_easy_setopt(c, CURLOPT_URL, url.c_str()) == CURLE_OK;
    set = set && curl->curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    set = set && curl->curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https") == CURLE_OK;
    set = set && curl->curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
    set = set && curl->curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK;
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process when
    // several threads run.
    set = set && curl->curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    set = set && curl->curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeout) == CURLE_OK;
    set = set && curl->curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeout) == CURLE_OK;
    // Stops early when the server announces a larger size. A chunked reply announces none, so
    // Write still counts what arrives.
    set = set && curl->curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBytes)) == CURLE_OK;
    set = set && curl->curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "") == CURLE_OK;
    set = set && curl->curl_easy_setopt(c, CURLOPT_USERAGENT, "Darur-Tilefetch") == CURLE_OK;
    set = set && curl->curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    set = set && curl->curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    set = set && curl->curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Write) == CURLE_OK;
    set = set && curl->curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink) == CURLE_OK;
    if (!o.caFile.empty()) {
        set = set && curl->curl_easy_setopt(c, CURLOPT_CAINFO, o.caFile.c_str()) == CURLE_OK;
        // Clears libcurl's built-in certificate directory, which would otherwise be trusted beside
        // the given file.
        set = set && curl->curl_easy_setopt(c, CURLOPT_CAPATH, nullptr) == CURLE_OK;
    }
    // Left unset when empty, since setting an empty proxy would switch off the environment's one.
    if (!o.proxy.empty()) set = set && curl->curl_easy_setopt(c, CURLOPT_PROXY, o.proxy.c_str()) == CURLE_OK;
    if (!set) return out;
    const CURLcode rc = curl->curl_easy_perform(c);
    // Must be a long, the type libcurl writes for this query; it stays 0 when no reply came.
    long status = 0;
    curl->curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    out.status = static_cast<int>(status);
    out.error = Classify(rc, sink.tooLarge);
    // A partial body is never handed out; the status is kept.
    if (out.error != FetchError::None) out.body.clear();
    return out;
}

std::string FetchText(const FetchResult& r) {
    switch (r.error) {
        case FetchError::None: return r.status == 200 ? std::string() : "HTTP " + std::to_string(r.status);
        case FetchError::BadAddress: return "address refused (only http and https, no redirect from https to http)";
        case FetchError::Timeout: return "timed out";
        case FetchError::Connect: return "cannot connect";
        case FetchError::Certificate: return "server certificate not trusted";
        case FetchError::Tls: return "TLS failure";
        case FetchError::TooLarge: return "reply too large";
        case FetchError::Redirects: return "too many redirects";
        case FetchError::Protocol: return "broken reply";
        case FetchError::Other: break;
    }
    return "download failed";
}

}  // namespace tilefetch
