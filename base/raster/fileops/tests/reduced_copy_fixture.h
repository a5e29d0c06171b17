#pragma once
// Shared pieces of the reduced copy, preview and raw transfer tests: a temporary folder with
// message boxes silenced, typed pixels, internal raster files written by the test, a
// progress object that counts steps and can cancel, and a separable resampling reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "FileLayer.h"
#include "MeterInfo.h"
#include "NullMeter.h"
#include "RDPPixelTypes.h"
#include "StoredValue.h"
#include "RDPRead.h"
#include "RDPTagFunctions.h"
#include "ResourceStrings.h"
#include "TempDir.h"

namespace rct {

namespace fs = std::filesystem;

// A test with its own temporary folder.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override { m_appType = g_iSetTypeApp(2); }  // no message boxes
    void TearDown() override { g_iSetTypeApp(m_appType); }
    std::string Path(const std::string& name) const { return m_tmp.File(name); }
    ::TempDir m_tmp;
    fs::path m_dir = m_tmp.Path();
    int m_appType = 0;
};

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Component c (0 real, 1 imaginary) of a pixel of `type` as a double.
inline double Get(const uint8_t* p, int type, int c = 0) {
    auto get = [&](auto tag) {
        using T = decltype(tag);
        T v;
        std::memcpy(&v, p + c * sizeof(T), sizeof v);
        return static_cast<double>(v);
    };
    switch (GetComponentType(type)) {
        case 1:
            return get(uint8_t{});
        case 2:
            return get(int8_t{});
        case 3:
            return get(uint16_t{});
        case 4:
            return get(int16_t{});
        case 5:
            return get(uint32_t{});
        case 6:
            return get(int32_t{});
        case 7:
            return get(float{});
        case 8:
            return get(double{});
    }
    return 0;
}
inline void Put(uint8_t* p, int type, double re, double im = 0) {
    auto put = [&](auto tag, double v, int c) {
        using T = decltype(tag);
        const T t = StoredValue<T>(v);
        std::memcpy(p + c * sizeof(T), &t, sizeof t);
    };
    for (int c = 0; c < (IsComplex(type) ? 2 : 1); ++c) {
        const double v = c ? im : re;
        switch (GetComponentType(type)) {
            case 1:
                put(uint8_t{}, v, c);
                break;
            case 2:
                put(int8_t{}, v, c);
                break;
            case 3:
                put(uint16_t{}, v, c);
                break;
            case 4:
                put(int16_t{}, v, c);
                break;
            case 5:
                put(uint32_t{}, v, c);
                break;
            case 6:
                put(int32_t{}, v, c);
                break;
            case 7:
                put(float{}, v, c);
                break;
            case 8:
                put(double{}, v, c);
                break;
        }
    }
}

// Packed pixels of f(x, y) -> (re, im).
struct Image {
    int type = 0, W = 0, H = 0;
    std::vector<uint8_t> pixels;
    size_t Row() const { return size_t(W) * GetSize(type); }
    uint8_t* At(int x, int y) { return pixels.data() + y * Row() + size_t(x) * GetSize(type); }
    template <class F>
    static Image Make(int type, int W, int H, F&& f) {
        Image im{type, W, H, std::vector<uint8_t>(size_t(W) * H * GetSize(type))};
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const auto [re, i] = f(x, y);
                Put(im.At(x, y), type, re, i);
            }
        return im;
    }
};

// Writes the image as an internal raster file (no statistics) with extra tags.
inline void WriteRaster(const std::string& path, Image& img,
                        const std::vector<std::pair<int, std::vector<uint8_t>>>& tags = {}) {
    {
        CFileLayer layer;
        ASSERT_EQ(layer.Create(path.c_str(), img.W, img.H, img.type, 273, 0), 1);
        for (int y = 0; y < img.H; ++y) ASSERT_EQ(layer.WriteRow(img.At(0, y), 0, y, img.W, 0), 1);
        layer.Close();
    }
    for (const auto& [id, rec] : tags)
        ASSERT_EQ(SetTag(path.c_str(), id, static_cast<int>(rec.size()), rec.data()), 1) << id;
}

// Pixels of layer 0 of an internal raster file.
inline Image ReadRaster(const std::string& path) {
    RDPReader r;
    Image img;
    if (r.iOpen(path.c_str()) != 0) return img;
    img.type = r.iGetType();
    img.W = static_cast<int>(r.i64GetW());
    img.H = static_cast<int>(r.i64GetH());
    img.pixels.resize(img.Row() * img.H);
    for (int y = 0; y < img.H; ++y) EXPECT_EQ(r.iReadRowEl(y, 0, img.W, img.At(0, y)), 0);
    return img;
}

// Counts steps; throws the cancellation at the cancelAt-th SetPos or StepIt (0: never).
class TestMeter : public NullMeter {
public:
    explicit TestMeter(int cancelAt_ = 0) : cancelAt(cancelAt_) {}
    void SetText(const char* t) override { text = t ? t : ""; }
    void SetPos(int p) override {
        pos = p;
        Tick();
    }
    void SetRange(uint64_t l, uint64_t u) override { SetRange(int(l), int(u)); }
    void SetRange(int l, int u) override { lo = l, hi = u; }
    void GetRange(int* l, int* u) override { *l = lo, *u = hi; }
    void GetPos(int* p) override { *p = pos; }
    int SetStep(int s) override { return std::exchange(step, s); }
    void StepIt() override {
        pos += step;
        ++steps;
        Tick();
    }
    CString GetText() override { return CString(text.c_str()); }
    HWND GetHWND() override { return HWND{}; }
    void DeleteOnClose() override { deleteOnClose = true; }
    int IsDeleteOnClose() override { return deleteOnClose; }
    int Max() override { return hi; }

    int cancelAt = 0, calls = 0, steps = 0, lo = 0, hi = 0, pos = 0, step = 1;
    bool deleteOnClose = false;
    std::string text;

private:
    void Tick() {
        if (cancelAt && ++calls >= cancelAt) AfxThrowRDPExcept(kRdpCancel);
    }
};

// Weights of source samples 0..S-1 for destination index i of D along one axis: linear
// interpolation at (i + 0.5) * step when step <= 1, else coverage of [i step, (i + 1) step + 1).
inline std::vector<double> AxisWeights(int S, int D, int i) {
    std::vector<double> w(S, 0.0);
    const double step = static_cast<double>(S - 1) / D;
    if (step <= 1.0) {
        const double x = (i + 0.5) * step;
        const int k = static_cast<int>(x);
        w[k] += 1 - (x - k);
        if (x > k) w[k + 1] += x - k;
        return w;
    }
    const double lo = i * step, hi = (i + 1) * step + 1;
    for (int k = 0; k < S; ++k)
        w[k] = std::max(0.0, std::min<double>(hi, k + 1) - std::max<double>(lo, k)) / (step + 1);
    return w;
}

// Resampled value (i, j) of the real part of an image.
inline double Reference(Image& img, int n, int m, int i, int j) {
    const auto wx = AxisWeights(img.W, n, i), wy = AxisWeights(img.H, m, j);
    double v = 0;
    for (int y = 0; y < img.H; ++y)
        for (int x = 0; x < img.W; ++x) v += wx[x] * wy[y] * Get(img.At(x, y), img.type);
    return v;
}

}  // namespace rct
