#pragma once
// CMathRectif: least-squares polynomial transformations between image coordinates (i, j,
// counted from 1) and map coordinates (x, y) over at most kMaxPoints control points, both
// ways, with per-point residuals and root-mean-square errors.
//
// A polynomial of total degree N has T = (N+1)(N+2)/2 terms in the order 1; u, v; u^2, u v,
// v^2; ... The map table holds the x polynomial followed by the y polynomial (in (i, j));
// the image table the j polynomial (GetFileX) followed by the i polynomial (GetFileY), both
// in (x, y). GetFileX and GetFileY return image coordinates counted from 0.
//
// Limits: at most kMaxPoints points and an order of at most kMaxOrder. A fit returns 1, or 0
// with nothing changed when the count or order is out of range, there are fewer points than
// terms, or the points do not determine the polynomial (the solution is not finite).
// The transformation member is for the owner's conversions; the fits never use it.
// Not thread-safe.
#include "GeoTransform.h"
#include "RasterTransform.h"

class CMathRectif {
public:
    static constexpr int kMaxPoints = 100;
    static constexpr int kMaxOrder = 12;

    CMathRectif();
    CMathRectif(const CMathRectif&) = default;
    CMathRectif& operator=(const CMathRectif&) = default;
    ~CMathRectif() = default;

    // 1 when stored; 0 when kMaxPoints points are already held.
    int SetPoint(int i, int j, double x, double y);
    // 1 when set; 0 (order kept) outside 0..kMaxOrder.
    int SetOrder(int order);
    int GetOrder() const { return m_order; }
    void SetMaxI(double v) { max_i = v; }
    void SetMaxJ(double v) { max_j = v; }

    int Rectif_direct(int count, int order);
    int Rectif_inverse(int count, int order);

    double GetMapX(double i, double j) const;
    double GetMapY(double i, double j) const;
    double GetFileX(double x, double y) const;
    double GetFileY(double x, double y) const;
    CGeoTransform* GetTransform() { return &m_transform; }

    static int TermCount(int order);

    // Members that the owners read and write directly.
    CGeoTransform m_transform;
    int m_count = 0;
    double i[kMaxPoints]{};
    double j[kMaxPoints]{};
    double max_i = 0, max_j = 0;
    double x[kMaxPoints]{};
    double y[kMaxPoints]{};
    double XR = 0, YR = 0, RMS = 0;
    double m_res1[kMaxPoints]{};
    double m_res2[kMaxPoints]{};
    double m_resLen[kMaxPoints]{};
    double m_image[202]{};
    double m_map[202]{};
    int m_order = 0;
    int m_maxOrder = 0;
    // The affine transform record (slave to master pixels of a coregistration).
    TransformMatrix m_affine{1, 0, 0, 1, 0, 0};

private:
    void error(int count, int type, int order);
};
