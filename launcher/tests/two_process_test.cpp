// Two starts of the real program: the second hands its ".rdp" file to the first and ends
// without loading a module; the first opens the file in a viewer.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "HandOver.h"
#include "MemoryMapRDP.h"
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
    const fs::path dir = fs::temp_directory_path() / ("darur-two-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(dir);
    const std::string rdp = SmallRdp(dir);

    plat::ProcessOptions options;
    options.captureStdout = true;
    options.captureStderr = true;
    plat::Process first;
    ASSERT_EQ(first.Start({DARUR_PROGRAM}, options), plat::kOk);
    const std::string endpoint = plat::LocalEndpointPath(kPanelTitle);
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
