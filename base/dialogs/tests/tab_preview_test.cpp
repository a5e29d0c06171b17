/*
 * Checks the page that shows a small preview drawn by the file format, or a grey default picture
 * if there is none. SetFile sends the fake format a buffer to fill, and the answer decides which
 * picture the page paints. g_mode selects how the fake behaves and has to be set before SetFile.
 * The colours are read back by painting into a memory bitmap.
 */
#include "TabPreviewDlg.h"

#include <cstring>

#include "FormatSupport.h"
#include "dialog_support.h"

using dialogs_test::GuiTest;

namespace {

int g_mode = 0;  // 0 draws nothing, 1 draws red at the bottom row and answers 2, 2 answers 2 only

unsigned long FakeInfo(int, const char*, int command, void* data, int64_t, void*, int) {
    if (command != 6) return 0;
    CommandThumbnail thumb;
    // Only the request is copied; its buffer pointer still leads to the page's own pixels, so
    // drawing through the copy reaches the page.
    std::memcpy(&thumb, static_cast<CreateViewStruct*>(data)->commandData, sizeof thumb);
    const CommandThumbnail* req = &thumb;
    EXPECT_EQ(req->width, 200);
    EXPECT_EQ(req->height, 200);
    EXPECT_EQ(req->rowStride, 600);
    if (g_mode == 1) {
        std::memset(req->buffer, 0, 600 * 200);
        // Pixels are blue, green, red, so offset 2 is red. These 20 of 200 rows become the lowest
        // 5 of the 50 rows painted by At.
        for (int y = 0; y < 20; ++y)  // the first rows are the bottom ones
            for (int x = 0; x < 200; ++x) req->buffer[y * 600 + x * 3 + 2] = 255;
        return 0x2;
    }
    return g_mode == 2 ? 0x2 : 0;
}

class PreviewPage : public GuiTest {
protected:
    void SetUp() override {
        format.info = FakeInfo;
        view = {};
        view.pFormat = &format;
        ASSERT_TRUE(page.Create(&parent));
    }
    void TearDown() override { page.DestroyWindow(); }
    // The picture stretched over a 100 x 50 rectangle.
    COLORREF At(int x, int y) {
        CBitmap bmp;
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateCompatibleBitmap(&dc, 100, 50);
        dc.SelectObject(&bmp);
        page.PaintInto(&dc, CRect(0, 0, 100, 50));
        const COLORREF c = dc.GetPixel(x, y);
        // The bitmap is taken out of the device context before both are destroyed.
        dc.SelectObject(static_cast<CBitmap*>(nullptr));
        return c;
    }
    dialogs_test::RecordingParent parent;
    CTabPreviewDlg page{nullptr};
    FormatItem format;
    CreateViewStruct view;
};

TEST_F(PreviewPage, AFormatWithoutPreviewShowsTheDefaultPicture) {
    g_mode = 0;
    page.SetFile(&view, "a.x");
    EXPECT_FALSE(page.ShowsPreview());
    EXPECT_EQ(At(50, 10), RGB(192, 192, 192));
    page.SetFile(nullptr, "a.x");
    EXPECT_FALSE(page.ShowsPreview());
}

TEST_F(PreviewPage, ThePreviewIsShownUprightAndStretched) {
    g_mode = 1;
    page.SetFile(&view, "a.rdp");
    EXPECT_TRUE(page.ShowsPreview());
    EXPECT_EQ(At(50, 49), RGB(255, 0, 0));  // bottom row
    EXPECT_EQ(At(50, 0), RGB(0, 0, 0));
    EXPECT_EQ(At(99, 49), RGB(255, 0, 0));
    // Answering "drawn" without drawing shows what was drawn before.
    g_mode = 0;
    page.SetFile(&view, "b.x");
    EXPECT_EQ(At(50, 10), RGB(192, 192, 192));
    g_mode = 2;
    // The buffer still holds the red rows of the first file, since the default picture shown in
    // between did not overwrite them.
    page.SetFile(&view, "c.rdp");
    EXPECT_EQ(At(50, 49), RGB(255, 0, 0));
}

}  // namespace
