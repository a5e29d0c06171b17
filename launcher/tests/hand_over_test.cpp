// The hand-over message: which paths the panel takes, and one send over the local socket.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "HandOver.h"
#include "unreadable_file.h"
#include "ScopedEnv.h"
#include "plat/localmsg.h"
#include "plat/status.h"

namespace fs = std::filesystem;

namespace {

// One folder per test, named from the run's random seed and the name of the running test. An
// object must therefore be made inside a test body: outside one, current_test_info() is null.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("darur-handover-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(path);
    }
    // The error_code overload keeps a failed removal from throwing, which would end the program,
    // since a destructor is noexcept.
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // Makes a one-byte regular file and returns its full path. The stream is a temporary, so it is
    // flushed and closed before the path goes back to the test.
    std::string File(const std::string& name) const {
        const fs::path p = path / name;
        std::ofstream(p) << "x";
        return p.string();
    }
};

}  // namespace

TEST(HandOver, AcceptsOnlyExistingRegularRdpFiles) {
    TempDir dir;
    const std::string rdp = dir.File("image.rdp");
    const std::string tif = dir.File("image.tif");
    // A folder whose name ends in .rdp shows that the extension alone is not enough.
    fs::create_directories(dir.path / "folder.rdp");
    const std::string folder = (dir.path / "folder.rdp").string();
    // value_or turns a refusal into an empty string, so it shows as a failed comparison and not as
    // an access to an empty optional.
    EXPECT_EQ(AcceptHandOver(rdp).value_or(""), rdp);
    EXPECT_FALSE(AcceptHandOver(tif));
    EXPECT_FALSE(AcceptHandOver(folder));
    EXPECT_FALSE(AcceptHandOver((dir.path / "missing.rdp").string()));
    EXPECT_FALSE(AcceptHandOver("image.rdp"));  // relative: the sender's folder is unknown
    EXPECT_FALSE(AcceptHandOver(""));
    EXPECT_FALSE(AcceptHandOver(".rdp"));
    // The whole string ends in .rdp, but a C file call stops at the NUL and would see the existing
    // image.rdp. The string is built by length because a literal would lose the part after the
    // NUL.
    EXPECT_FALSE(AcceptHandOver(std::string(rdp) + std::string(1, '\0') + ".rdp"));
    EXPECT_FALSE(AcceptHandOver(std::string(kHandOverPathMax + 1, '/')));
    if (fs::exists("/dev/null")) {
        // The link's own name passes; its target is a character device, so the check has to look
        // at what the link leads to.
        fs::create_symlink("/dev/null", dir.path / "device.rdp");
        EXPECT_FALSE(AcceptHandOver((dir.path / "device.rdp").string()));
    }
}

// The first argument that ends in .rdp and is not an option is taken. A relative one is joined to
// the current folder, because AcceptHandOver refuses relative paths.
TEST(HandOver, RdpArgumentIsMadeAbsolute) {
    const char* argv1[] = {"Darur", "--no-gui", "some.tif", "dir/image.rdp"};
    EXPECT_EQ(RdpArgument(4, argv1), (fs::current_path() / "dir/image.rdp").string());
    const char* argv2[] = {"Darur", "/data/a.rdp"};
    EXPECT_EQ(RdpArgument(2, argv2), "/data/a.rdp");
    // Neither argument counts: image.rdp.tif ends in .tif, and -x.rdp begins with a dash like an
    // option.
    const char* argv3[] = {"Darur", "image.rdp.tif", "-x.rdp"};
    EXPECT_EQ(RdpArgument(3, argv3), "");
    const char* argv4[] = {"Darur"};
    EXPECT_EQ(RdpArgument(1, argv4), "");
}

