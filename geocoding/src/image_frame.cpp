// Shared pieces of the geocoded image makers: raster matrices from tags, the fill value, the
// typed pixel store and the output georeference tags.
#include "ImageFrame.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "FileLayer.h"
#include "GeoTransform.h"
#include "MemoryMapRDP.h"
#include "Orthogen.h"
#include "PixelTypeTraits.h"
#include "RDPTagFunctions.h"

namespace {

bool read_tag(CMemoryMapRDP* map, int set, const char* path, int id, int size, void* out) {
    if (map) return map->GetTag(set, id, size, out) == 1;
    return path && GetSizeTag(path, 0, id) >= size && GetTag(path, 0, id, size, out) == 1;
}

// Ground points P1, P2, P3 of a north-up raster's corners and pixel points Q1, Q2, Q3.
TransformMatrix corner_matrix(const GeoCoordTag& c, double w, double h) {
    SPoint P1{c.c[1] * kDegreeFactor, c.c[0] * kDegreeFactor};
    SPoint P2{c.c[3] * kDegreeFactor, c.c[0] * kDegreeFactor};
    SPoint P3{c.c[1] * kDegreeFactor, c.c[4] * kDegreeFactor};
    SPoint Q1{0, 0}, Q2{w - 1, 0}, Q3{0, h - 1};
    TransformMatrix m{1, 0, 0, 1, 0, 0};
    CalculationTransform(&P1, &P2, &P3, &Q1, &Q2, &Q3, &m);
    return m;
}

int32_t read_i32(const unsigned char* p, int off) {
    int32_t v;
    std::memcpy(&v, p + off, 4);
    return v;
}

// DEM box (radians) of a corner record and coverage of the frame against it.
int coverage(const GeoCoordTag& c, const Kadr_Corners_Struct* frame, double* box) {
    if (!frame) return 0;
    const double west = c.c[1] * kDegreeFactor, east = c.c[3] * kDegreeFactor;
    const double south = c.c[4] * kDegreeFactor, north = c.c[0] * kDegreeFactor;
    PointStruct F[4], E[4] = {{west, north}, {east, north}, {west, south}, {east, south}}, o[4];
    for (int i = 0; i < 4; ++i) F[i] = {frame->c[2 * i + 1], frame->c[2 * i]};
    const int r = DEMcoverage(F, E, o);
    if (r && box) {
        box[0] = o[0].x;
        box[1] = o[1].x;
        box[2] = o[2].y;
        box[3] = o[0].y;
    }
    return r;
}

}  // namespace

int g_bDataFormatAccounting(const std::string& path, CMemoryMapRDP* map, int layerIndex,
                            GeoCoordTag* corners) {
    ProjectionParamTag p{};
    if (map) {
        if (map->GetTag(layerIndex, kProjectionParamTagId, sizeof p, &p) != 1) return 0;
    } else if (!read_tag(nullptr, 0, path.c_str(), kProjectionParamTagId, sizeof p, &p)) {
        return 0;
    }
    if (!ValidProjectionTag(&p, sizeof p)) return 0;
    char name[51] = {};
    std::memcpy(name, p.name, 50);
    if (std::strcmp(name, "Geographic") == 0) return 1;
    if (std::strcmp(name, "UTM") != 0 || !corners) return 0;
    CGeoTransform t;
    t.SetDefault();
    if (!t.SetProjectionSourceFromTag(&p)) return 0;
    if (!t.InitGeoParam()) return 0;
    const auto* block = static_cast<const PrjParamUTM*>(t.GetReferenceDataSource()->GetParam());
    int ok = 1;
    for (int i = 0; i < 4 && ok; ++i) {
        CoordStruct s{corners->c[2 * i], corners->c[2 * i + 1], 0, block ? block->zone : 0};
        t.SetGeoCoord(&s);
        if (!t.GeoConvert()) {
            ok = 0;
            break;
        }
        const CoordStruct* d = t.GetGeoCoordDest()->GetCoord();
        corners->c[2 * i] = d->first;
        corners->c[2 * i + 1] = d->second;
    }
    t.FreeGeoParam();
    return ok;
}

int COrthogen::DataFormatAccounting(const std::string& path, CMemoryMapRDP* map, int layerIndex,
                                    GeoCoordTag* corners) {
    return g_bDataFormatAccounting(path, map, layerIndex, corners);
}

