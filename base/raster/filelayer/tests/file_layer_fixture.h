#pragma once
// Shared pieces of the file layer tests: a temporary folder, typed pixel rows, a progress
// object that records what it is told and can cancel, and a hand-made in-memory layer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "FileLayer.h"
#include "MeterInfo.h"
#include "RDPLayer.h"
#include "NullMeter.h"
#include "RDPPixelTypes.h"
#include "RDPTagFunctions.h"
#include "StoredValue.h"
#include "TempDir.h"

namespace flt {

namespace fs = std::filesystem;

// A test with its own temporary folder.
class TempDirTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return tmp_.File(name); }
    ::TempDir tmp_;
    fs::path dir_ = tmp_.Path();
};

// The size bytes of tag id of layer 0 of a file.
inline std::vector<uint8_t> TagBytes(const std::string& path, int id, int size) {
    std::vector<uint8_t> bytes(static_cast<size_t>(size), 0);
    EXPECT_EQ(GetTag(path.c_str(), 0, id, size, bytes.data()), 1) << path << " tag " << id;
    return bytes;
}

template <class T>
T At(const std::vector<uint8_t>& bytes, int64_t offset) {
    T v{};
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

// Byte k of pixel (x, y) of a pattern that tells pixels apart.
inline uint8_t PatternByte(int x, int y, int k) {
    return static_cast<uint8_t>(x * 7 + y * 13 + k * 101 + 1);
}

inline std::vector<uint8_t> PatternRow(int width, int y, int pixelBytes) {
    std::vector<uint8_t> row(static_cast<size_t>(width) * pixelBytes);
    for (int x = 0; x < width; ++x)
        for (int k = 0; k < pixelBytes; ++k) row[size_t(x) * pixelBytes + k] = PatternByte(x, y, k);
    return row;
}

// Writes one pixel of `type` whose components are re and im (im ignored for real types).
inline void PutValue(uint8_t* p, int type, double re, double im = 0) {
    auto put = [&](auto tag, double v, int k) {
        using T = decltype(tag);
        const T t = StoredValue<T>(v);
        std::memcpy(p + k * sizeof(T), &t, sizeof t);
    };
    const int c = GetComponentType(type);
    auto one = [&](double v, int k) {
        switch (c) {
            case 1:
                put(uint8_t{}, v, k);
                break;
            case 2:
                put(int8_t{}, v, k);
                break;
            case 3:
                put(uint16_t{}, v, k);
                break;
            case 4:
                put(int16_t{}, v, k);
                break;
            case 5:
                put(uint32_t{}, v, k);
                break;
            case 6:
                put(int32_t{}, v, k);
                break;
            case 7:
                put(float{}, v, k);
                break;
            case 8:
                put(double{}, v, k);
                break;
        }
    };
    one(re, 0);
    if (IsComplex(type)) one(im, 1);
}

// A layer written row by row from f(x, y) -> (re, im).
template <class F>
std::vector<uint8_t> Image(int width, int height, int type, F&& f) {
    const int p = GetSize(type);
    std::vector<uint8_t> img(size_t(width) * height * p);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto [re, im] = f(x, y);
            PutValue(img.data() + (size_t(y) * width + x) * p, type, re, im);
        }
    return img;
}

inline void WriteImage(CFileLayer& layer, std::vector<uint8_t>& img, int statistics = 0) {
    const size_t line = size_t(layer.Width()) * layer.PixelSize();
    for (int y = 0; y < layer.Height(); ++y)
        ASSERT_EQ(layer.WriteRow(img.data() + y * line, 0, y, layer.Width(), statistics), 1) << y;
}

// Records range and positions; throws the cancellation at the cancelAt-th SetPos or StepIt.
class TestMeter : public NullMeter {
public:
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
        Tick();
    }
    CString GetText() override { return CString(text.c_str()); }
    int Max() override { return hi; }

    std::string text = "before";
    int lo = 0, hi = 100, pos = 0, step = 10, ticks = 0, cancelAt = 0;

private:
    void Tick() {
        if (cancelAt > 0 && ++ticks >= cancelAt) AfxThrowRDPExcept(kRdpCancel);
    }
};

// The code of the CRDPExcept* that f throws; -1 when none.
template <class F>
int ThrownCode(F&& f) {
    try {
        f();
    } catch (CRDPExcept* e) {
        const int code = e->Code();
        e->Delete();
        return code;
    }
    return -1;
}

// An open CRDPLayer over rows held by the test (rows padded by `pad` bytes).
class HandLayer {
public:
    HandLayer(int width, int height, int type, int pad = 8) {
        const int p = GetSize(type);
        rowBytes = int64_t(width) * p + pad;
        data.assign(size_t(rowBytes * height), 0);
        for (int y = 0; y < height; ++y) rows.push_back(data.data() + y * rowBytes);
        layer.m_bClosed = 0;
        layer.m_iWidth = width;
        layer.m_iHeight = height;
        layer.m_iType = type;
        layer.m_iBytesPerPixel = p;
        layer.m_pData = data.data();
        layer.m_i64RowBytes = rowBytes;
        layer.m_i64RowPixels = rowBytes / p;
        layer.m_ppRows = rows.data();
    }
    ~HandLayer() {
        layer.m_bClosed = 1;
        layer.m_iType = -1;
        layer.m_pData = nullptr;
        layer.m_ppRows = nullptr;
        layer.m_pMeterInfo = nullptr;
    }
    uint8_t* Pixel(int x, int y) {
        return data.data() + y * rowBytes + int64_t(x) * layer.m_iBytesPerPixel;
    }
    template <class T>
    T Get(int x, int y, int component = 0) {
        T v;
        std::memcpy(&v, Pixel(x, y) + component * sizeof(T), sizeof v);
        return v;
    }

    CRDPLayer layer;
    int64_t rowBytes = 0;
    std::vector<uint8_t> data;
    std::vector<void*> rows;
};

}  // namespace flt
