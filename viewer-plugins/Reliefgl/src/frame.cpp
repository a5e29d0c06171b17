// lib3d::Frame: the relief window, its commands and status texts.
#include "reliefgl/frame.h"

#include <boost/bind/bind.hpp>
#include <algorithm>
#include <sstream>

#include "HelpSystem.h"
#include "LibAllMgr.h"
#include "ReliefStrings.h"
#include "ResourceStrings.h"
#include "ViewerPlacement.h"
#include "reliefgl/open_file_dlg.h"
#include "reliefgl/palette_editor.h"
#include "reliefgl/tool_window.h"
#include "reliefgl/view.h"
#include "plat/files.h"
#include "plat/module.h"
#include "plat/resources.h"
#include "plat/ui/controls.h"

using namespace reliefgl;

namespace lib3d {

namespace {

// Runs the relief window as one shared frame per module: menu, tool bar and shortcut commands meet
// in OnCommand and go on to the view, the palette editor or the tool window. Creation has a fixed
// order: WM_CREATE installs the bars, then create() makes the view, then the two dialogs that keep
// a pointer to it. When a file is opened the height grid goes in before the texture, because the
// texture is checked against the grid the view holds. The pointer is set once creation has
// succeeded and cleared by the destructor.
Frame* g_frame = nullptr;

bool Russian() {
    return plat::UiLanguage() == plat::kLangRussian;
}

struct Command {
    unsigned id;
    const char* en;
    const char* ru;
    // Text for the menu entry only; the keys that act are bound separately in OnCreate, so a
    // changed shortcut needs both places and the tips.
    const char* keys;
    const char* tipEn;
    const char* tipRu;
};
// The tool bar's order.
const Command kTools[] = {
    {kCmdOpen, "Open", "Открыть", "Ctrl+O", "Open file ( Ctrl+O )", "Открыть файл ( Ctrl+O )"},
    {kCmdZoomIn, "Zoom In", "Увеличение", "Ctrl+3", "Zoom In ( Ctrl+3 ), ( + )",
     "Увеличение ( Ctrl+3 ), ( + )"},
    {kCmdZoomOut, "Zoom Out", "Уменьшение", "Ctrl+4", "Zoom Out ( Ctrl+4 ), ( - )",
     "Уменьшение ( Ctrl+4 ), ( - )"},
    {kCmdPointer, "Pointer", "Указатель", "Ctrl+W", "Pointer ( Ctrl+W )", "Указатель ( Ctrl+W )"},
    {kCmdPalette, "Palette", "Палитра", "Ctrl+L", "Palette ( Ctrl+L )", "Палитра ( Ctrl+L )"},
    {kCmdTools, "Tools", "Инструменты", "Ctrl+T", "Tools ( Ctrl+T )", "Инструменты ( Ctrl+T )"},
    {kCmdHelp, "Help", "Помощь", "", "Help ( Ctrl+Z )", "Помощь ( Ctrl+Z )"},
};

const Command& Find(unsigned id) {
    for (const Command& c : kTools)
        if (c.id == id) return c;
    // An unknown id falls back to the Open entry, so the returned reference is valid for any id.
    return kTools[0];
}

plat::ui::MenuEntry Item(unsigned id) {
    const Command& c = Find(id);
    return {id, std::string(Russian() ? c.ru : c.en) + " \t" + c.keys};
}

std::string Str(unsigned id) {
    return GetResourceString(plat::ThisModule(), static_cast<int>(id)).GetString();
}

template <class T>
std::string StreamText(T value) {
    // The stream's default format keeps at most six significant digits and drops trailing zeros:
    // 50.0f becomes "50", where std::to_string would give "50.000000".
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

Frame::Frame(bool destroyOnClose) : destroy_on_close_(destroyOnClose) {}

Frame::~Frame() {
    RemoveOpenViewer(this);
    // Both dialogs were given the bare view pointer, so they are released here, before any member
    // (the view's owner included) is destroyed.
    palette_editor_.reset();
    tool_window_.reset();
    if (g_frame == this) g_frame = nullptr;
}

Frame* Frame::existing() {
    return g_frame;
}

Frame* Frame::make(CWnd*) {
    if (g_frame) return g_frame;
    auto* frame = new Frame(false);
    // g_frame stays null when creation fails, so a later call tries again from the start.
    if (!frame->create()) {
        delete frame;
        return nullptr;
    }
    g_frame = frame;
    return frame;
}

bool Frame::create() {
    // WM_CREATE runs OnCreate inside this call, so bars_installed_ already tells whether the bars
    // went in.
    if (!Create("Frame", Str(kStrTitle).c_str(), WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 480), nullptr, 0) ||
        !GetWidget() || !bars_installed_)
        return false;
    // A viewer of its own: it opens where the next viewer would, cascaded from the newest one
    // and clear of the master panel.
    const RECT at = NextViewerRect(SIZE{640, 480});
    // Only the position is taken from the rectangle; SWP_NOSIZE makes the zero width and height
    // count for nothing.
    SetWindowPos(nullptr, at.left, at.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    AddOpenViewer(this);
    if (HICON icon = LoadIcon(plat::ThisModule(), kIconTool)) SetIcon(icon, TRUE);
    SetWindowText(Str(kStrTitle).c_str());
    view_ = View::make(this, {}, 0, 0, CRect(0, 0, 640, 400));
    // view_owner_ holds the ownership, while view_ is the plain pointer the handlers test and use.
    view_owner_.reset(view_);
    bars_.SetClient(view_);
    view_->set_cursor_notify(boost::bind(&Frame::on_cursor_notify, this, boost::placeholders::_1,
                                         boost::placeholders::_2));
    // With 256 white entries every height gets the same colour, so an untextured surface shows its
    // shape by lighting alone until another palette is set.
    view_->set_palette(std::vector<unsigned long>(256, 0xFFFFFF));
    auto editor = std::make_unique<C3DPaletteExDlg>(this, view_);
    // A dialog that cannot be created is dropped and its member stays null; the handlers test for
    // that, and the frame still opens without it.
    if (editor->Create(this)) set_palette_editor(std::move(editor));
    auto tools = std::make_unique<CToolWinDlg>(this, view_);
    if (tools->Create(this)) set_tool_window(std::move(tools));
    return true;
}

LRESULT Frame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) return OnCreate();
    return CWnd::WindowProc(message, wParam, lParam);
}

int Frame::OnCreate() {
    // By the WM_CREATE convention -1 stops the window's creation, so Create fails and create()
    // returns false.
    if (!bars_.Install(this)) return -1;
    bars_installed_ = true;
    const bool ru = Russian();
    bars_.AddMenu(ru ? "Файл" : "File", {Item(kCmdOpen), {0, ""},
                                         {kCmdExit, std::string(ru ? "Выход" : "Exit") + " \tAlt+F4"}});
    bars_.AddMenu(ru ? "Режим" : "Mode", {Item(kCmdZoomIn), Item(kCmdZoomOut)});
    bars_.AddMenu(ru ? "Анализ" : "Analysis", {Item(kCmdPointer)});
    bars_.AddMenu(ru ? "Изображение" : "Image", {Item(kCmdPalette)});
    bars_.AddMenu(ru ? "Инструменты" : "Tools", {Item(kCmdTools)});
    // The command id is also the id of the button's "PNG" picture, so renumbering a command means
    // renumbering its picture.
    for (const Command& c : kTools)
        bars_.AddToolButton(c.id, LoadIcon(plat::ThisModule(), "PNG", c.id), ru ? c.tipRu : c.tipEn);
    bars_.SetToolBarTitle(Str(kStrTitle));
    const std::pair<plat::ui::Shortcut, unsigned> keys[] = {
        {{'O', true}, kCmdOpen},       {{'3', true}, kCmdZoomIn},   {{'+', false, true}, kCmdZoomIn},
        {{'4', true}, kCmdZoomOut},    {{'-', false, true}, kCmdZoomOut},
        {{'W', true}, kCmdPointer},    {{'L', true}, kCmdPalette},  {{'T', true}, kCmdTools},
        {{'Z', true}, kCmdHelp},
    };
    for (const auto& [key, id] : keys) bars_.AddShortcut(key, id);

    help_path_ = ReliefHelpPage(help::kViewer3D);
    if (!plat::FileExists(help_path_)) ToolBarEnableButton(kCmdHelp, 0);
    return 0;
}

BOOL Frame::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
        case kCmdOpen: OnFileOpen(); return TRUE;
        case kCmdZoomIn: OnButtonPlus(); return TRUE;
        case kCmdZoomOut: OnButtonMinus(); return TRUE;
        case kCmdPointer: OnButtonCursor(); return TRUE;
        case kCmdHelp: OnButtonHelp(); return TRUE;
        case kCmdPalette: OnButtonHist(); return TRUE;
        case kCmdTools: OnButtonTools(); return TRUE;
        // Exit goes through WM_CLOSE so that OnClose alone decides between hiding and destroying.
        case kCmdExit: SendMessage(WM_CLOSE); return TRUE;
        default: return CWnd::OnCommand(wParam, lParam);
    }
}

