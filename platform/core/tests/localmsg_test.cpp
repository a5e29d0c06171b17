#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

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

// A connection to path that sends nothing; -1 when the connect failed (errno set).
int RawConnect(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        const int e = errno;
        close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

// True while the listener keeps the connection open (nothing to read, no end of stream).
bool StillOpen(int fd) {
    char c;
    return recv(fd, &c, 1, MSG_DONTWAIT) < 0 && errno == EAGAIN;
}

// Idle peers (connected, silent) hold only their own slot: a message sent after four of them
// is answered while they are all still waiting, and they are closed after their time.
TEST(LocalMessage, IdleConnectionsDoNotHoldUpOthers) {
    plattest::TempDir dir;
    chmod(dir.Path().c_str(), 0700);
    plattest::ScopedEnv env("XDG_RUNTIME_DIR", dir.Path().c_str());
    std::atomic<int> served{0};
    plat::LocalListener l;
    ASSERT_EQ(l.Listen("Idle", [&](uint32_t, const std::string&) { return ++served; }), plat::kOk);
    const std::string path = plat::LocalEndpointPath("Idle");
    std::vector<int> idle;
    for (int i = 0; i < 4; ++i) {
        idle.push_back(RawConnect(path));
        ASSERT_GE(idle.back(), 0) << std::strerror(errno);
    }
    int reply = 0;
    ASSERT_EQ(plat::SendLocalMessage("Idle", 1039, "/a.rdp", &reply, 10000), plat::kOk);
    EXPECT_EQ(reply, 1);
    for (int fd : idle) EXPECT_TRUE(StillOpen(fd)) << "the answer waited for an idle peer";
    // A peer that sends half a header is as idle as one that sends nothing.
    const uint32_t half = 0x534D4C44;
    ASSERT_EQ(send(idle[0], &half, sizeof half, MSG_NOSIGNAL), 4);
    ASSERT_EQ(plat::SendLocalMessage("Idle", 1039, "/b.rdp", &reply, 10000), plat::kOk);
    EXPECT_EQ(reply, 2);
    // Each idle peer is let go in the end: its read sees the end of the stream.
    for (int fd : idle) {
        pollfd p{fd, POLLIN, 0};
        EXPECT_EQ(poll(&p, 1, 10000), 1);
        char c;
        EXPECT_EQ(recv(fd, &c, 1, MSG_DONTWAIT), 0);
        close(fd);
    }
}

// More peers than the listener serves at once, all silent: the oldest make room and a
// message still gets its answer.
TEST(LocalMessage, ManySilentPeersLeaveRoomForAMessage) {
    plattest::TempDir dir;
    chmod(dir.Path().c_str(), 0700);
    plattest::ScopedEnv env("XDG_RUNTIME_DIR", dir.Path().c_str());
    plat::LocalListener l;
    ASSERT_EQ(l.Listen("Crowd", [](uint32_t, const std::string& b) { return int(b.size()); }),
              plat::kOk);
    const std::string path = plat::LocalEndpointPath("Crowd");
    std::vector<int> peers;
    for (int i = 0; i < 300; ++i)
        if (int fd = RawConnect(path); fd >= 0) peers.push_back(fd);
    EXPECT_GT(peers.size(), 64u);
    int reply = 0;
    EXPECT_EQ(plat::SendLocalMessage("Crowd", 1, "12345", &reply, 10000), plat::kOk);
    EXPECT_EQ(reply, 5);
    for (int fd : peers) close(fd);
}

// A listener whose queue of connections is full is alive: a second Listen does not take its
// name, and a sender is told that it did not answer rather than that none runs.
TEST(LocalMessage, ListenerWithAFullQueueIsNotTakenForGone) {
    plattest::TempDir dir;
    chmod(dir.Path().c_str(), 0700);
    plattest::ScopedEnv env("XDG_RUNTIME_DIR", dir.Path().c_str());
    const std::string path = plat::LocalEndpointPath("Busy");
    // A listener that never accepts, with the shortest queue.
    const int busy = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    ASSERT_EQ(bind(busy, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(busy, 0), 0);
    std::vector<int> queued;
    for (int i = 0; i < 16; ++i) {
        const int fd = RawConnect(path);
        if (fd < 0) {
            ASSERT_EQ(errno, EAGAIN) << std::strerror(errno);
            break;
        }
        queued.push_back(fd);
    }
    ASSERT_LT(queued.size(), 16u) << "the queue did not fill";

    plat::LocalListener second;
    EXPECT_EQ(second.Listen("Busy", nullptr), plat::kAlreadyExists);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    int reply = 0;
    EXPECT_EQ(plat::SendLocalMessage("Busy", 1039, "/a.rdp", &reply, 300), plat::kTimeout);
    for (int fd : queued) close(fd);
    close(busy);
}

// Signals that interrupt the sender's waits, as a profiler's or a fuzzer's timer does.
std::atomic<int> g_interruptions{0};
void CountInterruption(int) { ++g_interruptions; }

class Interruptions {
public:
    // A handler without SA_RESTART, so that each signal ends the wait it lands in.
    Interruptions() {
        struct sigaction sa {};
        sa.sa_handler = CountInterruption;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGUSR2, &sa, &old_);
        g_interruptions = 0;
    }
    ~Interruptions() { sigaction(SIGUSR2, &old_, nullptr); }

    // Runs send on a thread of its own and signals that thread every few milliseconds until
    // send returns or the guard has run out (40 s, far beyond any wait of these tests); false
    // when the guard ran out.
    template <class Send>
    bool Run(Send send) {
        std::atomic<bool> done{false};
        std::thread sender([&] {
            send();
            done = true;
        });
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        while (!done && std::chrono::steady_clock::now() < guard) {
            pthread_kill(sender.native_handle(), SIGUSR2);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));  // a signal's pace
        }
        const bool inTime = done;
        sender.join();
        return inTime;
    }

private:
    struct sigaction old_ {};
};

// A reply that comes while signals keep interrupting the sender's wait is still received, and
// a listener that never replies is given up on at the time-out however often the wait was
// interrupted.
TEST(LocalMessage, SignalsDuringTheWaitNeitherEndNorStretchIt) {
    plattest::TempDir dir;
    chmod(dir.Path().c_str(), 0700);
    plattest::ScopedEnv env("XDG_RUNTIME_DIR", dir.Path().c_str());
    plat::Event release(true);
    plat::LocalListener l;
    // Holds the reply until the sender has been interrupted a good many times.
    ASSERT_EQ(l.Listen("Slow",
                       [&](uint32_t m, const std::string&) {
                           if (m == 1) {
                               while (g_interruptions < 50 && release.Wait(1) == plat::kTimeout) {
                               }
                               return 11;
                           }
                           release.Wait(60000);  // never replies in time
                           return 12;
                       }),
              plat::kOk);
    Interruptions signals;
    int rc = -1, reply = 0;
    EXPECT_TRUE(signals.Run([&] { rc = plat::SendLocalMessage("Slow", 1, "a", &reply, 30000); }));
    EXPECT_EQ(rc, plat::kOk);
    EXPECT_EQ(reply, 11);
    EXPECT_GE(g_interruptions, 50);

    g_interruptions = 0;
    reply = 0;
    EXPECT_TRUE(signals.Run([&] { rc = plat::SendLocalMessage("Slow", 2, "b", &reply, 300); }))
        << "interrupted waits started the time-out afresh";
    EXPECT_EQ(rc, plat::kTimeout);
    EXPECT_EQ(reply, 0);
    EXPECT_GT(g_interruptions, 0);
    release.Set();
}

}  // namespace
