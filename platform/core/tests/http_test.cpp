// The HTTP client and the loopback server: replies, refusals, bounds and time limits.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "plat/http.h"
#include "test_util.h"

using plat::HttpGet;
using plat::HttpResponse;
using plat::HttpServer;

TEST(PlatHttp, GetsTheServersReply) {
    HttpServer server;
    std::string seen;
    // The handler fills seen before its reply goes out, so the test can read seen once HttpGet has
    // returned.
    ASSERT_EQ(server.Listen([&seen](const std::string& target) {
        seen = target;
        HttpServer::Reply r;
        r.status = target == "/missing" ? 404 : 200;
        // The explicit length keeps the NUL, at which a plain C string would end. The body is 3 +
        // 100000 = 100003 bytes, so the size check below also shows that nothing stops at the NUL.
        r.body = std::string("a\0b", 3) + std::string(100000, 'x');
        return r;
    }), plat::kOk);
    ASSERT_NE(server.Port(), 0);
    HttpResponse out;
    ASSERT_EQ(HttpGet(server.BaseUrl() + "/wms.cgi?a=1&b=2,3", out, 5000, 1 << 20), plat::kOk);
    EXPECT_EQ(seen, "/wms.cgi?a=1&b=2,3");
    EXPECT_EQ(out.status, 200);
    EXPECT_EQ(out.body.size(), 100003u);
    EXPECT_EQ(out.body.substr(0, 3), std::string("a\0b", 3));
    // A 404 is still a completed exchange: the return code stays kOk and only out.status carries
    // the server's refusal.
    ASSERT_EQ(HttpGet(server.BaseUrl() + "/missing", out, 5000, 1 << 20), plat::kOk);
    EXPECT_EQ(out.status, 404);
}

TEST(PlatHttp, RefusedUrlsAndOversizedBodies) {
    HttpServer server;
    ASSERT_EQ(server.Listen([](const std::string&) {
        HttpServer::Reply r;
        r.body = std::string(5000, 'y');
        return r;
    }), plat::kOk);
    HttpResponse out;
    // Each URL breaks one rule, such as a scheme other than http, an empty host, or port 99999
    // when ports end at 65535. A raw CR LF, if let through, would add a header line of the URL's
    // choosing to the request.
    for (const char* url : {"https://127.0.0.1/", "ftp://x/", "http://", "http://127.0.0.1:99999/",
                            "http://127.0.0.1:80/a b", "http://127.0.0.1/a\r\nX: y", "http://a_b/"})
        EXPECT_EQ(HttpGet(url, out, 1000, 100), plat::kInvalidArgument) << url;
    // The bound is inclusive: the 5000-byte body fails against 4999 and passes against 5000.
    EXPECT_EQ(HttpGet(server.BaseUrl() + "/", out, 5000, 4999), plat::kInvalidData) << "body above the bound";
    EXPECT_TRUE(out.body.empty());
    EXPECT_EQ(HttpGet(server.BaseUrl() + "/", out, 5000, 5000), plat::kOk);
}

TEST(PlatHttp, SilentAndAbsentServers) {
    HttpServer server;
    ASSERT_EQ(server.Listen([](const std::string& t) {
        HttpServer::Reply r;
        r.hangUp = t == "/hang";
        // The 60 s stall far outlasts the client's 200 ms limit, so only the client's own time-out
        // can end that request early.
        r.stallMs = t == "/stall" ? 60000 : 0;
        return r;
    }), plat::kOk);
    HttpResponse out;
    EXPECT_EQ(HttpGet(server.BaseUrl() + "/hang", out, 5000, 100), plat::kInvalidData);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(HttpGet(server.BaseUrl() + "/stall", out, 200, 100), plat::kTimeout);
    // Ten seconds leaves room for a slow machine, yet lies well below the 60 s stall, so a client
    // that waited for the server would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
    // Taken while the server still listens: Port() is 0 after Stop, and the last request must go
    // to the old address.
    const std::string base = server.BaseUrl();
    server.Stop();  // ends the stalled reply at once
    EXPECT_EQ(server.Port(), 0);
    EXPECT_EQ(HttpGet(base + "/", out, 2000, 100), plat::kNotFound);
}

// Signals that land in the server's waits (a profiler's or a fuzzer's timer) neither cut a
// stalled reply short nor drop a request that arrives in pieces.
TEST(PlatHttp, SignalsToTheServerEndNoWait) {
    // Set by the handler, on whichever thread runs it. A first plain request must therefore finish
    // before RunSignalling has a thread to signal.
    std::atomic<pthread_t> serverThread{};
    std::atomic<bool> known{false};
    HttpServer server;
    ASSERT_EQ(server.Listen([&](const std::string& t) {
        serverThread = pthread_self();
        known = true;
        HttpServer::Reply r;
        r.body = "done";
        r.stallMs = t == "/stall" ? 400 : 0;
        return r;
    }), plat::kOk);
    HttpResponse out;
    ASSERT_EQ(HttpGet(server.BaseUrl() + "/", out, 5000, 100), plat::kOk);
    ASSERT_TRUE(known);
    plattest::Interruptions signals;

    int rc = -1;
    EXPECT_TRUE(signals.RunSignalling(
        serverThread, [&] { rc = HttpGet(server.BaseUrl() + "/stall", out, 20000, 100); }));
    EXPECT_EQ(rc, plat::kOk) << "a signal ended the stall";
    EXPECT_EQ(out.body, "done");
    // At least one signal must have been handled, or the stall would have passed without being
    // tested.
    EXPECT_GT(plattest::Interruptions::Count(), 0);

    // A request written in two parts, with signals between them.
    const int c = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(c, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(server.Port());
    ASSERT_EQ(connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // The first part ends the request line but lacks the blank line that closes the headers, so
    // the server has to go on waiting until rest arrives.
    const std::string head = "GET /x HTTP/1.0\r\n", rest = "\r\n";
    ASSERT_EQ(send(c, head.data(), head.size(), MSG_NOSIGNAL), ssize_t(head.size()));
    // Count() gives access to the counter itself. Starting again from 0 makes the wait below count
    // only signals sent after the first part of the request.
    plattest::Interruptions::Count() = 0;
    // Nothing is sent here: the callable just lets 20 signals land, or gives up after 20 s.
    EXPECT_TRUE(signals.RunSignalling(serverThread, [] {
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (plattest::Interruptions::Count() < 20 && std::chrono::steady_clock::now() < guard)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }));
    ASSERT_EQ(send(c, rest.data(), rest.size(), MSG_NOSIGNAL), ssize_t(rest.size()));
    std::string reply;
    char buf[512];
    // Reads until recv returns 0, the end of the stream, since the reply may come in several
    // pieces.
    for (ssize_t n; (n = recv(c, buf, sizeof buf, 0)) > 0;) reply.append(buf, size_t(n));
    close(c);
    // With a start position of 0, rfind can match only at the very beginning, which makes this a
    // prefix test.
    EXPECT_EQ(reply.rfind("HTTP/1.0 200", 0), 0u) << "a signal dropped the request: " << reply;
    EXPECT_NE(reply.find("done"), std::string::npos) << reply;
}
