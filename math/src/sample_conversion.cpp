#include "SampleConversion.h"

#include "PixelTypeTraits.h"
#include <cmath>
#include <cstdint>
#include <cstring>
#include <tuple>

namespace {

template <class T>
double At(const unsigned char* p, std::size_t i) {
    T v;
    std::memcpy(&v, p + i * sizeof(T), sizeof(T));
    return double(v);
}

// Calls f with a reader of component i for the type's component type; false for an
// unknown type.
template <class F>
bool WithComponent(int type, F f) {
    using Types = std::tuple<std::uint8_t, std::int8_t, std::uint16_t, std::int16_t, std::uint32_t,
                             std::int32_t, float, double>;
    // Complex codes 9..16 hold float, double, u8, s8, u16, s16, u32, s32 components.
    static constexpr int kComplexComponent[8] = {7, 8, 1, 2, 3, 4, 5, 6};
    int code = type;
    if (pixtype::IsComplexType(type))
        code = kComplexComponent[type - 9];
    else if (!pixtype::IsRealType(type))
        return false;
    auto dispatch = [&]<std::size_t... I>(std::index_sequence<I...>) {
        (void)((code == int(I) + 1 ? (f(&At<std::tuple_element_t<I, Types>>), true) : false) || ...);
    };
    dispatch(std::make_index_sequence<8>());
    return true;
}

}  // namespace

void Transform_to_double(const void* data, int type, double* re, double* im, int count) {
    if (count <= 0 || !data) return;
    const auto* p = static_cast<const unsigned char*>(data);
    const bool complex = pixtype::IsComplexType(type);
    WithComponent(type, [&](auto read) {
        for (int i = 0; i < count; ++i) {
            if (complex) {
                re[i] = read(p, 2 * std::size_t(i));
                im[i] = read(p, 2 * std::size_t(i) + 1);
            } else {
                re[i] = read(p, std::size_t(i));
                im[i] = 0;
            }
        }
    });
}

void Transform_to_double(const void* data, int type, double* out, int count) {
    if (count <= 0 || !data) return;
    const auto* p = static_cast<const unsigned char*>(data);
    const bool complex = pixtype::IsComplexType(type);
    WithComponent(type, [&](auto read) {
        for (int i = 0; i < count; ++i) {
            if (complex) {
                const double r = read(p, 2 * std::size_t(i)), m = read(p, 2 * std::size_t(i) + 1);
                out[i] = std::sqrt(r * r + m * m);
            } else {
                out[i] = read(p, std::size_t(i));
            }
        }
    });
}
