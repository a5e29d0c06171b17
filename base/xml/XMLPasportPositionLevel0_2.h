#pragma once
// Angle text of the product passport's position records.
#include <string>

class XMLPasportPositionLevel0_2 {
public:
    // An angle in seconds of arc as degrees, minutes and seconds through `format` (three
    // ints), with five decimals of the second when it has a fraction; rounding carries.
    static std::wstring s_wstrFromLatLong(double seconds, const wchar_t* format);
    static std::wstring s_wstrFromLat(double seconds) { return s_wstrFromLatLong(seconds, L"%02d:%02d:%02d"); }
    static std::wstring s_wstrFromLong(double seconds) { return s_wstrFromLatLong(seconds, L"%03d:%02d:%02d"); }
};
