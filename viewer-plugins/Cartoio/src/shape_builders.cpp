// The multipoint, polyline and polygon builders of the shapefile reader.
#include <algorithm>
#include <limits>
#include <vector>

#include "ShapeBytes.h"
#include "ShapeGeometry.h"
#include "ViewVirtual.h"

namespace {

using namespace shapebytes;

// Bounding rectangle of converted points; its centre is the label anchor.
struct Bounds {
    // The limits start inverted so that the first Add sets all four. Until then the centre means
    // nothing, so callers call Label after at least one point was added.
    double x0 = std::numeric_limits<double>::max(), y0 = x0;
    double x1 = -x0, y1 = -x0;
    void Add(const SPoint& p) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    void Label(ShapeImageSink* image) const {
        image->AddLabel(1, float((x0 + x1) / 2), float((y0 + y1) / 2));
    }
};

// Reads bytes 4 to 35, the box after the shape type, without a length check; callers must have
// checked the record's size.
bool BoxOutsideAt(const ShapeExtent& e, const uint8_t* content) {
    return BoxOutside(e, LittleDouble(content + 4), LittleDouble(content + 12), LittleDouble(content + 20),
                      LittleDouble(content + 28));
}

// Parts and points of a polyline or polygon record, checked against its content length.
struct PolyRecord {
    int parts = 0, points = 0;
    const uint8_t* partStarts = nullptr;
    const uint8_t* xy = nullptr;

    bool Read(const uint8_t* content, int64_t bytes) {
        if (bytes < 44) return false;
        parts = LittleInt(content + 36);
        points = LittleInt(content + 40);
        // The sum is done in 64 bits so that huge counts cannot wrap. One part and five points
        // need 44 + 4 + 80 = 128 bytes.
        if (parts < 0 || points < 0 || 44 + 4 * int64_t(parts) + 16 * int64_t(points) > bytes) return false;
        partStarts = content + 44;
        xy = partStarts + 4 * int64_t(parts);
        int previous = 0;
        for (int k = 0; k < parts; ++k) {
            const int start = LittleInt(partStarts + 4 * k);
            // Starts must begin at 0, not decrease and not pass the point count, which keeps each
            // Begin to End range within xy. Equal starts are allowed and give an empty part.
            if (start < previous || start > points || (k == 0 && start != 0)) return false;
            previous = start;
        }
        return true;
    }
    int Begin(int k) const { return LittleInt(partStarts + 4 * k); }
    // The last part has no successor and ends at the point count: starts 0 and 4 with 10 points
    // give 0-3 and 4-9.
    int End(int k) const { return k + 1 < parts ? Begin(k + 1) : points; }
    double X(int i) const { return NormaliseLongitude(LittleDouble(xy + 16 * int64_t(i))); }
    double Y(int i) const { return LittleDouble(xy + 16 * int64_t(i) + 8); }
};

// Liang-Barsky: the part of the segment a-b inside [0, w] x [0, h]; false when none.
bool ClipSegment(SPoint a, SPoint b, double w, double h, SPoint& ca, SPoint& cb) {
    // t0 and t1 bound the visible share of the segment. From (-10,5) to (10,5) in a 100 x 50 area,
    // the left side gives t = -10 / -20 = 0.5, so the result runs from (0,5) to (10,5).
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x, w - a.x, a.y, h - a.y};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side, so there is nothing to divide by: it is either
        // wholly beyond the side or not limited by it.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the segment enters across this side, which raises the start; a
        // positive one means it leaves, which lowers the end.
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    ca = {a.x + t0 * dx, a.y + t0 * dy};
    cb = {a.x + t1 * dx, a.y + t1 * dy};
    return true;
}

}  // namespace

// Returns 1 when at least one point was drawn, however many there are, and 0 for a short, outlying
// or empty record.
int AddMultiPointShape(ShapeImageSink* image, CViewVirtual* view, const uint8_t* content, int64_t bytes,
                       const ShapeExtent& extent) {
    if (bytes < 40) return 0;
    const int count = LittleInt(content + 36);
    if (count < 0 || 40 + 16 * int64_t(count) > bytes) return 0;
    if (BoxOutsideAt(extent, content)) return 0;
    Bounds bounds;
    int added = 0;
    for (int i = 0; i < count; ++i) {
        const uint8_t* p = content + 40 + 16 * int64_t(i);
        const double x = NormaliseLongitude(LittleDouble(p)), y = LittleDouble(p + 8);
        SPoint pixel;
        // Each member is tested on its own: the box of a spread set overlaps more than its points.
        if (!PointInside(extent, x, y) || !MapPoint(view, x, y, pixel)) continue;
        image->AddPoint(0, float(pixel.x), float(pixel.y));
        bounds.Add(pixel);
        ++added;
    }
    if (added) bounds.Label(image);
    return added ? 1 : 0;
}

