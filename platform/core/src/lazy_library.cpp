/*
 * Loads a shared library at its first use: Load runs dlopen under call_once, so a failure is kept
 * too and later calls repeat the stored error, while Handle and Symbol go through Load first.
 */
#include "plat/lazy_library.h"

#include <dlfcn.h>

namespace plat {

bool LazyLibrary::Load(std::string* why) {
    std::call_once(once_, [this] {
        dlerror();
        handle_ = dlopen(name_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            const char* e = dlerror();
            error_ = "cannot load " + name_ + ": " + (e ? e : "unknown error");
        }
    });
    if (!handle_ && why) *why = error_;
    return handle_ != nullptr;
}

void* LazyLibrary::Handle() {
    return Load() ? handle_ : nullptr;
}

void* LazyLibrary::Symbol(const char* symbol, std::string* why) {
    if (!Load(why)) return nullptr;
    if (!symbol || !*symbol) {
        if (why) *why = "no symbol name given for " + name_;
        return nullptr;
    }
    dlerror();
    void* p = dlsym(handle_, symbol);
    // A symbol whose value is null counts as missing too.
    if (!p && why) *why = std::string(symbol) + " is missing from " + name_;
    return p;
}

}  // namespace plat
