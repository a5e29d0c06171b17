// The relief view: grid, palette and camera state, the display list, painting and picking.
#include "reliefgl/view.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <boost/bind/bind.hpp>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "plat/ui/msgbox.h"
#include "reliefgl/surface.h"

namespace lib3d {

namespace {
// These are the Win32 values of WM_CAPTURECHANGED and WM_ERASEBKGND; WindowProc handles them
// itself.
constexpr UINT kCaptureChanged = 0x0215;
constexpr UINT kEraseBackground = 0x0014;
constexpr GLuint kSurfaceList = 1;
}  // namespace

const char* View::p_class_name_ = nullptr;

// notify_dummy gives set_cursor something to call before a listener is registered.
View::View() : cursor_notify_(&View::notify_dummy) {}

// No window or GL context exists yet, so this stores the grid and its height range but compiles
// nothing.
View::View(const std::vector<float>& heights, std::size_t width, std::size_t height) : View() {
    take_grid(heights, width, height);
}

View::~View() {
    // The manipulator's callbacks are bound to this view, so it goes first. Deleting the list
    // needs the context current, hence the check before glDeleteLists.
    manipulator_.reset();
    cursor_notify_.clear();
    if (list_compiled_ && context_.MakeCurrent()) glDeleteLists(kSurfaceList, 1);
}

View* View::make(CWnd* parent, const std::vector<float>& heights, std::size_t width,
                 std::size_t height, const CRect& rect) {
    if (!p_class_name_) p_class_name_ = "lib3d::View";
    auto* view = new View(heights, width, height);
    // WM_CREATE arrives during Create, so OnCreate has set up the context and viewport before make
    // returns.
    view->Create(p_class_name_, "lib3d", WS_CHILD | WS_VISIBLE, rect, parent, 0);
    return view;
}

LRESULT View::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            OnCreate();
            break;
        case kEraseBackground:
            // Returning 1 reports the background as erased. render clears the colour buffer on
            // each paint, and a separate erase before it would flicker.
            return 1;
        case kCaptureChanged:
            OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(lParam)));
            return 0;
        default:
            break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// A context that fails to create is reported in a message box, and the window still opens.
// Painting and compiling then depend on their own MakeCurrent checks.
int View::OnCreate() {
    try {
        if (!context_.Create()) throw std::logic_error("OpenGL");
    } catch (const std::logic_error& e) {
        ::MessageBox(nullptr, e.what(), "lib3d OpenGL view", MB_ICONWARNING);
    }
    RECT r{};
    GetClientRect(&r);
    OnSize(0, r.right - r.left, r.bottom - r.top);
    return 0;  // the grid of the constructor is drawn once set_matrix or set_color_matrix compiles it
}

// UpdateWindow paints a visible window at once instead of waiting for the message queue, so the
// matrices used for picking are renewed with the picture.
void View::redraw() {
    Invalidate(TRUE);
    UpdateWindow();
}

void View::take_grid(const std::vector<float>& heights, std::size_t width, std::size_t height) {
    // Dividing avoids an overflow of width * height. For a 4 by 3 grid, 12 heights pass because 12
    // / 4 is 3, while 11 give 2 and are refused. Surplus heights are cut off by the assign below.
    if (width == 0 || height == 0 || heights.size() / width < height ||
        heights.size() / height < width)
        return;  // empty or short grids are not taken: the old grid stays
    // Assigning a vector from its own iterators is undefined, so a caller that passes heights_
    // itself skips the copy.
    if (&heights != &heights_)
        heights_.assign(heights.begin(), heights.begin() + std::ptrdiff_t(width * height));
    width_ = width;
    height_ = height;
    height_range(heights_, minimum_, maximum_);
}

void View::set_matrix(const std::vector<float>& heights, std::size_t width, std::size_t height) {
    take_grid(heights, width, height);
    if (heights_.empty()) return;
    // The flag is cleared before compiling. If compile then finds no context, render shows no
    // surface instead of old vertices under the new grid's scaling.
    delete_surface();
    compile();
    redraw();
}

// Colours are baked into the display list, so a new texture means compiling again. This does not
// repaint; the colours show at the next paint.
void View::set_color_matrix(const std::vector<unsigned long>& texture) {
    texture_ = texture;
    compile();
}

void View::set_palette(const std::vector<unsigned long>& palette) {
    palette_ = palette;
    // Before the first compile there is no list to renew. The repaint is needed even then, because
    // the cursor lines take their colour from the first palette entry.
    if (list_compiled_) compile();
    redraw();
}

