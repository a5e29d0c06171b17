/*
 * Checks what RunInWorkerGuard makes of a job that returns, faults in hardware or throws: its
 * result, and the name and cancellation flag it leaves in a WorkerFault. The faults are provoked
 * for real, through volatile operands that the compiler cannot settle in advance. WorkerFaultName
 * is tested by itself with fixed codes, so those faults need not be raised.
 */
#include "progress/WorkerGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "MeterInfo.h"

namespace {

volatile int g_zero = 0;

// Real faults, not the sanitizers' reports of them.
__attribute__((noinline, no_sanitize("undefined"))) int Divide(int a, int b) {
    volatile int x = a, y = b;
    return x / y;
}
// The volatile access has to be carried out though its value is unused, so a null argument reaches
// the hardware.
__attribute__((noinline, no_sanitize("address", "undefined"))) int ReadNull(volatile int* p) {
    return *p;
}

TEST(WorkerGuard, JobThatReturns) {
    WorkerFault f;
    int ran = 0;
    EXPECT_TRUE(RunInWorkerGuard([&] { ++ran; }, f));
    EXPECT_EQ(ran, 1);
}

TEST(WorkerGuard, HardwareFaultsAreNamed) {
    WorkerFault f;
    EXPECT_FALSE(RunInWorkerGuard([] { Divide(1, g_zero); }, f));
    EXPECT_STREQ(f.name, "EXCEPTION_INT_DIVIDE_BY_ZERO");
    EXPECT_FALSE(f.cancellation);

    WorkerFault g;
    EXPECT_FALSE(RunInWorkerGuard([] { ReadNull(nullptr); }, g));
    EXPECT_STREQ(g.name, "EXCEPTION_ACCESS_VIOLATION");
}

TEST(WorkerGuard, SoftwareExceptionsHaveNoName) {
    struct Case {
        std::function<void()> job;
        bool cancellation;
    };
    const Case cases[] = {
        {[] { AfxThrowRDPExcept(11); }, true},
        {[] { AfxThrowRDPExcept(3); }, false},
        {[] { throw std::runtime_error("x"); }, false},
        {[] { throw 5; }, false},
    };
    for (const Case& c : cases) {
        WorkerFault f;
        EXPECT_FALSE(RunInWorkerGuard(c.job, f));
        // A thrown exception leaves an empty string, not a null pointer; of the two RDP codes only
        // 11 counts as a cancellation.
        EXPECT_STREQ(f.name, "");
        EXPECT_EQ(f.cancellation, c.cancellation);
    }
}

TEST(WorkerGuard, NamesOfFaultCodes) {
    EXPECT_STREQ(WorkerFaultName(0xC00000FDu), "EXCEPTION_STACK_OVERFLOW");
    EXPECT_STREQ(WorkerFaultName(0xC0000091u), "EXCEPTION_FLT_OVERFLOW");
    EXPECT_STREQ(WorkerFaultName(0xC0000092u), "");  // FLT_STACK_CHECK is not named
    EXPECT_STREQ(WorkerFaultName(0xE06D7363u), "");
    EXPECT_STREQ(WorkerFaultName(0xC0000006u), "");  // in-page errors are not named either
    EXPECT_STREQ(WorkerFaultName(0xC000008Du), "EXCEPTION_FLT_DENORMAL_OPERAND");
}

}  // namespace
