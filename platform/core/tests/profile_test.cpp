/*
 * Checks reading, listing and writing of INI-style profiles through the plat profile functions.
 * The fixture writes a fresh settings.pac into its own temporary folder before each test, so one
 * test's writes do not reach the next. Reads are judged by the returned length together with the
 * buffer, which shows where text was cut and how it was terminated; writes are judged by the bytes
 * of the file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "plat/profile.h"
#include "test_util.h"

namespace {

using plattest::TempDir;

std::string ReadAll(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Profile : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(file) << "; settings of a batch\n[Input]\n  Format = ICEYE  "
                               "\nCount=12\nQuoted=\"a b\"\nBad=x1\n"
                               "\n[Output]\nPath=/tmp/out\n";
    }
    TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in the order of
    // declaration.
    std::string file = dir / "settings.pac";
};

TEST_F(Profile, ReadsLikeTheProfileFunctions) {
    struct Case {
        const char* section;
        const char* key;
        const char* def;
        uint32_t size;
        const char* want;
        // Characters copied without the terminator: "ICEYE" gives 5, and with size 4 just "ICE"
        // fits beside its terminator, which gives 3.
        uint32_t ret;
    };
    const Case cases[] = {
        {"Input", "Format", "", 64, "ICEYE", 5},              // trimmed
        {"INPUT", "format", "", 64, "ICEYE", 5},              // names ignore case
        {"Input", "Quoted", "", 64, "a b", 3},                // quotes removed
        {"Input", "Missing", "dflt  ", 64, "dflt", 4},        // default, trailing blanks cut
        {"None", "Format", nullptr, 64, "", 0},               // null default
        {"Input", "Format", "", 4, "ICE", 3},                 // cut to size - 1
        {"Input", "; settings of a batch", "d", 64, "d", 1},  // comments are no keys
    };
    for (const auto& c : cases) {
        // Filled beforehand so that the null default has to write an empty string: an untouched
        // buffer would still read "garbage".
        char buf[64] = "garbage";
        EXPECT_EQ(plat::GetProfileString(c.section, c.key, c.def, buf, c.size, file.c_str()), c.ret)
            << c.key;
        EXPECT_STREQ(buf, c.want) << c.key;
    }
    char buf[8] = "x";
    EXPECT_EQ(plat::GetProfileString("Input", "Format", "", buf, 0, file.c_str()), 0u);
    EXPECT_EQ(
        plat::GetProfileString("Input", "Format", "def", buf, 8, (dir / "missing.ini").c_str()),
        3u);
    EXPECT_STREQ(buf, "def");

    EXPECT_EQ(plat::GetProfileInt("Input", "Count", 7, file.c_str()), 12);
    // The default 7 stands in for a missing key, not for text that is no number: "x1" starts with
    // no digit and reads as 0.
    EXPECT_EQ(plat::GetProfileInt("Input", "Bad", 7, file.c_str()), 0);
    EXPECT_EQ(plat::GetProfileInt("Input", "None", 7, file.c_str()), 7);
}

TEST_F(Profile, ListsSectionsAndKeysWithDoubleTerminators) {
    char buf[64];
    uint32_t n = plat::GetProfileString(nullptr, nullptr, nullptr, buf, sizeof buf, file.c_str());
    // The length is given because the literal would otherwise end at its first zero: n is 6 + 7 =
    // 13, and n + 1 takes in the closing zero, 14 in all.
    EXPECT_EQ(std::string(buf, n + 1), std::string("Input\0Output\0\0", 14));
    // Nine bytes hold seven characters, "Input", its zero and "O", followed by the two closing
    // zeros.
    EXPECT_EQ(plat::GetProfileSectionNames(buf, 9, file.c_str()), 7u);  // cut: size - 2
    EXPECT_EQ(std::string(buf, 9), std::string("Input\0O\0\0", 9));
    n = plat::GetProfileString("input", nullptr, nullptr, buf, sizeof buf, file.c_str());
    EXPECT_EQ(std::string(buf, n + 1), std::string("Format\0Count\0Quoted\0Bad\0\0", 25));
    n = plat::GetProfileSection("Output", buf, sizeof buf, file.c_str());
    EXPECT_EQ(std::string(buf, n + 1), std::string("Path=/tmp/out\0\0", 15));
    EXPECT_EQ(plat::ProfileSectionNames(file), (std::vector<std::string>{"Input", "Output"}));
}

TEST_F(Profile, WritesDeleteKeysAndSectionsAndKeepComments) {
    EXPECT_TRUE(plat::WriteProfileString("input", "COUNT", "13", file.c_str()));
    EXPECT_TRUE(plat::WriteProfileString("Input", "New", "v", file.c_str()));
    EXPECT_TRUE(plat::WriteProfileString("Input", "Bad", nullptr, file.c_str()));
    EXPECT_TRUE(plat::WriteProfileString("Output", nullptr, nullptr, file.c_str()));
    EXPECT_TRUE(plat::WriteProfileString("Extra", "k", "1", file.c_str()));
    EXPECT_FALSE(plat::WriteProfileString(nullptr, "k", "1", file.c_str()));
    // COUNT replaces Count in place with the caller's spelling, New goes in before the blank line
    // that ends the section, and Extra follows at the end of the file.
    EXPECT_EQ(ReadAll(file),
              "; settings of a batch\n[Input]\n  Format = ICEYE  \nCOUNT=13\nQuoted=\"a "
              "b\"\nNew=v\n\n[Extra]\nk=1\n");
    const std::string fresh = dir / "new.ini";
    EXPECT_TRUE(plat::WriteProfileString("S", "k", "v", fresh.c_str()));
    EXPECT_EQ(plat::ReadProfileString(fresh, "s", "K"), "v");
}

// A profile past the size bound reads as missing, and a write to it is refused instead of
// replacing the whole file by the one key; a file just within the bound reads and writes.
TEST_F(Profile, AFileLargerThanTheBoundIsNeitherReadNorReplaced) {
    const std::string head = "[S]\nk=big\n;";
    // head is 11 bytes and the x's continue its comment line, so over is exactly one byte past the
    // bound while its key stays well formed.
    const std::string over = head + std::string(plat::kMaxProfileBytes + 1 - head.size(), 'x');
    const std::string large = dir / "large.ini";
    std::ofstream(large, std::ios::binary) << over;
    EXPECT_EQ(plat::ReadProfileString(large, "S", "k", "none"), "none");
    EXPECT_FALSE(plat::WriteProfileString("S", "k", "v", large.c_str()));
    EXPECT_TRUE(ReadAll(large) == over) << "the large profile was changed";

    const std::string within = dir / "within.ini";
    std::ofstream(within, std::ios::binary) << over.substr(0, plat::kMaxProfileBytes);
    EXPECT_EQ(plat::ReadProfileString(within, "S", "k", "none"), "big");
    EXPECT_TRUE(plat::WriteProfileString("S", "k", "v", within.c_str()));
    EXPECT_EQ(plat::ReadProfileString(within, "S", "k", "none"), "v");
}

}  // namespace