TEST(HandOver, SecondStartReachesTheListener) {
    TempDir dir;
    const std::string rdp = dir.File("scene.rdp");
    int reply = -1;
    // With no listener yet, the send itself fails; there is no reply code to look at.
    EXPECT_EQ(SendHandOver(rdp, &reply, 1000), plat::kNotFound);

    // The callback runs while this thread waits in SendHandOver, so the list is locked. Both
    // objects are declared before the listener and so outlive it, as the callback holds references
    // to them.
    std::mutex m;
    std::vector<std::string> got;
    CHandOverListener listener;
    ASSERT_EQ(listener.Listen([&](const std::string& p) {
        std::lock_guard<std::mutex> lock(m);
        got.push_back(p);
    }),
              plat::kOk);
    // The endpoint belongs to one listener at a time; the failed attempt must leave the first one
    // working, which the sends below rely on.
    CHandOverListener other;
    EXPECT_EQ(other.Listen([](const std::string&) {}), plat::kAlreadyExists);

    ASSERT_EQ(SendHandOver(rdp, &reply), plat::kOk);
    EXPECT_EQ(reply, kHandOverAccepted);
    // Two results are kept apart: the return value says that the message was delivered and
    // answered, the reply says what the panel decided about the path.
    ASSERT_EQ(SendHandOver(dir.path.string() + "/nothing.rdp", &reply), plat::kOk);
    EXPECT_EQ(reply, kHandOverMissing);
    // Goes round SendHandOver to send a good path under a different message number, which is
    // refused for the number alone.
    ASSERT_EQ(plat::SendLocalMessage(HandOverEndpoint(), 77, rdp, &reply), plat::kOk);
    EXPECT_EQ(reply, kHandOverRefused);
    // There is no wait here: an accepted path must have reached the callback before its reply is
    // sent. The lock is declared after the listener, so it is released before the listener is
    // destroyed.
    std::lock_guard<std::mutex> lock(m);
    // One entry from three messages: neither the missing file nor message 77 got as far as the
    // callback.
    EXPECT_EQ(got, std::vector<std::string>{rdp});
}


// Each refusal has its own reply code, so that the second start can say why.
TEST(HandOver, RefusalsNameTheirReason) {
    TempDir dir;
    const std::string rdp = dir.File("image.rdp");
    fs::create_directories(dir.path / "folder.rdp");
    // The link exists but its target does not, and the answer expected is "missing", not "not
    // regular".
    fs::create_symlink(dir.path / "gone.rdp", dir.path / "dangling.rdp");
    const struct {
        std::string path;
        int code;
    } cases[] = {
        {rdp, kHandOverAccepted},
        {(dir.path / "missing.rdp").string(), kHandOverMissing},
        {(dir.path / "dangling.rdp").string(), kHandOverMissing},
        {(dir.path / "folder.rdp").string(), kHandOverNotRegular},
        {"image.rdp", kHandOverRefused},
        {dir.File("image.tif"), kHandOverRefused},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckHandOver(c.path), c.code) << c.path;
    if (fs::exists("/dev/null")) {
        fs::create_symlink("/dev/null", dir.path / "device.rdp");
        EXPECT_EQ(CheckHandOver((dir.path / "device.rdp").string()), kHandOverNotRegular);
    }
    // Kept last because the skip leaves the test at once; the checks above have then already run.
    const std::string locked = UnreadableFile(dir.path, "locked.rdp");
    if (locked.empty()) GTEST_SKIP() << kNoUnreadableFile;
    EXPECT_EQ(CheckHandOver(locked), kHandOverUnreadable);
    EXPECT_FALSE(AcceptHandOver(locked));
}

TEST(HandOver, RefusalTextsNameThePathAndTheReason) {
    // The texts are compared word for word, so the language is fixed and not taken from the
    // machine.
    ScopedEnv english("DARUR_LANG", "1033");
    const std::string p = "/data/a.rdp";
    EXPECT_EQ(HandOverRefusal(kHandOverAccepted, p), "");
    EXPECT_EQ(HandOverRefusal(kHandOverMissing, p), "Cannot open /data/a.rdp: the file does not exist");
    EXPECT_EQ(HandOverRefusal(kHandOverNotRegular, p), "Cannot open /data/a.rdp: it is not a regular file");
    EXPECT_EQ(HandOverRefusal(kHandOverUnreadable, p),
              "Cannot open /data/a.rdp: you have no permission to read it");
    const std::string plain = "Cannot open /data/a.rdp: it is not an internal raster file (.rdp) named by its full path";
    EXPECT_EQ(HandOverRefusal(kHandOverRefused, p), plain);
    EXPECT_EQ(HandOverRefusal(99, p), plain);  // a code of a newer panel
    // Changing the language in mid-test works because the text is chosen at each call, not once
    // per process.
    ScopedEnv russian("DARUR_LANG", "1049");
    EXPECT_EQ(HandOverRefusal(kHandOverUnreadable, p), "Невозможно открыть /data/a.rdp: нет прав на чтение файла");
}

