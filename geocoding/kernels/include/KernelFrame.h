#pragma once
// What every geocoding kernel run shares: aligned buffers, the per-thread record with its
// statistics accumulators, loading of a source raster into memory, the georeference tags of
// the output grid and the statistics written into an output.
//
// AlignedArray<T>: an owned block whose access pointer lies on a 2^k-byte boundary
// (2 <= k <= 10; other k: no alignment). Allocate(count <= 0) leaves it empty.
//
// KernelContext: one per thread of a run; geo is the sensor model's per-thread record (time,
// ground point, line and pixel), acc the accumulators (0 output, 1 auxiliary output, 4
// incidence, 5 slope). An accumulator counts only the cells it is given.
//
// LoadSourceRaster: a map is used in place (selector 0 the whole map, else its subset
// window); a layer is read whole into the buffer (rows LineSize apart). Null for a layer that
// is not open or an empty raster. Strides are in pixels.
//
// Output tags: FillOutputGeoTags makes 302 (degrees, centres of the corner cells, longitudes
// folded into (-180, 180]), 303, 1000 ("Geographic") and completes an empty datum record as
// WGS 84 from the run's ellipsoid. SetGeoTagsOnFile stores the four in a file (stops at the
// first failure, 0) and then in the map when one is given; SaveMapWithGeoTags stores them in
// the map and saves it.
#include <cstdint>
#include <vector>

#include "GeoReferenceData.h"
#include "KernelSettings.h"
#include "RDPTags.h"
#include "RasterTransform.h"
#include "ThreadContext.h"

class CFileLayer;
class CMemoryMapRDP;
class CMeterInfoBase;

template <class T>
class AlignedArray {
public:
    AlignedArray() = default;
    AlignedArray(int64_t count, int alignPow) { Allocate(count, alignPow); }
    ~AlignedArray() { Free(); }
    AlignedArray(const AlignedArray&) = delete;
    AlignedArray& operator=(const AlignedArray&) = delete;

    void Allocate(int64_t count, int alignPow) {
        Free();
        if (count <= 0) return;
        const bool align = alignPow >= 2 && alignPow <= 10;
        const int64_t b = align ? (int64_t{1} << alignPow) : 0;
        const int64_t extra =
            align ? (b + static_cast<int64_t>(sizeof(T)) - 1) / static_cast<int64_t>(sizeof(T)) : 0;
        raw_ = new T[static_cast<size_t>(count + extra)]();
        data_ = raw_;
        if (align) {
            const auto p = reinterpret_cast<uintptr_t>(raw_);
            const auto q = (p + static_cast<uintptr_t>(b) - 1) & ~static_cast<uintptr_t>(b - 1);
            data_ = reinterpret_cast<T*>(q);
        }
        count_ = count;
    }
    void Free() {
        delete[] raw_;
        raw_ = data_ = nullptr;
        count_ = 0;
    }
    T* Data() const { return data_; }
    T* Raw() const { return raw_; }
    int64_t Count() const { return count_; }
    T& operator[](int64_t i) const { return data_[i]; }

private:
    T* raw_ = nullptr;
    T* data_ = nullptr;
    int64_t count_ = 0;
};

struct KernelAccumulator {
    double min = 0, max = 0, sum = 0, sq = 0;
    int64_t n = 0;
    void Add(double v) {
        if (n == 0 || v < min) min = v;
        if (n == 0 || v > max) max = v;
        sum += v;
        sq += v * v;
        ++n;
    }
    void Merge(const KernelAccumulator& o) {
        if (o.n == 0) return;
        if (n == 0 || o.min < min) min = o.min;
        if (n == 0 || o.max > max) max = o.max;
        sum += o.sum;
        sq += o.sq;
        n += o.n;
    }
};

constexpr int kAccOutput = 0;
constexpr int kAccAux = 1;
constexpr int kAccIncidence = 4;
constexpr int kAccSlope = 5;

struct KernelContext {
    ThreadContext geo;
    double demHeight = 0;  // metres: elevation model plus geoid of the current cell
    KernelAccumulator acc[6];
    int64_t count = 0;  // cells of the extra-map layover count
};

// Per-thread start: time at the frame centre, ground point at the default height, empty
// accumulators.
void InitThreadContexts(KernelContext* contexts, int count, double startTime,
                        const Geocod_Data_Struct* record);

void* LoadSourceRaster(CFileLayer* layer, CMemoryMapRDP* map, int selector,
                       AlignedArray<unsigned char>& buffer, int64_t* width, int64_t* stride,
                       int64_t* height, CMeterInfoBase* meter);

// Ground-to-pixel matrix of an elevation model (longitude, latitude in radians to column,
// row) from its tags 302, 303 and 308 (a map's set selector, else the layer's file): 0 when
// built, else the failing step (1 nothing open, 2/4 no tag 302, 6/7 no tag 303, 3 unusable).
int ElevationTransform(CFileLayer* layer, CMemoryMapRDP* map, int selector, TransformMatrix& m);

struct OutputGeoTags {
    GeoCoordTag t302;
    FrameSizeTag t303;
    ProjectionParamTag t1000;
};

void FillOutputGeoTags(OutputGeoTags& tags, const ImgFilesStruct& settings, int64_t width,
                       int64_t height, DatumParamTag& datum);
int SetGeoTagsOnFile(const char* path, const OutputGeoTags& tags, const DatumParamTag& datum,
                     CMemoryMapRDP* map, int selector);
void SetGeoTagsOnMap(CMemoryMapRDP* map, const OutputGeoTags& tags, const DatumParamTag& datum);
int SaveMapWithGeoTags(const char* path, CMemoryMapRDP* map, int threads, CMeterInfoBase* meter,
                       const OutputGeoTags& tags, const DatumParamTag& datum, const char* text,
                       int flag);

// Statistics record of the counted cells (ready 1; a raster without counted cells gets
// min = max = mean = dev = 0).
StatsTag MakeStats(const KernelAccumulator& acc);
KernelAccumulator MergeAccumulators(const KernelContext* contexts, int count, int block);
// Stores the statistics as tag 2 of the map, or into the layer's record with the close state
// that keeps them (the layer computes histogram and previews when it closes).
void StoreStatistics(CFileLayer* layer, CMemoryMapRDP* map, const StatsTag& stats);
