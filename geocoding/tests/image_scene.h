#pragma once
// A small scene for the image makers: a 200 x 201 slant-range frame of the synthetic orbit,
// its geographic output grid of 100 x 100 pixels, and input rasters with a bright target.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "FileLayer.h"
#include "ImageFrame.h"
#include "Orthogen.h"
#include "PixelTypeTraits.h"
#include "RDPTagFunctions.h"
#include "TempDir.h"
#include "synthetic_record.h"

constexpr int kInW = 200, kInH = 201, kOutN = 100;
constexpr int kTargetLine = 100, kTargetPixel = 80;

inline Geocod_Data_Struct SceneRecord() {
    Geocod_Data_Struct r = SyntheticRecord();
    r.num_lines = kInH;
    r.num_samples = kInW;
    r.image_duration = (r.num_lines - 1) / r.line_rate;
    return r;
}

struct Scene : ::testing::Test {
    TempDir dir;
    COrthogen model;
    ImgFilesStruct files;
    Kadr_Corners_Struct corners{};

    void SetUp() override {
        files.record = SceneRecord();
        model.InitLagrange(0, files.record);
        ASSERT_EQ(model.Calculate_Kadr_Corners(&files.record, &corners, nullptr), 1);
        Calculate_Image_Frame(&corners, &files.frame, 1);
        files.frame.step1 = files.frame.extent1 / (kOutN - 1);
        files.frame.step2 = files.frame.extent2 / (kOutN - 1);
        files.output = dir.File("out.rdp");
    }

    // Input raster: background value, a 5 x 5 target of value peak around the target pixel.
    std::string MakeInput(int type = 4, double background = 10, double peak = 1000,
                          bool stats = true, int w = kInW, int h = kInH) {
        const std::string p = dir.File("in.rdp");
        CFileLayer l(nullptr);
        EXPECT_NE(l.Create(p.c_str(), w, h, type, 273, stats ? 7 : 0), 0);
        std::vector<unsigned char> row(size_t(w) * pixtype::BytesPerPixel(type));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool t = std::abs(y - kTargetLine) <= 2 && std::abs(x - kTargetPixel) <= 2;
                StorePixel(row.data(), x, type, t ? peak : background, 0);
            }
            l.WriteRow(row.data(), 0, y, w, stats ? 1 : 0);
        }
        l.Close();
        return p;
    }

    // Expected output position (column, row) of an input line and pixel at height 0.
    void Expected(double line, double pixel, double* col, double* row) {
        COrthogen o;
        const Geopoint g = o.Calculate_Ground_Pos(line, pixel, &files.record);
        double lon = g.longitude;
        while (lon < 0) lon += 2 * 3.14159265358979323846;
        *col = (lon - files.frame.left) / files.frame.step2;
        *row = (files.frame.top - g.latitude) / files.frame.step1;
    }

    static std::vector<double> ReadAll(const std::string& path, int* w = nullptr,
                                       int* h = nullptr) {
        CFileLayer l(nullptr);
        EXPECT_NE(l.Open(path.c_str(), 272, 0, 0x80000000), 0);
        std::vector<double> v(size_t(l.Width()) * l.Height());
        std::vector<unsigned char> row(l.LineSize());
        for (int y = 0; y < l.Height(); ++y) {
            l.ReadRow(row.data(), 0, y, l.Width());
            pixtype::Visit(l.Type(), [&](auto k) {
                using K = decltype(k);
                for (int x = 0; x < l.Width(); ++x)
                    v[size_t(y) * l.Width() + x] = pixtype::Value<K>(row.data(), x);
            });
        }
        if (w) *w = l.Width();
        if (h) *h = l.Height();
        l.Close();
        return v;
    }

    // Centroid (column, row) of the pixels above threshold; false when there are none.
    static bool Centroid(const std::vector<double>& v, int w, double threshold, double* col,
                         double* row) {
        double sx = 0, sy = 0, n = 0;
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i] > threshold) {
                sx += i % w;
                sy += i / w;
                ++n;
            }
        if (n == 0) return false;
        *col = sx / n;
        *row = sy / n;
        return true;
    }

    static void WriteCorners(const std::string& path, double n, double w, double s, double e) {
        GeoCoordTag c;
        const double v[8] = {n, w, n, e, s, w, s, e};
        std::memcpy(c.c, v, sizeof v);
        ASSERT_EQ(SetTag(path.c_str(), 0, kGeoCoordTagId, 72, &c), 1);
    }
    static void WriteFrameSize(const std::string& path, int w, int h) {
        const int32_t t[6] = {24, 1, w, h, 0, 0};
        ASSERT_EQ(SetTag(path.c_str(), 0, kFrameSizeTagId, 24, t), 1);
    }
    // Frame in degrees: north, west, south, east.
    void FrameDegrees(double* n, double* w, double* s, double* e) const {
        const ImgFrameStruct& f = files.frame;
        *n = f.top / kDegreeFactor;
        *w = f.left / kDegreeFactor;
        *s = (f.top - f.extent1) / kDegreeFactor;
        *e = (f.left + f.extent2) / kDegreeFactor;
    }
};