int COrthogen::getTransformMatrix(CFileLayer& layer, CMemoryMapRDP* map, int set,
                                  TransformMatrix& matrix, GeoCoordTag* corners) {
    if (!map && !layer.IsOpen()) return 1;
    const char* path = map ? nullptr : layer.GetFileName();
    GeoCoordTag local;
    GeoCoordTag& c = corners ? *corners : local;
    if (!read_tag(map, set, path, kGeoCoordTagId, sizeof c, &c)) return map ? 4 : 2;
    if (!g_bDataFormatAccounting(map ? std::string() : std::string(path), map, set, &c))
        return map ? 5 : 3;
    unsigned char t303[24] = {};
    if (!read_tag(map, set, path, kFrameSizeTagId, 24, t303)) return map ? 7 : 6;
    TransformTagRecord t308;
    if (!read_tag(map, set, path, kTransformTagId, sizeof t308, &t308)) t308 = TransformTagRecord();
    TransformMatrix m1 = corner_matrix(c, read_i32(t303, 8), read_i32(t303, 12));
    CalcMultiplicationTransform(&m1, &t308.m, &matrix);
    return 0;
}

int COrthogen::dem_Tag(CFileLayer& layer, TransformMatrix& matrix, Kadr_Corners_Struct* frame,
                       double* box) {
    if (!layer.IsOpen()) return 0;
    const char* path = layer.GetFileName();
    GeoCoordTag c;
    if (!read_tag(nullptr, 0, path, kGeoCoordTagId, sizeof c, &c)) return 0;
    g_bDataFormatAccounting(path, nullptr, 0, &c);
    unsigned char t303[24] = {};
    read_tag(nullptr, 0, path, kFrameSizeTagId, 24, t303);
    TransformTagRecord t308;
    if (!read_tag(nullptr, 0, path, kTransformTagId, sizeof t308, &t308))
        t308 = TransformTagRecord();
    TransformMatrix m1 = corner_matrix(c, read_i32(t303, 8), read_i32(t303, 12));
    CalcMultiplicationTransform(&m1, &t308.m, &matrix);
    return coverage(c, frame, box);
}

int COrthogen::dem_Tag(CFileLayer& layer, CMemoryMapRDP* map, int set, TransformMatrix& matrix,
                       Kadr_Corners_Struct* frame, double* box) {
    GeoCoordTag c;
    if (getTransformMatrix(layer, map, set, matrix, &c) != 0) return 0;
    return coverage(c, frame, box);
}

int COrthogen::dem_TagMem(GeoCoordTag* corners, RDPImageTag* image, TransformMatrix& matrix,
                          Kadr_Corners_Struct* frame, double* box) {
    if (!corners || !image) return 0;
    matrix = corner_matrix(*corners, image->width, image->height);
    return coverage(*corners, frame, box);
}

FillValue ReadFillValue(const char* path) {
    StatsTag s;
    FillValue f;
    if (path && GetSizeTag(path, 0, 2) >= 16 && GetTag(path, 0, 2, sizeof s, &s) == 1 &&
        std::isfinite(s.min) && s.min != DBL_MAX) {
        f.value = s.min;
        f.has = true;
    }
    return f;
}

FillValue ReadFillValue(const CMemoryMapRDP& map, int set) {
    StatsTag s;
    FillValue f;
    if (map.GetTag(set, 2, 16, &s) == 1 && std::isfinite(s.min) && s.min != DBL_MAX) {
        f.value = s.min;
        f.has = true;
    }
    return f;
}

namespace {

template <class E>
E to_element(double v) {
    if constexpr (std::is_floating_point_v<E>) {
        return static_cast<E>(v);
    } else {
        if (!std::isfinite(v)) return 0;
        v = std::trunc(v);
        constexpr double lo = static_cast<double>(std::numeric_limits<E>::lowest());
        constexpr double hi = static_cast<double>(std::numeric_limits<E>::max());
        return static_cast<E>(std::clamp(v, lo, hi));
    }
}

}  // namespace

void StorePixel(void* row, int j, int type, double re, double im) {
    pixtype::Visit(type, [&](auto k) {
        using K = decltype(k);
        using E = typename K::E;
        unsigned char* p = static_cast<unsigned char*>(row) + static_cast<int64_t>(j) * K::kBytes;
        pixtype::Store<E>(p, to_element<E>(re));
        if constexpr (K::kComplex) pixtype::Store<E>(p + sizeof(E), to_element<E>(im));
    });
}

namespace {

void put_i32(unsigned char* p, int off, int32_t v) {
    std::memcpy(p + off, &v, 4);
}
void put_f64(unsigned char* p, int off, double v) {
    std::memcpy(p + off, &v, 8);
}
void put_name(unsigned char* p, int off, const char* s) {
    std::strncpy(reinterpret_cast<char*>(p + off), s, 49);
}

double wrap180(double d) {
    return d > 180 ? d - 360 : d;
}

}  // namespace

