#pragma once
// Fitting the 80 coefficients of a rational function model to sampled points: least squares
// of the pixel and line ratios by Fletcher-Reeves conjugate gradients with a Newton line
// search on the step length, repeated from random starts on all threads.
//
// Coefficients in evaluation order (pixel numerator, pixel denominator, line numerator, line
// denominator; RPC00B terms); indices 20 and 60 (denominator constants) are 1 in every vector
// these functions produce. A record is 30 doubles: monomials 0..19, normalised targets 20
// (pixel) and 21 (line), scratch 22..29; every thread fits on its own copy.
//
// Bounds: the line search stops after kRpcLineSearchLimit Newton steps (keeping the last
// step), and refuses a zero second derivative or a zero denominator (step 0). A zero old
// gradient restarts the direction from the new gradient. A record with a zero denominator
// contributes nothing to the objective or the gradient.
#include <cstdint>
#include <random>

class CMeterInfoBase;

constexpr int kRpcRecord = 30;
constexpr int kRpcLineSearchLimit = 100;

// The 20 monomials of (L, P, H) in term order.
void RpcMonomials(double L, double P, double H, double* out20);

double RpcObjective(double* records, int n, const double* c, double* g);
double RpcLineSearch(double* records, int n, const double* c, const double* d, double* x,
                     double tolAlpha);
void RpcConjugateDirection(double* out, const double* oldDir, const double* newGrad,
                           const double* oldGrad);
void RpcApplyStep(double* out, const double* c, double s, const double* d);
void RpcFitConjugateGradient(double* records, int n, const double* start, double* result,
                             double tolAlpha, double tolF, double limitSeconds, int period);
double RpcResiduals(const double* records, int n, const double* c, int flags,
                    double* maxAbs = nullptr);
double RpcMaxCoefficient(const double* c);

// Runs the restarts on the caller's parallel region (one call per thread). gens, best and
// bestCoeffs (80 per thread) and records (one copy per thread) are indexed by thread number.
// A cancellation raised by the progress object on thread 0 is noted, the other threads skip
// their remaining restarts, and the function returns 0 on every thread; the caller raises it
// after the region. 1 otherwise.
int RpcFitRestarts(std::mt19937* gens, double lo, double hi, int divisor, int period,
                   double limitSeconds, int restarts, double tolF, double tolAlpha, double* best,
                   double* bestCoeffs, double* const* records, int n, CMeterInfoBase* meter,
                   int* cancelled);
