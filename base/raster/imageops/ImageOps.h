#pragma once
// Small image operations on in-memory rasters, run on the calling thread without progress:
// rotation (and rotation with scaling) of a square 32-bit float image with bilinear
// interpolation, a separable cosine weighting, grey conversion of three 8-bit colour planes
// by the sRGB luminance rule, the checkerboard sign change of centred Fourier transforms and
// the zeroing of a half-plane. They stand for the CMemoryMapRDP members of the same names
// and take the raster they work on as their first argument.
class CMemoryMapRDP;

// dst becomes src rotated by angle (radians) about (cx, cy): destination pixel (j, i) takes
// the source point ((j - cx) co - (i - cy) s) k + cx, ((j - cx) s + (i - cy) co) k + cy
// (k = scale, 1 for iRotate), neighbours outside the image counting as 0. 0 done; 1 refused
// (src without pixels, not pixel type 7, or not square; dst is then unchanged).
int iRotate(CMemoryMapRDP& dst, CMemoryMapRDP& src, double cx, double cy, double angle);
int iRotateAndScale(CMemoryMapRDP& dst, CMemoryMapRDP& src, double cx, double cy, double angle, double scale);

// Every pixel p of a 32-bit float image becomes (1 - w) p (2 - w) with w = wx wy,
// wx = cos((j / (W - 1) - 0.5) pi), wy likewise for rows (a single column or row has weight
// factor 1). 0 done; 1 when the pixel type is not 7.
int iHFilterFloat(CMemoryMapRDP& img);

// dst becomes the 32-bit float grey image (0 .. 255) of three 8-bit planes, with the tags
// from id 7 up that all three planes hold with identical bytes. 0 done; 1 a plane without
// pixels; 2 a plane not of pixel type 1; 3 planes of different sizes.
int iConvRBR2GreyFloat(CMemoryMapRDP& dst, CMemoryMapRDP& r, CMemoryMapRDP& g, CMemoryMapRDP& b);

// Negates the pixels whose row + column is even (type 7; both components of type 9); other
// types: nothing. Applying it twice restores the image.
void MulM1_pow_x_add_y_Float(CMemoryMapRDP& img);
void MulM1_pow_x_add_y_CFloat(CMemoryMapRDP& img);

// Zeroes the pixels (x, y) with a x + b y + c > 0 (mode 0), >= 0 (1), < 0 (2) or <= 0 (3);
// other modes nothing. A nearly horizontal line (a = 0 or |b / a| > 1e12) zeroes whole rows.
void ResetHalfPlane(CMemoryMapRDP& img, double a, double b, double c, int mode);
