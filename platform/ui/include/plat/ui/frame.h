#pragma once
// The docking frame of the windowing layer: a top-level window over QMainWindow with a menu
// bar, toolbars, a status bar of separator panes and one client window in the middle.
//
// Menus and toolbars are built from item tables; every command keeps its id as the object
// name of its action (and of its toolbar button), so tests find commands by id. Choosing a
// command sends WM_COMMAND (id, 0) to the frame's WindowProc. Before a popup opens, and
// whenever UpdateCommandStates runs, the frame's OnUpdateCmdUI is asked about each command
// (enable, check); OnShowPopupMenu may then add or remove items of that popup.
//
// Popup menus at a screen point (TrackPopupMenu) run modally; a test hook answers them
// instead, seeing every item with its state.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plat/ui/wnd.h"

class QMainWindow;
class QMenu;
class QAction;

// One item of a menu table: a command (id, text), a separator (id 0, no text), or a popup
// (children; its id is 0).
struct MenuItem {
    MenuItem() = default;
    MenuItem(UINT id_, std::string text_, std::vector<MenuItem> popup_ = {})
        : id(id_), text(std::move(text_)), popup(std::move(popup_)) {}
    UINT id = 0;
    std::string text;
    std::vector<MenuItem> popup;
    bool separator() const { return id == 0 && text.empty() && popup.empty(); }
};

// The update request for one command. A disabled command may say why (SetReason): the text
// becomes the tip of its menu item and is added to the tip of its toolbar button.
class CCmdUI {
public:
    UINT m_nID = 0;
    void Enable(BOOL on = TRUE) { m_enabled = on != 0; }
    void SetCheck(int check = 1) { m_checked = check != 0; }
    void SetRadio(BOOL on = TRUE) { m_checked = on != 0; }
    void SetReason(std::string why) { m_reason = std::move(why); }
    bool enabled() const { return m_enabled; }
    bool checked() const { return m_checked; }
    const std::string& reason() const { return m_reason; }

private:
    bool m_enabled = true;
    bool m_checked = false;
    std::string m_reason;
};

// A popup of the menu bar about to be shown: its items can be looked at and changed.
class CMFCPopupMenu {
public:
    explicit CMFCPopupMenu(QMenu* menu) : m_menu(menu) {}
    bool HasItem(UINT id) const;
    // Inserts a command before the item with id `before` (at the end when there is none).
    void InsertItemBefore(UINT before, UINT id, const char* text);
    void InsertSeparatorBefore(UINT before);
    // Removes the commands with that id and the separators inserted by InsertSeparatorBefore.
    void RemoveItem(UINT id);
    void RemoveInsertedSeparators();
    // Makes the item `id` carry a submenu with those items.
    void SetSubMenu(UINT id, const std::vector<MenuItem>& items);

private:
    QMenu* m_menu;
};

class CFrameWndEx : public CWnd {
public:
    CFrameWndEx();
    ~CFrameWndEx() override;

    // The top-level frame window (QMainWindow) with its title; WS_VISIBLE shows it.
    BOOL CreateFrame(const char* className, const char* title, DWORD style, const RECT& rect,
                     CWnd* parent);

    // Menu bar from a table of top-level popups; replaces the previous one.
    void SetMenuBar(const std::vector<MenuItem>& popups);
    int MenuBarCount() const;  // top-level items
    // The width the menu bar needs to show all its top-level items on one line.
    int MenuBarWidthHint() const;
    // Appends a top-level popup; returns its position.
    int AppendMenuPopup(const char* caption, const std::vector<MenuItem>& items);
    // Removes the top-level items from position `first` on.
    void RemoveMenuPopupsFrom(int first);
    // Grays (flags 1) or changes the text of a command anywhere in the menu bar by position
    // of its top-level popup and item.
    void ModifyPopupItem(int popupPosition, int itemIndex, UINT id, const char* text, bool gray);

    // A toolbar of command buttons; buttons draw the pictures the painter gives (16 x 16
    // surface for the command id). Returns FALSE when barId is in use.
    // The tip function gives each button's tooltip (and text).
    using ButtonPainter = std::function<void(UINT id, CDC& dc, const RECT& box)>;
    using ButtonTip = std::function<std::string(UINT id)>;
    BOOL AddToolBar(UINT barId, const char* title, const std::vector<UINT>& commands,
                    ButtonPainter painter = {}, ButtonTip tip = {});
    // Style bits of a toolbar button: 0x40000 disabled, 0x20000 pressed. FALSE: no such button.
    BOOL SetButtonStyle(UINT barId, UINT id, UINT style);
    UINT GetButtonStyle(UINT barId, UINT id) const;
    // Ids of the buttons of a toolbar in order.
    std::vector<UINT> ToolBarCommands(UINT barId) const;

