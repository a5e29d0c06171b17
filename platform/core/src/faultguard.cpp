#include "plat/faultguard.h"

#include <setjmp.h>
#include <signal.h>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace plat {
namespace {

struct Guard {
    sigjmp_buf env;
    FaultInfo info;
    Guard* outer;
};

thread_local Guard* tlsGuard = nullptr;
thread_local std::vector<char>* tlsAltStack = nullptr;

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
struct sigaction g_previous[4];

struct Code {
    uint32_t code;
    const char* name;
};
constexpr Code kCodes[] = {
    {0x80000002u, "EXCEPTION_DATATYPE_MISALIGNMENT"},
    {0xC0000005u, "EXCEPTION_ACCESS_VIOLATION"},
    {0xC0000006u, "EXCEPTION_IN_PAGE_ERROR"},
    {0xC000001Du, "EXCEPTION_ILLEGAL_INSTRUCTION"},
    {0xC000008Du, "EXCEPTION_FLT_DENORMAL_OPERAND"},
    {0xC000008Eu, "EXCEPTION_FLT_DIVIDE_BY_ZERO"},
    {0xC000008Fu, "EXCEPTION_FLT_INEXACT_RESULT"},
    {0xC0000090u, "EXCEPTION_FLT_INVALID_OPERATION"},
    {0xC0000091u, "EXCEPTION_FLT_OVERFLOW"},
    {0xC0000093u, "EXCEPTION_FLT_UNDERFLOW"},
    {0xC0000094u, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
    {0xC0000095u, "EXCEPTION_INT_OVERFLOW"},
    {0xC0000096u, "EXCEPTION_PRIV_INSTRUCTION"},
    {0xC00000FDu, "EXCEPTION_STACK_OVERFLOW"},
};

uint32_t CodeOf(int sig, int siCode) {
    switch (sig) {
        case SIGFPE:
            switch (siCode) {
                case FPE_INTDIV:
                    return 0xC0000094u;
                case FPE_INTOVF:
                    return 0xC0000095u;
                case FPE_FLTDIV:
                    return 0xC000008Eu;
                case FPE_FLTOVF:
                    return 0xC0000091u;
                case FPE_FLTUND:
                    return 0xC0000093u;
                case FPE_FLTRES:
                    return 0xC000008Fu;
                default:
                    return 0xC0000090u;
            }
        case SIGBUS:
            return siCode == BUS_ADRALN ? 0x80000002u : 0xC0000006u;
        case SIGILL:
            return siCode == ILL_PRVOPC ? 0xC0000096u : 0xC000001Du;
        default:
            return 0xC0000005u;
    }
}

void OnFault(int sig, siginfo_t* si, void* ctx) {
    if (Guard* g = tlsGuard) {
        g->info.signal = sig;
        g->info.code = CodeOf(sig, si ? si->si_code : 0);
        g->info.name = FaultName(g->info.code);
        g->info.address = si ? si->si_addr : nullptr;
        siglongjmp(g->env, 1);
    }
    // Not ours: hand over to whoever handled it before, or to the default action.
    for (int i = 0; i < 4; ++i) {
        if (kSignals[i] != sig) continue;
        const struct sigaction& prev = g_previous[i];
        if ((prev.sa_flags & SA_SIGINFO) && prev.sa_sigaction) {
            prev.sa_sigaction(sig, si, ctx);
            return;
        }
        if (prev.sa_handler != SIG_DFL && prev.sa_handler != SIG_IGN && prev.sa_handler) {
            prev.sa_handler(sig);
            return;
        }
    }
    signal(sig, SIG_DFL);  // the fault repeats on return and takes its default course
}

void InstallOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction sa {};
        sa.sa_sigaction = OnFault;
        sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
        sigemptyset(&sa.sa_mask);
        for (int i = 0; i < 4; ++i) sigaction(kSignals[i], &sa, &g_previous[i]);
    });
}

// A stack overflow must still reach the handler: give the thread an alternate stack.
void EnsureAltStack() {
    stack_t cur{};
    if (sigaltstack(nullptr, &cur) == 0 && !(cur.ss_flags & SS_DISABLE)) return;
    static thread_local std::vector<char> stack(1 << 16);
    tlsAltStack = &stack;
    stack_t ss{};
    ss.ss_sp = stack.data();
    ss.ss_size = stack.size();
    sigaltstack(&ss, nullptr);
}

}  // namespace

const char* FaultName(uint32_t code) {
    for (const auto& c : kCodes)
        if (c.code == code) return c.name;
    return "";
}

bool RunGuardedRaw(void (*fn)(void*), void* context, FaultInfo* info) {
    InstallOnce();
    EnsureAltStack();
    Guard g{};
    g.outer = tlsGuard;
    if (sigsetjmp(g.env, 1) != 0) {  // mask restored: the signal is not left blocked
        tlsGuard = g.outer;
        if (info) *info = g.info;
        return false;
    }
    tlsGuard = &g;
    fn(context);
    tlsGuard = g.outer;
    return true;
}

}  // namespace plat
