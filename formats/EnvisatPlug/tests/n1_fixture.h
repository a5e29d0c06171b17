/*
 * Builds N1 files in memory, writes them to disk and reads results back for checking. A test fills
 * the keyword lists of Builder, calls Add for its data sets, may falsify a size or offset, and
 * then calls Build. The bytes go to Write where a path is needed, or straight into a memory
 * source. Tag and At then pick values out of a converted file; At uses the machine's own byte
 * order, so it doesn't undo the big-endian PutBE functions.
 */
#pragma once
// Small N1 files written by the tests: an MPH of exactly 1247 bytes, an SPH of keyword lines
// and data set descriptors, and the data sets' bytes, big-endian like the real products.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "RDPTagFunctions.h"

namespace n1 {

using Bytes = std::vector<uint8_t>;

// Grows the buffer when needed, so at == b.size() appends; a gap is filled with zeros.
inline void PutBE32(Bytes& b, size_t at, uint32_t v) {
    if (b.size() < at + 4) b.resize(at + 4);
    b[at] = uint8_t(v >> 24);
    b[at + 1] = uint8_t(v >> 16);
    b[at + 2] = uint8_t(v >> 8);
    b[at + 3] = uint8_t(v);
}
inline void PutBEInt(Bytes& b, size_t at, int32_t v) { PutBE32(b, at, static_cast<uint32_t>(v)); }
inline void PutBEFloat(Bytes& b, size_t at, float f) {
    uint32_t u;
    // Copies the bit pattern, where a cast would convert the value: 1.0f is stored as 3F 80 00 00.
    std::memcpy(&u, &f, 4);
    PutBE32(b, at, u);
}
inline void PutBE16(Bytes& b, size_t at, int16_t v) {
    if (b.size() < at + 2) b.resize(at + 2);
    b[at] = uint8_t(uint16_t(v) >> 8);
    b[at + 1] = uint8_t(v);
}

// count and recordSize are only declared in the descriptor; nothing compares them with bytes.
struct DataSet {
    std::string name, type = "A", fileName;
    Bytes bytes;           // stored after the headers
    int32_t count = 0;     // NUM_DSR
    int32_t recordSize = 0;
    bool declaredOnly = false;  // a DSD with size 0 and no bytes
    // Negative means no override, so 0 can be declared too. Overrides change the text of the
    // descriptor, not where the bytes go.
    int64_t sizeOverride = -1, offsetOverride = -1;
};

class Builder {
public:
    std::vector<std::pair<std::string, std::string>> mph = {
        {"PRODUCT", "\"ASA_IMP_1PNESA20040703_205338_000000182028_00172_12250_0000.N1\""},
        {"PROC_CENTER", "\"esar  \""},
        {"PROC_TIME", "\"24-NOV-2016 15:16:55.000000\""},
        {"ACQUISITION_STATION", "\"PDAS-F              \""}};
    std::vector<std::pair<std::string, std::string>> sph;
    std::vector<DataSet> sets;
    int64_t sphSizeOverride = -1;

    // Without bytes the set gets count * recordSize zeros. The returned reference holds only until
    // the next Add, which may move the vector.
    DataSet& Add(const std::string& name, int32_t count, int32_t recordSize, Bytes bytes = {}) {
        DataSet d;
        d.name = name;
        d.count = count;
        d.recordSize = recordSize;
        d.bytes = bytes.empty() ? Bytes(static_cast<size_t>(count) * recordSize, 0) : bytes;
        sets.push_back(d);
        return sets.back();
    }

    Bytes Build() const {
        std::string s;
        for (const auto& [k, v] : sph) s += k + "=" + v + "\n";
        const size_t dsdStart = s.size();
        (void)dsdStart;
        const auto dsdText = [&](int64_t base) {
            std::string t;
            int64_t at = base;
            for (const DataSet& d : sets) {
                char line[512];
                const int64_t size =
                    d.sizeOverride >= 0 ? d.sizeOverride : (d.declaredOnly ? 0 : int64_t(d.bytes.size()));
                const int64_t off =
                    d.offsetOverride >= 0 ? d.offsetOverride : (d.declaredOnly ? 0 : at);
                std::string name = d.name;
                // Pads or cuts to exactly 28 characters: MDS1 gets 24 blanks.
                name.resize(28, ' ');
                std::snprintf(line, sizeof line,
                              "DS_NAME=\"%s\"\nDS_TYPE=%s\nFILENAME=\"%-62s\"\n"
                              "DS_OFFSET=+%020lld<bytes>\nDS_SIZE=+%020lld<bytes>\n"
                              "NUM_DSR=+%010d\nDSR_SIZE=+%010d<bytes>\n",
                              name.c_str(), d.type.c_str(), d.fileName.c_str(),
                              static_cast<long long>(off), static_cast<long long>(size), d.count,
                              d.recordSize);
                t += line;
                // Must skip the same sets as the loop that appends the bytes, or later offsets
                // would be wrong.
                if (!d.declaredOnly) at += static_cast<int64_t>(d.bytes.size());
            }
            return t;
        };
        // The offsets depend on the length of the text that contains them. Since they are printed
        // with 20 digits, a trial run with base 0 has the final length.
        const size_t sphSize = s.size() + dsdText(0).size();
        const int64_t base = 1247 + static_cast<int64_t>(sphSize);
        s += dsdText(base);
        std::string m;
        for (const auto& [k, v] : mph) m += k + "=" + v + "\n";
        char line[64];
        std::snprintf(line, sizeof line, "SPH_SIZE=+%010lld<bytes>\n",
                      static_cast<long long>(sphSizeOverride >= 0 ? sphSizeOverride : sphSize));
        m += line;
        // With the newline this makes the 1247 bytes that base counts on. SPH_SIZE comes last, so
        // overlong mph lines would cut it off first.
        m.resize(1246, ' ');
        m += '\n';
        Bytes out(m.begin(), m.end());
        out.insert(out.end(), s.begin(), s.end());
        for (const DataSet& d : sets)
            if (!d.declaredOnly) out.insert(out.end(), d.bytes.begin(), d.bytes.end());
        return out;
    }
};

inline std::string Write(const std::string& path, const Bytes& bytes) {
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

inline Bytes ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

inline Bytes Tag(const std::string& rdp, int id) {
    const int size = GetSizeTag(rdp.c_str(), id);
    if (size <= 0) return {};
    Bytes b(static_cast<size_t>(size));
    GetTag(rdp.c_str(), id, size, b.data());
    return b;
}

template <class T>
T At(const Bytes& b, size_t offset) {
    // A read past the end gives zero instead of failing.
    T v{};
    if (offset + sizeof v <= b.size()) std::memcpy(&v, b.data() + offset, sizeof v);
    return v;
}

}  // namespace n1
