#pragma once
// Value i of a TIFF field of the given type at p (host order) as a double; 0 for unknown types.
#include <cstdint>

double TiffValue(const uint8_t* p, uint16_t type, uint64_t i);
