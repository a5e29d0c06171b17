#include "PanelWindows.h"

#include <algorithm>

#include "plat/ui/controls.h"
#include "plat/ui/dc.h"
#include "plat/ui/messages.h"

namespace {

constexpr COLORREF kShadow = RGB(160, 160, 160);
constexpr COLORREF kLight = RGB(255, 255, 255);

void Edge(CDC& dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
    dc.FillSolidRect(r.left, r.top, r.right - r.left, 1, topLeft);
    dc.FillSolidRect(r.left, r.top, 1, r.bottom - r.top, topLeft);
    dc.FillSolidRect(r.left, r.bottom - 1, r.right - r.left, 1, bottomRight);
    dc.FillSolidRect(r.right - 1, r.top, 1, r.bottom - r.top, bottomRight);
}

// The cursor, given in from's client area, lies outside child's window rectangle.
bool OutsideOf(CWnd* from, CPoint p, CWnd* child) {
    if (!child || !child->IsWindow()) return true;
    from->ClientToScreen(&p);
    RECT r;
    child->GetWindowRect(&r);
    return p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom;
}

// The highlight chain of containers: a child announces itself (1035), the previous one is
// told to rest (1034), the announcement goes on up.
void ChainHot(CWnd* self, CWnd*& hot, LPARAM child) {
    CWnd* next = reinterpret_cast<CWnd*>(child);
    if (hot && hot != next && hot->IsWindow()) hot->SendMessage(kMsgMouseLeft);
    hot = next;
    if (CWnd* p = self->GetParent()) p->SendMessage(kMsgHot, 0, reinterpret_cast<LPARAM>(self));
}
void ChainMouse(CWnd* self, CWnd*& hot, bool& announce, CPoint point) {
    if (announce) {
        if (CWnd* p = self->GetParent()) p->SendMessage(kMsgHot, 0, reinterpret_cast<LPARAM>(self));
        announce = false;
    }
    if (hot && OutsideOf(self, point, hot)) {
        if (hot->IsWindow()) hot->SendMessage(kMsgMouseLeft);
        hot = nullptr;
    }
}
void ChainLeft(CWnd*& hot, bool& announce) {
    announce = true;
    if (hot && hot->IsWindow()) hot->SendMessage(kMsgMouseLeft);
    hot = nullptr;
}

}  // namespace

// ---- CPnlButton

BOOL CPnlButton::CreateIconButton(const char* caption, const RECT& rect, CWnd* parent, UINT id,
                                  HICON colour, HICON grey, CFont* font) {
    // Captions come from menu texts: the '&' of the mnemonic is not drawn ("&&" is one '&').
    m_caption.clear();
    for (const char* c = caption ? caption : ""; *c; ++c) {
        if (*c == '&' && c[1] != '&') continue;
        if (*c == '&') ++c;
        m_caption += *c;
    }
    m_colour = colour;
    m_grey = grey ? grey : colour;
    m_font = font;
    if (!Create("DarurPanelButton", m_caption.c_str(), WS_CHILD | WS_VISIBLE, rect, parent, id))
        return FALSE;
    return TRUE;
}

