#pragma once
// lib3d::View: the child window that draws a height grid as a lit, coloured 3-D surface with
// fixed-function OpenGL and lets the user pan, turn, zoom and point at it.
//
// The grid (row-major floats) is compiled into display list 1 whenever grid, texture or
// palette change; a paint replays the list under the camera (pan, tilt about x, azimuth
// about z, orthographic extent from the zoom step) and draws the cursor lines. Scene units:
// the grid's longer side spans one unit, its height range spans the vertical scale, from
// -0.5 upwards; grid row 0 lies towards +y, so seen from above (tilt 0, azimuth 0) the grid
// shows as an image does, row 0 at the top and column 0 on the left. Picking and the cursor
// lines work in grid columns and rows. Mouse drags go through manipulators: left pans (navigate) or places the
// cursor (pointer), right turns.
//
// Guards: an empty or short grid is not taken (the old one stays); a texture with fewer
// words than nodes is not used; a flat grid draws with palette entry 0 and no exaggeration;
// an empty palette draws the cursor in red, green and blue. Without an OpenGL context (the
// warning was shown) the view keeps its state and draws nothing. UI thread only.
#include <boost/function.hpp>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "plat/gl/context.h"
#include "plat/ui/wnd.h"
#include "reliefgl/manipulator.h"

namespace lib3d {

enum ManipulatorType : std::int32_t { navigate = 0, pointer = 1 };

constexpr std::size_t no_cursor = ~std::size_t(0);

// The zoom table: steps ..., -3, -2, 1, 2, 3, ... (never -1 or 0).
int next_zoom_step(int step, bool in);
float zoom_extent(int step);
int zoom_percent(int step);

class View : public CWnd {
public:
    View();
    // Takes the grid but compiles nothing: no surface is drawn until set_matrix or
    // set_color_matrix.
    View(const std::vector<float>& heights, std::size_t width, std::size_t height);
    ~View() override;

    // Registers the window class once, creates the view as a visible child window.
    static View* make(CWnd* parent, const std::vector<float>& heights, std::size_t width,
                      std::size_t height, const CRect& rect);
    static const char* p_class_name_;

    void set_matrix(const std::vector<float>& heights, std::size_t width, std::size_t height);
    void set_color_matrix(const std::vector<unsigned long>& texture);
    void set_palette(const std::vector<unsigned long>& palette);
    std::vector<unsigned long> get_palette() const { return palette_; }
    void set_bgColor(unsigned long colour);
    unsigned long get_bgColor() const { return background_; }
    void set_scaleZ(float factor);
    float get_scaleZ() const { return scale_z_; }
    // Reads the light from a record laid out as the tool window's light settings: 32-bit
    // integers at byte offsets 12 (azimuth), 16 (angle from the vertical), 24, 28 and 32
    // (ambient, diffuse and specular percent).
    void set_lightPos(void* settings);
    void get_light(float direction[3], float intensities[3]) const;
    void set_pan(double x, double y);
    void get_pan(double& x, double& y) const;
    void set_rotation(double tilt, double azimuth);
    void get_rotation(double& tilt, double& azimuth) const;
    void zoom(bool in);
    int get_zoom_step() const { return zoom_step_; }
    void set_cursor(std::size_t x, std::size_t y);
    void get_cursor(std::size_t& x, std::size_t& y) const;
    std::size_t get_width() const { return width_; }
    std::size_t get_height() const { return height_; }
    void screen_to_cursor(double x, double y);
    void set_cursor_notify(boost::function2<void, std::size_t, std::size_t> callback);
    void set_manipulator_type(ManipulatorType type) { manipulator_type_ = type; }
    ManipulatorType get_manipulator_type() const { return manipulator_type_; }
    static void notify_dummy(std::size_t, std::size_t) {}
    // Deletes display list 1 (the frame's close): no surface is drawn until the next grid or
    // texture arrives.
    void delete_surface();
    bool has_surface() const { return list_compiled_; }
    bool has_context() const { return context_.Valid(); }
    // The frame of the last paint, top row first, 0x00BBGGRR.
    std::vector<std::uint32_t> last_frame(int& width, int& height) const {
        return context_.LastFrame(width, height);
    }
    bool has_manipulator() const { return manipulator_ != nullptr; }

    // Read directly by the frame.
    float orthographic_extent = 2.0f;
    float cursor_height = 0.0f;
    int zoom_percent_value = 50;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override { OnLButtonUp(flags, point); }
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnCaptureChanged(CWnd* new_owner);
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;

protected:
    void DrawScene();

private:
    int OnCreate();
    void redraw();
    void replace_manipulator(Manipulator* m);
    void take_grid(const std::vector<float>& heights, std::size_t width, std::size_t height);
    void compile();
    void render();

    plat::gl::Context context_;
    std::vector<float> heights_;
    std::vector<unsigned long> texture_;
    std::vector<unsigned long> palette_;
    std::size_t width_ = 0, height_ = 0;
    float minimum_ = 0, maximum_ = 0;
    float pan_x_ = 0, pan_y_ = 0;
    float tilt_ = 45, azimuth_ = 45;
    int zoom_step_ = -2;
    std::unique_ptr<Manipulator> manipulator_;
    ManipulatorType manipulator_type_ = navigate;
    std::size_t cursor_x_ = no_cursor, cursor_y_ = no_cursor;
    boost::function2<void, std::size_t, std::size_t> cursor_notify_;
    std::array<int, 4> viewport_{0, 0, 0, 0};
    std::array<double, 16> projection_{};
    std::array<double, 16> modelview_{};
    float scale_z_ = 1.0f;
    unsigned long background_ = 0x7F7F7F;
    float light_[3] = {0, 0, 1};
    float ambient_ = 0.3f, diffuse_ = 0.7f, specular_ = 0.2f;
    bool list_compiled_ = false;
};

}  // namespace lib3d
