#include <gtest/gtest.h>

#include <string>

#include "plat/mfc/cstring.h"

TEST(CStringTest, FormatLongerThanAnyFixedBuffer) {
    const std::string big(100000, 'x');
    CString s;
    s.Format("<%s|%d>", big.c_str(), 42);
    ASSERT_EQ(s.GetLength(), 100000 + 5);
    EXPECT_EQ(s.Left(1), "<");
    EXPECT_EQ(s.Right(4), "|42>");
    s.AppendFormat("%s", big.c_str());
    EXPECT_EQ(s.GetLength(), 200005);
    s.Format("%s", "");
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CStringTest, SubstringsClampOutOfRangeArguments) {
    const CString s("abcdef");
    struct Case {
        CString got;
        const char* want;
    };
    const Case cases[] = {
        {s.Left(-1), ""},      {s.Left(3), "abc"},  {s.Left(99), "abcdef"},
        {s.Right(-5), ""},     {s.Right(2), "ef"},  {s.Right(99), "abcdef"},
        {s.Mid(-3), "abcdef"}, {s.Mid(4), "ef"},    {s.Mid(6), ""},
        {s.Mid(99), ""},       {s.Mid(2, 2), "cd"}, {s.Mid(4, 99), "ef"},
        {s.Mid(-2, 3), "abc"}, {s.Mid(2, -1), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(CStringTest, FindFromPositions) {
    const CString s("a.b.c");
    EXPECT_EQ(s.Find('.'), 1);
    EXPECT_EQ(s.Find('.', 1), 1);
    EXPECT_EQ(s.Find('.', 2), 3);
    EXPECT_EQ(s.Find('.', 4), -1);
    EXPECT_EQ(s.Find('.', 99), -1);
    EXPECT_EQ(s.Find('.', -7), 1);
    EXPECT_EQ(s.Find("b.c", 0), 2);
    EXPECT_EQ(s.Find("b.c", 3), -1);
    EXPECT_EQ(s.Find("", 5), 5);
    EXPECT_EQ(s.Find("", 6), -1);
    EXPECT_EQ(s.ReverseFind('.'), 3);
    EXPECT_EQ(s.ReverseFind('z'), -1);
    EXPECT_EQ(s.FindOneOf("cb"), 2);
    EXPECT_EQ(s.GetAt(99), '\0');
    EXPECT_EQ(s[size_t{2}], 'b');
}

TEST(CStringTest, EditingOperations) {
    CString s("  Hello, World \t");
    s.Trim();
    EXPECT_EQ(s, "Hello, World");
    EXPECT_EQ(s.Replace("o", "00"), 2);
    EXPECT_EQ(s, "Hell00, W00rld");
    EXPECT_EQ(s.Remove('0'), 4);
    EXPECT_EQ(s.Insert(99, '!'), 11);
    EXPECT_EQ(s, "Hell, Wrld!");
    s.Delete(4, 99);
    EXPECT_EQ(s, "Hell");
    s.MakeUpper();
    EXPECT_EQ(s, "HELL");
    EXPECT_EQ(s.CompareNoCase("hell"), 0);
    EXPECT_LT(s.CompareNoCase("help"), 0);
    EXPECT_GT(s.Compare("HELL0") * -1, 0);
    CString t("xxabcxx");
    t.Trim('x');
    EXPECT_EQ(t, "abc");
    EXPECT_EQ(CString("aaa").Replace("aa", "a"), 1);
    EXPECT_EQ(CString("abc").Replace("", "z"), 0);
}

TEST(CStringTest, BufferRoundTrip) {
    CString s("abc");
    char* p = s.GetBuffer(10);
    std::snprintf(p, 11, "%s", "0123456");
    s.ReleaseBuffer();
    EXPECT_EQ(s, "0123456");
    p = s.GetBufferSetLength(3);
    p[0] = 'Z';
    s.ReleaseBuffer(3);
    EXPECT_EQ(s, "Z12");
    CString cut("a\0b", 3);
    EXPECT_EQ(cut.GetLength(), 1);
}

TEST(CStringTest, ConcatenationAndComparison) {
    CString a("ab");
    CString b = a + "cd" + 'e';
    EXPECT_EQ(b, "abcde");
    EXPECT_TRUE("ab" + CString("c") == CString("abc"));
    EXPECT_TRUE(a != "x");
    EXPECT_TRUE(CString("a") < CString("b"));
    const char* raw = b;
    EXPECT_STREQ(raw, "abcde");
}

TEST(CStringTest, LoadStringOfUnknownIdLeavesText) {
    CString s("kept");
    EXPECT_FALSE(s.LoadString(0xFFFFFFu));
    EXPECT_EQ(s, "kept");
}