int AddPolyLineShape(ShapeImageSink* image, CViewVirtual* view, const uint8_t* content, int64_t bytes,
                     const ShapeExtent& extent) {
    PolyRecord rec;
    if (!rec.Read(content, bytes) || BoxOutsideAt(extent, content)) return 0;
    const double w = double(float(view->ImageWidth() - 1)), h = double(float(view->ImageHeight() - 1));
    // The comparison is strict, so a point exactly on the border counts as outside and goes
    // through clipping.
    auto inside = [&](const SPoint& p) { return 0 < p.x && p.x < w && 0 < p.y && p.y < h; };
    std::vector<float> run;
    run.reserve(2 * size_t(rec.points) + 4);
    auto append = [&](const SPoint& p) {
        run.push_back(float(p.x));
        run.push_back(float(p.y));
    };
    Bounds bounds;
    int lines = 0;
    // A run needs two points, that is four floats, to be a line. Shorter runs are dropped, and the
    // buffer is emptied either way for the next stretch.
    auto flush = [&] {
        if (run.size() >= 4) {
            image->AddLine(0, run.data(), int(run.size() / 2));
            ++lines;
        }
        run.clear();
    };
    for (int k = 0; k < rec.parts; ++k) {
        bool havePrevious = false;
        SPoint previous;
        run.clear();
        for (int i = rec.Begin(k); i < rec.End(k); ++i) {
            SPoint p;
            // A point that cannot be converted is skipped without touching previous, so the line
            // joins its neighbours directly.
            if (!MapPoint(view, rec.X(i), rec.Y(i), p)) continue;
            // Points off the image count too, so the label sits at the centre of the whole
            // converted line, not of its visible pieces.
            bounds.Add(p);
            const bool in = inside(p);
            if (!havePrevious) {
                if (in) append(p);
            } else {
                const bool wasIn = inside(previous);
                SPoint a, b;
                if (in && wasIn) {
                    append(p);
                } else if (in) {  // entering: the crossing, then the point
                    run.clear();
                    if (ClipSegment(previous, p, w, h, a, b)) append(a);
                    append(p);
                } else if (wasIn) {  // leaving: up to the crossing
                    if (ClipSegment(previous, p, w, h, a, b)) append(b);
                    flush();
                } else {  // both outside: the stretch that crosses the image, if any
                    run.clear();
                    // The midpoint test rejects a segment that merely touches a corner or runs
                    // along the border.
                    if (ClipSegment(previous, p, w, h, a, b) && inside({(a.x + b.x) / 2, (a.y + b.y) / 2})) {
                        append(a);
                        append(b);
                        flush();
                    }
                }
            }
            // The unclipped point is kept, because the next segment must start from its true
            // position.
            previous = p;
            havePrevious = true;
        }
        flush();
    }
    if (lines) bounds.Label(image);
    return lines ? 1 : 0;
}

int AddPolygonShape(ShapeImageSink* image, CViewVirtual* view, const uint8_t* content, int64_t bytes,
                    const ShapeExtent& extent) {
    PolyRecord rec;
    if (!rec.Read(content, bytes) || BoxOutsideAt(extent, content)) return 0;
    std::vector<int32_t> xy, sizes;
    xy.reserve(2 * size_t(rec.points) + 2 * size_t(rec.parts));
    Bounds bounds;
    for (int k = 0; k < rec.parts; ++k) {
        const size_t first = xy.size();
        int converted = 0;
        // A ring of five stored points yields four here; the first converted one is repeated
        // below, giving a size of 5. Closing with a converted point keeps the ring closed even if
        // the stored first point was skipped.
        for (int i = rec.Begin(k); i + 1 < rec.End(k); ++i) {  // the closing point is left out
            SPoint p;
            if (!MapPoint(view, rec.X(i), rec.Y(i), p)) continue;
            bounds.Add(p);
            xy.push_back(int32_t(p.x));
            xy.push_back(int32_t(p.y));
            ++converted;
        }
        if (converted < 2) {
            // Removes what this part wrote, so that xy keeps matching the sizes list.
            xy.resize(first);
            continue;
        }
        xy.push_back(xy[first]);
        xy.push_back(xy[first + 1]);
        sizes.push_back(converted + 1);
    }
    if (sizes.empty()) return 0;
    // All rings go in one call, back to back in xy, and sizes tells where each one ends.
    image->AddPolygon(0, xy.data(), int(xy.size() / 2), sizes.data(), int(sizes.size()));
    bounds.Label(image);
    return 1;
}
