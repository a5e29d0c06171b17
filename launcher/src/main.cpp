// Darur: the main program of the workstation.
#include "Startup.h"
#include "plat/leak_check.h"

#ifdef PLAT_LEAK_CHECKER
// Sanitised builds: the font library keeps its caches until exit; they are not this program's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
#endif

int main(int argc, char** argv) {
    const int code = DarurMain(argc, argv);
    plat::CheckLeaksNow();
    return code;
}