void View::set_bgColor(unsigned long colour) {
    // Black is a colour like any other: the background takes every value.
    background_ = colour & 0xFFFFFF;
    redraw();
}

// Exaggeration is applied by render's matrix and not to the stored vertices, so no recompile is
// needed.
void View::set_scaleZ(float factor) {
    scale_z_ = factor;
    redraw();
}

// settings must point to at least 36 readable bytes, since the last 32-bit integer is read at
// offset 32. memcpy lets the block have any alignment.
void View::set_lightPos(void* settings) {
    auto read = [settings](std::size_t offset) {
        std::int32_t v;
        std::memcpy(&v, static_cast<const unsigned char*>(settings) + offset, sizeof v);
        return v;
    };
    const double pi = std::acos(-1.0);
    // Both angles are in degrees: a turns around the z axis and z leans away from it. With z = 0
    // the light is (0, 0, 1); with a = 0 and z = 90 it is (1, 0, 0).
    const double a = read(12) * pi / 180.0, z = read(16) * pi / 180.0;
    light_[0] = float(std::cos(a) * std::sin(z));
    light_[1] = float(std::sin(a) * std::sin(z));
    light_[2] = float(std::cos(z));
    ambient_ = float(read(24)) / 100.0f;
    diffuse_ = float(read(28)) / 100.0f;
    specular_ = float(read(32)) / 100.0f;
    redraw();
}

void View::get_light(float direction[3], float intensities[3]) const {
    for (int k = 0; k < 3; ++k) direction[k] = light_[k];
    intensities[0] = ambient_;
    intensities[1] = diffuse_;
    intensities[2] = specular_;
}

void View::set_pan(double x, double y) {
    pan_x_ = float(x);
    pan_y_ = float(y);
    redraw();
}

void View::get_pan(double& x, double& y) const {
    x = pan_x_;
    y = pan_y_;
}

// Tilt is held to 0..180 degrees, while azimuth is stored unwrapped and may grow past 360.
void View::set_rotation(double tilt, double azimuth) {
    tilt_ = float(tilt < 0 ? 0 : (tilt > 180 ? 180 : tilt));
    azimuth_ = float(azimuth);
    redraw();
}

void View::get_rotation(double& tilt, double& azimuth) const {
    tilt = tilt_;
    azimuth = azimuth_;
}

void View::zoom(bool in) {
    zoom_step_ = next_zoom_step(zoom_step_, in);
    orthographic_extent = zoom_extent(zoom_step_);
    zoom_percent_value = zoom_percent(zoom_step_);
    redraw();
}

// The position is stored unchecked, as render ignores one outside the grid. The callback runs
// after redraw, so once a paint has gone through, cursor_height already belongs to the new cell.
void View::set_cursor(std::size_t x, std::size_t y) {
    cursor_x_ = x;
    cursor_y_ = y;
    redraw();
    if (cursor_notify_) cursor_notify_(x, y);
}

void View::get_cursor(std::size_t& x, std::size_t& y) const {
    x = cursor_x_;
    y = cursor_y_;
}

void View::set_cursor_notify(boost::function2<void, std::size_t, std::size_t> callback) {
    cursor_notify_ = std::move(callback);
}

void View::screen_to_cursor(double x, double y) {
    GLdouble ox = 0, oy = 0, oz = 0;
    const GLint viewport[4] = {viewport_[0], viewport_[1], viewport_[2], viewport_[3]};
    // Window y runs down and GL y runs up: in a viewport 300 high, y = 0 becomes 299. The matrices
    // are those saved by the last render. If they cannot be inverted, the cursor stays where it
    // was.
    if (gluUnProject(x, double(viewport_[3]) - y - 1, 0, modelview_.data(), projection_.data(),
                     viewport, &ox, &oy, &oz) == GL_TRUE) {
        // This rounds to the nearest cell, so 2.6 gives 3. Each axis is checked alone: a point
        // beyond the last column can still move the row.
        const double column = std::trunc(ox + 0.5), row = std::trunc(oy + 0.5);
        if (column >= 0 && column < double(width_)) cursor_x_ = std::size_t(column);
        if (row >= 0 && row < double(height_)) cursor_y_ = std::size_t(row);
    }
    set_cursor(cursor_x_, cursor_y_);
}

