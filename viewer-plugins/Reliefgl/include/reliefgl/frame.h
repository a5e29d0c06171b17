#pragma once
// lib3d::Frame: the 3-D relief window. It holds the relief view between a menu, a tool bar
// and a status bar, reads the relief raster (and a texture) the open dialog names, and owns
// the palette editor and the tool window when they are given to it. One frame per process
// (make); closing it hides it and drops the view's surface until the next relief.
//
// Status parts (after the first relief): 0 the zoom, 1 the cursor column and row (divided by
// the divisor, plus the origin), 2 the height under the cursor. Only grids with rows and
// columns reach the view, and a texture only when it has the size of the grid. UI thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plat/ui/framebars.h"
#include "plat/ui/wnd.h"
#include "reliefgl/relief_reader.h"

class C3DPaletteExDlg;

namespace lib3d {

class View;

class Frame : public CWnd {
public:
    explicit Frame(bool destroyOnClose = false);
    ~Frame() override;

    // The single frame, created on the first call.
    static Frame* make(CWnd* parent);
    // The single frame when it exists (null otherwise).
    static Frame* existing();
    // Creates the window, its bars and the view (the work of make for one frame); false when
    // the window cannot be made.
    bool create();

    // Reads and loads a relief raster; the status of the reading.
    reliefgl::ReadStatus set_matrix(const std::string& path, std::size_t stepX, std::size_t stepY);
    // Loads a ready grid (ignored when it has no rows or columns or is too short).
    void set_matrix(std::vector<float>& heights, std::size_t width, std::size_t height);
    reliefgl::ReadStatus set_color_matrix(const std::string& red, const std::string& green,
                                          const std::string& blue, std::size_t stepX,
                                          std::size_t stepY, int component);
    // A ready texture of the grid's size; other sizes are refused (false).
    bool set_color_matrix(std::vector<unsigned long>& colours, std::size_t width, std::size_t height);
    void set_origin(std::size_t x, std::size_t y, std::size_t divisor);
    void set_status_text(const std::string& text);
    void show_progress_3D(bool);

    void ToolBarEnableButton(int id, int enable);
    int ToolBarIsButtonEnabled(int id);
    void ToolBarPressButton(int id, int press);
    int ToolBarIsButtonPressed(int id);

    // The auxiliary windows (created hidden, owned and destroyed with the frame).
    void set_palette_editor(std::unique_ptr<C3DPaletteExDlg> editor);
    void set_tool_window(std::unique_ptr<CWnd> tools);

    View* view() const { return view_; }
    CWnd* tool_window() const { return tool_window_.get(); }
    C3DPaletteExDlg* palette_editor() const { return palette_editor_.get(); }
    plat::ui::FrameBars& bars() { return bars_; }
    const std::string& help_path() const { return help_path_; }
    std::string status_text(int part) const { return bars_.StatusText(part); }

    void OnFileOpen();
    void OnButtonPlus();
    void OnButtonMinus();
    void OnButtonCursor();
    void OnButtonHelp();
    void OnButtonHist();
    void OnButtonTools();

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnClose() override;

private:
    int OnCreate();
    void on_cursor_notify(std::size_t x, std::size_t y);
    void show_zoom(const std::string& percent);

    std::string help_path_;
    bool destroy_on_close_;
    bool bars_installed_ = false;
    plat::ui::FrameBars bars_;
    View* view_ = nullptr;
    std::unique_ptr<View> view_owner_;
    std::unique_ptr<C3DPaletteExDlg> palette_editor_;
    std::unique_ptr<CWnd> tool_window_;
    std::uint64_t origin_x_ = 0;
    std::uint64_t origin_y_ = 0;
    std::uint64_t divisor_ = 0;
    std::size_t texture_width_ = 0, texture_height_ = 0;  // of the texture the view holds
};

// The tool entry: shows the single frame (created on the first call).
void* Open3DViewer();

}  // namespace lib3d
