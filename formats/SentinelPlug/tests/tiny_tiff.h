/*
 * Builds small TIFF files in memory so that a test can choose every tag, type, count and value.
 * The typed helpers fill an Entry with little-endian bytes, and TinyTiff lays the entries out
 * behind the eight-byte header, turning each element round when big-endian is asked for. Entries
 * are neither sorted nor checked, so the caller's order and counts reach the file as given.
 */
#pragma once
// Hand-made one-directory TIFF files with any entries, for the reader's tests.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "GeoTiffClass.h"

namespace tinytiff {

// One directory entry of a hand-made TIFF: values as host (little-endian) element bytes.
struct Entry {
    uint16_t tag, type;
    uint32_t count;
    std::vector<uint8_t> data;
};

template <class T>
Entry Values(uint16_t tag, uint16_t type, std::initializer_list<T> v) {
    Entry e{tag, type, uint32_t(v.size()), std::vector<uint8_t>(v.size() * sizeof(T))};
    std::memcpy(e.data.data(), std::data(v), e.data.size());
    return e;
}
inline Entry Short(uint16_t tag, std::initializer_list<uint16_t> v) { return Values<uint16_t>(tag, 3, v); }
inline Entry Long(uint16_t tag, std::initializer_list<uint32_t> v) { return Values<uint32_t>(tag, 4, v); }
inline Entry Double(uint16_t tag, std::initializer_list<double> v) { return Values<double>(tag, 12, v); }
inline Entry Ascii(uint16_t tag, const std::string& s) {
    // The count includes the closing NUL pushed below, as TIFF counts it for ASCII.
    Entry e{tag, 2, uint32_t(s.size() + 1), std::vector<uint8_t>(s.begin(), s.end())};
    e.data.push_back(0);
    return e;
}

// A TIFF of one directory holding the entries (in order), little- or big-endian.
inline std::vector<uint8_t> TinyTiff(const std::vector<Entry>& entries, bool be) {
    std::vector<uint8_t> b = {uint8_t(be ? 'M' : 'I'), uint8_t(be ? 'M' : 'I'), 0, 0, 0, 0, 0, 0};
    auto put = [&](size_t at, uint64_t v, int n) {
        for (int k = 0; k < n; ++k) b[at + size_t(k)] = uint8_t(v >> (8 * (be ? n - 1 - k : k)));
    };
    put(2, 42, 2);
    put(4, 8, 4);
    const size_t dir = 8, n = entries.size();
    // The four bytes after the entries stay zero, which marks the last directory.
    b.resize(dir + 2 + 12 * n + 4, 0);
    put(dir, n, 2);
    for (size_t i = 0; i < n; ++i) {
        const Entry& e = entries[i];
        const int size = CGeoTiffClass::SizeCalculate(e.type);
        std::vector<uint8_t> d = e.data;
        if (be)
            for (size_t s = 0; s + size_t(size) <= d.size(); s += size_t(size))
                std::reverse(d.begin() + long(s), d.begin() + long(s) + size);
        const size_t at = dir + 2 + 12 * i;
        put(at, e.tag, 2);
        put(at + 2, e.type, 2);
        put(at + 4, e.count, 4);
        if (d.size() <= 4) {
            std::copy(d.begin(), d.end(), b.begin() + long(at) + 8);
        } else {
            if (b.size() % 2) b.push_back(0);
            // The offset is taken before the insert moves the end: a lone entry of three shorts (6
            // bytes) lands at 8 + 2 + 12 + 4 = 26.
            put(at + 8, b.size(), 4);
            b.insert(b.end(), d.begin(), d.end());
        }
    }
    return b;
}

}  // namespace tinytiff
