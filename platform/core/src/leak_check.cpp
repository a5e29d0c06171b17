#include "plat/leak_check.h"

#ifdef PLAT_LEAK_CHECKER
#include <dirent.h>
#include <sanitizer/lsan_interface.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <vector>
#endif

#include <cstdio>

namespace plat {

#ifdef PLAT_LEAK_CHECKER
namespace {

// The ids of the process's threads, sorted; empty when /proc cannot be read.
std::vector<long> ThreadIds() {
    std::vector<long> ids;
    if (DIR* d = opendir("/proc/self/task")) {
        while (const dirent* e = readdir(d))
            if (e->d_name[0] != '.') ids.push_back(std::strtol(e->d_name, nullptr, 10));
        closedir(d);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

void SleepMs(long ms) {
    timespec t{ms / 1000, (ms % 1000) * 1000000};
    while (nanosleep(&t, &t) != 0) {
    }
}

// Waits (at most about two seconds) until no thread has started or ended for three looks
// 10 ms apart: a library that has just closed its context takes its threads down after it
// returns (Mesa's), and the tracer must not meet a thread half made or half gone.
void WaitForSettledThreads() {
    std::vector<long> last = ThreadIds();
    int same = 0;
    for (int look = 0; look < 200 && same < 3; ++look) {
        SleepMs(10);
        std::vector<long> now = ThreadIds();
        same = now == last ? same + 1 : 0;
        last.swap(now);
    }
}

}  // namespace
#endif

void CheckLeaksNow() {
#ifdef PLAT_LEAK_CHECKER
    std::fflush(nullptr);
    WaitForSettledThreads();
    // Later calls, and the check at exit, do nothing.
    __lsan_do_leak_check();
#endif
}

}  // namespace plat
