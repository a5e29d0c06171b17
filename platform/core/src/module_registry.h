#pragma once
// The process-wide table of module records, shared by the module and resource code.
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "plat/module.h"

namespace plat {

class ModuleRegistry {
public:
    static ModuleRegistry& Get();

    std::shared_mutex mutex;
    std::vector<std::unique_ptr<ModuleRecord>> all;  // never shrinks: handles stay valid
    std::map<const void*, ModuleRecord*> byBase;     // live records by load address
    std::vector<ModuleRecord*> chain;                // resource chain, registration order
    ModuleRecord* resourceModule = nullptr;

    // Callers hold `mutex` exclusively.
    void JoinChain(ModuleRecord* m);
    void LeaveChain(ModuleRecord* m);
    void Retire(ModuleRecord* m);  // the library is gone from the process

    static auto& Strings(ModuleRecord* m) { return m->strings_; }
    static auto& Resources(ModuleRecord* m) { return m->resources_; }
    static const auto& Strings(const ModuleRecord* m) { return m->strings_; }
    static void SetHandle(ModuleRecord* m, void* h) { m->handle_ = h; }
    static bool Live(const ModuleRecord* m) { return m->loaded_; }

private:
    friend HINSTANCE ModuleFromAddress(const void*);
    ModuleRecord* Create(const void* base, const char* dlName, bool main);
};

}  // namespace plat
