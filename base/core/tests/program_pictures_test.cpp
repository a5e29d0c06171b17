// The program's own pictures: every one draws, covers a fair part of its square, has colour in
// its colour face and none in its grey face.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "ProgramPictures.h"
#include "plat/ui/app.h"
#include "plat/ui/controls.h"
#include "plat/ui/dc.h"

namespace {

struct Coverage {
    int drawn = 0;     // pixels not fully transparent
    int coloured = 0;  // opaque pixels whose channels differ
};

// The icon drawn over one plain background.
std::vector<COLORREF> DrawnOver(HICON icon, int size, COLORREF background) {
    CBitmap bitmap;  // outlives the DC that paints on it
    CDC dc;
    EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
    EXPECT_TRUE(bitmap.CreateCompatibleBitmap(&dc, size, size));
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, size, size, background);
    EXPECT_TRUE(DrawIcon(&dc, 0, 0, icon));
    std::vector<COLORREF> pixels;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) pixels.push_back(dc.GetPixel(x, y));
    return pixels;
}

// Over black and over white: a pixel that shows both backgrounds is transparent, one that is
// the same over both is opaque.
Coverage Measure(HICON icon, int size) {
    const std::vector<COLORREF> black = DrawnOver(icon, size, RGB(0, 0, 0));
    const std::vector<COLORREF> white = DrawnOver(icon, size, RGB(255, 255, 255));
    Coverage c;
    for (size_t i = 0; i < black.size(); ++i) {
        if (black[i] == RGB(0, 0, 0) && white[i] == RGB(255, 255, 255)) continue;
        ++c.drawn;
        if (black[i] != white[i]) continue;
        const int r = GetRValue(black[i]), g = GetGValue(black[i]), b = GetBValue(black[i]);
        if (std::abs(r - g) > 8 || std::abs(g - b) > 8) ++c.coloured;
    }
    return c;
}

TEST(ProgramPictures, EveryPictureDrawsInColourAndInGrey) {
    plat::ui::EnsureApplication();
    const std::set<std::string> names(ProgramPictureNames().begin(), ProgramPictureNames().end());
    // The tools and groups of the master panel, Viewer, Exit and the About box.
    for (const char* needed : {"group-main", "group-utilities", "group-enhancement",
                               "group-features", "viewer", "exit", "about", "calculator",
                               "import-export", "batch-import", "viewer-3d"})
        EXPECT_TRUE(names.count(needed)) << needed;
    for (const std::string& name : ProgramPictureNames()) {
        HICON colour = ProgramPicture(name);
        HICON grey = ProgramPicture(name, true);
        ASSERT_NE(colour, nullptr) << name;
        ASSERT_NE(grey, nullptr) << name;
        EXPECT_NE(colour, grey) << name;
        int w = 0, h = 0;
        ASSERT_TRUE(GetIconSize(colour, w, h));
        EXPECT_EQ(w, kProgramPictureSize);
        EXPECT_EQ(h, kProgramPictureSize);
        const Coverage c = Measure(colour, w);
        const Coverage g = Measure(grey, w);
        EXPECT_GT(c.drawn, w * h / 5) << name;
        EXPECT_GT(c.coloured, w * h / 10) << name;
        EXPECT_EQ(g.drawn, c.drawn) << name;
        EXPECT_EQ(g.coloured, 0) << name;
    }
    EXPECT_EQ(ProgramPicture("no-such-picture"), nullptr);
    // A larger size is drawn anew, not scaled from the panel's.
    int w = 0, h = 0;
    ASSERT_TRUE(GetIconSize(ProgramPicture("about", false, 48), w, h));
    EXPECT_EQ(w, 48);
}

}  // namespace
