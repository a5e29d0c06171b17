// The relief view's state: camera, zoom table, light, cursor and the mouse drags.
#include <gtest/gtest.h>

#include <cmath>

#include "view_fixture.h"

using namespace lib3d;

namespace {
// A 40-byte settings record filled by byte offset. put copies a 32-bit integer in the machine's
// byte order, and memcpy keeps this valid whatever the alignment of bytes. The caller must keep
// offset + 4 within 40, as nothing checks it.
struct LightRecord {
    unsigned char bytes[40] = {};
    void put(size_t offset, int32_t v) { std::memcpy(bytes + offset, &v, sizeof v); }
};
}  // namespace

// A positive step n means extent 1/n and 100n percent; a negative step -n means extent n and 100/n
// percent with the fraction dropped, so -6 gives 16 and not 17.
TEST(ViewZoom, StepsExtentsAndPercents) {
    struct Row {
        int step;
        float extent;
        int percent;
    };
    for (const Row r :
         {Row{1, 1.0f, 100}, Row{2, 0.5f, 200}, Row{3, float(1.0 / 3.0), 300}, Row{-2, 2.0f, 50},
          Row{-3, 3.0f, 33}, Row{-4, 4.0f, 25}, Row{-6, 6.0f, 16}}) {
        EXPECT_EQ(zoom_extent(r.step), r.extent) << r.step;
        EXPECT_EQ(zoom_percent(r.step), r.percent) << r.step;
    }
    // Steps 0 and -1 do not occur in the walk: zooming in from -2 lands on 1, and zooming out from
    // 1 lands on -2.
    EXPECT_EQ(next_zoom_step(-2, true), 1);
    EXPECT_EQ(next_zoom_step(1, false), -2);
    EXPECT_EQ(next_zoom_step(-3, true), -2);
    EXPECT_EQ(next_zoom_step(1, true), 2);
}

// The view here has no window, so this state must be usable before any window or OpenGL context
// exists. The step, the extent and the percent value have to change together on every zoom.
TEST(ViewState, InitialStateAndZoomWalk) {
    View v;
    double tilt, azimuth, px, py;
    v.get_rotation(tilt, azimuth);
    v.get_pan(px, py);
    EXPECT_EQ(tilt, 45);
    EXPECT_EQ(azimuth, 45);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(v.get_zoom_step(), -2);
    EXPECT_EQ(v.orthographic_extent, 2.0f);
    EXPECT_EQ(v.zoom_percent_value, 50);
    EXPECT_EQ(v.get_bgColor(), 0x7F7F7Fu);
    EXPECT_EQ(v.get_scaleZ(), 1.0f);
    EXPECT_EQ(v.get_manipulator_type(), navigate);
    size_t cx, cy;
    v.get_cursor(cx, cy);
    EXPECT_EQ(cx, no_cursor);
    EXPECT_EQ(cy, no_cursor);
    float dir[3], in[3];
    v.get_light(dir, in);
    EXPECT_EQ(dir[2], 1.0f);
    EXPECT_EQ(in[0], 0.3f);
    EXPECT_EQ(in[1], 0.7f);
    EXPECT_EQ(in[2], 0.2f);

    v.zoom(true);
    EXPECT_EQ(v.get_zoom_step(), 1);
    EXPECT_EQ(v.orthographic_extent, 1.0f);
    EXPECT_EQ(v.zoom_percent_value, 100);
    v.zoom(false);
    EXPECT_EQ(v.get_zoom_step(), -2);
    EXPECT_EQ(v.zoom_percent_value, 50);
    // Two more steps out go from -2 through -3 to -4, which is extent 4 and 25 percent.
    v.zoom(false);
    v.zoom(false);
    EXPECT_EQ(v.get_zoom_step(), -4);
    EXPECT_EQ(v.orthographic_extent, 4.0f);
    EXPECT_EQ(v.zoom_percent_value, 25);
}

// Tilt is held to 0..180, while azimuth is stored as given, without wrapping: 400 stays 400 and is
// not reduced to 40.
TEST(ViewState, RotationClampsTiltOnly) {
    View v;
    double tilt, azimuth;
    v.set_rotation(-10, 400);
    v.get_rotation(tilt, azimuth);
    EXPECT_EQ(tilt, 0);
    EXPECT_EQ(azimuth, 400);
    v.set_rotation(200, -30);
    v.get_rotation(tilt, azimuth);
    EXPECT_EQ(tilt, 180);
    EXPECT_EQ(azimuth, -30);
}

TEST(ViewState, BlackIsAValidBackground) {
    View v;
    v.set_bgColor(0x102030);
    EXPECT_EQ(v.get_bgColor(), 0x102030u);
    v.set_bgColor(0);
    EXPECT_EQ(v.get_bgColor(), 0u);
}

