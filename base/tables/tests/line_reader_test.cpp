/*
 * Checks the reading rules of CMyString, which hands out delimited pieces of a memory buffer, and
 * of COrderFile, which reads elements from a file and can reverse their bytes. The string tests
 * fill a buffer through Over and follow its read position; the file tests write a small file first
 * and then read it in sequence.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "MyString.h"
#include "OrderFile.h"
#include "scratch_dir.h"

namespace {

CMyString Over(const std::string& bytes) {
    CMyString s(static_cast<int>(bytes.size()));
    std::memcpy(s.text, bytes.data(), bytes.size());
    return s;
}

TEST(MyString, ZeroSeparatedStrings) {
    CMyString s = Over(std::string("AB\0C\0", 5));
    char buf[16];
    EXPECT_EQ(s.eof(), 0);
    s.getline(buf, sizeof buf, '\0');
    EXPECT_STREQ(buf, "AB");
    s.getline(buf, sizeof buf, '\0');
    EXPECT_STREQ(buf, "C");
    EXPECT_EQ(s.eof(), 1);
    std::strcpy(buf, "x");
    s.getline(buf, sizeof buf, '\0');
    EXPECT_STREQ(buf, "");
    // The last byte of the buffer counts as the end and is not consumed: of 5 bytes the position
    // stops at 4, and further reads give empty text.
    EXPECT_EQ(s.position, 4);
}

TEST(MyString, FullBufferLeavesTheRestUnread) {
    CMyString s = Over(std::string("abcd\0", 5));
    char buf[3];
    s.getline(buf, 3, '\n');
    EXPECT_STREQ(buf, "ab");
    // There is room for two characters and the zero, so the read stops before c without losing it.
    EXPECT_EQ(s.position, 2);
    s.getline(buf, 3, '\n');
    EXPECT_STREQ(buf, "cd");
    EXPECT_EQ(s.eof(), 1);
}

TEST(MyString, LineThatFillsTheBufferConsumesItsDelimiter) {
    CMyString s = Over(std::string("ab\ncd\n\0", 7));
    char buf[3];
    s.getline(buf, 3, '\n');
    EXPECT_STREQ(buf, "ab");
    // The newline after ab went with the first read; left behind, it would make this one return an
    // empty line.
    s.getline(buf, 3, '\n');
    EXPECT_STREQ(buf, "cd");
    EXPECT_EQ(s.eof(), 1);
}

TEST(MyString, NonPositiveLengthDoesNothing) {
    CMyString s = Over(std::string("ab\0", 3));
    char buf[4] = "zz";
    s.getline(buf, 0, '\n');
    s.getline(buf, -3, '\n');
    EXPECT_STREQ(buf, "zz");
    EXPECT_EQ(s.position, 0);
    CMyString empty;
    empty.getline(buf, 4, '\n');
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(empty.eof(), 1);
}

TEST(MyString, CopyIsIndependent) {
    CMyString s = Over(std::string("xy\0", 3));
    s.position = 1;
    CMyString c;
    c = s;
    ASSERT_NE(c.text, s.text);
    EXPECT_EQ(c.size, 3);
    EXPECT_EQ(c.position, 1);
    // Changing the source after the assignment must not reach the copy, which reads on from its
    // own position 1.
    s.text[1] = 'q';
    char buf[4];
    c.getline(buf, 4, '\0');
    EXPECT_STREQ(buf, "y");
}

class OrderFileTest : public ::testing::Test {
protected:
    std::string Make(const std::string& bytes) {
        const std::string p = dir.File("o.bin");
        WriteAll(p, bytes);
        return p;
    }
    ScratchDir dir;
};

TEST_F(OrderFileTest, ReversesElementsOfTwoFourAndEightBytes) {
    const std::string p = Make(std::string("\x00\x00\x01\x02", 4) + std::string("\x01\x02", 2) +
                               std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
    COrderFile f(p.c_str(), CFile::modeRead);
    int32_t v = 0;
    EXPECT_EQ(f.Read(&v, 4, 1, 2), 1u);
    // The fourth argument 2 asks for reversed bytes: 00 00 01 02 becomes 0x0102 = 258 on a
    // little-endian host.
    EXPECT_EQ(v, 258);
    uint16_t s = 0;
    EXPECT_EQ(f.Read(&s, 2, 1, 2), 1u);
    EXPECT_EQ(s, 0x0102);
    uint64_t l = 0;
    EXPECT_EQ(f.Read(&l, 8, 1, 2), 1u);
    EXPECT_EQ(l, 0x0102030405060708ull);
}

TEST_F(OrderFileTest, OtherSizesAndOrdersCopyUnchanged) {
    const std::string p = Make("abcdef");
    COrderFile f(p.c_str(), CFile::modeRead);
    char b[6];
    EXPECT_EQ(f.Read(b, 3, 1, 2), 1u);
    EXPECT_EQ(std::string(b, 3), "abc");
    EXPECT_EQ(f.Read(b, 1, 3, 1), 3u);
    EXPECT_EQ(std::string(b, 3), "def");
}

TEST_F(OrderFileTest, ShortReadLeavesTheBufferUntouched) {
    const std::string p = Make(std::string(24, '\x11'));
    COrderFile f(p.c_str(), CFile::modeRead);
    uint64_t b[4] = {7, 7, 7, 7};
    // 24 bytes hold three of the four elements: that count is returned, but with order 2 nothing
    // is stored in b.
    EXPECT_EQ(f.Read(b, 8, 4, 2), 3u);
    for (uint64_t x : b) EXPECT_EQ(x, 7u);
    f.SeekToBegin();
    EXPECT_EQ(f.Read(b, 8, 4), 3u);
    EXPECT_EQ(b[2], 0x1111111111111111ull);
    f.SeekToBegin();
    EXPECT_EQ(f.Read(b, 5), 5u);
}

}  // namespace
