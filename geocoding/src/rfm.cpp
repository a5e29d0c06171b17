// Rational function model evaluation (RPC00B term order), direct and nested forms.
#include <cstring>

#include "Orthogen.h"

namespace {

double poly20(const double* a, double L, double P, double H) {
    return a[0] + a[1] * L + a[2] * P + a[3] * H + a[4] * L * P + a[5] * L * H + a[6] * P * H +
           a[7] * L * L + a[8] * P * P + a[9] * H * H + a[10] * P * L * H + a[11] * L * L * L +
           a[12] * L * P * P + a[13] * L * H * H + a[14] * L * L * P + a[15] * P * P * P +
           a[16] * P * H * H + a[17] * L * L * H + a[18] * P * P * H + a[19] * H * H * H;
}

// The same polynomial grouped by powers of L (nested form).
double poly20_nested(const double* a, double L, double P, double H) {
    const double c0 = a[0] + P * (a[2] + P * (a[8] + P * a[15])) +
                      H * (a[3] + H * (a[9] + H * a[19])) + P * H * (a[6] + P * a[18] + H * a[16]);
    const double c1 = a[1] + P * (a[4] + P * a[12]) + H * (a[5] + H * a[13]) + a[10] * P * H;
    const double c2 = a[7] + a[14] * P + a[17] * H;
    const double c3 = a[11];
    return c0 + L * (c1 + L * (c2 + L * c3));
}

}  // namespace

void execFun_3(const double* point, const double* offsets, const double* scales,
               const double* coeffs, double& pixel, double& line) {
    const double L = (point[0] - offsets[0]) / scales[0];
    const double P = (point[1] - offsets[1]) / scales[1];
    const double H = (point[2] - offsets[2]) / scales[2];
    const double dp = poly20(coeffs + 20, L, P, H);
    const double dl = poly20(coeffs + 60, L, P, H);
    pixel = dp != 0 ? poly20(coeffs, L, P, H) / dp * scales[3] + offsets[3] : -1.0;
    line = dl != 0 ? poly20(coeffs + 40, L, P, H) / dl * scales[4] + offsets[4] : -1.0;
}

void execFun_5(double* point, const double* offsets, const double* scales, const double* coeffs) {
    const double L = (point[0] - offsets[0]) / scales[0];
    const double P = (point[1] - offsets[1]) / scales[1];
    const double H = (point[2] - offsets[2]) / scales[2];
    const double dp = poly20_nested(coeffs + 20, L, P, H);
    const double dl = poly20_nested(coeffs + 60, L, P, H);
    point[3] = dp != 0 ? poly20_nested(coeffs, L, P, H) / dp * scales[3] + offsets[3] : -1.0;
    point[4] = dl != 0 ? poly20_nested(coeffs + 40, L, P, H) / dl * scales[4] + offsets[4] : -1.0;
}

void RFMToEvaluationOrder(const RFM_Struct& m, double offsets[5], double scales[5],
                          double coeffs[80]) {
    const double o[5] = {m.lon_offset, m.lat_offset, m.height_offset, m.pixel_offset,
                         m.line_offset};
    const double s[5] = {m.lon_scale, m.lat_scale, m.height_scale, m.pixel_scale, m.line_scale};
    std::memcpy(offsets, o, sizeof o);
    std::memcpy(scales, s, sizeof s);
    std::memcpy(coeffs, m.pixNum, sizeof m.pixNum);
    std::memcpy(coeffs + 20, m.pixDen, sizeof m.pixDen);
    std::memcpy(coeffs + 40, m.lineNum, sizeof m.lineNum);
    std::memcpy(coeffs + 60, m.lineDen, sizeof m.lineDen);
}
