// Control-point text files: round trips, the block rules and hostile names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "CoregGCP.h"
#include "FileSizeLimit.h"
#include "GCPData.h"
#include "GCPText.h"
#include "ResourceStrings.h"
#include "TempDir.h"

namespace {

// Saves and loads control-point lists in a plain layout and in an extended one that adds
// projection settings and map blocks, checking both the exact text and the values read back. Small
// helpers build points, hand-written blocks and field-by-field comparisons. The loaders fill an
// array that may already hold points and report the number read separately, so that count, not the
// array's size, says which entries are valid. The failure tests check the return value, the
// message shown and, for saves, that the previous file survives.
GCPData Point(const char* name, int x, int y, double lon, double lat, double h,
              COLORREF color = 0x00FF00) {
    GCPData p;
    p.name = name;
    p.active = 1;
    p.color = color;
    p.fileX = x;
    p.fileY = y;
    p.coord1 = lon;
    p.coord2 = lat;
    p.height = h;
    return p;
}

// The values sit at the edges of the format: a longitude with 16 significant digits, a tiny
// negative latitude, the largest 32-bit int and a negative row. C takes the default colour.
GCPArray Three() {
    GCPArray a;
    a.Add(Point("A", 10, 20, -73.98765432109876, 40.7, 12.5, 0x0000FF));
    a.Add(Point("B", 0, 0, 0.0, -0.0000001, -3.25, 0x123456));
    a.Add(Point("C", 2147483647, -5, 179.9999999999, -89.5, 0.0));
    return a;
}

// Doubles are compared exactly, not within a tolerance, so the text has to carry enough digits to
// restore the same value.
void ExpectSame(const GCPData& a, const GCPData& b) {
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.active, b.active);
    EXPECT_EQ(a.color, b.color);
    EXPECT_EQ(a.fileX, b.fileX);
    EXPECT_EQ(a.fileY, b.fileY);
    EXPECT_EQ(a.coord1, b.coord1);
    EXPECT_EQ(a.coord2, b.coord2);
    EXPECT_EQ(a.height, b.height);
}

// Reads in binary so that CR LF and the absence of a final line break stay visible.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The result points into a static string that the next call overwrites, so callers copy it into
// their own text first. The block number doubles as fileX, which lets a test tell where a point
// came from. An empty lat leaves a blank line in place of the key.
const char* Block(int n, const char* name, const char* lat = "latitude = '2'") {
    static std::string s;
    s = "[record " + std::to_string(n) + "]\nname = '" + name +
        "'\nactive = '1'\ncolor = '(1, 2, 3)'\nfileX = '" + std::to_string(n) +
        "'\nfileY = '4'\nlongitude = '1'\n" + lat + "\nheight = '0'\n\n";
    return s.c_str();
}

}  // namespace

TEST(GCPFile, ThreePointsRoundTripExactlyWithTheWrittenLayout) {
    TempDir dir;
    const std::string path = dir.File("p.gcp");
    GCPArray a = Three();
    ASSERT_EQ(SaveGCPArray(path.c_str(), a, 3), 1);
    const std::string text = Slurp(path);
    const std::string head =
        "[record 1]\r\nname = 'A'\r\nactive = '1'\r\ncolor = '(255, 0, 0)'\r\nfileX = '10'\r\n"
              "fileY = '20'\r\nlongitude = '-73.98765432109876'\r\nlatitude = '40.7'\r\n"
              "height = '12.5'\r\n\r\n[record 2]\r\n";
    // Only the start is compared. The colour 0x0000FF is written as (255, 0, 0) because a COLORREF
    // keeps red in its lowest byte.
    EXPECT_EQ(text.substr(0, head.size()), head);

    GCPArray b;
    // This entry has to be overwritten, not appended to: A must land at index 0.
    b.Add(Point("stale", 1, 1, 1, 1, 1));
    int count = -1;
    ASSERT_EQ(LoadGCPArray(b, &count, path.c_str()), 1);
    // The array starts full with one entry; the second point grows it to 1 + 5 = 6 and the third
    // fits. The last three slots hold no loaded point, and only count tells.
    ASSERT_EQ(count, 3);
    EXPECT_EQ(b.GetSize(), 6);  // grown by five when full, never shrunk
    for (int i = 0; i < 3; ++i) ExpectSame(a[i], b[i]);
}

