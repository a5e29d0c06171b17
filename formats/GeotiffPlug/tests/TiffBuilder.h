#pragma once
// Small classic TIFF files for tests: a header, a block of pixel bytes right after it (from
// offset 8, bytes as given), one directory with the entries in the order added and their
// values behind it. Values are given in host order and written in the file's byte order.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tifftest {

constexpr uint32_t kData = 8;  // offset of the pixel block

struct Entry {
    uint16_t tag, type;
    uint32_t count;
    int size;                  // bytes of one element
    std::vector<uint8_t> raw;  // host order
    bool forceOffset = false;  // value field holds this offset as given
    uint32_t offset = 0;
};

class TiffBuilder {
public:
    explicit TiffBuilder(bool bigEndian = false) : m_big(bigEndian) {}

    uint16_t version = 42;
    std::vector<uint8_t> data;  // pixel bytes at offset 8
    // A second directory after the first: its entry count (0 makes a broken chain), or -1.
    int secondDirectory = -1;
    // Points the next-directory offset of the first directory back at itself.
    bool loop = false;

    TiffBuilder& Short(uint16_t tag, std::vector<uint16_t> v) { return Add(tag, 3, 2, v); }
    TiffBuilder& Long(uint16_t tag, std::vector<uint32_t> v) { return Add(tag, 4, 4, v); }
    TiffBuilder& Double(uint16_t tag, std::vector<double> v) { return Add(tag, 12, 8, v); }
    TiffBuilder& Ascii(uint16_t tag, const std::string& s) {
        std::vector<uint8_t> v(s.begin(), s.end());
        v.push_back(0);
        return Add(tag, 2, 1, v);
    }
    // An entry whose count and value field are given as they stand.
    TiffBuilder& Raw(uint16_t tag, uint16_t type, uint32_t count, uint32_t valueField) {
        Entry e{tag, type, count, 0, {}, true, valueField};
        m_entries.push_back(e);
        return *this;
    }
    // A usual grey image: size, bits, format, one strip of all rows at offset 8.
    TiffBuilder& Grey(uint32_t width, uint32_t height, uint16_t bits, uint16_t format = 1) {
        Long(256, {width}).Long(257, {height}).Short(258, {bits}).Short(259, {1}).Short(262, {1});
        Long(273, {kData}).Short(277, {1}).Long(278, {height});
        Long(279, {width * height * bits / 8}).Short(284, {1}).Short(339, {format});
        return *this;
    }
    // Replaces the values of a tag added before.
    template <class T>
    TiffBuilder& Set(uint16_t tag, std::vector<T> v) {
        for (Entry& e : m_entries)
            if (e.tag == tag) {
                e.count = static_cast<uint32_t>(v.size());
                e.raw.assign(reinterpret_cast<const uint8_t*>(v.data()),
                             reinterpret_cast<const uint8_t*>(v.data()) + v.size() * sizeof(T));
            }
        return *this;
    }
    TiffBuilder& Remove(uint16_t tag) {
        std::erase_if(m_entries, [tag](const Entry& e) { return e.tag == tag; });
        return *this;
    }

    std::vector<uint8_t> Build() const {
        std::vector<uint8_t> out;
        out.push_back(m_big ? 'M' : 'I');
        out.push_back(m_big ? 'M' : 'I');
        Put16(out, version);
        const uint32_t dir = kData + static_cast<uint32_t>(data.size());
        Put32(out, dir);
        out.insert(out.end(), data.begin(), data.end());
        const size_t n = m_entries.size();
        uint32_t values = dir + 2 + 12 * static_cast<uint32_t>(n) + 4;
        std::vector<uint8_t> tail;
        Put16(out, static_cast<uint16_t>(n));
        for (const Entry& e : m_entries) {
            Put16(out, e.tag);
            Put16(out, e.type);
            Put32(out, e.count);
            if (e.forceOffset) {
                Put32(out, e.offset);
                continue;
            }
            std::vector<uint8_t> bytes = e.raw;
            if (m_big)
                for (size_t i = 0; i + e.size <= bytes.size(); i += e.size)
                    std::reverse(bytes.begin() + i, bytes.begin() + i + e.size);
            if (bytes.size() <= 4) {
                bytes.resize(4, 0);
                out.insert(out.end(), bytes.begin(), bytes.end());
            } else {
                Put32(out, values + static_cast<uint32_t>(tail.size()));
                tail.insert(tail.end(), bytes.begin(), bytes.end());
            }
        }
        const uint32_t second = values + static_cast<uint32_t>(tail.size());
        Put32(out, loop ? dir : secondDirectory >= 0 ? second : 0);
        out.insert(out.end(), tail.begin(), tail.end());
        if (secondDirectory >= 0) {
            Put16(out, static_cast<uint16_t>(secondDirectory));
            for (int i = 0; i < secondDirectory; ++i) {
                Put16(out, 256);
                Put16(out, 3);
                Put32(out, 1);
                Put32(out, 0);
            }
            Put32(out, 0);
        }
        return out;
    }

private:
    template <class T>
    TiffBuilder& Add(uint16_t tag, uint16_t type, int size, const std::vector<T>& v) {
        Entry e{tag, type, static_cast<uint32_t>(v.size()), size, {}};
        e.raw.assign(reinterpret_cast<const uint8_t*>(v.data()),
                     reinterpret_cast<const uint8_t*>(v.data()) + v.size() * sizeof(T));
        m_entries.push_back(e);
        return *this;
    }
    void Put16(std::vector<uint8_t>& b, uint16_t v) const {
        if (m_big) {
            b.push_back(uint8_t(v >> 8));
            b.push_back(uint8_t(v));
        } else {
            b.push_back(uint8_t(v));
            b.push_back(uint8_t(v >> 8));
        }
    }
    void Put32(std::vector<uint8_t>& b, uint32_t v) const {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (m_big ? 24 - 8 * i : 8 * i)));
    }

    bool m_big;
    std::vector<Entry> m_entries;
};

// GeoKey directory of a projected system (model type 1, PixelIsArea) with that code.
inline std::vector<uint16_t> ProjectedKeys(uint16_t code) {
    return {1, 1, 0, 3, 1024, 0, 1, 1, 1025, 0, 1, 1, 3072, 0, 1, code};
}
inline std::vector<uint16_t> GeographicKeys(uint16_t code) {
    return {1, 1, 0, 3, 1024, 0, 1, 2, 1025, 0, 1, 1, 2048, 0, 1, code};
}

}  // namespace tifftest
