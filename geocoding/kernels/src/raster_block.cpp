// Typed row-block views over the caller's buffers.
#include "RasterBlock.h"

#include <cmath>
#include <type_traits>

#include "PixelTypeTraits.h"

namespace RasterBlock {
namespace {

// Typed view that keeps the address of the caller's pointer, not the pointer itself. Each access
// reads the pointer again, so the caller may swap buffers behind it, but the holder must outlive
// the view. Complex elements lie as interleaved pairs.
template <class E, bool kComplex>
class View final : public IData {
public:
    View(void* const* holder, int width, int height) : holder_(holder), w_(width), h_(height) {}

    std::complex<double> GetValue(double x, double y) const override {
        // Only the upper side is clamped, so x and y must not be negative.
        if (x >= w_) x = w_ - 1;
        if (y >= h_) y = h_ - 1;
        const int64_t i = static_cast<int64_t>(x), k = static_cast<int64_t>(y);
        const double fx = x - static_cast<double>(i), fy = y - static_cast<double>(k);
        // In the last column or row the neighbour repeats the edge: with width 4, x = 3.5 passes
        // the clamp and gives i = i1 = 3, so no element past the row is read.
        const int64_t i1 = i + 1 < w_ ? i + 1 : i, k1 = k + 1 < h_ ? k + 1 : k;
        const std::complex<double> p00 = At(i, k), p10 = At(i1, k), p01 = At(i, k1),
                                   p11 = At(i1, k1);
        return (p00 * (1 - fy) + p01 * fy) * (1 - fx) + (p10 * (1 - fy) + p11 * fy) * fx;
    }

    void SetValue(int x, int y, double value) override {
        // A complex view ignores this call and leaves its element unchanged.
        if constexpr (!kComplex) Elements()[Index(x, y)] = pixtype::Saturate<E>(value);
    }

    void SetComplexValue(int x, int y, const double v[2]) override {
        if constexpr (kComplex) {
            E* p = Elements() + 2 * Index(x, y);
            p[0] = pixtype::Saturate<E>(v[0]);
            p[1] = pixtype::Saturate<E>(v[1]);
        } else {
            // A real view keeps the magnitude: (3, 4) is stored as 5.
            Elements()[Index(x, y)] = pixtype::Saturate<E>(std::sqrt(v[0] * v[0] + v[1] * v[1]));
        }
    }

    double GetAbs(int x, int y) const override {
        if (x >= w_) x = w_ - 1;
        if (y >= h_) y = h_ - 1;
        return std::abs(At(x, y));
    }

    void* GetData() const override { return *holder_; }

private:
    // The 64-bit arguments widen the product, so large rasters do not overflow int.
    int64_t Index(int64_t x, int64_t y) const { return y * w_ + x; }
    E* Elements() const { return static_cast<E*>(*holder_); }
    std::complex<double> At(int64_t x, int64_t y) const {
        const E* p = Elements();
        if constexpr (kComplex)
            return {static_cast<double>(p[2 * Index(x, y)]),
                    static_cast<double>(p[2 * Index(x, y) + 1])};
        else
            return {static_cast<double>(p[Index(x, y)]), 0.0};
    }

    void* const* holder_;
    int32_t w_;
    int32_t h_;
};

}  // namespace

std::unique_ptr<IData> CreateData(void* const* holder, int width, int height, int type) {
    if (!holder || width <= 0 || height <= 0) return nullptr;
    std::unique_ptr<IData> view;
    // Refused before the type dispatch, so these complex types never get a view.
    if (type == 11 || type == 13 || type == 15) return nullptr;
    pixtype::Visit(type, [&](auto k) {
        using K = decltype(k);
        view = std::make_unique<View<typename K::E, K::kComplex>>(holder, width, height);
    });
    return view;
}

}  // namespace RasterBlock
