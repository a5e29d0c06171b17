/*
 * Exercises the readers that turn "key = value" text into an Options record, and the lookup of a
 * single parameter. A value is kept as text in `all` and also in ints, reals or strings, depending
 * on its form. Three grammars are compared: parse_input with a path, parse_input_tree2 with
 * sections, and parse_input reading std::cin. Most tests write a small file into a temporary
 * folder, parse it and inspect the maps; the later ones cover very long lines, stray carriage
 * returns and the size bound.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "OptionFiles.h"
#include "core/config_param.h"
#include "TempDir.h"

namespace {

// The map expected to hold the value; kNone means that the line yields no entry at all.
enum Kind { kInt, kReal, kText, kNone };

struct LineCase {
    const char* line;
    const char* key;
    Kind kind;
    const char* all;  // the text kept in `all`
    // Compared only for kInt and kReal; text rows leave it 0.
    double number;
};

// Expects `o` to come from a file holding just the line of `c`, which is why an ignored line can
// be checked by `all` being empty.
void ExpectParsed(const Options& o, const LineCase& c) {
    SCOPED_TRACE(std::string("line \"") + c.line + "\"");
    if (c.kind == kNone) {
        EXPECT_TRUE(o.all.empty());
        return;
    }
    // Stops this helper when the key is absent, since at() below would throw.
    ASSERT_EQ(o.all.count(c.key), 1u);
    EXPECT_EQ(o.all.at(c.key), c.all);
    // The three counts together require the value to be in exactly one typed map.
    EXPECT_EQ(o.ints.count(c.key), c.kind == kInt ? 1u : 0u);
    EXPECT_EQ(o.reals.count(c.key), c.kind == kReal ? 1u : 0u);
    EXPECT_EQ(o.strings.count(c.key), c.kind == kText ? 1u : 0u);
    if (c.kind == kInt) {
        EXPECT_EQ(o.ints.at(c.key), static_cast<int>(c.number));
    }
    if (c.kind == kReal) {
        EXPECT_DOUBLE_EQ(o.reals.at(c.key), c.number);
    }
    if (c.kind == kText) {
        EXPECT_EQ(o.strings.at(c.key), c.all);
    }
}

TEST(OptionFiles, FileGrammarSortsValuesByKind) {
    // Blanks before the value are dropped but those after it stay, so "5 " is a text and not a
    // number. An exponent or a plus sign also makes a text, as does 99999999999, which does not
    // fit an int. The key runs to the last '=', so "a = b = c" gives the key "a = b". A '#' starts
    // a comment only in the first column.
    const LineCase cases[] = {
        {"  Scale = 5", "Scale", kInt, "5", 5},
        {"Neg=-12", "Neg", kInt, "-12", -12},
        {"Half = .5", "Half", kReal, ".5", 0.5},
        {"Dot = 3.", "Dot", kReal, "3.", 3.0},
        {"Exp = 1e5", "Exp", kText, "1e5", 0},
        {"Plus = +1", "Plus", kText, "+1", 0},
        {"Name = abc ", "Name", kText, "abc ", 0},
        {"Num = 5 ", "Num", kText, "5 ", 0},
        {"Two = 1 2", "Two", kText, "1 2", 0},
        {"\tTab\t=\tx", "Tab", kText, "x", 0},
        {" #Hash = 1", "#Hash", kInt, "1", 1},
        {"a = b = c", "a = b", kText, "c", 0},
        {"Empty =", "Empty", kText, "", 0},
        {"Big = 99999999999", "Big", kText, "99999999999", 0},
        {"Lone = .", "Lone", kText, ".", 0},
        {"Path = C:\\dem\\x.ini", "Path", kText, "C:\\dem\\x.ini", 0},
        {"# comment = 1", "", kNone, "", 0},
        {" = 3", "", kNone, "", 0},
        {"no equals sign", "", kNone, "", 0},
    };
    TempDir dir;
    for (const auto& c : cases) {
        // The line ends in CR LF, so the expected texts also show that the carriage return is not
        // taken into the value.
        const std::string path = dir.Write("a.ini", std::string(c.line) + "\r\n");
        ExpectParsed(parse_input(path.c_str()), c);
    }
}

TEST(OptionFiles, LastValueOfEachKindIsKept) {
    TempDir dir;
    // Each kind has its own map, so the later 2 replaces 1 in ints while "text" from the middle
    // line stays in strings. `all` follows the last line of any kind.
    const std::string path = dir.Write("a.ini", "k = 1\nk = text\nk = 2\nr = 1.5\n");
    const Options o = parse_input(path.c_str());
    EXPECT_EQ(o.all.at("k"), "2");
    EXPECT_EQ(o.ints.at("k"), 2);
    EXPECT_EQ(o.strings.at("k"), "text");
    EXPECT_DOUBLE_EQ(o.reals.at("r"), 1.5);
}

TEST(OptionFiles, MissingFileGivesEmptyMaps) {
    TempDir dir;
    // A missing file and a null path are not errors: the readers return an empty record.
    for (const Options& o :
         {parse_input(dir.File("none.ini").c_str()),
          parse_input_tree2(dir.File("none.ini").c_str()), parse_input(nullptr)}) {
        EXPECT_TRUE(o.all.empty() && o.ints.empty() && o.reals.empty() && o.strings.empty());
    }
}

TEST(OptionFiles, SectionGrammarPrefixesAndTrimsKeys) {
    TempDir dir;
    const std::string path = dir.Write("GeospatialData.ini",
                                       "Before=1\n"
                                       "[Format 0]  \n"
                                       "DEMpath=D:\\dem\n"
                                       "[Format 1]\n"
                                       "DEMpath = E:\\srtm\n"
                                       "  Step = 0.25\n"
                                       "Count = 3\n"
                                       "=orphan\n"
                                       "#DEMpath = no\n");
    const Options o = parse_input_tree2(path.c_str());
    // Before the first section header the prefix is empty, but the "::" is still there.
    EXPECT_EQ(o.ints.at("::Before"), 1);
    EXPECT_EQ(o.strings.at("Format 0::DEMpath"), "D:\\dem");
    // Blanks around '=' are not part of the key.
    EXPECT_EQ(o.strings.at("Format 1::DEMpath"), "E:\\srtm");
    EXPECT_EQ(o.all.at("Format 1::DEMpath"), "E:\\srtm");
    EXPECT_DOUBLE_EQ(o.reals.at("Format 1::Step"), 0.25);
    EXPECT_EQ(o.ints.at("Format 1::Count"), 3);
    // A line without a key is kept here under the bare section prefix, whereas parse_input drops "
    // = 3".
    EXPECT_EQ(o.strings.at("Format 1::"), "orphan");
    // One entry from before the sections, one from Format 0 and four from Format 1; the '#' line
    // adds none.
    EXPECT_EQ(o.all.size(), 6u);
}

TEST(OptionFiles, StandardInputGrammarKeepsKeysAndReadsLeadingNumbers) {
    std::istringstream input("a = 1 2\nb=\t-3.5 \nc = x\nd = +1\n");
    // std::cin borrows the buffer of a local stream, so the old one must be put back before
    // `input` is destroyed. Setting a buffer also clears the end-of-file state left by the
    // reading.
    auto* saved = std::cin.rdbuf(input.rdbuf());
    const Options o = parse_input();
    std::cin.rdbuf(saved);
    // This grammar keeps the blank before '=' in the key and takes the number at the start of the
    // value: "1 2" gives 1, while `all` keeps the whole text.
    EXPECT_EQ(o.ints.at("a "), 1);
    EXPECT_DOUBLE_EQ(o.reals.at("b"), -3.5);
    EXPECT_EQ(o.strings.at("c "), "x");
    EXPECT_EQ(o.strings.at("d "), "+1");
    EXPECT_EQ(o.all.at("a "), "1 2");
}

// Lines far longer than any real one are read like short ones, by every grammar, and do not
// exhaust the stack.
TEST(OptionFiles, LongLinesAreReadWhole) {
    // 1048576 characters, used in turn as a text, a row of digits, a key, a section name and the
    // zeros of a real.
    const size_t n = 1 << 20;
    const std::string text = "Long = " + std::string(n, 'x') + "\n" +
                             "Count = " + std::string(n, '1') + "\n" + std::string(n, '=') +
                             "Eq = 5\n" + "[" + std::string(n, 's') + "]\n" + "Step = -" +
                             std::string(n, '0') + ".5\n";
    TempDir dir;
    const std::string path = dir.Write("long.ini", text);
    const Options file = parse_input(path.c_str());
    EXPECT_EQ(file.strings.at("Long").size(), n);
    EXPECT_EQ(file.strings.at("Count").size(), n);  // beyond int: kept as a text
    // The last '=' separates key from value, so the whole run of '=' before it belongs to the key.
    EXPECT_EQ(file.ints.at(std::string(n, '=') + "Eq"), 5);
    EXPECT_DOUBLE_EQ(file.reals.at("Step"), -0.5);

    const Options tree = parse_input_tree2(path.c_str());
    EXPECT_EQ(tree.strings.at("::Long").size(), n);
    EXPECT_DOUBLE_EQ(tree.reals.at(std::string(n, 's') + "::Step"), -0.5);

    std::istringstream input(text);
    auto* saved = std::cin.rdbuf(input.rdbuf());
    const Options in = parse_input();
    std::cin.rdbuf(saved);
    EXPECT_EQ(in.strings.at("Long ").size(), n);
    EXPECT_EQ(in.all.size(), 4u);  // the section line has no '='
}

// A carriage return inside a line ends no pattern's '.': the line matches none and is skipped.
TEST(OptionFiles, LineWithInnerCarriageReturnIsSkipped) {
    TempDir dir;
    const std::string path = dir.Write("cr.ini", "a = 1\rb = 2\r\n[S\r]\nc = 3\r\n");
    // The broken "[S\r]" line opens no section either, so c is stored under the empty prefix.
    const Options o = parse_input_tree2(path.c_str());
    EXPECT_EQ(o.all.size(), 1u);
    EXPECT_EQ(o.ints.at("::c"), 3);
}

TEST(OptionFiles, ConfigParamFromRecordOrFile) {
    TempDir dir;
    // The comment and the line starting with '=' are passed over. "DemPath" is the first match for
    // "Path", so the later exact key is not reached; blanks around its value are trimmed.
    const std::string path = dir.Write("p.ini",
                                       "\n# Path = commented\n"
                                       "=Path starts with equals\n"
                                       "DemPath =  D:\\dem \t\r\n"
                                       "Path = later\n");
    // A longer key containing the text counts: plain substring search.
    EXPECT_EQ(darur_core::ConfigParam(path.c_str(), nullptr, "Path"), "D:\\dem");
    EXPECT_EQ(darur_core::ConfigParam(path.c_str(), nullptr, "Missing"), "");
    EXPECT_EQ(darur_core::ConfigParam(dir.File("none").c_str(), nullptr, "Path"), "");
    EXPECT_EQ(darur_core::ConfigParam("", nullptr, "Path"), "");

    // With a record the file is never opened: the exact key of `all` answers.
    Options o;
    // The trailing blank survives, as a value from the record is returned untrimmed.
    o.all["Path"] = "from record ";
    EXPECT_EQ(darur_core::ConfigParam(path.c_str(), &o, "Path"), "from record ");
    // The file has DemPath but the record does not, and there is no fallback to the file.
    EXPECT_EQ(darur_core::ConfigParam(path.c_str(), &o, "DemPath"), "");
    EXPECT_STREQ(ReadConfigParam(path.c_str(), nullptr, "DemPath"), "D:\\dem");
    EXPECT_STREQ(ReadConfigParam(nullptr, nullptr, "DemPath"), "");
}

// A file past the size bound reads as a missing one by every reader of files; one at the
// bound is read.
TEST(OptionFiles, AFileLargerThanTheBoundReadsAsMissing) {
    TempDir dir;
    const std::string head = "Path = x\n#";
    // The filler continues the '#' line, so the text is exactly one byte over the bound and still
    // holds a single option.
    const std::string over = head + std::string(kMaxOptionFileBytes + 1 - head.size(), 'c');
    const std::string large = dir.Write("large.ini", over);
    EXPECT_TRUE(parse_input(large.c_str()).all.empty());
    EXPECT_TRUE(parse_input_tree2(large.c_str()).all.empty());
    EXPECT_EQ(darur_core::ConfigParam(large.c_str(), nullptr, "Path"), "");
    // Dropping the last byte brings the file exactly to the bound, so the two files differ by one
    // byte only.
    const std::string within = dir.Write("within.ini", over.substr(0, kMaxOptionFileBytes));
    EXPECT_EQ(parse_input(within.c_str()).strings.at("Path"), "x");
    EXPECT_EQ(darur_core::ConfigParam(within.c_str(), nullptr, "Path"), "x");
}

}  // namespace