bool CPnlButton::Inside(CPoint p) const {
    RECT r;
    GetClientRect(&r);
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

int CPnlButton::CaptionWidth() {
    CClientDC dc(this);
    if (m_font) dc.SelectObject(m_font);
    int widest = 0;
    size_t start = 0;
    while (start <= m_caption.size()) {
        size_t end = m_caption.find_first_of(" \n", start);
        if (end == std::string::npos) end = m_caption.size();
        if (end > start)
            widest = std::max<int>(
                widest, dc.GetTextExtent(m_caption.c_str() + start, static_cast<int>(end - start)).cx);
        start = end + 1;
    }
    // 3 px each side of the text and the 2 px a pressed face moves it.
    return widest + 8;
}

void CPnlButton::SetState(int state) {
    if (state == m_state) return;
    m_state = state;
    Invalidate(FALSE);
}

void CPnlButton::PaintFace(CDC& dc, bool sunken) {
    RECT r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
    if (m_state == 2) Edge(dc, r, kLight, kShadow);
    if (sunken) Edge(dc, r, kShadow, kLight);
    HICON icon = m_state == 1 ? m_grey : m_colour;
    int iw = 0, ih = 0;
    GetIconSize(icon, iw, ih);
    const int W = r.right, H = r.bottom;
    const int shift = sunken ? 2 : 0;
    if (icon) DrawIcon(&dc, std::max(3, W / 2 - iw / 2) + shift, 3 + shift, icon);
    RECT text{3 + shift, ih + 4 + shift, W - 3 + shift, H - 3 + shift};
    if (m_font) dc.SelectObject(m_font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    dc.DrawText(m_caption.c_str(), static_cast<int>(m_caption.size()), &text, DT_CENTER | DT_WORDBREAK);
}

void CPnlButton::OnPaint() {
    CPaintDC dc(this);
    PaintFace(dc, m_state == 3);
}

void CPnlButton::OnMouseMove(UINT, CPoint point) {
    if (m_announce) {
        if (CWnd* p = GetParent()) p->SendMessage(kMsgHot, 0, reinterpret_cast<LPARAM>(this));
        m_announce = false;
    }
    SetState(Inside(point) ? (m_down ? 3 : 2) : 1);
}

void CPnlButton::OnLButtonDown(UINT, CPoint) {
    m_down = true;
    SetState(3);
    SetCapture();
}

void CPnlButton::OnLButtonUp(UINT, CPoint point) {
    if (!m_down) return;
    m_down = false;
    SetState(2);
    ReleaseCapture();
    if (Inside(point))
        if (CWnd* p = GetParent()) p->PostMessage(WM_COMMAND, GetDlgCtrlID(), 0);
}

LRESULT CPnlButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMsgMouseLeft) {
        m_announce = true;
        if (!m_down) SetState(1);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---- CPnlPressButton

void CPnlPressButton::SetPressed(bool down) {
    m_pressed = down;
    m_state = down ? 3 : 1;
    Invalidate(FALSE);
}

void CPnlPressButton::OnPaint() {
    CPaintDC dc(this);
    PaintFace(dc, m_pressed || m_state == 3);
}

void CPnlPressButton::OnMouseMove(UINT flags, CPoint point) {
    if (m_pressed) {
        if (m_announce) {
            if (CWnd* p = GetParent()) p->SendMessage(kMsgHot, 0, reinterpret_cast<LPARAM>(this));
            m_announce = false;
        }
        return;
    }
    CPnlButton::OnMouseMove(flags, point);
}

void CPnlPressButton::OnLButtonDown(UINT, CPoint) {
    m_down = true;
    if (!m_pressed) SetState(3);
    SetCapture();
}

void CPnlPressButton::OnLButtonUp(UINT, CPoint point) {
    if (!m_down) return;
    m_down = false;
    ReleaseCapture();
    if (Inside(point) && !m_pressed) {
        SetPressed(true);
        if (CWnd* p = GetParent()) {
            p->SendMessage(kMsgPressed, static_cast<WPARAM>(m_index), 0);
            p->PostMessage(WM_COMMAND, GetDlgCtrlID(), 0);
        }
    } else if (!m_pressed) {
        SetState(1);
    }
}

LRESULT CPnlPressButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMsgRelease) {
        SetPressed(false);
        return 0;
    }
    if (message == kMsgMouseLeft && m_pressed) {
        m_announce = true;
        return 0;
    }
    return CPnlButton::WindowProc(message, wParam, lParam);
}

// ---- CPnlAccelButton

BOOL CPnlAccelButton::CreateArrow(int direction, const RECT& rect, CWnd* parent, UINT id) {
    m_direction = direction;
    return CreateIconButton(direction < 0 ? "<" : ">", rect, parent, id, nullptr, nullptr, nullptr);
}

