// Headless windows and English texts for these tests.
#include <cstdlib>

namespace {
const bool g_environment =
    (setenv("QT_QPA_PLATFORM", "offscreen", 0), setenv("DARUR_LANG", "1033", 0), true);
}
