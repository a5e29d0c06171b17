#pragma once
// Compile-time pixel kinds for the sixteen pixel type codes, a visitor that turns a run-time
// code into one of them, and the per-pixel loads the file layer and the copies share.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace pxk {

// E is the element (component) type; complex pixels hold two of them, real part first.
template <class T, bool C>
struct Px {
    using E = T;
    static constexpr bool kComplex = C;
    static constexpr int kBytes = static_cast<int>(sizeof(T)) * (C ? 2 : 1);
};

// Calls f(Px<...>{}) for a code 1..16 and returns true; false for any other code.
template <class F>
bool Visit(int type, F&& f) {
    switch (type) {
        case 1: f(Px<uint8_t, false>{}); return true;
        case 2: f(Px<int8_t, false>{}); return true;
        case 3: f(Px<uint16_t, false>{}); return true;
        case 4: f(Px<int16_t, false>{}); return true;
        case 5: f(Px<uint32_t, false>{}); return true;
        case 6: f(Px<int32_t, false>{}); return true;
        case 7: f(Px<float, false>{}); return true;
        case 8: f(Px<double, false>{}); return true;
        case 9: f(Px<float, true>{}); return true;
        case 10: f(Px<double, true>{}); return true;
        case 11: f(Px<uint8_t, true>{}); return true;
        case 12: f(Px<int8_t, true>{}); return true;
        case 13: f(Px<uint16_t, true>{}); return true;
        case 14: f(Px<int16_t, true>{}); return true;
        case 15: f(Px<uint32_t, true>{}); return true;
        case 16: f(Px<int32_t, true>{}); return true;
        default: return false;
    }
}

template <class T>
inline T Load(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
inline void Store(unsigned char* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// Components of pixel i as doubles (imaginary 0 for real kinds).
template <class P>
inline void Components(const unsigned char* row, int64_t i, double& re, double& im) {
    const unsigned char* p = row + i * P::kBytes;
    re = static_cast<double>(Load<typename P::E>(p));
    im = P::kComplex ? static_cast<double>(Load<typename P::E>(p + sizeof(typename P::E))) : 0.0;
}

// The value of pixel i: itself for real kinds, the amplitude for complex ones.
template <class P>
inline double Value(const unsigned char* row, int64_t i) {
    double re, im;
    Components<P>(row, i, re, im);
    if constexpr (P::kComplex) return std::sqrt(re * re + im * im);
    return re;
}

}  // namespace pxk
