// ".pal" files: what the writer writes, the round trip, and the reader's refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "reliefgl/palette_file.h"

using namespace reliefgl;
namespace fs = std::filesystem;

namespace {

// The directory carries the running test's name, so tests do not share files. Each test removes
// its own at the end.
fs::path TempDir() {
    const fs::path dir =
        fs::temp_directory_path() /
        ("reliefgl-pal-" +
         std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir);
    return dir;
}

ColourTable SampleTable() {
    ColourTable t{};
    // The three channels differ, so swapped channels would show in a comparison. The mask keeps
    // green in a byte: entry 40 gives 280, stored as 24.
    for (int i = 0; i < 256; ++i) t[i] = MakeColour(i, (i * 7) & 0xFF, 255 - i);
    return t;
}

std::optional<PaletteFileData> Parse(const std::string& text) {
    std::istringstream in(text);
    return ParsePaletteFile(in);
}

// Both ends are included, and the default gives the full 256 lines. A narrower range lets a test
// put its own lines in front or end the table early.
std::string Entries(int from = 0, int to = 255) {
    std::string s;
    for (int i = from; i <= to; ++i) s += std::to_string(i) + " 1 2 3\r\n";
    return s;
}

// This serves both as the writer's exact expected output for the levels 10, 200, 5 and 250 and as
// a valid beginning for reader tests.
const std::string kHead =
    "[Palette file]\r\ninHistmin = '10'\r\ninHistmax = '200'\r\noutHistmin = '5'\r\noutHistmax = "
    "'250'\r\n"
    "PALETTE (index R G B)\r\n";

}  // namespace

TEST(PaletteFile, WritesTheTextFormatWithCrLf) {
    ColourTable t{};
    t[0] = MakeColour(1, 2, 3);
    // Red is in the low byte: 0x40, 0x80 and 0xFF must come out as 64, 128 and 255.
    t[255] = 0x00FF8040;
    const std::string text = FormatPaletteFile(10, 200, 5, 250, t);
    EXPECT_EQ(text.substr(0, kHead.size()), kHead);
    EXPECT_NE(text.find("\r\n0 1 2 3\r\n1 0 0 0\r\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("\r\n255 64 128 255\r\n"));
    size_t lines = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') {
            ++lines;
            ASSERT_EQ(text[i - 1], '\r');
        }
    // Six head lines and 256 entries make 262.
    EXPECT_EQ(lines, 262u);
}

// The four levels all differ, so a pair exchanged on writing or reading would be noticed.
TEST(PaletteFile, RoundTripThroughAFile) {
    const fs::path path = TempDir() / "relief.pal";
    const ColourTable table = SampleTable();
    ASSERT_TRUE(SavePaletteFile(path.string(), 12, 240, 3, 251, table));
    const auto back = LoadPaletteFile(path.string());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->table, table);
    EXPECT_EQ(back->inMin, 12);
    EXPECT_EQ(back->inMax, 240);
    EXPECT_EQ(back->outMin, 3);
    EXPECT_EQ(back->outMax, 251);
    fs::remove_all(path.parent_path());
}

// The parent directory does not exist, and saving must fail without creating it. Loading from the
// same path must also give no result.
TEST(PaletteFile, SaveToAnUncreatableFileWritesNothing) {
    const fs::path dir = TempDir();
    const fs::path path = dir / "missing" / "relief.pal";
    EXPECT_FALSE(SavePaletteFile(path.string(), 0, 255, 0, 255, SampleTable()));
    EXPECT_FALSE(fs::exists(dir / "missing"));
    EXPECT_FALSE(LoadPaletteFile(path.string()));
    fs::remove_all(dir);
}

