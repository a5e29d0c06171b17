/*
 * Builds complete leader and image files in memory, so that a test can change one property and
 * know every number it should read back. MakeLeader turns a Leader description into records,
 * numbered in sequence and appended in the order of the counts in the first record; MakeImage does
 * the same for a descriptor and its lines. Both start a record as blanks or zeros and overwrite
 * fields at fixed offsets. Write then puts the bytes on disk, and Record makes the request that
 * the converter takes. The offsets and counts have to agree with what the reader expects, so
 * change them together.
 */
#pragma once
// Small SIR-C products written by the tests: a leader with the records the reader walks and an
// image file of sample groups, big-endian headers and text fields as on the products.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "GeneralImportCEOSDlg.h"

namespace sircfix {

using Bytes = std::vector<uint8_t>;

// Most significant byte first on any host: 720 is stored as 00 00 02 D0.
inline void Be32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
// Overwrites just the characters of s and adds no terminator, so the blanks around it stay. The
// field must lie inside b, since nothing is checked here.
inline void Text(Bytes& b, size_t at, const std::string& s) {
    std::memcpy(b.data() + at, s.data(), s.size());
}
// Right-aligned in width characters: Num(-90, 8, 1) gives three blanks and "-90.0". A number that
// needs more room is not cut and would run into the next field.
inline std::string Num(double v, int width, int decimals = 6) {
    char t[64];
    std::snprintf(t, sizeof t, "%*.*f", width, decimals, v);
    return t;
}
inline std::string Int(long v, int width) {
    char t[64];
    std::snprintf(t, sizeof t, "%*ld", width, v);
    return t;
}
// A blank record of length bytes with its header.
inline Bytes Rec(uint32_t seq, size_t length, uint8_t type = 0) {
    // Blanks, not zeros, because unset text fields read as empty. The first 12 bytes are binary:
    // sequence number, four code bytes and the record length.
    Bytes r(length, ' ');
    Be32(r, 0, seq);
    r[4] = 18, r[5] = type, r[6] = 18, r[7] = 20;
    Be32(r, 8, static_cast<uint32_t>(length));
    return r;
}
inline void Append(Bytes& to, const Bytes& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// The defaults describe a valid one-channel detected product; tests change single members to get
// other products or awkward leaders.
struct Leader {
    std::string productType = "MULTI-LOOK DETECTED";
    std::vector<std::string> channels = {"L-HH"};
    int summaryLength = 2100;   // longer than described: the walk goes by the length field
    int radiometricCount = -1;  // -1: one per channel
    // When false, the kinds that depend on it are left out and their counts become 0.
    bool withAllKinds = true;
    int points = 3;
};

// Orbit points of a circular orbit in the Earth-fixed frame over (0, 0), northward, 10 s
// apart, km and km/s.
inline void Point(int k, double* p) {
    // The speed v is that of a circular orbit, about 7.77 km/s, and a is the angle flown after 10
    // * k seconds. Point 1 therefore lies about 77.7 km north of point 0.
    const double r = 6603.137, v = std::sqrt(398600.4418 / r), a = v * 10 * k / r;
    p[0] = r * std::cos(a), p[1] = 0, p[2] = r * std::sin(a);
    p[3] = -v * std::sin(a), p[4] = 0, p[5] = v * std::cos(a);
}

inline Bytes MakeLeader(const Leader& l) {
    const int C = static_cast<int>(l.channels.size());
    // May differ from the channel count on purpose, to give the reader more records than it keeps.
    const int nRad = l.radiometricCount < 0 ? C : l.radiometricCount;
    const int each = l.withAllKinds ? 1 : 0;
    Bytes fd = Rec(1, 720, 192);
    // One count for each kind of record, in the order in which they are appended below. A new or
    // moved record needs the same change here, or the reader loses its place.
    const int counts[12] = {1,        1,        1,        each,     nRad, each * C,
                            each * C, each * C, each * C, each * C, 1,    each};
    // Offsets of the six-character count fields. They are not evenly spaced: 288 and 312 are
    // skipped. The radiometric count is at 228.
    const int at[12] = {180, 192, 204, 216, 228, 240, 252, 264, 276, 300, 324, 336};
    for (int i = 0; i < 12; ++i) Text(fd, at[i], Int(counts[i], 6));
    Bytes out = fd;
    uint32_t seq = 2;
    Bytes dss = Rec(seq++, l.summaryLength, 10);
    // The scene centre. With the 2 s duration written further down, the image starts at 10:00:04.
    Text(dss, 68, "1994-04-12 10:00:05.000");
    Text(dss, 180, Num(6378.137, 16));
    Text(dss, 196, Num(6356.752314, 16));
    Text(dss, 308, Num(0, 16));
    Text(dss, 476, Num(-90, 8, 1));
    Text(dss, 500, Num(0.2356, 16));
    Text(dss, 726, Num(1000.0, 16));
    std::string pt = l.productType;
    // Padded to the full 32 characters of the field.
    pt.resize(32, ' ');
    Text(dss, 1110, pt);
    Text(dss, 1686, Num(12.5, 16));
    Text(dss, 1702, Num(12.5, 16));
    Append(out, dss);
    Bytes map = Rec(seq++, 1620, 20);
    // The corners run around the image, so the late far corner comes before the late near one.
    // Each is a latitude and a longitude.
    const double corners[8] = {10, 20, 10, 21, 11.5, 21.5, 11, 20};  // C00, C10, C11, C01
    for (int i = 0; i < 8; ++i) Text(map, 1072 + 16 * i, Num(corners[i], 16));
    Append(out, map);
    // Each point adds six numbers of 22 characters, 132 bytes; three points make 782 bytes.
    Bytes ppr = Rec(seq++, 386 + 132 * l.points, 30);
    Text(ppr, 140, Int(l.points, 4));
    Text(ppr, 144, Int(1994, 4));
    // Day 102 of 1994 is 12 April, and 36000 s is 10:00:00, so the first point lies 4 s before the
    // image start.
    Text(ppr, 156, Int(102, 4));
    Text(ppr, 160, Num(36000, 22));
    Text(ppr, 182, Num(10, 22));
    Text(ppr, 268, Num(12.25, 22));
    for (int k = 0; k < l.points; ++k) {
        double p[6];
        Point(k, p);
        for (int c = 0; c < 6; ++c) Text(ppr, 386 + 132 * k + 22 * c, Num(p[c], 22, 9));
    }
    Append(out, ppr);
    if (each) {
        Bytes att = Rec(seq++, 152, 40);
        Text(att, 12, Int(1, 4));
        Append(out, att);
    }
    for (int i = 0; i < nRad; ++i) {
        Bytes r = Rec(seq++, 144, 50);
        // Records beyond the named channels get made-up names such as "X-4", so a test could see
        // if one of them were kept by mistake.
        std::string name = i < C ? l.channels[i] : "X-" + std::to_string(i);
        name.resize(4, ' ');
        Text(r, 16, name);
        Text(r, 24, Num(i + 0.5, 16));
        Append(out, r);
    }
    if (each) {
        for (int i = 0; i < C; ++i) {
            Bytes r = Rec(seq++, 240, 51);
            Text(r, 196, Int(1, 4));
            Append(out, r);
        }
        for (int i = 0; i < C; ++i) Append(out, Rec(seq++, 464, 60));
        for (int i = 0; i < C; ++i) {
            Bytes r = Rec(seq++, 24, 70);
            Text(r, 20, Int(0, 4));
            Append(out, r);
        }
        for (int i = 0; i < C; ++i) {
            Bytes r = Rec(seq++, 168, 80);
            Text(r, 164, Int(0, 4));
            Append(out, r);
        }
        for (int i = 0; i < C; ++i) {
            Bytes r = Rec(seq++, 24, 100);
            Text(r, 20, Int(0, 4));
            Append(out, r);
        }
    }
    Bytes dpp = Rec(seq++, 1312, 120);
    // The image duration in seconds. It comes after all the repeated records, so reading 2.0
    // proves that the walk stepped over them correctly.
    Text(dpp, 62, Num(2.0, 16));
    Append(out, dpp);
    if (each) Append(out, Rec(seq++, 776, 130));
    return out;
}

// Must hold the 12-byte line header and all pixel groups: eight groups of 10 bytes end at 92.
constexpr int kRecord = 512;

// The image file: the descriptor, then lines of kRecord bytes; sample(line, x) gives the
// group bytes of a pixel.
template <class Sample>
Bytes MakeImage(int width, int lines, int channels, const std::string& format, Sample sample,
                int group) {
    Bytes d = Rec(1, kRecord, 192);
    Text(d, 180, Int(lines, 6));
    Text(d, 232, Int(channels, 4));
    Text(d, 248, Int(width, 8));
    std::string f = format;
    f.resize(28, ' ');
    Text(d, 400, f);
    Bytes out = d;
    for (int y = 0; y < lines; ++y) {
        Bytes r(kRecord, 0);
        Be32(r, 0, static_cast<uint32_t>(y + 2));
        Be32(r, 8, kRecord);
        // A positive group holds all channels of one pixel. A negative one means that the channels
        // follow each other within the line: for width 8 and two channels x runs to 15, and 8 is
        // the first pixel of the second channel.
        for (int x = 0; x < width * (group < 0 ? channels : 1); ++x) {
            const Bytes g = sample(y, x);
            // The sign of group only selects the layout; its size is the step between pixels. A
            // sample must not return more bytes than that, or it spills into the next pixel.
            std::memcpy(r.data() + 12 + static_cast<size_t>(std::abs(group)) * x, g.data(),
                        g.size());
        }
        Append(out, r);
    }
    return out;
}

inline void Write(const std::string& path, const Bytes& b) {
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // file can be read at once. An existing file is replaced.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline CEOSImportStruct Record(const std::string& image, const std::string& leader, int productCase,
                               int x = 0, int y = 0, int w = 0, int h = 0) {
    CEOSImportStruct r{};
    // The reset comes first because it would wipe the fields set below. A zero width and height
    // ask for the whole image.
    ResetCEOSImportStruct(r);
    r.m_ImageFile = image.c_str();
    r.m_LeaderFile = leader.c_str();
    r.m_ProductFlags = productCase;
    r.m_SubsetLeft = x, r.m_SubsetTop = y, r.m_SubsetWidth = w, r.m_SubsetHeight = h;
    return r;
}

}  // namespace sircfix