void SystemTags(const CGeoReferenceData& src, unsigned char* t1000, unsigned char* t1001) {
    const int code = src.GetProjection();
    std::memset(t1000, 0, 170);
    std::memset(t1001, 0, 136);
    put_i32(t1000, 0, 170);
    put_i32(t1000, 4, 1);
    put_i32(t1001, 0, 136);
    put_i32(t1001, 4, 1);
    CString name;
    src.GetEnProjectionName(name);
    put_name(t1000, 8, name.GetString());
    double scale = 1, lon0 = 0, lat0 = 0;
    int32_t fe = 0, fn = 0;
    const void* block = src.GetParam();
    if (code == 2 && block) {
        scale = 0;
        fn = static_cast<const PrjParamUTM*>(block)->zone;
    } else if ((code == 3 || code == 4) && block) {
        const auto* b = static_cast<const PrjParamTM*>(block);
        scale = code == 3 ? 1 : b->scale;
        lon0 = b->centralMeridian;
        lat0 = b->originLatitude;
        fe = b->falseEasting;
        fn = b->falseNorthing;
    } else if ((code == 5 || code == 6) && block) {
        const auto* b = static_cast<const PrjParamMercator*>(block);
        lon0 = b->longitude;
        lat0 = b->trueScaleLatitude;
        fe = b->falseEasting;
        fn = b->falseNorthing;
    }
    put_f64(t1000, 58, scale);
    put_f64(t1000, 66, lon0);
    put_f64(t1000, 74, lat0);
    put_i32(t1000, 82, fe);
    put_i32(t1000, 86, fn);
    CString datum, ellips;
    src.GetDatumName(datum);
    src.GetEllipsName(ellips);
    put_name(t1001, 8, datum.GetString());
    put_name(t1001, 58, ellips.GetString());
    double values[2] = {0, 0};
    short shifts[6] = {0, 0, 0, 0, 0, 0};
    src.GetGeoInfoA(values, shifts);
    put_f64(t1001, 108, values[0] / 1000);
    put_f64(t1001, 116, values[1]);
    std::memcpy(t1001 + 124, shifts, sizeof shifts);
}

OutputTags MakeOutputTags(const ImgFilesStruct& files, int W, int H, CGeoTransform* transform,
                          bool geographicCorners, int pixelType) {
    OutputTags t;
    std::memset(&t, 0, sizeof t);
    const ImgFrameStruct& f = files.frame;
    CGeoReferenceData* src = transform ? transform->GetReferenceDataSource() : nullptr;
    const int code = src ? src->GetProjection() : 1;
    double N, S, Wd, Ed;
    if (geographicCorners || code == 1) {
        Wd = wrap180(f.left / kDegreeFactor);
        Ed = wrap180(Wd + (W - 1) * f.step2 / kDegreeFactor);
        N = f.top / kDegreeFactor;
        S = N - (H - 1) * f.step1 / kDegreeFactor;
    } else {
        Wd = f.left;
        Ed = Wd + (W - 1) * f.step2;
        N = f.top;
        S = N - (H - 1) * f.step1;
    }
    put_i32(t.t302, 0, 72);
    put_i32(t.t302, 4, 1);
    const double c[8] = {N, Wd, N, Ed, S, Wd, S, Ed};
    std::memcpy(t.t302 + 8, c, sizeof c);
    put_i32(t.t303, 0, 24);
    put_i32(t.t303, 4, 1);
    put_i32(t.t303, 8, W);
    put_i32(t.t303, 12, H);
    put_i32(t.t1000, 0, 170);
    put_i32(t.t1000, 4, 1);
    put_i32(t.t1001, 0, 136);
    put_i32(t.t1001, 4, 1);
    if (src) {
        SystemTags(*src, t.t1000, t.t1001);
    } else {
        put_name(t.t1000, 8, "Geographic");
        const double a = files.record.semimajor, b = files.record.semiminor;
        put_name(t.t1001, 8, "WGS 84");
        put_name(t.t1001, 58, "WGS 84");
        put_f64(t.t1001, 108, a);
        put_f64(t.t1001, 116, a != b ? a / (a - b) : 0);
    }
    put_i32(t.t0, 0, 24);
    put_i32(t.t0, 4, W);
    put_i32(t.t0, 8, H);
    put_i32(t.t0, 12, pixelType);
    put_i32(t.t0, 16, 0);
    put_i32(t.t0, 20, 1);
    return t;
}

int WriteOutputTags(const char* path, const OutputTags& t, bool with1000) {
    if (SetTag(path, 0, kGeoCoordTagId, 72, t.t302) != 1) return 0;
    if (SetTag(path, 0, kFrameSizeTagId, 24, t.t303) != 1) return 0;
    if (!with1000) return 1;
    if (SetTag(path, 0, kProjectionParamTagId, 170, t.t1000) != 1) return 0;
    return SetTag(path, 0, kDatumParamTagId, 136, t.t1001) == 1 ? 1 : 0;
}

void StoreOutputTags(CMemoryMapRDP& map, const OutputTags& t) {
    map.SetTag(0, kGeoCoordTagId, 72, t.t302);
    map.SetTag(0, kFrameSizeTagId, 24, t.t303);
    map.SetTag(0, kProjectionParamTagId, 170, t.t1000);
    map.SetTag(0, kDatumParamTagId, 136, t.t1001);
    map.SetTag(0, 0, 24, t.t0);
}