TEST(PaletteFile, ReaderLeniencies) {
    // First line ignored even when it holds a key; keys found among other lines; levels clamped;
    // components keep their low 8 bits; LF line ends also read; a repeated index keeps the last.
    const std::string text =
        "inHistmin = '99'\n# comment\ninHistmin = '-5'\nxx\ninHistmax = '300'\noutHistmin='7' "
        "trailing\n"
        "outHistmax = ' 254'\nnoise\nPALETTE (index R G B)\n" +
        std::string("0 256 -1 513\n") + "0 9 8 7\n" + Entries(2, 255);
    // The 99 on the first line is skipped, so inHistmin comes from the later -5 and is raised to
    // 0, while 300 is lowered to 255. The table has two lines for index 0 and none for index 1. It
    // still reads, because its 256 lines count and not 256 different indices.
    const auto d = Parse(text);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->inMin, 0);
    EXPECT_EQ(d->inMax, 255);
    EXPECT_EQ(d->outMin, 7);
    EXPECT_EQ(d->outMax, 254);
    EXPECT_EQ(d->table[0], MakeColour(9, 8, 7));
    EXPECT_EQ(d->table[1], 0u);  // not assigned by the file
    EXPECT_EQ(d->table[2], MakeColour(1, 2, 3));

    // Components wrap instead of being clamped as the levels are: 256 becomes 0, -1 becomes 255
    // and 513 becomes 1.
    const auto wrapped = Parse(kHead + "0 256 -1 513\r\n" + Entries(1, 255));
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->table[0], MakeColour(0, 255, 1));
}

TEST(PaletteFile, RefusesBrokenFiles) {
    const std::string good = kHead + Entries();
    // Each case below is a damaged form of this text or a piece of it. It must parse first, or the
    // refusals would prove nothing.
    ASSERT_TRUE(Parse(good));
    // from must occur in the good text: string::replace throws when find returns npos. Only the
    // first occurrence is changed.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // The head cases show that all four level keys are needed, in order, after the first line. The
    // table cases each spoil one entry or leave out the last.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"only the first line", "[Palette file]\r\n"},
        {"key only on the first line", "inHistmin = '1'\r\n" + good.substr(good.find("inHistmax"))},
        {"missing outHistmax", replace("outHistmax = '250'\r\n", "")},
        {"keys out of order",
         replace("inHistmin = '10'\r\ninHistmax = '200'", "inHistmax = '200'\r\ninHistmin = '10'")},
        {"one quote", replace("outHistmin = '5'", "outHistmin = '5")},
        {"no quotes", replace("inHistmax = '200'", "inHistmax = 200")},
        {"no number", replace("inHistmin = '10'", "inHistmin = 'ten'")},
        {"no table key", replace("PALETTE (index R G B)", "PALETTE")},
        {"table ends early", kHead + Entries(0, 254)},
        {"three numbers", replace("\r\n17 1 2 3\r\n", "\r\n17 1 2\r\n")},
        {"not a number", replace("\r\n17 1 2 3\r\n", "\r\n17 x 2 3\r\n")},
        {"index 256", replace("\r\n17 1 2 3\r\n", "\r\n256 1 2 3\r\n")},
        {"index -1", replace("\r\n17 1 2 3\r\n", "\r\n-1 1 2 3\r\n")},
        {"huge index", replace("\r\n17 1 2 3\r\n", "\r\n99999999999999999999999 1 2 3\r\n")},
    };
    for (const auto& [what, text] : cases) EXPECT_FALSE(Parse(text)) << what;
}

TEST(PaletteFile, LoadOfAFailingFileLeavesTheCallersValues) {
    const fs::path path = TempDir() / "bad.pal";
    // The head is valid but the table stops at index 100, so the failure comes after many entries
    // have been read. The temporary stream closes at the end of this statement, before the file is
    // loaded.
    std::ofstream(path, std::ios::binary) << kHead << Entries(0, 100);
    PaletteState state;
    state.scheme = SampleTable();
    // The result is assigned only on success, so a half-read table never reaches the state.
    if (auto d = LoadPaletteFile(path.string())) state.scheme = d->table;
    EXPECT_EQ(state.scheme, SampleTable());
    fs::remove_all(path.parent_path());
}
