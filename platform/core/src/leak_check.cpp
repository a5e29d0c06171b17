#include "plat/leak_check.h"

#if defined(__SANITIZE_ADDRESS__)
#define PLAT_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLAT_LEAK_CHECKER 1
#endif
#endif

#ifdef PLAT_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdio>

namespace plat {

void CheckLeaksNow() {
#ifdef PLAT_LEAK_CHECKER
    std::fflush(nullptr);
    // Later calls, and the check at exit, do nothing.
    __lsan_do_leak_check();
#endif
}

}  // namespace plat
