// Affine and bilinear raster-coordinate transforms.
#include "RasterTransform.h"

#include <cmath>

void UnitTransform(TransformMatrix* m) {
    *m = TransformMatrix{1, 0, 0, 1, 0, 0};
}

void EquateTransform(TransformMatrix* src, TransformMatrix* dst) {
    *dst = *src;
}

// The factors multiply source coordinates, so a copy of half the size uses 0.5: source column 10
// becomes column 5.
void DegradeTransform(double kx, double ky, TransformMatrix* m) {
    *m = TransformMatrix{kx, 0, 0, ky, 0, 0};
}

// The origin is negated so that the first pixel of the window lands on (0, 0) of the subset.
void SubsetTransform(SPoint* origin, TransformMatrix* m) {
    *m = TransformMatrix{1, 0, 0, 1, -origin->x, -origin->y};
}

// The offsets make the centre a fixed point. For centre (10, 20) and a quarter turn they are b1 =
// -10 and b2 = 30, so (11, 20) goes to (10, 19) and (10, 20) stays.
void RotateTransform(SPoint* centre, double angle, TransformMatrix* m) {
    const double c = std::cos(angle), s = std::sin(angle);
    const double cx = centre->x, cy = centre->y;
    *m = TransformMatrix{c, s, -s, c, cx - cx * c - s * cy, cy + s * cx - cy * c};
}

// Taking differences from p1 removes the offset, which leaves two 2 x 2 systems solved by Cramer's
// rule. The offset then follows from p1 mapping to q1. Points on one line make det 0, so the
// result is not finite.
void CalculationTransform(SPoint* p1, SPoint* p2, SPoint* p3, SPoint* q1, SPoint* q2, SPoint* q3,
                          TransformMatrix* m) {
    const double dx2 = p2->x - p1->x, dy2 = p2->y - p1->y;
    const double dx3 = p3->x - p1->x, dy3 = p3->y - p1->y;
    const double det = dx2 * dy3 - dx3 * dy2;
    TransformMatrix r;
    r.a11 = ((q2->x - q1->x) * dy3 - (q3->x - q1->x) * dy2) / det;
    r.a12 = ((q3->x - q1->x) * dx2 - (q2->x - q1->x) * dx3) / det;
    r.b1 = q1->x - r.a11 * p1->x - r.a12 * p1->y;
    r.a21 = ((q2->y - q1->y) * dy3 - (q3->y - q1->y) * dy2) / det;
    r.a22 = ((q3->y - q1->y) * dx2 - (q2->y - q1->y) * dx3) / det;
    r.b2 = q1->y - r.a21 * p1->x - r.a22 * p1->y;
    *m = r;
}

void CalcMultiplicationTransform(TransformMatrix* first, TransformMatrix* second,
                                 TransformMatrix* result) {
    // Both inputs are copied because result may be one of them.
    const TransformMatrix F = *first, S = *second;
    TransformMatrix R;
    R.a11 = S.a11 * F.a11 + S.a12 * F.a21;
    R.a12 = S.a11 * F.a12 + S.a12 * F.a22;
    R.a21 = S.a21 * F.a11 + S.a22 * F.a21;
    R.a22 = S.a21 * F.a12 + S.a22 * F.a22;
    // The offset of the first step passes through the second matrix: a shift of -5 followed by a
    // factor of 0.5 gives -2.5.
    R.b1 = S.a11 * F.b1 + S.a12 * F.b2 + S.b1;
    R.b2 = S.a21 * F.b1 + S.a22 * F.b2 + S.b2;
    *result = R;
}

void CalcInverseTransform(TransformMatrix* m, TransformMatrix* inv) {
    const TransformMatrix a = *m;
    const double det = a.a11 * a.a22 - a.a12 * a.a21;
    TransformMatrix r;
    r.a11 = a.a22 / det;
    r.a12 = -a.a12 / det;
    r.a21 = -a.a21 / det;
    r.a22 = a.a11 / det;
    // The inverse offset is the negated old offset taken through the inverted 2 x 2 part, so this
    // needs r.a11 to r.a22 first.
    r.b1 = -(r.a11 * a.b1 + r.a12 * a.b2);
    r.b2 = -(r.a21 * a.b1 + r.a22 * a.b2);
    *inv = r;
}

void DirectTransformPoint(TransformMatrix* m, SPoint* p, SPoint* q) {
    // The copy lets p and q be the same point; without it the new x would feed into y.
    const SPoint in = *p;
    q->x = m->a11 * in.x + m->a12 * in.y + m->b1;
    q->y = m->a21 * in.x + m->a22 * in.y + m->b2;
}