void Frame::ToolBarEnableButton(int id, int enable) {
    const UINT style = bars_.GetButtonStyle(static_cast<UINT>(id));
    // Only the disabled bit changes; the other style bits, the pressed mark among them, are read
    // first and written back.
    bars_.SetButtonStyle(static_cast<UINT>(id), enable ? style & ~TBBS_DISABLED : style | TBBS_DISABLED);
}

int Frame::ToolBarIsButtonEnabled(int id) {
    return (bars_.GetButtonStyle(static_cast<UINT>(id)) & TBBS_DISABLED) ? 0 : 1;
}

void Frame::ToolBarPressButton(int id, int press) {
    const UINT style = bars_.GetButtonStyle(static_cast<UINT>(id));
    bars_.SetButtonStyle(static_cast<UINT>(id), press ? style | TBBS_PRESSED : style & ~TBBS_PRESSED);
}

int Frame::ToolBarIsButtonPressed(int id) {
    return (bars_.GetButtonStyle(static_cast<UINT>(id)) & TBBS_PRESSED) ? 1 : 0;
}

void Frame::set_palette_editor(std::unique_ptr<C3DPaletteExDlg> editor) {
    palette_editor_ = std::move(editor);
}

void Frame::set_tool_window(std::unique_ptr<CWnd> tools) {
    tool_window_ = std::move(tools);
}

