#pragma once
// CWnd: a window of the windowing layer. It adapts one Qt widget; its HWND is an opaque
// number that stays unique for the life of the process, so a stale handle is simply
// no longer a window.
//
// Messages go to the virtual WindowProc on the UI thread. A window's message map is
// either an override of WindowProc or handlers registered with OnMessage/OnCommandId;
// the default WindowProc calls the registered handlers and the virtual On... members.
#include <functional>
#include <memory>

#include "plat/mfc/cstring.h"
#include "plat/mfc/geometry.h"
#include "plat/ui/messages.h"
#include "plat/wintypes.h"

class QWidget;
class CDC;
struct HICON__;
using HICON = HICON__*;
class CFont;
class CWnd;

namespace plat::ui {
class WindowState;
}

class CWnd {
public:
    CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    // Destroys the window if it still exists.
    virtual ~CWnd();

    // A plain child or top-level window that paints through OnPaint and receives mouse,
    // key and size messages. className is what FindWindow matches.
    virtual BOOL Create(const char* className, const char* windowName, DWORD style,
                        const RECT& rect, CWnd* parent, UINT id);
    virtual BOOL DestroyWindow();

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    static CWnd* FromHandle(HWND hwnd);
    static CWnd* FromHandlePermanent(HWND hwnd) { return FromHandle(hwnd); }
    // The widget; null before Create and after DestroyWindow.
    QWidget* GetWidget() const;
    // Adapts an existing widget (which the window then owns unless it has a Qt parent).
    BOOL Attach(QWidget* widget);
    QWidget* Detach();
    // Makes this object the window of the dialog's control id (replacing the layer's own).
    BOOL SubclassDlgItem(UINT id, CWnd* parent);

    // Message dispatch.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    using MessageHandler = std::function<LRESULT(WPARAM, LPARAM)>;
    void OnMessage(UINT message, MessageHandler handler);
    // Handler of WM_COMMAND from control id with notification code (BN_CLICKED ...).
    void OnCommandId(UINT id, UINT code, std::function<void()> handler);

