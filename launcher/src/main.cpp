// Darur: the main program of the workstation.
#include "Startup.h"
#include "plat/leak_check.h"

int main(int argc, char** argv) {
    const int code = DarurMain(argc, argv);
    plat::CheckLeaksNow();
    return code;
}
