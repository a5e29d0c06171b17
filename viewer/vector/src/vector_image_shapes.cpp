// A vector layer turned into editable shapes, and the segment rasteriser of the
// vector-to-raster export.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ShapeCircle.h"
#include "ShapeCurveLine.h"
#include "ShapeManager.h"
#include "VectorImage.h"
#include "ViewVirtual.h"

namespace {

// Both limits are exclusive: for an image of 100 by 50 they are 99 and 49, so a point at x = 0 or
// x = 99 already counts as outside.
struct Walk {
    double w1, h1;  // last column and row of the image
    bool inside(const FloatPoint& p) const { return p.x > 0 && p.x < w1 && p.y > 0 && p.y < h1; }
    // Where the segment from the inside point q towards the outside point p leaves the image.
    FloatPoint crossing(const FloatPoint& q, const FloatPoint& p) const {
        // t is the fraction of the way from q to p, and the smallest value among the crossed sides
        // wins, so a segment leaving past a corner stops at the first border it meets. With limits
        // 99 and 49, q = (89, 39) and p = (109, 79) give 0.5 for x and 0.25 for y, hence (94, 49).
        // A point lying exactly on a border matches none of the tests and is returned as it is.
        double t = 1.0;
        const double dx = double{p.x} - q.x, dy = double{p.y} - q.y;
        if (p.x > w1 && dx != 0) t = std::min(t, (w1 - q.x) / dx);
        if (p.x < 0 && dx != 0) t = std::min(t, (0.0 - q.x) / dx);
        if (p.y > h1 && dy != 0) t = std::min(t, (h1 - q.y) / dy);
        if (p.y < 0 && dy != 0) t = std::min(t, (0.0 - q.y) / dy);
        t = std::max(t, 0.0);
        return FloatPoint{static_cast<float>(q.x + t * dx), static_cast<float>(q.y + t * dy)};
    }
};

// A feature covers the indices from first up to but not including first + count, so first 3 with
// count 2 matches 3 and 4. The sum is widened to 64 bits so that it cannot overflow. The first
// match wins, and the pointer refers into the vector, so it must not outlive a change to it.
const ShapeAttributes* attributesOf(const std::vector<sFeatureArray>& features, size_t index,
                                    const char* kind, const char* multiKind) {
    for (const sFeatureArray& f : features) {
        if (f.kind != kind && f.kind != multiKind) continue;
        if (static_cast<int64_t>(index) >= f.first && static_cast<int64_t>(index) < int64_t{f.first} + f.count)
            return &f.attributes;
    }
    return nullptr;
}

void insert(CShapeCurveLine* s, const FloatPoint& p, int& inserted) {
    s->InsertPoint(static_cast<int>(p.x), static_cast<int>(p.y));
    ++inserted;
}

// One polyline as a curve shape clipped to the image; forceOpen leaves every result open.
void convert(CShapeManager* manager, const Walk& walk, const VectorisedPolyLine& line, bool forceOpen,
             const ShapeAttributes* attributes) {
    auto* shape = new CShapeCurveLine(nullptr);
    manager->AddShape(shape);
    shape->ShowShape(1);
    // outside describes the previous vertex. intact is lost when an outside vertex starts the line
    // or follows another outside one. A single vertex beyond the border between two inside ones
    // keeps it: with limits 99 and 49, (10,10), (150,10), (50,10) inserts (10,10), (99,10),
    // (99,10), (50,10) and stays intact.
    bool outside = true, intact = true;
    int inserted = 0;
    FloatPoint lastInside{0, 0}, previous{0, 0};
    for (size_t k = 0; k < line.size(); ++k) {
        const FloatPoint& p = line[k];
        if (walk.inside(p)) {
            // The first vertex has no predecessor, so previous is still the placeholder (0, 0) and
            // must not be used for a crossing.
            if (k == 0) {
                insert(shape, p, inserted);
            } else if (outside) {
                insert(shape, walk.crossing(p, previous), inserted);
                insert(shape, p, inserted);
            } else {
                insert(shape, p, inserted);
            }
            outside = false;
            lastInside = p;
        } else if (outside) {
            intact = false;
        } else {
            insert(shape, walk.crossing(lastInside, p), inserted);
            outside = true;
        }
        previous = p;
    }
    // The shape was added before its points were known, so one with fewer than two points is taken
    // out of the manager again and must not be touched afterwards.
    if (inserted < 2) {
        manager->DeleteShape(shape);
        return;
    }
    manager->SetCaprture(shape);
    shape->MouseDbClk(CPoint(static_cast<int>(lastInside.x), static_cast<int>(lastInside.y)), nullptr, 0);
    // This follows the double click, so it has the last word on the closed state.
    if (!intact || forceOpen) shape->SetClosed(0);
    if (attributes) shape->SetAttributes(*attributes);
    manager->ShowShape(shape, 1);
}

}  // namespace

