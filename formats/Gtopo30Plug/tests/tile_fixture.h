#pragma once
// GTOPO30 tiles written by the tests: data file, header and projection file.
#include <cstdint>
#include <string>
#include <vector>

#include "ResourceStrings.h"
#include "TempDir.h"

namespace tilefix {

struct Tile {
    int ncols = 3, nrows = 2;
    std::vector<int16_t> samples = {1, -9999, -9998, 0, 300, -5};
    bool bigEndian = false;
    std::string extraHeader;
    double ulx = 10, uly = 50, dim = 0.5;
    std::string projection = "GEOGRAPHIC";
};

inline std::string Data(const Tile& t) {
    std::string bytes;
    for (int16_t v : t.samples) {
        const auto u = static_cast<uint16_t>(v);
        const char lo = char(u & 0xFF), hi = char(u >> 8);
        bytes += t.bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return bytes;
}

inline std::string Header(const Tile& t) {
    return std::string("BYTEORDER      ") + (t.bigEndian ? "M" : "I") +
           "\nLAYOUT       BIL\nNROWS         " + std::to_string(t.nrows) + "\nNCOLS         " +
           std::to_string(t.ncols) + "\nNBANDS        1\nNBITS         16\nNODATA        -9999" +
           "\nULXMAP        " + std::to_string(t.ulx) + "\nULYMAP        " +
           std::to_string(t.uly) + "\nXDIM          " + std::to_string(t.dim) +
           "\nYDIM          " + std::to_string(t.dim) + "\n" + t.extraHeader;
}

inline std::string Projection(const std::string& name) {
    return "Projection    " + name +
           "\nDatum         WGS84\nZunits        METERS\nUnits         DD\nSpheroid      "
           "WGS84\nXshift        0.0000000000\nYshift        0.0000000000\n";
}

// Writes name.DEM, name.HDR and name.PRJ; returns the data path.
inline std::string Write(const TempDir& dir, const Tile& t, const std::string& name = "W020N90") {
    dir.Write(name + ".HDR", Header(t));
    dir.Write(name + ".PRJ", Projection(t.projection));
    return dir.Write(name + ".DEM", Data(t));
}

struct ConsoleRun {
    int previous;
    ConsoleRun() : previous(g_iSetTypeApp(1)) { TakeLastConsoleMessage(); }
    ~ConsoleRun() { g_iSetTypeApp(previous); }
};

}  // namespace tilefix
