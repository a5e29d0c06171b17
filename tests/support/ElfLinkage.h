#pragma once
// What a built library or program takes from others at load time: the libraries it lists as
// needed (DT_NEEDED) and the symbols it leaves for the dynamic loader to find. ReadLinkage
// answers false for a file that is not an ELF object with a dynamic section (data, scripts);
// tests that check one named binary assert it true.
#include <string>
#include <vector>

#include "plat/elf_dynamic.h"
#include "plat/mapping.h"

struct ElfLinkage {
    std::vector<std::string> needed;
    std::vector<std::string> undefined;
};

inline bool ReadLinkage(const std::string& path, ElfLinkage& out) {
    out = {};
    plat::MappedFile file;
    if (file.Open(path, plat::MapAccess::ReadOnly) != plat::kOk || !file.Data()) return false;
    const plat::ElfMemorySource source(file.Data(), file.Size());
    plat::ElfDynamicInfo info;
    if (plat::ReadElfDynamic(source, info) != plat::kOk) return false;
    if (plat::ReadElfUndefinedSymbols(source, out.undefined) != plat::kOk) return false;
    out.needed = info.needed;
    return true;
}
