#pragma once
// The windows of the master panel's button rows: CPnlButton (a flat button with an icon over
// its caption, posting WM_COMMAND with its id to its parent on a click), CPnlPressButton (the
// group button that stays down while its group is shown), CPnlAccelButton (the auto-repeating
// scroll arrow: while held over itself it posts 1038 (its id, step) every 10 ms with the step
// 1, 2, 3 ..., and a last step of 10 when released over itself), CToolDlg (the scrollable
// content of a row, owning any number of buttons) and CToolFrame (the framed row with its two
// arrows). A WM_COMMAND from a button travels up to the panel unchanged.
#include <memory>
#include <string>
#include <vector>

#include "plat/ui/dc.h"
#include "plat/ui/wnd.h"

constexpr UINT kMsgMouseLeft = WM_USER + 10;   // 1034
constexpr UINT kMsgHot = WM_USER + 11;         // 1035
constexpr UINT kMsgPressed = WM_USER + 12;     // 1036
constexpr UINT kMsgRelease = WM_USER + 13;     // 1037
constexpr UINT kMsgScroll = WM_USER + 14;      // 1038

class CPnlButton : public CWnd {
public:
    BOOL CreateIconButton(const char* caption, const RECT& rect, CWnd* parent, UINT id, HICON colour,
                          HICON grey, CFont* font);
    int State() const { return m_state; }  // 1 rest, 2 highlighted, 3 pressed
    CFont* CaptionFont() const { return m_font; }
    // The width the caption needs: its widest word (captions wrap at spaces) and the face's
    // margins, also when pressed.
    int CaptionWidth();

    void OnPaint() override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool Inside(CPoint p) const;
    void SetState(int state);
    void PaintFace(CDC& dc, bool sunken);
    std::string m_caption;
    HICON m_colour = nullptr, m_grey = nullptr;
    CFont* m_font = nullptr;
    int m_state = 1;
    bool m_down = false;
    bool m_announce = true;
};

class CPnlPressButton : public CPnlButton {
public:
    void SetIndex(int i) { m_index = i; }
    void SetPressed(bool down);
    bool IsPressed() const { return m_pressed; }

    void OnPaint() override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int m_index = 0;
    bool m_pressed = false;
};

class CPnlAccelButton : public CPnlButton {
public:
    BOOL CreateArrow(int direction, const RECT& rect, CWnd* parent, UINT id);
    // The triangle: tip first, then the two base corners, for the client size.
    static void ArrowPoints(int direction, int w, int h, POINT out[3]);

    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnTimer(UINT_PTR id) override;

private:
    int m_direction = -1;
    int m_repeat = 0;
};

class CToolDlg : public CWnd {
public:
    BOOL CreateContent(CWnd* frame);
    // Buttons are placed side by side from x 0; the content grows with them. A button is w
    // wide, or wider when its caption needs it.
    CPnlButton* AddToolButton(const char* caption, UINT id, HICON colour, HICON grey, int w, int h,
                              CFont* font);
    CPnlPressButton* AddPressButton(const char* caption, UINT id, HICON colour, HICON grey, int w,
                                    int h, CFont* font);
    int ContentWidth() const { return m_width; }
    int Count() const { return static_cast<int>(m_buttons.size()); }
    CPnlButton* Button(int i) const { return m_buttons[static_cast<size_t>(i)].get(); }
    int Position() const { return m_x; }
    void SetPosition(int x) { m_x = x; }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnMouseMove(UINT flags, CPoint point) override;

private:
    // Gives the new last button its width and moves the content's end past it.
    void Place(CPnlButton& b, int w, int h);
    std::vector<std::unique_ptr<CPnlButton>> m_buttons;
    int m_width = 0;
    int m_x = 2;
    int m_down = 0;
    CWnd* m_hot = nullptr;
    bool m_announce = true;
};

class CToolFrame : public CWnd {
public:
    // A row at y of the panel's client area, height h, arrows with the two ids.
    BOOL CreateRow(CWnd* panel, int y, int h, UINT leftId, UINT rightId);
    // After the contents: the arrows lie over them.
    void CreateArrows();
    void SetContent(CToolDlg* content);
    // Where the row's commands go (the panel); the parent when none is set.
    void SetCommandTarget(CWnd* target) { m_target = target; }
    CToolDlg* Content() const { return m_content; }
    void Relayout();
    CPnlAccelButton& LeftArrow() { return m_left; }
    CPnlAccelButton& RightArrow() { return m_right; }
    bool LeftShown() const { return m_leftShown; }
    bool RightShown() const { return m_rightShown; }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnMouseMove(UINT flags, CPoint point) override;

private:
    void Scroll(UINT arrow, int step);
    void ShowArrows(int x, int overhang);
    CWnd* m_panel = nullptr;
    CWnd* m_target = nullptr;
    CToolDlg* m_content = nullptr;
    CPnlAccelButton m_left, m_right;
    UINT m_leftId = 0, m_rightId = 0;
    int m_y = 0, m_h = 0;
    bool m_leftShown = false, m_rightShown = false;
    CWnd* m_hot = nullptr;
    bool m_announce = true;
    static constexpr int kArrow = 10, kMargin = 2;
};