    // Queued to the window's thread; FALSE when hwnd is no window.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Runs directly on the window's thread; from another thread it waits until handled.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Sends message to every child control.
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Called on a control before its notification goes to the parent; TRUE consumes it.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void OnTimer(UINT_PTR id);
    virtual void OnPaint();
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnClose();
    virtual void OnDestroy();
    // Last call for the object after its window is gone; self-owning windows delete here.
    virtual void PostNcDestroy();
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    virtual void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    // A key press on a standard control (edit, combo box, list ...), before the control
    // handles it: WM_KEYDOWN with the virtual key, then WM_CHAR with the typed character
    // (lParam: repeat 1, flags word 1). TRUE consumes the press. Default FALSE.
    virtual BOOL OnKeyMessage(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void OnKeyUp(UINT ch, UINT repeat, UINT flags);
    virtual void OnHScroll(UINT code, UINT pos, CWnd* scrollBar);
    virtual void OnVScroll(UINT code, UINT pos, CWnd* scrollBar);

    // Window text and state (callable from any thread: they run on the UI thread).
    void SetWindowText(const char* text);
    void GetWindowText(CString& text) const;
    int GetWindowText(char* buffer, int maxCount) const;
    CString GetWindowText() const {
        CString s;
        GetWindowText(s);
        return s;
    }
    int GetWindowTextLength() const;
    // Returns TRUE when the window was disabled before.
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    // Returns TRUE when the window was visible before.
    BOOL ShowWindow(int cmdShow);
    BOOL IsWindowVisible() const;
    BOOL IsWindow() const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    // Without the window's own scroll bars.
    void GetClientRect(LPRECT rect) const;
    // The window's own scroll bars (style WS_HSCROLL, WS_VSCROLL; bar SB_HORZ or SB_VERT,
    // range 0..100 at first). Using a bar sends WM_HSCROLL or WM_VSCROLL with the code in the
    // low word of wParam and, for the thumb codes, the position in the high word; the thumb
    // stays where SetScrollPos put it, except while it is dragged. Without the bar: 0, nothing.
    int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
    int GetScrollPos(int bar) const;
    void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE);
    void GetScrollRange(int bar, int* minPos, int* maxPos) const;
    // Range, page and position together: the thumb is page / (max - min + 1) of the bar and the
    // position goes from min to max - page + 1. A page larger than the range hides the bar
    // (disables it with SIF_DISABLENOSCROLL). Returns the position.
    int SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask = SIF_ALL) const;
    // In screen coordinates.
    void GetWindowRect(LPRECT rect) const;
    void ClientToScreen(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const;
    void ScreenToClient(LPRECT rect) const;
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
    void UpdateWindow();
    // Draws the window and its children into dc (a DC with a surface), at the DC's origin, as
    // they would show on the screen.
    BOOL PrintClient(CDC* dc) const;
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    CWnd* GetParent() const;
    // Makes the window a child of parent (its position then counts in the parent's client
    // area), or a top-level window with a null parent; the window keeps its visibility.
    // Returns the previous parent.
    CWnd* SetParent(CWnd* parent);
    CWnd* GetTopLevelParent() const;
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;
    DWORD GetStyle() const { return m_style; }
    // Changes the style bits kept for the window (controls read them, e.g. SS_BITMAP);
    // TRUE when the style changed.
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    // The icon of the window's title bar (big) and of its small forms (small); returns the
    // previous icon of that size. The top-level window shows them.
    HICON SetIcon(HICON icon, BOOL bigIcon);
    HICON GetIcon(BOOL bigIcon) const;
    // The window's DC for drawing outside OnPaint; ReleaseDC frees it.
    CDC* GetDC();
    int ReleaseDC(CDC* dc);

    // Child controls by id (kept as the widgets' object names).
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int id);
    void SetDlgItemText(int id, const char* text);
    int GetDlgItemText(int id, CString& text) const;
    int GetDlgItemText(int id, char* buffer, int maxCount) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);
    int GetCheckedRadioButton(int firstId, int lastId) const;

    // Timers deliver WM_TIMER (wParam the id) to WindowProc, which calls OnTimer.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, void* reserved = nullptr);
    BOOL KillTimer(UINT_PTR id);

    int MessageBox(const char* text, const char* caption = nullptr, UINT type = 0);

    // A window of this process by class name and title (null matches any).
    static CWnd* FindWindow(const char* className, const char* windowName);
    const CString& GetClassName() const { return m_className; }

protected:
    // Connects a created widget to this object (handle, id, style, events).
    void bindWidget(QWidget* widget, CWnd* parent, UINT id, DWORD style);
    // Sends a control notification to the parent: WM_COMMAND (id, code) or WM_NOTIFY.
    void notifyParent(UINT code) const;
    LRESULT notifyParentEx(NMHDR* hdr) const;
    void setClassName(const char* name) { m_className = name; }
    // TRUE when OnMessage registered a handler for message.
    bool hasHandler(UINT message) const;

    DWORD m_style = 0;

private:
    friend class plat::ui::WindowState;
    std::unique_ptr<plat::ui::WindowState> m_state;
    CString m_className;
};

// Free forms taking handles; a handle that is no (longer a) window is refused safely.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsWindow(HWND hwnd);
HWND FindWindow(const char* className, const char* windowName);
BOOL DestroyWindow(HWND hwnd);
BOOL ReleaseCapture();

namespace plat::ui {
// Mouse input as the user gives it, through the toolkit's event delivery: message
// WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP or WM_MOUSEMOVE (keyFlags
// MK_LBUTTON while the left button is held)
// at a point of window's client area, to the child window under that point (the window itself
// when none). While a window has the capture it receives the input, at the same screen
// point. FALSE when window is no window.
BOOL SendMouseInput(CWnd* window, UINT message, CPoint client, UINT keyFlags = 0);
}  // namespace plat::ui
