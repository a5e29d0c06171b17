#pragma once
// The text a fixed-width label field is drawn as: at most length (and 255) characters, stopped
// at a terminating zero, without leading and trailing spaces and tabs; a numeric field ('N')
// is cut at its first character that is no digit, sign or point, and a decimal number loses
// trailing zero pairs down to one ("12.500" -> "12.50", "10.000" -> "10.0").
#include <cstdint>

// out holds 256 characters; returns out.
char* LabelText(const char* label, int length, int kind, char* out);