TEST(GCPFile, BlocksLoadInFileOrderWhateverTheirNumbers) {
    TempDir dir;
    std::string text = Block(7, "seven");
    text += Block(3, "three");
    text += Block(9, "nine");
    const std::string path = dir.Write("n.gcp", text);
    GCPArray a;
    int count = 0;
    ASSERT_EQ(LoadGCPArray(a, &count, path.c_str()), 1);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(a[0].name, "seven");
    EXPECT_EQ(a[1].name, "three");
    EXPECT_EQ(a[2].name, "nine");
    // Block 9 came last in the text, so its fileX of 9 is found at index 2.
    EXPECT_EQ(a[2].fileX, 9);
    // (1, 2, 3) packs as 1 + (2 << 8) + (3 << 16) = 0x030201.
    EXPECT_EQ(a[0].color, 0x030201u);
}

// A block missing a key is dropped alone: its neighbours read as written.
TEST(GCPFile, ABlockWithoutItsLatitudeIsDroppedAndTheNextOneKept) {
    TempDir dir;
    std::string text = Block(1, "one");
    text += Block(2, "two", "");
    text += Block(3, "three", "latitude = '-33.5'");
    const std::string path = dir.Write("m.gcp", text);
    GCPArray a;
    int count = 0;
    ASSERT_EQ(LoadGCPArray(a, &count, path.c_str()), 1);
    // The load still succeeds, and the third block moves up to index 1, leaving no gap for the
    // dropped one.
    ASSERT_EQ(count, 2);
    EXPECT_EQ(a[0].name, "one");
    EXPECT_EQ(a[1].name, "three");
    EXPECT_EQ(a[1].coord2, -33.5);
}

TEST(GCPFile, ValueLinesAndColoursAsRead) {
    struct Case {
        const char* color;
        const char* fileX;
        bool kept;
        COLORREF rgb;
        int x;
    };
    // Colour parts keep their low byte: 300 - 256 = 44. Spaces and text after the closing bracket
    // are accepted, but a missing quote, bracket or third number drops the whole block. A quoted
    // fileX is more lenient: leading digits count, so '-7px' gives -7, 'abc' gives 0, and a number
    // too large stops at 2147483647.
    const Case cases[] = {
        {"color = '(300, 20, 10)'", "fileX = '5'", true, 44u | 20u << 8 | 10u << 16, 5},
        {"color = ' ( 1 ,2,  3) trailing'", "fileX = '  -7px'", true, 0x030201u, -7},
        {"color = '(1, 2)'", "fileX = '5'", false, 0, 0},
        {"color = '1, 2, 3'", "fileX = '5'", false, 0, 0},
        {"color = (1, 2, 3)", "fileX = '5'", false, 0, 0},
        {"color = '(1, 2, 3)'", "fileX = 5", false, 0, 0},
        {"color = '(1, 2, 3)'", "fileX = 'abc'", true, 0x030201u, 0},
        {"color = '(1, 2, 3)'", "fileX = '99999999999'", true, 0x030201u, 2147483647},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string text = std::string("[record 1]\r\nname = 'p'\r\nactive = '1'\r\n") +
                                 c.color + "\r\n" + c.fileX +
                                 "\r\nfileY = '1'\r\nlongitude = '1'\r\nlatitude = '1'\r\n"
                                 "height = '1'";  // last line without its break
        const std::string path = dir.Write("c.gcp", text);
        GCPArray a;
        int count = 0;
        ASSERT_EQ(LoadGCPArray(a, &count, path.c_str()), 1) << c.color;
        ASSERT_EQ(count, c.kept ? 1 : 0) << c.color << " " << c.fileX;
        // A dropped block leaves the array without a loaded point, so a[0] must not be read.
        if (!c.kept) continue;
        EXPECT_EQ(a[0].color, c.rgb) << c.color;
        EXPECT_EQ(a[0].fileX, c.x) << c.fileX;
        // The height stands on the last line, which has no line break, and must still be read.
        EXPECT_EQ(a[0].height, 1.0);
    }
}

