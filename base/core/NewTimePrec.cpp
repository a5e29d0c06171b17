/*
 * Turns calendar dates into a day number plus seconds and does arithmetic on that pair. The
 * constructor counts days through Julian_Date_of_Year, while adding or subtracting seconds moves
 * whole days first and leaves the rest to Adjust. Differences and comparisons work on unadjusted
 * values too, since both fields enter the sum.
 */
#include "NewTimePrec.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDaySec = 86400.0;
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

double Julian_Date_of_Year(double year) {
    const double a = std::trunc((year - 1.0) / 100.0);
    const double b = 2.0 - a + std::trunc(a * 0.25);
    return std::trunc((year - 1.0) * 365.25) + 428.0 + 1720994.5 + b;
}

NewTimePrec::NewTimePrec(int year, int month, int day, int hour, int minute, double seconds) {
    month = std::clamp(month, 1, 12);
    day = std::max(day, 1);
    hour = std::clamp(hour, 0, 23);
    minute = std::clamp(minute, 0, 59);
    // Exactly 60 is kept; anything above becomes 59.
    if (seconds < 0.0)
        seconds = 0.0;
    else if (seconds > 60.0)
        seconds = 59.0;

    const bool leap = IsLeapYear(year);
    // For 1 March 2000 the years give 36524, January and February 31 + 28, the leap day 1 and the
    // day of the month 0, together 36584.
    int n = static_cast<int>(std::trunc(Julian_Date_of_Year(year) - Julian_Date_of_Year(1900)));
    for (int m = 0; m < month - 1; ++m) n += kMonthDays[m];
    if (leap && month > 2) n += 1;
    const int monthLength = (month == 2 && leap) ? 29 : kMonthDays[month - 1];
    n += std::min(day, monthLength) - 1;

    m_iDay = n;
    m_dSec = hour * 3600.0 + minute * 60.0 + seconds;
}

void NewTimePrec::Adjust() {
    if (m_dSec > kDaySec) {
        const double k = std::trunc(m_dSec / kDaySec);
        m_iDay += static_cast<int32_t>(k);
        m_dSec -= k * kDaySec;
    } else if (m_dSec < 0.0) {
        // Borrows one day more than the whole days in the deficit, so the seconds cannot stay
        // negative: -1 gives k = -1 and 86399 on the day before.
        const double k = -std::trunc(-m_dSec / kDaySec) - 1.0;
        m_iDay += static_cast<int32_t>(k);
        m_dSec -= k * kDaySec;
    }
}

NewTimePrec NewTimePrec::operator+(double s) const {
    NewTimePrec r(*this);
    const double k = std::trunc(s / kDaySec);
    r.m_iDay += static_cast<int32_t>(k);
    r.m_dSec += s - k * kDaySec;
    r.Adjust();
    return r;
}

NewTimePrec NewTimePrec::operator-(double s) const {
    NewTimePrec r(*this);
    const double k = std::trunc(s / kDaySec);
    r.m_iDay -= static_cast<int32_t>(k);
    r.m_dSec -= s - k * kDaySec;
    r.Adjust();
    return r;
}

double NewTimePrec::operator-(const NewTimePrec& other) const {
    return (m_dSec - other.m_dSec) + (static_cast<double>(m_iDay) - other.m_iDay) * kDaySec;
}
