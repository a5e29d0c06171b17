/*
 * Checks a time value held as a day number, with 1 January 1900 as day 0, and seconds within the
 * day. The tests cover building it from calendar fields, adding and subtracting seconds,
 * normalising, comparing, and the byte layout in memory.
 */
#include "NewTimePrec.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct DateCase {
    int y, mo, d, h, mi;
    double s;
    int day;
    double sec;
};

class DateConstructor : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateConstructor, GivesDayAndSeconds) {
    const DateCase& c = GetParam();
    NewTimePrec t(c.y, c.mo, c.d, c.h, c.mi, c.s);
    EXPECT_EQ(t.m_iDay, c.day);
    EXPECT_DOUBLE_EQ(t.m_dSec, c.sec);
}

// Example: 1 March 2000 is 36524 days up to 1 January, plus 31 and 29, giving 36584; 12 h gives
// 43200 s.
INSTANTIATE_TEST_SUITE_P(
    Calendar, DateConstructor,
    ::testing::Values(
        DateCase{1900, 1, 1, 0, 0, 0.0, 0, 0.0}, DateCase{2000, 3, 1, 12, 0, 0.0, 36584, 43200.0},
        // 1900 is no leap year: 1 March is day 59, and 29 February is cut to the 28th.
        DateCase{1900, 3, 1, 0, 0, 0.0, 59, 0.0}, DateCase{1900, 2, 29, 0, 0, 0.0, 58, 0.0},
        // 2100 neither; 2000 and 2004 are.
        DateCase{2100, 2, 29, 0, 0, 0.0, 73107, 0.0}, DateCase{2100, 3, 1, 0, 0, 0.0, 73108, 0.0},
        DateCase{2000, 2, 30, 0, 0, 0.0, 36583, 0.0}, DateCase{2001, 2, 30, 0, 0, 0.0, 36948, 0.0},
        DateCase{2004, 12, 31, 23, 59, 59.5, 38350, 86399.5},
        // Clamping: month 0 is January, 13 December, hour 25 is 23, seconds 61 are 59.
        DateCase{2010, 0, 1, 25, 61, 61.0, 40177, 23 * 3600.0 + 59 * 60.0 + 59.0},
        DateCase{2010, 13, 0, 0, 0, -3.0, 40511, 0.0},
        DateCase{2010, 1, 1, 0, 0, 60.0, 40177, 60.0}));

TEST(NewTimePrec, AgreesWithDayCountOfCalendar) {
    // 1 January of every year from 1900 to 2400 follows the Gregorian year lengths.
    int expected = 0;
    for (int y = 1900; y <= 2400; ++y) {
        ASSERT_EQ(NewTimePrec(y, 1, 1, 0, 0, 0).m_iDay, expected) << y;
        const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        expected += leap ? 366 : 365;
    }
}

TEST(NewTimePrec, JulianDateOfYear) {
    // The two results differ by 36524, the day number of 1 January 2000.
    EXPECT_DOUBLE_EQ(Julian_Date_of_Year(1900), 2415019.5);  // 31 Dec 1899, 0 h
    EXPECT_DOUBLE_EQ(Julian_Date_of_Year(2000), 2451543.5);  // 31 Dec 1999, 0 h
}

TEST(NewTimePrec, ArithmeticNormalises) {
    NewTimePrec t(10, 50.0);
    // 50 - 100 is -50, so one day is borrowed: day 9 and 86400 - 50 = 86350 s.
    NewTimePrec a = t - 100.0;
    EXPECT_EQ(a.m_iDay, 9);
    EXPECT_DOUBLE_EQ(a.m_dSec, 86350.0);

    // 50 + 216000 = 216050 s, which is two whole days and 43250 s.
    NewTimePrec b = t + 2.5 * 86400.0;
    EXPECT_EQ(b.m_iDay, 12);
    EXPECT_DOUBLE_EQ(b.m_dSec, 43250.0);

    NewTimePrec c = t - (-86400.0 * 3 - 10.0);
    EXPECT_EQ(c.m_iDay, 13);
    EXPECT_DOUBLE_EQ(c.m_dSec, 60.0);
}

TEST(NewTimePrec, AdjustBoundaries) {
    // A full 86400 s is left as it is, not carried into the next day.
    NewTimePrec exact(5, 86400.0);
    exact.Adjust();
    EXPECT_EQ(exact.m_iDay, 5);
    EXPECT_DOUBLE_EQ(exact.m_dSec, 86400.0);

    // Two days are borrowed, giving 86400 s on day 3, the same instant as 0 s on day 4.
    NewTimePrec neg(5, -86400.0);
    neg.Adjust();
    EXPECT_EQ(neg.m_iDay, 3);
    EXPECT_DOUBLE_EQ(neg.m_dSec, 86400.0);

    NewTimePrec big(0, 3 * 86400.0 + 1.0);
    big.Adjust();
    EXPECT_EQ(big.m_iDay, 3);
    EXPECT_DOUBLE_EQ(big.m_dSec, 1.0);
}

TEST(NewTimePrec, DifferenceAndOrder) {
    NewTimePrec a(1900, 1, 1, 0, 0, 0), b(2000, 1, 1, 0, 0, 0.25);
    EXPECT_DOUBLE_EQ(b - a, 36524.0 * 86400.0 + 0.25);
    // The span of about 3.156e9 s exceeds a signed 32-bit integer, so a difference computed in int
    // would fail here.
    EXPECT_GT(b - a, 3.15e9);
    EXPECT_EQ(a < b, 1);
    EXPECT_EQ(b > a, 1);
    EXPECT_EQ(a > b, 0);
    NewTimePrec same(a.m_iDay - 1, 86400.0);  // the same instant, not normalised
    EXPECT_EQ(a < same, 0);
    EXPECT_EQ(a > same, 0);
}

TEST(NewTimePrec, StoredLayout) {
    // Four distinct bytes expose the order: the lowest, 0x04, must come first.
    NewTimePrec t(0x01020304, 1.5);
    unsigned char bytes[12];
    std::memcpy(bytes, &t, sizeof bytes);
    EXPECT_EQ(bytes[0], 0x04);
    EXPECT_EQ(bytes[3], 0x01);
    double s;
    // The seconds must follow the 4-byte day directly, with no padding; memcpy avoids an unaligned
    // read.
    std::memcpy(&s, bytes + 4, 8);
    EXPECT_EQ(s, 1.5);
}

}  // namespace
