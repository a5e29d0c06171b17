#pragma once
// The polynomial fit of control points: file positions (column, row) to map coordinates and
// back, in the rectification object the control-point tools share with their creator.
//
// Only active points take part. The points are refused when there are none, more than the
// object holds (100), fewer than the chosen order needs, when a position lies beyond the
// object's limits (max I, max J, positions counted from 1), or when two points share their map
// or their file position. The caller's order choice runs between the checks and the fit; a
// cancelled choice fits nothing. The map coordinates (coord1 north or latitude, coord2 east or
// longitude) are converted with the object's transform (point system to output system); map X
// is the east coordinate, map Y the north one, and both keep their signs.
#include <array>
#include <functional>
#include <vector>

#include "GCPData.h"
#include "plat/mfc/cstring.h"

class CMathRectif;

// Points a polynomial of the order needs: (order + 1)(order + 2) / 2.
int GCPPointsForOrder(int order);
// The highest order the points allow, 1 .. 9 (1 below 3 points).
int HighestGCPOrder(int points);

struct GCPFitResult {
    int fitted = 0;
    int message = 0;  // string id of the refusal; 0 when fitted or cancelled
    int highestOrder = 1;
    // Per input point: the residual texts in file columns, rows and combined ("%.2lf"); empty
    // for points that did not take part.
    std::vector<std::array<CString, 3>> residuals;
    CString summary;  // "transformations of the 2nd-order  XR = ..., YR = ..., RMS = ..."
};

// askOrder(highest, order) lets the user choose; IDOK accepts the order it leaves in order.
GCPFitResult FitGCPPolynomials(const GCPArray& points, int count, CMathRectif& rectif, int& order,
                               const std::function<int(int highest, int& order)>& askOrder);
