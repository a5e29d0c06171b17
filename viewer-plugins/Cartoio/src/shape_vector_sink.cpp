// The direct reader's shapes as vector image records.
#include "ShapeVectorSink.h"

#include <cstring>
#include <vector>

#include "VectorImage.h"

namespace {
constexpr int kBlockBytes = 1 << 20;
}

// Both layers must exist before shapes arrive, because the reader puts points in layer 0 and their
// labels in layer 1.
void ShapeVectorSink::Reset() {
    m_image->Destroy();
    m_image->Create(kBlockBytes);
    m_image->AddLayer(0xFFFFFF);
    m_image->AddLayer(0xFFFFFF);
}

void ShapeVectorSink::AddPoint(int layer, float x, float y) {
    Point p{x, y, nullptr};
    m_image->Add(layer, p);
}

void ShapeVectorSink::AddLine(int layer, const float* xy, int count) {
    if (count <= 0) return;
    // One block holds the Line header and, behind it, the vertices: 3 points need room for 6
    // floats. The vector zero-fills it, so header fields not set here are 0.
    std::vector<uint8_t> record(sizeof(Line) + size_t(count) * 2 * sizeof(float));
    Line* line = reinterpret_cast<Line*>(record.data());
    line->n = count;
    std::memcpy(line->Vertices(), xy, size_t(count) * 2 * sizeof(float));
    m_image->Add(layer, *line);
}

void ShapeVectorSink::AddPolygon(int layer, const int32_t* xy, int points, const int32_t* partSizes, int parts) {
    if (points <= 0 || parts <= 0) return;
    // Room for the header, the vertices as floats, and one ring count per part.
    std::vector<uint8_t> record(sizeof(PolygonStruct) + size_t(points) * 2 * sizeof(float) +
                                size_t(parts) * sizeof(int32_t));
    PolygonStruct* polygon = reinterpret_cast<PolygonStruct*>(record.data());
    polygon->n = points;
    polygon->k = parts;
    float* v = polygon->Vertices();
    // Floats hold whole numbers exactly only up to 16777216, so larger coordinates may be rounded.
    for (int i = 0; i < 2 * points; ++i) v[i] = float(xy[i]);
    std::memcpy(polygon->RingCounts(), partSizes, size_t(parts) * sizeof(int32_t));
    m_image->Add(layer, *polygon);
}

void ShapeVectorSink::AddLabel(int layer, float x, float y) {
    // Only the position is given; the remaining fields start as null or zero.
    Text t{x, y, nullptr, 0, 0, 0, nullptr};
    m_image->Add(layer, t);
}
