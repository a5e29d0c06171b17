// Reads arbitrary bytes as a shared library's dynamic section and symbols, as the module
// loader does before it opens a file. Every read goes through the bounded source, which
// holds an exact-size copy, so the sanitizer sees any read past the end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "plat/elf_dynamic.h"
#include "plat/module.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<uint8_t[]> exact(new uint8_t[size ? size : 1]);
    if (size) std::memcpy(exact.get(), data, size);
    plat::ElfMemorySource source(exact.get(), size);
    plat::ElfDynamicInfo info;
    std::string why;
    const int st = plat::ReadElfDynamic(source, info, plat::kModuleEntryName, &why);
    if (st == plat::kOk) {
        for (const auto& n : info.needed)
            if (n.empty() || n.size() > 4096) std::abort();
        for (const auto& p : info.runPath)
            if (p.empty() || p.find(':') != std::string::npos) std::abort();
    } else if (why.empty() || info.definesSymbol) {
        std::abort();  // a refusal always says why and finds nothing
    }
    std::vector<std::string> undefined;
    if (plat::ReadElfUndefinedSymbols(source, undefined, &why) == plat::kOk) {
        for (const auto& n : undefined)
            if (n.empty()) std::abort();
    } else if (!undefined.empty()) {
        std::abort();  // a refusal lists nothing
    }
    return 0;
}
