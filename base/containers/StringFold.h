#pragma once
// ASCII case folding shared by the string operations; bytes 0x80-0xFF are left alone.
#include <cstdint>

namespace darur {

constexpr uint8_t FoldLower(uint8_t c) {
    return c >= 'A' && c <= 'Z' ? uint8_t(c + 32) : c;
}
constexpr uint8_t FoldUpper(uint8_t c) {
    return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c;
}

// Difference of the first folded bytes that differ, as the C library's _stricmp.
inline int CompareNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const int d = int(FoldLower(uint8_t(*a))) - int(FoldLower(uint8_t(*b)));
        if (d != 0 || *a == 0) return d;
    }
}

}  // namespace darur
