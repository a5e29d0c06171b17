/*
 * Checks what plat::IsTerminal takes for a terminal: a pipe, /dev/null and a closed stream are
 * none, a pseudo-terminal is one. StdoutSwap holds for one block, and the descriptors are closed
 * only after it has put standard output back.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

#include "plat/console.h"

namespace {

// Puts fd in place of standard output for the life of the object.
class StdoutSwap {
public:
    explicit StdoutSwap(int fd) {
        // Text still buffered belongs to the old output and would otherwise end up in fd.
        std::fflush(stdout);
        saved_ = dup(1);
        dup2(fd, 1);
    }
    ~StdoutSwap() {
        std::fflush(stdout);
        dup2(saved_, 1);
        close(saved_);
    }

private:
    int saved_ = -1;
};

TEST(Console, APipeAFileAndAClosedStreamAreNoTerminal) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    {
        StdoutSwap swap(fds[1]);
        EXPECT_FALSE(plat::IsTerminal(plat::StdStream::Output));
    }
    close(fds[0]);
    close(fds[1]);

    const int null = open("/dev/null", O_WRONLY);
    ASSERT_GE(null, 0);
    {
        StdoutSwap swap(null);
        EXPECT_FALSE(plat::IsTerminal(plat::StdStream::Output));
    }
    close(null);

    // This duplicate is the way back to the original standard error once descriptor 2 is closed.
    const int saved = dup(2);
    close(2);
    EXPECT_FALSE(plat::IsTerminal(plat::StdStream::Error));
    dup2(saved, 2);
    close(saved);
}

TEST(Console, APseudoTerminalIsATerminal) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) GTEST_SKIP() << "no pseudo-terminals on this machine";
    // The slave side can be opened only after it has been granted and unlocked.
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    {
        StdoutSwap swap(slave);
        EXPECT_TRUE(plat::IsTerminal(plat::StdStream::Output));
    }
    close(slave);
    close(master);
}

}  // namespace
