// Tile naming of the theme library: 11 latitude bands from 90 north, 24 tiles per band from
// 180 east going west, cells of 5 degrees numbered from the south and from the west.
#include <string>

#include "ThemeLayers.h"

namespace {

const char kLonLetters[] = "ZYXWVUTSRQPNMLKJHGFEDCBA";
const char kLatLetters[] = "MLKJHGFEDCA";
const char kLonCells[] = "33333333331";
const char kLatCells[] = "33333333321";
const char kWidthFactor[] = "11111111117";

}  // namespace

CString MapTileName(double lat, double lon) {
    double h = 90;
    int band = -1;
    for (int i = 0; i < 11; ++i) {
        const int q = kLatCells[i] - '0';
        if (lat <= h && lat > h - 5 * q) {
            band = i;
            break;
        }
        h -= 5 * q;
    }
    if (band < 0) return CString();
    const int q = kLatCells[band] - '0', p = kLonCells[band] - '0', w = kWidthFactor[band] - '0';
    int latCell = 1;
    for (int j = 1; j <= q; ++j) {
        if (h - 5 * (j - 1) >= lat && lat > h - 5 * j) {
            latCell = q - j + 1;
            break;
        }
    }
    std::string lonPart;
    double m = 180;
    const double d = 5.0 * p * w;
    for (int k = 0; k < 24; ++k) {
        if (lon < m && lon >= m - d) {
            int lonCell = 1;
            for (int c = 1; c <= p; ++c) {
                if (m - 5 * c <= lon && lon < m - 5 * (c - 1)) {
                    lonCell = p - c + 1;
                    break;
                }
            }
            lonPart = std::string(1, kLonLetters[k]) + "\x01" + std::to_string(lonCell);
            break;
        }
        m -= d;
    }
    // Longitude letter, latitude letter, longitude cell, latitude cell.
    std::string name;
    const auto split = lonPart.find('\x01');
    if (split != std::string::npos) name += lonPart.substr(0, split);
    name += kLatLetters[band];
    if (split != std::string::npos) name += lonPart.substr(split + 1);
    name += std::to_string(latCell);
    return CString(name.c_str());
}
