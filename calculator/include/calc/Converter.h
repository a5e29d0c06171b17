// Pixel-type converters between the sixteen value types of pixel codes 1-16.
//
// Codes 1-8 are real (u8, s8, u16, s16, u32, s32, f32, f64), 9-16 complex with element types
// f32, f64, u8, s8, u16, s16, u32, s32; a complex value is its real then imaginary part.
// `create_converter` returns a new converter for two codes in 1-16 and null for any other.
// `convert` turns `count` source values into `count` destination values in separate buffers.
//
// Scalar rule: same type copies the bits; integer to integer keeps the low bits (sign or zero
// extension first); integer to float rounds to nearest; f64 to f32 rounds to nearest and
// overflows to infinity; float to integer truncates toward zero and saturates to the
// destination's range, NaN giving 0.
//
// A mixed converter (exactly one side complex) holds the complex component, 2 at creation:
// complex to real gives 0 amplitude, 1 phase in [0, 2 pi), 2 real part, 3 imaginary part;
// real to complex feeds the real part for 2 and the imaginary part otherwise. `set_component`
// refuses a value outside 0-3 with std::out_of_range and keeps the previous one; same-side
// converters ignore it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeinfo>

namespace templates {

// Complex value of any element type, laid out as two consecutive elements.
template <class T>
struct Cx {
    T re;
    T im;
};

class Converter {
public:
    virtual void set_component(int component) = 0;
    virtual void convert(const void* source, void* destination, std::size_t count) const = 0;
    virtual bool handles(const std::type_info& from, const std::type_info& to) const = 0;
    virtual ~Converter() = default;

    template <class S, class D>
    class Impl;
};

std::unique_ptr<Converter> create_converter(int source_code, int destination_code);

}  // namespace templates
