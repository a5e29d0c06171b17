#pragma once
// Faults of the HDF5 library itself, told apart from the readers' own. The product code reads
// every file in reader processes of its own (hdf5_reader.h); a reader that dies leaves the
// file refused, so the fuzz target watches the readers (h5prod::ObserveReaders): in each reader
// a fault signal whose instruction lies in libhdf5 or in a C library function that libhdf5
// called (a memcpy of a length from the damaged file), a bad access to a block libhdf5
// allocated, an allocation libhdf5 asked for, or an abort from within the library ends the
// reader with kLibraryFault; any other fault ends it with kReaderFault, and the fuzz target
// then stops with the reader's report (kept in the scratch folder) on its standard error. The
// installed libhdf5 (1.10) has such faults on damaged files, among them a null attribute
// dereferenced when an attribute table cannot be built (HDFGroup/hdf5 issues 2649 and 2662,
// mended in 1.14.4) and reads past an object header chunk in the attribute lookup.
//
// The coverage counters of the target's own code (the product code is linked in statically)
// that a reader advanced come back to the fuzzer through a shared copy, taken as the reader
// ends, so that its inputs are chosen by what the readers reach. Included by one source file
// of each HDF5 fuzz target.
#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <link.h>
#include <fcntl.h>
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "Hdf5Product.h"

// The C library takes sizes from the damaged file and asks malloc for them; a null answer is an
// error it handles. The readers allocate with new, which still reports such a size.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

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

// Exit code of a child that died of a fault inside libhdf5.
constexpr int kLibraryFault = 93;
constexpr int kReaderFault = 94;

// The code at pc belongs to the HDF5 C library (not its C++ wrapper, whose objects the
// readers hold).
inline bool InLibrary(const void* pc) {
    Dl_info info;
    return dladdr(pc, &info) != 0 && info.dli_fname && std::strstr(info.dli_fname, "libhdf5") &&
           !std::strstr(info.dli_fname, "_cpp");
}

// The first caller outside the fuzzer's executable (which holds the sanitizer runtime) and the
// C library (the signal return, the string functions the library calls) is the library.
inline bool CalledFromLibrary(void* const* frames, int n) {
    Dl_info self;
    if (dladdr(reinterpret_cast<const void*>(&InLibrary), &self) == 0) return false;
    for (int i = 0; i < n; ++i) {
        Dl_info info;
        if (dladdr(frames[i], &info) == 0 || info.dli_fbase == self.dli_fbase) continue;
        if (info.dli_fname && std::strstr(info.dli_fname, "/libc.so")) continue;
        return InLibrary(frames[i]);
    }
    return false;
}

// The faulting instruction is the library's, or lies in a C library function (memcpy) or an
// interceptor that the library called.
inline void OnFault(int, siginfo_t*, void* context) {
    SaveCounters();
    const auto* uc = static_cast<const ucontext_t*>(context);
    if (InLibrary(reinterpret_cast<const void*>(uc->uc_mcontext.gregs[REG_RIP])))
        _exit(kLibraryFault);
    void* frames[64];
    const int n = backtrace(frames, 64);
    _exit(CalledFromLibrary(frames, n) ? kLibraryFault : kReaderFault);
}

// A sanitizer report: a bad access to a block the library allocated, or an allocation the
// library asked for (a size read from the damaged file), is the library's.
inline void OnReport() {
    SaveCounters();
    if (void* address = __asan_get_report_address()) {
        void* trace[4] = {};
        int thread = 0;
        const size_t n = __asan_get_alloc_stack(address, trace, 4, &thread);
        if (n >= 2) _exit(InLibrary(trace[1]) ? kLibraryFault : kReaderFault);
        // No block of the allocator there (a wild access): where the access was made decides.
    }
    void* frames[64];
    const int n = backtrace(frames, 64);
    _exit(CalledFromLibrary(frames, n) ? kLibraryFault : kReaderFault);
}

// The report of the last reader, written in the scratch folder.
inline std::string g_log;

inline void ReaderStarted() {
    __sanitizer_set_death_callback(OnReport);
    const int log = open(g_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (log >= 0) {
        dup2(log, 2);
        close(log);
    }
    static char stack[1 << 16];
    stack_t alt{};
    alt.ss_sp = stack;
    alt.ss_size = sizeof stack;
    sigaltstack(&alt, nullptr);
    struct sigaction action {};
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(s, &action, nullptr);
}

// A reader that ended other than by its return or a fault of the library stops the target.
inline void ReaderEnded(int exitCode, int signal) {
    TakeCounters();
    if (exitCode == 0 || exitCode == kLibraryFault) return;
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
    h5prod::ObserveReaders({ReaderStarted, SaveCounters, ReaderEnded});
}

}  // namespace hdf5probe
