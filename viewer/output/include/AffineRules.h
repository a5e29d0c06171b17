#pragma once
// The rules of the affine transform dialog: the angle it sends from the edit and the
// direction, how a window's angle is shown, the mirror button of a pair of flips and the
// limit on the ratio of the two scale factors.
//
// Angles are degrees, counter-clockwise; the window keeps them in [0, 360).

// The angle Apply sends: 0 for a magnitude below 1e-10; 360 - value when entered
// clockwise; then reduced into [0, 360).
double AffineAngleToSend(double value, bool clockwise);

enum class AffineChoice { Zero, Ninety, HalfTurn, User };
struct AffineShownAngle {
    double value = 0;        // what the edit shows
    bool clockwise = false;  // the direction selected
    AffineChoice choice = AffineChoice::Zero;
};
// A window angle below 180 shows as it is, counter-clockwise; 180 or more as 360 - angle,
// clockwise; the choice buttons follow the shown value within 1e-9.
AffineShownAngle AffineShowAngle(double windowAngle);

// The mirror button ids: 2239 none, 2237 left-right, 2238 upside down, 2241 both.
int AffineMirrorButton(bool flipV, bool flipH);
void AffineFlipsOf(int button, bool& flipV, bool& flipH);

// Limits the ratio of the scales to 20 by changing the one not edited.
void AffineLimitRatio(double& x, double& y, bool xEdited);
// A scale edit's value as applied: the number when above 0, else 1.
double AffineScaleOf(const char* text);
