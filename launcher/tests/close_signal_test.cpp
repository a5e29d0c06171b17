// The installer's close signal against the real program: the installer module asks the Darur
// of a folder to close, and that Darur ends; a signal for another folder reaches no one.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "CloseSignal.h"
#include "HandOver.h"
#include "MemoryMapRDP.h"
#include "RDPPixelTypes.h"
#include "OwnRuntime.h"
#include "ScopedEnv.h"
#include "TempDir.h"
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

// Names of a folder's entries that begin with prefix.
std::vector<std::string> Names(const fs::path& folder, const std::string& prefix = "") {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().filename().string().rfind(prefix, 0) == 0) names.push_back(e.path().filename().string());
    return names;
}

}  // namespace

// A whole session on a product in a folder of its own: the start sweeps the temporary file an
// ended process left behind, the viewer's display files go to the per-user temporary folder
// and none beside the product, and the end of the program takes them all away.
TEST(CloseSignal, ASessionLeavesNoTemporaryFileAndWritesNoneBesideTheProduct) {
    const OwnRuntime runtime;
    const TempDir root;
    const fs::path product = root.Path() / "product", cache = root.Path() / "cache", own = cache / "Quorvane Darur";
    fs::create_directories(product);
    fs::create_directories(own);
    fs::permissions(own, fs::perms::owner_all, fs::perm_options::replace);
    const std::string rdp = (product / "scene.rdp").string();
    {
        CMemoryMapRDP m;
        ASSERT_EQ(m.bCreateDataOfType(700, 500, RDP_UINT16, 3), 1);
        for (int y = 0; y < 500; ++y)
            for (int x = 0; x < 700; ++x) static_cast<uint16_t*>(m.pGetRow(y))[x] = static_cast<uint16_t>(x * 7 + y);
        ASSERT_EQ(m.iWriteRDP(rdp.c_str()), 0);
    }
    // No process runs with an id above the kernel's largest.
    const fs::path stale = own / "##TEMP4194305-abcdef##.000";
    std::ofstream(stale) << "left by a killed session";
    const std::vector<std::string> before = Names(product);

    ScopedEnv env("XDG_CACHE_HOME", cache.c_str());
    plat::ProcessOptions options;
    options.captureStdout = true;
    options.captureStderr = true;
    plat::Process darur;
    ASSERT_EQ(darur.Start({DARUR_PROGRAM, rdp}, options), plat::kOk);
    const std::string mine = "##TEMP" + std::to_string(darur.Pid()) + "-";
    // The viewer's display file, and then the end of its build: a close request while a task
    // runs would ask the user first.
    bool shown = false;
    for (int i = 0; i < 600 && !shown && darur.Running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (const std::string& name : Names(own, mine)) {
            int32_t size[2] = {0, 0};
            std::ifstream in(own / name, std::ios::binary);
            shown = in.seekg(1028) && in.read(reinterpret_cast<char*>(size), sizeof size) && size[0] == 700 &&
                    size[1] == 500;
        }
    }
    ASSERT_TRUE(shown) << darur.TakeErrors();
    // The header holds the size from the file's creation on; the build is through once the
    // display files stay as they are for a while (a busy machine may hold the build back).
    auto state = [&] {
        std::string s;
        std::error_code ec;
        for (const std::string& name : Names(own, mine))
            s += name + ":" + std::to_string(fs::file_size(own / name, ec)) + ":" +
                 std::to_string(fs::last_write_time(own / name, ec).time_since_epoch().count()) + ";";
        return s;
    };
    std::string last = state();
    for (int i = 0, still = 0; i < 1200 && still < 20 && darur.Running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::string now = state();
        still = now == last ? still + 1 : 0;
        last = now;
    }
    EXPECT_FALSE(fs::exists(stale)) << "the start sweeps the files of ended processes";
    EXPECT_EQ(Names(product), before) << "nothing is written beside the product";

    const std::string folder = fs::path(DARUR_PROGRAM).parent_path().string();
    const std::string endpoint =
        plat::LocalEndpointPath(deploykit::DkEventEndpoint(deploykit::DkEventName(folder)));
    ASSERT_TRUE(WaitFor(endpoint, darur)) << darur.TakeErrors();
    EXPECT_EQ(SignalFolder(folder), "CloseEvent was sent\n");
    if (darur.Wait(60000) != plat::kOk) {
        darur.Terminate(2000);
        FAIL() << "Darur did not close: " << darur.TakeErrors();
    }
    EXPECT_EQ(darur.ExitCode(), 0) << darur.TakeErrors();
    EXPECT_TRUE(Names(own, "##TEMP").empty()) << "the end of the program removes its temporary files";
    EXPECT_EQ(Names(product), before);
}

TEST(CloseSignal, InstallerClosesTheRunningProgram) {
    const OwnRuntime runtime;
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
    const OwnRuntime runtime;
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
