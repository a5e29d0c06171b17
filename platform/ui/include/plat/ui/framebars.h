#pragma once
// The bars of a frame window: a menu bar, a tool bar and a status bar laid out around one
// client window that fills the rest of the frame.
//
// Menu items, tool buttons and shortcuts send WM_COMMAND (id, 0) to the frame. Tool buttons
// carry the style bits TBBS_DISABLED (greyed, no command) and TBBS_PRESSED (shown pushed in);
// their windows have the command id as their control id, like the menu actions. The status
// bar shows parts whose right edges are given in pixels (-1: up to the bar's right end).
#include <memory>
#include <string>
#include <vector>

#include "plat/ui/wnd.h"

constexpr UINT TBBS_PRESSED = 0x0004;
constexpr UINT TBBS_DISABLED = 0x0400;

namespace plat::ui {

struct MenuEntry {
    UINT id;           // 0: a separator
    std::string text;  // "Open \tCtrl+O": the text after a tab is the shortcut shown
};

// A key that sends a command: a character key ('A'-'Z', '0'-'9') with or without Ctrl, or
// the numeric keypad's '+' and '-'.
struct Shortcut {
    char key;
    bool ctrl = false;
    bool keypad = false;
};

class FrameBars {
public:
    // Lays frame's client area out; false when the frame has no window.
    bool Install(CWnd* frame);
    FrameBars();
    ~FrameBars();
    FrameBars(const FrameBars&) = delete;
    FrameBars& operator=(const FrameBars&) = delete;

    void AddMenu(const std::string& caption, const std::vector<MenuEntry>& items);
    void AddToolButton(UINT id, HICON icon, const std::string& tooltip);
    void SetToolBarTitle(const std::string& title);
    void AddShortcut(const Shortcut& key, UINT id);
    // The window shown between the tool bar and the status bar (a child of the frame).
    void SetClient(CWnd* client);

    // Style bits of the button with that command id (0 when there is none).
    UINT GetButtonStyle(UINT id) const;
    void SetButtonStyle(UINT id, UINT style);

    void SetStatusParts(const std::vector<int>& rightEdges);
    int StatusPartCount() const;
    void SetStatusText(int part, const std::string& text);
    std::string StatusText(int part) const;
    // Right edge of a part in pixels relative to the bar (after layout).
    int StatusPartRight(int part) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace plat::ui
