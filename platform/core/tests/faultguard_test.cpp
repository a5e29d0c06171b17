/*
 * Checks that plat::RunGuarded turns a machine fault in its callback into a false return with a
 * code and a name, after which the thread goes on. The faults are really raised, by ReadNull,
 * Divide and __builtin_trap, and are tried repeatedly, nested and on another thread.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "plat/faultguard.h"
#include "plat/thread.h"

namespace {

// Plain machine faults: kept away from the sanitizers, which would report them first.
__attribute__((noinline, no_sanitize("address", "undefined"))) int ReadNull(volatile int* p) {
    return *p;
}
__attribute__((noinline, no_sanitize("undefined"))) int Divide(int a, int b) {
    // volatile makes the division happen at run time; with plain values the compiler could fold or
    // drop it.
    volatile int x = a, y = b;
    return x / y;
}

TEST(FaultGuard, NamesTheFaultAndTheThreadGoesOn) {
    struct Case {
        const char* what;
        void (*fault)();
        uint32_t code;
        const char* name;
    };
    const Case cases[] = {
        {"null read", [] { ReadNull(nullptr); }, 0xC0000005u, "EXCEPTION_ACCESS_VIOLATION"},
        {"divide by zero", [] { Divide(1, 0); }, 0xC0000094u, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
        {"illegal instruction", [] { __builtin_trap(); }, 0xC000001Du,
         "EXCEPTION_ILLEGAL_INSTRUCTION"},
    };
    for (const auto& c : cases) {
        for (int round = 0; round < 2; ++round) {  // a second fault is caught as well
            // New for each round, so the second cannot pass on what the first left behind.
            plat::FaultInfo info;
            EXPECT_FALSE(plat::RunGuarded([&] { c.fault(); }, &info)) << c.what;
            EXPECT_EQ(info.code, c.code) << c.what;
            EXPECT_STREQ(info.name, c.name) << c.what;
        }
    }
    int ran = 0;
    EXPECT_TRUE(plat::RunGuarded([&] { ran = Divide(6, 3); }));
    EXPECT_EQ(ran, 2);
}

TEST(FaultGuard, WorksInOtherThreadsAndNested) {
    // Both start as the opposite of what is expected, so a guard that did not run fails the test.
    bool outerOk = false, innerOk = true;
    plat::FaultInfo inner;
    plat::Thread t("guarded", [&] {
        outerOk = plat::RunGuarded(
            [&] { innerOk = plat::RunGuarded([] { ReadNull(nullptr); }, &inner); });
    });
    // The body writes to locals captured by reference, so they are read only after it has ended.
    t.Join();
    EXPECT_TRUE(outerOk);
    EXPECT_FALSE(innerOk);
    EXPECT_STREQ(inner.name, "EXCEPTION_ACCESS_VIOLATION");
}

TEST(FaultGuard, FaultsOutsideAGuardKeepTheirDefault) {
    plat::RunGuarded([] {});  // handlers installed
    // The death test runs the fault in a child process; the empty pattern accepts whatever it
    // prints.
    EXPECT_DEATH(ReadNull(nullptr), "");
    EXPECT_STREQ(plat::FaultName(0xC000008Eu), "EXCEPTION_FLT_DIVIDE_BY_ZERO");
    EXPECT_STREQ(plat::FaultName(0xC0000006u), "EXCEPTION_IN_PAGE_ERROR");
    EXPECT_STREQ(plat::FaultName(0xC000008Du), "EXCEPTION_FLT_DENORMAL_OPERAND");
    EXPECT_STREQ(plat::FaultName(0xC00000FDu), "EXCEPTION_STACK_OVERFLOW");
    // An unknown code gives an empty string, not a null pointer.
    EXPECT_STREQ(plat::FaultName(1), "");
}

}  // namespace