void Frame::set_origin(std::size_t x, std::size_t y, std::size_t divisor) {
    origin_x_ = x;
    origin_y_ = y;
    divisor_ = divisor;
}

void Frame::set_status_text(const std::string& text) {
    bars_.SetStatusText(0, text);
}

// The flag is not used. The call lays out the parts the other methods fill: 0 zoom, 1 cursor
// position, 2 height.
void Frame::show_progress_3D(bool) {
    bars_.SetStatusParts({50, 200, 300, -1});
}

ReadStatus Frame::set_matrix(const std::string& path, std::size_t stepX, std::size_t stepY) {
    HeightGrid grid;
    const ReadStatus status = ReadHeightGrid(path, stepX, stepY, grid);
    // The raster was read into a local grid, so a failure leaves the view's surface, texture and
    // origin as they were.
    if (status != ReadStatus::ok) return status;
    set_matrix(grid.heights, grid.width, grid.height);
    // The cursor text then counts grid nodes: with stepX 4, node 10 shows as 10 although its
    // sample came from raster column 40.
    set_origin(0, 0, 1);
    return status;
}

void Frame::set_matrix(std::vector<float>& heights, std::size_t width, std::size_t height) {
    // Dividing instead of multiplying avoids overflow in width * height, and the zero test must
    // come before it. For width 4 and height 3, 12 heights pass (12 / 4 = 3) and 11 are refused
    // (11 / 4 = 2).
    if (!view_ || width == 0 || height == 0 || heights.size() / width < height) return;
    if (ToolBarIsButtonEnabled(kCmdPointer)) ToolBarPressButton(kCmdPointer, 0);
    show_progress_3D(true);
    // A texture of another size than the new grid goes.
    if (texture_width_ != 0 && (texture_width_ != width || texture_height_ != height)) {
        // This has to precede the new grid. An old 100 x 100 texture has words enough for a 50 x
        // 50 grid and would be laid over it with the wrong row length.
        view_->set_color_matrix({});
        texture_width_ = texture_height_ = 0;
    }
    view_->set_matrix(heights, width, height);
    // The percentage is the inverse of the visible extent: an extent of 2.0 gives 1 / 2 * 100 =
    // 50.
    show_zoom(StreamText(1.0f / view_->orthographic_extent * 100.0f));
}

ReadStatus Frame::set_color_matrix(const std::string& red, const std::string& green,
                                   const std::string& blue, std::size_t stepX, std::size_t stepY,
                                   int component) {
    Texture texture;
    const ReadStatus status = ReadTexture(red, green, blue, stepX, stepY, component, texture);
    if (status != ReadStatus::ok) return status;
    // The steps must give the same size as the current grid: a raster 1000 columns wide fits a
    // 250-column grid only with stepX 4. A missing view is reported as size_mismatch too.
    return set_color_matrix(texture.words, texture.width, texture.height) ? status
                                                                           : ReadStatus::size_mismatch;
}