TEST(ViewState, LightFromTheSettingsRecord) {
    View v;
    LightRecord rec;
    std::memset(rec.bytes, 0xEE, sizeof rec.bytes);  // bytes the view must not read
    // With azimuth a and angle v from the vertical, the direction is (sin v cos a, sin v sin a,
    // cos v). Both at 90 degrees give (0, 1, 0).
    rec.put(12, 90);                                 // azimuth
    rec.put(16, 90);                                 // from the vertical
    // The three intensities are whole percents, stored as fractions: 10 becomes 0.10.
    rec.put(24, 10);
    rec.put(28, 55);
    rec.put(32, 100);
    v.set_lightPos(rec.bytes);
    float dir[3], in[3];
    v.get_light(dir, in);
    EXPECT_NEAR(dir[0], 0, 1e-6);
    EXPECT_NEAR(dir[1], 1, 1e-6);
    EXPECT_NEAR(dir[2], 0, 1e-6);
    EXPECT_FLOAT_EQ(in[0], 0.10f);
    EXPECT_FLOAT_EQ(in[1], 0.55f);
    EXPECT_FLOAT_EQ(in[2], 1.00f);
    // Azimuth 180 turns the light to negative x: sin 60 gives about -0.866 there, and cos 60
    // leaves 0.5 for z.
    rec.put(12, 180);
    rec.put(16, 60);
    v.set_lightPos(rec.bytes);
    v.get_light(dir, in);
    EXPECT_NEAR(dir[0], -std::sin(M_PI / 3), 1e-6);
    EXPECT_NEAR(dir[1], 0, 1e-6);
    EXPECT_NEAR(dir[2], 0.5, 1e-6);
}

TEST(ViewState, CursorCallbackAndEmptyCallback) {
    View v({1, 2, 3, 4}, 2, 2);
    std::vector<std::pair<size_t, size_t>> seen;
    v.set_cursor_notify([&](size_t x, size_t y) { seen.emplace_back(x, y); });
    v.set_cursor(1, 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(size_t(1), size_t(0)));
    v.set_cursor_notify({});
    EXPECT_NO_THROW(v.set_cursor(0, 1));  // an empty callback is not called
    size_t x, y;
    v.get_cursor(x, y);
    EXPECT_EQ(x, 0u);
    EXPECT_EQ(y, 1u);
}

// A grid is taken only if both sides are non-zero and there are enough heights. The three refused
// calls are an empty grid, three values where 2 x 2 needs four, and a zero width. The 1 x 4 grid
// at the end shows that a valid one may change the shape.
TEST(ViewState, EmptyOrShortGridsKeepTheOldGrid) {
    View v({1, 2, 3, 4, 5, 6}, 3, 2);
    v.set_matrix({}, 0, 0);
    v.set_matrix({1, 2, 3}, 2, 2);
    v.set_matrix({1, 2, 3}, 0, 3);
    EXPECT_EQ(v.get_width(), 3u);
    EXPECT_EQ(v.get_height(), 2u);
    v.set_matrix({1, 2, 3, 4}, 1, 4);
    EXPECT_EQ(v.get_width(), 1u);
    EXPECT_EQ(v.get_height(), 4u);
}

using ViewDrag = ViewFixture;

TEST_F(ViewDrag, LeftDragPansInScreenDirections) {
    View* v = make({0, 1, 2, 3}, 2, 2, 400, 300);
    v->set_rotation(70, 123);  // the pan does not depend on the rotation
    v->OnLButtonDown(0, CPoint(100, 100));
    ASSERT_TRUE(v->has_manipulator());
    // At the initial extent of 2 the 300 pixel height spans two scene units, so 150 pixels to the
    // right are a pan of 1.0.
    v->OnMouseMove(0, CPoint(250, 100));
    double px, py;
    v->get_pan(px, py);
    EXPECT_NEAR(px, 1.0, 1e-6);
    EXPECT_NEAR(py, 0.0, 1e-6);
    // Pan is measured from the press point and not from the previous move, so x returns to 0.
    // Client y grows downwards and pan y upwards, hence -1.0 for 150 pixels down.
    v->OnMouseMove(0, CPoint(100, 250));
    v->get_pan(px, py);
    EXPECT_NEAR(px, 0.0, 1e-6);
    EXPECT_NEAR(py, -1.0, 1e-6);
    v->OnLButtonUp(0, CPoint(100, 250));
    EXPECT_FALSE(v->has_manipulator());
    // A second drag starts from the pan it finds.
    v->OnLButtonDown(0, CPoint(0, 0));
    // 75 pixels add 0.5 to x, and the -1.0 left by the first drag stays in y.
    v->OnMouseMove(0, CPoint(75, 0));
    v->get_pan(px, py);
    EXPECT_NEAR(px, 0.5, 1e-6);
    EXPECT_NEAR(py, -1.0, 1e-6);
}

