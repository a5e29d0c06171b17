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

// Threads a parallel region gets by default.
int iGetMaxThreads();
// wanted below 1: the maximum; else the smaller of wanted and the maximum.
int iGetMaxThreads(int wanted);
