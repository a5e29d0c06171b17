#pragma once
// Small raw rasters for view tests: the creation options of a single-band raw file and a
// speckle image (exponential intensities, as a radar scene's, with a long bright tail).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "CreateViewStruct.h"

// A raw file of w x h pixels of the type, rows one after another from offset 0.
inline CreateViewStruct RawRasterOptions(int w, int h, int type, int pixelBytes, unsigned options,
                                         int stretchMode) {
    CreateViewStruct o;
    std::memset(&o, 0, sizeof o);
    o.iWidth = w;
    o.iHeight = h;
    o.aiRawType[0] = type;
    o.aiRawPixelStride[0] = pixelBytes;
    o.aiRawRowStride[0] = w * pixelBytes;
    o.uOptions = options;
    o.iStretchMode = stretchMode;
    return o;
}

// count exponential intensities of the mean, from a fixed linear congruential sequence.
inline std::vector<float> SpeckleIntensities(size_t count, double mean, uint32_t seed) {
    std::vector<float> px(count);
    for (float& p : px) {
        seed = seed * 1664525u + 1013904223u;
        p = static_cast<float>(-mean * std::log((seed >> 8) / 16777216.0 + 1e-9));
    }
    return px;
}
