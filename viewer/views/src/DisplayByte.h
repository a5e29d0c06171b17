#pragma once
// The one rule by which views and the pyramid turn source pixels into display bytes: the
// gain of the stretch, the component of complex pixels, when the plain byte copy may stand in
// for the stretch, and the row conversion itself (callback, copy or kernel).
#include <cstdint>
#include <vector>

using PixelToByteFn = unsigned char (*)(int type, void* pixel);

namespace vk {

constexpr double kPhaseGain = 40.58451048843331;  // 255 / 2 pi
constexpr double kTwoPi = 6.283185307179586;

// 255 / (max - min), 0 when equal; the phase gain for a phase view of a complex type.
double StretchGain(int options, int type, double pseudoMin, double pseudoMax);
// Component code of the line kernels for the option bits: 1 phase, 2 real, 3 imaginary, 0
// amplitude.
int KernelComponent(int options);
// The byte copy equals the stretch only for 8-bit unsigned pixels at gain 1 from 0.
bool DirectCopy(int type, double gain, double pseudoMin);

// Image position of window position p at scale s (image pixels per window pixel): p / n when
// magnifying by a whole n, else (int)(p * s).
int ScaleIndex(int64_t p, double s);

struct RowConverter {
    int type = 0;
    int options = 0;
    int pixelBytes = 0;  // stride in the source row
    double pseudoMin = 0;
    double gain = 0;
    PixelToByteFn callback = nullptr;

    void Set(int type, int options, int pixelBytes, double pseudoMin, double pseudoMax,
             PixelToByteFn callback);
    // False when no kernel serves the type.
    bool Supported() const;
    // count pixels of src (stride pixelBytes; the row is not changed) to bytes at dst; hist
    // (256 bins) counts them when given. scratch is the caller's working memory.
    bool Convert(unsigned char* dst, uint32_t* hist, const unsigned char* src, int count,
                 std::vector<unsigned char>& scratch) const;
};

}  // namespace vk
