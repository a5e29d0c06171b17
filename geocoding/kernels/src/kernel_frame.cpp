// Run frame of the geocoding kernels: thread records, source loading, output tags and
// statistics.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "FileLayer.h"
#include "GeoTransform.h"
#include "KernelFrame.h"
#include "MemoryMapRDP.h"
#include "MeterInfo.h"
#include "RDPTagFunctions.h"

// Prepares and finishes a kernel run around its row loop: worker threads get fresh contexts,
// source rasters become plain memory, and the output frame and accumulated pixel sums become tags.
// Where a function takes both a layer and a map, the map wins. FillOutputGeoTags has to run before
// the functions that write its tags, and it may also complete the caller's datum. Statistics pass
// from the per-thread accumulators through MergeAccumulators and MakeStats to StoreStatistics.
void InitThreadContexts(KernelContext* contexts, int count, double startTime,
                        const Geocod_Data_Struct* record) {
    for (int i = 0; i < count; ++i) {
        KernelContext& c = contexts[i];
        c = KernelContext{};
        c.geo.time = startTime + 0.5 * record->image_duration;
        c.geo.point.height = record->target_height;
        // An empty range: the first row compared with it becomes both minimum and maximum.
        c.geo.minRow = INT32_MAX;
        c.geo.maxRow = INT32_MIN;
    }
}

// A map is used in place, so the result points into it and buffer stays untouched. A layer is read
// whole into buffer, which must then outlive the returned pointer. The stride comes back in
// pixels, not bytes. On null the sizes may already have been overwritten.
void* LoadSourceRaster(CFileLayer* layer, CMemoryMapRDP* map, int selector,
                       AlignedArray<unsigned char>& buffer, int64_t* width, int64_t* stride,
                       int64_t* height, CMeterInfoBase* meter) {
    if (map) {
        if (!map->ppGetData() || map->iGetBytesPerPixel() <= 0) return nullptr;
        const int w = selector ? 1 : 0;
        *width = map->i64GetW(w);
        *height = map->i64GetH(w);
        *stride = map->i64GetStride() / map->iGetBytesPerPixel();
        if (*width <= 0 || *height <= 0) return nullptr;
        return map->pbGetRow(w, 0);
    }
    if (!layer || !layer->IsOpen()) return nullptr;
    *width = layer->Width();
    *height = layer->Height();
    *stride = layer->LineSize() / std::max(1, layer->PixelSize());
    buffer.Free();
    const int64_t bytes = int64_t{layer->LineSize()} * *height;
    if (bytes < 1) return nullptr;
    buffer.Allocate(bytes + 65, 5);
    const int64_t h = *height;
    // 250 rows give a step of 2; the floor of 1 keeps r % step from dividing by zero on short
    // rasters.
    const int64_t step = std::max<int64_t>(1, h / 100);
    if (meter) {
        meter->SetText("Loading data from the source file");
        meter->SetRange(0, static_cast<int>(h));
        meter->SetPos(0);
    }
    for (int64_t r = 0; r < h; ++r) {
        layer->ReadRow(buffer.Data() + r * layer->LineSize(), 0, static_cast<int>(r),
                       layer->Width());
        if (meter && r % step == 0) meter->SetPos(static_cast<int>(r));
    }
    return buffer.Data();
}

namespace {

constexpr double kRadToDeg = 180.0 / std::numbers::pi;

// The result lies in (-180, 180]: 190 becomes -170, and -180 becomes 180.
double FoldLongitude(double deg) {
    while (deg > 180) deg -= 360;
    while (deg <= -180) deg += 360;
    return deg;
}

void SetName(char* field, const char* text) {
    std::memset(field, 0, 50);
    std::strncpy(field, text, 49);
}

}  // namespace

void FillOutputGeoTags(OutputGeoTags& tags, const ImgFilesStruct& s, int64_t width, int64_t height,
                       DatumParamTag& datum) {
    const ImgFrameStruct& f = s.frame;
    const double left = FoldLongitude(f.left * kRadToDeg);
    // Corners are the positions of the first and last pixels, hence width - 1. From 170 degrees,
    // 201 columns of 0.1 degree end at 190, folded to -170.
    const double right = FoldLongitude(left + static_cast<double>(width - 1) * f.step2 * kRadToDeg);
    const double top = f.top * kRadToDeg;
    const double bottom = top - static_cast<double>(height - 1) * f.step1 * kRadToDeg;
    tags.t302 = GeoCoordTag{};
    // Latitude, longitude pairs in the order top left, top right, bottom left, bottom right;
    // ElevationTransform reads the same order back.
    const double c[8] = {top, left, top, right, bottom, left, bottom, right};
    std::memcpy(tags.t302.c, c, sizeof c);
    tags.t303 = FrameSizeTag{};
    tags.t303.width = static_cast<int32_t>(width);
    tags.t303.height = static_cast<int32_t>(height);
    std::memset(&tags.t1000, 0, sizeof tags.t1000);
    tags.t1000.size = sizeof(ProjectionParamTag);
    tags.t1000.version = 1;
    SetName(tags.t1000.name, CGeoTransform::ms_apc[0]);
    // If either name is missing the whole datum is replaced, so names and axes cannot come from
    // different sources.
    if (datum.datumName[0] == 0 || datum.ellipsName[0] == 0) {
        std::memset(&datum, 0, sizeof datum);
        datum.size = sizeof(DatumParamTag);
        datum.version = 1;
        SetName(datum.datumName, "WGS 84");
        SetName(datum.ellipsName, "WGS 84");
        const double a = s.record.semimajor, b = s.record.semiminor;
        datum.axisKm = a;
        // Equal axes would divide by zero, so a sphere is stored as 0. Axes of 6378.137 and
        // 6356.752 give about 298.25.
        datum.invFlattening = a != b ? a / (a - b) : 0;
    }
    if (datum.size != static_cast<int32_t>(sizeof(DatumParamTag)))
        datum.size = sizeof(DatumParamTag);
}

