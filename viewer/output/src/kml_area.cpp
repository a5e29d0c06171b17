// Corners, centre, date, reduction and 8-bit stretch of the KML export and the map viewer.
#include "KmlArea.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

// The order is lower left, lower right, upper right, upper left, with y growing downwards. The
// corners are the last pixels inside the area: x0 = 10 and w = 5 give 10 and 14.
std::array<KmlPixel, 4> KmlAreaCorners(int x0, int y0, int w, int h) {
    return {{{x0, y0 + h - 1}, {x0 + w - 1, y0 + h - 1}, {x0 + w - 1, y0}, {x0, y0}}};
}

// With an even size this takes the later of the two middle pixels, KmlImageCentre the earlier:
// width 4 from 0 gives 2 here and 1 there.
KmlPixel KmlAreaCentre(int x0, int y0, int w, int h) {
    return {(w + 2 * x0) / 2, (h + 2 * y0) / 2};
}

KmlPixel KmlImageCentre(int width, int height) {
    return {(width - 1) / 2, (height - 1) / 2};
}

namespace {
// Civil date of a count of days from 1 March of year 0 (proleptic Gregorian).
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    // Integer division rounds towards zero, so a negative day is shifted first to fall in the
    // 400-year era below it. Starting the year in March puts the leap day last.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2 ? 1 : 0));
}
// Days from 1 March of year 0 to 1 January 1900.
constexpr int64_t kDay1900 = 693901;
}  // namespace

std::string KmlObservationDate(double dayNumber) {
    // Day 1 is 1 January 1900, and a fraction is dropped: 1.75 gives "1.1.1900". The upper bound
    // keeps the conversion to int64_t in range, and the test on y cuts off years past 9999.
    if (!std::isfinite(dayNumber) || dayNumber < 1 || dayNumber > 3.7e6) return {};
    const int64_t n = int64_t(std::floor(dayNumber));
    int y, m, d;
    CivilFromDays(kDay1900 + n - 1, y, m, d);
    if (y > 9999) return {};
    char buf[40];
    std::snprintf(buf, sizeof buf, "%d.%d.%d", d, m, y);
    return buf;
}

std::string KmlDateOfRecord(const std::optional<double>& firstValue) {
    if (!firstValue) return {};  // no date is known: nothing is said
    return KmlObservationDate(*firstValue);
}

int KmlReduction(int comboIndex) {
    if (comboIndex < 0) comboIndex = 0;
    if (comboIndex > 9) comboIndex = 9;
    return 1 << comboIndex;
}

ByteStretch MapViewerStretch(double mean, double stdDev) {
    ByteStretch st;
    // The negated test also catches NaN. A spread near zero would make the gain huge, so st keeps
    // its initial values.
    if (!(std::fabs(6 * stdDev) >= 1e-7)) return st;
    st.gain = 255.0 / (6 * stdDev);
    // mean - stdDev lands on 0 and mean + 5 * stdDev on 255: mean 100 and stdDev 10 give gain 4.25
    // and offset -382.5, so 90 becomes 0 and 150 becomes 255.
    st.offset = -st.gain * (mean - stdDev);
    return st;
}

uint8_t StretchRealToByte(double v, const ByteStretch& st) {
    const double x = st.gain * v + st.offset;
    // NaN fails x > 0 and becomes 0. Both limits are tested before the cast, which is undefined
    // for values out of range.
    if (!(x > 0)) return 0;
    if (x >= 255) return 255;
    return uint8_t(x);
}

// The factor that takes an amplitude to its stretched value: with gain 4.25 and offset -382.5 an
// amplitude of 100 gives 0.425, so 42.5. The guard avoids dividing by zero.
double StretchComplexFactor(double amplitude, const ByteStretch& st) {
    if (!(amplitude >= 1e-7)) return 0;
    return (st.gain * amplitude + st.offset) / amplitude;
}

namespace {
std::string WithoutExtension(const std::string& path) {
    const auto sep = path.find_last_of("\\/");
    const auto dot = path.rfind('.');
    // A dot in a folder name is no extension: "/a.b/scene" stays whole.
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return path;
    return path.substr(0, dot);
}
}  // namespace

std::string MapViewerCopyPath(const std::string& imagePath) {
    return WithoutExtension(imagePath) + "_.rdp";
}

std::string MapViewerTiffPath(const std::string& copyPath) {
    return WithoutExtension(copyPath) + ".tif";
}

std::string MapViewerArchive(const std::string& libraryFolder) {
    std::string f = libraryFolder;
    if (!f.empty() && f.back() != '/') f += '/';
    return f + "Mapglance/tovrik-r-liteNew.jar";
}

MapViewerLaunch MapViewerCommand(const std::string& libraryFolder, int architecture,
                                 const std::string& tiffPath) {
    MapViewerLaunch l;
    const char* runtime = architecture == 9 ? "64" : architecture == 0 ? "32" : nullptr;
    // Another architecture returns an empty launch, on which StartMapViewer gives up.
    if (!runtime) return l;
    l.workingFolder = libraryFolder + "/Mapglance";
    l.program = l.workingFolder + "/jre/" + runtime + "/bin/java";
    l.args = {"-jar", "tovrik-r-liteNew.jar", tiffPath};
    return l;
}

bool StartMapViewer(const std::string& libraryFolder, int architecture,
                    const std::string& tiffPath, const ProcessStarter& start) {
    std::error_code ec;
    if (!start || !std::filesystem::is_regular_file(MapViewerArchive(libraryFolder), ec))
        return false;
    const MapViewerLaunch l = MapViewerCommand(libraryFolder, architecture, tiffPath);
    if (l.empty() || !std::filesystem::is_regular_file(l.program, ec)) return false;
    return start(l.program, l.args, l.workingFolder);
}
