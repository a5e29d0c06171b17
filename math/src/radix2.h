// Generic radix-2 scheme shared by the plain transforms and CFFTClass:
// natural-order data, one twiddle per butterfly group in bit-reversed group order,
// then the exchange of x[i] and x[rev(i)].
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace calcwerk::radix2 {

inline std::uint32_t Reverse(std::uint32_t v, int bits) {
    std::uint32_t r = 0;
    for (int b = 0; b < bits; ++b, v >>= 1) r = (r << 1) | (v & 1u);
    return r;
}

template <class T>
struct Split {
    T* re;
    T* im;
    T& Re(std::size_t k) const { return re[k]; }
    T& Im(std::size_t k) const { return im[k]; }
    void Swap(std::size_t a, std::size_t b) const {
        std::swap(re[a], re[b]);
        std::swap(im[a], im[b]);
    }
};

template <class T>
struct Interleaved {
    T* data;
    T& Re(std::size_t k) const { return data[2 * k]; }
    T& Im(std::size_t k) const { return data[2 * k + 1]; }
    void Swap(std::size_t a, std::size_t b) const {
        std::swap(data[2 * a], data[2 * b]);
        std::swap(data[2 * a + 1], data[2 * b + 1]);
    }
};

// Stages of an order-p transform. Calc is the butterfly precision; twiddle(stage, group, b)
// returns the factor (c, s) of the group with the direction's sign already in s, the
// butterfly being t = lower * (c + i s), lower = upper - t, upper = upper + t.
template <class Calc, class Data, class Twiddle>
void Stages(const Data& x, int p, Twiddle twiddle) {
    using Elem = std::remove_reference_t<decltype(x.Re(0))>;
    const std::size_t n = std::size_t(1) << p;
    for (int s = 0; s < p; ++s) {
        const std::size_t half = n >> (s + 1);
        std::size_t group = 0;
        for (std::size_t c = 0; c < n; c += 2 * half, ++group) {
            const std::uint32_t b = Reverse(std::uint32_t(c >> (p - 1 - s)), p);
            const auto w = twiddle(s, group, b);
            const Calc wc = Calc(w.first), ws = Calc(w.second);
            for (std::size_t j = c; j < c + half; ++j) {
                const Calc br = Calc(x.Re(j + half)), bi = Calc(x.Im(j + half));
                const Calc ar = Calc(x.Re(j)), ai = Calc(x.Im(j));
                const Calc tr = br * wc - bi * ws;
                const Calc ti = bi * wc + br * ws;
                x.Re(j + half) = Elem(ar - tr);
                x.Im(j + half) = Elem(ai - ti);
                x.Re(j) = Elem(ar + tr);
                x.Im(j) = Elem(ai + ti);
            }
        }
    }
}

template <class Data>
void ReorderComputed(const Data& x, int p) {
    const std::size_t n = std::size_t(1) << p;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t r = Reverse(std::uint32_t(i), p);
        if (i < r) x.Swap(i, r);
    }
}

template <class Data, class T>
void DivideBy(const Data& x, int p, T n) {
    const std::size_t count = std::size_t(1) << p;
    for (std::size_t k = 0; k < count; ++k) {
        x.Re(k) /= n;
        x.Im(k) /= n;
    }
}

}  // namespace calcwerk::radix2
