#pragma once
// Starts of patches of `patch` pixels along a side of `total`: 0, step, ... while the patch
// fits, then one flush with the end when the last start lay elsewhere. step >= 1, patch <= total.
#include <cstdint>
#include <vector>

inline std::vector<int64_t> BindingGridStarts(int64_t total, int64_t patch, int64_t step) {
    std::vector<int64_t> starts;
    int64_t s = 0;
    for (; s + patch <= total; s += step) starts.push_back(s);
    if (starts.empty() || starts.back() != total - patch) starts.push_back(total - patch);
    return starts;
}
