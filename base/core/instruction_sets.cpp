/*
 * Decides which processor instruction sets and how many threads the program's calculations may
 * use. A set is usable only when the ini file permits it and the processor has it; the vector
 * level builds on that same answer. The ini flags, processor bits and levels are each worked out
 * once and kept in function statics, so an edited ini file counts only after a restart.
 */
#include "InstructionSets.h"

#include <omp.h>

#include <algorithm>

#include "OptionFiles.h"
#include "plat/files.h"
#include "plat/module.h"

namespace {

struct ISetKey {
    const char* key;
    int64_t bit;
};

// Key names must match the ini file's spelling exactly, as they are looked up as they stand.
constexpr ISetKey kKeys[] = {{"SSE", kISetSSE},     {"SSE2", kISetSSE2},    {"SSE3", kISetSSE3},
                             {"SSSE3", kISetSSSE3}, {"SSE4.1", kISetSSE41}, {"SSE4.2", kISetSSE42},
                             {"AVX", kISetAVX},     {"AVX2", kISetAVX2}};

}  // namespace

std::string ProgrammInstructionsSet::s_strDefaultPath() {
    const HINSTANCE program = plat::MainProgramModule();
    return plat::PathFolder(program ? program->Path() : std::string()) +
           "/Auxiliary Data/ProgrammInstructionsSet.ini";
}

ProgrammInstructionsSet::ProgrammInstructionsSet() : ProgrammInstructionsSet(s_strDefaultPath()) {}

ProgrammInstructionsSet::ProgrammInstructionsSet(const std::string& iniPath) {
    // A key permits its set when its value is a text (not a number) beginning with '+'.
    const Options options = parse_input(iniPath.c_str());
    for (const auto& k : kKeys) {
        auto it = options.strings.find(k.key);
        if (it != options.strings.end() && !it->second.empty() && it->second[0] == '+')
            m_i64Flags |= k.bit;
    }
}

int64_t getFlagsProgrammInstructionsSet() {
    // The extra bit is added whatever the file held, even when it could not be read.
    static const int64_t flags = ProgrammInstructionsSet().i64Flags() | kISetFileRead;
    return flags;
}

int iGetMaxThreads() {
    return omp_get_max_threads();
}

int iGetMaxThreads(int wanted) {
    const int most = iGetMaxThreads();
    // A request below 1 means no preference and gets the OpenMP maximum; a larger request is cut
    // to that maximum.
    return wanted < 1 ? most : std::min(wanted, most);
}

int iThreadsForBytes(int64_t bytes) {
    const int most = iGetMaxThreads();
    if (bytes <= kBytesPerThread) return 1;
    // Rounds up: one byte over kBytesPerThread wants 2 threads, and exactly twice that amount
    // still wants 2.
    const int64_t wanted = (bytes - 1) / kBytesPerThread + 1;
    return static_cast<int>(std::min<int64_t>(wanted, most));
}

namespace {

// kISet* bits the processor runs, asked once.
int64_t CpuSets() {
    static const int64_t sets = [] {
        __builtin_cpu_init();
        int64_t s = 0;
        if (__builtin_cpu_supports("sse")) s |= kISetSSE;
        if (__builtin_cpu_supports("sse2")) s |= kISetSSE2;
        if (__builtin_cpu_supports("sse3")) s |= kISetSSE3;
        if (__builtin_cpu_supports("ssse3")) s |= kISetSSSE3;
        if (__builtin_cpu_supports("sse4.1")) s |= kISetSSE41;
        if (__builtin_cpu_supports("sse4.2")) s |= kISetSSE42;
        if (__builtin_cpu_supports("avx")) s |= kISetAVX;
        if (__builtin_cpu_supports("avx2")) s |= kISetAVX2;
        return s;
    }();
    return sets;
}

constexpr int64_t kKnownSets =
    kISetSSE | kISetSSE2 | kISetSSE3 | kISetSSSE3 | kISetSSE41 | kISetSSE42 | kISetAVX | kISetAVX2;

}  // namespace

bool bCpuHasInstructionSets(int64_t sets) {
    // Bits outside the known processor sets are dropped, so they cannot make the answer false. A
    // request with no known bits is therefore true.
    sets &= kKnownSets;
    return (CpuSets() & sets) == sets;
}

bool bInstructionSetsUsable(int64_t sets, int64_t flags) {
    sets &= kKnownSets;
    return (flags & sets) == sets && bCpuHasInstructionSets(sets);
}

bool bUseInstructionSets(int64_t sets) {
    return bInstructionSetsUsable(sets, getFlagsProgrammInstructionsSet());
}

int iCpuVectorLevel() {
    static const int level = [] {
        // FMA has no kISet bit in this check, so it is asked of the processor directly; without it
        // the level stays at the base even with AVX2.
        __builtin_cpu_init();
        if (!bCpuHasInstructionSets(kISetAVX | kISetAVX2) || !__builtin_cpu_supports("fma"))
            return int{kVectorBase};
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
            __builtin_cpu_supports("avx512vl"))
            return int{kVectorAvx512};
        return int{kVectorAvx2};
    }();
    return level;
}

// The ini table has no AVX-512 key: permitting AVX and AVX2 also opens the AVX-512 level where the
// processor offers it.
int iVectorLevelUsable(int64_t flags) {
    return bInstructionSetsUsable(kISetAVX | kISetAVX2, flags) ? iCpuVectorLevel()
                                                               : int{kVectorBase};
}

int iVectorLevel() {
    static const int level = iVectorLevelUsable(getFlagsProgrammInstructionsSet());
    return level;
}

bool bVectorAvx512Bw() {
    static const bool has = [] {
        __builtin_cpu_init();
        // Going through iVectorLevel keeps the ini file's refusal in force for this extension too.
        return iVectorLevel() == kVectorAvx512 && __builtin_cpu_supports("avx512bw") != 0;
    }();
    return has;
}