// The running panel answers a file it cannot read with that reason and does not open it.
TEST(HandOver, ListenerAnswersAnUnreadableFileWithItsReason) {
    TempDir dir;
    const std::string locked = UnreadableFile(dir.path, "locked.rdp");
    if (locked.empty()) GTEST_SKIP() << kNoUnreadableFile;
    std::atomic<int> opened{0};
    CHandOverListener listener;
    ASSERT_EQ(listener.Listen([&](const std::string&) { ++opened; }), plat::kOk);
    int reply = -1;
    // The send succeeds although the file is refused; the refusal travels in the reply.
    ASSERT_EQ(SendHandOver(locked, &reply), plat::kOk);
    EXPECT_EQ(reply, kHandOverUnreadable);
    EXPECT_EQ(opened, 0);
}

// A second start hands its file to the panel of its own display only; the screens of one
// X display and the same display named again share it.
TEST(HandOver, EachDisplayHasItsOwnPanel) {
    TempDir dir;
    const std::string rdp = dir.File("a.rdp");
    // Unset, so that DISPLAY alone decides; on a Wayland desktop the inherited name would take its
    // place.
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    std::atomic<int> got{0};
    CHandOverListener first;
    {
        // DISPLAY is :91 only during Listen. The listener keeps the endpoint it got then, whatever
        // the variable says later.
        ScopedEnv display("DISPLAY", ":91");
        ASSERT_EQ(first.Listen([&](const std::string&) { ++got; }), plat::kOk);
    }
    // The environment of a second start and the result of its send; a null pointer stands for an
    // unset variable. ":91.1" is screen 1 of display :91, so it reaches the same panel, while a
    // host name in front makes it another display.
    struct Case {
        const char* display;
        const char* wayland;
        int rc;
    } cases[] = {
        {":91", nullptr, plat::kOk},
        {":91.1", nullptr, plat::kOk},
        {":92", nullptr, plat::kNotFound},
        {"otherhost:91", nullptr, plat::kNotFound},
        {nullptr, nullptr, plat::kNotFound},
        {":91", "wayland-91", plat::kNotFound},  // a Wayland session is told by its own name
    };
    int expected = 0;
    for (const Case& c : cases) {
        ScopedEnv display("DISPLAY", c.display);
        ScopedEnv way("WAYLAND_DISPLAY", c.wayland);
        int reply = -1;
        EXPECT_EQ(SendHandOver(rdp, &reply, 2000), c.rc) << (c.display ? c.display : "no DISPLAY");
        // The reply is looked at only after a delivered message; otherwise it still holds the -1
        // set above.
        if (c.rc == plat::kOk) {
            EXPECT_EQ(reply, kHandOverAccepted);
            ++expected;
        }
    }
    // A panel on another display starts beside the first.
    {
        ScopedEnv display("DISPLAY", ":92");
        CHandOverListener second;
        EXPECT_EQ(second.Listen([](const std::string&) {}), plat::kOk);
    }
    // Two of the six sends, ":91" and ":91.1", arrive, and the second panel takes nothing from the
    // first.
    EXPECT_EQ(got, expected);
}

// The two names have the same length and differ in one letter in the middle. A Unix socket path
// has room for only about a hundred bytes, so a name shortened to its beginning or its end could
// make two compositors share one panel.
TEST(HandOver, LongDisplayNamesStayApart) {
    ScopedEnv display("DISPLAY", nullptr);
    std::string a, b;
    {
        ScopedEnv way("WAYLAND_DISPLAY", "/run/user/1000/a-very-long-compositor-socket-0");
        a = HandOverEndpoint();
    }
    {
        ScopedEnv way("WAYLAND_DISPLAY", "/run/user/1000/b-very-long-compositor-socket-0");
        b = HandOverEndpoint();
    }
    EXPECT_NE(plat::LocalEndpointPath(a), plat::LocalEndpointPath(b));
    EXPECT_FALSE(plat::LocalEndpointPath(a).empty());
}