void CPnlAccelButton::ArrowPoints(int direction, int W, int H, POINT out[3]) {
    int c = (2 * W - 12) / 3;
    if (H - 6 < 2 * c - 1) c = (H - (H % 2) - 6) / 2;
    const int e = c / 2;
    if (direction < 0) {
        out[0] = {W / 2 - e, H / 2};
        out[1] = {W / 2 - e + c, H / 2 - c};
        out[2] = {W / 2 - e + c, H / 2 + c};
    } else {
        out[0] = {W / 2 + e, H / 2};
        out[1] = {W / 2 + e - c, H / 2 - c};
        out[2] = {W / 2 + e - c, H / 2 + c};
    }
}

void CPnlAccelButton::OnPaint() {
    CPaintDC dc(this);
    RECT r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
    if (m_state == 2) Edge(dc, r, kLight, kShadow);
    if (m_state == 3) Edge(dc, r, kShadow, kLight);
    POINT pts[3];
    ArrowPoints(m_direction, r.right, r.bottom, pts);
    CBrush black;
    black.CreateSolidBrush(RGB(0, 0, 0));
    CPen pen;
    pen.CreatePen(0, 1, RGB(0, 0, 0));
    dc.SelectObject(&black);
    dc.SelectObject(&pen);
    dc.Polygon(pts, 3);
}

void CPnlAccelButton::OnLButtonDown(UINT, CPoint) {
    m_down = true;
    SetState(3);
    SetCapture();
    m_repeat = 1;
    SetTimer(1, 10);
}

void CPnlAccelButton::OnTimer(UINT_PTR) {
    // State 3 while held over the arrow (mouse moves out of it give state 1).
    if (m_down && m_state == 3) {
        if (CWnd* parent = GetParent())
            parent->PostMessage(kMsgScroll, GetDlgCtrlID(), static_cast<LPARAM>(m_repeat));
        ++m_repeat;
    } else {
        m_repeat = 0;
    }
}

void CPnlAccelButton::OnLButtonUp(UINT, CPoint point) {
    if (!m_down) return;
    m_down = false;
    SetState(2);
    ReleaseCapture();
    KillTimer(1);
    if (Inside(point))
        if (CWnd* parent = GetParent()) parent->PostMessage(kMsgScroll, GetDlgCtrlID(), 10);
}

// ---- CToolDlg

BOOL CToolDlg::CreateContent(CWnd* frame) {
    RECT r{2, 2, 3, 3};
    return Create("DarurPanelRow", "", WS_CHILD, r, frame, 0);
}

CPnlButton* CToolDlg::AddToolButton(const char* caption, UINT id, HICON colour, HICON grey, int w,
                                    int h, CFont* font) {
    auto b = std::make_unique<CPnlButton>();
    RECT r{m_width, 0, m_width + w, h};
    if (!b->CreateIconButton(caption, r, this, id, colour, grey, font)) return nullptr;
    Place(*b, w, h);
    m_buttons.push_back(std::move(b));
    return m_buttons.back().get();
}

void CToolDlg::Place(CPnlButton& b, int w, int h) {
    const int width = std::max(w, b.CaptionWidth());
    b.MoveWindow(m_width, 0, width, h);
    m_width += width;
}

CPnlPressButton* CToolDlg::AddPressButton(const char* caption, UINT id, HICON colour, HICON grey,
                                          int w, int h, CFont* font) {
    auto b = std::make_unique<CPnlPressButton>();
    const int i = Count();
    RECT r{m_width, 0, m_width + w, h};
    if (!b->CreateIconButton(caption, r, this, id, colour, grey, font)) return nullptr;
    b->SetIndex(i);
    if (i == 0) b->SetPressed(true);
    Place(*b, w, h);
    CPnlPressButton* raw = b.get();
    m_buttons.push_back(std::move(b));
    return raw;
}

