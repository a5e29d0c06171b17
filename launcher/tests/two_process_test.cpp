// Two starts of the real program: the second hands its ".rdp" file to the first and ends
// without loading a module; the first opens the file in a viewer.
#include <gtest/gtest.h>

#include <chrono>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "HandOver.h"
#include "unreadable_file.h"
#include "plat/status.h"
#include "MemoryMapRDP.h"
#include "OwnRuntime.h"
#include "ScopedEnv.h"
#include "plat/localmsg.h"
#include "plat/process.h"

namespace fs = std::filesystem;

namespace {

std::string SmallRdp(const fs::path& dir) {
    CMemoryMapRDP m;
    EXPECT_EQ(m.bCreateDataOfType(16, 12, 1, 6), 1);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) static_cast<uint8_t*>(m.pGetRow(y))[x] = static_cast<uint8_t>(x * 16 + y);
    const std::string path = (dir / "small.rdp").string();
    EXPECT_EQ(m.iWriteRDP(path.c_str()), 0);
    return path;
}

}  // namespace

TEST(TwoStarts, SecondStartHandsItsFileToTheFirst) {
    const OwnRuntime runtime;
    const fs::path dir = fs::temp_directory_path() / ("darur-two-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(dir);
    const std::string rdp = SmallRdp(dir);

    plat::ProcessOptions options;
    options.captureStdout = true;
    options.captureStderr = true;
    plat::Process first;
    ASSERT_EQ(first.Start({DARUR_PROGRAM}, options), plat::kOk);
    const std::string endpoint = plat::LocalEndpointPath(HandOverEndpoint());
    bool up = false;
    for (int i = 0; i < 400 && !up && first.Running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        up = fs::exists(endpoint);
    }
    ASSERT_TRUE(up) << first.TakeErrors();

    std::string output;
    int exitCode = -1;
    {
        // The loader names every library it maps.
        ScopedEnv debug("LD_DEBUG", "libs");
        plat::ProcessOptions merged;
        merged.mergeStderr = true;
        ASSERT_EQ(plat::RunProcess({DARUR_PROGRAM, rdp}, output, exitCode, 20000, merged), plat::kOk);
    }
    EXPECT_EQ(exitCode, 0) << output;
    EXPECT_EQ(output.find("libRasterpane"), std::string::npos);
    EXPECT_EQ(output.find("libTransvertPack"), std::string::npos);
    EXPECT_NE(output.find("libSarcore"), std::string::npos);  // the loader did report

    std::string errors;
    for (int i = 0; i < 200 && errors.find("from another start") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        errors += first.TakeErrors();
    }
    EXPECT_NE(errors.find("viewer 1 opened on " + rdp), std::string::npos) << errors;

    // A file that is not there is refused; the second start says so.
    std::string refused;
    ASSERT_EQ(plat::RunProcess({DARUR_PROGRAM, (dir / "none.rdp").string()}, refused, exitCode, 20000,
                               [] { plat::ProcessOptions o; o.mergeStderr = true; return o; }()),
              plat::kOk);
    EXPECT_EQ(exitCode, 1) << refused;
    first.Terminate(2000);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

namespace {

plat::ProcessOptions Merged() {
    plat::ProcessOptions o;
    o.mergeStderr = true;
    return o;
}

struct ScratchDir {
    fs::path path = fs::temp_directory_path() /
                    ("darur-two-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ScratchDir() { fs::create_directories(path); }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

}  // namespace

// The running panel refuses a file the user cannot read; the second start names the reason.
TEST(TwoStarts, SecondStartNamesWhyTheRunningPanelRefusedItsFile) {
    const OwnRuntime runtime;
    ScratchDir dir;
    ScopedEnv english("DARUR_LANG", "1033");
    const std::string locked = UnreadableFile(dir.path, "locked.rdp");
    if (locked.empty()) GTEST_SKIP() << kNoUnreadableFile;
    CHandOverListener panel;  // the running panel's side, in this process
    std::atomic<int> opened{0};
    ASSERT_EQ(panel.Listen([&](const std::string&) { ++opened; }), plat::kOk);
    std::string output;
    int exitCode = -1;
    ASSERT_EQ(plat::RunProcess({DARUR_PROGRAM, locked}, output, exitCode, 20000, Merged()), plat::kOk);
    EXPECT_EQ(exitCode, 1) << output;
    EXPECT_NE(output.find("Cannot open " + locked + ": you have no permission to read it"), std::string::npos)
        << output;
    EXPECT_EQ(opened, 0);
}

// A panel that runs but does not answer (its listener busy): the second start says so and ends
// instead of opening a second panel beside it.
TEST(TwoStarts, SecondStartDoesNotOpenASecondPanelWhenTheFirstDoesNotAnswer) {
    const OwnRuntime runtime;
    ScratchDir dir;
    ScopedEnv english("DARUR_LANG", "1033");
    const std::string rdp = SmallRdp(dir.path);
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    plat::LocalListener stuck;
    ASSERT_EQ(stuck.Listen(HandOverEndpoint(),
                           [&](uint32_t, const std::string&) {
                               std::unique_lock<std::mutex> lock(m);
                               cv.wait(lock, [&] { return release; });
                               return kHandOverAccepted;
                           }),
              plat::kOk);
    // One hand-over holds the listener; the program's is the next.
    std::thread holder([&] {
        int reply = -1;
        SendHandOver(rdp, &reply, 60000);
    });
    std::string output;
    int exitCode = -1;
    ASSERT_EQ(plat::RunProcess({DARUR_PROGRAM, rdp}, output, exitCode, 60000, Merged()), plat::kOk);
    {
        std::lock_guard<std::mutex> lock(m);
        release = true;
    }
    cv.notify_all();
    holder.join();
    EXPECT_EQ(exitCode, 1) << output;
    EXPECT_NE(output.find("did not answer"), std::string::npos) << output;
    EXPECT_TRUE(stuck.Listening());
}

// A first start whose file cannot be read names the reason instead of opening nothing silently.
TEST(TwoStarts, FirstStartNamesWhyItCannotOpenItsFile) {
    const OwnRuntime runtime;
    ScratchDir dir;
    ScopedEnv english("DARUR_LANG", "1033");
    const std::string locked = UnreadableFile(dir.path, "locked.rdp");
    if (locked.empty()) GTEST_SKIP() << kNoUnreadableFile;
    plat::ProcessOptions options;
    options.captureStdout = true;
    options.captureStderr = true;
    plat::Process first;
    ASSERT_EQ(first.Start({DARUR_PROGRAM, locked}, options), plat::kOk);
    std::string errors;
    const std::string expected = "Cannot open " + locked + ": you have no permission to read it";
    for (int i = 0; i < 400 && errors.find(expected) == std::string::npos && first.Running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        errors += first.TakeErrors();
    }
    errors += first.TakeErrors();
    EXPECT_NE(errors.find(expected), std::string::npos) << errors;
    first.Terminate(2000);
}

// A second start on another display keeps its file: it runs a panel of its own there instead
// of handing the file to the first display's panel.
TEST(TwoStarts, AStartOnAnotherDisplayRunsItsOwnPanel) {
    const OwnRuntime runtime;
    ScratchDir dir;
    const std::string rdp = SmallRdp(dir.path);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    plat::ProcessOptions options;
    options.captureStdout = true;
    options.captureStderr = true;
    auto waitFor = [](const std::string& endpoint, plat::Process& p) {
        for (int i = 0; i < 400 && p.Running(); ++i) {
            if (fs::exists(endpoint)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };
    plat::Process first, second;
    std::string firstEndpoint, secondEndpoint;
    {
        ScopedEnv display("DISPLAY", ":91");
        firstEndpoint = plat::LocalEndpointPath(HandOverEndpoint());
        ASSERT_EQ(first.Start({DARUR_PROGRAM}, options), plat::kOk);
    }
    ASSERT_TRUE(waitFor(firstEndpoint, first)) << first.TakeErrors();
    {
        ScopedEnv display("DISPLAY", ":92");
        secondEndpoint = plat::LocalEndpointPath(HandOverEndpoint());
        ASSERT_EQ(second.Start({DARUR_PROGRAM, rdp}, options), plat::kOk);
    }
    ASSERT_NE(firstEndpoint, secondEndpoint);
    EXPECT_TRUE(waitFor(secondEndpoint, second)) << second.TakeErrors();
    EXPECT_TRUE(second.Running()) << "the second start ended: " << second.TakeErrors();
    EXPECT_EQ(first.TakeErrors().find("from another start"), std::string::npos);
    second.Terminate(2000);
    first.Terminate(2000);
}
