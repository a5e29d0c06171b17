#pragma once
// Helpers of the CEOS tests: sample paths, big-endian record headers, small raster files and
// typed reads of tag records.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "FileLayer.h"
#include "RDPTagFunctions.h"
#include "Samples.h"

inline const std::string kErsDir =
    "ceos/ers/SAR_IMS_1PXESA19951220_024320_00000015G152_00132_23166_0252.E1/";
inline const std::string kAlosDir = "ceos/alos2/0000022708_001001_ALOS2015976960-140909/";
inline const std::string kR1Dir = "ceos/radarsat1/";

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

inline bool SampleOrSkip(const std::string& relative, std::string* path) {
    *path = SamplePath(relative);
    std::ifstream in(*path, std::ios::binary);
    return in.good();
}

#define CEOS_SAMPLE(var, relative) \
    std::string var;               \
    if (!SampleOrSkip(relative, &var)) GTEST_SKIP() << "sample absent: " << var;

// A CEOS record: big-endian sequence and length, codes, then body padded with blanks.
inline std::string Record(uint32_t seq, uint8_t type, uint32_t length, const std::string& body = {},
                          uint8_t sub1 = 10, uint8_t sub2 = 18, uint8_t sub3 = 20) {
    std::string r(12, '\0');
    for (int k = 0; k < 4; ++k) {
        r[k] = static_cast<char>((seq >> (24 - 8 * k)) & 255);
        r[8 + k] = static_cast<char>((length >> (24 - 8 * k)) & 255);
    }
    r[4] = static_cast<char>(sub1);
    r[5] = static_cast<char>(type);
    r[6] = static_cast<char>(sub2);
    r[7] = static_cast<char>(sub3);
    r += body;
    if (r.size() < length) r.resize(length, ' ');
    return r;
}

// Text placed at a record offset of a record string.
inline void Put(std::string& rec, size_t offset, const std::string& text) {
    if (rec.size() < offset + text.size()) rec.resize(offset + text.size(), ' ');
    rec.replace(offset, text.size(), text);
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A w x h byte raster with its image tag.
inline bool MakeRaster(const std::string& path, int w, int h) {
    CFileLayer layer;
    if (!layer.Create(path.c_str(), w, h, 1, 273, 0)) return false;
    std::vector<BYTE> row(static_cast<size_t>(w), 7);
    for (int y = 0; y < h; ++y) layer.WriteRow(row.data(), 0, y, w, 0);
    layer.Close();
    return true;
}

inline std::vector<unsigned char> Tag(const std::string& rdp, int id) {
    const int size = GetSizeTag(rdp.c_str(), id);
    if (size <= 0) return {};
    std::vector<unsigned char> b(static_cast<size_t>(size));
    if (!GetTag(rdp.c_str(), id, size, b.data())) return {};
    return b;
}

template <class T>
T At(const std::vector<unsigned char>& b, size_t offset) {
    T v{};
    if (offset + sizeof v <= b.size()) std::memcpy(&v, b.data() + offset, sizeof v);
    return v;
}

inline std::string Text(const std::vector<unsigned char>& b, size_t offset, size_t n) {
    if (offset + n > b.size()) return {};
    const char* p = reinterpret_cast<const char*>(b.data() + offset);
    return std::string(p, strnlen(p, n));
}
