// Palette files: the written text, reading it back, and the files the reader refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PaletteFile.h"
#include "TempDir.h"

namespace {

std::vector<std::string> GoodLines() {
    std::vector<std::string> l = {"[Palette file]",    "inHistmin = '10'",    "inHistmax = '200'",
                                  "outHistmin = '255'", "outHistmax = '0'", "PALETTE (index R G B)"};
    for (int i = 0; i < 256; ++i)
        l.push_back(std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(255 - i) + " 7");
    return l;
}

std::string Join(const std::vector<std::string>& l, const char* eol = "\r\n") {
    std::string s;
    for (const auto& x : l) s += x + eol;
    return s;
}

}  // namespace

TEST(PaletteFile, WrittenTextHasTheFixedLayout) {
    PaletteFileData d;
    d.inLow = 3;
    d.outHigh = 250;
    d.palette[7] = RGB(255, 0, 0);
    const std::string s = FormatPaletteFile(d);
    // rfind with start position 0 can match only at the very beginning, which makes this a prefix
    // test.
    EXPECT_EQ(s.rfind("[Palette file]\r\ninHistmin = '3'\r\ninHistmax = '255'\r\noutHistmin = '0'\r\n"
                      "outHistmax = '250'\r\nPALETTE (index R G B)\r\n0 0 0 0\r\n",
                      0),
              0u);
    EXPECT_NE(s.find("\r\n7 255 0 0\r\n"), std::string::npos);
    // The tail is 2 + 9 + 2 = 13 characters; the leading line end proves that entry 255 has a line
    // of its own.
    EXPECT_EQ(s.substr(s.size() - 13), "\r\n255 0 0 0\r\n");
    size_t lines = 0;
    for (char c : s) lines += c == '\n';
    // 6 header lines and 256 entries, each ended by one LF, the last one included.
    EXPECT_EQ(lines, 262u);
}

TEST(PaletteFile, RoundTripThroughAFile) {
    TempDir dir;
    PaletteFileData d;
    d.inLow = 12;
    d.inHigh = 34;
    d.outLow = 255;
    d.outHigh = 1;
    // The green value wraps in the BYTE cast (i = 37 gives 259, stored as 3), so the three
    // components follow different courses and swapped channels would be noticed.
    for (int i = 0; i < 256; ++i) d.palette[i] = RGB(static_cast<BYTE>(i), static_cast<BYTE>(i * 7), static_cast<BYTE>(255 - i));
    const std::string path = (dir.Path() / "p.pal").string();
    ASSERT_EQ(WritePaletteFile(path, d), 1);
    PaletteFileData r;
    ASSERT_EQ(ReadPaletteFile(path, r), 1);
    EXPECT_EQ(r.inLow, 12);
    EXPECT_EQ(r.inHigh, 34);
    EXPECT_EQ(r.outLow, 255);
    EXPECT_EQ(r.outHigh, 1);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(r.palette[i], d.palette[i]) << i;
    // A failed save is reported.
    EXPECT_EQ(WritePaletteFile((dir.Path() / "missing" / "p.pal").string(), d), 0);
    EXPECT_EQ(ReadPaletteFile((dir.Path() / "absent.pal").string(), r), 0);
}

TEST(PaletteFile, ReaderSkipsOtherLinesAndTakesEntriesByIndex) {
    auto l = GoodLines();
    l.insert(l.begin(), "; saved by hand");
    l.insert(l.begin() + 3, "something else");
    l[7 + 8] = "7 255 0 0";  // entry 7 is red
    PaletteFileData d;
    ASSERT_EQ(ParsePaletteFile(Join(l, "\n"), d), 1);  // LF line ends too
    EXPECT_EQ(d.palette[7], RGB(255, 0, 0));
    EXPECT_EQ(d.palette[8], RGB(8, 247, 7));
    EXPECT_EQ(d.inLow, 10);
    EXPECT_EQ(d.outLow, 255);
    // Entries in any order; one named twice leaves another unset (0).
    l = GoodLines();
    // This overwrites the line of entry 9, so there are still 256 entry lines; index 3 now occurs
    // twice and the later line wins.
    l[6 + 9] = "3 1 2 3";
    ASSERT_EQ(ParsePaletteFile(Join(l), d), 1);
    EXPECT_EQ(d.palette[3], RGB(1, 2, 3));
    // d still held (9, 246, 7) here from the first parse, so the 0 also shows that old entries do
    // not survive a successful read.
    EXPECT_EQ(d.palette[9], 0u);
}

TEST(PaletteFile, RefusedFilesChangeNothing) {
    struct Case {
        const char* what;
        int line;  // index into GoodLines, -1 appends
        std::string text;
        bool erase;
    } cases[] = {
        {"no inHistmin key", 1, "", true},
        {"no palette header", 5, "PALETTE", false},
        {"255 entries", 261, "", true},
        {"index 256", 10, "256 1 2 3", false},
        {"negative index", 10, "-1 1 2 3", false},
        {"component 256", 10, "4 256 0 0", false},
        {"three numbers", 10, "4 1 2", false},
        {"five numbers", 10, "4 1 2 3 4", false},
        {"letters", 10, "4 a b c", false},
        {"level 300", 2, "inHistmax = '300'", false},
        {"negative level", 3, "outHistmin = '-1'", false},
        {"level without quotes", 4, "outHistmax = 255", false},
        {"empty level", 1, "inHistmin = ''", false},
        {"overlong entry line", 10, "4 1 2 3" + std::string(300, ' '), false},
        {"huge number", 10, "4 99999999999999999999 0 0", false},
    };
    for (const Case& c : cases) {
        auto l = GoodLines();
        if (c.erase)
            l.erase(l.begin() + c.line);
        else
            l[c.line] = c.text;
        PaletteFileData d;
        // Marker values that the good lines do not contain (they give 10 and (4, 251, 7)). With
        // the fault in the last line, all the levels before it are valid, so the reader may hand
        // over its result only after the whole text has passed.
        d.inLow = 77;
        d.palette[4] = 0x123456;
        EXPECT_EQ(ParsePaletteFile(Join(l), d), 0) << c.what;
        EXPECT_EQ(d.inLow, 77) << c.what;
        EXPECT_EQ(d.palette[4], 0x123456u) << c.what;
    }
    PaletteFileData d;
    EXPECT_EQ(ParsePaletteFile("", d), 0);
    EXPECT_EQ(ParsePaletteFile(std::string(kPaletteFileMax + 1, '\n'), d), 0);
}
