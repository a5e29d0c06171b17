#pragma once
// Writes values as samples of a pixel type code (complex codes: components in pairs).
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "RDPPixelTypes.h"

namespace testing_samples {

template <class C>
void Append(std::vector<unsigned char>& out, double v) {
    const C c = static_cast<C>(v);
    const auto* p = reinterpret_cast<const unsigned char*>(&c);
    out.insert(out.end(), p, p + sizeof c);
}

inline void AppendComponent(std::vector<unsigned char>& out, int type, double v) {
    switch (GetRDPTypeComponent(type)) {
        case 1:
            Append<uint8_t>(out, v);
            break;
        case 2:
            Append<int8_t>(out, v);
            break;
        case 3:
            Append<uint16_t>(out, v);
            break;
        case 4:
            Append<int16_t>(out, v);
            break;
        case 5:
            Append<uint32_t>(out, v);
            break;
        case 6:
            Append<int32_t>(out, v);
            break;
        case 7:
            Append<float>(out, v);
            break;
        case 8:
            Append<double>(out, v);
            break;
    }
}

inline std::vector<unsigned char> Samples(int type, std::initializer_list<double> components) {
    std::vector<unsigned char> out;
    for (double v : components) AppendComponent(out, type, v);
    return out;
}

// Reads the stored sample bits of `size` bytes as an unsigned integer.
inline uint64_t Bits(const unsigned char* p, int size) {
    uint64_t v = 0;
    std::memcpy(&v, p, static_cast<size_t>(size));
    return v;
}

constexpr int kRealCodes[] = {1, 2, 3, 4, 5, 6, 7, 8};
constexpr int kComplexCodes[] = {9, 10, 11, 12, 13, 14, 15, 16};
constexpr int kSignedComplexCodes[] = {9, 10, 12, 14, 16};

}  // namespace testing_samples
