// The three most recent files: their order, the stored values and the true-colour entries.
#include <gtest/gtest.h>

#include "GlobalSettings.h"
#include "RecentFiles.h"
#include "plat/settings.h"

namespace {

std::string key() {
    return std::string(AppRegKey) + "\\Viewer\\LastFiles";
}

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

    RecentFiles again;
    EXPECT_EQ(again.Load(), 1);
    EXPECT_EQ(again.Entry(0), "d.rdp");
    EXPECT_EQ(again.Entry(2), "b.rdp");
    std::string stored;
    ASSERT_EQ(plat::SettingsStore::User().GetString(key(), "files_2", stored), plat::kOk);
    EXPECT_EQ(stored, "A.rdp");
}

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
    EXPECT_FALSE(SplitRgbEntry("'3'/only", r, g, b));
    EXPECT_EQ(StringToMenuFile("'3'/only"), "'3'/only");
}

}  // namespace
