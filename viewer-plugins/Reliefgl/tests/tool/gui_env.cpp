// Process set-up of these tests: English texts unless the runner chose otherwise. (The
// windowing platform is the runner's: offscreen, or an X server for the OpenGL views.)
#include <cstdlib>

namespace {
const bool g_environment = (setenv("DARUR_LANG", "1033", 0), true);
}
