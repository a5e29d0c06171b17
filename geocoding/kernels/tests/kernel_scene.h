#pragma once
// A small SAR scene of known geometry for the kernel tests: the synthetic orbit of the
// sensor-model tests with a frame of 201 lines by 201 samples, rasters written as internal
// raster files, and an output grid around the scene centre.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "FileLayer.h"
#include "GeoKernels.h"
#include "MemoryMapRDP.h"
#include "Orthogen.h"
#include "PixelTypeTraits.h"
#include "RDPTagFunctions.h"
#include "RasterTransform.h"
#include "TempDir.h"
#include "../../tests/synthetic_record.h"

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180;

inline Geocod_Data_Struct SmallRecord() {
    Geocod_Data_Struct r = SyntheticRecord();
    r.num_lines = 201;
    r.num_samples = 201;
    r.image_duration = (r.num_lines - 1) / r.line_rate;
    r.target_height = 0;
    return r;
}

// Pixel values of a raster: re and im of pixel (x, y).
using PixelFn = std::function<void(int x, int y, double& re, double& im)>;

struct RasterRecipe {
    int type = 7;
    int width = 0, height = 0;
    PixelFn value;
    bool stats = true;  // tag 2 with statsMin
    double statsMin = 0;
    double statsMax = 255;
    const GeoCoordTag* corners = nullptr;  // tags 302 and 303
    const RFM_Struct* rpc = nullptr;       // tag 310
};

inline void FillMap(CMemoryMapRDP& m, const RasterRecipe& s) {
    m.bCreateDataOfType(s.width, s.height, s.type, 5);
    pixtype::Visit(s.type, [&](auto k) {
        using K = decltype(k);
        using E = typename K::E;
        for (int y = 0; y < s.height; ++y) {
            E* row = static_cast<E*>(m.pGetRow(y));
            for (int x = 0; x < s.width; ++x) {
                double re = 0, im = 0;
                if (s.value) s.value(x, y, re, im);
                if constexpr (K::kComplex) {
                    row[2 * x] = pixtype::Saturate<E>(re);
                    row[2 * x + 1] = pixtype::Saturate<E>(im);
                } else {
                    row[x] = pixtype::Saturate<E>(re);
                }
            }
        }
    });
    if (s.stats) {
        StatsTag st;
        st.stats_ready = 1;
        st.min = s.statsMin;
        st.max = s.statsMax;
        st.mean = (s.statsMin + s.statsMax) / 2;
        m.SetTag(0, kRDPTagStats, sizeof st, &st);
    }
    if (s.corners) {
        m.SetTag(0, kGeoCoordTagId, sizeof *s.corners, s.corners);
        FrameSizeTag t303;
        t303.width = s.width;
        t303.height = s.height;
        m.SetTag(0, kFrameSizeTagId, sizeof t303, &t303);
    }
    if (s.rpc) {
        RFMTag t;
        t.data = *s.rpc;
        m.SetTag(0, kRFMTagId, sizeof t, &t);
    }
}

inline std::string WriteRaster(const std::string& path, const RasterRecipe& s) {
    CMemoryMapRDP m;
    FillMap(m, s);
    std::vector<TagMemInfo> none;
    if (m.iWriteRDP(path.c_str(), 0, 0, 1, 1, &none, nullptr) != 0) return {};
    return path;
}

// The values of a raster file, row by row, as (re, im) pairs.
struct RasterValues {
    int width = 0, height = 0, type = 0;
    std::vector<double> re, im;
    double Re(int x, int y) const { return re[static_cast<size_t>(y) * width + x]; }
    double Im(int x, int y) const { return im[static_cast<size_t>(y) * width + x]; }
};

inline RasterValues ReadValues(const CMemoryMapRDP& m) {
    RasterValues v;
    v.width = static_cast<int>(m.i64GetW());
    v.height = static_cast<int>(m.i64GetH());
    v.type = m.iGetType();
    v.re.resize(static_cast<size_t>(v.width) * v.height);
    v.im = v.re;
    pixtype::Visit(v.type, [&](auto k) {
        using K = decltype(k);
        using E = typename K::E;
        for (int y = 0; y < v.height; ++y) {
            const E* row = static_cast<const E*>(m.pGetRow(y));
            for (int x = 0; x < v.width; ++x) {
                const size_t i = static_cast<size_t>(y) * v.width + x;
                if constexpr (K::kComplex) {
                    v.re[i] = row[2 * x];
                    v.im[i] = row[2 * x + 1];
                } else {
                    v.re[i] = row[x];
                }
            }
        }
    });
    return v;
}

