#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "plat/text.h"
#include "plat/time.h"

namespace {

TEST(Text, Cp1251RoundTripsCyrillic) {
    const std::string utf8 =
        "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD1\x91\xD0\x81";  // "Привет ёЁ"
    const std::string cp = plat::Utf8ToCp1251(utf8);
    EXPECT_EQ(cp, std::string("\xCF\xF0\xE8\xE2\xE5\xF2 \xB8\xA8"));
    EXPECT_EQ(plat::Cp1251ToUtf8(cp), utf8);
}

TEST(Text, Cp866RoundTripsCyrillic) {
    const std::string utf8 = "\xD0\x90\xD0\xAF\xD0\xB0\xD1\x8F";  // "АЯая"
    const std::string cp = plat::Utf8ToCp866(utf8);
    EXPECT_EQ(cp, std::string("\x80\x9F\xA0\xEF"));
    EXPECT_EQ(plat::Cp866ToUtf8(cp), utf8);
}

TEST(Text, UnconvertibleAndInvalidBytesAreReplaced) {
    // A Chinese character has no place in 1251; a lone continuation byte is invalid UTF-8.
    EXPECT_EQ(plat::Utf8ToCp1251("a\xE4\xB8\xADz"), "a?z");
    EXPECT_EQ(plat::Utf8ToCp1251("a\x80z"), "a?z");
    // 0x98 is unassigned in 1251.
    EXPECT_EQ(plat::Cp1251ToUtf8("a\x98z"), "a\xEF\xBF\xBDz");
}

TEST(Text, WideAndUtf16RoundTrip) {
    const std::string utf8 = "x\xD0\xAF\xF0\x9F\x98\x80";  // x, Я, an emoji outside the BMP
    std::wstring w = plat::Utf8ToWide(utf8);
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[1], L'\u042F');
    EXPECT_EQ(plat::WideToUtf8(w), utf8);
    std::u16string u = plat::Utf8ToUtf16(utf8);
    EXPECT_EQ(u.size(), 4u);  // surrogate pair
    EXPECT_EQ(plat::Utf16ToUtf8(u), utf8);
    EXPECT_FALSE(plat::IsValidUtf8("\xC0\xAF"));  // overlong
    EXPECT_TRUE(plat::IsValidUtf8(utf8));
}

class ZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        saved_ = tz ? tz : "";
        hadTz_ = tz != nullptr;
    }
    void TearDown() override {
        if (hadTz_)
            setenv("TZ", saved_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::string saved_;
    bool hadTz_ = false;
};

TEST_F(ZoneTest, BiasFollowsDaylightSaving) {
    setenv("TZ", "Europe/Berlin", 1);
    plat::SystemTime winter{2024, 1, 0, 15, 12, 0, 0, 0};
    plat::SystemTime summer{2024, 7, 0, 15, 12, 0, 0, 0};
    EXPECT_EQ(plat::LocalBiasMinutes(plat::ToUnixMs(winter)), -60);
    EXPECT_EQ(plat::LocalBiasMinutes(plat::ToUnixMs(summer)), -120);
    EXPECT_EQ(plat::StandardBiasMinutes(), -60);
    EXPECT_EQ(plat::DaylightBiasMinutes(), -60);
    plat::SystemTime local = plat::UtcToLocal(summer);
    EXPECT_EQ(local.hour, 14);
    plat::SystemTime back = plat::LocalToUtc(local);
    EXPECT_EQ(plat::ToUnixMs(back), plat::ToUnixMs(summer));
}

TEST(Time, UnixConversionsAroundLeapDays) {
    plat::SystemTime t = plat::FromUnixMs(951782400000LL + 1234);  // 2000-02-29 00:00:01.234
    EXPECT_EQ(t.year, 2000);
    EXPECT_EQ(t.month, 2);
    EXPECT_EQ(t.day, 29);
    EXPECT_EQ(t.second, 1);
    EXPECT_EQ(t.millisecond, 234);
    EXPECT_EQ(plat::ToUnixMs(t), 951782401234LL);
    plat::SystemTime before = plat::FromUnixMs(-1);  // 1969-12-31 23:59:59.999
    EXPECT_EQ(before.year, 1969);
    EXPECT_EQ(before.millisecond, 999);
}

TEST(Time, UuidsAreVersion4AndDistinct) {
    plat::Uuid a = plat::NewUuid(), b = plat::NewUuid();
    std::string sa = plat::UuidToString(a);
    ASSERT_EQ(sa.size(), 36u);
    EXPECT_EQ(sa[14], '4');
    EXPECT_TRUE(sa[19] == '8' || sa[19] == '9' || sa[19] == 'a' || sa[19] == 'b');
    EXPECT_NE(sa, plat::UuidToString(b));
}

// The thread's processor time grows with its work, not while it sleeps or another thread works.
TEST(Time, ThreadCpuSecondsCountOnlyTheThreadsOwnWork) {
    const double t0 = plat::ThreadCpuSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::thread([] {
        volatile double x = 0;
        const double start = plat::ThreadCpuSeconds();
        while (plat::ThreadCpuSeconds() - start < 0.1) x = x + 1;
    }).join();
    const double slept = plat::ThreadCpuSeconds() - t0;
    EXPECT_GE(slept, 0.0);
    EXPECT_LT(slept, 0.05);
    volatile double y = 0;
    while (plat::ThreadCpuSeconds() - t0 < 0.1) y = y + 1;
    EXPECT_GE(plat::ThreadCpuSeconds() - t0, 0.1);
}

}  // namespace
