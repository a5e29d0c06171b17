#pragma once
// Test products of the Capella reader: small NITF files with a SICD image and XML, small
// GeoTIFF images beside copies of the real JSON metadata, and PNG thumbnails.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace capfix {

struct Sicd {
    int rows = 3, cols = 4;
    bool int16 = true;      // RE16I_IM16I, else RE32F_IM32F
    std::string side = "R";
    int numi = 1;
    int64_t imageLength = -1;  // LI; -1: rows x cols x sample size
    bool withXml = true;
};

// Component value of SICD row r, column c, part p (real 0, imaginary 1).
inline int Component(int r, int c, int p) { return (r * 10 + c) * (p ? -1 : 1) + p * 1000; }

// The NITF bytes of such a product: big-endian components, the XML in one data extension.
std::string NitfBytes(const Sicd& s);
std::string SicdXml(const Sicd& s);

// A single-directory TIFF of w x h pixels: type 3 (unsigned 16-bit) or 14 (complex signed
// 16-bit, value(x, y, part)).
bool WriteTiff(const std::string& path, int w, int h, int type,
               const std::function<int(int x, int y, int part)>& value);

// A grey 8-bit PNG of w x h with value(x, y).
bool WritePng(const std::string& path, int w, int h, const std::function<int(int, int)>& value);

}  // namespace capfix
