#include "plat/elf_dynamic.h"

#include <elf.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

namespace plat {
namespace {

using Ehdr = ElfW(Ehdr);
using Shdr = ElfW(Shdr);
using Dyn = ElfW(Dyn);
using Sym = ElfW(Sym);

constexpr unsigned char kNativeClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kNativeData = ELFDATA2LSB;
#else
constexpr unsigned char kNativeData = ELFDATA2MSB;
#endif
#if defined(__x86_64__)
constexpr int kNativeMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr int kNativeMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr int kNativeMachine = EM_386;
#else
constexpr int kNativeMachine = -1;  // not checked
#endif

constexpr size_t kMaxName = 4096;  // longest library name or run path taken

int Refuse(std::string* why, const char* text) {
    if (why) *why = text;
    return kInvalidData;
}

// offset + count lies inside size, without overflow.
bool Inside(uint64_t offset, uint64_t count, uint64_t size) {
    return offset <= size && count <= size - offset;
}

// The file bytes of a section; false when they lie outside the file.
bool SectionBytes(const ElfSource& src, const Shdr& s, std::vector<unsigned char>& out) {
    if (s.sh_type == SHT_NOBITS || !Inside(s.sh_offset, s.sh_size, src.Size())) return false;
    out.resize(static_cast<size_t>(s.sh_size));
    return out.empty() || src.Read(s.sh_offset, out.data(), out.size());
}

// A zero-terminated string at offset of a string table section, read in bounded pieces.
bool TableString(const ElfSource& src, const Shdr& table, uint64_t offset, std::string& out) {
    if (offset >= table.sh_size) return false;
    out.clear();
    uint64_t at = table.sh_offset + offset;
    uint64_t left = table.sh_size - offset;
    char piece[256];
    while (left > 0 && out.size() <= kMaxName) {
        const size_t n = static_cast<size_t>(left < sizeof piece ? left : sizeof piece);
        if (!src.Read(at, piece, n)) return false;
        const void* end = std::memchr(piece, 0, n);
        if (end) {
            out.append(piece, static_cast<const char*>(end) - piece);
            return out.size() <= kMaxName;
        }
        out.append(piece, n);
        at += n;
        left -= n;
    }
    return false;  // no terminator inside the table, or too long
}

// The string table that section s links to.
const Shdr* LinkedStrings(const std::vector<Shdr>& sections, const Shdr& s, uint64_t fileSize) {
    if (s.sh_link == 0 || s.sh_link >= sections.size()) return nullptr;
    const Shdr& t = sections[s.sh_link];
    if (t.sh_type != SHT_STRTAB || !Inside(t.sh_offset, t.sh_size, fileSize)) return nullptr;
    return &t;
}

void SplitPath(const std::string& text, std::vector<std::string>& out) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t colon = text.find(':', start);
        if (colon == std::string::npos) colon = text.size();
        if (colon > start) out.push_back(text.substr(start, colon - start));
        start = colon + 1;
    }
}

// Calls visit(name, defined) for each global or weak symbol of the dynamic symbol table whose
// name lies inside the string table; false when the table is damaged.
template <class Visit>
bool VisitDynamicSymbols(const ElfSource& src, const std::vector<Shdr>& sections, Visit visit) {
    for (const Shdr& s : sections) {
        if (s.sh_type != SHT_DYNSYM) continue;
        if (s.sh_entsize != sizeof(Sym)) return false;
        const Shdr* strings = LinkedStrings(sections, s, src.Size());
        if (!strings) return false;
        std::vector<unsigned char> syms, text;
        if (!SectionBytes(src, s, syms) || !SectionBytes(src, *strings, text)) return false;
        const size_t count = syms.size() / sizeof(Sym);
        for (size_t i = 1; i < count; ++i) {
            Sym sym;
            std::memcpy(&sym, syms.data() + i * sizeof(Sym), sizeof sym);
            const int bind = ELF64_ST_BIND(sym.st_info);  // the same for both classes
            if (bind != STB_GLOBAL && bind != STB_WEAK) continue;
            if (sym.st_name >= text.size()) continue;
            const auto* name = text.data() + sym.st_name;
            const void* end = std::memchr(name, 0, text.size() - sym.st_name);
            if (!end) continue;
            const std::string_view n(reinterpret_cast<const char*>(name),
                                     static_cast<const unsigned char*>(end) - name);
            if (visit(n, sym.st_shndx != SHN_UNDEF)) return true;
        }
        return true;  // one dynamic symbol table per file
    }
    return true;  // none: nothing defined or used
}

bool DefinesSymbol(const ElfSource& src, const std::vector<Shdr>& sections, const char* name,
                   bool& found) {
    found = false;
    const std::string_view wanted(name);
    return VisitDynamicSymbols(src, sections, [&](std::string_view n, bool defined) {
        found = defined && n == wanted;
        return found;
    });
}

}  // namespace

