/*
 * Turns rows of source pixels into display bytes and counts them in a 256-bin histogram.
 * RowConverter::Set fixes the type, options and stretch, and Supported tells whether there is a
 * routine for them. Convert then takes one row at a time: it brings the pixels into contiguous
 * native order, using the caller's scratch buffer where needed, and passes them to the callback, a
 * plain copy or the kernel of the type. Convert changes no member, so threads can share a
 * converter if each brings its own scratch and histogram.
 */
#include "DisplayByte.h"

#include <cmath>
#include <cstring>

#include "ByteOrder.h"
#include "LineKernels.h"
#include "RDPPixelTypes.h"

namespace vk {

// Equal limits give gain 0 instead of a division by zero; limits 100 and 355 give 1.0. Types above
// 8 with option 0x1 ignore the limits.
double StretchGain(int options, int type, double pseudoMin, double pseudoMax) {
    if ((options & 0x1) && type > 8) return kPhaseGain;
    if (pseudoMax == pseudoMin) return 0.0;
    return 255.0 / (pseudoMax - pseudoMin);
}

// The lowest set bit wins: options 0x6 give 2.
int KernelComponent(int options) {
    if (options & 0x1) return 1;
    if (options & 0x2) return 2;
    if (options & 0x4) return 3;
    return 0;
}

int ScaleIndex(int64_t p, double s) {
    if (s < 1.0) {
        const int n = Round(1.0 / s);
        // Whole-number reductions use integer division, because the product can fall just short:
        // 49 * (1.0 / 49) truncates to 0, while 49 / 49 is 1.
        if (n > 0 && std::fabs(1.0 / s - n) < 1e-12) return static_cast<int>(p / n);
    }
    return static_cast<int>(static_cast<double>(p) * s);
}

bool DirectCopy(int type, double gain, double pseudoMin) {
    return type == 1 && std::fabs(gain - 1.0) < 1e-13 && std::fabs(pseudoMin) < 1e-13;
}

void RowConverter::Set(int t, int o, int pb, double mn, double mx, PixelToByteFn cb) {
    type = t;
    options = o;
    pixelBytes = pb;
    pseudoMin = ((o & 0x1) && t > 8) ? 0.0 : mn;
    gain = StretchGain(o, t, mn, mx);
    callback = cb;
}

bool RowConverter::Supported() const {
    if (callback) return true;
    if (type >= 1 && type <= 8) return g_afunReadLineToByteAndAddHist[type - 1] != nullptr;
    if (type >= 9 && type <= 16) return g_afunReadLineComplexToByteAndAddHist[type - 9] != nullptr;
    return false;
}

bool RowConverter::Convert(unsigned char* dst, uint32_t* hist, const unsigned char* src, int count,
                           std::vector<unsigned char>& scratch) const {
    if (count <= 0) return true;
    const int size = GetSize(type);
    if (size <= 0 && !callback) return false;
    const bool swap = (options & 0x200) != 0;
    // A contiguous copy of the pixels, in native order.
    const int each = size > 0 ? size : pixelBytes;
    // Contiguous pixels in native order are converted where they lie; others are copied first.
    const bool inPlace = pixelBytes == each && !(swap && size > 1);
    // Dropping const is harmless to the source: the only writes through p are the copy and the
    // byte swap, and both happen only when p points to scratch.
    unsigned char* p = const_cast<unsigned char*>(src);
    if (!inPlace) {
        scratch.resize(static_cast<size_t>(count) * each);
        p = scratch.data();
    }
    if (inPlace) {
    } else if (pixelBytes == each) {
        std::memcpy(p, src, scratch.size());
    } else {
        // Closes the gaps between pixels: with pixelBytes 3 and a 1-byte type, source bytes 0, 3,
        // 6 become 0, 1, 2.
        for (int i = 0; i < count; ++i)
            std::memcpy(p + static_cast<size_t>(i) * each, src + static_cast<int64_t>(i) * pixelBytes, each);
    }
    if (swap && size > 1) {
        // A complex pixel is swapped as two numbers; reversing it whole would also exchange its
        // two parts.
        if (type > 8)
            SwapData(p, size / 2, count * 2);
        else
            SwapData(p, size, count);
    }
    if (callback) {
        for (int i = 0; i < count; ++i) {
            dst[i] = callback(type, p + static_cast<size_t>(i) * each);
            if (hist) ++hist[dst[i]];
        }
        return true;
    }
    uint32_t* h = hist;
    std::vector<uint32_t> local;
    // The kernels count in any case, so a caller without a histogram gets a throwaway one.
    if (!h) {
        local.assign(256, 0);
        h = local.data();
    }
    if (DirectCopy(type, gain, pseudoMin)) {
        std::memcpy(dst, p, static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) ++h[dst[i]];
        return true;
    }
    if (type >= 1 && type <= 8) {
        auto k = g_afunReadLineToByteAndAddHist[type - 1];
        if (!k) return false;
        k(dst, h, p, count, pseudoMin, gain);
        return true;
    }
    if (type >= 9 && type <= 16) {
        auto k = g_afunReadLineComplexToByteAndAddHist[type - 9];
        if (!k) return false;
        k(dst, h, p, count, KernelComponent(options), pseudoMin, gain);
        return true;
    }
    return false;
}

}  // namespace vk