// A name with an apostrophe reads back whole; one with line breaks cannot add keys or blocks.
TEST(GCPFile, HostileNamesStayInsideTheirLine) {
    TempDir dir;
    const std::string path = dir.File("h.gcp");
    GCPArray a;
    a.Add(Point("O'Hare", 1, 2, 3, 4, 5));
    // Written as is, this name would start new lines holding a second latitude and another block
    // header.
    a.Add(Point("x'\nlatitude = '99'\r\n[record 9]\nname = 'evil", 6, 7, 8, 9, 10));
    ASSERT_EQ(SaveGCPArray(path.c_str(), a, 2), 1);
    GCPArray b;
    int count = 0;
    ASSERT_EQ(LoadGCPArray(b, &count, path.c_str()), 1);
    ASSERT_EQ(count, 2);
    // The value runs to the last quote on the line, not the first one after the opening.
    EXPECT_EQ(b[0].name, "O'Hare");
    // Each line break character turns into one space, so the CR LF before "[record 9]" leaves two,
    // while the quotes remain.
    EXPECT_EQ(b[1].name, "x' latitude = '99'  [record 9] name = 'evil");
    // The point's own latitude of 9 holds; the 99 inside the name was not taken as a key.
    EXPECT_EQ(b[1].coord2, 9.0);
}

