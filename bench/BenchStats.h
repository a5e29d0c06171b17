#pragma once
// What every benchmark prints beside its figures: the median of its rounds and the machine's
// load averages.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

// NaN when there are no rounds.
inline double Median(std::vector<double> v) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

// The three load averages of /proc/loadavg.
inline std::string Load() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}
