// The view of an internal raster file: georeference from the frame corners (tags 302, 303),
// the transform (tag 308) and the coordinate system (tags 1000, 1001).
#include <algorithm>
#include <cstring>

#include "GeoReferenceData.h"
#include "ImageGeolocation.h"
#include "RDPTagFunctions.h"
#include "RdpRecords.h"
#include "ViewRasterRDP.h"

using namespace rasterpane;

void CViewRasterRDP::ReadGeoreference(const char* path) {
    m_projection = 0;
    m_georef = 0;
    TransformTagRecord transform;
    if (!GetTag(path, 0, kTagTransform, sizeof transform, &transform) ||
        transform.length < static_cast<int>(sizeof transform))
        UnitTransform(&transform.m);

    FrameCornersTag frame;
    FrameSizeTag size;
    if (!GetTag(path, 0, kTagFrameCorners, sizeof frame, &frame) || frame.length < static_cast<int>(sizeof frame)) return;
    if (!GetTag(path, 0, kTagFrameSize, sizeof size, &size) || size.length < static_cast<int>(sizeof size)) return;

    unsigned char projection[kProjectionTagSize] = {};
    unsigned char datum[kDatumTagSize] = {};
    const bool haveProjection = GetTag(path, 0, kTagProjection, sizeof projection, projection) != 0;
    const bool haveDatum = GetTag(path, 0, kTagDatum, sizeof datum, datum) != 0;
    if (haveProjection && haveDatum) {
        ProjectionParamTag p;
        DatumParamTag d;
        std::memcpy(&p, projection, sizeof p);
        std::memcpy(&d, datum, sizeof d);
        // The corners are the file's own map points: the base's conversions take them to the
        // default geographic system (forward) and back (reverse).
        m_projection = 1;
        FileSystemTransforms(p, d, m_forward, m_reverse);
        m_georef = 1;
    } else {
        m_georef = NormaliseFrame(frame.corner) ? 3 : 1;
    }
    if (haveProjection && IsGeographicProjection(projection, sizeof projection)) {
        double lo = frame.corner[0][1], hi = lo;
        for (auto& c : frame.corner) {
            lo = std::min(lo, c[1]);
            hi = std::max(hi, c[1]);
        }
        if (hi - lo > 180)
            for (auto& c : frame.corner)
                if (c[1] < 0) c[1] += 360;
    }

    const double w = size.width - 1.0, h = size.height - 1.0;
    SPoint image[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    SPoint geo[4];
    for (int i = 0; i < 4; ++i) geo[i] = {frame.corner[i][1], frame.corner[i][0]};
    BilinearInterpolationCoefficients(&geo[0], &geo[1], &geo[2], &geo[3], &image[0], &image[1], &image[2],
                                      &image[3], &m_corners);
    TransformMatrix geoToImage{};
    CalculationTransform(&geo[0], &geo[1], &geo[2], &image[0], &image[1], &image[2], &geoToImage);
    CalcMultiplicationTransform(&geoToImage, &transform.m, &m_mapToFile);
}

void CViewRasterRDP::ReadFinestGeolocation(const char* path) {
    // Rows (tag 321) or the sensor model on the geocoding record: finer than the four corners.
    auto locator = std::make_shared<CImageGeolocation>();
    if (!locator->Load(path, 0)) return;
    const int source = locator->Source();
    if (source == CImageGeolocation::kRows || source == CImageGeolocation::kSensorModel)
        SetImageGeolocation(std::move(locator));
}
