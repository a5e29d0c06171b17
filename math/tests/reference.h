// Reference transforms and error measures for the FFT tests.
#pragma once

#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace ref {

using cd = std::complex<double>;

// Plain O(n^2) DFT; sign -1 forward, +1 inverse (unscaled).
inline std::vector<cd> Dft(const std::vector<cd>& x, int sign) {
    const std::size_t n = x.size();
    std::vector<cd> y(n);
    const double twoPi = 2.0 * std::acos(-1.0);
    for (std::size_t k = 0; k < n; ++k) {
        cd s = 0;
        for (std::size_t j = 0; j < n; ++j) {
            // The factors repeat with period n, so reducing j * k first changes no value but keeps
            // the angle below one turn, where sine and cosine lose less accuracy: for n = 8, 7 * 7
            // = 49 becomes 1.
            const double a = sign * twoPi * double((j * k) % n) / double(n);
            s += x[j] * cd(std::cos(a), std::sin(a));
        }
        y[k] = s;
    }
    return y;
}

inline std::vector<cd> Random(std::size_t n, unsigned seed) {
    // A fixed seed makes every run of a test see the same data.
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<cd> x(n);
    for (auto& v : x) v = cd(u(gen), u(gen));
    return x;
}

// ||a - b|| / ||b|| (2-norms).
inline double RelError(const std::vector<cd>& a, const std::vector<cd>& b) {
    double num = 0, den = 0;
    // Runs over the length of b, the reference; a must hold at least as many values.
    for (std::size_t k = 0; k < b.size(); ++k) {
        num += std::norm(a[k] - b[k]);
        den += std::norm(b[k]);
    }
    // For an all-zero reference the absolute error is returned, which avoids dividing by zero.
    return std::sqrt(num / (den > 0 ? den : 1.0));
}

// Interleaved float buffer with 32-byte alignment.
class FloatBuffer {
public:
    // Counts floats, so n complex values need 2 * n. The contents are indeterminate until written.
    explicit FloatBuffer(std::size_t floats)
        : m_n(floats),
          m_p(static_cast<float*>(
              ::operator new[](floats * sizeof(float) + 64, std::align_val_t(32)))) {}
    // Memory from the aligned new must be released with the same alignment argument.
    ~FloatBuffer() { ::operator delete[](m_p, std::align_val_t(32)); }
    // A copy would share m_p, and both destructors would free it.
    FloatBuffer(const FloatBuffer&) = delete;
    FloatBuffer& operator=(const FloatBuffer&) = delete;
    float* data() { return m_p; }
    float& operator[](std::size_t i) { return m_p[i]; }
    std::size_t size() const { return m_n; }

    // Nothing checks the size: the buffer must hold 2 * x.size() floats.
    void Set(const std::vector<cd>& x) {
        for (std::size_t k = 0; k < x.size(); ++k) {
            m_p[2 * k] = float(x[k].real());
            m_p[2 * k + 1] = float(x[k].imag());
        }
    }
    // The offset is in floats, not in complex values.
    std::vector<cd> Get(std::size_t n, std::size_t offset = 0) const {
        std::vector<cd> y(n);
        for (std::size_t k = 0; k < n; ++k) y[k] = cd(m_p[offset + 2 * k], m_p[offset + 2 * k + 1]);
        return y;
    }

private:
    std::size_t m_n;
    float* m_p;
};

// Rounds the input to single precision, as the float engines see it.
inline std::vector<cd> AsFloat(std::vector<cd> x) {
    for (auto& v : x) v = cd(float(v.real()), float(v.imag()));
    return x;
}

}  // namespace ref