TEST(GCPFile, EmptyAndMissingFiles) {
    TempDir dir;
    GCPArray a;
    const std::string empty = dir.File("e.gcp");
    // Saving no points is a success and gives a file of zero bytes, without any header.
    ASSERT_EQ(SaveGCPArray(empty.c_str(), a, 0), 1);
    EXPECT_EQ(Slurp(empty), "");
    a.Add(Point("keep", 1, 1, 1, 1, 1));
    int count = 7;
    EXPECT_EQ(LoadGCPArray(a, &count, empty.c_str()), 1);
    EXPECT_EQ(count, 0);
    // An empty file is also a valid list: count drops to 0 while the array keeps its old entry.
    EXPECT_EQ(a.GetSize(), 1);

    // Set to a nonzero value again, so the 0 below proves that the failing load writes count too.
    count = 7;
    EXPECT_EQ(LoadGCPArray(a, &count, dir.File("none.gcp").c_str()), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(a[0].name, "keep");
    // The writers do not create missing parent directories; both report 0.
    EXPECT_EQ(SaveGCPArray(dir.File("no/such/dir.gcp").c_str(), a, 1), 0);
    EXPECT_EQ(SaveGCPArrayEx(dir.File("no/such/dir.gcp").c_str(), GCPFileSystem{}, a, 1), 0);
}

TEST(GCPFileEx, RoundTripKeepsTheSystemAndSwapsTheMapKeys) {
    TempDir dir;
    const std::string path = dir.File("x.gcp");
    GCPArray a = Three();
    // In order: projection, datum, scale, central meridian, latitude of origin, false easting and
    // false northing.
    GCPFileSystem s{4, 7, 0.9996, 27.0, 0.5, 500000, -10000000};
    ASSERT_EQ(SaveGCPArrayEx(path.c_str(), s, a, 3), 1);
    const std::string text = Slurp(path);
    const std::string head =
        "ProjectionIndex = '4'\r\nDatumIndex = '7'\r\nscale = '0.999600'\r\n"
              "c_lon = '27.000000'\r\nlat_origin = '0.500000'\r\nfe = '500000'\r\nfn = '-10000000'\r\n[record 1]\r\n";
    // The scale and the angles are written with six decimals, the false easting and northing as
    // whole numbers.
    EXPECT_EQ(text.substr(0, head.size()), head);
    // coord1 is the latitude here: the key "longitude" carries coord2.
    EXPECT_NE(text.find("[recMap 1]\r\nnMap = 'A'\r\nactivMap = '1'\r\ncolMap = '(255, 0, 0)'\r\n"
                        "fXMap = '10'\r\nfYMap = '20'\r\nlongitude = '40.7'\r\n"
                        "latitude = '-73.98765432109876'"),
              std::string::npos);

    GCPArray b;
    GCPFileSystem r;
    int count = 0;
    ASSERT_EQ(LoadGCPArrayEx(b, &count, r, path.c_str()), 1);
    ASSERT_EQ(count, 3);
    // The load undoes the swap of the two map keys, so the points equal the originals field by
    // field.
    for (int i = 0; i < 3; ++i) ExpectSame(a[i], b[i]);
    EXPECT_EQ(r.projection, 4);
    EXPECT_EQ(r.datum, 7);
    EXPECT_EQ(r.scale, 0.9996);
    EXPECT_EQ(r.falseNorthing, -10000000);

    // With projection 2 the stored 0.9996 is not written; the scale becomes a bare '1'. Saving
    // zero points still writes the settings, unlike the plain layout.
    s.projection = 2;
    ASSERT_EQ(SaveGCPArrayEx(path.c_str(), s, a, 0), 1);
    EXPECT_NE(Slurp(path).find("scale = '1'\r\n"), std::string::npos);
}

TEST(GCPFileEx, APlainFileLoadsNoPointsAndLeavesTheSystem) {
    TempDir dir;
    const std::string path = dir.File("p.gcp");
    GCPArray a = Three();
    ASSERT_EQ(SaveGCPArray(path.c_str(), a, 3), 1);
    GCPFileSystem s{3, 5, 1, 9, 0, 1, 2};
    int count = 9;
    // The call succeeds although no point is taken from the plain blocks, and the caller's
    // settings stay because the file has none to replace them.
    EXPECT_EQ(LoadGCPArrayEx(a, &count, s, path.c_str()), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(s.projection, 3);
    EXPECT_EQ(s.centralMeridian, 9.0);
}

TEST(GCPFileEx, AMapBlockBeyondTheFileBlocksAddsAPoint) {
    TempDir dir;
    const std::string text =
        "ProjectionIndex = '1'\nDatumIndex = '0'\nscale = '1'\nc_lon = '0'\nlat_origin = '0'\n"
        "fe = '0'\nfn = '0'\n"
        "[record 1]\nname = 'a'\nactive = '1'\ncolor = '(1, 0, 0)'\nfileX = '11'\nfileY = '12'\n\n"
        "[record 2]\nname = 'b'\nactive = '1'\ncolor = '(2, 0, 0)'\nfileX = '21'\nfileY = '22'\n\n"
        "[recMap 5]\nnMap = 'ignored'\nactivMap = '0'\ncolMap = '(9, 9, 9)'\nfXMap = '99'\n"
        "fYMap = '99'\nlongitude = '10'\nlatitude = '50'\nheight = '1'\n\n"
        "[recMap 1]\nnMap = 'a'\nactivMap = '1'\ncolMap = '(1, 0, 0)'\nlongitude = '20'\n"
        "latitude = '60'\nheight = '2'\n\n"
        "[recMap 2]\nnMap = 'third'\nactivMap = '0'\ncolMap = '(0, 0, 255)'\nfXMap = '5'\n"
        "fYMap = '5'\nlongitude = '30'\nlatitude = '70'\nheight = '3'\n";
    const std::string path = dir.Write("x.gcp", text);
    GCPArray a;
    GCPFileSystem s;
    int count = 0;
    ASSERT_EQ(LoadGCPArrayEx(a, &count, s, path.c_str()), 1);
    // Map blocks pair with file blocks by position, not by number: "recMap 5" goes with "record
    // 1", "recMap 1" with "record 2", and "recMap 2" has no partner left and becomes a third
    // point.
    ASSERT_EQ(count, 3);
    EXPECT_EQ(a[0].name, "a");  // the file side wins
    EXPECT_EQ(a[0].fileX, 11);
    // The swapped keys again: longitude 10 goes to coord2 and latitude 50 to coord1.
    EXPECT_EQ(a[0].coord2, 10.0);
    EXPECT_EQ(a[0].coord1, 50.0);
    // This map block has no fXMap or fYMap, yet its coordinates are still used.
    EXPECT_EQ(a[1].coord2, 20.0);
    EXPECT_EQ(a[2].name, "third");
    EXPECT_EQ(a[2].active, 0);
    // (0, 0, 255) is blue, which a COLORREF holds in its third byte.
    EXPECT_EQ(a[2].color, 0xFF0000u);
    // The added point takes its name, state and colour from the map block, but its file position
    // stays 0 in spite of fXMap = '5'.
    EXPECT_EQ(a[2].fileX, 0);
    EXPECT_EQ(a[2].fileY, 0);
    EXPECT_EQ(a[2].coord1, 70.0);
    EXPECT_EQ(a[2].height, 3.0);
}

// A list past the reader's bound is refused by a message naming the bound and the file.
TEST(GCPFile, AFileLargerThanTheBoundIsRefusedWithTheBoundNamed) {
    TempDir dir;
    const std::string big = dir.File("big.gcp");
    std::ofstream(big, std::ios::binary) << "[record 1]\r\nname = 'a'\r\n";
    // One byte over the bound is the smallest size that must be refused.
    std::filesystem::resize_file(big, gcptext::kMaxGCPFileBytes + 1);  // sparse: nothing is read
    GCPArray a;
    int count = 7;
    TakeLastConsoleMessage();
    EXPECT_EQ(LoadGCPArray(a, &count, big.c_str()), 0);
    EXPECT_EQ(count, 0);
    const std::string message = TakeLastConsoleMessage().GetString();
    EXPECT_NE(message.find("larger than 64 MiB"), std::string::npos) << message;
    EXPECT_NE(message.find(big), std::string::npos) << message;
}

// A save that cannot be completed (a full disk) names the file and the cause, in each of the
// three writers, and the old list stays as it was.
TEST(GCPFile, AFullDiskIsNamedAndLeavesTheOldList) {
    TempDir dir;
    const std::string path = dir.File("full.gcp");
    GCPArray a = Three();
    GCPArrayEx master, slave;
    // The third writer takes two arrays with separate counts; one master and no slave are enough
    // to make it write.
    master.Add(GCPDataEx{});
    const std::function<int()> saves[] = {
        [&] { return SaveGCPArray(path.c_str(), a, 3); },
        [&] { return SaveGCPArrayEx(path.c_str(), GCPFileSystem{}, a, 3); },
        [&] { return SaveCoregGCPArray(path.c_str(), master, slave, 1, 0); },
    };
    for (const auto& save : saves) {
        // Each pass puts the old list back first, outside the limit, so every writer faces the
        // same starting file.
        std::ofstream(path, std::ios::binary) << "old list";
        TakeLastConsoleMessage();
        int written = -1;
        {
            FileSizeLimit limit(16);
            ASSERT_TRUE(limit.Ok());
            written = save();
        }
        const std::string message = TakeLastConsoleMessage().GetString();
        EXPECT_EQ(written, 0);
        EXPECT_NE(message.find("not enough free space on the disk"), std::string::npos) << message;
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_EQ(Slurp(path), "old list");
        // The list itself is the only entry, so a failed save leaves no temporary beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
}
