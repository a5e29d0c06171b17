// The off-screen OpenGL context: frames of the asked size, read back top row first, shown in
// the window. Skips where no OpenGL context can be had (no display).
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "plat/gl/context.h"
#include "plat/ui/dc.h"
#include "plat/ui/messages.h"
#include "plat/ui/wnd.h"
#include "Needs.h"

namespace {

// Clears the frame to one colour and the bottom-left quarter to another.
void DrawQuarter() {
    glClearColor(1, 0, 0, 0);  // alpha 0 must not blacken the picture
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 2, 3);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace

TEST(GlContext, FramesReadBackTopRowFirst) {
    plat::gl::Context c;
    DARUR_NEEDS_INSTALLED(c.Create(), "no OpenGL context (run under a display, e.g. Xvfb)");
    ASSERT_TRUE(c.SetFrameSize(4, 6));
    EXPECT_EQ(c.FrameWidth(), 4);
    EXPECT_EQ(c.FrameHeight(), 6);
    DrawQuarter();
    ASSERT_TRUE(c.Present(nullptr));
    int w = 0, h = 0;
    const auto f = c.LastFrame(w, h);
    ASSERT_EQ(w, 4);
    ASSERT_EQ(h, 6);
    EXPECT_EQ(f[0], 0x0000FFu);          // top left: red
    EXPECT_EQ(f[5 * 4 + 0], 0xFF0000u);  // bottom left: blue
    EXPECT_EQ(f[3 * 4 + 1], 0xFF0000u);
    EXPECT_EQ(f[2 * 4 + 1], 0x0000FFu);
    EXPECT_EQ(f[5 * 4 + 2], 0x0000FFu);

    ASSERT_TRUE(c.SetFrameSize(0, -3));  // at least one pixel
    EXPECT_EQ(c.FrameWidth(), 1);
    EXPECT_EQ(c.FrameHeight(), 1);
}

TEST(GlContext, WithoutCreateEverythingAnswersFalse) {
    plat::gl::Context c;
    EXPECT_FALSE(c.Valid());
    EXPECT_FALSE(c.MakeCurrent());
    EXPECT_FALSE(c.SetFrameSize(10, 10));
    EXPECT_FALSE(c.Present(nullptr));
    int w = -1, h = -1;
    EXPECT_TRUE(c.LastFrame(w, h).empty());
    EXPECT_EQ(w, 0);
}

TEST(GlContext, PresentDrawsIntoTheWindowsPicture) {
    plat::gl::Context c;
    DARUR_NEEDS_INSTALLED(c.Create(), "no OpenGL context (run under a display, e.g. Xvfb)");
    CWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "gl", WS_OVERLAPPEDWINDOW, CRect(0, 0, 4, 6), nullptr, 0));
    ASSERT_TRUE(c.SetFrameSize(4, 6));
    DrawQuarter();
    ASSERT_TRUE(c.Present(&wnd));
    // What the window shows is what the frame holds.
    CDC* dc = wnd.GetDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->GetPixel(0, 0), COLORREF(0x0000FF));
    EXPECT_EQ(dc->GetPixel(0, 5), COLORREF(0xFF0000));
    wnd.ReleaseDC(dc);
}
