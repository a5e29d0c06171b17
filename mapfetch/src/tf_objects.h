#pragma once
// Implementation layers of the object model: each template adds its members over the next
// inner layer; the innermost, TfMemoryT, holds the count and the virtual destructor. The
// constructors take an optional source of the same interface and copy its state.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tf_trace.h"
#include "tilefetch/tilefetch.h"

namespace tilefetch {

// Most pixels a raster may hold (each of width and height also fits an int): a larger request
// is refused rather than allocated or overflowed.
constexpr int64_t kMaxRasterPixels = int64_t(1) << 28;

// Pixels of width x height in 64 bits; -1 when negative or beyond the limit.
inline int64_t PixelCount(int64_t width, int64_t height) {
    if (width < 0 || height < 0) return -1;
    if (width > 0 && height > kMaxRasterPixels / width) return -1;
    return width * height;
}

// A raster dimension from a size in degrees and a resolution, truncated toward zero; -1 when
// it does not fit (or is not a number). A product within rounding noise of a whole number is
// that number (0.1 degrees at 4000 per degree is 400 pixels, not 399).
inline int64_t DimensionOf(double degrees, double pixelsPerDegree) {
    double v = degrees * pixelsPerDegree;
    const double whole = std::nearbyint(v);
    if (std::fabs(v - whole) <= 1e-7 * std::max(1.0, std::fabs(v))) v = whole;
    if (!(v >= 0) || v >= double(kMaxRasterPixels) + 1) return -1;
    return static_cast<int64_t>(v);
}

template <class I>
class TfMemoryT : public I {
public:
    void addRef() override { ++count_; }
    void releaseRef() override {
        if (--count_ == 0) delete this;
    }
    virtual ~TfMemoryT() = default;
    int32_t refCount() const { return count_; }

private:
    int32_t count_ = 1;
};

template <class B>
class TfRectangleT : public B {
public:
    explicit TfRectangleT(const TfRectangle* src = nullptr) {
        if (src) {
            top_ = src->top();
            bottom_ = src->bottom();
            left_ = src->left();
            right_ = src->right();
        }
    }
    double top() const override { return top_; }
    void setTop(double v) override { top_ = v; }
    double bottom() const override { return bottom_; }
    void setBottom(double v) override { bottom_ = v; }
    double left() const override { return left_; }
    void setLeft(double v) override { left_ = v; }
    double right() const override { return right_; }
    void setRight(double v) override { right_ = v; }

private:
    double top_ = 0, bottom_ = 0, left_ = 0, right_ = 0;
};

template <class B>
class TfRasterT : public B {
public:
    explicit TfRasterT(const TfRaster* src = nullptr) : B(src) {
        if (src) {
            height_ = src->height() < 0 ? 0 : src->height();
            width_ = src->width() < 0 ? 0 : src->width();
        }
    }
    int height() const override { return height_; }
    void setHeight(int v) override {
        v = v < 0 ? 0 : v;
        if (v == height_) return;
        height_ = v;
        resized();
    }
    int width() const override { return width_; }
    void setWidth(int v) override {
        v = v < 0 ? 0 : v;
        if (v == width_) return;
        width_ = v;
        resized();
    }

protected:
    // Called after width or height changed.
    virtual void resized() {}

private:
    int32_t width_ = 0, height_ = 0;
};

// A zero-filled plane of n elements, or null (n 0, too large or out of memory).
template <class T>
T* NewPlane(int64_t n) {
    if (n <= 0) return nullptr;
    return static_cast<T*>(std::calloc(static_cast<size_t>(n), sizeof(T)));
}

template <class B>
class TfColorRasterT : public B {
public:
    explicit TfColorRasterT(const TfColorRaster* src = nullptr) : B(src) {
        if (!src) return;
        allocate();
        if (r_ && src->red() && src->green() && src->blue()) {
            const size_t n = size_t(this->width()) * size_t(this->height());
            std::memcpy(r_, src->red(), n);
            std::memcpy(g_, src->green(), n);
            std::memcpy(b_, src->blue(), n);
        }
    }
    ~TfColorRasterT() override { release(); }
    uint8_t* red() override { return r_; }
    const uint8_t* red() const override { return r_; }
    uint8_t* green() override { return g_; }
    const uint8_t* green() const override { return g_; }
    uint8_t* blue() override { return b_; }
    const uint8_t* blue() const override { return b_; }

protected:
    void resized() override { allocate(); }

private:
    void release() {
        std::free(r_);
        std::free(g_);
        std::free(b_);
        r_ = g_ = b_ = nullptr;
    }
    void allocate() {
        release();
        const int64_t n = PixelCount(this->width(), this->height());
        if (n <= 0) return;
        Trace("TfColorRaster::resize: data size", (3 * n) >> 20, "Mb");
        r_ = NewPlane<uint8_t>(n);
        g_ = NewPlane<uint8_t>(n);
        b_ = NewPlane<uint8_t>(n);
        if (!r_ || !g_ || !b_) release();
    }
    uint8_t* r_ = nullptr;
    uint8_t* g_ = nullptr;
    uint8_t* b_ = nullptr;
};

template <class B>
class TfHeightRasterT : public B {
public:
    explicit TfHeightRasterT(const TfHeightRaster* src = nullptr) : B(src) {
        if (!src) return;
        allocate();
        if (h_ && src->heights())
            std::memcpy(h_, src->heights(), size_t(this->width()) * size_t(this->height()) * 2);
    }
    ~TfHeightRasterT() override { std::free(h_); }
    int16_t* heights() override { return h_; }
    const int16_t* heights() const override { return h_; }

protected:
    void resized() override { allocate(); }

private:
    void allocate() {
        std::free(h_);
        h_ = NewPlane<int16_t>(PixelCount(this->width(), this->height()));
    }
    int16_t* h_ = nullptr;
};

template <class B>
class TfRasterPartT : public B {
public:
    explicit TfRasterPartT(const TfRasterPart* src = nullptr) : B(src) {
        if (src) {
            path_ = src->path();
            url_ = src->url();
        }
        Trace("TfRasterPart +");
    }
    ~TfRasterPartT() override { Trace("TfRasterPart -"); }
    const char* path() const override { return path_.c_str(); }
    void setPath(const char* text) override { path_ = text ? text : ""; }
    const char* url() const override { return url_.c_str(); }
    void setUrl(const char* text) override { url_ = text ? text : ""; }

private:
    std::string path_, url_;
};

using RectangleImpl = TfRectangleT<TfMemoryT<TfRectangle>>;
using RasterImpl = TfRasterT<TfRectangleT<TfMemoryT<TfRaster>>>;
using ColorRasterImpl = TfColorRasterT<TfRasterT<TfRectangleT<TfMemoryT<TfColorRaster>>>>;
using HeightRasterImpl = TfHeightRasterT<TfRasterT<TfRectangleT<TfMemoryT<TfHeightRaster>>>>;
using RasterPartImpl = TfRasterPartT<TfRasterT<TfRectangleT<TfMemoryT<TfRasterPart>>>>;

// Width of a rectangle in degrees, across 180 degrees when left > right.
inline double WidthInDegrees(const TfRectangle& r) {
    return r.left() > r.right() ? 360.0 - r.left() + r.right() : r.right() - r.left();
}
inline double HeightInDegrees(const TfRectangle& r) { return r.top() - r.bottom(); }
inline void CopyEdges(const TfRectangle& from, TfRectangle& to) {
    to.setLeft(from.left());
    to.setRight(from.right());
    to.setTop(from.top());
    to.setBottom(from.bottom());
}

double NormalizeLatitude(double x);
double NormalizeLongitude(double x);

}  // namespace tilefetch
