#pragma once
// Area fill: one fill value computed from the 8-bit pixels under an area's bounding box.
// The block is width x height bytes, top row first; pixel (j, i) belongs to the area when
// the region (in block coordinates) holds it. The constant function yields an RGB colour,
// every statistic a grey v * 0x010101.
//
// CFillParameters (FillParameters.h): the function name and the numbers of the "Fill AOI" dialog.
// CAOIStatistic: the histogram of an area for tool modules.
#include <cstdint>

#include "FillParameters.h"
#include "plat/mfc/cstring.h"
#include "plat/ui/region.h"

class ShapeFillFunction {
public:
    virtual ~ShapeFillFunction() = default;
    // Writes the fill value of p's function into out; an unknown name leaves out as it was.
    void GetFillColor(const unsigned char* pixels, const CFillParameters* p, const CRgn* region,
                      int width, int height, unsigned long* out);

protected:
    void Constant(const CFillParameters* p, unsigned long* out);
    void CalcHistRect(const unsigned char* pixels, int width, int height, int64_t* hist,
                      const CRgn* region);
    // The highest value among those with the largest count.
    int MaxHist(const int64_t* hist);
    // The highest value among those with the smallest count; values that do not occur count 0
    // and take part, so any absent level wins over every present one.
    int MinHist(const int64_t* hist);
    // The median level of the histogram; -1 for an empty one.
    int MedianHist(const int64_t* hist);
};

struct AOIStatisticChannel {
    int32_t hist[256];
    double minimum, maximum, mean, deviation;
};

struct AOIStatisticInfo {
    AOIStatisticChannel channel[4];
    int32_t width;
    int32_t height;
};

class CAOIStatistic {
public:
    virtual ~CAOIStatistic() = default;
    // Stores the size; kind 1 also adds the histogram of the belonging pixels to channel 0.
    void CalcStatistic(const unsigned char* pixels, int width, int height, int kind,
                       const CRgn* region, int unused, AOIStatisticInfo* info);
    void SetConstColor(unsigned long*, AOIStatisticInfo*) {}
};
