// Calendar times of the metadata.
#include <cstdio>

#include "IceyeTime.h"
#include "NewTimePrec.h"

namespace iceye {

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

void DateToDaySeconds(UtcDateTime& t) {
    static const int kMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int before = 0;
    for (int m = 1; m < t.month && m <= 12; ++m) before += kMonth[m - 1];
    const double years = Julian_Date_of_Year(t.year) - Julian_Date_of_Year(1900);
    t.dayNumber =
        static_cast<int>(years) + before + t.day + (IsLeapYear(t.year) && t.month > 2 ? 1 : 0);
    t.secondsOfDay = t.minute * 60.0 + t.hour * 3600.0 + t.seconds;
}

UtcDateTime ParseUtcDateTime(const std::string& text) {
    UtcDateTime t;
    int y, mo, d, h, mi;
    double s;
    char c1, c2, c3, c4, c5;
    if (std::sscanf(text.c_str(), "%d%c%d%c%d%c%d%c%d%c%lf", &y, &c1, &mo, &c2, &d, &c3, &h, &c4,
                    &mi, &c5, &s) == 11 &&
        y >= 1900 && y <= 9999 && mo >= 1 && mo <= 12 && d >= 1 && d <= 31 && h >= 0 && h < 24 &&
        mi >= 0 && mi < 60 && s >= 0 && s < 61) {
        t.year = y;
        t.month = mo;
        t.day = d;
        t.hour = h;
        t.minute = mi;
        t.seconds = s;
    }
    DateToDaySeconds(t);
    return t;
}

}  // namespace iceye
