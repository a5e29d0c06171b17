/*
 * Turns the pixels of an area into one fill colour, packed as red + green * 256 + blue * 65536.
 * GetFillColor picks the method by name: "Constant" takes the colour from the parameters, while
 * the others build a 256-bin histogram of 8-bit grey levels with CalcHistRect and derive one level
 * from it. CalcStatistic fills a caller's histogram by the same pixel walk. Nothing is kept
 * between calls.
 */
#include "ShapeFill.h"

#include <cstring>

namespace {
// Copies one level into all three colour bytes: 0x12 becomes 0x121212. The mask keeps the level
// within a byte.
constexpr unsigned long grey(int v) {
    return static_cast<unsigned long>(v & 0xFF) * 0x010101UL;
}

// Without a region the whole rectangle counts.
bool belongs(const CRgn* region, int x, int y) {
    return !region || region->PtInRegion(x, y);
}
}  // namespace

void ShapeFillFunction::Constant(const CFillParameters* p, unsigned long* out) {
    *out = static_cast<unsigned long>(p->constRed & 0xFF) +
           static_cast<unsigned long>(p->constGreen & 0xFF) * 256UL +
           static_cast<unsigned long>(p->constBlue & 0xFF) * 65536UL;
}

// Expects one byte per pixel and rows of exactly width bytes without padding. It adds to hist, so
// the caller must clear the 256 bins first.
void ShapeFillFunction::CalcHistRect(const unsigned char* pixels, int width, int height,
                                     int64_t* hist, const CRgn* region) {
    for (int i = 0; i < height; ++i)
        for (int j = 0; j < width; ++j)
            if (belongs(region, j, i))
                ++hist[pixels[static_cast<size_t>(i) * static_cast<size_t>(width) + static_cast<size_t>(j)]];
}

int ShapeFillFunction::MaxHist(const int64_t* hist) {
    int result = 0;
    int64_t best = hist[0];
    for (int v = 0; v < 256; ++v) {
        // Using >= lets the higher level win a tie: equal peaks at 40 and 90 give 90.
        if (hist[v] >= best) result = v;
        if (hist[v] > best) best = hist[v];
    }
    return result;
}

int ShapeFillFunction::MinHist(const int64_t* hist) {
    int result = 0;
    int64_t smallest = hist[0];
    for (int v = 0; v < 256; ++v) {
        // The last of several equal minima wins, so an all-zero histogram yields 255. GetFillColor
        // therefore needs no separate test for an empty area here.
        if (hist[v] <= smallest) result = v;
        if (hist[v] < smallest) smallest = hist[v];
    }
    return result;
}

int ShapeFillFunction::MedianHist(const int64_t* hist) {
    int64_t total = 0;
    for (int v = 0; v < 256; ++v) total += hist[v];
    // -1 cannot be a level, so it tells the caller that there were no values.
    if (total == 0) return -1;
    // The lower median: the level holding the ((total + 1) / 2)-th value in order.
    const int64_t rank = (total + 1) / 2;
    int64_t seen = 0;
    // With counts 10:1, 20:1, 30:2 the total is 4 and the rank 2; the running sum reaches 2 at
    // level 20, which is returned.
    for (int v = 0; v < 256; ++v) {
        seen += hist[v];
        if (seen >= rank) return v;
    }
    return 255;
}

void ShapeFillFunction::GetFillColor(const unsigned char* pixels, const CFillParameters* p,
                                     const CRgn* region, int width, int height,
                                     unsigned long* out) {
    if (!p || !out) return;
    const CString& f = p->function;
    if (f == "Constant") {
        Constant(p, out);
        return;
    }
    const bool known = f == "Majority" || f == "Max" || f == "Mean" || f == "Min" ||
                       f == "Median" || f == "Minority" || f == "Perimeter Mean";
    // An unknown name leaves *out as the caller set it.
    if (!known) return;
    int64_t hist[256];
    std::memset(hist, 0, sizeof hist);
    if (pixels && width > 0 && height > 0) CalcHistRect(pixels, width, height, hist, region);
    int64_t count = 0;
    for (int v = 0; v < 256; ++v) count += hist[v];
    // An area without pixels: 255 for the choices among values, 0 for the others.
    if (f == "Majority") {
        *out = count ? grey(MaxHist(hist)) : grey(255);
    } else if (f == "Minority") {
        *out = grey(MinHist(hist));
    } else if (f == "Max") {
        int v = 0;
        for (int k = 0; k < 256; ++k)
            if (hist[k]) v = k;
        *out = grey(v);
    } else if (f == "Min") {
        int v = 255;
        for (int k = 255; k >= 0; --k)
            if (hist[k]) v = k;
        *out = grey(v);
    } else if (f == "Mean") {
        int64_t sum = 0;
        for (int k = 0; k < 256; ++k) sum += hist[k] * k;
        *out = grey(count ? static_cast<int>(sum / count) : 0);
    } else if (f == "Median") {
        const int v = MedianHist(hist);
        *out = grey(v < 0 ? 0 : v);
    } else {  // Perimeter Mean
        // Both limits are exclusive averages of the three channels: lower 10, 20, 30 and upper
        // 200, 210, 220 let levels 21 to 209 into the mean.
        const int low = (p->lower[0] + p->lower[1] + p->lower[2]) / 3;
        const int high = (p->upper[0] + p->upper[1] + p->upper[2]) / 3;
        int64_t sum = 0, n = 0;
        for (int k = 0; k < 256; ++k)
            if (k > low && k < high) {
                sum += hist[k] * k;
                n += hist[k];
            }
        *out = grey(n ? static_cast<int>(sum / n) : 0);
    }
}

void CAOIStatistic::CalcStatistic(const unsigned char* pixels, int width, int height, int kind,
                                  const CRgn* region, int, AOIStatisticInfo* info) {
    if (!info) return;
    info->width = width;
    info->height = height;
    // The size is reported for any kind, but counting needs kind 1 and adds to whatever the bins
    // already hold.
    if (kind != 1 || !pixels) return;
    for (int i = 0; i < height; ++i)
        for (int j = 0; j < width; ++j)
            if (belongs(region, j, i))
                ++info->channel[0].hist[pixels[static_cast<size_t>(i) * static_cast<size_t>(width) + static_cast<size_t>(j)]];
}