    // The status bar: panes of fixed widths, the last may be wide; pane texts.
    CWnd* StatusBar();
    void SetStatusPanes(const std::vector<int>& widths);
    int StatusPaneCount() const;
    int StatusPaneWidth(int pane) const;
    void SetStatusPaneText(int pane, const char* text);
    CString GetStatusPaneText(int pane) const;
    // Width a pane needs to show text whole (its frame included).
    int StatusTextWidth(const char* text) const;

    // Makes `window` (a child of this frame) fill the area left by the bars.
    void SetClientWindow(CWnd* window);
    // The free client rectangle left by the bars, in frame client coordinates.
    void GetFreeClientRect(LPRECT rect) const;

    // Asks OnUpdateCmdUI about every command of the menu bar and the toolbars and applies
    // the answers (menu enabled and check state, toolbar disabled and pressed style).
    void UpdateCommandStates();
    // Enabled and checked state as last applied (menu bar first, then toolbars).
    bool IsCommandEnabled(UINT id) const;
    bool IsCommandChecked(UINT id) const;
    // Why the command is disabled, as last applied (empty when enabled or not said).
    std::string CommandReason(UINT id) const;
    // Runs a command as the user would (FALSE when it is disabled or unknown).
    BOOL TriggerCommand(UINT id);

    // Modal popup at a screen point. Items are asked through OnUpdateCmdUI unless `states`
    // gives them (id -> CCmdUI). Returns the id chosen, 0 for none; with TPM_RETURNCMD-like
    // behaviour: the command is not sent.
    UINT TrackPopupMenu(const std::vector<MenuItem>& items, CPoint screen,
                        const std::function<void(CCmdUI&)>& update);

    // The look: a style of the layer by index (0 plain, 1 flat, 2 classic, 3 blue, 4 black,
    // 5 aqua, 6 silver); an unknown index changes nothing and gives false.
    static bool ApplyStyle(int index);

protected:
    virtual void OnUpdateCmdUI(CCmdUI* cmd);
    virtual void OnShowPopupMenu(CMFCPopupMenu* popup);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Flags of CMenu::GetMenuState.
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_CHECKED = 0x0008;

// The menu bar of a frame seen as a menu: its top-level items and the state of a command as
// the frame last applied it. It holds the frame, not a copy; a null frame has no items.
class CMenu {
public:
    explicit CMenu(CFrameWndEx* frame = nullptr) : m_frame(frame) {}
    UINT GetMenuItemCount() const {
        return m_frame ? static_cast<UINT>(m_frame->MenuBarCount()) : 0u;
    }
    // MF_GRAYED and MF_CHECKED of a command of the menu bar (flags MF_BYCOMMAND).
    UINT GetMenuState(UINT id, UINT flags = MF_BYCOMMAND) const {
        (void)flags;
        if (!m_frame) return 0;
        return (m_frame->IsCommandEnabled(id) ? 0u : MF_GRAYED) |
               (m_frame->IsCommandChecked(id) ? MF_CHECKED : 0u);
    }
    CFrameWndEx* Frame() const { return m_frame; }

private:
    CFrameWndEx* m_frame;
};

// The ribbon of a frame: made, never shown as a window; it keeps the look it was given.
class CMFCRibbonBar {
public:
    void SetWindows7Look(BOOL on) { m_windows7 = on != 0; }
    BOOL IsWindows7Look() const { return m_windows7 ? TRUE : FALSE; }

private:
    bool m_windows7 = false;
};

namespace plat::ui {
struct PopupItemState {
    UINT id;
    std::string text;
    bool enabled;
    bool checked;
    int depth;  // 0 top level of the popup, 1 in a submenu ...
    std::string reason;  // why a disabled item is off (its tip)
};
struct PopupMenuRequest {
    CPoint screen;
    std::vector<PopupItemState> items;
};
// Test hook: answers TrackPopupMenu with the id to choose (0 for none).
using PopupMenuHook = std::function<UINT(const PopupMenuRequest&)>;
void SetPopupMenuHook(PopupMenuHook hook);
}  // namespace plat::ui
