// The grid layer's settings in the per-user store.
#include <gtest/gtest.h>

#include "GlobalSettings.h"
#include "GridSettings.h"
#include "KZRegKey.h"
#include "TempDir.h"

namespace {

TEST(GridSettingsTest, MissingKeyGivesZerosAndAReadableLabelColour) {
    const GridSettings s = LoadGridSettings();
    EXPECT_EQ(0, s.GridActive);
    EXPECT_EQ(0, s.Transparent);
    EXPECT_EQ(0, s.Font.height);
    // Labels are drawn on a black box by default: black text would not be seen.
    EXPECT_EQ(RGB(255, 255, 0), s.ColorText);
    EXPECT_EQ(0u, s.ColorBk);
}

TEST(GridSettingsTest, LabelColourKeepsItsDefaultOnlyWhileNotStored) {
    ScopedSettingsHome home;
    CKZRegKey key;
    ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, (std::string(AppRegKey) + "\\Viewer\\Map\\Grid").c_str()));
    DWORD one = 1;
    ASSERT_TRUE(key.SetDWORDValue(&one, "GridActive"));
    EXPECT_EQ(RGB(255, 255, 0), LoadGridSettings().ColorText);
    EXPECT_EQ(1, LoadGridSettings().GridActive);
    DWORD black = 0;
    ASSERT_TRUE(key.SetDWORDValue(&black, "ColorText"));
    key.Close();
    EXPECT_EQ(0u, LoadGridSettings().ColorText);  // a black the user chose stays black
}

TEST(GridSettingsTest, SavedAndLoadedBack) {
    GridSettings s;
    s.GridActive = 1;
    s.ColorGrid = 0x00FF8000;
    s.StepGridCode = 3;
    s.HorzPos = 2;
    s.VertPos = 8;
    s.Transparent = 1;
    s.Font.height = -12;
    std::strcpy(s.Font.faceName, "Sans");
    ASSERT_TRUE(SaveGridSettings(s));
    const GridSettings back = LoadGridSettings();
    EXPECT_EQ(0, std::memcmp(&s, &back, sizeof s));
    EXPECT_EQ(0x1000Au, back.AlignmentWord());

    // A font value of another length is not taken; the DWORDs still are.
    CKZRegKey key;
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, (std::string(AppRegKey) + "\\Viewer\\Map\\Grid").c_str()));
    char shortFont[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(key.SetBinaryValue(shortFont, 8, "Font"));
    key.Close();
    const GridSettings cut = LoadGridSettings();
    EXPECT_EQ(0, cut.Font.height);
    EXPECT_EQ(3, cut.StepGridCode);
}

}  // namespace
