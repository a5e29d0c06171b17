// Process set-up of these tests: windows on a headless platform and English texts, unless
// the runner chose otherwise.
#include <cstdlib>

namespace {
const bool g_environment =
    (setenv("QT_QPA_PLATFORM", "offscreen", 0), setenv("DARUR_LANG", "1033", 0), true);
}

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}
