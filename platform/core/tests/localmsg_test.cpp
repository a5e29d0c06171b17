#include <gtest/gtest.h>
#include <sys/stat.h>

#include "plat/localmsg.h"
#include "plat/sync.h"
#include "test_util.h"

namespace {

TEST(LocalMessage, MessageCrossesAndMissingListenerIsReported) {
    plattest::TempDir dir;
    chmod(dir.Path().c_str(), 0700);
    plattest::ScopedEnv env("XDG_RUNTIME_DIR", dir.Path().c_str());
    const char* cls = "Quorvane Darur Splash Window";
    EXPECT_EQ(plat::SendLocalMessage(cls, 0x4A, "x"), plat::kNotFound);

    uint32_t gotMsg = 0;
    std::string gotBytes;
    plat::LocalListener l;
    ASSERT_EQ(l.Listen(cls,
                       [&](uint32_t m, const std::string& b) {
                           gotMsg = m;
                           gotBytes = b;
                           return 7;
                       }),
              plat::kOk);
    const std::string path = plat::LocalEndpointPath(cls);
    EXPECT_EQ(path, dir.Path() + "/darur-Quorvane_Darur_Splash_Window.sock");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    plat::LocalListener second;
    EXPECT_EQ(second.Listen(cls, nullptr), plat::kAlreadyExists);

    int reply = 0;
    ASSERT_EQ(plat::SendLocalMessage(cls, 1039, std::string("a\0b", 3), &reply), plat::kOk);
    EXPECT_EQ(reply, 7);
    EXPECT_EQ(gotMsg, 1039u);
    EXPECT_EQ(gotBytes, std::string("a\0b", 3));
    l.Stop();
    EXPECT_EQ(plat::SendLocalMessage(cls, 1039, "y"), plat::kNotFound);
}

TEST(LocalMessage, SharedRuntimeFolderIsRefused) {
    plattest::TempDir dir;
    chmod(dir.Path().c_str(), 0777);
    plattest::ScopedEnv env("XDG_RUNTIME_DIR", dir.Path().c_str());
    plat::LocalListener l;
    EXPECT_EQ(l.Listen("X", nullptr), plat::kAccessDenied);
}

}  // namespace
