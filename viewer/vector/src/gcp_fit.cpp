// Checking control points and fitting the polynomials both ways.
#include <cstdio>

#include "GCPFit.h"
#include "MathRectif.h"
#include "VectorStrings.h"
#include "plat/ui/msgbox.h"

namespace {

constexpr int kMaxFitOrder = 9;

enum Message : int {
    kInputPoints = 1946,
    kLargeX = 1939,
    kLargeY = 1940,
    kEqualMap = 1941,
    kEqualFile = 1942,
    kTooMany = 2331,
    kTooFew = 2332,
};

CString ordinal(int order) {
    const int id = order == 1 ? 1931 : order == 2 ? 1932 : order == 3 ? 1933 : 1934;
    return CString(VectorString(id).c_str());
}

}  // namespace

int GCPPointsForOrder(int order) { return (order + 1) * (order + 2) / 2; }

int HighestGCPOrder(int points) {
    int highest = 1;
    for (int k = 1; k <= kMaxFitOrder; ++k)
        if (points >= GCPPointsForOrder(k)) highest = k;
    return highest;
}

GCPFitResult FitGCPPolynomials(const GCPArray& points, int count, CMathRectif& rectif, int& order,
                               const std::function<int(int, int&)>& askOrder) {
    GCPFitResult result;
    const int total = std::min<int>(count, static_cast<int>(points.GetSize()));
    std::vector<int> used;
    for (int k = 0; k < total; ++k)
        if (points[k].active) used.push_back(k);
    const int n = static_cast<int>(used.size());
    auto refuse = [&](int message) {
        result.message = message;
        return result;
    };
    if (n == 0) return refuse(kInputPoints);
    if (n > CMathRectif::kMaxPoints) return refuse(kTooMany);
    rectif.m_count = 0;
    for (int k : used) {
        const GCPData& p = points[k];
        const double fi = p.fileX + 1.0, fj = p.fileY + 1.0;
        rectif.SetPoint(p.fileX + 1, p.fileY + 1, p.coord1, p.coord2);
        if (fi > rectif.max_i) return refuse(kLargeX);
        if (fj > rectif.max_j) return refuse(kLargeY);
    }
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) {
            if (rectif.x[a] == rectif.x[b] && rectif.y[a] == rectif.y[b]) return refuse(kEqualMap);
            if (rectif.i[a] == rectif.i[b] && rectif.j[a] == rectif.j[b]) return refuse(kEqualFile);
        }
    result.highestOrder = HighestGCPOrder(n);
    if (n < GCPPointsForOrder(1)) return refuse(kTooFew);
    if (order > result.highestOrder || order < 1) order = 1;
    const int answer = askOrder ? askOrder(result.highestOrder, order) : IDOK;
    rectif.m_order = order;
    rectif.m_maxOrder = result.highestOrder;
    if (answer != IDOK) return result;
    if (order < 1 || n < GCPPointsForOrder(order)) return refuse(kTooFew);

    // coord1 is north (latitude), coord2 east (longitude): map X takes the east coordinate
    // of the output system, map Y the north one; a point that cannot be converted keeps its
    // values in the same roles.
    CGeoTransform* t = rectif.GetTransform();
    const bool convert = t->InitGeoParam() != 0;
    for (int k = 0; k < n; ++k) {
        CoordStruct c{rectif.x[k], rectif.y[k], 0, 0};
        if (convert) {
            t->GetGeoCoordSource()->SetCoord(&c);
            if (t->GeoConvert()) c = *t->GetGeoCoordDest()->GetCoord();
        }
        rectif.x[k] = c.second;
        rectif.y[k] = c.first;
    }
    if (convert) t->FreeGeoParam();
    if (!rectif.Rectif_direct(n, order) || !rectif.Rectif_inverse(n, order)) return refuse(kEqualFile);

    result.fitted = 1;
    result.residuals.resize(static_cast<size_t>(total));
    char text[64];
    for (int k = 0; k < n; ++k) {
        auto& row = result.residuals[static_cast<size_t>(used[static_cast<size_t>(k)])];
        const double values[3] = {rectif.m_res1[k], rectif.m_res2[k], rectif.m_resLen[k]};
        for (int c = 0; c < 3; ++c) {
            std::snprintf(text, sizeof text, "%.2lf", values[c]);
            row[static_cast<size_t>(c)] = text;
        }
    }
    char figures[160];
    std::snprintf(figures, sizeof figures, " XR = %.2lf, YR = %.2lf, RMS = %.2lf", rectif.XR, rectif.YR, rectif.RMS);
    result.summary = CString(VectorString(1935).c_str()) + " " + CString(std::to_string(order).c_str()) +
                     ordinal(order) + " " + figures;
    return result;
}
