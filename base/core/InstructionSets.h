#pragma once
// Instruction-set extensions the installation permits, read from
// "Auxiliary Data/ProgrammInstructionsSet.ini" beside the running program, and the thread
// counts of the parallel loops.
#include <cstdint>
#include <string>

enum : int64_t {
    kISetSSE = 1,
    kISetSSE2 = 2,
    kISetSSE3 = 4,
    kISetSSSE3 = 8,
    kISetSSE41 = 16,
    kISetSSE42 = 32,
    kISetAVX = 64,
    kISetAVX2 = 128,
    kISetFileRead = INT64_MIN,  // bit 63: the file was read (or found missing)
};

class ProgrammInstructionsSet {
public:
    // Reads the file beside the running program.
    ProgrammInstructionsSet();
    // Reads the given option file.
    explicit ProgrammInstructionsSet(const std::string& iniPath);

    int64_t i64Flags() const { return m_i64Flags; }

    // "<program folder>/Auxiliary Data/ProgrammInstructionsSet.ini"
    static std::string s_strDefaultPath();

private:
    int64_t m_i64Flags = 0;
};

// The permitted set with bit 63 set; the file is read on the first call only.
int64_t getFlagsProgrammInstructionsSet();

// CPU features, for the code that picks its vector kernels at first use.
// bCpuHasInstructionSets: the processor runs every set named in sets (kISet* bits; bit 63 and
// unknown bits are ignored). bInstructionSetsUsable: the processor has them and flags permit
// every one. bUseInstructionSets: the same with the installation's flags.
bool bCpuHasInstructionSets(int64_t sets);
bool bInstructionSetsUsable(int64_t sets, int64_t flags);
bool bUseInstructionSets(int64_t sets);

// The vector paths of the raster kernels, widest last. Every kernel that picks its path by
// itself picks it through iVectorLevel, never through the compiler's own dispatch (function
// clones resolve by the processor alone, and not alike under every compiler).
enum : int { kVectorBase = 0, kVectorAvx2 = 1, kVectorAvx512 = 2 };
// iCpuVectorLevel: the widest path the processor runs: kVectorAvx2 with AVX2 and FMA,
// kVectorAvx512 with AVX-512 F, DQ and VL besides. iVectorLevel: the same capped by the
// installation's flags (AVX and AVX2 permit both wide paths; without them, kVectorBase).
// iVectorLevelUsable: the same capped by the given flags. bVectorAvx512Bw: iVectorLevel is
// kVectorAvx512 and the processor has AVX-512 BW too.
int iCpuVectorLevel();
int iVectorLevelUsable(int64_t flags);
int iVectorLevel();
bool bVectorAvx512Bw();

// Threads a parallel region gets by default.
int iGetMaxThreads();
// wanted below 1: the maximum; else the smaller of wanted and the maximum.
int iGetMaxThreads(int wanted);
// Threads worth starting for a pass over `bytes` of pixels: one per kBytesPerThread begun, at
// least one and at most iGetMaxThreads(). A team of threads costs more to start than a small
// raster costs to pass over on one.
constexpr int64_t kBytesPerThread = int64_t{1} << 20;
int iThreadsForBytes(int64_t bytes);