void View::delete_surface() {
    if (list_compiled_ && context_.MakeCurrent()) glDeleteLists(kSurfaceList, 1);
    list_compiled_ = false;
}

// Without a grid or a context nothing changes, including list_compiled_.
void View::compile() {
    if (heights_.empty() || !context_.MakeCurrent()) return;
    DrawScene();
    list_compiled_ = true;
}

void View::DrawScene() {
    // GL_COMPILE records without drawing, and a list of the same name is replaced. Camera and
    // light stay outside the list, so moving them costs no recompile.
    glNewList(kSurfaceList, GL_COMPILE);
    for (const SurfaceStrip& strip :
         compile_surface(heights_, width_, height_, texture_, palette_, minimum_, maximum_)) {
        glBegin(GL_QUAD_STRIP);
        for (const SurfaceVertex& v : strip) {
            // Vertices without a normal or colour of their own keep the current GL one; the first
            // uncoloured ones get the white set in render.
            if (v.sets_normal) glNormal3f(v.nx, v.ny, v.nz);
            if (v.coloured) {
                const GLubyte rgb[3] = {v.r, v.g, v.b};
                glColor3ubv(rgb);
            }
            glVertex3f(v.x, v.y, v.z);
        }
        glEnd();
    }
    glEndList();
}

void View::OnSize(UINT, int cx, int cy) {
    // The size is kept even when the context refuses it, because OnPaint sets the viewport from
    // it.
    viewport_ = {0, 0, cx, cy};
    if (context_.SetFrameSize(cx, cy)) glViewport(0, 0, cx, cy);
}

void View::OnPaint() {
    if (!context_.MakeCurrent()) return;
    // The viewport of the last size message; making the context current may reset it.
    glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    render();
    context_.Present(this);
}

void View::render() {
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    const double aspect = vp[3] > 0 ? double(vp[2]) / double(vp[3]) : 1.0;
    const double e = orthographic_extent;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The extent is the visible height, and the width follows the window's aspect. Extent 2 in a
    // 400 by 200 window shows x from -2 to 2 and y from -1 to 1.
    glOrtho(-e / 2 * aspect, e / 2 * aspect, -e / 2, e / 2, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(float(background_ & 0xFF) / 255.0f, float(background_ >> 8 & 0xFF) / 255.0f,
                 float(background_ >> 16 & 0xFF) / 255.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);

    const GLfloat position[4] = {light_[0], light_[1], light_[2], 0};
    // GL transforms the position by the current modelview matrix. It must be set while that is the
    // identity, so the light stays fixed to the viewer as the surface turns. The zero fourth
    // component makes it directional.
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    // The glScalef below changes the length of the normals, which would falsify the lighting
    // without this.
    glEnable(GL_NORMALIZE);
    const GLfloat ambient[4] = {ambient_, ambient_, ambient_, 0};
    const GLfloat diffuse[4] = {diffuse_, diffuse_, diffuse_, 0};
    const GLfloat specular[4] = {specular_, specular_, specular_, 0};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);

    // GL applies these to a vertex in reverse order: centre the grid, scale, lower, turn by
    // azimuth, tilt, then pan.
    glTranslated(pan_x_, pan_y_, 0);
    glRotatef(-tilt_, 1, 0, 0);
    glRotatef(azimuth_, 0, 0, 1);
    glPushMatrix();

    const float range = maximum_ - minimum_;
    const std::size_t longer = std::max(width_, height_);
    // The longer side becomes one unit: a grid of 101 by 51 gets k = 1/100 and measures 1 by 0.5.
    // Heights are scaled so that their whole range spans scale_z_.
    const float k = longer > 1 ? 1.0f / float(longer - 1) : 1.0f;
    // A flat grid has no height range: it is drawn without exaggeration.
    const float kz = range > 0 ? scale_z_ / range : 1.0f;
    glTranslatef(0, 0, -0.5f);
    // Grid rows run southwards: row 0 (north) goes to the far side of the y axis, so the
    // surface is not the mirror image of the grid.
    glScalef(k, -k, kz);
    glFrontFace(GL_CW);  // the y flip turns the strips' winding: keep their lit side up
    glTranslatef(-float(width_ > 0 ? width_ - 1 : 0) / 2, -float(height_ > 0 ? height_ - 1 : 0) / 2,
                 -minimum_);

    glColor3f(1, 1, 1);
    if (list_compiled_) glCallList(kSurfaceList);
    glDisable(GL_LIGHTING);
    glLineWidth(2);

    if (cursor_x_ != no_cursor && cursor_y_ != no_cursor && cursor_x_ < width_ &&
        cursor_y_ < height_) {
        const float x = float(cursor_x_), y = float(cursor_y_);
        const unsigned long first = palette_.empty() ? 0xFFFFFF : palette_[0] & 0xFFFFFF;
        // The lines are red, green and blue when the first palette colour is black or white, and
        // plain white otherwise.
        const bool white = first != 0 && first != 0xFFFFFF;
        glBegin(GL_LINES);
        white ? glColor3f(1, 1, 1) : glColor3f(1, 0, 0);
        glVertex3f(x, y, minimum_);
        glVertex3f(x, y, maximum_);
        white ? glColor3f(1, 1, 1) : glColor3f(0, 1, 0);
        glVertex3f(x, 0, maximum_);
        glVertex3f(x, float(height_ - 1), maximum_);
        white ? glColor3f(1, 1, 1) : glColor3f(0, 0, 1);
        glVertex3f(0, y, maximum_);
        glVertex3f(float(width_ - 1), y, maximum_);
        glEnd();
        // Heights are stored row by row. Without a valid cursor the previous cursor_height
        // remains.
        cursor_height = heights_[cursor_y_ * width_ + cursor_x_];
    }

    glTranslatef(0, 0, range);
    glGetIntegerv(GL_VIEWPORT, viewport_.data());
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview_.data());
    glGetDoublev(GL_PROJECTION_MATRIX, projection_.data());
    // Clearing the height's share in screen y makes the unprojected x and y independent of depth,
    // so screen_to_cursor can pass any depth.
    modelview_[9] = 0;
    modelview_[10] = 1;

    glPopMatrix();
    glFinish();
}

