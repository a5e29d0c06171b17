/*
 * Builds Condor products as byte vectors, so that tests can vary one value and know where it lands
 * in the file. The Put functions write single fields and grow the buffer when needed; Record makes
 * the blank record that the leader and trailer builders and the image descriptor start from. Image
 * with its Lines feeds ImageBytes, and Leader feeds LeaderBytes and TrailerBytes. A test usually
 * takes a default or a ready image, changes members, turns it into bytes and passes them to Write.
 * Offsets here are those of the stored records, not of the decoded structures in CondorRecords.h.
 */
#pragma once
// Small Condor products written by the tests: an image file of a few lines (SLC, detected
// or RAW, in either byte order of its prefixes), a leader and a trailer chain with the
// records the reader decodes, each field written where its description reads it.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "TempDir.h"

namespace condorfix {

using Bytes = std::vector<unsigned char>;

// Storing into a byte keeps the low eight bits of each shift: 16252 (0x3F7C) becomes 00 00 3F 7C.
// Bytes added by growth are zero, not blank.
inline void PutBE32(Bytes& b, size_t at, uint32_t v) {
    if (b.size() < at + 4) b.resize(at + 4);
    b[at] = v >> 24;
    b[at + 1] = v >> 16;
    b[at + 2] = v >> 8;
    b[at + 3] = v;
}
inline void PutLE32(Bytes& b, size_t at, uint32_t v) {
    if (b.size() < at + 4) b.resize(at + 4);
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<unsigned char>(v >> (8 * k));
}
inline void Put32(Bytes& b, size_t at, int32_t v, bool big) {
    big ? PutBE32(b, at, static_cast<uint32_t>(v)) : PutLE32(b, at, static_cast<uint32_t>(v));
}
// Text left-aligned (or right-aligned for numbers) in a field of width characters.
inline void PutText(Bytes& b, size_t at, const std::string& text, size_t width,
                    bool right = false) {
    if (b.size() < at + width) b.resize(at + width);
    std::string f(width, ' ');
    // Cutting to the first width characters also keeps width - t.size() from wrapping below zero.
    const std::string t = text.substr(0, width);
    if (right)
        f.replace(width - t.size(), t.size(), t);
    else
        f.replace(0, t.size(), t);
    std::memcpy(b.data() + at, f.data(), width);
}
// Fifteen significant digits take at most 22 characters with sign, point and exponent, so a
// 22-character field holds any finite value. Narrower fields need shorter values, since PutText
// drops the end, exponent included.
inline void PutNum(Bytes& b, size_t at, double v, size_t width) {
    char s[64];
    std::snprintf(s, sizeof s, "%.*g", 15, v);
    PutText(b, at, s, width, true);
}
inline void PutInt(Bytes& b, size_t at, long v, size_t width) {
    PutText(b, at, std::to_string(v), width, true);
}
// A CEOS record of length bytes: sequence number and length big-endian.
inline Bytes Record(int sequence, size_t length) {
    // Blanks make unwritten fields read as empty text. The length must be at least 12, because the
    // code bytes below are stored without a size check.
    Bytes b(length, ' ');
    PutBE32(b, 0, static_cast<uint32_t>(sequence));
    b[4] = 63;
    b[5] = 192;
    b[6] = 18;
    b[7] = 18;
    PutBE32(b, 8, static_cast<uint32_t>(length));
    return b;
}

// Tests fill this by position, so sequence and samples must stay the first two members. The
// samples are bytes in file order and are copied unchanged whatever the byte order of the
// prefixes.
struct Line {
    int sequence;
    std::vector<unsigned char> samples;
    // Day 100 of 2015 is 10 April and 3600000 ms is 01:00, the date of the default Leader.
    int year = 2015, dayOfYear = 100, msOfDay = 3600000;
    int slantRange = 600000;  // m
    int lat[3] = {55000000, 55100000, 55200000};
    int lon[3] = {37000000, 37100000, 37200000};
};

struct Image {
    std::string name = "14F133-1-SAR-SLC";
    int format = 1;         // 0 RAW, 1 SLC, 2 detected
    bool bigEndian = true;  // prefixes
    // Independent of the samples in each Line: the prefix and the descriptor use this count, while
    // the record length follows the actual samples, so a test can make them disagree.
    int pixels = 3;         // pixel count in the prefixes
    int announced = 0;      // "Number of SAR data records"; 0: the number of lines
    int32_t pri = 0, delayCount = 0, delayRest = 0;  // RAW timing words of the first line
    std::vector<Line> lines;
};

inline Bytes ImageBytes(const Image& im) {
    Bytes b = Record(1, 16252);
    // The default name fills the 16 characters exactly; a longer one is cut.
    PutText(b, 48, im.name, 16);
    PutInt(b, 180, im.announced ? im.announced : static_cast<long>(im.lines.size()), 6);
    const int bytesPerPixel = im.format == 0 ? 1 : im.format == 1 ? 4 : 2;
    PutInt(b, 224, bytesPerPixel, 4);
    PutInt(b, 236, static_cast<long>(im.lines.size()), 8);
    // Bytes of samples in a line as announced: three SLC pixels of 4 bytes give 12.
    PutInt(b, 280, static_cast<long>(im.pixels) * bytesPerPixel, 8);
    bool firstLine = true;
    for (const Line& l : im.lines) {
        Bytes p(192, 0);
        const bool big = im.bigEndian;
        Put32(p, 0, l.sequence, big);
        p[4] = 50;
        p[5] = 11;
        p[6] = 18;
        p[7] = 20;
        // Each record states its own length, which the line index steps by: 204 for twelve sample
        // bytes. Lines may differ in length.
        Put32(p, 8, static_cast<int32_t>(192 + l.samples.size()), big);
        Put32(p, 24, im.pixels, big);
        Put32(p, 36, l.year, big);
        Put32(p, 40, l.dayOfYear, big);
        Put32(p, 44, l.msOfDay, big);
        // The RAW prefix holds its coordinates four bytes earlier than the processed one, as the
        // two header structures lay them out.
        const size_t lat = im.format == 0 ? 128 : 132, lon = im.format == 0 ? 140 : 144;
        // In a RAW prefix the slant range is a 16-bit field, so it is left zero here.
        if (im.format != 0) Put32(p, 64, l.slantRange, big);
        for (int k = 0; k < 3; ++k) {
            Put32(p, lat + 4 * k, l.lat[k], big);
            Put32(p, lon + 4 * k, l.lon[k], big);
        }
        // These words are big-endian even when the prefixes are little-endian, and sit in the
        // first line record only: pri lands at file offset 16252 + 56 = 16308.
        if (firstLine && im.format == 0) {
            PutBE32(p, 56, static_cast<uint32_t>(im.pri));
            PutBE32(p, 116, static_cast<uint32_t>(im.delayCount));
            PutBE32(p, 120, static_cast<uint32_t>(im.delayRest));
        }
        firstLine = false;
        b.insert(b.end(), p.begin(), p.end());
        b.insert(b.end(), l.samples.begin(), l.samples.end());
    }
    return b;
}

// Values of the leader records.
struct Leader {
    bool dss = true, quality = true, histograms = true, processing = true;
    double semiMajor = 6378.137, semiMinor = 6356.7523142;
    double earthMass = 5.9722e24, gravity = 6.674e-11, j2 = 1082.6, j4 = -1.6;
    double terrainHeight = 150.0, clockAngle = 90.0, waveLength = 0.0314, samplingRate = 0;
    int flightDirection = 1;
    double heightM = 150.0;
    std::string pixelDirection = "INCREASE", lineDirection = "INCREASE";
    double lineSpacing = 3.0, pixelSpacing = 2.0;
    double prf = 2000.0;
    double srgr[6] = {};
    // Platform position.
    int points = 3;
    int year = 2015, month = 4, day = 10;
    int hours = 1, minutes = 0, seconds = 0, milliseconds = 0, microseconds = 0;
    // With the interval of 60 the three points fall at 3540, 3600 and 3660 s, on both sides of the
    // default line time of 3600 s.
    double secondsOfDay = 3540;
    double interval = 60;
    std::string system = "EARTH FIXED REFERENCE SYSTEM";
    std::vector<double> state;  // six values a point; default: a circular orbit in metres, mm/s
    double antennaAngle = 30.0;
};

// The counts tell which records follow. With leader false, only the summary count can be non-zero.
inline Bytes DescriptorRecord(int sequence, const Leader& l, bool leader) {
    Bytes b = Record(sequence, 720);
    PutInt(b, 180, l.dss ? 1 : 0, 6);
    PutInt(b, 252, leader && l.quality ? 1 : 0, 6);
    PutInt(b, 264, leader && l.histograms ? 2 : 0, 6);
    PutInt(b, 324, leader && l.processing ? 1 : 0, 6);
    return b;
}

inline Bytes DssRecord(int sequence, const Leader& l) {
    Bytes b = Record(sequence, 4096);
    PutNum(b, 180, l.semiMajor, 16);
    PutNum(b, 196, l.semiMinor, 16);
    PutNum(b, 212, l.earthMass, 16);
    PutNum(b, 228, l.gravity, 16);
    PutNum(b, 244, l.j2, 16);
    PutNum(b, 276, l.j4, 16);
    PutNum(b, 308, l.terrainHeight, 16);
    PutNum(b, 476, l.clockAngle, 8);
    PutInt(b, 492, l.flightDirection, 8);
    PutNum(b, 500, l.waveLength, 16);
    PutNum(b, 710, l.samplingRate, 16);
    PutText(b, 1526, l.pixelDirection, 8);
    PutText(b, 1534, l.lineDirection, 8);
    PutNum(b, 1686, l.lineSpacing, 16);
    PutNum(b, 1702, l.pixelSpacing, 16);
    // Separate from terrainHeight: this is the field that CondorDss keeps outside its decoded
    // bytes, as heightM.
    PutNum(b, 1794, l.heightM, 16);
    return b;
}

inline std::vector<double> DefaultState(int points, double interval) {
    // 7000 km radius, 7.5 km/s, in metres and mm/s, along the equator.
    std::vector<double> s;
    for (int k = 0; k < points; ++k) {
        // The angle is speed over radius times time, 0.0643 rad for each 60 s step. The velocity
        // is the derivative of the position, so the two stay consistent for interpolation.
        const double a = 7.5 / 7000 * interval * k;
        s.insert(s.end(), {7.0e6 * std::cos(a), 7.0e6 * std::sin(a), 0.0, -7.5e6 * std::sin(a),
                           7.5e6 * std::cos(a), 0.0});
    }
    return s;
}

inline Bytes PprRecord(int sequence, const Leader& l) {
    Bytes b = Record(sequence, 8960);
    PutInt(b, 140, l.points, 4);
    PutInt(b, 144, l.year, 4);
    PutInt(b, 148, l.month, 2);
    PutInt(b, 150, l.day, 2);
    PutInt(b, 152, l.hours, 2);
    PutInt(b, 154, l.minutes, 2);
    PutInt(b, 156, l.seconds, 2);
    PutInt(b, 158, l.milliseconds, 4);
    PutInt(b, 162, l.microseconds, 4);
    PutNum(b, 166, l.secondsOfDay, 22);
    PutNum(b, 188, l.interval, 22);
    PutText(b, 210, l.system, 64);
    const std::vector<double> s = l.state.empty() ? DefaultState(l.points, l.interval) : l.state;
    // Stops after 15 points, the most the position record holds. Each point takes 132 bytes, six
    // fields of 22: value 7 is component 1 of point 1, at 392 + 132 + 22 = 546. The count at 140
    // comes from points, not from the size of state.
    for (size_t k = 0; k < s.size() && k / 6 < 15; ++k)
        PutNum(b, 392 + 132 * (k / 6) + 22 * (k % 6), s[k], 22);
    return b;
}

inline Bytes AttitudeRecord(int sequence, const Leader& l) {
    Bytes b = Record(sequence, 8960);
    PutNum(b, 2810, l.antennaAngle, 16);
    return b;
}

inline Bytes DppRecord(int sequence, const Leader& l) {
    Bytes b = Record(sequence, 8770);
    PutNum(b, 959, l.prf, 16);
    PutInt(b, 4882, 1, 4);
    for (int k = 0; k < 6; ++k) PutNum(b, 4907 + 16 * k, l.srgr[k], 16);
    return b;
}

// Leader: descriptor, summary, quality, two histograms, processing, position, attitude.
inline Bytes LeaderBytes(const Leader& l, bool processed) {
    Bytes b;
    int seq = 1;
    // The argument is built before the lambda body runs, so a record carries the current number
    // and the next one gets the number after it. Numbers stay consecutive when a record is left
    // out.
    const auto add = [&](const Bytes& r) {
        b.insert(b.end(), r.begin(), r.end());
        ++seq;
    };
    add(DescriptorRecord(seq, l, true));
    if (l.dss) add(DssRecord(seq, l));
    if (processed && l.quality) add(Record(seq, 1620));
    if (processed && l.histograms) {
        add(Record(seq, 16920));
        add(Record(seq, 16920));
    }
    if (processed && l.processing) add(DppRecord(seq, l));
    add(PprRecord(seq, l));
    add(AttitudeRecord(seq, l));
    return b;
}

// A trailer of its descriptor alone.
inline Bytes TrailerBytes(const Leader& l) {
    // Works on a copy, so the caller's Leader keeps its summary flag; all four counts in the
    // result are zero.
    Leader none = l;
    none.dss = false;
    return DescriptorRecord(1, none, false);
}

inline std::string Write(const TempDir& dir, const std::string& name, const Bytes& b) {
    return dir.Write(name, std::vector<unsigned char>(b.begin(), b.end()));
}

// Three SLC lines of three samples: sample j of line i holds the int16 pair
// (256 * i + j, -(256 * i + j)) big-endian.
inline Image SlcImage(bool bigEndian) {
    Image im;
    im.bigEndian = bigEndian;
    for (int i = 0; i < 3; ++i) {
        // Numbering starts at 2 because the descriptor is record 1, and the reader tells the byte
        // order from that 2.
        Line l{2 + i, {}};
        for (int j = 0; j < 3; ++j) {
            const int16_t re = static_cast<int16_t>(256 * i + j), im16 = static_cast<int16_t>(-re);
            for (int16_t v : {re, im16}) {
                l.samples.push_back(static_cast<unsigned char>(static_cast<uint16_t>(v) >> 8));
                l.samples.push_back(static_cast<unsigned char>(v & 0xFF));
            }
        }
        // Lines are 500 ms apart, so the last is at 3601000 ms, still within the default platform
        // points.
        l.msOfDay = 3600000 + 500 * i;
        im.lines.push_back(l);
    }
    return im;
}

// RAW lines of four samples with the given sequence numbers; line k's samples are
// 0x00, 0xFF, 0x78 and k.
inline Image RawImage(bool bigEndian, const std::vector<int>& sequences) {
    Image im;
    im.name = "1-SAR-RAW";
    im.format = 0;
    im.bigEndian = bigEndian;
    im.pixels = 4;
    im.pri = 500;  // us
    im.delayCount = 10;
    im.delayRest = 1000;
    int k = 0;
    // The numbers may have gaps or repeats. A little-endian image needs 2 as its first number,
    // since any other is taken as big-endian.
    for (int s : sequences) {
        // Under the rule of four bits minus 7, 0x00 decodes to (-7, -7), 0xFF to (8, 8) and 0x78
        // to (0, 1). The last byte marks the line and wraps after 256 lines.
        im.lines.push_back({s, {0x00, 0xFF, 0x78, static_cast<unsigned char>(k++)}});
    }
    im.announced = static_cast<int>(sequences.size());
    return im;
}

}  // namespace condorfix
