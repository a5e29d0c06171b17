// Angle, mirror and scale rules of the affine transform dialog.
#include "AffineRules.h"

#include <cmath>
#include <cstdlib>

// Brings the angle into [0, 360): clockwise 90 gives 270, and -30 otherwise gives 330.
double AffineAngleToSend(double value, bool clockwise) {
    if (!std::isfinite(value) || std::fabs(value) < 1e-10) return 0;
    double a = clockwise ? 360 - value : value;
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360;
    if (a >= 360) a -= 360;
    return a;
}

// Expects 0..360, as nothing is wrapped here: 270 shows as 90 clockwise, and exactly 180 counts as
// clockwise.
AffineShownAngle AffineShowAngle(double angle) {
    AffineShownAngle s;
    if (angle < 180) {
        s.value = angle;
    } else {
        s.value = 360 - angle;
        s.clockwise = true;
    }
    if (std::fabs(s.value - 180) < 1e-9)
        s.choice = AffineChoice::HalfTurn;
    else if (std::fabs(s.value - 90) < 1e-9)
        s.choice = AffineChoice::Ninety;
    else if (std::fabs(s.value) < 1e-9)
        s.choice = AffineChoice::Zero;
    else
        s.choice = AffineChoice::User;
    return s;
}

int AffineMirrorButton(bool flipV, bool flipH) {
    if (flipV && flipH) return 2241;
    if (flipV) return 2238;
    if (flipH) return 2237;
    return 2239;
}

// Inverse of AffineMirrorButton; an id other than these three clears both flips.
void AffineFlipsOf(int button, bool& flipV, bool& flipH) {
    flipV = button == 2238 || button == 2241;
    flipH = button == 2237 || button == 2241;
}

// Keeps the edited scale and pulls the other to a 20:1 ratio: 100 and 2 become 100 and 5 if x was
// edited, else 40 and 2.
void AffineLimitRatio(double& x, double& y, bool xEdited) {
    if (!(x > 0) || !(y > 0)) return;
    if (xEdited) {
        if (x / y > 20)
            y = x / 20;
        else if (y / x > 20)
            y = x * 20;
    } else {
        if (x / y > 20)
            x = y * 20;
        else if (y / x > 20)
            x = y / 20;
    }
}

double AffineScaleOf(const char* text) {
    if (!text) return 1;
    const double v = std::atof(text);
    // atof gives 0 for text without a leading number, so that falls back to 1 too.
    return v > 0 && std::isfinite(v) ? v : 1;
}
