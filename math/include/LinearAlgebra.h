// Dense linear algebra on contiguous row-major arrays of 64-bit floats.
// (The system's long double arguments are this same 64-bit format.)
#pragma once

// Gaussian elimination of the augmented n x (n+1) matrix a; x receives the solution.
// No pivot test: a singular system gives infinite or NaN components.
void Solve_System(int n, double* a, double* x);
// Partial-pivoting exchange for pivot row i and column j (1-based) of an augmented matrix.
void ChangeRow_IJ(int i, int j, int n, double* a);
// Gauss-Jordan inversion; 1 on success, 0 for a zero pivot or no memory (b untouched).
int MatrixInversion(int n, const double* a, double* b);
// ln |det a|; 1 on success, 0 for a singular matrix (result untouched). a is destroyed.
int LnAbsDeterminant(double* result, int n, double* a);
// c (m x p) = a (m x n) * b (n x p); c may share storage with a or b.
void Matrix_Multiply(const double* a, const double* b, double* c, int m, int n, int p);
// System of order 1..5 in rows of five values; 1 when solved, -1 for an irreparable zero pivot.
int lin_yr(int n, const double (*a)[5], double* b, double* x);
// Least-squares polynomial of degree m-1 (m = 1..5) through count points.
void mnk(int m, int count, const double* y, const double* x, double* c);
// Least-squares surface of total degree order (0..3), terms 1; x, y; x^2, xy, y^2; ...
void mnk2(int order, int count, const double* z, const double* x, const double* y, double* c);
