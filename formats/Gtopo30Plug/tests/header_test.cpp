// Companion files of GTOPO30 tiles.
#include <gtest/gtest.h>

#include "Gtopo30.h"
#include "TempDir.h"
#include "tile_fixture.h"

using namespace gtopo30;

TEST(Gtopo30Header, KeysMatchExactlyAndLaterLinesWin) {
    Gtopo30Header h;
    // NCOLS appears twice and the later 40 must win over 4800. The carriage returns and the blanks
    // after BIL must not become part of the values.
    ParseHeader("NCOLS 4800\nncols 99\nNROWS\t6000\n NBITS 16\nNCOLS 40\r\nXDIM 0.00833333333333\r\n"
                "ULXMAP -19.99583333333333\nULYMAP +89.99583333333333\nLAYOUT   BIL  \n",
                h);
    EXPECT_EQ(h.ncols, 40);
    EXPECT_EQ(h.nrows, 0);  // a tab is no separator: no key
    EXPECT_EQ(h.nbits, 0);  // a leading blank gives an empty key
    EXPECT_DOUBLE_EQ(h.xdim, 0.00833333333333);
    EXPECT_DOUBLE_EQ(h.ulxmap, -19.99583333333333);
    EXPECT_DOUBLE_EQ(h.ulymap, 89.99583333333333);
    EXPECT_EQ(h.layout, "BIL");
    // Parsed alone, because in the text above the final NCOLS 40 would hide an accepted lower-case
    // key.
    Gtopo30Header lower;
    ParseHeader("ncols 4800\n", lower);
    EXPECT_EQ(lower.ncols, 0);
}

TEST(Gtopo30Header, ByteOrderIsBigEndianForExactlyM) {
    // Covers a last line without a newline, a CRLF ending, a lower-case m and an absent key; the
    // last two must read as little-endian.
    const std::pair<const char*, bool> cases[] = {{"BYTEORDER M\n", true},
                                                  {"BYTEORDER M", true},
                                                  {"BYTEORDER I\n", false},
                                                  {"BYTEORDER m\n", false},
                                                  {"BYTEORDER M\r\n", true},
                                                  {"NCOLS 3\n", false}};
    for (auto [text, big] : cases) {
        Gtopo30Header h;
        ParseHeader(text, h);
        EXPECT_EQ(h.BigEndian(), big) << text;
    }
}

TEST(Gtopo30Header, OverlongLinesAndAnUnendedLastLineEndCleanly) {
    Gtopo30Header h;
    // The overlong line is dropped as a whole. Had its number been parsed, nrows would be
    // INT32_MAX, as for the too large value further down, and not 0. The lines after it must still
    // be read, including one that ends without a newline.
    const std::string longLine = "NROWS " + std::string(200, '7') + "\n";
    ParseHeader(longLine + "NCOLS 12\nXDIM 1.5", h);
    EXPECT_EQ(h.nrows, 0);
    EXPECT_EQ(h.ncols, 12);
    EXPECT_DOUBLE_EQ(h.xdim, 1.5);
    // A line of exactly the limit still counts.
    std::string limit = "NROWS 5";
    // Padding with blanks brings the line to exactly kMaxLine characters without changing its
    // value.
    limit += std::string(kMaxLine - limit.size(), ' ');
    Gtopo30Header l;
    ParseHeader(limit, l);
    EXPECT_EQ(l.nrows, 5);
    Gtopo30Header n;
    // Text that is no number gives 0, and so does nan, which would otherwise spread through every
    // position computed from XDIM. A number too large for the field is held at INT32_MAX.
    ParseHeader("NCOLS abc\nNODATA -\nXDIM nan\nNROWS 99999999999\n", n);
    EXPECT_EQ(n.ncols, 0);
    EXPECT_EQ(n.nodata, 0);
    EXPECT_EQ(n.xdim, 0);
    EXPECT_EQ(n.nrows, INT32_MAX);
}

TEST(Gtopo30Header, CompanionsAreFoundBesideTheDataFile) {
    TempDir dir;
    tilefix::Tile t;
    // The data, header and projection files share one base name, which is how the companions are
    // found from the data path alone.
    const std::string data = tilefix::Write(dir, t);
    EXPECT_EQ(TestGtopo30File(data.c_str()), 1);
    Gtopo30Header h;
    Gtopo30Projection p;
    ASSERT_EQ(ReadGtopo30Header(data.c_str(), h, p), 1);
    EXPECT_EQ(h.ncols, 3);
    EXPECT_TRUE(p.Geographic());
    // Companions written in lower case by another tool are found too.
    dir.Write("lower.hdr", tilefix::Header(t));
    dir.Write("lower.prj", tilefix::Projection("GEOGRAPHIC"));
    EXPECT_EQ(TestGtopo30File(dir.Write("lower.dem", tilefix::Data(t)).c_str()), 1);
    // Without a projection file a tile is not recognised.
    std::filesystem::remove(dir.File("W020N90.PRJ"));
    EXPECT_EQ(TestGtopo30File(data.c_str()), 0);
    EXPECT_EQ(ReadGtopo30Header(data.c_str(), h, p), 0);
    // A companion far larger than a header is not read.
    dir.Write("big.HDR", std::string(size_t(kMaxCompanion) + 1, 'A'));
    dir.Write("big.PRJ", tilefix::Projection("GEOGRAPHIC"));
    EXPECT_EQ(ReadGtopo30Header(dir.Write("big.DEM", "").c_str(), h, p), 0);
}
