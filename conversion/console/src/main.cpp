// TransvertPackConsole: converts the products named in a batch settings file.
#include <cstdio>
#include <exception>

#include "BatchRun.h"
#include "ResourceStrings.h"

int main(int argc, char** argv) {
    g_iSetTypeApp(1);  // message boxes print to the console; formats convert without dialogs
    try {
        return RunBatchConsole(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "TransvertPackConsole: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "TransvertPackConsole: unexpected error\n");
    }
    return 1;
}
