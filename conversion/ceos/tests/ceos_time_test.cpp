// Scene time texts.
#include <gtest/gtest.h>

#include "CeosTime.h"

TEST(CeosTime, ErsTexts) {
    struct Case {
        const char* text;
        int result, day;
        double seconds;
    } cases[] = {
        {"01-JAN-1900 00:00:00.000", 1, 0, 0},
        {"01-MAR-2000 12:00:00.500", 1, 36584, 43200.5},
        // Gregorian: 1900 is no leap year, 1 March 1900 is day 59.
        {"01-MAR-1900 00:00:00.000", 1, 59, 0},
        {"29-FEB-2000 00:00:01.000", 1, 36584 - 1, 1},
        {"01-mar-2000 12:00:00.500", 0, 0, 0},
        {"01-XYZ-2000 12:00:00.500", 0, 0, 0},
    };
    for (const Case& c : cases) {
        NewTimePrec t(123, 456.0);
        EXPECT_EQ(GetTimeERS(c.text, &t), c.result) << c.text;
        EXPECT_EQ(t.m_iDay, c.day) << c.text;
        EXPECT_DOUBLE_EQ(t.m_dSec, c.seconds) << c.text;
    }
}

TEST(CeosTime, RadarsatForms) {
    NewTimePrec t;
    GetTimeRSAT("2000-061 12:00:00.000000", &t);
    EXPECT_EQ(t.m_iDay, 36585);  // day of year counted from 1
    EXPECT_DOUBLE_EQ(t.m_dSec, 43200.0);
    TimePrec p;
    GetTimeRSAT("x2000-061 12:30:15.250", &p);
    EXPECT_EQ(p.year, 2000);
    EXPECT_EQ(p.day, 61);
    EXPECT_EQ(p.hour, 12);
    EXPECT_EQ(p.minute, 30);
    EXPECT_DOUBLE_EQ(p.seconds, 15.25);
}

TEST(CeosTime, CompactAndSeparatedForms) {
    const char* compact = "               20000301120000500";
    NewTimePrec t;
    ASSERT_EQ(GetTimeRSAT_joint(compact, &t), 1);
    EXPECT_EQ(t.m_iDay, 36584);
    EXPECT_DOUBLE_EQ(t.m_dSec, 43200.5);
    TimePrec p;
    ASSERT_EQ(GetTimeRSAT_joint(compact, &p), 1);
    EXPECT_EQ(p.year, 2000);
    EXPECT_EQ(p.day, 61);
    EXPECT_EQ(p.hour, 12);
    EXPECT_DOUBLE_EQ(p.seconds, 0.5);
    // 1900 has no 29 February: 1 March 1900 is day 60 of the year.
    ASSERT_EQ(GetTimeRSAT_joint("19000301000000000", &p), 1);
    EXPECT_EQ(p.day, 60);
    ASSERT_EQ(GetTimeSIRC_joint("  1994-04-12T05:30:15.250", &t), 1);
    EXPECT_EQ(t.m_iDay, 34434);
    EXPECT_DOUBLE_EQ(t.m_dSec, 19815.25);
    EXPECT_EQ(GetTimeRSAT_joint("20001301000000000", &t), 0);
    EXPECT_EQ(t.m_iDay, 0);
}

// Years come from file text; one outside the calendar gives day 0 rather than an overflow.
TEST(CeosTime, YearBaseStaysInTheCalendar) {
    EXPECT_EQ(CeosYearBase(1900), 0);
    EXPECT_EQ(CeosYearBase(1901), 365);
    EXPECT_EQ(CeosYearBase(2000), 36524);
    for (int year : {0, -5, 10000, 2147483647, -2147483647 - 1})
        EXPECT_EQ(CeosYearBase(year), 0) << year;
}
