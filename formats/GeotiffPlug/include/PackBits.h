#pragma once
// PackBits (TIFF compression 32773) decoding, for every TIFF reader of the tree.
#include <cstddef>
#include <cstdint>

namespace gtiff {

// One compressed stream read a few bytes at a time: a run may go on from one read into the next, so
// a strip is decoded row by row without holding the whole strip.
class PackBitsStream {
public:
    PackBitsStream(const uint8_t* src, size_t size) : m_src(src), m_size(size) {}
    // The next n bytes into out; false when the stream ends first.
    bool Read(uint8_t* out, size_t n);

private:
    const uint8_t* m_src;
    size_t m_size;
    size_t m_pos = 0;
    size_t m_literal = 0;  // bytes left of a literal run
    size_t m_repeat = 0;   // bytes left of a repeat run
    uint8_t m_value = 0;
};

// Decodes src until out is full; false when src ends first.
bool UnpackBits(const uint8_t* src, size_t srcSize, uint8_t* out, size_t outSize);

}  // namespace gtiff
