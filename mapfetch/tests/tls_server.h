#pragma once
// A local HTTPS server for the fetcher tests: tls_server.py in a child process with a
// self-signed certificate for 127.0.0.1 made by openssl at start. Skips the test (with the
// reason) when python3 or openssl is missing.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "plat/process.h"

class TlsServer {
public:
    // Serves body to every /plain and /chunked request. Check ok() (the test is skipped when
    // a tool is missing, failed when the server does not come up).
    explicit TlsServer(const std::string& body) {
        std::filesystem::create_directories(dir_);
        std::ofstream(dir_ / "body", std::ios::binary) << body;
        std::string out;
        int code = -1;
        const int rc = plat::RunProcess({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                                         "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                                         "-keyout", Key(), "-out", Cert()},
                                        out, code, 60000, MergedOutput());
        if (rc == plat::kNotFound) {
            skip_ = "openssl is not installed: no certificate for the HTTPS server";
            return;
        }
        if (rc != plat::kOk || code != 0) {
            ADD_FAILURE() << "openssl req failed: " << out;
            return;
        }
        plat::ProcessOptions o;
        o.captureStderr = true;
        const int started =
            process_.Start({"python3", DARUR_SOURCE_DIR "/mapfetch/tests/tls_server.py", Cert(), Key(),
                            (dir_ / "body").string()},
                           o);
        if (started == plat::kNotFound) {
            skip_ = "python3 is not installed: no HTTPS server";
            return;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (port_ == 0 && std::chrono::steady_clock::now() < end && process_.Running()) {
            Poll();
            if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Poll();
        if (port_ == 0) ADD_FAILURE() << "the HTTPS server did not start: " << process_.TakeErrors();
    }
    ~TlsServer() {
        if (process_.Running()) process_.Terminate(1000);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TlsServer(const TlsServer&) = delete;
    TlsServer& operator=(const TlsServer&) = delete;

    const std::string& skipReason() const { return skip_; }
    bool ok() const { return port_ != 0; }
    std::string Cert() const { return (dir_ / "cert.pem").string(); }
    std::string Base() const { return "https://127.0.0.1:" + std::to_string(port_); }
    uint16_t Port() const { return port_; }
    // Request targets seen so far, in order.
    std::vector<std::string> Requests() {
        Poll();
        return requests_;
    }

private:
    static plat::ProcessOptions MergedOutput() {
        plat::ProcessOptions o;
        o.mergeStderr = true;
        return o;
    }
    std::string Key() const { return (dir_ / "key.pem").string(); }
    void Poll() {
        pending_ += process_.TakeOutput();
        for (size_t nl; (nl = pending_.find('\n')) != std::string::npos; pending_.erase(0, nl + 1)) {
            const std::string line = pending_.substr(0, nl);
            if (line.rfind("PORT ", 0) == 0) port_ = static_cast<uint16_t>(std::stoi(line.substr(5)));
            else if (line.rfind("GET ", 0) == 0) requests_.push_back(line.substr(4));
        }
    }
    std::filesystem::path dir_ =
        std::filesystem::temp_directory_path() / ("tf-tls-" + std::to_string(std::random_device{}()));
    plat::Process process_;
    std::string pending_, skip_;
    uint16_t port_ = 0;
    std::vector<std::string> requests_;
};

// Use at the start of a test: skips with the missing tool, fails when the server is down.
#define TLS_SERVER_OR_SKIP(name, body)                               \
    TlsServer name(body);                                            \
    if (!name.skipReason().empty()) GTEST_SKIP() << name.skipReason(); \
    ASSERT_TRUE(name.ok())