int CVectorImage::LoadVectorAsShapesList(CShapeManager* manager, int layer) {
    if (!manager) return 0;
    const double scale = manager->GetScale();
    // Shapes are built at scale 1 from image coordinates. An early return added below would leave
    // the manager at this scale, because the old one is restored only at the end.
    manager->SetScale(1.0);
    const int w = view ? view->ImageWidth() : 0, h = view ? view->ImageHeight() : 0;
    // Without a view both limits become -1, no vertex is inside, and all rings and lines are
    // dropped.
    const Walk walk{w - 1.0, h - 1.0};
    if (const auto* rings = ClosedLines(layer))
        for (size_t i = 0; i < rings->size(); ++i)
            convert(manager, walk, (*rings)[i], false, attributesOf(features, i, "Polygon", "MultiPolygon"));
    if (validLayer(layer)) {
        // Points are not clipped to the image and get no attributes, unlike rings and lines.
        for (Point* p = header(layer)->firstPoint; p; p = p->next) {
            auto* circle = new CShapeCircle(nullptr);
            manager->AddShape(circle);
            circle->ShowShape(1);
            manager->ShowShape(circle, 1);
            circle->CreateCircle(CPoint(static_cast<int>(p->x), static_cast<int>(p->y)));
        }
    }
    if (const auto* lines = OpenLines(layer))
        for (size_t i = 0; i < lines->size(); ++i)
            convert(manager, walk, (*lines)[i], true, attributesOf(features, i, "Line", "MultiLine"));
    manager->SetScale(scale);
    manager->SetCaprture(nullptr);
    return 1;
}

// The raster needs width * height bytes, row after row. The walk starts one step after (x1, y1)
// and ends on (x0, y0), so the first of these is left unwritten: (3,1) to (0,0) sets (1,0), (2,1)
// and (3,1).
void RasterizeLine(BYTE* raster, int x0, int y0, int x1, int y1, int width, int height, BYTE value) {
    if (!raster || width <= 0 || height <= 0) return;
    auto set = [&](double fx, double fy) {
        const double cx = std::trunc(fx + 0.5), cy = std::trunc(fy + 0.5);
        // The range test is done on doubles before the cast, so far-off coordinates are skipped
        // without overflowing an index.
        if (cx >= 0 && cx < width && cy >= 0 && cy < height)
            raster[static_cast<size_t>(cy) * static_cast<size_t>(width) + static_cast<size_t>(cx)] = value;
    };
    const double dx = double{x0} - x1, dy = double{y0} - y1;
    if (std::fabs(dx) < 1.5 && std::fabs(dy) < 1.5) {
        set(x0, y0);
        return;
    }
    // Steps are one pixel along the longer axis, which leaves no gaps. The short-segment return
    // above keeps d from being zero.
    const double d = std::max(std::fabs(dx), std::fabs(dy));
    for (double k = 1; k <= d; ++k) set(x1 + k * dx / d, y1 + k * dy / d);
}