// Stops at the first tag the file refuses; tags written before it stay there. The map is touched
// only after all four file tags succeeded.
int SetGeoTagsOnFile(const char* path, const OutputGeoTags& tags, const DatumParamTag& datum,
                     CMemoryMapRDP* map, int selector) {
    if (!path || !*path) return 0;
    if (!SetTag(path, kGeoCoordTagId, sizeof tags.t302, &tags.t302)) return 0;
    if (!SetTag(path, kFrameSizeTagId, sizeof tags.t303, &tags.t303)) return 0;
    if (!SetTag(path, kProjectionParamTagId, sizeof tags.t1000, &tags.t1000)) return 0;
    if (!SetTag(path, kDatumParamTagId, sizeof datum, &datum)) return 0;
    if (map) {
        map->SetTag(selector, kGeoCoordTagId, sizeof tags.t302, &tags.t302);
        map->SetTag(selector, kFrameSizeTagId, sizeof tags.t303, &tags.t303);
        map->SetTag(selector, kProjectionParamTagId, sizeof tags.t1000, &tags.t1000);
        map->SetTag(selector, kDatumParamTagId, sizeof datum, &datum);
    }
    return 1;
}

void SetGeoTagsOnMap(CMemoryMapRDP* map, const OutputGeoTags& tags, const DatumParamTag& datum) {
    map->SetTag(0, kGeoCoordTagId, sizeof tags.t302, &tags.t302);
    map->SetTag(0, kFrameSizeTagId, sizeof tags.t303, &tags.t303);
    map->SetTag(0, kProjectionParamTagId, sizeof tags.t1000, &tags.t1000);
    map->SetTag(0, kDatumParamTagId, sizeof datum, &datum);
}

int SaveMapWithGeoTags(const char* path, CMemoryMapRDP* map, int threads, CMeterInfoBase* meter,
                       const OutputGeoTags& tags, const DatumParamTag& datum, const char* text,
                       int flag) {
    if (!map || !path || !*path) return 0;
    // Tags go onto the map before the save so that they are there when it is written; they stay on
    // it if saving fails.
    SetGeoTagsOnMap(map, tags, datum);
    return map->bSaveCMemoryMapRDP(path, threads, meter, text, flag) ? 1 : 0;
}

StatsTag MakeStats(const KernelAccumulator& a) {
    StatsTag s;
    s.stats_ready = 1;
    if (a.n == 0) {
        s.min = s.max = s.mean = s.dev = 0;
        return s;
    }
    const double n = static_cast<double>(a.n);
    s.min = a.min;
    s.max = a.max;
    s.mean = a.sum / n;
    // Rounding can push the difference slightly below zero for constant images; fabs keeps the
    // root from giving NaN. Values 1 and 3 give a mean of 2 and a deviation of sqrt(10 / 2 - 4) =
    // 1.
    s.dev = std::sqrt(std::fabs(a.sq / n - s.mean * s.mean));
    return s;
}

KernelAccumulator MergeAccumulators(const KernelContext* contexts, int count, int block) {
    KernelAccumulator all;
    for (int i = 0; i < count; ++i) all.Merge(contexts[i].acc[block]);
    return all;
}

void StoreStatistics(CFileLayer* layer, CMemoryMapRDP* map, const StatsTag& stats) {
    if (map) {
        map->SetTag(0, kRDPTagStats, sizeof stats, &stats);
        return;
    }
    if (!layer || !layer->IsOpen()) return;
    StatsTag& t = layer->rGetStatsTag();
    t.stats_ready = 1;
    t.min = stats.min;
    t.max = stats.max;
    t.mean = stats.mean;
    t.dev = stats.dev;
    // Running statistics without the whole-image mark: the layer keeps them as they are.
    layer->SetCloseState((layer->dwGetCloseState() | FL_STATE_RUNNING) & ~DWORD{FL_STATE_WHOLE});
}
