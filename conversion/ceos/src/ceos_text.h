#pragma once
// Number conversions of fixed-width CEOS text fields, as the C library's atoi and atof read
// them (leading blanks, optional sign, the longest numeric prefix), independent of the locale.
#include <cstddef>
#include <cstdint>

namespace ceos {

// Integer of the first chars bytes (a NUL ends the text earlier); saturates to int32.
int32_t TextToInt(const char* text, size_t chars);
double TextToDouble(const char* text, size_t chars);

}  // namespace ceos