BOOL CToolDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == 0) {
        if (CWnd* p = GetParent()) p->SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

LRESULT CToolDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kMsgHot:
            ChainHot(this, m_hot, lParam);
            return 0;
        case kMsgMouseLeft:
            ChainLeft(m_hot, m_announce);
            return 0;
        case kMsgPressed: {
            const int i = static_cast<int>(wParam);
            if (i != m_down && m_down >= 0 && m_down < Count()) m_buttons[m_down]->SendMessage(kMsgRelease);
            m_down = i;
            return 0;
        }
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CToolDlg::OnMouseMove(UINT, CPoint point) { ChainMouse(this, m_hot, m_announce, point); }

// ---- CToolFrame

BOOL CToolFrame::CreateRow(CWnd* panel, int y, int h, UINT leftId, UINT rightId) {
    m_panel = panel;
    m_y = y;
    m_h = h;
    m_leftId = leftId;
    m_rightId = rightId;
    RECT pr;
    panel->GetClientRect(&pr);
    RECT r{0, y, std::max<int>(pr.right, 40), y + h};
    return Create("DarurPanelFrame", "", WS_CHILD | WS_VISIBLE, r, panel, 0);
}

void CToolFrame::CreateArrows() {
    RECT a{kMargin, kMargin, kMargin + kArrow, m_h - kMargin};
    m_left.CreateArrow(-1, a, this, m_leftId);
    m_right.CreateArrow(+1, a, this, m_rightId);
}

void CToolFrame::SetContent(CToolDlg* content) { m_content = content; }

void CToolFrame::ShowArrows(int x, int overhang) {
    m_leftShown = x < kMargin;
    m_rightShown = overhang > -kMargin;
    m_left.ShowWindow(m_leftShown ? SW_SHOW : SW_HIDE);
    m_right.ShowWindow(m_rightShown ? SW_SHOW : SW_HIDE);
}

void CToolFrame::Relayout() {
    RECT pr;
    m_panel->GetClientRect(&pr);
    MoveWindow(0, m_y, pr.right, m_h);
    const int F = pr.right;
    m_right.MoveWindow(F - kMargin - kArrow, kMargin, kArrow, m_h - 2 * kMargin);
    if (!m_content) return;
    const int x = m_content->Position(), w = m_content->ContentWidth();
    ShowArrows(x, w + x - F);
    m_content->MoveWindow(x, kMargin, std::max(w, 1), m_h - 2 * kMargin);
}

void CToolFrame::Scroll(UINT arrow, int step) {
    if (!m_content) return;
    RECT cr;
    GetClientRect(&cr);
    const int F = cr.right, w = m_content->ContentWidth();
    int x = m_content->Position();
    if (arrow == m_leftId) {
        x = std::min(x + step, static_cast<int>(kMargin));
    } else if (arrow == m_rightId) {
        x -= step;
        if (w + x - F < -kMargin) x = -kMargin + F - w;
        x = std::min(x, static_cast<int>(kMargin));
    } else {
        return;
    }
    m_content->SetPosition(x);
    ShowArrows(x, w + x - F);
    m_content->MoveWindow(x, kMargin, std::max(w, 1), m_h - 2 * kMargin);
}

BOOL CToolFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == 0) {
        if (LOWORD(wParam) == m_leftId || LOWORD(wParam) == m_rightId) return TRUE;
        if (CWnd* to = m_target ? m_target : m_panel) to->SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

LRESULT CToolFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kMsgScroll:
            Scroll(static_cast<UINT>(wParam), static_cast<int>(lParam));
            return 0;
        case kMsgHot:
            ChainHot(this, m_hot, lParam);
            return 0;
        case kMsgMouseLeft:
            ChainLeft(m_hot, m_announce);
            return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CToolFrame::OnPaint() {
    CPaintDC dc(this);
    RECT r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
    Edge(dc, r, kShadow, kLight);
    RECT in{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    Edge(dc, in, kLight, kShadow);
}

void CToolFrame::OnMouseMove(UINT, CPoint point) { ChainMouse(this, m_hot, m_announce, point); }
