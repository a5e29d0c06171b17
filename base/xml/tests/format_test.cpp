/*
 * These tests pin the exact text that the formatting helpers produce for date-times, dates,
 * numbers, GUIDs and angles given in arc seconds. Expected strings are compared whole, so a change
 * in padding, rounding or suffix shows up as a failure. Tests whose result could depend on the
 * machine's time zone set TZ through a scoped guard, which puts the former value back when its
 * block ends. The position test goes one step further: it fills an object through its setters,
 * lets it append a section to an element tree and reads the children back in order.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "BXMLElement.h"
#include "BXMLFormat.h"
#include "XMLPasportPositionLevel0_2.h"

namespace {

// 2002-05-30T09:30:10Z
constexpr int64_t kMay30 = 1022751010;

// Runs a body with TZ set, restoring the old value afterwards.
class ZoneGuard {
public:
    // The old value is copied before setenv, because the pointer from getenv may not survive a
    // change to the environment. m_had tells an unset TZ from one set to an empty string, so the
    // destructor can restore either state.
    explicit ZoneGuard(const char* tz) {
        if (const char* old = std::getenv("TZ")) m_old = old, m_had = true;
        setenv("TZ", tz, 1);
        tzset();
    }
    // Runs even when an ASSERT leaves the test early. The final tzset makes the C library take up
    // the restored value.
    ~ZoneGuard() {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string m_old;
    bool m_had = false;
};

}  // namespace

TEST(XmlFormat, DateTimeIsWrittenInTheZoneItNames) {
    // time is in UTC seconds, zone in minutes east of UTC and fraction in nanoseconds. A zone
    // beyond 720 minutes either way falls back to Z with the time left in UTC, and a fraction
    // outside 0 to 999999999 is dropped.
    struct Case {
        int64_t time;
        int zone, fraction;
        const char* text;
    } cases[] = {
        {kMay30 + 6 * 3600, -360, 123456780, "2002-05-30T09:30:10.12345678-06:00"},
        {kMay30, 0, 0, "2002-05-30T09:30:10Z"},
        {kMay30, 0, 560000000, "2002-05-30T09:30:10.56Z"},
        {kMay30, 0, 5, "2002-05-30T09:30:10.000000005Z"},
        {kMay30, 0, 100, "2002-05-30T09:30:10.0000001Z"},
        {kMay30, 0, 1000000000, "2002-05-30T09:30:10Z"},
        {kMay30, 0, -1, "2002-05-30T09:30:10Z"},
        {kMay30, 720, 0, "2002-05-30T21:30:10+12:00"},
        {kMay30, -90, 0, "2002-05-30T08:00:10-01:30"},
        {kMay30, 721, 0, "2002-05-30T09:30:10Z"},
        {kMay30, -721, 0, "2002-05-30T09:30:10Z"},
        {kMay30 + 15 * 3600, 180, 0, "2002-05-31T03:30:10+03:00"},
    };
    // The machine's own zone, daylight saving included, plays no part.
    ZoneGuard tz("America/New_York");
    // First case: six hours after 09:30:10Z is 15:30:10Z, and a zone of -360 brings it back to
    // 09:30:10 with the suffix -06:00. Trailing zeros of the fraction go, so 560000000 becomes .56
    // while 5 keeps its eight leading zeros.
    for (const Case& c : cases) {
        EXPECT_EQ(BXMLElementW::s_strFromDateTime(c.time, c.zone, c.fraction), c.text);
        EXPECT_EQ(BXMLElementW::s_wstrFromDateTime(c.time, c.zone, c.fraction),
                  std::wstring(c.text, c.text + std::char_traits<char>::length(c.text)));
    }
    EXPECT_EQ(BXMLElementW::s_wstrFromDate(kMay30, 240), L"2002-05-30+04:00");
    // 15 hours after 09:30:10 is 00:30:10 on the next day, so the date moves on.
    EXPECT_EQ(BXMLElementW::s_wstrFromDate(kMay30 + 15 * 3600, 0), L"2002-05-31Z");
}

TEST(XmlFormat, Numbers) {
    EXPECT_EQ(BXMLElementW::s_wstrFromDouble(0.06), L"0.06");
    // Fifteen significant digits are written. With seventeen, 0.06 would show its binary rounding
    // error.
    EXPECT_EQ(BXMLElementW::s_wstrFromDouble(1.0 / 3), L"0.333333333333333");
    EXPECT_EQ(BXMLElementW::s_wstrFromDouble(1e-20), L"1e-20");
    EXPECT_EQ(BXMLElementW::s_wstrFromDouble(-12.64), L"-12.64");
    EXPECT_EQ(BXMLElementW::s_wstrFromInt(-42), L"-42");
}

TEST(XmlFormat, Angles) {
    using P = XMLPasportPositionLevel0_2;
    // 17767.16254 seconds are 4 * 3600 + 56 * 60 + 7.16254. Latitudes take two degree digits and
    // longitudes three; whole seconds are written without a fraction, others with five decimals.
    EXPECT_EQ(P::s_wstrFromLat(17767.16254), L"04:56:07.16254");
    EXPECT_EQ(P::s_wstrFromLong(-648000), L"-180:00:00");
    EXPECT_EQ(P::s_wstrFromLat(59.9999999), L"00:01:00.00000");  // rounding carries
    // The carry runs through seconds and minutes into the degrees.
    EXPECT_EQ(P::s_wstrFromLat(3599.999999), L"01:00:00.00000");
    EXPECT_EQ(P::s_wstrFromLat(0), L"00:00:00");
    EXPECT_EQ(P::s_wstrFromLong(0.5), L"000:00:00.50000");
    // The sign must come from the value itself, since the degrees are zero here and carry none.
    EXPECT_EQ(P::s_wstrFromLat(-0.25), L"-00:00:00.25000");
}

TEST(XmlFormat, PositionSectionWritesEveryCornerAndResets) {
    XMLPasportPositionLevel0_2 p;
    // The ten values differ from one another, so a mix-up between two corners cannot go unnoticed.
    p.SetNWLat(3600);
    p.SetNWLong(-7200);
    p.SetNELat(1.5);
    p.SetNELong(180);
    p.SetSELat(-60);
    p.SetSELong(36000);
    p.SetSWLat(59);
    p.SetSWLong(1);
    p.SetMidLat(17767.16254);
    p.SetMidLong(648000);
    EXPECT_EQ(p.dGetSELong(), 36000);

    BXMLElementW root;
    p.AddTag(root, L"Position");
    BXMLElementW* s = root.pGetEl(L"Position", 0);
    ASSERT_NE(s, nullptr);
    // The order matters as well: children are compared by index, corner by corner, latitude before
    // longitude.
    const wchar_t* expected[][2] = {
        {L"aNWLat", L"01:00:00"},    {L"aNWLong", L"-002:00:00"}, {L"aNELat", L"00:00:01.50000"},
        {L"aNELong", L"000:03:00"},  {L"aSELat", L"-00:01:00"},   {L"aSELong", L"010:00:00"},
        {L"aSWLat", L"00:00:59"},    {L"aSWLong", L"000:00:01"},  {L"aMidLat", L"04:56:07.16254"},
        {L"aMidLong", L"180:00:00"},
    };
    ASSERT_EQ(s->iGetCountEl(), 10);
    for (int i = 0; i < 10; ++i) {
        ASSERT_NE(s->pGetEl(i), nullptr);
        EXPECT_EQ(s->pGetEl(i)->m_wstrName, expected[i][0]);
        EXPECT_EQ(s->pGetEl(i)->m_wstrText, expected[i][1]);
    }

    p.init();
    EXPECT_EQ(p.dGetNWLat(), 0);
    EXPECT_EQ(p.dGetMidLong(), 0);
}

TEST(XmlFormat, MachineZoneUsesTheStandardOffset) {
    {
        ZoneGuard tz("Europe/Moscow");
        EXPECT_EQ(wstrGetCurrentTimeZone(), L"+03:00");
        EXPECT_EQ(iGetCurrentTimeZoneInMinutes(), 180);
    }
    {
        ZoneGuard tz("America/New_York");
        // New York gives -300 minutes even when the test runs in summer, when the clock there is
        // at -240.
        EXPECT_EQ(wstrGetCurrentTimeZone(), L"-05:00");
        EXPECT_EQ(iGetCurrentTimeZoneInMinutes(), -300);
    }
    {
        ZoneGuard tz("UTC");
        EXPECT_EQ(wstrGetCurrentTimeZone(), L"Z");
    }
}

TEST(XmlFormat, DatesGuidsAndWideCopies) {
    plat::SystemTime st;
    st.year = 2024;
    st.month = 3;
    st.day = 7;
    EXPECT_EQ(wstrGetData(st), L"2024-03-07");

    std::string a, b;
    ASSERT_EQ(bCreateGUID(a), 1);
    ASSERT_EQ(bCreateGUID(b), 1);
    EXPECT_NE(a, b);
    // 32 hexadecimal digits in upper case plus four hyphens.
    ASSERT_EQ(a.size(), 36u);
    for (size_t i = 0; i < a.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(a[i], '-');
        else
            EXPECT_TRUE(std::isdigit(uint8_t(a[i])) || (a[i] >= 'A' && a[i] <= 'F')) << a;
    }

    wchar_t buf[4];
    // The size counts the terminator: "abc" needs 4, and with 3 the call returns null.
    EXPECT_EQ(GetWC("abc", buf, 3), nullptr);
    EXPECT_EQ(GetWC("abc", buf, 4), buf);
    EXPECT_EQ(std::wstring(buf), L"abc");
}
