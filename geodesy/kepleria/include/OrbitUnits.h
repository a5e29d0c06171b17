#pragma once
// Units of the state vectors that products store. Missions give positions in km, m or mm and
// velocities in km/s, m/s or mm/s, and the same tag may hold either. An Earth orbit's radius
// stays below 1e5 km and its speed below 100 km/s, while the same orbit one unit down is a
// thousand times larger, so the length of a vector tells its unit: Steps counts the thousands
// (0, 1 or 2) between the vector and kilometres. A length that is not finite counts 0 steps.
namespace orbit_units {

constexpr double kRadiusLimitKm = 1e5;
constexpr double kSpeedLimitKmS = 100;

inline int Steps(double magnitude, double limit) {
    double factor = 1;
    int k = 0;
    for (; k < 2 && magnitude * factor >= limit; ++k) factor /= 1000;
    return k;
}

// The factor into kilometres, 1, 1e-3 or 1e-6, as 1/1000 taken Steps times.
inline double Factor(double magnitude, double limit) {
    double factor = 1;
    for (int k = Steps(magnitude, limit); k > 0; --k) factor /= 1000;
    return factor;
}

// A value one vector's Steps below kilometres, in kilometres (divided, not multiplied, so a
// value in metres gives exactly value / 1000).
inline double ToKm(double value, int steps) {
    constexpr double kDivisor[3] = {1, 1e3, 1e6};
    return value / kDivisor[steps < 0 ? 0 : steps > 2 ? 2 : steps];
}

}  // namespace orbit_units
