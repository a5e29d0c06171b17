// Plain radix-2 FFTs of 2^order complex values in place: split (re, im) or interleaved
// (re, im, re, im ...) layouts. Forward transforms are unscaled; every inverse divides by N,
// so an inverse undoes its forward transform.
// The _Fast forms read the process-wide tables of the last init_ibitr call, which must
// have been made for the same order; init_ibitr and delete_ibitr must not overlap any
// use of those tables.
#pragma once

void fft(double* re, double* im, int order);
void fft(float* re, float* im, int order);
void fft(float* data, int order);
void ifft(double* re, double* im, int order);
void ifft(float* re, float* im, int order);
void ifft(float* data, int order);

void fft_Fast(double* re, double* im, int order);
void fft_Fast(float* re, float* im, int order);
void fft_Fast(float* data, int order);
void ifft_Fast(double* re, double* im, int order);
void ifft_Fast(float* re, float* im, int order);
void ifft_Fast(float* data, int order);

// 0 on success; 1..4 when the bit-reversal, cosine, sine or pair table cannot be allocated.
int init_ibitr(int order);
void delete_ibitr();

// The low count bits of value reversed; 0 when count <= 0.
int ibitr(int value, int count);
