#pragma once
// The fault guard: a hardware fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL) raised by the guarded
// call in the calling thread returns to the guard, which reports it under the system's name.
// Objects of the frames between the guard and the fault are abandoned, not destroyed: guard
// only the calls the system guards. Faults outside a guard keep their default behaviour.
#include <cstdint>
#include <type_traits>
#include <utility>

namespace plat {

struct FaultInfo {
    uint32_t code = 0;      // 0xC0000005 ...
    const char* name = "";  // "EXCEPTION_ACCESS_VIOLATION" ...
    int signal = 0;
    const void* address = nullptr;  // faulting address the system reported
};

// The system's name of a fault code ("EXCEPTION_INT_DIVIDE_BY_ZERO"); "" when unknown.
const char* FaultName(uint32_t code);

// Runs fn(context). True when it returned; false after a fault, with info filled.
bool RunGuardedRaw(void (*fn)(void*), void* context, FaultInfo* info);

template <class F>
bool RunGuarded(F&& body, FaultInfo* info = nullptr) {
    using Body = std::remove_reference_t<F>;
    return RunGuardedRaw([](void* p) { (*static_cast<Body*>(p))(); },
                         const_cast<void*>(static_cast<const void*>(&body)), info);
}

}  // namespace plat
