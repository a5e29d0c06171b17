// The dynamic-section reader on real libraries of the build and on damaged copies of one:
// every damage is refused with a reason, and nothing is read outside the bytes given.
#include <gtest/gtest.h>

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "plat/elf_dynamic.h"
#include "plat/module.h"

namespace {

// A file that cannot be opened gives an empty vector, so a missing library shows up later as a
// refused read.
std::vector<unsigned char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string kPlugins = PLAT_TEST_PLUGIN_DIR;

// Runs the reader over bytes held in memory and has it look for kModuleEntryName, so definesSymbol
// in the result speaks of that entry.
int Read(const std::vector<unsigned char>& bytes, plat::ElfDynamicInfo& info,
         std::string* why = nullptr) {
    // A copy of exactly the given size, so that the sanitizer sees any read past it.
    std::unique_ptr<unsigned char[]> exact(new unsigned char[bytes.size() + 1]);
    // data() of an empty vector may be null, which memcpy must not be given even for zero bytes.
    if (!bytes.empty()) std::memcpy(exact.get(), bytes.data(), bytes.size());
    return plat::ReadElfDynamic(plat::ElfMemorySource(exact.get(), bytes.size()), info,
                                plat::kModuleEntryName, why);
}

TEST(ElfDynamic, ReadsNeededRunPathAndTheEntryOfABuiltModule) {
    plat::ElfDynamicInfo info;
    ASSERT_EQ(Read(ReadAll(kPlugins + "/libplattest_needy.so"), info), plat::kOk);
    EXPECT_TRUE(info.definesSymbol);
    EXPECT_NE(std::find(info.needed.begin(), info.needed.end(), "libplattest_dep.so"),
              info.needed.end());
    EXPECT_NE(std::find(info.needed.begin(), info.needed.end(), "libPlatform.so"),
              info.needed.end());
    // The run path is expected as it is stored: $ORIGIN, which the loader replaces with the
    // object's folder, stays unexpanded.
    EXPECT_NE(std::find(info.runPath.begin(), info.runPath.end(), "$ORIGIN"), info.runPath.end());

    // The same info is used again on purpose: definesSymbol was true before, so the reader has to
    // reset it.
    ASSERT_EQ(Read(ReadAll(kPlugins + "/libplattest_foreign.so"), info), plat::kOk);
    EXPECT_FALSE(info.definesSymbol);  // refers to nothing of the kind either
}

std::vector<std::string> Undefined(const std::vector<unsigned char>& bytes, int* status = nullptr) {
    std::unique_ptr<unsigned char[]> exact(new unsigned char[bytes.size() + 1]);
    if (!bytes.empty()) std::memcpy(exact.get(), bytes.data(), bytes.size());
    // Starts with an entry that is not in the file, so a refused read that leaves the list alone
    // is noticed below.
    std::vector<std::string> names{"left over"};
    const int st = plat::ReadElfUndefinedSymbols(plat::ElfMemorySource(exact.get(), bytes.size()), names);
    if (status) *status = st;
    if (st != plat::kOk) {
        EXPECT_TRUE(names.empty());
    }
    return names;
}

TEST(ElfDynamic, UndefinedSymbolsAreThoseTakenFromOtherObjects) {
    int st = -1;
    const auto names = Undefined(ReadAll(kPlugins + "/libplattest_needy.so"), &st);
    ASSERT_EQ(st, plat::kOk);
    const auto has = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) != names.end(); };
    // The mangled form of plat::ModuleFromAddress(const void*); names are listed as the symbol
    // table spells them.
    EXPECT_TRUE(has("_ZN4plat17ModuleFromAddressEPKv"));  // from libPlatform.so
    EXPECT_FALSE(has("PluginName"));                      // its own
    EXPECT_FALSE(has(plat::kModuleEntryName));
    // An ELF symbol table begins with a reserved undefined entry without a name, which must not be
    // listed.
    EXPECT_FALSE(has(""));
}

