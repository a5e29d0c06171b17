/*
 * Checks searching, trimming and in-place editing of BFStringA. Searches return a zero-based index
 * or a negative code; the code for a failure depends on the overload, so a test for less than zero
 * is broader than one for -1. The overloads also differ in argument order: a BFStringA pattern
 * follows the start position, while a C string pattern precedes it. Trimming and editing change
 * the object itself, and the tests then look at the text, the length or the block.
 */
#include <gtest/gtest.h>

#include <string>

#include "BFStringA.h"

namespace {

std::string Text(const BFStringA& s) {
    return std::string(static_cast<const char*>(s));
}

}  // namespace

TEST(BFStringASearch, Characters) {
    const BFStringA s("abc");
    // The terminator can be found, at the index equal to the text length.
    EXPECT_EQ(s.Find('\0'), 3);
    EXPECT_EQ(s.ReverseFind('c', 10), 2);
    EXPECT_EQ(s.ReverseFind('a'), 0);
    EXPECT_EQ(s.FindNoCase('B'), 1);
    EXPECT_EQ(s.ReverseFindNoCase('A', 2), 0);
    EXPECT_EQ(s.Find('a', 1), -1);
    EXPECT_EQ(BFStringA().Find('a'), -1);
}

TEST(BFStringASearch, Substrings) {
    const BFStringA s("abc"), abab("abab"), empty;
    EXPECT_EQ(s.Find("abc"), 0);
    EXPECT_EQ(s.Find("abcd"), -1);
    EXPECT_EQ(s.Find("c", 2), 2);
    EXPECT_EQ(s.Find("c", 3), -1);
    EXPECT_EQ(s.Find(""), -1);
    EXPECT_EQ(s.FindNoCase("BC"), 1);
    // Unusable operands have their own codes here, -3 for an empty pattern and -2 for an empty
    // text, while the C string overload above gives -1 for "".
    EXPECT_EQ(s.Find(0, empty), -3);
    EXPECT_EQ(empty.Find(0, s), -2);
    EXPECT_EQ(abab.Find(1, BFStringA("ab")), 2);
    EXPECT_EQ(abab.FindNoCase(0, BFStringA("BA")), 1);
    EXPECT_EQ(abab.ReverseFind("ab", -1), 2);
    // The position is the last index a match may cover: the "ab" at 2 ends at 3 and is ruled out,
    // so the one at 0 is found. With 0 neither fits.
    EXPECT_EQ(abab.ReverseFind("ab", 2), 0);
    EXPECT_EQ(abab.ReverseFind("ab", 0), -1);
    EXPECT_EQ(abab.ReverseFindNoCase("AB", 3), 2);
}

TEST(BFStringASearch, WholeWords) {
    const BFStringA s("uid=1 id=2");
    // The first set lists what may stand before the word, the second what may follow. The "id" at
    // 1 follows a u and is rejected; the one at 6 has a space before and = after. Empty sets lift
    // the restriction, and the ends of the text count as borders.
    EXPECT_EQ(s.FindWordOnly("id", " ", " ="), 6);
    EXPECT_EQ(s.FindWordOnly("id", "", ""), 1);
    EXPECT_EQ(s.FindWordOnly("id", nullptr, " ="), 6);  // one set serves both sides
    EXPECT_EQ(s.FindWordOnly(7, "id", " ", "="), -1);
    EXPECT_EQ(s.ReverseFindWordOnly(-1, "id", " ", "="), 6);
    EXPECT_EQ(s.ReverseFindWordOnly(5, "id", " ", "="), -1);
    EXPECT_EQ(BFStringA("id").FindWordOnly("id", " ", " "), 0);  // a word as long as the text
    EXPECT_EQ(BFStringA("i").FindWordOnly("id", " ", " "), -1);
    EXPECT_EQ(BFStringA("x id").ReverseFindWordOnly(-1, "id", " ", " "), 2);
}

