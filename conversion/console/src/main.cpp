// TransvertPackConsole: converts the products named in a batch settings file.
#include <cstdio>
#include <exception>

#include "BatchRun.h"
#include "ResourceStrings.h"
#include "plat/command_line.h"
#include "plat/leak_check.h"

namespace {

constexpr const char* kUsage =
    "usage: TransvertPackConsole <settings.pac>\n"
    "Converts every input of the batch settings file into its output.\n";

int Convert(int argc, char** argv) {
    if (plat::AsksForHelp(argc, argv)) {
        plat::PrintUsage(kUsage);
        return 0;
    }
    // Code 1, as for a missing argument.
    if (const char* option = plat::FirstOption(argc, argv)) {
        plat::RefuseOption("TransvertPackConsole", option, kUsage);
        return 1;
    }
    // A console program, for the message catalogue and the windowing layer alike: every message
    // box of a format prints and takes its default answer, none waits for a click, and formats
    // convert without their dialogs.
    g_iSetTypeApp(1);
    try {
        return RunBatchConsole(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "TransvertPackConsole: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "TransvertPackConsole: unexpected error\n");
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const int code = Convert(argc, argv);
    plat::CheckLeaksNow();
    return code;
}