TEST_F(ViewDrag, RightDragTurnsHalfADegreePerPixel) {
    View* v = make({0, 1, 2, 3}, 2, 2);
    v->OnRButtonDown(0, CPoint(50, 50));
    v->OnMouseMove(0, CPoint(50, 30));  // up by 20
    double tilt, azimuth;
    v->get_rotation(tilt, azimuth);
    EXPECT_EQ(tilt, 55);
    EXPECT_EQ(azimuth, 45);
    // Again measured from the press at (50, 50): 40 pixels right add 20 degrees to azimuth 45, and
    // with no vertical offset left the tilt is back at 45.
    v->OnMouseMove(0, CPoint(90, 50));
    v->get_rotation(tilt, azimuth);
    EXPECT_EQ(tilt, 45);
    EXPECT_EQ(azimuth, 65);
    v->OnRButtonUp(0, CPoint(90, 50));
    EXPECT_FALSE(v->has_manipulator());

    // Ten degrees down from tilt 5 would be -5, so the drag obeys the same lower limit as
    // set_rotation.
    v->set_rotation(5, 0);
    v->OnRButtonDown(0, CPoint(50, 50));
    v->OnMouseMove(0, CPoint(50, 70));  // down by 20 from tilt 5
    v->get_rotation(tilt, azimuth);
    EXPECT_EQ(tilt, 0);
}

TEST_F(ViewDrag, LeftPressOfAnotherTypeKeepsTheDragThatRuns) {
    View* v = make({0, 1, 2, 3}, 2, 2);
    v->OnRButtonDown(0, CPoint(50, 50));
    v->set_manipulator_type(ManipulatorType(2));
    v->OnLButtonDown(0, CPoint(60, 60));
    ASSERT_TRUE(v->has_manipulator());
    // 20 pixels up from the right press give 45 + 10 = 55. Measured from the left press at (60,
    // 60) it would be 30 pixels and a tilt of 60, so the value also proves that the start point
    // was kept.
    v->OnMouseMove(0, CPoint(50, 30));
    double tilt, azimuth;
    v->get_rotation(tilt, azimuth);
    EXPECT_EQ(tilt, 55);  // still the rotation from the right press
}

// One drag runs at a time. The right press replaces the pan with a rotation, so 40 pixels change
// the azimuth by 20 and leave the pan at 0. Releasing either button ends the drag, even the one
// that did not start it, and later moves change nothing.
TEST_F(ViewDrag, ThePressOfTheOtherButtonTakesOverUntilTheFirstRelease) {
    View* v = make({0, 1, 2, 3}, 2, 2);
    v->OnLButtonDown(0, CPoint(100, 100));
    v->OnRButtonDown(0, CPoint(100, 100));
    v->OnMouseMove(0, CPoint(140, 100));
    double px, py, tilt, azimuth;
    v->get_pan(px, py);
    v->get_rotation(tilt, azimuth);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(azimuth, 65);
    v->OnLButtonUp(0, CPoint(140, 100));
    EXPECT_FALSE(v->has_manipulator());
    v->OnMouseMove(0, CPoint(180, 100));
    v->get_rotation(tilt, azimuth);
    EXPECT_EQ(azimuth, 65);
}

TEST_F(ViewDrag, LosingTheCaptureEndsTheDrag) {
    View* v = make({0, 1, 2, 3}, 2, 2);
    CWnd other;
    ASSERT_TRUE(
        other.Create(nullptr, "other", WS_OVERLAPPEDWINDOW, CRect(0, 0, 50, 50), nullptr, 0));
    v->OnLButtonDown(0, CPoint(10, 10));
    // The last argument is the handle of the window that gains the capture. The view must compare
    // it with its own handle, or it would end a drag on a message that names itself.
    v->SendMessage(0x0215, 0, reinterpret_cast<LPARAM>(v->GetSafeHwnd()));  // to itself: no change
    EXPECT_TRUE(v->has_manipulator());
    v->SendMessage(0x0215, 0, reinterpret_cast<LPARAM>(other.GetSafeHwnd()));
    EXPECT_FALSE(v->has_manipulator());
    v->OnMouseMove(0, CPoint(200, 200));
    double px, py;
    v->get_pan(px, py);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 0);
}

// Runs its checks only where no OpenGL context can be had. Creation then still yields a window and
// exactly one message box, and set_palette has to be callable without a context.
TEST_F(ViewDrag, NoContextShowsTheWarningAndKeepsTheWindow) {
    View* v = make({0, 1, 2, 3}, 2, 2);
    ASSERT_NE(v->GetSafeHwnd(), nullptr);
    if (v->has_context()) GTEST_SKIP() << "an OpenGL context was available";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "lib3d OpenGL view: OpenGL");
    EXPECT_NO_THROW(v->set_palette(std::vector<unsigned long>(256, 0xFFFFFF)));
}
