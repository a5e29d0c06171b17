// Sigma and gamma nought of a sample's power at its incidence angle.
#include <cmath>

#include "AsarConvert.h"
#include "MathFunctions.h"

namespace envisat {

namespace {

float toScale(float v, bool linear) {
    return linear || v == 0 ? v : 10.0f * std::log10(v);
}

}  // namespace

void CalibrateRow(const float* power, const float* angle, int n, float k, bool linear,
                  float* sigma, float* gamma) {
    for (int i = 0; i < n; ++i) {
        const float r = static_cast<float>(Radians(angle[i]));
        const float s = std::sin(r) * power[i];
        if (sigma) sigma[i] = toScale(s / k, linear);
        if (gamma) gamma[i] = toScale(s / std::cos(r) / k, linear);
    }
}

float SigmaNought(float power, float angle, float k, bool linear) {
    float v = 0;
    CalibrateRow(&power, &angle, 1, k, linear, &v, nullptr);
    return v;
}

float GammaNought(float power, float angle, float k, bool linear) {
    float v = 0;
    CalibrateRow(&power, &angle, 1, k, linear, nullptr, &v);
    return v;
}

}  // namespace envisat
