// The installer's close signal against the real program: the installer module asks the Darur
// of a folder to close, and that Darur ends; a signal for another folder reaches no one.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "CloseSignal.h"
#include "HandOver.h"
#include "deploykit/deploykit.h"
#include "plat/localmsg.h"
#include "plat/process.h"
#include "plat/status.h"

namespace fs = std::filesystem;

namespace {

// What the installer module writes for a folder.
std::string SignalFolder(const std::string& folder) {
    const std::u16string wide(folder.begin(), folder.end());  // the test folders are ASCII
    dk_stack_t* stack = nullptr;
    dkPushString(&stack, wide.c_str());
    testing::internal::CaptureStdout();
    CallQvCloseSignal(nullptr, 1024, nullptr, &stack);
    dkFreeStack(&stack);
    return testing::internal::GetCapturedStdout();
}

bool WaitFor(const std::string& path, plat::Process& p) {
    for (int i = 0; i < 600 && p.Running(); ++i) {
        if (fs::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace

TEST(CloseSignal, InstallerClosesTheRunningProgram) {
    const std::string folder = fs::path(DARUR_PROGRAM).parent_path().string();
    plat::ProcessOptions options;
    options.captureStdout = true;
    options.captureStderr = true;
    plat::Process darur;
    ASSERT_EQ(darur.Start({DARUR_PROGRAM}, options), plat::kOk);
    const std::string endpoint =
        plat::LocalEndpointPath(deploykit::DkEventEndpoint(deploykit::DkEventName(folder)));
    ASSERT_TRUE(WaitFor(endpoint, darur)) << darur.TakeErrors();
    // The close socket is the user's alone.
    struct stat st {};
    ASSERT_EQ(lstat(endpoint.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Another installation folder: its program is not running.
    EXPECT_EQ(SignalFolder(folder + "/elsewhere"), "No appliction is running\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(darur.Running());

    EXPECT_EQ(SignalFolder(folder), "CloseEvent was sent\n");
    ASSERT_EQ(darur.Wait(30000), plat::kOk) << "Darur did not close";
    const std::string errors = darur.TakeErrors();
    EXPECT_EQ(darur.ExitCode(), 0) << errors;
    EXPECT_NE(errors.find("closing at the installer's request"), std::string::npos) << errors;
    // It took its sockets with it.
    EXPECT_FALSE(fs::exists(endpoint));
    EXPECT_FALSE(fs::exists(plat::LocalEndpointPath(HandOverEndpoint())));
    EXPECT_EQ(SignalFolder(folder), "No appliction is running\n");
}

// The listener answers only the close message; another number closes nothing.
TEST(CloseSignal, ListenerTakesOnlyTheCloseMessage) {
    const fs::path dir = fs::temp_directory_path() /
                         ("darur-close-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(dir);
    std::atomic<int> closes{0};
    CCloseSignalListener listener;
    ASSERT_EQ(listener.Listen([&] { ++closes; }, dir.string()), plat::kOk);
    CCloseSignalListener second;
    EXPECT_EQ(second.Listen([] {}, dir.string()), plat::kAlreadyExists);
    EXPECT_EQ(second.Listen([] {}, std::string()), plat::kInvalidArgument);
    const std::string endpoint = deploykit::DkEventEndpoint(deploykit::DkEventName(dir.string()));
    int reply = -1;
    ASSERT_EQ(plat::SendLocalMessage(endpoint, 1039, "/a.rdp", &reply), plat::kOk);
    EXPECT_NE(reply, 0);
    EXPECT_EQ(closes, 0);
    // The folder as the installer names it, with a trailing separator, is the same program.
    EXPECT_EQ(SignalFolder(dir.string() + "/"), "CloseEvent was sent\n");
    EXPECT_EQ(closes, 1);
    listener.Stop();
    std::error_code ec;
    fs::remove_all(dir, ec);
}
