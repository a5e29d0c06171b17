#pragma once
// A view of a given image size for vector image tests, with an optional affine display
// transform (x and y doubled) and a simple georeference (map = file / 10, x east).
#include <cstdio>

#include "ViewVirtual.h"

class VectorTestView : public CViewVirtual {
public:
    VectorTestView(int w, int h) {
        m_width = w;
        m_height = h;
    }
    int PrepareImage(CWnd*, CMeterInfoBase*) override { return 1; }
    int GetInfoEx() override { return 1; }
    const char* GetTitle() override { return "test image"; }
    int GetSizePixel() override { return 1; }
    int GetNumRasterOperation() override { return 0; }
    void DrawRect(HDC, unsigned char*, int, int, int, int, int, int, int, double, int, int, int) override {}
    void SetScale(double) override {}
    int IsAffineActive() override { return affine; }
    void AffineDirect(SPoint& p, unsigned long) override {
        if (!affine) return;
        p.x *= 2;
        p.y *= 2;
    }
    void AffineInverse(SPoint& p, unsigned long) override {
        if (!affine) return;
        p.x /= 2;
        p.y /= 2;
    }
    int GeoTagExist(int) override { return geo; }
    int FileToMap(SPoint& p, int, bool) override {
        if (!geo) return 0;
        p = {p.x / 10, p.y / 10};
        return 1;
    }
    int MapToFile(SPoint& p, int, bool) override {
        if (!geo) return 0;
        p = {p.x * 10, p.y * 10};
        return 1;
    }
    void GetValue(char* text, int len, int x, int y) override {
        if (len > 0) std::snprintf(text, static_cast<size_t>(len), "%d", x + y);
    }

    int affine = 0;
    int geo = 0;
};
