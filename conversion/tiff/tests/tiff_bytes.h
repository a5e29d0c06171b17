#pragma once
// Hand-made TIFF and BigTIFF files for the reader tests: entries with their values, laid out
// as a writer would (values that do not fit the entry after the directories), in either byte
// order.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct TiffEntryRecipe {
    uint16_t tag, type;
    uint64_t count;
    std::vector<uint8_t> values;  // host order, count * size bytes (may be shorter or empty)
};

inline size_t TypeSize(uint16_t t) {
    switch (t) {
        case 3: case 8: return 2;
        case 4: case 9: case 11: case 13: return 4;
        case 5: case 10: case 12: case 16: case 17: case 18: return 8;
        default: return 1;
    }
}

template <class T>
std::vector<uint8_t> Values(std::initializer_list<T> v) {
    std::vector<uint8_t> out(v.size() * sizeof(T));
    size_t i = 0;
    for (T x : v) std::memcpy(out.data() + sizeof(T) * i++, &x, sizeof(T));
    return out;
}

inline TiffEntryRecipe Short(uint16_t tag, std::initializer_list<uint16_t> v) { return {tag, 3, v.size(), Values(v)}; }
inline TiffEntryRecipe Long(uint16_t tag, std::initializer_list<uint32_t> v) { return {tag, 4, v.size(), Values(v)}; }
inline TiffEntryRecipe Double(uint16_t tag, std::initializer_list<double> v) { return {tag, 12, v.size(), Values(v)}; }

class TiffBytes {
public:
    TiffBytes(bool big, bool bigTiff) : big_(big), bigTiff_(bigTiff) {}

    // Directories in chain order; pixel data (raw bytes) placed right after the header.
    std::string Build(const std::vector<std::vector<TiffEntryRecipe>>& dirs,
                      const std::vector<uint8_t>& pixels = {}, int64_t loopTo = -1) const {
        std::vector<uint8_t> f;
        const size_t head = bigTiff_ ? 16 : 8;
        f.resize(head);
        f[0] = f[1] = big_ ? 'M' : 'I';
        Put(f, 2, bigTiff_ ? 43 : 42, 2);
        if (bigTiff_) {
            Put(f, 4, 8, 2);
            Put(f, 6, 0, 2);
        }
        f.insert(f.end(), pixels.begin(), pixels.end());
        const size_t esz = bigTiff_ ? 20 : 12, inl = bigTiff_ ? 8 : 4, csz = bigTiff_ ? 8 : 2,
                     osz = bigTiff_ ? 8 : 4;
        std::vector<size_t> dirOffsets, nextFields;
        for (const auto& d : dirs) {
            if (f.size() % 2) f.push_back(0);
            dirOffsets.push_back(f.size());
            const size_t at = f.size();
            f.resize(at + csz + d.size() * esz + osz);
            Put(f, at, d.size(), csz);
            for (size_t i = 0; i < d.size(); ++i) {
                const size_t e = at + csz + i * esz;
                const TiffEntryRecipe& s = d[i];
                Put(f, e, s.tag, 2);
                Put(f, e + 2, s.type, 2);
                Put(f, e + 4, s.count, bigTiff_ ? 8 : 4);
                const size_t bytes = s.values.size();
                std::vector<uint8_t> v = Swapped(s);
                if (bytes <= inl) {
                    if (bytes) std::memcpy(f.data() + e + 4 + (bigTiff_ ? 8 : 4), v.data(), bytes);
                } else {
                    const size_t pos = f.size();
                    f.insert(f.end(), v.begin(), v.end());
                    Put(f, e + 4 + (bigTiff_ ? 8 : 4), pos, osz);
                }
            }
            nextFields.push_back(at + csz + d.size() * esz);
        }
        for (size_t i = 0; i + 1 < dirOffsets.size(); ++i) Put(f, nextFields[i], dirOffsets[i + 1], osz);
        if (loopTo >= 0 && !nextFields.empty()) Put(f, nextFields.back(), dirOffsets[loopTo], osz);
        Put(f, bigTiff_ ? 8 : 4, dirOffsets.empty() ? 0 : dirOffsets[0], osz);
        return std::string(f.begin(), f.end());
    }

private:
    void Put(std::vector<uint8_t>& f, size_t at, uint64_t v, size_t n) const {
        for (size_t i = 0; i < n; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * (big_ ? n - 1 - i : i)));
    }
    std::vector<uint8_t> Swapped(const TiffEntryRecipe& s) const {
        std::vector<uint8_t> v = s.values;
        const size_t n = TypeSize(s.type);
        if (big_ && n > 1)
            for (size_t i = 0; i + n <= v.size(); i += n)
                for (size_t a = i, b = i + n - 1; a < b; ++a, --b) std::swap(v[a], v[b]);
        return v;
    }
    bool big_, bigTiff_;
};
