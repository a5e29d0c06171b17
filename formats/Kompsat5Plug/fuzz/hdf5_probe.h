#pragma once
// Faults of the HDF5 library itself, told apart from the readers' own, in a child process that
// reads a file: a fault signal whose instruction lies in libhdf5 or in a C library function
// that libhdf5 called (a memcpy of a length from the damaged file), a bad access to a block
// libhdf5 allocated, an allocation libhdf5 asked for, or an abort from within the library ends
// the child with kLibraryFault; any other fault with kReaderFault. The installed libhdf5
// (1.10) has such faults on damaged files, among them a null attribute dereferenced when an
// attribute table cannot be built (HDFGroup/hdf5 issues 2649 and 2662, mended in 1.14.4) and
// reads past an object header chunk in the attribute lookup. Included by one source file of
// each HDF5 fuzz target, through hdf5_reader_watch.h.
#include <dlfcn.h>
#include <execinfo.h>
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

// The library loses memory of its own on damaged object headers (an object header or message
// read for a failed open) in the readers that run in the fuzzer's process. They hold no pointer
// into the library's memory, only ids, and take none of its allocations to release, so an
// allocation made by the library and lost is the library's; the readers' own allocations stay
// checked.
extern "C" const char* __lsan_default_suppressions() { return "leak:libhdf5\n"; }

// The C library takes sizes from the damaged file and asks malloc for them; a null answer is an
// error it handles, and so is one for more than 2 GiB at once (the fuzzer's memory limit does
// not watch the children). The readers allocate with new, which still reports such a size.
// Settings common to the sanitizers, given here as the leak checker's: the runtime reads them
// after the build's own (__asan_default_options, in every program of the sanitizer build).
extern "C" const char* __lsan_default_options() {
    return "allocator_may_return_null=1:max_allocation_size_mb=2048";
}

namespace hdf5probe {

// Run by the fault handlers below before the child exits.
inline void (*g_beforeExit)() = nullptr;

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
    if (g_beforeExit) g_beforeExit();
    const auto* uc = static_cast<const ucontext_t*>(context);
    if (InLibrary(reinterpret_cast<const void*>(uc->uc_mcontext.gregs[REG_RIP])))
        _exit(kLibraryFault);
    void* frames[64];
    const int n = backtrace(frames, 64);
    if (CalledFromLibrary(frames, n)) _exit(kLibraryFault);
    // The readers' own fault: where it happened, for the report.
    backtrace_symbols_fd(frames, n, 2);
    _exit(kReaderFault);
}

// A sanitizer report. A read made by the library is the library's wherever it lands: it reads
// past its own blocks into whatever lies there, a block this program freed included (a reader
// process inherits the caller's heap). Otherwise a bad access to a block the library allocated,
// or an allocation the library asked for (a size read from the damaged file), is the
// library's; a write by the library into a block of the readers (a buffer too small for what
// they asked to read) is theirs.
inline void OnReport() {
    if (g_beforeExit) g_beforeExit();
    void* frames[64];
    const int n = backtrace(frames, 64);
    const bool fromLibrary = CalledFromLibrary(frames, n);
    if (void* address = __asan_get_report_address()) {
        if (fromLibrary && __asan_get_report_access_type() == 0) _exit(kLibraryFault);
        void* trace[4] = {};
        int thread = 0;
        const size_t k = __asan_get_alloc_stack(address, trace, 4, &thread);
        if (k >= 2) _exit(InLibrary(trace[1]) ? kLibraryFault : kReaderFault);
        // No block of the allocator there (a wild access): where the access was made decides.
    }
    _exit(fromLibrary ? kLibraryFault : kReaderFault);
}

// Makes this (child) process end by the codes above on a sanitizer report or a fault signal.
inline void SortFaults() {
    __sanitizer_set_death_callback(OnReport);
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

}  // namespace hdf5probe
