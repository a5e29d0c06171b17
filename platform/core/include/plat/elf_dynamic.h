#pragma once
// What the loader reads from a shared library before it opens it: the libraries it needs
// (DT_NEEDED), the folders it finds them in (DT_RUNPATH, or DT_RPATH without it) and whether
// it defines one dynamic symbol. Only a shared object of this machine's class and byte order
// is accepted. Every offset, size and count taken from the file is checked against the size
// of the file before it is used: a damaged or hostile file is refused, never read outside.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "plat/status.h"

namespace plat {

// Bytes of a file by offset; Read fails for any range that does not lie inside Size().
class ElfSource {
public:
    virtual ~ElfSource() = default;
    virtual uint64_t Size() const = 0;
    virtual bool Read(uint64_t offset, void* out, size_t count) const = 0;
};

// A file in memory.
class ElfMemorySource : public ElfSource {
public:
    ElfMemorySource(const void* data, size_t size) : data_(data), size_(size) {}
    uint64_t Size() const override { return size_; }
    bool Read(uint64_t offset, void* out, size_t count) const override;

private:
    const void* data_;
    size_t size_;
};

// An open file, read with pread; its size is taken once, when made.
class ElfFileSource : public ElfSource {
public:
    explicit ElfFileSource(int fd);
    uint64_t Size() const override { return size_; }
    bool Read(uint64_t offset, void* out, size_t count) const override;

private:
    int fd_;
    uint64_t size_ = 0;
};

struct ElfDynamicInfo {
    std::vector<std::string> needed;   // in the order of the dynamic section
    std::vector<std::string> runPath;  // folders, as written ("$ORIGIN" unexpanded)
    bool definesSymbol = false;        // the symbol asked for is defined (global or weak)
};

// Reads the dynamic section; with symbol not null, also looks the symbol up among the
// defined dynamic symbols. kOk, or kInvalidData with a reason ("not an ELF file" ...).
int ReadElfDynamic(const ElfSource& source, ElfDynamicInfo& info, const char* symbol = nullptr,
                   std::string* why = nullptr);

// The global and weak dynamic symbols the file uses without defining them (those the dynamic
// loader must find in other objects), in table order. kOk, or kInvalidData with a reason.
int ReadElfUndefinedSymbols(const ElfSource& source, std::vector<std::string>& names,
                            std::string* why = nullptr);

}  // namespace plat
