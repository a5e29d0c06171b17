#pragma once
// The HDF5 targets' watch over the reader processes in which the readers under test (the
// product code's, hdf5_reader.h, and the ICEYE sets', IceyeImage.h) read every file: a reader
// that dies leaves the file refused, so the target sorts each reader's faults (hdf5_probe.h)
// and stops, with the reader's report (kept in the scratch folder) on its standard error, on
// any that is not the library's.
//
// The coverage counters of the target's modules that a reader advanced come back to the fuzzer
// through a shared copy, taken as the reader ends, so that its inputs are chosen by what the
// readers reach.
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
#include <string>
#include <vector>

#include "hdf5_probe.h"

namespace hdf5probe {

// The coverage counters of the target's modules (the section "__sancov_cntrs" of the program
// and of each instrumented library, found through their section headers) and their shared
// copy, one range after another.
struct CounterRange {
    uint8_t* start = nullptr;
    size_t bytes = 0;
};
inline std::vector<CounterRange> g_ranges;
inline uint8_t* g_counters = nullptr;
inline size_t g_counterBytes = 0;

// The counters of the ELF file at path, loaded at bias; false when it has none.
inline bool FindCounters(const std::string& path, uintptr_t bias, CounterRange& out) {
    std::ifstream in(path, std::ios::binary);
    Elf64_Ehdr eh;
    if (!in.read(reinterpret_cast<char*>(&eh), sizeof eh) ||
        std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_shentsize != sizeof(Elf64_Shdr) ||
        eh.e_shstrndx >= eh.e_shnum)
        return false;
    std::vector<Elf64_Shdr> sections(eh.e_shnum);
    if (!in.seekg(static_cast<std::streamoff>(eh.e_shoff)) ||
        !in.read(reinterpret_cast<char*>(sections.data()),
                 static_cast<std::streamsize>(sections.size() * sizeof(Elf64_Shdr))))
        return false;
    const Elf64_Shdr& names = sections[eh.e_shstrndx];
    if (names.sh_size > (uint64_t(1) << 24)) return false;
    std::string text(names.sh_size, '\0');
    if (!in.seekg(static_cast<std::streamoff>(names.sh_offset)) ||
        !in.read(text.data(), static_cast<std::streamsize>(text.size())))
        return false;
    for (const Elf64_Shdr& sh : sections) {
        if (sh.sh_name >= text.size() || std::strcmp(text.c_str() + sh.sh_name, "__sancov_cntrs") != 0)
            continue;
        out = {reinterpret_cast<uint8_t*>(bias + sh.sh_addr), static_cast<size_t>(sh.sh_size)};
        return out.bytes > 0;
    }
    return false;
}

inline int AddModuleCounters(dl_phdr_info* info, size_t, void*) {
    // The first module is the program.
    static bool program = true;
    const std::string path = program ? "/proc/self/exe" : (info->dlpi_name ? info->dlpi_name : "");
    program = false;
    CounterRange range;
    if (!path.empty() && FindCounters(path, info->dlpi_addr, range)) g_ranges.push_back(range);
    return 0;
}

// The copies are neither instrumented nor checked: they run over every counter at the end of
// each reader.
#define HDF5PROBE_PLAIN __attribute__((no_sanitize("address", "undefined", "coverage")))

HDF5PROBE_PLAIN inline void SaveCounters() {
    if (!g_counters) return;
    uint8_t* to = g_counters;
    for (const CounterRange& r : g_ranges) {
        std::memcpy(to, r.start, r.bytes);
        to += r.bytes;
    }
}

// The counters a reader reached; the copy is cleared for the next reader. Most are zero, and
// are passed over eight at a time.
HDF5PROBE_PLAIN inline void TakeCounters() {
    if (!g_counters) return;
    const uint8_t* from = g_counters;
    for (const CounterRange& r : g_ranges) {
        size_t i = 0;
        for (; i + 8 <= r.bytes; i += 8) {
            uint64_t word;
            std::memcpy(&word, from + i, sizeof word);
            if (word == 0) continue;
            for (size_t k = i; k < i + 8; ++k)
                if (from[k] > r.start[k]) r.start[k] = from[k];
        }
        for (; i < r.bytes; ++i)
            if (from[i] > r.start[i]) r.start[i] = from[i];
        from += r.bytes;
    }
    std::memset(g_counters, 0, g_counterBytes);
}

// The longest silence of a reader. The library spins for long on some damaged files; such a
// reader is killed and the file refused, as in the programs, but well within the fuzzer's
// limit for one input (fuzz.sh), which covers several readers.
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

// Watches the readers that observe(started, finished, ended) registers; scratch is the target's
// folder. To be called from LLVMFuzzerInitialize.
template <class Observe>
inline void WatchReaders(const std::string& scratch, Observe observe) {
    g_log = scratch + "/reader.log";
    dl_iterate_phdr(AddModuleCounters, nullptr);
    size_t bytes = 0;
    for (const CounterRange& r : g_ranges) bytes += r.bytes;
    if (bytes > 0) {
        void* shared = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared != MAP_FAILED) {
            g_counters = static_cast<uint8_t*>(shared);
            g_counterBytes = bytes;
        }
    }
    observe(ReaderStarted, SaveCounters, ReaderEnded);
}

}  // namespace hdf5probe
