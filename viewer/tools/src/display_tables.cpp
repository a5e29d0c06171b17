/*
 * Computes the 256-entry tables through which the display tools map pixel values, and the
 * histogram and marker arithmetic around them. A table is made in two steps whose order matters: a
 * base curve (identity, equalized or logarithmic) is sampled through the input and output levels,
 * then brightness and contrast are applied to the result in place. Palettes take the same path,
 * with reference colours in the role of the curve. Tables are refilled from the curve or reference
 * on each build, so repeated changes of a setting do not add up.
 */
#include "DisplayTables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "RDPPixelTypes.h"

namespace {

int Limit(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

// Shared level fill over any entry type.
template <typename T>
void FillLevelsOf(T* table, const T* curve, int x0, int x1, int y0, int y1) {
    // The input limits may reach 256, meaning no entries lie above the range; the output limits
    // index the curve and so stop at 255.
    x0 = Limit(x0, 0, 256);
    x1 = Limit(x1, 0, 256);
    y0 = Limit(y0, 0, 255);
    y1 = Limit(y1, 0, 255);
    for (int i = 0; i < x0; ++i) table[i] = curve[y0];
    // When x1 <= x0 there is no ramp and no division by zero: entries below x1 get curve[y0] and
    // those from x1 on get curve[y1], as the last loop overwrites.
    if (x1 > x0) {
        const double step = static_cast<double>(y1 - y0) / (x1 - x0);
        double t = y0;
        for (int i = x0; i < x1; ++i) {
            // Truncates t. Levels 100..200 to 0..50 give a step of 0.5, so entry 151 takes
            // curve[25]; entry 200 comes from the last loop as curve[50].
            table[i] = curve[Limit(static_cast<int>(t), 0, 255)];
            t += step;
        }
    }
    for (int i = x1; i < 256; ++i) table[i] = curve[y1];
}

// Brightness and contrast of one value.
struct BrightnessContrast {
    int shift;
    double factor;
    BrightnessContrast(int brightness, int contrast) {
        brightness = Limit(brightness, -100, 100);
        contrast = Limit(contrast, -100, 100);
        // Integer percent of full scale, truncated toward zero: 50 gives 127, -50 gives -127.
        shift = brightness * 255 / 100;
        const int k = contrast * 127 / 100;
        // The clamp above keeps k within -127..127, so the divisor is at least 1. k = 127 gives
        // 32385, close to a hard threshold; k = 0 leaves values alone.
        factor = k <= 0 ? k : 255.0 * k / (255 - 2 * k);
    }
    unsigned char operator()(int v) const {
        // The bracket maps 0..255 to -1..1, so contrast pivots on mid-grey. At contrast -100 value
        // 0 becomes 127 and 255 becomes 128; at +100 value 127 becomes 0 and 128 becomes 255.
        const int r = Round((v * 0.00784313725490196 - 1) * factor + v) + shift;
        return static_cast<unsigned char>(Limit(r, 0, 255));
    }
};

}  // namespace

// Full input and output ranges with zero brightness and contrast make an identity mapping, but the
// table itself stays zero until a build function fills it.
void InitBrightnessBlock(BrightnessBlock& block) {
    std::memset(&block, 0, sizeof block);
    block.settings[kBrInputHigh] = 255;
    block.settings[kBrOutputHigh] = 255;
}

void InitBrightnessSet(BrightnessBlock* set) {
    for (int k = 0; k < kBrightnessSetSize; ++k) InitBrightnessBlock(set[k]);
}

void InitPaletteBlock(PaletteBlock& block) {
    std::memset(&block, 0, sizeof block);
    block.settings[kPalInputHigh] = 255;
    block.settings[kPalOutputHigh] = 255;
    block.settings[kPalRangeEnd] = 255;
    block.settings[kPalBins] = 255;
}

// Each bin maps to the share of pixels below it plus half its own, scaled to 256. With 1024
// pixels, 400 in bin 0 and 624 in bin 1, d is 4 and the bins map to 50 and 178. A negative bg or
// one above 255 means no background.
void EqualizationCurve(unsigned char* curve, const uint32_t* h, int64_t pixelCount, int bg) {
    if (bg > 255) bg = -1;
    int64_t n = pixelCount;
    if (h && bg >= 0) n -= h[bg];
    if (!h || n <= 0) {
        // Nothing to equalize over: the identity keeps the picture as it is.
        for (int i = 0; i < 256; ++i) curve[i] = static_cast<unsigned char>(i);
        return;
    }
    const double d = static_cast<double>(n) / 256;
    uint32_t s = 0;
    for (int i = 0; i < 256; ++i) {
        if (i == bg) continue;
        const double v = ((h[i] / 2) + static_cast<double>(s)) / d;
        // The cap keeps the conversion to a byte in range, even if the counts add up to more than
        // pixelCount.
        curve[i] = static_cast<unsigned char>(std::min(v, 255.0));
        s += h[i];
    }
    // The background was left out of the sums, so it borrows the value of the bin above, or of the
    // one below when it is bin 255.
    if (bg >= 0) curve[bg] = bg == 255 ? curve[254] : curve[bg + 1];
}

void LogarithmicCurve(unsigned char* curve) {
    // Set apart because the logarithm of 0 is not finite. Bin 1 also gives 0, and bin 16 gives
    // 127.
    curve[0] = 0;
    const double ln255 = std::log(255.0);
    for (int i = 1; i < 256; ++i) curve[i] = static_cast<unsigned char>(std::log(static_cast<double>(i)) * 255 / ln255);
}

void BuildBaseCurve(unsigned char* curve, const BrightnessBlock& block, const uint32_t* histogram,
                    int64_t pixelCount, int backgroundBin) {
    // Equalization wins when both flags are set; the histogram is used in that case only.
    if (block.settings[kBrEqualize]) {
        EqualizationCurve(curve, histogram, pixelCount, backgroundBin);
    } else if (block.settings[kBrLogarithmic]) {
        LogarithmicCurve(curve);
    } else {
        for (int i = 0; i < 256; ++i) curve[i] = static_cast<unsigned char>(i);
    }
}

void FillLevels(unsigned char* table, const unsigned char* curve, int inLow, int inHigh, int outLow,
                int outHigh) {
    FillLevelsOf(table, curve, inLow, inHigh, outLow, outHigh);
}

void FillLevels(uint32_t* table, const uint32_t* reference, int inLow, int inHigh, int outLow,
                int outHigh) {
    FillLevelsOf(table, reference, inLow, inHigh, outLow, outHigh);
}

void ApplyBrightnessContrast(unsigned char* table, int brightness, int contrast) {
    const BrightnessContrast bc(brightness, contrast);
    for (int i = 0; i < 256; ++i) table[i] = bc(table[i]);
}

void ApplyBrightnessContrastToColours(uint32_t* colours, int brightness, int contrast) {
    unsigned char map[256];
    for (int i = 0; i < 256; ++i) map[i] = static_cast<unsigned char>(i);
    ApplyBrightnessContrast(map, brightness, contrast);
    for (int i = 0; i < 256; ++i) {
        const uint32_t c = colours[i];
        // One map serves all three components, so RGB and BGR orders both work; the top byte comes
        // out zero.
        colours[i] = static_cast<uint32_t>(map[c & 0xFF]) | static_cast<uint32_t>(map[(c >> 8) & 0xFF]) << 8 |
                     static_cast<uint32_t>(map[(c >> 16) & 0xFF]) << 16;
    }
}

void BuildSingleBandTable(BrightnessBlock& b, const unsigned char* curve) {
    const int32_t* s = b.settings;
    FillLevels(b.table, curve, s[kBrInputLow], s[kBrInputHigh], s[kBrOutputLow], s[kBrOutputHigh]);
    ApplyBrightnessContrast(b.table, s[kBrBrightness], s[kBrContrast]);
}

// Nests the master's levels inside each channel's own range. Channel input 50..200 with master
// 51..204 gives 80..170. Brightness and contrast move the channel's value toward 100 by the
// master's percentage: 20 with master 50 gives 60. Sums below -100 are clamped later. The master's
// own table is not written.
void BuildTrueColourTables(BrightnessBlock* set, const unsigned char (*curves)[256]) {
    const int32_t* M = set[0].settings;
    const int X0 = Limit(M[kBrInputLow], 0, 255), X1 = Limit(M[kBrInputHigh], 0, 255);
    const int Y0 = Limit(M[kBrOutputLow], 0, 255), Y1 = Limit(M[kBrOutputHigh], 0, 255);
    const int B0 = Limit(M[kBrBrightness], -100, 100), C0 = Limit(M[kBrContrast], -100, 100);
    for (int k = 1; k < kBrightnessSetSize; ++k) {
        const int32_t* s = set[k].settings;
        const int x0 = Limit(s[kBrInputLow], 0, 256), x1 = Limit(s[kBrInputHigh], 0, 256);
        const int y0 = Limit(s[kBrOutputLow], 0, 255), y1 = Limit(s[kBrOutputHigh], 0, 255);
        const int bk = Limit(s[kBrBrightness], -100, 100), ck = Limit(s[kBrContrast], -100, 100);
        const int m = x0 + X0 * (x1 - x0) / 255;
        const int l = x1 - (255 - X1) * (x1 - x0) / 255;
        const int st = y0 + Y0 * (y1 - y0) / 255;
        const int e = y1 - (255 - Y1) * (y1 - y0) / 255;
        FillLevels(set[k].table, curves[k], m, l, st, e);
        ApplyBrightnessContrast(set[k].table, bk + (100 - bk) * B0 / 100, ck + (100 - ck) * C0 / 100);
    }
}

void BuildPaletteTables(PaletteBlock& b) {
    const int32_t* s = b.settings;
    FillLevels(b.palette, b.reference, s[kPalInputLow], s[kPalInputHigh], s[kPalOutputLow], s[kPalOutputHigh]);
    ApplyBrightnessContrastToColours(b.palette, s[kPalBrightness], s[kPalContrast]);
}

// Scales to the highest bin other than the background, which would otherwise flatten the rest; the
// background bar is then set to full height. With height 100 and a maximum of 400, a count of 100
// gives 25.
void HistogramBars(const uint32_t* counts, int height, int bg, int* bars) {
    uint32_t m = 0;
    for (int i = 0; i < 256; ++i)
        if (i != bg) m = std::max(m, counts[i]);
    // Avoids dividing by zero for an empty histogram.
    if (m == 0) m = 1;
    for (int i = 0; i < 256; ++i)
        bars[i] = static_cast<int>(static_cast<int64_t>(height) * counts[i] / m);
    if (bg >= 0 && bg < 256) bars[bg] = height;
}

// Sums the channels as seen after their input levels: each range is stretched over 0..255 and
// counts outside it are dropped. For 100..151 the step is 5, so bin 110 is added to master bin 50.
// Null channels and reversed ranges add nothing.
void CombineHistograms(uint32_t* master, const uint32_t* const* channels, const BrightnessBlock* set) {
    std::fill(master, master + 256, 0u);
    for (int k = 1; k < kBrightnessSetSize; ++k) {
        const uint32_t* c = channels[k - 1];
        if (!c) continue;
        const int x0 = Limit(set[k].settings[kBrInputLow], 0, 255);
        const int x1 = Limit(set[k].settings[kBrInputHigh], 0, 255);
        if (x1 < x0) continue;
        const double step = x1 > x0 ? 255.0 / (x1 - x0) : 0.0;
        double t = 0;
        for (int i = x0; i <= x1; ++i) {
            master[Limit(static_cast<int>(t), 0, 255)] += c[i];
            t += step;
        }
    }
}

// Returns 0 for the low marker, 1 for the high one; ties go to high. Where both coincide, a press
// below picks low, so that ordered markers can be pulled apart in either direction.
int PickLevelMarker(int v, int low, int high) {
    if (std::abs(v - low) < std::abs(v - high)) return 0;
    if (low == high && v < low) return 0;
    return 1;
}

// Stores the chosen marker and its strip for the rest of the drag; Value depends on that state, so
// Press must come first.
int LevelMarkerDrag::Press(int stripNumber, int v, const int* markers, int lowIndex, int highIndex, bool isOrdered) {
    strip = stripNumber;
    low = lowIndex;
    high = highIndex;
    ordered = isOrdered;
    if (!ordered) v = std::clamp(v, 0, 255);
    marker = PickLevelMarker(v, markers[low], markers[high]) == 0 ? low : high;
    return Value(v, markers);
}

int LevelMarkerDrag::Value(int v, const int* markers) const {
    if (!ordered) return std::clamp(v, 0, 255);
    // Ordered markers may meet but not cross: with 40 and 200, dragging the low one to 230 stops
    // at 200.
    if (marker == low) return std::min(std::max(v, 0), markers[high]);
    return std::min(std::max(v, markers[low]), 255);
}
