// Process set-up of these tests: a headless windowing platform and English texts even when
// the runner did not set them, and no reports of the font library's own allocations that
// live until exit.
#include <cstdlib>

namespace {
const bool g_environment =
    (setenv("QT_QPA_PLATFORM", "offscreen", 0), setenv("DARUR_LANG", "1033", 0), true);
}

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}
