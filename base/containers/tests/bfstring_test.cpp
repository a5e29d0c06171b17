/*
 * Checks how BFStringA builds, assigns, grows, compares and hands over its text, by looking at the
 * text together with the block pointer and the stored sizes. Two lengths run through the tests:
 * iGetLen counts the terminator and GetLength does not, so "abc" gives 4 and 3. A string without a
 * block (pcGetData null) is a state of its own, distinct from a block that holds just a
 * terminator. The tests share no strings, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "BFStringA.h"

namespace {

// The result ends at the first zero byte, so inner zeros have to be checked by other means. A
// string without a block works too, because its conversion yields "" and not null.
std::string Text(const BFStringA& s) {
    return std::string(static_cast<const char*>(s));
}

}  // namespace

TEST(BFStringA, NoBlockAndEmptyBlockDiffer) {
    BFStringA none(""), allocated("", 5);
    EXPECT_EQ(none.pcGetData(), nullptr);
    ASSERT_NE(allocated.pcGetData(), nullptr);
    EXPECT_EQ(allocated.iGetLen(), 1);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_TRUE(allocated.IsEmpty());
    // == and iCompare tell the two empty states apart and rank the missing block lower, yet both
    // states compare equal to the literal "".
    EXPECT_EQ(none == allocated, 0);
    EXPECT_EQ(none != allocated, 1);
    EXPECT_EQ(none.iCompare(allocated), -1);
    EXPECT_EQ(allocated.iCompare(none), 1);
    EXPECT_EQ(none.iCompare(""), 0);
    EXPECT_EQ(allocated.iCompare(""), 0);
    EXPECT_STREQ(none, "");
    EXPECT_EQ(BFStringA() == BFStringA(), 1);
}

TEST(BFStringA, CountedConstructor) {
    struct Case {
        const char* s;
        int n;
        const char* text;
        int len;
    } cases[] = {{"abcdef", 3, "abc", 4}, {"ab", 10, "ab", 3}, {"abc", -1, "abc", 4}};
    for (const Case& c : cases) {
        // The count is an upper limit: 10 on "ab" stops at the terminator and stores 2 + 1 = 3
        // bytes. A count of -1 takes the whole text.
        BFStringA s(c.s, c.n);
        EXPECT_EQ(Text(s), c.text);
        EXPECT_EQ(s.iGetLen(), c.len);
        EXPECT_EQ(s.iGetSize(), c.len);
    }
    EXPECT_EQ(BFStringA(static_cast<const char*>(nullptr), 3).pcGetData(), nullptr);
    EXPECT_EQ(Text(BFStringA('x', 3)), "xxx");
    EXPECT_EQ(BFStringA('x', 0).pcGetData(), nullptr);
}

TEST(BFStringA, WideTextBecomesUtf8) {
    BFStringA s(L"a\u00c4b");
    // U+00C4 becomes the two bytes C3 84, so the length is 1 + 2 + 1 = 4. The literal is split
    // because a following b would be read as another hex digit of \x84.
    EXPECT_EQ(Text(s),
              "a\xc3\x84"
              "b");
    EXPECT_EQ(s.GetLength(), 4);
    EXPECT_EQ(BFStringA(L"").pcGetData(), nullptr);
}

TEST(BFStringA, AssignCharacter) {
    BFStringA s;
    s = 'x';
    EXPECT_EQ(s.iGetLen(), 2);
    EXPECT_EQ(Text(s), "x");
    // A zero character is stored like another character: one zero plus the terminator gives
    // iGetLen 2, though the text reads as empty.
    s = '\0';
    EXPECT_EQ(s.iGetLen(), 2);
    EXPECT_EQ(s.GetLength(), 1);
    EXPECT_EQ(Text(s), "");
}

TEST(BFStringA, AssignmentReusesBlockAndKeepsOverlaps) {
    BFStringA s("abcdef");
    const char* block = s.pcGetData();
    s = "xy";
    EXPECT_EQ(s.pcGetData(), block);
    EXPECT_EQ(Text(s), "xy");
    BFStringA t("hello world");
    // The source lies inside the target's own block, at offset 6, so it must still be readable
    // while the assignment writes.
    t = t.pcGetData() + 6;  // assigning a part of itself
    EXPECT_EQ(Text(t), "world");
    t = static_cast<const char*>(nullptr);
    EXPECT_EQ(t.pcGetData(), nullptr);
    BFStringA u("abc");
    u = u;
    EXPECT_EQ(Text(u), "abc");
}

TEST(BFStringA, GetBufferAndRelease) {
    BFStringA s("abc");
    ASSERT_EQ(s.iGetSize(), 4);
    char* p = s.GetBuffer(100);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(s.iGetSize(), 101);
    EXPECT_EQ(s.iGetLen(), 101);
    // Until this call the length covers the whole buffer, 100 + 1 bytes. With -1 it is measured
    // again up to the first zero byte, which gives 3 + 1 = 4.
    s.ReleaseBuffer(-1);
    EXPECT_EQ(s.iGetLen(), 4);
    EXPECT_EQ(Text(s), "abc");

    BFStringA t("abc");
    // A request that fits keeps the block and its size of 4; a negative one yields null.
    EXPECT_EQ(t.GetBuffer(2), t.pcGetData());
    EXPECT_EQ(t.iGetSize(), 4);
    EXPECT_EQ(t.GetBuffer(-1), nullptr);

    BFStringA u("abcdef");
    u.ReleaseBuffer(2);
    EXPECT_EQ(Text(u), "ab");

    BFStringA v;
    // The length is set to 3 + 1 beforehand and the terminator is in place, so no ReleaseBuffer is
    // needed after the copy.
    std::memcpy(v.GetBufferSetLength(3), "xyz", 3);
    EXPECT_EQ(Text(v), "xyz");
    EXPECT_EQ(v.iGetLen(), 4);
}

TEST(BFStringA, Append) {
    BFStringA s("abc");
    s += "de";
    EXPECT_EQ(Text(s), "abcde");
    EXPECT_EQ(s.iGetSize(), 6);

    // Zero bytes left by a raw buffer write before the terminator are dropped.
    BFStringA raw;
    char* p = raw.GetBufferSetLength(4);
    std::memcpy(p, "ab\0\0", 4);
    raw += "cd";
    EXPECT_EQ(Text(raw), "abcd");
    EXPECT_EQ(raw.GetLength(), 4);

    BFStringA self("xy");
    // Source and target are the same block, so growing must not lose the old bytes before they are
    // copied.
    self += self;
    EXPECT_EQ(Text(self), "xyxy");
    self += '\0';
    self += static_cast<const char*>(nullptr);
    EXPECT_EQ(Text(self), "xyxy");

    BFStringA bytes;
    // The explicit byte count carries the inner zero along; a plain C string would end after "a".
    EXPECT_EQ(bytes.iAddString(3, "a\0b"), 0);
    EXPECT_EQ(bytes.GetLength(), 3);
    EXPECT_EQ(bytes.GetAt(2), 'b');
    EXPECT_EQ(Text(BFStringA("a") + "b" + 'c' + BFStringA("d")), "abcd");
    EXPECT_EQ(Text("x" + BFStringA("y")), "xy");
    EXPECT_EQ(Text('x' + BFStringA("y")), "xy");
}

TEST(BFStringA, Substrings) {
    const BFStringA s("abcde");
    EXPECT_EQ(Text(s.Left(2)), "ab");
    EXPECT_EQ(Text(s.Right(3)), "cde");
    EXPECT_EQ(Text(s.Mid(1, 3)), "bcd");
    EXPECT_EQ(Text(s.Mid(4, 10)), "e");
    // An empty result has no block at all, whether it comes from a start at or past the end or
    // from a count of zero or less.
    EXPECT_EQ(s.Mid(5).pcGetData(), nullptr);
    EXPECT_EQ(Text(s.Left(10)), "abcde");
    EXPECT_EQ(s.Left(0).pcGetData(), nullptr);
    EXPECT_EQ(s.Right(-3).pcGetData(), nullptr);
    EXPECT_EQ(s.Mid(9, 2).pcGetData(), nullptr);
}

TEST(BFStringA, Comparisons) {
    EXPECT_EQ(BFStringA("abd").iCompare("abc"), 1);
    EXPECT_EQ(BFStringA("ab").iCompare("abc"), -1);
    EXPECT_EQ(BFStringA("\xe0").iCompare("z"), 1);  // bytes compare unsigned
    EXPECT_EQ(BFStringA("abc").iCompare(static_cast<const char*>(nullptr)), 1);
    EXPECT_EQ(BFStringA().iCompare("a"), -1);
    EXPECT_EQ(BFStringA("ABC").iCompareNoCase("abc"), 0);
    EXPECT_LT(BFStringA("ABC").iCompareNoCase(BFStringA("abd")), 0);
    EXPECT_EQ(BFStringA("Abc").CollateNoCase("aBC"), 0);
    EXPECT_EQ(BFStringA("abc") == BFStringA("abc"), 1);
    EXPECT_EQ(BFStringA("abc") == "abc", 1);
    EXPECT_EQ(BFStringA("abc") != "abd", 1);
    // iIsEQ matches a missing block with a null pointer but not with "", whereas iCompare("")
    // returns 0 for it.
    EXPECT_EQ(BFStringA().iIsEQ(static_cast<const char*>(nullptr)), 1);
    EXPECT_EQ(BFStringA().iIsEQ(""), 0);
    // Same length, equal up to an inner zero byte: == sees the difference, iIsEQ does not.
    BFStringA a, b;
    a.iSetString(3, "a\0x");
    b.iSetString(3, "a\0y");
    EXPECT_EQ(a == b, 0);
    EXPECT_EQ(a.iIsEQ(b), 1);
    // != also stops at the inner zero byte, so both operators give 0 for this pair and neither can
    // stand in for the negation of the other.
    EXPECT_EQ(a != b, 0);
}

TEST(BFStringA, SetAtAndLanguage) {
    BFStringA s("abc");
    // The result tells the cases apart: 3 for an index at or past the terminator, 2 for a negative
    // one, 1 for a string without a block, 0 for success.
    EXPECT_EQ(s.iSetAt(5, 'c'), 3);
    EXPECT_EQ(s.iSetAt(-1, 'c'), 2);
    EXPECT_EQ(s.iSetAt(3, 'x'), 3);  // the terminator stays
    EXPECT_EQ(s.iSetAt(1, 'x'), 0);
    EXPECT_EQ(Text(s), "axc");
    EXPECT_EQ(BFStringA().iSetAt(0, 'c'), 1);
    EXPECT_EQ(s.GetAt(3), 0);
    EXPECT_EQ(s.GetAt(4), 0);

    BFStringA none;
    // The language is kept in the block, so without one the call still returns 0 but nothing is
    // stored.
    EXPECT_EQ(none.iSetLanguage(1049), 0);
    EXPECT_EQ(none.iGetLanguage(), 0);
    EXPECT_EQ(s.iSetLanguage(1049), 0);
    EXPECT_EQ(s.iGetLanguage(), 1049);
    BFStringA copy;
    copy = s;
    EXPECT_EQ(copy.iGetLanguage(), 1049);
    EXPECT_EQ(s.Left(1).iGetLanguage(), 1049);
    // Left and assignment carry the language over; Mid starts again at 0.
    EXPECT_EQ(s.Mid(1).iGetLanguage(), 0);
    s = "abcdefgh";  // a larger block starts with language 0
    EXPECT_EQ(s.iGetLanguage(), 0);
}

TEST(BFStringA, MoveDataAndSetData) {
    BFStringA s("abc");
    char* block = s.pcMoveData();
    ASSERT_NE(block, nullptr);
    int32_t len;
    // The pointer addresses the start of the block, where a 32-bit length including the terminator
    // precedes the text. SetData expects this same pointer, not the one from pcGetData.
    std::memcpy(&len, block, 4);
    EXPECT_EQ(len, 4);
    EXPECT_EQ(s.pcGetData(), nullptr);
    BFStringA t("other");
    t.SetData(block);
    EXPECT_EQ(Text(t), "abc");
    EXPECT_EQ(BFStringA().pcMoveData(), nullptr);
}

TEST(BFStringA, CaseChangesTouchAsciiOnly) {
    // C3 84 is an upper-case letter in UTF-8, so its unchanged bytes after MakeLower show that
    // non-ASCII letters are skipped.
    BFStringA s("Ab\xc3\x84z-9");
    s.MakeUpper();
    EXPECT_EQ(Text(s), "AB\xc3\x84Z-9");
    s.MakeLower();
    EXPECT_EQ(Text(s), "ab\xc3\x84z-9");
    BFStringA none;
    none.MakeLower();
    EXPECT_EQ(none.pcGetData(), nullptr);
}
