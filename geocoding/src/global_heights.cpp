// Process-wide global elevation and geoid grids.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "GlobalHeights.h"
#include "LibAllMgr.h"
#include "plat/file_checks.h"
#include "plat/status.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kElevationCell = 0.0017453292519943296;

std::mutex g_lock;
std::string g_folder;
std::vector<uint16_t> g_elevation;
std::vector<float> g_geoid;

std::string folder() {
    if (!g_folder.empty()) return g_folder;
    char buf[4096];
    if (!GetAppDir(sizeof buf, buf)) return "Auxiliary Data";
    return std::string(buf) + "/Auxiliary Data";
}

template <class T>
bool read_all(const std::string& path, size_t count, std::vector<T>& out, std::string* error) {
    // A FIFO or device is refused as an unopenable file, never waited on.
    plat::InputFile f;
    if (f.Open(path) != plat::kOk) {
        if (error) *error = "Error of file opening ! " + path;
        return false;
    }
    std::vector<T> data(count);
    const int64_t bytes = static_cast<int64_t>(count * sizeof(T));
    if (f.ReadAt(0, data.data(), count * sizeof(T)) != bytes) {
        if (error) *error = "Error of file reading ! " + path + " is shorter than its grid";
        return false;
    }
    out.swap(data);
    return true;
}

}  // namespace

void SetGlobalHeightFolder(const std::string& f) {
    std::lock_guard<std::mutex> g(g_lock);
    g_folder = f;
}

void UnloadGlobalHeightModels() {
    std::lock_guard<std::mutex> g(g_lock);
    g_elevation.clear();
    g_geoid.clear();
}

int LoadGlobalHeightModels(std::string* error) {
    std::lock_guard<std::mutex> g(g_lock);
    const std::string dir = folder();
    if (g_elevation.empty() &&
        !read_all(dir + "/ElevationModel", size_t{kElevationColumns} * kElevationRows, g_elevation,
                  error))
        return 0;
    if (g_geoid.empty() &&
        !read_all(dir + "/Geoid", size_t{kGeoidColumns} * kGeoidRows, g_geoid, error))
        return 0;
    return 1;
}

double GlobalElevation(double lat, double lon) {
    if (g_elevation.empty() || g_geoid.empty()) return 0;
    const double shifted = lon > kPi ? lon - kPi : lon + kPi;
    double row = (kPi / 2 - lat) / kElevationCell, col = shifted / kElevationCell;
    if (!(row >= 0)) row = 0;
    if (!(col >= 0)) col = 0;
    const int r = row >= kElevationRows - 1 ? kElevationRows - 1 : static_cast<int>(row);
    const int c = col >= kElevationColumns - 1 ? kElevationColumns - 1 : static_cast<int>(col);
    const uint16_t v = g_elevation[static_cast<size_t>(r) * kElevationColumns + c];
    return v >= 32769 ? 0.0 : v;
}
