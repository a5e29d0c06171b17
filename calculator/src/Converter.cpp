// The 256 converters and their factory.
#include "calc/Converter.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace templates {
namespace {

// Tells complex element types from scalar ones at compile time; Impl picks its conversion loop by
// it.
template <class T>
struct is_cx : std::false_type {};
template <class T>
struct is_cx<Cx<T>> : std::true_type {};

// f64 to f32, rounding to nearest with overflow to infinity (no out-of-range cast).
float to_float(double x) {
    // Halfway between FLT_MAX and 2^128; ties go to the even 2^128, an infinity.
    constexpr double overflow = 340282356779733661637539395458142568448.0;
    // NaN fails both comparisons and passes through the cast as NaN. Values just above FLT_MAX but
    // below the limit round down to FLT_MAX.
    if (x >= overflow) return std::numeric_limits<float>::infinity();
    if (x <= -overflow) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(x);
}

// One scalar of type S to type T.
template <class T, class S>
T value(S x) {
    if constexpr (std::is_same_v<S, T>) {
        return x;
    } else if constexpr (std::is_integral_v<S> && std::is_integral_v<T>) {
        using Wide = std::conditional_t<std::is_signed_v<S>, int64_t, uint64_t>;
        // Integers wrap modulo the width of the target instead of saturating: 300 to uint8_t gives
        // 44, and 200 to int8_t gives -56.
        return static_cast<T>(static_cast<std::make_unsigned_t<T>>(static_cast<Wide>(x)));
    } else if constexpr (std::is_integral_v<S>) {
        // Large integers may round: 16777217 becomes 16777216 as a float.
        return static_cast<T>(x);
    } else if constexpr (std::is_floating_point_v<T>) {
        if constexpr (std::is_same_v<T, float>)
            return to_float(static_cast<double>(x));
        else
            return static_cast<T>(x);
    } else {
        // Float to integer: truncate and saturate; NaN gives 0.
        const double d = static_cast<double>(x);
        // NaN has to be caught first: it fails both range tests below and would reach the cast,
        // which is undefined for it.
        if (std::isnan(d)) return T(0);
        const double t = std::trunc(d);
        if (t <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
        // The maximum of every integer type here is exact in a double.
        constexpr double above = static_cast<double>(std::numeric_limits<T>::max()) + 1.0;
        // For uint8_t the limit is 256, so 255.9 truncates to 255 and is cast, while 256 and more
        // give 255.
        if (t >= above) return std::numeric_limits<T>::max();
        return static_cast<T>(t);
    }
}


}  // namespace

// One class per pair of element types. The kind of conversion is settled at compile time, and only
// pairs of a scalar and a complex type consult component_ at run time.
template <class S, class D>
class Converter::Impl final : public Converter {
    static constexpr bool src_cx = is_cx<S>::value;
    static constexpr bool dst_cx = is_cx<D>::value;
    static constexpr bool mixed = src_cx != dst_cx;

public:
    // Between two scalar or two complex types the call does nothing and accepts any number. For
    // mixed pairs the check comes before the assignment, so a refused value leaves the former
    // component in force.
    void set_component(int component) override {
        if constexpr (mixed) {
            if (component < 0 || component > 3)
                throw std::out_of_range("complex component outside 0-3");
            component_ = component;
        }
    }

    void convert(const void* source, void* destination, std::size_t count) const override {
        // Both pointers must refer to at least count elements of exactly S and D; handles() lets a
        // caller confirm the types.
        const S* s = static_cast<const S*>(source);
        D* d = static_cast<D*>(destination);
        if constexpr (!src_cx && !dst_cx) {
            for (std::size_t i = 0; i < count; ++i) d[i] = value<D>(s[i]);
        } else if constexpr (src_cx && dst_cx) {
            using DE = decltype(D::re);
            for (std::size_t i = 0; i < count; ++i)
                d[i] = D{value<DE>(s[i].re), value<DE>(s[i].im)};
        } else if constexpr (!src_cx) {
            using DE = decltype(D::re);
            // Component 2 puts the scalar in the real part; 0, 1 and 3 all put it in the imaginary
            // part. The other part becomes zero.
            if (component_ == 2) {
                for (std::size_t i = 0; i < count; ++i) d[i] = D{value<DE>(s[i]), DE(0)};
            } else {
                for (std::size_t i = 0; i < count; ++i) d[i] = D{DE(0), value<DE>(s[i])};
            }
        } else {
            switch (component_) {
                case 0:
                    // The magnitude is computed in double and only then converted, so integer
                    // targets saturate: 200 + 200i as uint8_t gives about 282.8 and is stored as
                    // 255.
                    for (std::size_t i = 0; i < count; ++i)
                        d[i] = value<D>(std::hypot(value<double>(s[i].re), value<double>(s[i].im)));
                    break;
                case 1:
                    for (std::size_t i = 0; i < count; ++i) {
                        const double im = value<double>(s[i].im);
                        double p = std::atan2(im, value<double>(s[i].re));
                        // Angles below the real axis are moved up by a full turn: 0 - 1i gives
                        // -1.571, then 4.712, which an integer target stores as 4. Without this,
                        // unsigned targets would turn the lower half plane into 0.
                        if (im < 0) p += 6.283185307179586;
                        d[i] = value<D>(p);
                    }
                    break;
                case 2:
                    for (std::size_t i = 0; i < count; ++i) d[i] = value<D>(s[i].re);
                    break;
                case 3:
                    for (std::size_t i = 0; i < count; ++i) d[i] = value<D>(s[i].im);
                    break;
                default:
                    break;  // not reachable: set_component refuses other values
            }
        }
    }

    bool handles(const std::type_info& from, const std::type_info& to) const override {
        return from == typeid(S) && to == typeid(D);
    }

private:
    // Until set_component is called, mixed conversions use the real part.
    int component_ = 2;
};

namespace {

// Turns a run-time type code into a compile-time type by calling f with a zero value that serves
// only to carry its type. Codes 1-8 are scalars and 9-16 complex, but the order differs: float and
// double come last among the scalars and first among the complex types.
template <class F>
bool with_type(int code, F&& f) {
    switch (code) {
        case 1: f(uint8_t{}); return true;
        case 2: f(int8_t{}); return true;
        case 3: f(uint16_t{}); return true;
        case 4: f(int16_t{}); return true;
        case 5: f(uint32_t{}); return true;
        case 6: f(int32_t{}); return true;
        case 7: f(float{}); return true;
        case 8: f(double{}); return true;
        case 9: f(Cx<float>{}); return true;
        case 10: f(Cx<double>{}); return true;
        case 11: f(Cx<uint8_t>{}); return true;
        case 12: f(Cx<int8_t>{}); return true;
        case 13: f(Cx<uint16_t>{}); return true;
        case 14: f(Cx<int16_t>{}); return true;
        case 15: f(Cx<uint32_t>{}); return true;
        case 16: f(Cx<int32_t>{}); return true;
        default: return false;
    }
}

}  // namespace

// The nested calls instantiate Impl for all 16 by 16 pairs. If either code is unknown, the inner
// lambda never runs and the result stays null, so callers must test it.
std::unique_ptr<Converter> create_converter(int source_code, int destination_code) {
    std::unique_ptr<Converter> result;
    with_type(source_code, [&](auto s) {
        with_type(destination_code, [&](auto d) {
            result = std::make_unique<Converter::Impl<decltype(s), decltype(d)>>();
        });
    });
    return result;
}

}  // namespace templates
