#pragma once
// Calendar times of the ICEYE metadata ("2021-04-27T21:51:27.093640"): day number (1 January
// 1900 is day 1), seconds of the day, and the full time in seconds from the start of day 1.
// Leap years follow the Gregorian rule. A text that does not read gives 1900-01-01 00:00.
#include <string>

namespace iceye {

struct UtcDateTime {
    int year = 1900, month = 1, day = 1, hour = 0, minute = 0;
    double seconds = 0.0;
    int dayNumber = 1;
    double secondsOfDay = 0.0;

    double FullSeconds() const { return (dayNumber - 1) * 86400.0 + secondsOfDay; }
};

UtcDateTime ParseUtcDateTime(const std::string& text);
// b - a in seconds, without the rounding of two large full times.
inline double SecondsBetween(const UtcDateTime& a, const UtcDateTime& b) {
    return (b.dayNumber - a.dayNumber) * 86400.0 + (b.secondsOfDay - a.secondsOfDay);
}
// Fills day number and seconds of day from the calendar fields.
void DateToDaySeconds(UtcDateTime& t);
bool IsLeapYear(int year);

}  // namespace iceye
