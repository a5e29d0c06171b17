/*
 * Decodes PackBits data in pieces of any length. The stream keeps its position and the rest of a
 * literal or repeat run between calls, so a run may span several reads; UnpackBits does it in one
 * call. Source data that ends too early gives false.
 */
#include <algorithm>
#include <cstring>

#include "PackBits.h"

namespace gtiff {

bool PackBitsStream::Read(uint8_t* out, size_t n) {
    while (n > 0) {
        if (m_literal > 0) {
            const size_t take = std::min(m_literal, n);
            if (m_size - m_pos < take) return false;
            std::memcpy(out, m_src + m_pos, take);
            m_pos += take;
            m_literal -= take;
            out += take;
            n -= take;
        } else if (m_repeat > 0) {
            const size_t take = std::min(m_repeat, n);
            std::memset(out, m_value, take);
            m_repeat -= take;
            out += take;
            n -= take;
        } else {
            if (m_pos >= m_size) return false;
            const uint8_t control = m_src[m_pos++];
            if (control < 128) {
                m_literal = size_t(control) + 1;
            } else if (control > 128) {
                if (m_pos >= m_size) return false;
                m_value = m_src[m_pos++];
                // Control 254 repeats the next byte 257 - 254 = 3 times; 128 does nothing.
                m_repeat = 257 - size_t(control);
            }
        }
    }
    return true;
}

bool UnpackBits(const uint8_t* src, size_t srcSize, uint8_t* out, size_t outSize) {
    PackBitsStream stream(src, srcSize);
    return stream.Read(out, outSize);
}

}  // namespace gtiff
