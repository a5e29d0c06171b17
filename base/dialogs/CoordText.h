#pragma once
// Degree-minute-second text of latitudes and longitudes: "DDD° MM' SS.HH'' L", every part
// truncated (never rounded), L = N/S or E/W. The degree sign is U+00B0 in UTF-8, so the
// text is 18 characters in 19 bytes and needs a buffer of at least 20 bytes.
//
// Writers return 1 after writing; 0 with nothing written for a buffer too small and for a
// value that has no such text (not finite, or 1000 degrees and more).
// Readers return 0 (out untouched) for a text of fewer than 18 characters, else 1 with the
// value; the sign comes from the last character (latitude: N/n positive, anything else
// negative; longitude: W/w negative, anything else positive). Fields that cannot be read
// count as 0. A single 0xB0 byte is accepted as the degree sign as well.
int LatitudeDoubleToChar(char* buffer, int size, double degrees);
int LongitudeDoubleToChar(char* buffer, int size, double degrees);
int LatitudeCharToDouble(double* degrees, const char* text);
int LongitudeCharToDouble(double* degrees, const char* text);
