#include <gtest/gtest.h>

#include "InstructionSets.h"
#include "TempDir.h"

namespace {

TEST(InstructionSets, FlagsFromTheFile) {
    struct Case {
        const char* text;
        int64_t flags;
    } const cases[] = {
        {"SSE2 = +\nAVX = -\n", kISetSSE2},
        {"SSSE3 = +1\n", kISetSSSE3},  // a text: '+' makes it no integer
        {"SSSE3 = 1\nSSE = \n", 0},    // an integer, and an empty value
        {"SSE4.1=+yes\nSSE4.2 = +\nAVX2 = + \n", kISetSSE41 | kISetSSE42 | kISetAVX2},
        {"sse = +\nSSE3 = on\n", 0},  // keys compare with case
        {"SSE = +\nSSE2=+\nSSE3=+\nSSSE3=+\nSSE4.1=+\nSSE4.2=+\nAVX=+\nAVX2=+\n", 255},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(
            ProgrammInstructionsSet(dir.Write("ProgrammInstructionsSet.ini", c.text)).i64Flags(),
            c.flags);
    }
    EXPECT_EQ(ProgrammInstructionsSet(dir.File("missing.ini")).i64Flags(), 0);
}

TEST(InstructionSets, ProcessWordIsMarkedAndStable) {
    const int64_t flags = getFlagsProgrammInstructionsSet();
    EXPECT_LT(flags, 0);  // bit 63
    EXPECT_EQ(flags & ~(kISetFileRead | 255), 0);
    EXPECT_EQ(getFlagsProgrammInstructionsSet(), flags);
    EXPECT_NE(ProgrammInstructionsSet::s_strDefaultPath().find(
                  "/Auxiliary Data/ProgrammInstructionsSet.ini"),
              std::string::npos);
}

TEST(InstructionSets, UsableNeedsTheProcessorAndThePermission) {
    // x86-64 processors all have SSE and SSE2.
    EXPECT_TRUE(bCpuHasInstructionSets(kISetSSE | kISetSSE2));
    EXPECT_TRUE(bCpuHasInstructionSets(0));
    EXPECT_TRUE(bInstructionSetsUsable(kISetSSE2, kISetSSE2));
    EXPECT_TRUE(bInstructionSetsUsable(kISetSSE2 | kISetFileRead, kISetSSE2));  // bit 63 is no set
    EXPECT_FALSE(bInstructionSetsUsable(kISetSSE2, 0));
    EXPECT_FALSE(bInstructionSetsUsable(kISetSSE2 | kISetSSSE3, kISetSSE2));  // every set permitted
    for (int64_t set : {kISetSSE3, kISetSSSE3, kISetSSE41, kISetSSE42, kISetAVX, kISetAVX2}) {
        SCOPED_TRACE(set);
        EXPECT_EQ(bInstructionSetsUsable(set, 255), bCpuHasInstructionSets(set));
        EXPECT_FALSE(bInstructionSetsUsable(set, 255 & ~set));
        EXPECT_EQ(bUseInstructionSets(set),
                  bInstructionSetsUsable(set, getFlagsProgrammInstructionsSet()));
    }
    // AVX2 processors have AVX.
    if (bCpuHasInstructionSets(kISetAVX2)) {
        EXPECT_TRUE(bCpuHasInstructionSets(kISetAVX));
    }
}

// The kernels' vector paths follow the installation's flags, never the processor alone.
TEST(InstructionSets, VectorPathsNeedAvxAndAvx2Permitted) {
    const int cpu = iCpuVectorLevel();
    ASSERT_GE(cpu, kVectorBase);
    ASSERT_LE(cpu, kVectorAvx512);
    EXPECT_EQ(cpu > kVectorBase, bCpuHasInstructionSets(kISetAVX | kISetAVX2) &&
                                     __builtin_cpu_supports("fma"));
    const struct {
        int64_t flags;
        bool wide;
    } cases[] = {{0, false},
                 {kISetSSE | kISetSSE2, false},
                 {255 & ~kISetAVX2, false},
                 {255 & ~kISetAVX, false},
                 {kISetAVX | kISetAVX2, true},
                 {255 | kISetFileRead, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(iVectorLevelUsable(c.flags), c.wide ? cpu : int{kVectorBase});
    }
    EXPECT_EQ(iVectorLevel(), iVectorLevelUsable(getFlagsProgrammInstructionsSet()));
    if (bVectorAvx512Bw()) {
        EXPECT_EQ(iVectorLevel(), kVectorAvx512);
    }
}

TEST(InstructionSets, ThreadCounts) {
    const int most = iGetMaxThreads();
    ASSERT_GE(most, 1);
    EXPECT_EQ(iGetMaxThreads(0), most);
    EXPECT_EQ(iGetMaxThreads(-3), most);
    EXPECT_EQ(iGetMaxThreads(1), 1);
    EXPECT_EQ(iGetMaxThreads(most + 5), most);
    EXPECT_EQ(iGetMaxThreads(2), std::min(2, most));
}

TEST(InstructionSets, ThreadsForBytes) {
    const int most = iGetMaxThreads();
    const struct {
        int64_t bytes;
        int threads;
    } cases[] = {
        {-1, 1},
        {0, 1},
        {1, 1},
        {kBytesPerThread, 1},
        {kBytesPerThread + 1, std::min(2, most)},
        {3 * kBytesPerThread, std::min(3, most)},
        {3 * kBytesPerThread + 1, std::min(4, most)},
        {int64_t{1} << 40, most},
        {INT64_MAX, most},
    };
    for (const auto& c : cases) EXPECT_EQ(iThreadsForBytes(c.bytes), c.threads) << c.bytes;
}

}  // namespace
