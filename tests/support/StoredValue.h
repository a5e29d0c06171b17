#pragma once
// A double as the test fixtures store it in a pixel component of type T. An integer type
// keeps the value's whole part modulo its width (what the processor's conversion through a
// 64-bit integer gives, -1 as 255 in a byte), and 0 where the value has no such part (NaN,
// the infinities, beyond 64 bits); a floating type rounds. The plain conversion of a value
// outside T is undefined.
#include <cmath>
#include <cstdint>
#include <type_traits>

template <class T>
T StoredValue(double v) {
    if constexpr (std::is_integral_v<T>) {
        if (!(std::fabs(v) < 9.2e18)) return T{};
        return static_cast<T>(static_cast<int64_t>(v));
    } else {
        return static_cast<T>(v);
    }
}