void InverseTransformPoint(TransformMatrix* m, SPoint* q, SPoint* p) {
    const SPoint in = *q;
    const double det = m->a11 * m->a22 - m->a12 * m->a21;
    p->x = ((in.x - m->b1) * m->a22 - (in.y - m->b2) * m->a12) / det;
    p->y = ((in.y - m->b2) * m->a11 - (in.x - m->b1) * m->a21) / det;
}

namespace {

// Solves one output coordinate from its four corner values. k3 is the mixed difference, 0 for a
// parallelogram: corners 100, 118, 104, 122 give 100 - 118 - 104 + 122 = 0. The other terms move
// the origin from (x0, y0) to (0, 0).
void Coefficients(double e0, double e1, double e2, double e3, double x0, double y0, double Dx,
                  double Dy, double& k0, double& k1, double& k2, double& k3) {
    k3 = (e0 - e1 - e2 + e3) / (Dx * Dy);
    k1 = (e1 - e0) / Dx - k3 * y0;
    k2 = (e2 - e0) / Dy - k3 * x0;
    k0 = e0 - (e1 - e0) / Dx * x0 - (e2 - e0) / Dy * y0 + k3 * x0 * y0;
}

}  // namespace

void BilinearInterpolationCoefficients(SPoint* m0, SPoint* m1, SPoint* m2, SPoint* m3, SPoint* g0,
                                       SPoint* g1, SPoint* g2, SPoint* /*g3*/,
                                       BilinearInterpMatrix* b) {
    const double x0 = g0->x, x1 = g1->x, y0 = g0->y, y1 = g2->y;
    const double Dx = x1 - x0, Dy = y1 - y0;
    BilinearInterpMatrix r;
    Coefficients(m0->x, m1->x, m2->x, m3->x, x0, y0, Dx, Dy, r.c0, r.c1, r.c2, r.c3);
    Coefficients(m0->y, m1->y, m2->y, m3->y, x0, y0, Dx, Dy, r.d0, r.d1, r.d2, r.d3);
    // The grid corners are read as the last pixel indices, so a corner at column 9 means a width
    // of 10.
    r.width = g1->x + 1;
    r.height = g2->y + 1;
    *b = r;
}

void InverseTransformPoint2(BilinearInterpMatrix* b, SPoint* p, SPoint* q) {
    const SPoint in = *p;
    q->x = b->c0 + b->c1 * in.x + b->c2 * in.y + b->c3 * in.x * in.y;
    q->y = b->d0 + b->d1 * in.x + b->d2 * in.y + b->d3 * in.x * in.y;
}

// Eliminating x from the two bilinear equations leaves L y^2 + B y + C = 0; x then follows from y
// through the X equation.
int DirectTransformPoint2(BilinearInterpMatrix* b, SPoint* q, SPoint* p) {
    const double X = q->x, Y = q->y;
    const double L = b->c3 * b->d2 - b->c2 * b->d3;
    const double B = b->c1 * b->d2 - b->c2 * b->d1 + b->d3 * (X - b->c0) - b->c3 * (Y - b->d0);
    const double C = b->d1 * (X - b->c0) - b->c1 * (Y - b->d0);
    auto xOf = [&](double y) { return (X - b->c0 - b->c2 * y) / (b->c1 + b->c3 * y); };
    // The strict comparisons are false for not-a-number and infinite values, so a failed division
    // in xOf is rejected here too.
    auto accept = [&](double x, double y) {
        return -1.5 * b->height < y && y < 1.5 * b->height && -1.5 * b->width < x &&
               x < 1.5 * b->width;
    };
    if (std::fabs(L) > 0) {
        const double D = B * B - 4 * L * C;
        // Written as a negation so that a not-a-number D is refused as well as a negative one.
        if (!(D >= 0)) return 0;
        const double ys[2] = {(-B - std::sqrt(D)) / (2 * L), (-B + std::sqrt(D)) / (2 * L)};
        // The root with the minus sign is tried first, and the first one inside the bounds wins.
        for (double y : ys) {
            const double x = xOf(y);
            if (accept(x, y)) {
                *p = SPoint{x, y};
                return 1;
            }
        }
        return 0;
    }
    // Without the quadratic term the equation is linear, as for a mapping with c3 = d3 = 0.
    if (std::fabs(B) > 0) {
        const double y = -C / B;
        const double x = xOf(y);
        if (accept(x, y)) {
            *p = SPoint{x, y};
            return 1;
        }
    }
    return 0;
}

void GetSubsetCornersCoords(SubsetParameters* s) {
    BilinearInterpMatrix b;
    BilinearInterpolationCoefficients(&s->M[0], &s->M[1], &s->M[2], &s->M[3], &s->G[0], &s->G[1],
                                      &s->G[2], &s->G[3], &b);
    for (int i = 0; i < 4; ++i) InverseTransformPoint2(&b, &s->S[i], &s->R[i]);
}