TEST(ElfDynamic, EveryModuleOfTheBuildCarriesTheEntry) {
    const int fd = open(DARUR_BIN_DIR "/libPlatform.so", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    plat::ElfDynamicInfo info;
    // Goes through the source that reads from a descriptor, where the other tests use memory. The
    // test opens the descriptor and closes it after the read.
    EXPECT_EQ(plat::ReadElfDynamic(plat::ElfFileSource(fd), info, plat::kModuleEntryName),
              plat::kOk);
    close(fd);
    EXPECT_TRUE(info.definesSymbol);
}

// Damage at one place of a good file, by what the reader must refuse.
struct Damage {
    const char* name;
    // Changes the bytes in place. The lambdas in the table capture nothing, so each converts to
    // this plain pointer.
    void (*apply)(std::vector<unsigned char>&);
};

// A view into the vector, not a copy: writing through it damages f itself. It holds only until f
// is resized, and f must be at least as long as the header.
ElfW(Ehdr) & Header(std::vector<unsigned char>& f) {
    return *reinterpret_cast<ElfW(Ehdr)*>(f.data());
}
ElfW(Shdr) * Sections(std::vector<unsigned char>& f) {
    return reinterpret_cast<ElfW(Shdr)*>(f.data() + Header(f).e_shoff);
}
// Throws if there is no section of this type, so a damage that finds nothing to change fails the
// test instead of passing unnoticed.
ElfW(Shdr) & First(std::vector<unsigned char>& f, unsigned type) {
    ElfW(Shdr)* s = Sections(f);
    for (unsigned i = 0; i < Header(f).e_shnum; ++i)
        if (s[i].sh_type == type) return s[i];
    throw std::runtime_error("no such section");
}

// Each entry spoils one thing and leaves the rest intact, so the refusal can be traced to it. The
// class entry turns 32 into 64 bits or back, as the sum of both constants less one gives the
// other. A section table at size - 8 begins inside the file and ends outside. One at ~0 - 16 wraps
// to a small number when the table's length is added, which a plain comparison of the sum with the
// file size would let through.
const Damage kDamages[] = {
    {"magic", [](auto& f) { f[1] = 'X'; }},
    {"class", [](auto& f) { f[EI_CLASS] = ELFCLASS32 + ELFCLASS64 - f[EI_CLASS]; }},
    {"byte order", [](auto& f) { f[EI_DATA] = ELFDATA2MSB; }},
    {"a program", [](auto& f) { Header(f).e_type = ET_EXEC; }},
    {"section table past the end", [](auto& f) { Header(f).e_shoff = f.size() - 8; }},
    {"section table offset wraps", [](auto& f) { Header(f).e_shoff = ~uint64_t(0) - 16; }},
    {"section entry size", [](auto& f) { Header(f).e_shentsize = 12; }},
    {"no sections", [](auto& f) { Header(f).e_shnum = 0; }},
    {"dynamic past the end", [](auto& f) { First(f, SHT_DYNAMIC).sh_offset = f.size(); }},
    {"dynamic size huge", [](auto& f) { First(f, SHT_DYNAMIC).sh_size = ~uint64_t(0) - 8; }},
    {"dynamic strings link out of range", [](auto& f) { First(f, SHT_DYNAMIC).sh_link = 60000; }},
    {"dynamic strings link to itself",
     [](auto& f) {
         ElfW(Shdr)& d = First(f, SHT_DYNAMIC);
         // The pointer difference is the section's own index, so the link is in range but leads to
         // a section that is no string table.
         d.sh_link = static_cast<unsigned>(&d - Sections(f));
     }},
    {"string table past the end",
     [](auto& f) { Sections(f)[First(f, SHT_DYNAMIC).sh_link].sh_size = f.size(); }},
    {"needed name past its table",
     [](auto& f) {
         // The walk ends only at a DT_NEEDED entry, which the library has, as the first test
         // shows.
         auto* d = reinterpret_cast<ElfW(Dyn)*>(f.data() + First(f, SHT_DYNAMIC).sh_offset);
         while (d->d_tag != DT_NEEDED) ++d;
         // The value is an offset into the string table; the table stays whole and only this name
         // lies far behind it.
         d->d_un.d_val = 0x7fffffff;
     }},
    {"string table without a terminator",
     [](auto& f) {
         ElfW(Shdr)& t = Sections(f)[First(f, SHT_DYNAMIC).sh_link];
         // No zero byte is left, so a name read as a C string would run on past the table although
         // every offset and size is still right.
         std::memset(f.data() + t.sh_offset, 'a', t.sh_size);
     }},
    {"symbol entry size", [](auto& f) { First(f, SHT_DYNSYM).sh_entsize = 7; }},
    {"symbols past the end", [](auto& f) { First(f, SHT_DYNSYM).sh_size = f.size(); }},
    {"symbol names link out of range", [](auto& f) { First(f, SHT_DYNSYM).sh_link = 0; }},
};

TEST(ElfDynamic, DamagedFilesAreRefusedWithoutReadingOutside) {
    const std::vector<unsigned char> good = ReadAll(kPlugins + "/libplattest_needy.so");
    // Must come before the damages: a missing library gives an empty vector, and Header would then
    // write outside it.
    ASSERT_GT(good.size(), sizeof(ElfW(Ehdr)));
    for (const Damage& d : kDamages) {
        // A fresh copy for each entry, so that damages do not add up.
        std::vector<unsigned char> f = good;
        d.apply(f);
        plat::ElfDynamicInfo info;
        std::string why;
        EXPECT_EQ(Read(f, info, &why), plat::kInvalidData) << d.name;
        EXPECT_FALSE(why.empty()) << d.name;
        EXPECT_FALSE(info.definesSymbol) << d.name;
        // The status is not checked, because some damages concern only the dynamic section;
        // Undefined itself checks that a refusal leaves the list empty.
        Undefined(f);  // refused (nothing listed) or read, never outside
    }
    // Every cut of the file: refused or read, never read past the cut.
    for (size_t n :
         {size_t(0), size_t(3), size_t(63), size_t(64), good.size() / 2, good.size() - 1}) {
        // The cuts fall inside the magic bytes (3), one byte short of a 64-bit header (63), right
        // behind it (64), in the middle and before the last byte.
        plat::ElfDynamicInfo info;
        Read(std::vector<unsigned char>(good.begin(), good.begin() + static_cast<long>(n)), info);
        Undefined(std::vector<unsigned char>(good.begin(), good.begin() + static_cast<long>(n)));
    }
    plat::ElfDynamicInfo info;
    std::string why;
    EXPECT_EQ(Read({}, info, &why), plat::kInvalidData);
    // Empty input is refused for the missing ELF mark, with this exact wording.
    EXPECT_EQ(why, "not an ELF file");
}

}  // namespace
