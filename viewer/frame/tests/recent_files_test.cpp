// The three most recent files: their order, the stored values and the true-colour entries.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "GlobalSettings.h"
#include "RecentFiles.h"
#include "plat/settings.h"

namespace {

// Value path under the user settings that RecentFiles loads from and saves to. The settings
// outlive a RecentFiles object, so the tests that call Load delete this key first; otherwise
// entries left by an earlier test would change the results.
std::string key() {
    return std::string(AppRegKey) + "\\Viewer\\LastFiles";
}

// Newest goes to index 0 and the rest move down: after a, b and A the list is A, b, a, and saving
// d pushes out a. Save returns 1 when it adds a name and 0 when the list stays as it was, which
// covers both a listed name and an empty one.
TEST(RecentFiles, NewestFirstNoDuplicatesFourthDropsTheOldest) {
    plat::SettingsStore::User().DeleteKey(key());
    RecentFiles r;
    EXPECT_EQ(r.Load(), 0);
    EXPECT_EQ(r.Save("a.rdp"), 1);
    EXPECT_EQ(r.Save("b.rdp"), 1);
    EXPECT_EQ(r.Save("a.rdp"), 0);  // listed: no reordering
    EXPECT_EQ(r.Save("A.rdp"), 1);  // names compare case-sensitively
    EXPECT_EQ(r.Save(""), 0);
    EXPECT_EQ(r.Entry(0), "A.rdp");
    EXPECT_EQ(r.Entry(1), "b.rdp");
    EXPECT_EQ(r.Entry(2), "a.rdp");
    EXPECT_EQ(r.Save("d.rdp"), 1);
    EXPECT_EQ(r.Entry(2), "b.rdp");

    // A second object sees just what Save wrote to the settings. Value names count from 1 and
    // Entry from 0, so files_2 is Entry(1).
    RecentFiles again;
    EXPECT_EQ(again.Load(), 1);
    EXPECT_EQ(again.Entry(0), "d.rdp");
    EXPECT_EQ(again.Entry(2), "b.rdp");
    std::string stored;
    ASSERT_EQ(plat::SettingsStore::User().GetString(key(), "files_2", stored), plat::kOk);
    EXPECT_EQ(stored, "A.rdp");
}

// One non-empty value is enough for Load to return 1, even with files_2 empty and files_3 absent.
TEST(RecentFiles, AnEmptyStoredValueKeepsTheEntry) {
    plat::SettingsStore store = plat::SettingsStore::User();
    store.DeleteKey(key());
    store.SetString(key(), "files_1", "x.rdp", false);
    store.SetString(key(), "files_2", "", false);
    RecentFiles r;
    EXPECT_EQ(r.Load(), 1);
    EXPECT_EQ(r.Entry(0), "x.rdp");
    EXPECT_EQ(r.Entry(1), "");
}

TEST(RecentFiles, TrueColourEntries) {
    const std::string e = MakeRgbEntry("/d/r.rdp", "/d/g.rdp", "/d/b.rdp");
    EXPECT_EQ(e, "'3'/d/r.rdp'/d/g.rdp'/d/b.rdp");
    EXPECT_TRUE(IsRgbEntry(e));
    std::string r, g, b;
    ASSERT_TRUE(SplitRgbEntry(e, r, g, b));
    EXPECT_EQ(r, "/d/r.rdp");
    EXPECT_EQ(g, "/d/g.rdp");
    EXPECT_EQ(b, "/d/b.rdp");
    EXPECT_EQ(StringToMenuFile(e), "/d/r.rdp->RGB");
    EXPECT_EQ(StringToMenuFile("/d/one.rdp"), "/d/one.rdp");
    // An entry with the mark but fewer than three paths does not split, and its menu text is then
    // the whole string unchanged.
    EXPECT_FALSE(SplitRgbEntry("'3'/only", r, g, b));
    EXPECT_EQ(StringToMenuFile("'3'/only"), "'3'/only");
}

// The quote that separates the paths may also occur inside them. In the second case cutting at
// each quote after the mark would give six pieces instead of three, so splitting has to find the
// real path boundaries, whether or not the files exist.
TEST(RecentFiles, PathsWithQuotes) {
    // The process id keeps test processes running at the same time from removing each other's
    // folder.
    const std::string folder = std::filesystem::temp_directory_path() /
                               ("o'brien_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (const char* n : {"r'1.rdp", "g.rdp", "b.rdp"}) std::ofstream(folder + "/" + n) << "x";
    struct Case {
        const char* what;
        std::string red, green, blue;
    };
    const std::vector<Case> cases = {
        {"existing files", folder + "/r'1.rdp", folder + "/g.rdp", folder + "/b.rdp"},
        {"absent files, absolute paths", "/d/o'neil/r.rdp", "/d/o'neil/g.rdp", "/d/it's/b.rdp"},
    };
    for (const Case& c : cases) {
        const std::string e = MakeRgbEntry(c.red, c.green, c.blue);
        ASSERT_TRUE(IsRgbEntry(e)) << c.what;
        std::string r, g, b;
        ASSERT_TRUE(SplitRgbEntry(e, r, g, b)) << c.what;
        EXPECT_EQ(r, c.red) << c.what;
        EXPECT_EQ(g, c.green) << c.what;
        EXPECT_EQ(b, c.blue) << c.what;
        EXPECT_EQ(StringToMenuFile(e), c.red + "->RGB") << c.what;
    }
    // A single path that happens to hold the mark is one file.
    EXPECT_FALSE(IsRgbEntry("/data/run'3'/scene.rdp"));
    EXPECT_EQ(StringToMenuFile("/data/run'3'/scene.rdp"), "/data/run'3'/scene.rdp");
    std::filesystem::remove_all(folder);
}

// Each settings word has its own stored folder, and a null word has one too, so writing "Subset"
// leaves the other alone. A word without a stored value gives an empty string.
TEST(LastDir, PerSettingsWord) {
    EXPECT_EQ(GetLastDir("NeverWritten"), "");
    ASSERT_TRUE(SetLastDir("/data/in", nullptr));
    ASSERT_TRUE(SetLastDir("/data/subsets", "Subset"));
    EXPECT_EQ(GetLastDir(nullptr), "/data/in");
    EXPECT_EQ(GetLastDir("Subset"), "/data/subsets");
}

}  // namespace
