// The HTTP client and the loopback server: replies, refusals, bounds and time limits.
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "plat/http.h"

using plat::HttpGet;
using plat::HttpResponse;
using plat::HttpServer;

TEST(PlatHttp, GetsTheServersReply) {
    HttpServer server;
    std::string seen;
    ASSERT_EQ(server.Listen([&seen](const std::string& target) {
        seen = target;
        HttpServer::Reply r;
        r.status = target == "/missing" ? 404 : 200;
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
    for (const char* url : {"https://127.0.0.1/", "ftp://x/", "http://", "http://127.0.0.1:99999/",
                            "http://127.0.0.1:80/a b", "http://127.0.0.1/a\r\nX: y", "http://a_b/"})
        EXPECT_EQ(HttpGet(url, out, 1000, 100), plat::kInvalidArgument) << url;
    EXPECT_EQ(HttpGet(server.BaseUrl() + "/", out, 5000, 4999), plat::kInvalidData) << "body above the bound";
    EXPECT_TRUE(out.body.empty());
    EXPECT_EQ(HttpGet(server.BaseUrl() + "/", out, 5000, 5000), plat::kOk);
}

TEST(PlatHttp, SilentAndAbsentServers) {
    HttpServer server;
    ASSERT_EQ(server.Listen([](const std::string& t) {
        HttpServer::Reply r;
        r.hangUp = t == "/hang";
        r.stallMs = t == "/stall" ? 60000 : 0;
        return r;
    }), plat::kOk);
    HttpResponse out;
    EXPECT_EQ(HttpGet(server.BaseUrl() + "/hang", out, 5000, 100), plat::kInvalidData);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(HttpGet(server.BaseUrl() + "/stall", out, 200, 100), plat::kTimeout);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
    const std::string base = server.BaseUrl();
    server.Stop();  // ends the stalled reply at once
    EXPECT_EQ(server.Port(), 0);
    EXPECT_EQ(HttpGet(base + "/", out, 2000, 100), plat::kNotFound);
}
