// Registration and command function of the "USGS" format.
#include <gtest/gtest.h>

#include <filesystem>

#include "FormatProtocol.h"
#include "LibAllMgr.h"
#include "RecordingMeter.h"
#include "TempDir.h"
#include "UsgsPlugin.h"
#include "dem_fixture.h"
#include "plat/module.h"

using namespace usgs;
namespace fs = std::filesystem;

TEST(UsgsPlugin, RegistersOneFormatAnsweringThroughItsFilterOnly) {
    // The registration is looked up by module, and the address of a function in the plugin gives
    // that module's handle.
    HINSTANCE module = plat::ModuleFromAddress(reinterpret_cast<const void*>(&UsgsInfoProc));
    ASSERT_NE(module, nullptr);
    BGlobalMapExportFunc* r = BGlobalMapExportFunc::Find(module);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_pCount(), 1);
    EXPECT_STREQ(r->m_pName(0), "USGS");
    EXPECT_STREQ(r->m_pExt(0), "dem");
    // Index 1 is past the single format, so the extension list answers with a null pointer and the
    // info call below with 0.
    EXPECT_EQ(r->m_pExt(1), nullptr);
    EXPECT_EQ(r->m_pInfo(0, nullptr, 0, nullptr, 0, nullptr, 1), 0x1C840u);
    EXPECT_EQ(r->m_pInfo(1, nullptr, 0, nullptr, 0, nullptr, 1), 0u);
}

TEST(UsgsPlugin, OtherCommandsAnswerTheCapabilityWordAndTouchNothing) {
    for (int command : {2, 3, 4, 5, 6, 7, 10, 12, 15, 16, 17}) {
        unsigned char data[64];
        // The buffer is filled with a known byte, so a command that writes to it shows up, even
        // one that writes zeros.
        std::memset(data, 0x5A, sizeof data);
        EXPECT_EQ(UsgsInfoProc("/none.dem", command, data, 0), 0x1C840u) << command;
        for (unsigned char b : data) ASSERT_EQ(b, 0x5A) << command;
    }
}

TEST(UsgsPlugin, FileInfoAndOpenView) {
    TempDir dir;
    demfix::Dem d;
    // The second profile is one elevation shorter; the height reported is still 3, from the longer
    // one.
    d.profiles = {{1, 0, 0, 0, {1, 2, 3}}, {2, 3, 0, 0, {1, 2}}};
    const std::string path = dir.Write("a.dem", demfix::Write(d));
    FormatFileInfo info{};
    EXPECT_EQ(UsgsInfoProc(path.c_str(), kCmdFileInfo, &info, 0), 0x1C840u);
    EXPECT_EQ(info.width, 2);
    EXPECT_EQ(info.height, 3);
    EXPECT_EQ(info.type, 4);
    // Text cannot be read in place.
    EXPECT_EQ(UsgsInfoProc(path.c_str(), kCmdOpenView, nullptr, 0), 0u);
    int count = 0;
    EXPECT_EQ(UsgsInfoProc(path.c_str(), kCmdOutputCount, &count, 0), 0x1C840u);
    EXPECT_EQ(count, 1);
}

TEST(UsgsPlugin, ImportRefusalsWriteNothing) {
    demfix::ConsoleRun console;
    TempDir dir;
    demfix::Dem d;
    d.profiles = {{1, 0, 0, 0, {1}}};
    const std::string path = dir.Write("a.dem", demfix::Write(d));
    const std::string out = dir.File("a.rdp");
    RecordingMeter meter;
    // The request starts with a target format of 1, which the first call refuses without creating
    // the output.
    ImportRequest request{out.c_str(), nullptr, &meter, 1};
    EXPECT_EQ(UsgsInfoProc(path.c_str(), kCmdImport, &request, 0), 0u);
    EXPECT_FALSE(fs::exists(out));
    request.targetFormat = 0;
    // The target format is 0 now, so this refusal is down to the empty input path. It also sets
    // the request's output path to an empty string.
    EXPECT_EQ(UsgsInfoProc("", kCmdImport, &request, 0), 0u);
    EXPECT_STREQ(request.outputPath, "");
    // The refused call changed the request, so the path has to be set again before the same
    // request is used for an import that succeeds.
    request.outputPath = out.c_str();
    EXPECT_EQ(UsgsInfoProc(path.c_str(), kCmdImport, &request, 0), 0x1C840u);
    EXPECT_TRUE(fs::exists(out));
}
