#include <gtest/gtest.h>

#include "FrontEnd.h"
#include "PathParts.h"

namespace {

struct PathCase {
    const char* path;
    const char* folder;
    const char* name;
    const char* ext;
    const char* file;
};

TEST(PathParts, SplitsFolderNameAndExtension) {
    const PathCase cases[] = {
        {"D:\\out\\scene.rdp", "D:\\out\\", "scene", ".rdp", "scene.rdp"},
        {"scene", "", "scene", "", "scene"},
        {"/data/in/ICEYE_SLC_1.xml", "/data/in/", "ICEYE_SLC_1", ".xml", "ICEYE_SLC_1.xml"},
        {"/a.b/c", "/a.b/", "c", "", "c"},
        {"/a/c.tar.gz", "/a/", "c.tar", ".gz", "c.tar.gz"},
    };
    for (const auto& c : cases) {
        const PathParts p(c.path);
        EXPECT_EQ(p.Folder(), c.folder) << c.path;
        EXPECT_EQ(p.Name(), c.name) << c.path;
        EXPECT_EQ(p.Extension(), c.ext) << c.path;
        EXPECT_EQ(p.FileName(), c.file) << c.path;
    }
}

TEST(PathParts, SafeNamePartKeepsOnlyHarmlessCharacters) {
    EXPECT_EQ(SafeNamePart("VV"), "VV");
    EXPECT_EQ(SafeNamePart("H-V_2"), "H-V_2");
    EXPECT_EQ(SafeNamePart("../../etc/x"), "______etc_x");
    EXPECT_EQ(SafeNamePart("a b\\c\n"), "a_b_c_");
    EXPECT_EQ(SafeNamePart(""), "");
}

TEST(FormatNames, LinesAreTakenInPairsAndAnOddLastLineHasNoExtension) {
    std::vector<std::string> names, exts;
    ParseFormatNames("ICEYE XML\nXML", names, exts);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], "ICEYE XML");
    EXPECT_EQ(exts[0], "XML");
    ParseFormatNames("A\na\nB", names, exts);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1], "B");
    EXPECT_EQ(exts[1], "");
    ParseFormatNames("", names, exts);
    EXPECT_TRUE(names.empty());
}

TEST(ClampSubset, WindowsEndInsideTheImage) {
    struct Case {
        Subset in, out;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0, 0}},          // the whole image
        {{-5, -3, 10, 10}, {0, 0, 10, 10}},    // negative origin
        {{2, 3, 0, 5}, {2, 3, 1, 5}},          // zero width of a real window
        {{2, 3, -4, -1}, {2, 3, 1, 1}},        // negative sizes
        {{95, 10, 20, 200}, {95, 10, 5, 40}},  // past the right and bottom edges
        {{150, 60, 5, 5}, {99, 49, 1, 1}},     // origin outside
    };
    for (const auto& c : cases) {
        const Subset s = ClampSubset(c.in, 100, 50);
        EXPECT_EQ(s.x, c.out.x);
        EXPECT_EQ(s.y, c.out.y);
        EXPECT_EQ(s.width, c.out.width);
        EXPECT_EQ(s.height, c.out.height);
    }
}

}  // namespace
