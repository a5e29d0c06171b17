#include "plat/ui/colordialog.h"

#include <gtest/gtest.h>

#include "plat/ui/app.h"

namespace {

TEST(ColorDialog, TheHookAnswersAndOnlyOkChangesTheColour) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    COLORREF seen = 0;
    DWORD seenFlags = 0;
    CColorDialog::SetTestHook([&](COLORREF& c, DWORD flags) -> INT_PTR {
        seen = c;
        seenFlags = flags;
        c = RGB(10, 20, 30);
        return IDOK;
    });
    CColorDialog dlg(RGB(1, 2, 3), CC_FULLOPEN | CC_RGBINIT);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(seen, RGB(1, 2, 3));
    EXPECT_EQ(seenFlags, CC_FULLOPEN | CC_RGBINIT);
    EXPECT_EQ(dlg.GetColor(), RGB(10, 20, 30));

    CColorDialog::SetTestHook([](COLORREF& c, DWORD) -> INT_PTR {
        c = RGB(99, 99, 99);
        return IDCANCEL;
    });
    CColorDialog other(RGB(4, 5, 6));
    EXPECT_EQ(other.DoModal(), IDCANCEL);
    EXPECT_EQ(other.GetColor(), RGB(4, 5, 6));
    CColorDialog::SetTestHook({});
}

}  // namespace
