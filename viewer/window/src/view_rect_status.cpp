// The image window's four status texts and its conversions between window pixels, image
// pixels and geographic coordinates, and the AOI figures in metres.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "GeoTransform.h"
#include "GlobalSettings.h"
#include "PrChooseDlg.h"
#include "RDPTagFunctions.h"
#include "ShapeParam.h"
#include "ViewRect.h"
#include "ViewStatusText.h"
#include "plat/resources.h"

namespace {

constexpr double kDeg = 0.017453292519943295;

// Adds a half and cuts off the fraction: 2.4 gives 2 and 2.5 gives 3. The cast cuts toward zero,
// so -1.2 becomes -0.7 and then 0.
int roundHalfUp(double v) {
    return static_cast<int>(v + 0.5);
}

// The projection record of a file; false when it has none.
bool projectionTag(const char* path, ProjectionParamTag& tag) {
    // Cleared before the path is tested, so a caller that ignores the result still holds a zeroed
    // record. ChangeProjection relies on this.
    std::memset(&tag, 0, sizeof tag);
    if (!path || !*path) return false;
    return GetTag(path, 1000, static_cast<int>(sizeof tag), &tag) > 0;
}

std::string distanceUnit() {
    std::string unit;
    if (!plat::FindResourceString(2340, unit)) unit = "km";
    return unit;
}

}  // namespace

void CViewRect::GetStatusString(char* scale, int scaleSize, char* position, int positionSize,
                                char* value, int valueSize, char* geo, int geoSize) {
    // Emptied up front because the returns below leave texts unwritten; the caller then sees an
    // empty string rather than the previous one. A null or zero-sized buffer is skipped.
    for (auto [b, n] : {std::pair{scale, scaleSize}, std::pair{position, positionSize},
                        std::pair{value, valueSize}, std::pair{geo, geoSize}})
        if (b && n > 0) b[0] = '\0';
    if (m_NumView == 0) return;
    FormatScaleText(scale, scaleSize, m_ScaleDirect);
    CViewVirtual* view = GetActiveView();
    if (!view) return;  // overlays only: the scale alone
    const double s = m_ScaleInverse;
    // The scroll part is floored on its own and the mouse part is not: nPos 3, scale 1.5 and mouse
    // 2 give 4 + 3 = 7, where XYToGrad gets 7.5 for the same point.
    const double X = std::floor(m_HScroll.nPos * s) + m_MouseX * s;
    const double Y = std::floor(m_VScroll.nPos * s) + m_MouseY * s;
    SPoint p{X, Y};
    view->AffineInverse(p, 0);
    const int px = roundHalfUp(p.x), py = roundHalfUp(p.y);
    FormatPositionText(position, positionSize, px, py, view->GetOffsetStep(), view->GetSubsetBegX(),
                       view->GetSubsetBegY());
    // Takes X and Y, the point before AffineInverse, while the position text uses px and py, the
    // point after it.
    if (ShowPixel() && value && valueSize > 0) view->GetValue(value, valueSize, static_cast<int>(X), static_cast<int>(Y));
    if (!geo || geoSize <= 0 || !view->GeoTagExist(0)) return;
    SPoint m{static_cast<double>(px), static_cast<double>(py)};
    view->FileToMap(m, 0, false);
    // Exactly 0, 0 counts as no answer. The call has overwritten m, so it is filled with the pixel
    // again before the second try with the flag set.
    if (m.x == 0 && m.y == 0) {
        m = SPoint{static_cast<double>(px), static_cast<double>(py)};
        view->FileToMap(m, 0, true);
    }
    CGeoTransform* t = &m_GeoTransform;
    CoordStruct c{};
    // The y of a map point is the latitude and goes first; x, the longitude, goes second.
    c.first = m.y;
    c.second = m.x;
    c.third = 0;
    c.zone = 0;
    t->SetGeoCoord(&c);
    if (!t->GeoConvert()) return;
    t->GetCoordStr(geo, geoSize, 0);
    // While the mouse is held with cursor type 12, the distance from the drag's start to the
    // cursor follows the coordinates. It is appended, so GetCoordStr has to run first.
    if (m_CursorType == 12 && m_bCaptured) {
        SPoint start{static_cast<double>(m_DragX), static_cast<double>(m_DragY)};
        view->ImageToMap(start, 0);
        AppendDistanceText(geo, geoSize, StatusDistanceCm(start.y, start.x, m.y, m.x),
                           distanceUnit().c_str());
    }
}

