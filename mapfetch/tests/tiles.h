#pragma once
// Tiles made with GDAL for the tests: JPEG colour and 16-bit PNG heights, as file bytes.
#include <gdal.h>
#include <cpl_vsi.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// bands x width x height values from f(band, x, y), written by the named GDAL driver.
inline std::string MakeImage(const char* driver, GDALDataType type, int bands, int width, int height,
                             const std::function<int(int, int, int)>& f) {
    GDALAllRegister();
    GDALDriverH mem = GDALGetDriverByName("MEM");
    GDALDatasetH ds = GDALCreate(mem, "", width, height, bands, type, nullptr);
    std::vector<uint16_t> row(static_cast<size_t>(width));
    for (int b = 0; b < bands; ++b)
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) row[x] = static_cast<uint16_t>(f(b, x, y));
            if (GDALRasterIO(GDALGetRasterBand(ds, b + 1), GF_Write, 0, y, width, 1, row.data(), width, 1,
                             GDT_UInt16, 0, 0) != CE_None) {
                GDALClose(ds);
                return {};  // no tile: the test sees empty bytes
            }
        }
    const std::string name = "/vsimem/tile_" + std::to_string(reinterpret_cast<uintptr_t>(ds));
    char* opts[] = {const_cast<char*>("QUALITY=100"), nullptr};
    GDALDatasetH out = GDALCreateCopy(GDALGetDriverByName(driver), name.c_str(), ds, FALSE,
                                      std::string(driver) == "JPEG" ? opts : nullptr, nullptr, nullptr);
    GDALClose(ds);
    if (out) GDALClose(out);
    vsi_l_offset size = 0;
    GByte* data = VSIGetMemFileBuffer(name.c_str(), &size, FALSE);
    std::string bytes = data ? std::string(reinterpret_cast<char*>(data), size) : std::string();
    VSIUnlink(name.c_str());
    VSIUnlink((name + ".aux.xml").c_str());
    return bytes;
}

inline std::string ColourTile(int r, int g, int b, int side = 512) {
    return MakeImage("JPEG", GDT_Byte, 3, side, side, [=](int band, int, int) { return band == 0 ? r : band == 1 ? g : b; });
}

// Heights as 16-bit PNG (values stored as their unsigned 16-bit pattern).
inline std::string HeightTile(const std::function<int(int, int)>& f, int side = 300) {
    return MakeImage("PNG", GDT_UInt16, 1, side, side, [&](int, int x, int y) { return f(x, y) & 0xFFFF; });
}
