#pragma once
// A georeferenced view for the fuzz targets: pixel (col, row) at lon0 + col * step,
// lat0 - row * step, longitudes past 180 given 360 lower.
#include <cmath>
#include <filesystem>
#include <random>
#include <string>

#include "ViewVirtual.h"

class FuzzView : public CViewVirtual {
public:
    FuzzView(int w, int h, double lon0, double lat0, double step) : m_lon0(lon0), m_lat0(lat0), m_step(step) {
        m_width = w;
        m_height = h;
    }
    int PrepareImage(CWnd*, CMeterInfoBase*) override { return 1; }
    int GetInfoEx() override { return 1; }
    const char* GetTitle() override { return "fuzz"; }
    int GetSizePixel() override { return 1; }
    int GetNumRasterOperation() override { return 0; }
    void DrawRect(HDC, unsigned char*, int, int, int, int, int, int, int, double, int, int, int) override {}
    void SetScale(double) override {}
    int FileToMap(SPoint& p, int channel, bool) override {
        if (channel) return 0;
        double lon = m_lon0 + p.x * m_step;
        if (lon > 180) lon -= 360;
        p = {lon, m_lat0 - p.y * m_step};
        return 1;
    }
    int MapToFile(SPoint& p, int channel, bool) override {
        if (channel) return 0;
        double lon = p.x;
        if (m_lon0 + (m_width - 1) * m_step > 180 && lon < 0) lon += 360;
        p = {(lon - m_lon0) / m_step, (m_lat0 - p.y) / m_step};
        return 1;
    }

private:
    double m_lon0, m_lat0, m_step;
};

inline const std::string& FuzzDir(const char* name) {
    static const std::string dir = [name] {
        auto d = std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(d);
        return d.string();
    }();
    return dir;
}