inline RasterValues ReadValues(const std::string& path) {
    CMemoryMapRDP m;
    if (m.iRDPOpenAndLoad(path.c_str(), 0, nullptr) != 0) return {};
    return ReadValues(m);
}

// The scene: record, prepared model, settings with an output grid of W x H cells.
struct Scene {
    Geocod_Data_Struct rec = SmallRecord();
    COrthogen model;
    ImgFilesStruct files;
    DatumParamTag datum{};
    double latC = 0, lonC = 0;  // ground point of the frame centre, radians
    int W = 80, H = 80;

    explicit Scene(double latStepDeg = 2e-4, double lonStepDeg = 3e-4, int w = 80, int h = 80)
        : W(w), H(h) {
        COrthogen forward;
        const Geopoint c = forward.Calculate_Ground_Pos(100, 100, &rec);
        latC = c.latitude;
        lonC = c.longitude;
        model.InitLagrange(0, rec);
        model.SetGeocodMode(1);
        files.record = rec;
        files.order = 7;
        files.frame.top = latC + (H - 1) / 2.0 * latStepDeg * kDeg;
        files.frame.left = lonC - (W - 1) / 2.0 * lonStepDeg * kDeg;
        files.frame.step1 = latStepDeg * kDeg;
        files.frame.step2 = lonStepDeg * kDeg;
        files.frame.extent1 = (H - 1) * files.frame.step1;
        files.frame.extent2 = (W - 1) * files.frame.step2;
    }

    double Lat(int row) const { return files.frame.top - row * files.frame.step1; }
    double Lon(int col) const { return files.frame.left + col * files.frame.step2; }

    // Tag 302 of a raster laid on exactly the output grid, with margin cells more on every
    // side.
    GeoCoordTag GridCorners(int margin = 0) const {
        GeoCoordTag t;
        const double top = Lat(-margin) / kDeg, bottom = Lat(H - 1 + margin) / kDeg;
        const double left = Lon(-margin) / kDeg, right = Lon(W - 1 + margin) / kDeg;
        const double c[8] = {top, left, top, right, bottom, left, bottom, right};
        std::memcpy(t.c, c, sizeof c);
        return t;
    }

    // Geocoding of layers (or maps) through the entry point; empty layers where null.
    int Run(bool ortho, CFileLayer& in, CFileLayer* dem, CFileLayer& out, CFileLayer* aux,
            int optionWord = 0, int useRpc = 0, CMemoryMapRDP* inMap = nullptr,
            CMemoryMapRDP* outMap = nullptr, CMemoryMapRDP* demMap = nullptr,
            CMemoryMapRDP* auxMap = nullptr, int threads = 4, int frameUnits = 1) {
        CFileLayer none1, none2, none3;
        CFileLayer& d = dem ? *dem : none1;
        CFileLayer& x = aux ? *aux : none2;
        if (ortho)
            return model.Orthorectification_Ex_OpenMP(
                in, inMap, 0, d, demMap, 0, out, outMap, x, auxMap, none3, nullptr, files, datum,
                threads, nullptr, nullptr, frameUnits, optionWord, useRpc);
        return model.Geocoding_OpenMP(in, inMap, 0, d, demMap, 0, out, outMap, x, auxMap, none3,
                                      nullptr, files, datum, threads, nullptr, nullptr, frameUnits,
                                      optionWord, useRpc);
    }
};

inline bool OpenLayer(CFileLayer& layer, const std::string& path) {
    return layer.Open(path.c_str(), 1, 0, GENERIC_READ) == 1;
}

inline bool CreateLayer(CFileLayer& layer, const std::string& path, int w, int h, int type) {
    return layer.Create(path.c_str(), w, h, type, 1, FL_CLOSE_STATS | FL_CLOSE_HIST) == 1;
}
