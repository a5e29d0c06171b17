// The vector view: a vector image as a layer of an image window.
#include <gtest/gtest.h>

#include <memory>

#include "VectorImage.h"
#include "ViewVector.h"
#include "WindowedTest.h"
#include "plat/ui/dc.h"

namespace {

// Draws a vector image through its window view and counts red pixels on a small bitmap. The view
// borrows the image: Create attaches it, ActiveView switches drawing on, and DrawRect paints it
// and clears the redraw flag, which the image holds and the view passes on. The fixture's one
// point is a single pixel, so its place and count show exactly what was drawn.
constexpr COLORREF kRed = 0x0000FF;

struct Surface {
    Surface() {
        bitmap.CreateCompatibleBitmap(nullptr, 64, 64);
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, 64, 64, 0xFFFFFF);
    }
    COLORREF at(int x, int y) { return dc.GetPixel(x, y) & 0xFFFFFF; }
    int red() {
        int n = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) n += at(x, y) == kRed ? 1 : 0;
        return n;
    }
    CBitmap bitmap;
    CDC dc;
};

class ViewVectorTest : public WindowedTest {
protected:
    void SetUp() override {
        WindowedTest::SetUp();
        ASSERT_EQ(image.Create(4096), 1);
        ASSERT_EQ(image.AddLayer(kRed), 1);
        image.SetStyle(0, 0);
        image.SetSize(0, -3);  // single pixels
        Point p{30, 20, nullptr};
        image.Add(0, p);
        view.Create(&image, 200, 100);
        // Without this the view draws nothing.
        view.ActiveView(1);
    }
    // Exposes the arguments the tests vary; the target origin stays at zero and the size covers
    // the whole surface.
    void draw(Surface& s, int noFileRead = 0, int srcX = 0, double scale = 1.0) {
        view.DrawRect(s.dc.GetSafeHdc(), nullptr, 0, 0, 0, srcX, 0, 64, 64, scale, noFileRead, 0, 0);
    }
    // Declared before the view that points to it, so it is destroyed after the view.
    CVectorImage image{nullptr, nullptr};
    CViewVector view;
};

TEST_F(ViewVectorTest, KindAndEmptyAnswers) {
    EXPECT_EQ(view.GetInfoEx() & 0xF, 2);
    EXPECT_EQ(view.GetType(), 2);
    EXPECT_STREQ(view.GetClassNameA(), "CViewVector");
    EXPECT_STREQ(view.GetTitle(), "");
    EXPECT_EQ(view.GetNumChannel(), 0);
    EXPECT_EQ(view.ImageWidth(), 200);
    // The buffer starts with text in it, so an untouched buffer cannot pass for an empty name.
    char name[8] = "x";
    view.GetChannelName(name, 8, 1);
    EXPECT_STREQ(name, "");
    SPoint p{1, 2};
    EXPECT_EQ(view.FileToMap(p, 0), 0);
    EXPECT_EQ(view.PrepareImage(nullptr, nullptr), 1);
}

TEST_F(ViewVectorTest, DrawsTheImageAtTheScrollPositionAndClearsTheFlag) {
    Surface s;
    draw(s, 0, 10);
    // The scroll position is subtracted: 30 - 10 = 20, while y stays 20.
    EXPECT_EQ(s.at(20, 20), kRed);
    EXPECT_EQ(s.red(), 1);
    EXPECT_EQ(view.IsRedrawRequired(), 0);
}

TEST_F(ViewVectorTest, NoFileReadOrAnInactiveViewDrawsNothing) {
    Surface s;
    draw(s, 1);
    EXPECT_EQ(s.red(), 0);
    view.ActiveView(0);
    draw(s);
    // The surface is shared by both attempts, so a pixel from either would be counted.
    EXPECT_EQ(s.red(), 0);
}

TEST_F(ViewVectorTest, SwitchingTheLayerOffRaisesTheRedrawFlag) {
    Surface s;
    draw(s);
    ASSERT_EQ(view.IsRedrawRequired(), 0);
    // The picture on the window still shows the layer, so switching it off has to ask for a
    // redraw.
    view.ActiveView(0);
    EXPECT_EQ(view.IsRedrawRequired(), 1);
    image.ClearRedraw();
    view.RedrawRequired();
    EXPECT_EQ(image.IsRedrawRequired(), 1);
}

TEST_F(ViewVectorTest, WithoutAnImageNothingHappens) {
    CViewVector bare;
    // A view with no image answers 0, although a new image would report 1; the calls below must
    // cope with the null pointer.
    EXPECT_EQ(bare.IsRedrawRequired(), 0);
    bare.RedrawRequired();
    bare.ActiveView(1);
    Surface s;
    bare.DrawRect(s.dc.GetSafeHdc(), nullptr, 0, 0, 0, 0, 0, 64, 64, 1.0, 0, 0, 0);
    EXPECT_EQ(s.red(), 0);
}

TEST_F(ViewVectorTest, DeletingTheViewLeavesTheImage) {
    {
        // The view dies at the end of the inner block, and the checks after it would fail if it
        // had closed or emptied the image.
        auto v = std::make_unique<CViewVector>();
        v->Create(&image, 10, 10);
    }
    EXPECT_EQ(image.IsOpen(), 1);
    EXPECT_EQ(image.GetImageHeader(0)->numPoints, 1);
}

}  // namespace
