#pragma once
// The direct shapefile reader's output put into a vector image: layer 0 the geometry (Point,
// Line and PolygonStruct records), layer 1 the label anchors (Text records without text until
// the caller gives them one).
#include "ShapeGeometry.h"

class CVectorImage;

class ShapeVectorSink final : public ShapeImageSink {
public:
    explicit ShapeVectorSink(CVectorImage* image) : m_image(image) {}
    void Reset() override;
    void AddPoint(int layer, float x, float y) override;
    void AddLine(int layer, const float* xy, int count) override;
    void AddPolygon(int layer, const int32_t* xy, int points, const int32_t* partSizes, int parts) override;
    void AddLabel(int layer, float x, float y) override;

private:
    CVectorImage* m_image;
};
