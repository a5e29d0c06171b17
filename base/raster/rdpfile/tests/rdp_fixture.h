#pragma once
// Small internal raster files for the reader and tag-function tests, laid out by
// RDPLayoutWriter: one layer, tags 0 and 2, the pixel data tag and optional further tags.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RDPFormat.h"
#include "RDPTags.h"
#include "TempDir.h"

namespace rdpfix {

struct Tag {
    int32_t id;
    std::vector<uint8_t> record;
};

// A record of size bytes: int32 length, int32 copy flag, then fill.
inline std::vector<uint8_t> Record(int32_t size, int32_t copyFlag, uint8_t fill = 0x5a) {
    std::vector<uint8_t> r(static_cast<size_t>(size), fill);
    std::memcpy(r.data(), &size, 4);
    if (size >= 8) std::memcpy(r.data() + 4, &copyFlag, 4);
    return r;
}

inline uint8_t Pixel(int64_t row, int64_t byte) {
    return static_cast<uint8_t>(row * 31 + byte * 7 + 1);
}

struct FileShape {
    int version = 3;
    int entryWidth = kRDPEntry64;
    int alignPower = 5;  // < 0: pixel tag without the data block header
    int32_t width = 3, height = 2, type = 4;
    std::vector<Tag> before;  // tags in front of the image tag
    std::vector<Tag> after;   // tags behind the pixel data
};

inline std::vector<uint8_t> Build(const FileShape& s) {
    RDPVectorSink sink;
    RDPLayoutWriter w(sink);
    w.bPutHeader(s.version, s.alignPower > 0 ? iRDPFlagsWord(s.alignPower) : 0);
    if (s.version != 2) w.bBeginLayer(0);
    w.SetEntryWidth(s.entryWidth);
    for (const Tag& t : s.before) w.bAddTag(t.id, t.record.data(), t.record.size());
    RDPImageTag image;
    image.width = s.width;
    image.height = s.height;
    image.type_data = s.type;
    w.bAddTag(kRDPTagImage, &image, sizeof image);
    StatsTag stats;
    stats.min = 1;
    stats.max = 2;
    w.bAddTag(kRDPTagStats, &stats, sizeof stats);
    const int64_t rowBytes = int64_t{s.width} * iRDPBytesPerPixel(s.type);
    std::vector<uint8_t> row(static_cast<size_t>(std::max<int64_t>(rowBytes, 1)));
    w.bAddPixelTag(kRDPTagData, s.alignPower, rowBytes, s.height, [&](int64_t r) {
        for (int64_t b = 0; b < rowBytes; ++b) row[b] = Pixel(r, b);
        return row.data();
    });
    for (const Tag& t : s.after) w.bAddTag(t.id, t.record.data(), t.record.size());
    w.bEndList();
    return sink.bytes;
}

inline void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using TempDir = ::TempDir;

}  // namespace rdpfix
