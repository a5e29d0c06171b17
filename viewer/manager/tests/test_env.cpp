// Process set-up of the windowing tests: a headless platform even when the runner did not
// set one, and no reports of the font library's own allocations that live until exit.
#include <cstdlib>

namespace {
const bool g_offscreen = (setenv("QT_QPA_PLATFORM", "offscreen", 0), true);
}

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}
