#pragma once
// Small RADARSAT-1 image files written by the tests: the file descriptor, processed line
// records and raw line records with their auxiliary headers, big-endian as on the products.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "GeneralImportCEOSDlg.h"

namespace rsatfix {

using Bytes = std::vector<uint8_t>;

inline void Be32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
inline void Le32(Bytes& b, size_t at, uint32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}
inline void Text(Bytes& b, size_t at, const std::string& s) {
    std::memcpy(b.data() + at, s.data(), s.size());
}
inline void Append(Bytes& to, const Bytes& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// The 16,252-byte image file descriptor with the product code and record count.
inline Bytes Descriptor(const std::string& code, int records) {
    Bytes b(16252, ' ');
    Be32(b, 0, 1);
    b[4] = 63, b[5] = 192, b[6] = 18, b[7] = 18;
    Be32(b, 8, 16252);
    std::string name = "RSAT-1-SAR-" + code;
    name.resize(16, ' ');
    Text(b, 48, name);
    char count[8];
    std::snprintf(count, sizeof count, "%6d", records);
    Text(b, 180, count);
    return b;
}

struct Line {
    uint32_t sequence = 2;
    int32_t year = 1996, doy = 12, ms = 0;
    int32_t lat[3] = {}, lon[3] = {};
};

// A processed line record: the prefix, then the samples as given (big-endian already).
inline Bytes ProcessedLine(const Line& l, int pixels, const Bytes& samples, bool little = false) {
    Bytes b(192, 0);
    auto put = [&](size_t at, uint32_t v) { little ? Le32(b, at, v) : Be32(b, at, v); };
    put(0, l.sequence);
    put(8, static_cast<uint32_t>(192 + samples.size()));
    put(24, static_cast<uint32_t>(pixels));
    put(36, l.year);
    put(40, l.doy);
    put(44, l.ms);
    put(64, 850000);
    for (int k = 0; k < 3; ++k) {
        put(132 + 4 * k, static_cast<uint32_t>(l.lat[k]));
        put(144 + 4 * k, static_cast<uint32_t>(l.lon[k]));
    }
    Append(b, samples);
    return b;
}

// Sets width bits from bit position at (bit 0 is the top bit of byte 0).
inline void Bits(Bytes& b, int at, int width, uint32_t v) {
    for (int i = 0; i < width; ++i) {
        const int bit = at + i;
        const uint8_t mask = static_cast<uint8_t>(0x80 >> (bit & 7));
        if ((v >> (width - 1 - i)) & 1u)
            b[bit >> 3] |= mask;
        else
            b[bit >> 3] &= static_cast<uint8_t>(~mask);
    }
}

struct RawLine {
    uint32_t sequence = 2;
    int rxWinDuration = 2;  // line samples = 6 x this
    int sampleRate = 3;     // 3: no replica samples
    bool replica = false;
    int lengthError = 0;  // added to the record length written in the prefix
    uint8_t replicaCode = 9;
};

// The 50-byte auxiliary header with the fields the reader uses, by their bit positions.
inline Bytes Aux(const RawLine& l) {
    Bytes a(50, 0);
    a[0] = 0x35, a[1] = 0x2E, a[2] = 0xF8, a[3] = 0x53;
    Bits(a, 178, 2, static_cast<uint32_t>(l.sampleRate));
    Bits(a, 232, 12, static_cast<uint32_t>(l.rxWinDuration));
    Bits(a, 393, 1, l.replica ? 1u : 0u);
    Bits(a, 344, 11, 313);  // days
    Bits(a, 394, 6, 21);    // Rx AGC
    return a;
}

// Echo sample k of a line: I code k % 16, Q code 15 - k % 16.
inline Bytes RawRecord(const RawLine& l) {
    const int samples = 6 * l.rxWinDuration;
    const int replica = l.replica ? (l.sampleRate == 0   ? 1440
                                     : l.sampleRate == 1 ? 822
                                     : l.sampleRate == 2 ? 576
                                                         : 0)
                                  : 0;
    Bytes b(192, 0);
    Be32(b, 0, l.sequence);
    Be32(b, 8, static_cast<uint32_t>(192 + 50 + 2 * replica + 2 * samples + l.lengthError));
    Be32(b, 36, 1996);
    Be32(b, 40, 12);
    Be32(b, 44, 1000 * l.sequence);
    Append(b, Aux(l));
    for (int k = 0; k < 2 * replica; ++k) b.push_back(l.replicaCode);
    for (int k = 0; k < samples; ++k) {
        b.push_back(static_cast<uint8_t>(k % 16));
        b.push_back(static_cast<uint8_t>(15 - k % 16));
    }
    return b;
}

inline int8_t Echo(int code) {
    return static_cast<int8_t>(code <= 7 ? code : code <= 14 ? code - 15 : 0);
}

inline void Write(const std::string& path, const Bytes& b) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline Bytes Read(const std::string& path, size_t limit = SIZE_MAX) {
    std::ifstream f(path, std::ios::binary);
    Bytes b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (b.size() > limit) b.resize(limit);
    return b;
}

// An import record for the whole image (or the given window) with companion paths.
inline CEOSImportStruct Record(int x = 0, int y = 0, int w = 0, int h = 0,
                               const std::string& leader = "", const std::string& trailer = "") {
    CEOSImportStruct r{};
    ResetCEOSImportStruct(r);
    r.m_SubsetLeft = x, r.m_SubsetTop = y, r.m_SubsetWidth = w, r.m_SubsetHeight = h;
    r.m_LeaderFile = leader.c_str();
    r.m_TrailerFile = trailer.c_str();
    return r;
}

}  // namespace rsatfix
