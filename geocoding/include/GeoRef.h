#pragma once
// Ground-range reference of a slant-range image: ground ranges (km from the satellite's
// nadir on the WGS-84 ellipsoid) of the pixels of one line and the quartic fits between
// slant range, ground range and look angle.
//
// Calculate_Ground_Range samples at most kGroundRangeSamples pixels evenly over the line's
// pixel bounds (the orbit interpolation prepared with InitLagrange). It returns the largest
// ground range, the fits on ground ranges relative to minGround; -1 when the line has fewer
// than five pixels to sample or a sample has no ground point.
#include "Orthogen.h"

constexpr int kGroundRangeSamples = 20;

class CGeoRef {
public:
    COrthogen m_model;
    double Calculate_Ground_Range(Geocod_Data_Struct* data, int line, double* slantOfGround,
                                  double* groundOfSlant, double* lookOfGround, double* minGround);
};