bool Frame::set_color_matrix(std::vector<unsigned long>& colours, std::size_t width,
                             std::size_t height) {
    if (!view_ || width != view_->get_width() || height != view_->get_height() ||
        colours.size() < width * height)
        return false;
    view_->set_color_matrix(colours);
    // The size is remembered for set_matrix, which uses it to decide whether the texture fits the
    // next grid; 0 means no texture.
    texture_width_ = width;
    texture_height_ = height;
    return true;
}

void Frame::show_zoom(const std::string& percent) {
    set_status_text(percent + "%");
}

void Frame::OnButtonPlus() {
    if (!view_) return;
    view_->zoom(true);
    show_zoom(std::to_string(zoom_percent(view_->get_zoom_step())));
}

void Frame::OnButtonMinus() {
    if (!view_) return;
    view_->zoom(false);
    show_zoom(std::to_string(zoom_percent(view_->get_zoom_step())));
}

void Frame::OnButtonCursor() {
    if (!view_) return;
    // The pressed mark decides: a button not pressed in enters (or leaves) pointer mode.
    if (!ToolBarIsButtonPressed(kCmdPointer)) {
        ToolBarPressButton(kCmdPointer, 1);
        // The mode is asked separately because set_matrix releases the button's mark without
        // changing the mode itself.
        if (view_->get_manipulator_type() != navigate) {
            view_->set_manipulator_type(navigate);
            view_->set_cursor(no_cursor, no_cursor);
        } else {
            view_->set_manipulator_type(pointer);
            view_->set_cursor(view_->get_width() / 2, view_->get_height() / 2);
        }
    } else {
        ToolBarPressButton(kCmdPointer, 0);
        view_->set_manipulator_type(navigate);
        view_->set_cursor(no_cursor, no_cursor);
        // on_cursor_notify ignores no_cursor, so the last position and height would stay on
        // display if they were not cleared here.
        bars_.SetStatusText(1, "");
        bars_.SetStatusText(2, "");
    }
}

void Frame::on_cursor_notify(std::size_t x, std::size_t y) {
    if (x == no_cursor || y == no_cursor) return;
    // A divisor of 0 counts as 1. With divisor 4 and origin 100, column 42 shows as 42 / 4 + 100 =
    // 110, the division truncating.
    const std::uint64_t d = divisor_ ? divisor_ : 1;
    bars_.SetStatusText(1, std::to_string(x / d + origin_x_) + ", " + std::to_string(y / d + origin_y_));
    // The height is not passed in but read from the view, so the view has to update cursor_height
    // before it notifies.
    bars_.SetStatusText(2, StreamText(view_ ? view_->cursor_height : 0.0f));
}

void Frame::OnButtonHelp() {
    ShowHelpPage(help_path_);
}

void Frame::OnButtonHist() {
    if (palette_editor_) palette_editor_->Show();
}

void Frame::OnButtonTools() {
    if (tool_window_) tool_window_->ShowWindow(SW_SHOW);
}

void Frame::OnClose() {
    // A frame that is only hidden comes back without a surface until the next grid or texture
    // arrives.
    if (view_) view_->delete_surface();
    if (palette_editor_ && palette_editor_->IsWindowVisible()) palette_editor_->Hide();
    if (tool_window_) tool_window_->ShowWindow(SW_HIDE);
    if (destroy_on_close_)
        DestroyWindow();
    else
        ShowWindow(SW_HIDE);
}

void Frame::OnFileOpen() {
    COpenFileDlg dlg(this);
    if (dlg.DoModal() != IDOK) return;
    // A relief that fails ends the command before the texture is touched.
    if (set_matrix(dlg.m_reliefPath, dlg.m_factorX, dlg.m_factorY) != ReadStatus::ok) return;
    if (!dlg.m_textureOn) return;
    if (dlg.m_singleFile)
        set_color_matrix(dlg.m_texturePath, dlg.m_texturePath, dlg.m_texturePath, dlg.m_factorX,
                         dlg.m_factorY, dlg.m_component);
    else
        set_color_matrix(dlg.m_redPath, dlg.m_greenPath, dlg.m_bluePath, dlg.m_factorX,
                         dlg.m_factorY, dlg.m_component);
}

// Repeated calls show the same frame again, hidden or not, for as long as it exists; null means it
// could not be created.
void* Open3DViewer() {
    Frame* frame = Frame::make(nullptr);
    if (!frame) return nullptr;
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    return frame;
}

}  // namespace lib3d
