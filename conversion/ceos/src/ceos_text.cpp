#include "ceos_text.h"

#include <charconv>
#include <cstring>

namespace ceos {

namespace {

size_t text_length(const char* text, size_t chars) {
    const void* nul = std::memchr(text, 0, chars);
    return nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : chars;
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

int32_t TextToInt(const char* text, size_t chars) {
    if (!text) return 0;
    const char* p = text;
    const char* end = text + text_length(text, chars);
    while (p < end && is_space(*p)) ++p;
    bool neg = false;
    if (p < end && (*p == '+' || *p == '-')) neg = *p++ == '-';
    int64_t v = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        if (v <= INT32_MAX) v = v * 10 + (*p - '0');
        ++p;
    }
    if (neg) v = -v;
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

double TextToDouble(const char* text, size_t chars) {
    if (!text) return 0.0;
    const char* p = text;
    const char* end = text + text_length(text, chars);
    while (p < end && is_space(*p)) ++p;
    bool neg = false;
    if (p < end && (*p == '+' || *p == '-')) neg = *p++ == '-';
    if (p < end && (*p == '+' || *p == '-')) return 0.0;
    double v = 0.0;
    const auto r = std::from_chars(p, end, v, std::chars_format::general);
    if (r.ec == std::errc::invalid_argument) return 0.0;
    if (r.ec == std::errc::result_out_of_range) {
        // The prefix is a number too large or too small for a double.
        return 0.0;
    }
    return neg ? -v : v;
}

}  // namespace ceos