void View::replace_manipulator(Manipulator* m) {
    manipulator_.reset(m);
}

void View::OnLButtonDown(UINT, CPoint point) {
    using namespace boost::placeholders;
    // Capture keeps mouse moves coming to this view when the pointer leaves it during a drag.
    SetCapture();
    if (manipulator_type_ == navigate) {
        RECT r{};
        GetClientRect(&r);
        const float cw = float(std::max<long>(1, r.right - r.left));
        const float ch = float(std::max<long>(1, r.bottom - r.top));
        const double a = viewport_[3] > 0 ? double(viewport_[2]) / double(viewport_[3]) : 1.0;
        const float fx = orthographic_extent / cw, fy = orthographic_extent / ch;
        // The factors turn pixels into view units, and y is negated because screen y runs down.
        // With extent 2 in a 400 by 200 window both are 0.01 in size, so dragging 10 pixels right
        // adds 0.1 to pan_x_.
        Manipulator* m = make_manipulator(point, fx * a, pan_x_, -fy, pan_y_);
        m->set_on_xy(boost::bind(&View::set_pan, this, _1, _2));
        replace_manipulator(m);
    } else if (manipulator_type_ == pointer) {
        // Factor 1 with the press point as offset yields the mouse position itself. The move call
        // below places the cursor on a click without a drag.
        Manipulator* m = make_manipulator(point, 1, point.x, 1, point.y);
        m->set_on_xy(boost::bind(&View::screen_to_cursor, this, _1, _2));
        replace_manipulator(m);
        m->move(point);
    }
}

void View::OnRButtonDown(UINT, CPoint point) {
    using namespace boost::placeholders;
    SetCapture();
    Manipulator* m = make_manipulator(point, 0.5, azimuth_, -0.5, tilt_);
    // The manipulator delivers azimuth first and tilt second, while set_rotation takes tilt first,
    // hence the swapped placeholders. Dragging 20 pixels right and 10 up adds 10 degrees of
    // azimuth and 5 of tilt.
    m->set_on_xy(boost::bind(&View::set_rotation, this, _2, _1));
    replace_manipulator(m);
}

void View::OnMouseMove(UINT, CPoint point) {
    if (manipulator_) manipulator_->move(point);
}

void View::OnLButtonUp(UINT, CPoint) {
    ReleaseCapture();
    manipulator_.reset();
}

void View::OnCaptureChanged(CWnd* new_owner) {
    // Capturing again from this same view, as when a second button goes down, must not end the
    // drag; losing capture to another window must.
    if (new_owner != this) manipulator_.reset();
}

}  // namespace lib3d