bool ElfMemorySource::Read(uint64_t offset, void* out, size_t count) const {
    if (!Inside(offset, count, size_)) return false;
    if (count) std::memcpy(out, static_cast<const unsigned char*>(data_) + offset, count);
    return true;
}

ElfFileSource::ElfFileSource(int fd) : fd_(fd) {
    struct stat st {};
    if (fd >= 0 && fstat(fd, &st) == 0 && st.st_size > 0) size_ = static_cast<uint64_t>(st.st_size);
}

bool ElfFileSource::Read(uint64_t offset, void* out, size_t count) const {
    if (!Inside(offset, count, size_)) return false;
    auto* p = static_cast<unsigned char*>(out);
    while (count > 0) {
        const ssize_t n = pread(fd_, p, count, static_cast<off_t>(offset));
        if (n <= 0) return false;  // error, or the file shrank
        p += n;
        offset += static_cast<uint64_t>(n);
        count -= static_cast<size_t>(n);
    }
    return true;
}

namespace {

// The section table of a shared object of this machine; kOk or kInvalidData with why.
int ReadSections(const ElfSource& src, std::vector<Shdr>& sections, std::string* why) {
    Ehdr eh;
    if (!src.Read(0, &eh, sizeof eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0)
        return Refuse(why, "not an ELF file");
    if (eh.e_ident[EI_CLASS] != kNativeClass || eh.e_ident[EI_DATA] != kNativeData ||
        eh.e_ident[EI_VERSION] != EV_CURRENT ||
        (kNativeMachine >= 0 && eh.e_machine != kNativeMachine))
        return Refuse(why, "not built for this machine");
    if (eh.e_type != ET_DYN) return Refuse(why, "not a shared library");
    if (eh.e_shnum == 0 || eh.e_shentsize != sizeof(Shdr) ||
        !Inside(eh.e_shoff, uint64_t(eh.e_shnum) * sizeof(Shdr), src.Size()))
        return Refuse(why, "damaged section table");
    sections.resize(eh.e_shnum);
    if (!src.Read(eh.e_shoff, sections.data(), sections.size() * sizeof(Shdr)))
        return Refuse(why, "damaged section table");
    return kOk;
}

}  // namespace

int ReadElfUndefinedSymbols(const ElfSource& src, std::vector<std::string>& names,
                            std::string* why) {
    names.clear();
    std::vector<Shdr> sections;
    if (const int st = ReadSections(src, sections, why); st != kOk) return st;
    const bool ok = VisitDynamicSymbols(src, sections, [&](std::string_view n, bool defined) {
        if (!defined && !n.empty()) names.emplace_back(n);
        return false;
    });
    if (!ok) {
        names.clear();
        return Refuse(why, "damaged dynamic symbol table");
    }
    return kOk;
}

int ReadElfDynamic(const ElfSource& src, ElfDynamicInfo& info, const char* symbol,
                   std::string* why) {
    info = {};
    std::vector<Shdr> sections;
    if (const int st = ReadSections(src, sections, why); st != kOk) return st;

    const Shdr* dynamic = nullptr;
    for (const Shdr& s : sections)
        if (s.sh_type == SHT_DYNAMIC) {
            dynamic = &s;
            break;
        }
    if (!dynamic) return Refuse(why, "no dynamic section");
    const Shdr* strings = LinkedStrings(sections, *dynamic, src.Size());
    std::vector<unsigned char> entries;
    if (dynamic->sh_entsize != sizeof(Dyn) || !strings || !SectionBytes(src, *dynamic, entries))
        return Refuse(why, "damaged dynamic section");

    std::string text, runPath, rPath;
    bool hasRunPath = false, hasRPath = false;
    for (size_t i = 0; i + sizeof(Dyn) <= entries.size(); i += sizeof(Dyn)) {
        Dyn d;
        std::memcpy(&d, entries.data() + i, sizeof d);
        if (d.d_tag == DT_NULL) break;
        if (d.d_tag != DT_NEEDED && d.d_tag != DT_RUNPATH && d.d_tag != DT_RPATH) continue;
        if (!TableString(src, *strings, d.d_un.d_val, text))
            return Refuse(why, "damaged dynamic string");
        if (d.d_tag == DT_NEEDED) {
            if (text.empty()) return Refuse(why, "damaged dynamic string");
            info.needed.push_back(text);
        } else if (d.d_tag == DT_RUNPATH) {
            runPath = text, hasRunPath = true;
        } else {
            rPath = text, hasRPath = true;
        }
    }
    // The dynamic linker ignores DT_RPATH when DT_RUNPATH is present.
    if (hasRunPath)
        SplitPath(runPath, info.runPath);
    else if (hasRPath)
        SplitPath(rPath, info.runPath);

    if (symbol && !DefinesSymbol(src, sections, symbol, info.definesSymbol))
        return Refuse(why, "damaged dynamic symbol table");
    return kOk;
}

}  // namespace plat
