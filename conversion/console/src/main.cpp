// TransvertPackConsole: converts the products named in a batch settings file.
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#include "BatchRun.h"
#include "ResourceStrings.h"
#include "plat/command_line.h"
#include "plat/leak_check.h"
#include "plat/staged_file.h"

namespace {

constexpr const char* kUsage =
    "usage: TransvertPackConsole [--sync] <settings.pac>\n"
    "Converts every input of the batch settings file into its output.\n"
    "  --sync  durable outputs: every file is written to the disk before it takes its name,\n"
    "          so that a power cut cannot leave a new output incomplete (slower; without it\n"
    "          the user's setting decides, and only files that replace others are synced)\n";

constexpr const char* kSyncOption = "--sync";

int Convert(int argc, char** argv) {
    if (plat::AsksForHelp(argc, argv)) {
        plat::PrintUsage(kUsage);
        return 0;
    }
    // --sync, anywhere, asks for durable outputs for this run; the other arguments keep their
    // places.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && argv[i] && std::strcmp(argv[i], kSyncOption) == 0)
            plat::SetDurableOutputs(true);
        else
            args.push_back(argv[i]);
    }
    args.push_back(nullptr);
    argc = static_cast<int>(args.size()) - 1;
    argv = args.data();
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
