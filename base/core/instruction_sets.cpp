#include "InstructionSets.h"

#include <omp.h>

#include <algorithm>

#include "OptionFiles.h"
#include "plat/module.h"

namespace {

struct ISetKey {
    const char* key;
    int64_t bit;
};

constexpr ISetKey kKeys[] = {{"SSE", kISetSSE},     {"SSE2", kISetSSE2},     {"SSE3", kISetSSE3},
                             {"SSSE3", kISetSSSE3}, {"SSE4.1", kISetSSE41}, {"SSE4.2", kISetSSE42},
                             {"AVX", kISetAVX},     {"AVX2", kISetAVX2}};

// The later of the last backslash and the last slash.
std::string FolderOf(const std::string& path) {
    const auto sep = path.find_last_of("\\/");
    return sep == std::string::npos ? std::string() : path.substr(0, sep);
}

}  // namespace

std::string ProgrammInstructionsSet::s_strDefaultPath() {
    const HINSTANCE program = plat::MainProgramModule();
    return FolderOf(program ? program->Path() : std::string()) + "/Auxiliary Data/ProgrammInstructionsSet.ini";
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
    static const int64_t flags = ProgrammInstructionsSet().i64Flags() | kISetFileRead;
    return flags;
}

int iGetMaxThreads() { return omp_get_max_threads(); }

int iGetMaxThreads(int wanted) {
    const int most = iGetMaxThreads();
    return wanted < 1 ? most : std::min(wanted, most);
}

namespace {
// The permitted sets are read once, while the library initialises.
// TODO: select the byte-swap kernels from kISetSSSE3 here once base/convert offers the choice.
const int64_t g_i64InitialFlags = getFlagsProgrammInstructionsSet();
}  // namespace
