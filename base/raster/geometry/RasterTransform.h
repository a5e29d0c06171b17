#pragma once
// Affine raster-coordinate transforms and the transform tag 308 of derived rasters.
//
// A derived raster (subset, reduced or rotated copy) carries in tag 308 the transform that
// maps coordinates of the root raster (the start of its chain of derivations) to its own
// coordinates; a raster without the tag carries the identity. The save functions compose one
// more step after the transform of the source and write the result into the destination.
//
// The matrix and point functions are pure and never fail; singular matrices give infinite or
// not-a-number results. The save functions return 1 when tag 308 was written, 0 otherwise.
#include <cstdint>

class CMemoryMapRDP;

struct SPoint {
    double x = 0;
    double y = 0;
};

// x' = a11 x + a12 y + b1, y' = a21 x + a22 y + b2. A plain record (trivial, so that records
// holding it can be zero-filled).
struct TransformMatrix {
    double a11, a12, a21, a22, b1, b2;
};

constexpr int kTransformTagId = 308;

#pragma pack(push, 4)
// Tag 308 as stored: int32 length (56), int32 copy flag, the matrix.
struct TransformTagRecord {
    int32_t length = 56;
    int32_t copyFlag = 1;
    TransformMatrix m{1, 0, 0, 1, 0, 0};
};
#pragma pack(pop)
static_assert(sizeof(TransformTagRecord) == 56);

// X = c0 + c1 x + c2 y + c3 x y, Y = d0 + d1 x + d2 y + d3 x y; width and height bound the
// search of the inverse.
struct BilinearInterpMatrix {
    double c0 = 0, c1 = 0, c2 = 0, c3 = 0;
    double d0 = 0, d1 = 0, d2 = 0, d3 = 0;
    double width = 0, height = 0;
};

// Grid corners G (top left, top right, bottom left, bottom right) in raster coordinates,
// the mapped points M that correspond to them, subset corners S and results R.
struct SubsetParameters {
    SPoint G[4];
    SPoint M[4];
    SPoint S[4];
    SPoint R[4];
};

void UnitTransform(TransformMatrix* m);
void EquateTransform(TransformMatrix* src, TransformMatrix* dst);
void DegradeTransform(double kx, double ky, TransformMatrix* m);
void SubsetTransform(SPoint* origin, TransformMatrix* m);
// Rotation by angle (radians) about the centre: x' = cx + c (x - cx) + s (y - cy),
// y' = cy - s (x - cx) + c (y - cy).
void RotateTransform(SPoint* centre, double angle, TransformMatrix* m);
// The affine transform that maps p1, p2, p3 to q1, q2, q3.
void CalculationTransform(SPoint* p1, SPoint* p2, SPoint* p3, SPoint* q1, SPoint* q2, SPoint* q3,
                          TransformMatrix* m);
// result = first, then second. result may be one of the inputs.
void CalcMultiplicationTransform(TransformMatrix* first, TransformMatrix* second,
                                 TransformMatrix* result);
void CalcInverseTransform(TransformMatrix* m, TransformMatrix* inv);
void DirectTransformPoint(TransformMatrix* m, SPoint* p, SPoint* q);
void InverseTransformPoint(TransformMatrix* m, SPoint* q, SPoint* p);

// The bilinear mapping that takes g0 to m0, (g1.x, g0.y) to m1, (g0.x, g2.y) to m2 and
// (g1.x, g2.y) to m3 (g3 is not used).
void BilinearInterpolationCoefficients(SPoint* m0, SPoint* m1, SPoint* m2, SPoint* m3, SPoint* g0,
                                       SPoint* g1, SPoint* g2, SPoint* g3, BilinearInterpMatrix* b);
// q = b applied to the raster point p.
void InverseTransformPoint2(BilinearInterpMatrix* b, SPoint* p, SPoint* q);
// p = the raster point that b maps to q, searched within 1.5 times the width and height of
// b. 1 when found; 0 when there is no such point (p is then left as it was).
int DirectTransformPoint2(BilinearInterpMatrix* b, SPoint* q, SPoint* p);
// R0-R3 = the mapping of the grid onto M0-M3 applied to S0-S3.
void GetSubsetCornersCoords(SubsetParameters* s);

// Tag 308 of layer 0 of dstPath = the step after tag 308 of layer 0 of srcPath (the identity
// when the source or its tag is missing). The degrade step on paths is SaveDegradeTransform
// of ReducedCopy.h.
int SaveRotateTransform(SPoint centre, double angle, const char* srcPath, const char* dstPath);
int SaveSubsetTransform(SPoint origin, const char* srcPath, const char* dstPath);
// The same between tag sets of in-memory rasters; 0 and nothing when either is null.
int SaveSubsetTransform(SPoint origin, CMemoryMapRDP* src, int srcSet, CMemoryMapRDP* dst,
                        int dstSet);
// The degrade step between tag sets is the member CMemoryMapRDP::SaveDegradeTransform (defined
// here): tag 308 of this raster's set dstSet = the degrade step after tag 308 of src's set
// srcSet (the identity when src is null).

// Tag 308 of a raster's set (identity record when absent or shorter than 56 bytes).
TransformTagRecord GetTransformTag(const CMemoryMapRDP& raster, int set);
TransformTagRecord GetTransformTag(const char* path);
