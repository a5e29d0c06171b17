// The exported factories of the object model, the frame conversion and the trace sink.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "tf_objects.h"

namespace tilefetch {
namespace {
TraceSink g_sink = nullptr;
void* g_sinkContext = nullptr;
}  // namespace

// The context is handed back unchanged on each call of the sink; a null sink sends lines back to
// the stderr path.
void SetTraceSink(TraceSink sink, void* context) {
    g_sink = sink;
    g_sinkContext = context;
}

void TraceLine(const std::string& line) {
    if (g_sink) {
        g_sink(line, g_sinkContext);
        return;
    }
    // Looked up once, on the first line that finds no sink, so changing the variable later has no
    // effect.
    static const bool on = std::getenv("TILEFETCH_TRACE") != nullptr;
    if (on) std::fprintf(stderr, "%s\n", line.c_str());
}

double NormalizeLatitude(double x) {
    if (std::fabs(x) <= 90) return x;
    // Folds over the poles: b counts from the far pole, r is the place within a 180-degree leg,
    // and odd tells which way that leg runs. For 100, b is 190, r is 10, odd is false, giving 80;
    // 280 gives -80.
    const double b = std::fabs(x) + 90;
    const double r = std::fmod(b, 180);
    const bool odd = std::fmod(std::floor(b / 180 + 1), 2) == 1;
    return (x < 0) != odd ? r - 90 : 90 - r;
}

double NormalizeLongitude(double x) {
    if (std::fabs(x) <= 180) return x;
    // Wraps round the circle: 190 gives r = 10 and so -170, while -190 gives 170.
    const double r = std::fmod(std::fabs(x) + 180, 360);
    return x < 0 ? 180 - r : r - 180;
}

}  // namespace tilefetch

using namespace tilefetch;

extern "C" {

TfRectangle* tfCreateRectangle(const TfRectangle* source) {
    return new (std::nothrow) RectangleImpl(source);
}

TfRaster* tfCreateRaster(const TfRaster* source) { return new (std::nothrow) RasterImpl(source); }

// A non-null result can still have null planes, when the size is zero, too large or could not be
// allocated.
TfColorRaster* tfCreateColorRaster(const TfColorRaster* source) {
    return new (std::nothrow) ColorRasterImpl(source);
}

TfHeightRaster* tfCreateHeightRaster(const TfHeightRaster* source) {
    return new (std::nothrow) HeightRasterImpl(source);
}

// Reads four longitude, latitude pairs and returns their bounding edges with a pixel size of 0 x
// 0. The caller owns the one reference.
TfRaster* tfCreateRectangleFromFrame(const double* frame) {
    if (!frame) {
        Trace("GetMap debug: no input framecoords");
        return nullptr;
    }
    double lon[4], lat[4];
    for (int i = 0; i < 4; ++i) {
        lon[i] = NormalizeLongitude(frame[2 * i]);
        lat[i] = NormalizeLatitude(frame[2 * i + 1]);
    }
    TfRaster* r = new (std::nothrow) RasterImpl();
    if (!r) return nullptr;
    r->setTop(*std::max_element(lat, lat + 4));
    r->setBottom(*std::min_element(lat, lat + 4));
    double left = *std::min_element(lon, lon + 4);
    double right = *std::max_element(lon, lon + 4);
    // The shorter way round wins: corners at -179 and 179 span 358 degrees one way and 2 the
    // other, so left becomes 179 and right -179, which WidthInDegrees reads as crossing 180.
    if (right - left > 360 - (right - left)) std::swap(left, right);
    r->setLeft(left);
    r->setRight(right);
    Trace("GetMap debug: tfCreateRectangleFromFrame: l", r->left(), "r", r->right(), "t", r->top(), "b",
          r->bottom());
    return r;
}

}  // extern "C"
