// Raw samples of a pixel type code (1..16) to doubles; other codes and counts <= 0 write nothing.
#pragma once

// Real types: re = sample, im = 0; complex types: the two components.
void Transform_to_double(const void* data, int type, double* re, double* im, int count);
// Real types: the sample; complex types: its magnitude.
void Transform_to_double(const void* data, int type, double* out, int count);
