// Starts the base library, loads every library of its own folder and reports what it loaded.
#include <cstdio>

#include "SarcoreVersion.h"
#include "plat/files.h"
#include "plat/module.h"

int main() {
    std::printf("%s started\n", SarcoreVersionText());
    const std::string folder = plat::ProgramFolder();
    plat::LoadReport report;
    if (plat::LoadModulesFromFolder(folder, report) != plat::kOk) {
        std::printf("cannot read the folder %s\n", folder.c_str());
        return 1;
    }
    for (const auto& m : report.loaded) std::printf("loaded  %s\n", m.fileName.c_str());
    for (const auto& s : report.skipped) std::printf("skipped %s (%s)\n", s.fileName.c_str(), s.reason.c_str());
    std::printf("%zu modules loaded, %zu skipped from %s\n", report.loaded.size(), report.skipped.size(),
                folder.c_str());
    return 0;
}
