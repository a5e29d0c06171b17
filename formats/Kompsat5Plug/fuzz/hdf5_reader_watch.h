#pragma once
// The product targets' watch over the reader processes of the product code (hdf5_reader.h),
// in which every file is read: a reader that dies leaves the file refused, so the target
// sorts each reader's faults (hdf5_probe.h) and stops, with the reader's report (kept in the
// scratch folder) on its standard error, on any that is not the library's.
//
// The coverage counters of the target's own code (the product code is linked in statically)
// that a reader advanced come back to the fuzzer through a shared copy, taken as the reader
// ends, so that its inputs are chosen by what the readers reach.
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "Hdf5Product.h"
#include "hdf5_probe.h"

namespace hdf5probe {

// The target's own counters (the section "__sancov_cntrs" of the executable, found through
// its section headers) and their shared copy.
inline uint8_t* g_own = nullptr;
inline uint8_t* g_counters = nullptr;
inline size_t g_counterBytes = 0;

inline int MainProgramBias(dl_phdr_info* info, size_t, void* out) {
    *static_cast<uintptr_t*>(out) = info->dlpi_addr;
    return 1;  // the first entry is the program
}

inline bool FindOwnCounters(uint8_t*& start, size_t& bytes) {
    std::ifstream in("/proc/self/exe", std::ios::binary);
    const std::string elf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Elf64_Ehdr eh;
    if (elf.size() < sizeof eh) return false;
    std::memcpy(&eh, elf.data(), sizeof eh);
    const uint64_t table = eh.e_shoff, count = eh.e_shnum;
    if (eh.e_shentsize != sizeof(Elf64_Shdr) || table > elf.size() ||
        count > (elf.size() - table) / sizeof(Elf64_Shdr) || eh.e_shstrndx >= count)
        return false;
    auto section = [&](uint64_t i) {
        Elf64_Shdr sh;
        std::memcpy(&sh, elf.data() + table + i * sizeof sh, sizeof sh);
        return sh;
    };
    const Elf64_Shdr names = section(eh.e_shstrndx);
    for (uint64_t i = 0; i < count; ++i) {
        const Elf64_Shdr sh = section(i);
        if (names.sh_offset + sh.sh_name >= elf.size()) continue;
        if (std::strncmp(elf.data() + names.sh_offset + sh.sh_name, "__sancov_cntrs",
                         elf.size() - names.sh_offset - sh.sh_name) != 0)
            continue;
        uintptr_t bias = 0;
        dl_iterate_phdr(MainProgramBias, &bias);
        start = reinterpret_cast<uint8_t*>(bias + sh.sh_addr);
        bytes = sh.sh_size;
        return bytes > 0;
    }
    return false;
}

inline void SaveCounters() {
    if (g_counters) std::memcpy(g_counters, g_own, g_counterBytes);
}

// The counters a reader reached; the copy is cleared for the next reader.
inline void TakeCounters() {
    if (!g_counters) return;
    for (size_t i = 0; i < g_counterBytes; ++i)
        if (g_counters[i] > g_own[i]) g_own[i] = g_counters[i];
    std::memset(g_counters, 0, g_counterBytes);
}

// The longest silence of a reader.
constexpr int kReaderStallMs = 10000;

// The report of the last reader, written in the scratch folder.
inline std::string g_log;

inline void ReaderStarted() {
    g_beforeExit = SaveCounters;
    const int log = open(g_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (log >= 0) {
        dup2(log, 2);
        close(log);
    }
    SortFaults();
}

// A reader that ended other than by its return or a fault of the library stops the target
// (SIGKILL comes from outside, the system's memory killer, or from the stall limit below).
inline void ReaderEnded(int exitCode, int signal) {
    TakeCounters();
    if (exitCode == 0 || exitCode == kLibraryFault || signal == SIGKILL) return;
    std::fprintf(stderr, "an HDF5 reader process ended with code %d, signal %d; its report:\n",
                 exitCode, signal);
    if (FILE* f = std::fopen(g_log.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) std::fwrite(buf, 1, n, stderr);
        std::fclose(f);
    }
    __builtin_trap();
}

// Watches the readers; scratch is the target's folder. To be called from LLVMFuzzerInitialize.
inline void WatchReaders(const std::string& scratch) {
    g_log = scratch + "/reader.log";
    size_t bytes = 0;
    if (FindOwnCounters(g_own, bytes)) {
        void* shared = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared != MAP_FAILED) {
            g_counters = static_cast<uint8_t*>(shared);
            g_counterBytes = bytes;
        }
    }
    // The library spins for long on some damaged files; such a reader is killed and the file
    // refused, as in the programs, but well within the fuzzer's limit for one input (fuzz.sh),
    // which covers several readers.
    h5prod::ObserveReaders({ReaderStarted, SaveCounters, ReaderEnded, kReaderStallMs});
}

}  // namespace hdf5probe
