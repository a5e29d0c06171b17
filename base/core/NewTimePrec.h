#pragma once
// Acquisition times with full precision: a whole day number since 1 January 1900 (day 0)
// and the seconds within that day. The 12-byte layout (int32 day, float64 seconds at
// offset 4, little-endian) is stored inside raster tags.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 4)
class NewTimePrec {
public:
    NewTimePrec() = default;
    NewTimePrec(int day, double seconds) : m_iDay(day), m_dSec(seconds) {}
    // Calendar date (Gregorian), clamped field by field to valid values.
    NewTimePrec(int year, int month, int day, int hour, int minute, double seconds);

    NewTimePrec operator+(double s) const;
    NewTimePrec operator-(double s) const;
    // This time minus the other, in seconds.
    double operator-(const NewTimePrec& other) const;
    int operator<(const NewTimePrec& other) const { return (*this - other) < 0.0 ? 1 : 0; }
    int operator>(const NewTimePrec& other) const { return (*this - other) > 0.0 ? 1 : 0; }

    // Moves whole days between the fields until the seconds lie in 0..86400.
    void Adjust();

    int32_t m_iDay = 0;
    double m_dSec = 0.0;
};
#pragma pack(pop)

static_assert(sizeof(NewTimePrec) == 12, "NewTimePrec is stored in raster tags");
static_assert(offsetof(NewTimePrec, m_dSec) == 4, "NewTimePrec is stored in raster tags");

// Julian date of 0 h on 0 January of the year (31 December of the year before).
double Julian_Date_of_Year(double year);
