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

float SigmaNought(float power, float angle, float k, bool linear) {
    const float r = static_cast<float>(Radians(angle));
    return toScale(std::sin(r) * power / k, linear);
}

float GammaNought(float power, float angle, float k, bool linear) {
    const float r = static_cast<float>(Radians(angle));
    return toScale(std::sin(r) * power / std::cos(r) / k, linear);
}

}  // namespace envisat
