// "Points.txt": reading and writing of the grid layer's named points.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "GlobalSettings.h"
#include "GridPoints.h"
#include "plat/files.h"
#include "plat/module.h"
#include "plat/profile.h"
#include "plat/settings.h"
#include "plat/staged_file.h"
#include "plat/status.h"

namespace {

constexpr const char* kSection = "points";

// "%d:%.6lf" of an angle's magnitude: whole degrees truncated, minutes of the rest.
void Split(double angle, int& degrees, double& minutes) {
    const double a = std::fabs(angle);
    degrees = int(a);
    minutes = (a - degrees) * 60;
}

// Degrees, ':', minutes, hemisphere letter from s; the end of what was read, or null.
const char* ReadAngle(const char* s, double& value, char& hemisphere) {
    char* end = nullptr;
    while (*s == ' ') ++s;
    const long degrees = std::strtol(s, &end, 10);
    if (end == s || *end != ':') return nullptr;
    s = end + 1;
    const double minutes = std::strtod(s, &end);
    if (end == s || !*end) return nullptr;
    hemisphere = *end;
    value = double(degrees) + minutes / 60;
    return end + 1;
}

}  // namespace

std::string FormatPointValue(const PunktRecord& p) {
    int latDeg, lonDeg;
    double latMin, lonMin;
    Split(p.latitude, latDeg, latMin);
    Split(p.longitude, lonDeg, lonMin);
    char buf[512];
    std::snprintf(buf, sizeof buf, "%s <%d:%.6lf%c %3d:%.6lf%c>", static_cast<const char*>(p.name), latDeg, latMin,
                  p.latitude < 0 ? 'S' : 'N', lonDeg, lonMin, p.longitude < 0 ? 'W' : 'E');
    return buf;
}

bool ParsePointValue(const char* value, PunktRecord& point) {
    if (!value) return false;
    const char* open = std::strchr(value, '<');
    if (!open) return false;
    double lat, lon;
    char latHemi, lonHemi;
    const char* s = ReadAngle(open + 1, lat, latHemi);
    if (!s || *s != ' ') return false;  // one character between the two angles
    s = ReadAngle(s + 1, lon, lonHemi);
    if (!s) return false;
    // The name ends at the character before "<", which is the separating blank.
    const size_t nameLength = open > value ? size_t(open - value - 1) : 0;
    point.name = CString(std::string(value, nameLength).c_str());
    point.latitude = (latHemi == 'N' || latHemi == 'n') ? lat : -lat;
    point.longitude = (lonHemi == 'W' || lonHemi == 'w') ? -lon : lon;
    return true;
}

std::string PointListPath() {
    // Per-user data beside the user's settings: the program folder may be read-only.
    const std::string folder = plat::PathFolder(plat::SettingsStore::UserStorePath());
    if (folder.empty()) return std::string();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder + "/Points.txt";
}

std::vector<PunktRecord> ReadPointList(const std::string& path) {
    std::vector<PunktRecord> points;
    if (path.empty()) return points;
    for (int i = 0;; ++i) {
        char key[32], value[256];
        std::snprintf(key, sizeof key, "point_%d", i);
        if (plat::GetProfileString(kSection, key, "", value, sizeof value, path.c_str()) == 0) break;
        PunktRecord p;
        if (ParsePointValue(value, p)) points.push_back(p);
    }
    return points;
}

bool WritePointList(const std::string& path, const std::vector<PunktRecord>& points) {
    if (path.empty()) return false;
    std::string text = std::string("[") + kSection + "]\n";
    for (size_t i = 0; i < points.size(); ++i)
        text += "point_" + std::to_string(i) + "=" + FormatPointValue(points[i]) + "\n";
    // The whole list as one kept file: a kill or a full disk leaves the old list, and a FIFO or
    // device at the name is refused without being waited on.
    plat::StagedFile staged;
    std::FILE* f =
        staged.Open(path, plat::StagedKind::kKeptFile) == plat::kOk ? staged.Stream() : nullptr;
    return f && std::fwrite(text.data(), 1, text.size(), f) == text.size() &&
           staged.Commit() == plat::kOk;
}
