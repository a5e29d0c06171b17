// Sigma and gamma nought of a sample's power at its incidence angle.
#include <algorithm>
#include <cmath>

#include "AsarConvert.h"
#include "MathFunctions.h"

namespace envisat {

namespace {

// Pieces of a row small enough for the stack; the loops over them vectorise.
constexpr int kPiece = 256;

// Zero samples stay zero, since their logarithm would be minus infinity. A value of 100 becomes 20
// dB.
void toDecibels(float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (v[i] != 0) v[i] = 10.0f * std::log10(v[i]);
}

}  // namespace

// Angles are in degrees. A null cosine skips that calculation, which sigma does not need.
void IncidenceTrig(const float* angle, int n, float* sine, float* cosine) {
    for (int i = 0; i < n; ++i) {
        const float r = static_cast<float>(Radians(angle[i]));
        sine[i] = std::sin(r);
        if (cosine) cosine[i] = std::cos(r);
    }
}

// Takes ready sines and cosines, so rows with the same angles can share them. Either output may be
// null; cosine is read for gamma alone. Power 200, sine 0.5 and k 10 give a sigma of 10, which is
// also 10 dB.
void CalibrateTrigRow(const float* power, const float* sine, const float* cosine, int n,
                      float k, bool linear, float* sigma, float* gamma) {
    if (sigma) {
        for (int i = 0; i < n; ++i) sigma[i] = sine[i] * power[i] / k;
        if (!linear) toDecibels(sigma, n);
    }
    if (gamma) {
        for (int i = 0; i < n; ++i) gamma[i] = sine[i] * power[i] / cosine[i] / k;
        if (!linear) toDecibels(gamma, n);
    }
}

void CalibrateRow(const float* power, const float* angle, int n, float k, bool linear,
                  float* sigma, float* gamma) {
    float sine[kPiece], cosine[kPiece];
    // A row of 600 samples is handled as 256, 256 and 88.
    for (int at = 0; at < n; at += kPiece) {
        const int m = std::min(kPiece, n - at);
        IncidenceTrig(angle + at, m, sine, gamma ? cosine : nullptr);
        // A null output is passed on as null: with the offset added it would look like a wanted
        // one.
        CalibrateTrigRow(power + at, sine, cosine, m, k, linear, sigma ? sigma + at : nullptr,
                         gamma ? gamma + at : nullptr);
    }
}

// Uses the formula of CalibrateTrigRow for a single sample, including the zero that stays zero in
// decibels.
float SigmaNought(float power, float angle, float k, bool linear) {
    const float s = std::sin(static_cast<float>(Radians(angle))) * power / k;
    return linear || s == 0 ? s : 10.0f * std::log10(s);
}

float GammaNought(float power, float angle, float k, bool linear) {
    const float r = static_cast<float>(Radians(angle));
    const float g = std::sin(r) * power / std::cos(r) / k;
    return linear || g == 0 ? g : 10.0f * std::log10(g);
}

}  // namespace envisat
