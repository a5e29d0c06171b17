// Tapering windows: the weight of sample n (0 <= n < N) of a window of length N >= 2.
#pragma once

double Uniform(int n, int N);
double Bartlett(int n, int N);
double Welch(int n, int N);
double Sinusoidal(int n, int N);
double Hanning(int n, int N);
double Hamming(int n, int N);
double Blackman(int n, int N);
double Blackman_Harris(int n, int N);
double Blackman_Nuttall(int n, int N);
double Nuttall(int n, int N);
double Flat_Top(int n, int N);
double Bartlett_Hanning(int n, int N);
double Lanczos(int n, int N);
double Gaussian(double sigma, int n, int N);
double Kaiser(double beta, int n, int N);
// Modified Bessel function of the first kind, order zero, by its power series.
double Bessel_NULL(double x);
