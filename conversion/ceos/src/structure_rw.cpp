// Reading and writing of CEOS records under text record descriptions.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "RDPFormat.h"
#include "StructureDescriptionRW.h"
#include "ceos_text.h"
#include "plat/files.h"
#include "plat/module.h"
#include "plat/resources.h"

namespace {

// Up to n bytes at offset; the count actually read (0 outside the source).
size_t read_some(const RDPByteSource& src, int64_t offset, unsigned char* dst, size_t n) {
    const int64_t size = src.i64Size();
    if (offset < 0 || offset >= size) return 0;
    const size_t avail =
        static_cast<size_t>(std::min<int64_t>(size - offset, static_cast<int64_t>(n)));
    return src.bReadAt(offset, dst, avail) ? avail : 0;
}

size_t element_size(int type, int length) {
    if (type == 1 || type == 4) return 4;
    if (type == 2) return 8;
    if (type == 3) return static_cast<size_t>(length);
    return 0;
}

bool fits(int64_t at, size_t n, size_t destSize) {
    return at >= 0 && n <= destSize && static_cast<uint64_t>(at) <= destSize - n;
}

// One element: Length bytes at recordPos into dest + destPos.
void read_element(const RDPByteSource& src, int64_t recordPos, const DscField& f,
                  unsigned char* dest, size_t destSize, int64_t destPos, int typeMask) {
    const size_t es = element_size(f.type, f.length);
    if (!es || !((typeMask >> f.type) & 1) || !fits(destPos, es, destSize)) return;
    unsigned char buf[kCeosMaxFieldLength + 1];
    const size_t got = read_some(src, recordPos, buf, static_cast<size_t>(f.length));
    std::memset(buf + got, 0, static_cast<size_t>(f.length) + 1 - got);
    if (f.type == 1 || f.type == 4) {
        const int32_t v = ceos::TextToInt(reinterpret_cast<const char*>(buf), got);
        std::memcpy(dest + destPos, &v, 4);
    } else if (f.type == 2) {
        const double v = ceos::TextToDouble(reinterpret_cast<const char*>(buf), got);
        std::memcpy(dest + destPos, &v, 8);
    } else {
        std::memcpy(dest + destPos, buf, es);
    }
}

bool usable(const DscField& f) {
    return f.length >= 1 && f.length <= kCeosMaxFieldLength && f.number >= 0;
}

int64_t field_extent(const DscField& f) {
    if (!usable(f) || f.number == 0) return 0;
    return static_cast<int64_t>(f.offsetL) + static_cast<int64_t>(f.number - 1) * f.offsetNL +
           f.length;
}

int record_extent(const BDecodeDataDSC& d) {
    int64_t extent = 12;
    for (int i = 0; i < d.iGetCount(); ++i) extent = std::max(extent, field_extent(d.GetField(i)));
    return static_cast<int>(std::min<int64_t>(extent, INT32_MAX));
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string format_real(double v, int length, int precision, bool exponent) {
    static const int kPairs[][2] = {{8, 3}, {14, 6}, {16, 7}, {20, 10}, {22, 15}};
    for (const auto& p : kPairs) {
        if (p[0] == length && p[1] == precision) {
            char buf[64];
            std::snprintf(buf, sizeof buf, exponent ? "%*.*e" : "%*.*f", length, precision, v);
            return buf;
        }
    }
    return std::string(static_cast<size_t>(length), ' ');
}

}  // namespace

HINSTANCE CStructureDescriptionRW::FindModule(const char* moduleName) {
    if (!moduleName) return nullptr;
    const std::string want = lower(plat::DllNameToSoName(plat::PathFileName(moduleName)));
    const std::string plain = lower(plat::PathFileName(moduleName));
    for (HINSTANCE m : plat::LoadedModules()) {
        const std::string have = lower(m->FileName());
        if (have == want || have == plain) return m;
    }
    return nullptr;
}

const BDecodeDataDSC* CStructureDescriptionRW::FindDescription(unsigned id, HINSTANCE module,
                                                               bool variable,
                                                               BDecodeDataDSC& holder) {
    const BDecodeDataDSC* d = nullptr;
    if (GetDecodedDSC(id, module, &d, variable ? 1 : 0) == 0 && d && d->bVariable() == variable)
        return d;
    const void* data = nullptr;
    size_t size = 0;
    if (LoadDSCResource(id, module, &data, &size) != 0) return nullptr;
    if (holder.iDecodeDataDSC(data, static_cast<long long>(size), variable) == 0) return &holder;
    holder.iDecodeTolerant(variable);
    return &holder;
}

int CStructureDescriptionRW::GetSourceLength(unsigned id, HINSTANCE module) {
    BDecodeDataDSC holder;
    const BDecodeDataDSC* d = FindDescription(id, module, false, holder);
    return d ? record_extent(*d) : 0;
}

int CStructureDescriptionRW::GetSourceLength(unsigned id, const char*, const char* moduleName) {
    plat::ResourceModuleScope scope(FindModule(moduleName));
    return GetSourceLength(id, FindModule(moduleName));
}

void CStructureDescriptionRW::ReadFields(const BDecodeDataDSC& d, const RDPByteSource& src,
                                         int64_t offset, unsigned char* dest, size_t destSize) {
    if (!dest) return;
    for (int i = 0; i < d.iGetCount(); ++i) {
        const DscField f = d.GetField(i);
        if (!usable(f)) continue;
        // Elements without a destination step overwrite one another: the last one stays.
        for (int j = f.offsetNR == 0 ? std::max(0, f.number - 1) : 0; j < f.number; ++j) {
            const int64_t destPos = f.offsetR + static_cast<int64_t>(j) * f.offsetNR;
            if (destPos < 0 || destPos >= static_cast<int64_t>(destSize)) break;
            read_element(src, offset + f.offsetL + static_cast<int64_t>(j) * f.offsetNL, f, dest,
                         destSize, destPos, 0x1E);
        }
    }
}

int CStructureDescriptionRW::ReadStructure(const char* path, const RDPByteSource* source,
                                           int offset, unsigned char* dest, size_t destSize,
                                           unsigned id, HINSTANCE module) {
    BDecodeDataDSC holder;
    const BDecodeDataDSC* d = FindDescription(id, module, false, holder);
    if (!d || !dest) return 0;
    std::unique_ptr<RDPFileSource> file;
    if (!source) {
        if (!path) return 0;
        file = std::make_unique<RDPFileSource>(path);
        if (!file->bIsOpen()) return 0;
        source = file.get();
    }
    ReadFields(*d, *source, offset, dest, destSize);
    return 1;
}

int CStructureDescriptionRW::ReadStructure(const char* path, int offset, unsigned char* dest,
                                           size_t destSize, unsigned id, const char*,
                                           const char* moduleName) {
    HINSTANCE module = FindModule(moduleName);
    plat::ResourceModuleScope scope(module);
    return ReadStructure(path, nullptr, offset, dest, destSize, id, module);
}

int CStructureDescriptionRW::ReadVariableFields(const BDecodeDataDSC& d, const RDPByteSource& src,
                                                int64_t offset, unsigned char* dest,
                                                size_t destSize, int byteOrder) {
    if (!dest) return 0;
    unsigned char head[12];
    if (!src.bReadAt(offset, head, sizeof head)) return 0;
    if (byteOrder) {
        SwapData(head, 4, 1, 1);
        SwapData(head + 8, 4, 1, 1);
    }
    int32_t L;
    std::memcpy(&L, head + 8, 4);
    int32_t count = 0;
    for (int i = 0; i < d.iGetCount(); ++i) {
        const DscField f = d.GetField(i);
        if (static_cast<int64_t>(f.offsetL) + f.length > L) break;
        if (!usable(f)) continue;
        const size_t es = element_size(f.type, f.length);
        if (f.loop == 0) {
            for (int j = f.offsetNR == 0 ? std::max(0, f.number - 1) : 0; j < f.number; ++j) {
                const int64_t destPos = f.offsetR + static_cast<int64_t>(j) * f.offsetNR;
                if (destPos < 0 || destPos >= static_cast<int64_t>(destSize)) break;
                read_element(
                    src,
                    static_cast<int64_t>(offset) + f.offsetL + static_cast<int64_t>(j) * f.offsetNL,
                    f, dest, destSize, destPos, 0x0E);
                if (f.type == 1 && fits(destPos, 4, destSize) && f.offsetL == d.iGetPosition())
                    std::memcpy(&count, dest + destPos, 4);
            }
            continue;
        }
        // Loop field: repetitions within the record and the destination.
        for (int32_t r = f.offsetNR == 0 ? std::max(0, count - 1) : 0; r < count; ++r) {
            const int64_t recordBase =
                static_cast<int64_t>(f.offsetL) + static_cast<int64_t>(r) * f.offsetNL;
            const int64_t destBase = f.offsetR + static_cast<int64_t>(r) * f.offsetNR;
            if (recordBase + static_cast<int64_t>(f.number) * f.length > L) break;
            if (destBase < 0 || destBase >= static_cast<int64_t>(destSize)) break;
            for (int k = 0; k < f.number; ++k) {
                const int64_t to = destBase + static_cast<int64_t>(k) * static_cast<int64_t>(es);
                if (to >= static_cast<int64_t>(destSize)) break;
                read_element(src, offset + recordBase + static_cast<int64_t>(k) * f.length, f, dest,
                             destSize, to, 0x0E);
            }
        }
    }
    return L;
}

int CStructureDescriptionRW::ReadStructureVariable(const RDPByteSource& src, int offset,
                                                   unsigned char* dest, size_t destSize,
                                                   unsigned id, HINSTANCE module) {
    BDecodeDataDSC holder;
    const BDecodeDataDSC* d = FindDescription(id, module, true, holder);
    if (!d || !dest) return 0;
    return ReadVariableFields(*d, src, offset, dest, destSize, m_iByteOrder);
}

int CStructureDescriptionRW::ReadStructureVariable(const char* path, int offset,
                                                   unsigned char* dest, size_t destSize,
                                                   unsigned id, const char*,
                                                   const char* moduleName) {
    HINSTANCE module = FindModule(moduleName);
    plat::ResourceModuleScope scope(module);
    BDecodeDataDSC holder;
    if (!FindDescription(id, module, true, holder) || !path) return 0;
    RDPFileSource file(path);
    if (!file.bIsOpen()) return 0;
    return ReadStructureVariable(file, offset, dest, destSize, id, module);
}

int CStructureDescriptionRW::WriteStructure(const char* path, int offset, const unsigned char* src,
                                            size_t srcSize, unsigned sequence, unsigned char code1,
                                            unsigned char code2, unsigned char code3,
                                            unsigned char code4, unsigned id, const char*,
                                            const char* moduleName, int swap) {
    HINSTANCE module = FindModule(moduleName);
    plat::ResourceModuleScope scope(module);
    const void* data = nullptr;
    size_t size = 0;
    if (LoadDSCResource(id, module, &data, &size) != 0 || !path || !src || offset < 0) return 0;
    BDecodeDataDSC d;
    d.iDecodeDataDSC(data, static_cast<long long>(size), false);
    d.iDecodeTolerant(false);
    const int length = record_extent(d);
    unsigned char head[12];
    std::memcpy(head, &sequence, 4);
    head[4] = code1;
    head[5] = code2;
    head[6] = code3;
    head[7] = code4;
    std::memcpy(head + 8, &length, 4);
    if (swap) {
        SwapData(head, 4, 1, 1);
        SwapData(head + 8, 4, 1, 1);
    }
    FILE* f = std::fopen(path, "r+b");
    if (!f) f = std::fopen(path, "w+b");
    if (!f) return 0;
    bool ok = std::fseek(f, offset, SEEK_SET) == 0 && std::fwrite(head, 1, 12, f) == 12;
    for (int i = 0; ok && i < d.iGetCount(); ++i) {
        const DscField fl = d.GetField(i);
        if (!usable(fl)) continue;
        const size_t es = element_size(fl.type, fl.length);
        if (!es) continue;
        for (int n = 0; ok && n < fl.number; ++n) {
            const int64_t from = fl.offsetR + static_cast<int64_t>(n) * fl.offsetNR;
            const size_t need = fl.type == 4 ? static_cast<size_t>(fl.length) : es;
            if (!fits(from, need, srcSize)) break;
            std::string text;
            if (fl.type == 1) {
                int32_t v;
                std::memcpy(&v, src + from, 4);
                text = AddLeftSpaces(CString(std::to_string(v).c_str()), fl.length).GetString();
            } else if (fl.type == 2) {
                double v;
                std::memcpy(&v, src + from, 8);
                text = format_real(v, fl.length, fl.lengthEx, fl.exponent);
            } else {
                text.assign(reinterpret_cast<const char*>(src + from),
                            static_cast<size_t>(fl.length));
            }
            text.resize(static_cast<size_t>(fl.length), ' ');
            const int64_t at =
                static_cast<int64_t>(offset) + fl.offsetL + static_cast<int64_t>(n) * fl.offsetNL;
            ok = std::fseek(f, static_cast<long>(at), SEEK_SET) == 0 &&
                 std::fwrite(text.data(), 1, text.size(), f) == text.size();
        }
    }
    const bool closed = std::fclose(f) == 0;
    return ok && closed ? 1 : 0;
}

void CStructureDescriptionRW::SwapData(unsigned char* data, int size, int count, int flag) {
    if (!flag || !data || size <= 1 || count <= 0) return;
    for (int i = 0; i < count; ++i)
        std::reverse(data + static_cast<size_t>(i) * size,
                     data + static_cast<size_t>(i + 1) * size);
}

CString CStructureDescriptionRW::AddLeftSpaces(CString text, int width) {
    const int have = text.GetLength();
    if (have >= width) return text;
    std::string s(static_cast<size_t>(width - have), ' ');
    s += text.GetString();
    return CString(s.c_str());
}
