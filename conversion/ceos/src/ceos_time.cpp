// Scene time texts of CEOS leaders.
#include <cmath>
#include <cstring>
#include <string>

#include "CeosTime.h"
#include "ceos_text.h"

namespace {

std::string part(const std::string& s, size_t from, size_t to) {
    if (from >= s.size()) return {};
    return s.substr(from, to - from + 1);
}
std::string from(const std::string& s, size_t at) {
    return at < s.size() ? s.substr(at) : std::string();
}
int num(const std::string& s) {
    return ceos::TextToInt(s.data(), s.size());
}
double real(const std::string& s) {
    return ceos::TextToDouble(s.data(), s.size());
}
std::string trim_left(const char* text) {
    std::string s = text ? text : "";
    size_t k = 0;
    while (k < s.size() && (s[k] == ' ' || s[k] == '\t')) ++k;
    return s.substr(k);
}
bool leap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}
const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

int calendar_day(int year, int month, int day) {
    return CeosYearBase(year) + CeosDayOfYear(year, month, day) - 1;
}

}  // namespace

int CeosYearBase(int year) {
    if (year < 1 || year > 9999) return 0;  // no calendar year; the day count would overflow
    return static_cast<int>(std::trunc(Julian_Date_of_Year(year) - Julian_Date_of_Year(1900)));
}

int CeosDayOfYear(int year, int month, int day) {
    if (month < 1 || month > 12) return 0;
    int before = 0;
    for (int m = 0; m < month - 1; ++m) before += kMonthDays[m];
    return before + day + (month > 2 && leap(year) ? 1 : 0);
}

int GetTimeERS(CString text, NewTimePrec* out) {
    if (!out) return 0;
    static const char* const kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                            "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const std::string s = text.GetString();
    const std::string name = part(s, 3, 5);
    int month = 0;
    for (int m = 0; m < 12; ++m)
        if (name == kMonths[m]) month = m + 1;
    if (!month) {
        *out = NewTimePrec();
        return 0;
    }
    const int year = num(part(s, 7, 10));
    out->m_iDay = calendar_day(year, month, num(part(s, 0, 1)));
    out->m_dSec =
        num(part(s, 12, 13)) * 3600.0 + num(part(s, 15, 16)) * 60.0 + real(part(s, 18, 23));
    return 1;
}

int GetTimeRSAT(CString text, TimePrec* out) {
    if (!out) return 0;
    const std::string s = text.GetString();
    out->year = num(part(s, 1, 4));
    out->day = num(from(s, 6));
    out->hour = num(from(s, 10));
    out->minute = num(from(s, 13));
    out->seconds = real(from(s, 16));
    return 1;
}

int GetTimeRSAT(CString text, NewTimePrec* out) {
    if (!out) return 0;
    const std::string s = text.GetString();
    out->m_iDay = CeosYearBase(num(part(s, 0, 3))) + num(part(s, 5, 7));
    out->m_dSec =
        num(part(s, 9, 10)) * 3600.0 + num(part(s, 12, 13)) * 60.0 + real(part(s, 15, 20));
    return 1;
}

namespace {

struct Joint {
    int year, month, day, hour, minute;
    double seconds;
};

Joint joint_parts(const std::string& s, bool separated) {
    Joint j{};
    if (separated) {
        j.year = num(part(s, 0, 3));
        j.month = num(part(s, 5, 6));
        j.day = num(part(s, 8, 9));
        j.hour = num(part(s, 11, 12));
        j.minute = num(part(s, 14, 15));
        j.seconds = real(part(s, 17, 18) + "." + part(s, 20, 22));
    } else {
        j.year = num(part(s, 0, 3));
        j.month = num(part(s, 4, 5));
        j.day = num(part(s, 6, 7));
        j.hour = num(part(s, 8, 9));
        j.minute = num(part(s, 10, 11));
        j.seconds = real(part(s, 12, 13) + "." + part(s, 14, 16));
    }
    return j;
}

int joint_to_prec(const Joint& j, NewTimePrec* out) {
    if (j.month < 1 || j.month > 12) {
        *out = NewTimePrec();
        return 0;
    }
    out->m_iDay = calendar_day(j.year, j.month, j.day);
    out->m_dSec = j.hour * 3600.0 + j.minute * 60.0 + j.seconds;
    return 1;
}

}  // namespace

int GetTimeRSAT_joint(CString text, TimePrec* out) {
    if (!out) return 0;
    const Joint j = joint_parts(trim_left(text.GetString()), false);
    if (j.month < 1 || j.month > 12) {
        *out = TimePrec();
        return 0;
    }
    out->year = j.year;
    out->day = CeosDayOfYear(j.year, j.month, j.day);
    out->hour = j.hour;
    out->minute = j.minute;
    out->seconds = j.seconds;
    return 1;
}

int GetTimeRSAT_joint(CString text, NewTimePrec* out) {
    if (!out) return 0;
    return joint_to_prec(joint_parts(trim_left(text.GetString()), false), out);
}

int GetTimeSIRC_joint(CString text, NewTimePrec* out) {
    if (!out) return 0;
    return joint_to_prec(joint_parts(trim_left(text.GetString()), true), out);
}
