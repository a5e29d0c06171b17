#pragma once
// Scene times of CEOS leaders: fixed-width texts in several notations into a day count of the
// 1900 epoch with seconds of day (NewTimePrec), or into calendar parts (TimePrec).
//
//   GetTimeERS         "DD-MMM-YYYY HH:MM:SS.SSS"   (month as JAN .. DEC, upper case)
//   GetTimeRSAT        "YYYY-DDD HH:MM:SS.SSSSSS"   (TimePrec form: one leading character)
//   GetTimeRSAT_joint  "YYYYMMDDhhmmssttt"          (leading blanks removed)
//   GetTimeSIRC_joint  "YYYY-MM-DD hh:mm:ss.ttt"    (leading blanks removed)
//
// Day counts: the calendar forms count 1 January 1900 as day 0; GetTimeRSAT counts it as day 1
// (year base plus day of year). Leap years follow the Gregorian rule. Parts are read by
// position with atoi / atof rules; missing parts read as 0.
//
// Result: 1 converted; 0 when the text does not hold a date (an unknown month name, a month
// outside 1..12): the record is then zero (day 0, 0 seconds, or all parts 0).
#include <cstdint>

#include "NewTimePrec.h"
#include "plat/mfc/cstring.h"

struct TimePrec {
    int32_t year = 0;
    int32_t day = 0;  // day of the year, 1 for 1 January
    int32_t hour = 0;
    int32_t minute = 0;
    double seconds = 0;
};
static_assert(sizeof(TimePrec) == 24);

int GetTimeERS(CString text, NewTimePrec* out);
int GetTimeRSAT(CString text, TimePrec* out);
int GetTimeRSAT(CString text, NewTimePrec* out);
int GetTimeRSAT_joint(CString text, TimePrec* out);
int GetTimeRSAT_joint(CString text, NewTimePrec* out);
int GetTimeSIRC_joint(CString text, NewTimePrec* out);

// Days from 1 January 1900 to 1 January of year (Gregorian); 0 for a year outside 1..9999.
int CeosYearBase(int year);
// Day of the year (1-based) of a calendar date; 0 when month is outside 1..12.
int CeosDayOfYear(int year, int month, int day);
