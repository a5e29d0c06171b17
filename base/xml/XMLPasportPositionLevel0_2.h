#pragma once
// Position section of the product passport: the four corners and the centre of the scene,
// latitude and longitude each, in seconds of arc, and the angle text they are written with.
// A plain value; init() returns every value to 0. AddTag appends the section (ten elements,
// aNWLat, aNWLong, ... aMidLong) to a tree.
#include <string>

class BXMLElementW;

class XMLPasportPositionLevel0_2 {
public:
    void init() { *this = XMLPasportPositionLevel0_2(); }

#define DARUR_PASSPORT_ANGLE(Name) \
    void Set##Name(double v) {     \
        m_##Name = v;              \
    }                              \
    double dGet##Name() const {    \
        return m_##Name;           \
    }
    DARUR_PASSPORT_ANGLE(NWLat)
    DARUR_PASSPORT_ANGLE(NWLong) DARUR_PASSPORT_ANGLE(NELat) DARUR_PASSPORT_ANGLE(NELong)
        DARUR_PASSPORT_ANGLE(SELat) DARUR_PASSPORT_ANGLE(SELong) DARUR_PASSPORT_ANGLE(SWLat)
            DARUR_PASSPORT_ANGLE(SWLong) DARUR_PASSPORT_ANGLE(MidLat) DARUR_PASSPORT_ANGLE(MidLong)
#undef DARUR_PASSPORT_ANGLE

        // Appends a child named name to parent holding the ten angles as text, latitude then
        // longitude of each point in the order NW, NE, SE, SW, centre.
        void AddTag(BXMLElementW& parent, const wchar_t* name) const;

    // An angle in seconds of arc as degrees, minutes and seconds through `format` (three
    // ints), with five decimals of the second when it has a fraction; rounding carries.
    static std::wstring s_wstrFromLatLong(double seconds, const wchar_t* format);
    static std::wstring s_wstrFromLat(double seconds) {
        return s_wstrFromLatLong(seconds, L"%02d:%02d:%02d");
    }
    static std::wstring s_wstrFromLong(double seconds) {
        return s_wstrFromLatLong(seconds, L"%03d:%02d:%02d");
    }

private:
    double m_NWLat = 0, m_NWLong = 0, m_NELat = 0, m_NELong = 0, m_SELat = 0, m_SELong = 0;
    double m_SWLat = 0, m_SWLong = 0, m_MidLat = 0, m_MidLong = 0;
};