// Client pixel to displayed pixel to image pixel to map point. With nPos 90 and scale 2, x = 10 is
// displayed pixel 200. On a return of 0 both outputs keep their old values.
int CViewRect::XYToGrad(int x, int y, double& latitude, double& longitude) {
    CViewVirtual* view = GetActiveView();
    if (!view) return 0;
    SPoint p{(x + m_HScroll.nPos) * m_ScaleInverse, (y + m_VScroll.nPos) * m_ScaleInverse};
    view->AffineInverse(p, 0);
    p = SPoint{static_cast<double>(roundHalfUp(p.x)), static_cast<double>(roundHalfUp(p.y))};
    if (!view->GeoTagExist(0)) return 0;
    view->FileToMap(p, 0, false);
    latitude = p.y;
    longitude = p.x;
    return 1;
}

// Runs the steps of XYToGrad backwards, so MapToFile comes before AffineDirect. The result is
// rounded up: displayed x 201 at scale 2 with nPos 90 gives 10.5, hence 11.
int CViewRect::GradToXY(double latitude, double longitude, int& x, int& y) {
    CViewVirtual* view = GetActiveView();
    if (!view || !view->GeoTagExist(0)) return 0;
    SPoint p{longitude, latitude};
    view->MapToFile(p, 0, false);
    view->AffineDirect(p, 0);
    x = static_cast<int>(std::ceil(p.x / m_ScaleInverse - m_HScroll.nPos));
    y = static_cast<int>(std::ceil(p.y / m_ScaleInverse - m_VScroll.nPos));
    return 1;
}

int CViewRect::GetViewRectCoord(SPoint& upperLeft, SPoint& lowerRight) {
    // The geographic extent of the whole image, whatever the zoom and scroll position: the
    // corners of the image itself, not client points.
    CViewVirtual* view = GetActiveView();
    if (!view || !view->GeoTagExist(0)) return 0;
    SPoint a{0.0, 0.0};
    // Pixels count from 0, so an image 100 wide has its last column at 99.
    SPoint b{static_cast<double>(view->ImageWidth() - 1), static_cast<double>(view->ImageHeight() - 1)};
    view->FileToMap(a, 0, false);
    view->FileToMap(b, 0, false);
    // The axes are swapped on the way out: x of each returned point is the latitude and y the
    // longitude.
    upperLeft = SPoint{a.y, a.x};
    lowerRight = SPoint{b.y, b.x};
    return 1;
}

int CViewRect::FindDistanse(double lat1, double lon1, double lat2, double lon2, double& azimuth,
                            double& distance) {
    // The leading :: picks the free function; without it the method would call itself. Angles pass
    // through unconverted, whereas TransvertToMeter turns its degrees into radians first.
    return ::FindDistanse(lat1, lon1, lat2, lon2, azimuth, distance);
}

