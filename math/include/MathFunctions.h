// Scalar and vector numerics on caller-owned arrays of doubles (n elements each).
#pragma once

struct COMPLEX_FLOAT32 {
    float re;
    float im;
};

double Qrt(double x);
double Cube(double x);
int Sign(double x);
double Radians(double degrees);
double Degrees(double radians);
double AcTan(double y, double x);    // [0, 2 pi)
double Fmod2p(double x);             // [0, 2 pi)
double Modulus(double a, double b);  // a reduced by b
double Max(double a, double b);
double Min(double a, double b);
double Max_ABS(double a, double b);
double Min_ABS(double a, double b);
double Power(double a, double b);    // a > 0
double Power_of_two(double x);       // log2 x
double Add_to_Power_of_2(double x);  // the power of two at or above x, at least 2
// A normally distributed sample with the given mean and variance, from a process-wide
// generator of the library.
double Noise_normal(double mean, double variance);

double Sum_mass(const double* a, int n);
double Mean(const double* a, int n);
double Max_mass(const double* a, int n);
double Min_mass(const double* a, int n);
double Max_mass_ABS(const double* a, int n);
double Min_mass_ABS(const double* a, int n);
int Max_mass_index(const double* a, int n);
int Min_mass_index(const double* a, int n);
int Max_mass_ABS_index(const double* a, int n);
int Min_mass_ABS_index(const double* a, int n);
double Scalar_Multiply(const double* a, const double* b, int n);
double Magnitude(const double* a, int n);
double Angle(const double* a, const double* b, int n);
void Normalize(const double* in, double* out, int n);
void Const_Multiply(double k, const double* in, double* out, int n);
void Vec_Add(const double* a, const double* b, double* out, int n);
void Vec_Sub(const double* a, const double* b, double* out, int n);
void Vector_Multiply(const double* a, const double* b, double* out, int n);
void Cross(const double* a, const double* b, double* out);
// Linear resampling of nSrc samples onto nDst samples (nothing for nDst < 2).
void Scale(const double* src, double* dst, int nSrc, int nDst);
// Rotation in place: element i receives the element at (i - shift) mod n.
void ShiftData(double* re, double* im, int n, int shift);
void ShiftData(COMPLEX_FLOAT32* data, int n, int shift);