TEST(BFStringASearch, Sets) {
    EXPECT_EQ(BFStringA("a=b").FindOneOf(" =", 0), 1);
    EXPECT_EQ(BFStringA("   ").FindNotOneOf(" ", 0), -1);
    EXPECT_EQ(BFStringA("a=b=").ReverseFindOneOf("="), 3);
    EXPECT_EQ(BFStringA("abc").FindOneOf("", 0), -1);
    char table[256];
    // The table has one entry per byte value and is uninitialised until this call fills it;
    // afterwards it serves several searches.
    EXPECT_EQ(BFStringA::s_CreateTableOneOf(" \t\r\n", table), 0);
    EXPECT_EQ(BFStringA("\t x").FindNotOneOfTable(table, 0), 2);
    EXPECT_EQ(BFStringA("\t ").FindNotOneOfTable(table, 0), -1);
    BFStringA inner;
    inner.iSetString(3, " \0x");
    EXPECT_EQ(inner.FindNotOneOfTable(table, 0), -1);  // stops at a zero byte
}

TEST(BFStringASearch, CheckAtPosition) {
    const BFStringA s("abcd");
    EXPECT_EQ(s.iCheckStr(2, "cd"), 0);
    EXPECT_EQ(s.iCheckStr(3, "de"), -5);
    EXPECT_EQ(s.iCheckStr(4, "d"), -2);
    EXPECT_EQ(s.iCheckStr(0, static_cast<const char*>(nullptr)), -3);
    // The BFStringA overload treats a negative position as 0, and reports a pattern running past
    // the end as -2 where the C string overload gives -5.
    EXPECT_EQ(s.iCheckStr(-3, BFStringA("ab")), 0);
    EXPECT_EQ(s.iCheckStr(3, BFStringA("de")), -2);
    EXPECT_EQ(BFStringA("abc").iCheckStrNoCase(0, "AB"), 0);
    EXPECT_EQ(BFStringA("abc").iCheckStrNoCase(1, BFStringA("BC")), 0);
}

TEST(BFStringASearch, Trimming) {
    BFStringA blanks(" \t\r\n ");
    // Trimming everything away drops the block, unlike Remove, which keeps it.
    blanks.TrimLeft();
    EXPECT_EQ(blanks.pcGetData(), nullptr);
    BFStringA s("ab \r\n");
    s.TrimRight();
    EXPECT_EQ(Text(s), "ab");
    EXPECT_EQ(s.iGetLen(), 3);
    BFStringA e("", 0);
    e.TrimRight('x');
    EXPECT_EQ(e.pcGetData(), nullptr);
    BFStringA l("xxab");
    l.TrimLeft('x');
    EXPECT_EQ(Text(l), "ab");
    BFStringA set("-+a+-");
    set.TrimLeft("+-");
    set.TrimRight("+-");
    EXPECT_EQ(Text(set), "a");
    set.TrimLeft("");
    EXPECT_EQ(Text(set), "a");
}

TEST(BFStringASearch, Editing) {
    BFStringA b("banana");
    EXPECT_EQ(b.Remove('a'), 3);
    EXPECT_EQ(Text(b), "bnn");
    BFStringA all("aa");
    EXPECT_EQ(all.Remove('a'), 2);
    EXPECT_NE(all.pcGetData(), nullptr);  // the block stays
    // Delete returns the remaining length and cuts the count at the end of the text: 100 from
    // position 2 leaves "ab". A position past the end returns 0 and changes nothing, so 0 alone
    // does not mean that the text is now empty.
    struct Case {
        int pos, n, result;
        const char* text;
    } cases[] = {
        {1, 2, 2, "ad"}, {2, 100, 2, "ab"}, {1, 0, 4, "abcd"}, {9, 1, 0, "abcd"}, {0, 4, 0, ""}};
    for (const Case& c : cases) {
        BFStringA s("abcd");
        EXPECT_EQ(s.Delete(c.pos, c.n), c.result) << c.pos << "," << c.n;
        EXPECT_EQ(Text(s), c.text);
    }
}