// Returns 0 only for a null argument. No active view, unreadable parameters and an unhandled type
// all return 1 with the target left as it was, so 1 does not prove that it was filled.
int CViewRect::TransvertToMeter(ShapeParam* in, ShapeParam* out) {
    if (!in || !out) return 0;
    CViewVirtual* view = GetActiveView();
    if (!view) return 1;
    // Displayed-image pixel to latitude and longitude in degrees.
    const auto toGeo = [view](double x, double y, double& lat, double& lon) {
        // Cut to a whole displayed pixel before the affine step and rounded to a whole image pixel
        // after it, so a shape is measured between pixel positions.
        SPoint p{static_cast<double>(static_cast<int>(x)), static_cast<double>(static_cast<int>(y))};
        view->AffineInverse(p, 0);
        p = SPoint{static_cast<double>(roundHalfUp(p.x)), static_cast<double>(roundHalfUp(p.y))};
        view->FileToMap(p, 0, false);
        lat = p.y;
        lon = p.x;
    };
    const auto dist = [](double la1, double lo1, double la2, double lo2) {
        double az = 0, d = 0;
        ::FindDistanse(la1 * kDeg, lo1 * kDeg, la2 * kDeg, lo2 * kDeg, az, d);
        return d;
    };
    switch (in->type) {
        case TypeEleptic: {
            ElepticDescript e{};
            if (!in->GetParameters(&e)) return 1;
            double clat, clon, laA, loA, laB, loB;
            toGeo(e.x, e.y, clat, clon);
            toGeo(e.x - e.width / 2, e.y - e.height / 2, laA, loA);
            toGeo(e.x + e.width / 2, e.y + e.height / 2, laB, loB);
            // The width is measured along the latitude of corner A and the height along the
            // longitude of corner B, so the two legs meet at one corner.
            const double w = dist(laA, loA, laA, loB), h = dist(laA, loB, laB, loB);
            ElepticDescript r{clat, clon, w, h, EllipsePerimeter(w, h), EllipseArea(w, h)};
            out->SetParameters(&r);
            break;
        }
        case TypeRect: {
            RectDescript e{};
            if (!in->GetParameters(&e)) return 1;
            double laA, loA, laB, loB;
            toGeo(e.x, e.y, laA, loA);
            toGeo(e.x + e.width, e.y + e.height, laB, loB);
            const double w = dist(laA, loA, laA, loB), h = dist(laA, loB, laB, loB);
            // The corner is stored as latitude, then longitude. Sides of 300 and 200 give a
            // perimeter of 1000 and an area of 60000.
            RectDescript r{laA, loA, w, h, 2 * (w + h), w * h};
            out->SetParameters(&r);
            break;
        }
        case TypeCurveLine: {
            CurveLineDescrit c;
            if (!in->GetParameters(&c)) return 1;
            CurveLineDescrit r;
            std::vector<std::pair<double, double>> pts;
            for (int i = 0; i < c.vertices.GetSize(); ++i) {
                double la, lo;
                toGeo(c.vertices[i].x, c.vertices[i].y, la, lo);
                pts.emplace_back(la, lo);
                r.vertices.Add(SPoint{la, lo});
            }
            // Sums the legs between neighbours and adds none from the last vertex back to the
            // first: three vertices give two legs, one vertex none.
            for (size_t i = 1; i < pts.size(); ++i)
                r.perimeter += dist(pts[i - 1].first, pts[i - 1].second, pts[i].first, pts[i].second);
            r.area = ClosedLineArea(pts);
            out->SetParameters(&r);
            break;
        }
        default:
            break;
    }
    return 1;
}

void CViewRect::ChangeProjection() {
    ProjectionParamTag tag;
    CViewVirtual* view = GetActiveView();
    const int channel = view && view->GetType() == 1 ? 1 : 3;
    projectionTag(view ? view->GetFileName(channel) : "", tag);
    CGeoTransform* t = &m_GeoTransform;
    // The dialog edits a copy, so a result of 2 leaves the current destination untouched.
    // InitGeoParam follows the store, as it does wherever this window changes the transform's
    // reference data.
    CGeoReferenceData dest(*t->GetReferenceDataDest());
    if (ModalPrChooseDlg(this, &dest, &tag) == 2) return;
    t->SetReferenceDataDest(&dest);
    t->InitGeoParam();
}
