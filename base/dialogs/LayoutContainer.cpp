/*
 * Tiles the visible embedded views of a container window and lets single views be torn off into
 * popup frames and docked back. Views register with the container on construction; EmbedView and
 * FloatView then move them between its two lists, and UpdateLayout gives the visible embedded ones
 * their rectangles. A floating view and its frame point at each other, and both links must be cut
 * or cleared before either object goes. Mouse handling starts in the view's caption and passes to
 * the frame once the view floats. Frames delete themselves when their window is gone, and so do
 * views created as heap allocated.
 */
#include "LayoutContainer.h"

#include <algorithm>
#include <cmath>

#include "plat/ui/controls.h"
#include "plat/ui/dc.h"
#include "plat/ui/dialog.h"

namespace {
// A view that is not in the list is simply ignored, so callers need not check first.
void erase(std::vector<CLayoutView*>& v, CLayoutView* x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}
bool contains(const std::vector<CLayoutView*>& v, CLayoutView* x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}
}  // namespace

CLayoutContainer::~CLayoutContainer() {
    // Views outliving the container forget it.
    for (CLayoutView* v : m_views) v->m_container = nullptr;
}

BOOL CLayoutContainer::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("CLayoutContainer", "", (style | WS_CHILD) & ~WS_BORDER, rect, parent, id);
}

// Splits the width into n columns. Both edges come from multiples of the same unrounded step, so
// neighbours meet without gap or overlap: width 10 and n = 4 give a step of 2.5 and edges 0, 2, 5,
// 7, 10.
std::vector<CRect> CLayoutContainer::CalcVertical(int width, int height, int n) {
    std::vector<CRect> r;
    if (n <= 0) return r;
    const float step = static_cast<float>(width) / static_cast<float>(n);
    for (int i = 0; i < n; ++i)
        r.emplace_back(static_cast<int>(static_cast<float>(i) * step), 0,
                       static_cast<int>(static_cast<float>(i + 1) * step), height);
    return r;
}

std::vector<CRect> CLayoutContainer::CalcHorizontal(int width, int height, int n) {
    std::vector<CRect> r;
    if (n <= 0) return r;
    const float step = static_cast<float>(height) / static_cast<float>(n);
    for (int i = 0; i < n; ++i)
        r.emplace_back(0, static_cast<int>(static_cast<float>(i) * step), width,
                       static_cast<int>(static_cast<float>(i + 1) * step));
    return r;
}

// Uses c columns, c being the square root of n rounded up, and takes the surplus cells away one
// per column from the left. For n = 5, c is 3 and four of the nine cells go, leaving 1, 2 and 2
// cells. Each column divides the full height among its own cells, and the result runs down one
// column before the next.
std::vector<CRect> CLayoutContainer::CalcGrid(int width, int height, int n) {
    std::vector<CRect> r;
    if (n <= 0) return r;
    const int c = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    std::vector<int> cells(static_cast<size_t>(c), c);
    for (int k = 0; k < c * c - n; ++k) --cells[static_cast<size_t>(k % c)];
    const float cw = static_cast<float>(width) / static_cast<float>(c);
    for (int j = 0; j < c; ++j) {
        const int m = cells[static_cast<size_t>(j)];
        if (m <= 0) continue;
        const float ch = static_cast<float>(height) / static_cast<float>(m);
        for (int i = 0; i < m; ++i)
            r.emplace_back(static_cast<int>(static_cast<float>(j) * cw),
                           static_cast<int>(static_cast<float>(i) * ch),
                           static_cast<int>(static_cast<float>(j + 1) * cw),
                           static_cast<int>(static_cast<float>(i + 1) * ch));
    }
    return r;
}

void CLayoutContainer::SetLayoutType(int type) {
    m_type = type;
    UpdateLayout();
}

// Hidden views take no space, since n counts the visible ones. An unknown layout type leaves the
// views where they are.
void CLayoutContainer::UpdateLayout() {
    if (!GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    std::vector<CLayoutView*> shown;
    for (CLayoutView* v : m_embedded)
        if (v->IsVisible()) shown.push_back(v);
    const int n = static_cast<int>(shown.size());
    std::vector<CRect> rects;
    switch (m_type) {
        case LAYOUT_VERTICAL:
            rects = CalcVertical(client.Width(), client.Height(), n);
            break;
        case LAYOUT_HORIZONTAL:
            rects = CalcHorizontal(client.Width(), client.Height(), n);
            break;
        case LAYOUT_GRID:
            rects = CalcGrid(client.Width(), client.Height(), n);
            break;
        default:
            return;
    }
    // A view without a window still uses up its rectangle but is not moved.
    for (size_t i = 0; i < shown.size() && i < rects.size(); ++i)
        if (shown[i]->GetSafeHwnd()) shown[i]->MoveWindow(&rects[i], TRUE);
}

void CLayoutContainer::EmbedView(CLayoutView* view) {
    if (!view || contains(m_embedded, view)) return;
    // The frame is left first, which brings the window back under the container before the layout
    // positions it.
    if (view->m_frame) view->leaveFrame();
    erase(m_floating, view);
    // Inserts before the first view with a greater order, so equal orders keep their order of
    // arrival: 2 added to 1, 2, 5 lands just before the 5.
    auto at = std::find_if(m_embedded.begin(), m_embedded.end(),
                           [view](CLayoutView* v) { return v->GetOrder() > view->GetOrder(); });
    m_embedded.insert(at, view);
    UpdateLayout();
}

// Runs twice for a docked view with a window: the first call goes through Float, which creates the
// frame and calls back here; by then m_frame is set and the lists are changed. If the view or the
// container has no window, the lists change without a frame.
void CLayoutContainer::FloatView(CLayoutView* view) {
    if (!view || contains(m_floating, view)) return;
    // A view with a window floats in a frame; the frame's start floats it here again.
    if (!view->m_frame && view->GetSafeHwnd() && GetSafeHwnd()) {
        view->Float();
        return;
    }
    erase(m_embedded, view);
    m_floating.push_back(view);
    UpdateLayout();
}

void CLayoutContainer::SetActiveView(CLayoutView* view) {
    CLayoutView* old = m_active;
    // Set before the repaint, because the views' OnPaint asks GetActiveView which caption colours
    // to use.
    m_active = view;
    // Both captions are drawn again at once.
    for (CLayoutView* v : {old, view}) {
        if (!v || !v->GetSafeHwnd()) continue;
        v->Invalidate(FALSE);
        v->UpdateWindow();
    }
    OnViewActivated(view);
}

int CLayoutContainer::GetVisibleEmbeddedViewCount() const {
    return static_cast<int>(std::count_if(m_embedded.begin(), m_embedded.end(),
                                          [](CLayoutView* v) { return v->IsVisible(); }));
}

// Shows hidden views from the front of the list and hides visible ones from the back: with four
// visible and a count of 2, the last two disappear. A count above the number of embedded views
// shows them all.
void CLayoutContainer::SetVisibleEmbeddedViewCount(int count) {
    int v = GetVisibleEmbeddedViewCount();
    if (v < count) {
        for (CLayoutView* view : m_embedded) {
            if (v >= count) break;
            if (!view->IsVisible()) {
                // The flag is set directly instead of through SetVisible, which would lay out
                // again for every view; one UpdateLayout at the end is enough.
                view->m_visible = true;
                if (view->GetSafeHwnd()) view->ShowWindow(SW_SHOW);
                ++v;
            }
        }
    } else if (v > count) {
        for (auto it = m_embedded.rbegin(); it != m_embedded.rend() && v > count; ++it) {
            if ((*it)->IsVisible()) {
                (*it)->m_visible = false;
                if ((*it)->GetSafeHwnd()) (*it)->ShowWindow(SW_HIDE);
                --v;
            }
        }
    }
    UpdateLayout();
}

void CLayoutContainer::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    UpdateLayout();
}

// Registration alone gives the view no place; that takes EmbedView or FloatView. The view's
// constructor calls this, so OnViewAdd may receive a view whose derived part is not built yet.
void CLayoutContainer::AddView(CLayoutView* view) {
    m_views.push_back(view);
    OnViewAdd(view);
}

// Called from the view's destructor. The view leaves the lists before the layout runs, so
// UpdateLayout cannot touch it, and OnViewRemove should not rely on its derived part.
void CLayoutContainer::RemoveView(CLayoutView* view) {
    erase(m_views, view);
    erase(m_embedded, view);
    erase(m_floating, view);
    if (m_active == view) SetActiveView(nullptr);
    UpdateLayout();
    OnViewRemove(view);
}

namespace {
constexpr int kDragDistance = 4;  // pixels the mouse moves before a press becomes a tear-off
}  // namespace

CLayoutView::CLayoutView(CLayoutContainer* container, int order)
    : m_order(order), m_container(container) {
    if (m_container) m_container->AddView(this);
}

CLayoutView::~CLayoutView() {
    // DestroyWindow below leads to PostNcDestroy, which would otherwise delete the view a second
    // time.
    m_heap = false;  // already being deleted
    if (m_frame) {
        CLayoutViewPaneFrameWnd* frame = m_frame;
        if (GetSafeHwnd()) DestroyWindow();  // out of the frame before the frame goes
        m_frame = nullptr;
        // Clearing the frame's pointer keeps its PostNcDestroy from writing into this view. The
        // m_destroying test covers the reverse case, in which the frame's own destruction takes
        // the view along and must not be started again.
        frame->m_pane = nullptr;
        if (frame->GetSafeHwnd() && !frame->m_destroying) frame->DestroyWindow();
    }
    if (m_container) m_container->RemoveView(this);
}

// With heapAllocated set, the view deletes itself after its window is destroyed, so it must then
// come from new. The 10 by 10 size is provisional until a layout or a frame sizes the view. Fails
// if the container has no window yet.
BOOL CLayoutView::Create(const char* title, bool heapAllocated) {
    m_heap = heapAllocated;
    if (!m_container || !m_container->GetSafeHwnd()) return FALSE;
    return CWnd::Create("CLayoutView", title ? title : "", WS_CHILD | WS_VISIBLE,
                        CRect(0, 0, 10, 10), m_container, 0);
}

// Measured in dialog units, so the caption grows with the dialog font instead of having a fixed
// pixel height.
int CLayoutView::CaptionHeight() const {
    return plat::ui::MapDialogUnits(this, RECT{0, 0, 0, 11}).bottom;
}

void CLayoutView::SetCaptionButtons(int buttons) {
    m_buttons = buttons & 3;
    if (GetSafeHwnd()) Invalidate(FALSE);
}

// An empty rectangle means the button is absent; painting and hit testing both rely on that.
CRect CLayoutView::CaptionButtonRect(CaptionButton button) const {
    if (!(m_buttons & (1 << button)) || !GetSafeHwnd()) return CRect(0, 0, 0, 0);
    CRect client;
    GetClientRect(&client);
    const int h = CaptionHeight();
    // From the right: close, then pin.
    int slot = 0;
    // Pin moves one slot left only when close is present. With a client width of 200 and a caption
    // height of 22, close spans 180 to 198 and pin 158 to 176; without close, pin takes 180 to
    // 198.
    if (button == kPin && (m_buttons & (1 << kClose))) slot = 1;
    const int right = client.right - 2 - slot * h;
    return CRect(right - h + 4, 2, right, h - 2);
}

CRect CLayoutView::ContentRect() const {
    CRect client(0, 0, 0, 0);
    if (GetSafeHwnd()) GetClientRect(&client);
    // The clamp gives an empty area, not an inverted one, when the view is lower than its caption.
    client.top = std::min(client.bottom, static_cast<LONG>(CaptionHeight()));
    return client;
}

void CLayoutView::placeContent() {
    if (!m_content || !m_content->GetSafeHwnd() || !GetSafeHwnd()) return;
    const CRect r = ContentRect();
    m_content->MoveWindow(r.left, r.top, r.Width(), r.Height(), TRUE);
}

// Replacing the content destroys the old content's window; passing the same window again just
// repositions it.
void CLayoutView::SetContent(CWnd* content) {
    if (m_content && m_content != content && m_content->GetSafeHwnd()) m_content->DestroyWindow();
    m_content = content;
    placeContent();
}

void CLayoutView::SetVisible(bool show) {
    m_visible = show;
    if (GetSafeHwnd()) ShowWindow(show ? SW_SHOW : SW_HIDE);
    // A floating view takes its frame along, so no empty frame stays on screen.
    if (m_frame && m_frame->GetSafeHwnd()) m_frame->ShowWindow(show ? SW_SHOW : SW_HIDE);
    if (m_container) m_container->UpdateLayout();
}

// Without a rectangle the view floats exactly where it is now. An already floating view stays as
// it is, and one without a window is merely moved to the container's floating list.
BOOL CLayoutView::Float(const RECT* screenRect) {
    if (m_frame || !GetSafeHwnd()) {
        if (m_container && !m_frame) m_container->FloatView(this);
        return TRUE;
    }
    CRect r;
    if (screenRect) {
        r = *screenRect;
    } else {
        GetClientRect(&r);
        ClientToScreen(&r);
    }
    return OnBeforeFloat(r, DM_STANDARD);
}

BOOL CLayoutView::OnBeforeFloat(CRect& screenRect, int) {
    auto* frame = new CLayoutViewPaneFrameWnd;
    CString title;
    GetWindowText(title);
    if (!frame->Create(title.GetString(), screenRect)) {
        delete frame;
        return FALSE;
    }
    // Must come before FloatView: it sets m_frame, without which FloatView would try to float the
    // view again.
    frame->AddPane(this);
    if (m_container) m_container->FloatView(this);
    return TRUE;
}

// Both links are cut first, so the frame's PostNcDestroy no longer reaches this view. The view
// must also change parent before the frame is destroyed, because destroying a window destroys its
// children. The frame pointer is invalid after the last line.
void CLayoutView::leaveFrame() {
    CLayoutViewPaneFrameWnd* frame = m_frame;
    if (!frame) return;
    m_frame = nullptr;
    frame->m_pane = nullptr;
    if (m_container && m_container->GetSafeHwnd()) SetParent(m_container);
    SetCaptionButtons(0);
    if (GetSafeHwnd() && m_visible) ShowWindow(SW_SHOW);
    if (frame->GetSafeHwnd()) frame->DestroyWindow();  // the frame deletes itself
}

// The arguments are ignored; the place in the layout follows from the view's order. For a view
// that is already embedded this changes nothing in the lists.
BOOL CLayoutView::DockPane(CWnd*, const RECT*, int) {
    leaveFrame();
    if (m_container) m_container->EmbedView(this);
    return TRUE;
}

void CLayoutView::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    // A black area where no content covers it, under the caption.
    CRect content = ContentRect();
    dc.FillSolidRect(&content, RGB(0, 0, 0));
    const bool active = m_container && m_container->GetActiveView() == this;
    CRect caption(r.left, r.top, r.right, content.top);
    dc.FillSolidRect(&caption, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    const COLORREF ink = GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
    dc.SetTextColor(ink);
    dc.SetBkMode(TRANSPARENT);
    CString title;
    GetWindowText(title);
    CRect text = caption;
    text.left += 4;
    // The title ends two pixels before the leftmost button present, so a long one does not run
    // under the buttons.
    for (CaptionButton b : {kPin, kClose})
        if (const CRect br = CaptionButtonRect(b); !br.IsRectEmpty())
            text.right = std::min(text.right, br.left - 2);
    dc.DrawText(title, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    CPen pen(PS_SOLID, 1, ink);
    CPen* old = dc.SelectObject(&pen);
    if (const CRect b = CaptionButtonRect(kPin); !b.IsRectEmpty()) {
        // A pin: its head and its needle.
        const int cx = (b.left + b.right) / 2;
        dc.Rectangle(cx - 3, b.top + 1, cx + 3, b.top + (b.Height() + 1) / 2);
        dc.MoveTo(cx, b.top + (b.Height() + 1) / 2);
        dc.LineTo(cx, b.bottom - 1);
    }
    if (const CRect b = CaptionButtonRect(kClose); !b.IsRectEmpty()) {
        dc.MoveTo(b.left + 2, b.top + 2);
        dc.LineTo(b.right - 2, b.bottom - 2);
        // LineTo leaves out its end point, hence the uneven offsets: for a button from 180 to 198
        // both strokes cover columns 182 to 195.
        dc.MoveTo(b.right - 3, b.top + 2);
        dc.LineTo(b.left + 1, b.bottom - 2);
    }
    // The pen is a local object and must not stay selected in the device context when it is
    // destroyed.
    old ? dc.SelectObject(old) : dc.SelectStockObject(BLACK_PEN);
}

void CLayoutView::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    placeContent();
}

// The container decides what closing means. The message is not passed to the base class, so
// without a container nothing happens.
void CLayoutView::OnClose() {
    if (m_container) m_container->CloseView(this);
}

void CLayoutView::PostNcDestroy() {
    if (m_heap) delete this;
}

// A click anywhere activates the view, but the rest concerns the caption alone. The buttons are
// tested before dragging, so a press on one never starts a drag.
void CLayoutView::OnLButtonDown(UINT flags, CPoint point) {
    if (m_container && m_container->GetActiveView() != this) m_container->SetActiveView(this);
    if (point.y >= CaptionHeight()) return CWnd::OnLButtonDown(flags, point);
    if (CaptionButtonRect(kPin).PtInRect(point)) {
        DockPane(this, nullptr, DM_STANDARD);
        return;
    }
    if (CaptionButtonRect(kClose).PtInRect(point)) {
        SendMessage(WM_CLOSE, 0, 0);
        return;
    }
    CPoint screen = point;
    ClientToScreen(&screen);
    if (m_frame) {
        m_frame->BeginDrag(screen);  // the caption of a floating view moves its frame
        return;
    }
    m_pressed = true;
    m_pressAt = point;
    // With the capture, moves and the release still arrive when the mouse leaves the caption.
    SetCapture();
}

void CLayoutView::OnMouseMove(UINT flags, CPoint point) {
    if (!m_pressed) return CWnd::OnMouseMove(flags, point);
    // The button was released without this view seeing it, so the pending press is dropped instead
    // of becoming a tear-off.
    if (!(flags & MK_LBUTTON)) {
        m_pressed = false;
        ReleaseCapture();
        return;
    }
    // Movement along one axis is enough: 3 pixels both ways is still a click, 4 in either
    // direction tears the view off.
    if (std::abs(point.x - m_pressAt.x) < kDragDistance &&
        std::abs(point.y - m_pressAt.y) < kDragDistance)
        return;
    // The tear-off: a frame where the view is, moved as far as the mouse went; it follows the
    // mouse from here on.
    m_pressed = false;
    ReleaseCapture();
    CRect r;
    GetClientRect(&r);
    ClientToScreen(&r);
    r.OffsetRect(point.x - m_pressAt.x, point.y - m_pressAt.y);
    // Converted before Float, because point is relative to the view's present position, which
    // floating changes.
    CPoint screen = point;
    ClientToScreen(&screen);
    // The frame is checked as well, since Float reports TRUE in some cases without creating one.
    if (!Float(&r) || !m_frame) return;
    m_frame->BeginDrag(screen);
}

void CLayoutView::OnLButtonUp(UINT flags, CPoint point) {
    if (m_pressed) {
        m_pressed = false;
        ReleaseCapture();
        return;
    }
    CWnd::OnLButtonUp(flags, point);
}

// Keyboard focus activates the view just as a click does.
LRESULT CLayoutView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETFOCUS) {
        if (m_container) m_container->SetActiveView(this);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CLayoutViewPaneFrameWnd::Create(const char* title, const RECT& screenRect) {
    return CWnd::Create("CLayoutViewPaneFrameWnd", title ? title : "",
                        WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE, screenRect, nullptr, 0);
}

// The pane fills the frame's client area and gets its pin and close buttons here; leaveFrame
// removes them again.
void CLayoutViewPaneFrameWnd::AddPane(CLayoutView* pane) {
    if (!pane) return;
    m_pane = pane;
    pane->m_frame = this;
    pane->SetParent(this);
    CRect r;
    GetClientRect(&r);
    pane->MoveWindow(0, 0, r.Width(), r.Height(), TRUE);
    if (pane->IsVisible()) pane->ShowWindow(SW_SHOW);
    pane->SetCaptionButtons(3);  // pin and close
}

// Records where the mouse holds the frame, relative to the client corner. The capture goes to the
// frame, so the moves and the release that end the drag reach it and not the pane that was
// clicked.
void CLayoutViewPaneFrameWnd::BeginDrag(CPoint screen) {
    CPoint corner(0, 0);
    ClientToScreen(&corner);
    m_grab = CPoint(screen.x - corner.x, screen.y - corner.y);
    m_dragging = true;
    SetCapture();
}

void CLayoutViewPaneFrameWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (m_pane && m_pane->GetSafeHwnd()) m_pane->MoveWindow(0, 0, cx, cy, TRUE);
}

void CLayoutViewPaneFrameWnd::OnMouseMove(UINT flags, CPoint point) {
    if (!m_dragging) return CWnd::OnMouseMove(flags, point);
    CPoint screen = point;
    ClientToScreen(&screen);
    CRect r;
    GetClientRect(&r);
    MoveWindow(screen.x - m_grab.x, screen.y - m_grab.y, r.Width(), r.Height(), TRUE);
}

void CLayoutViewPaneFrameWnd::OnLButtonUp(UINT flags, CPoint point) {
    // The standard end of the drag, then the dock back when it ended over the container.
    const bool dragged = m_dragging;
    m_dragging = false;
    if (GetCapture() == this) ReleaseCapture();
    CWnd::OnLButtonUp(flags, point);
    CLayoutView* pane = m_pane;
    CLayoutContainer* box = pane ? pane->GetContainer() : nullptr;
    if (!dragged || !box || !box->GetSafeHwnd()) return;
    CPoint screen = point;
    ClientToScreen(&screen);
    CRect target;
    box->GetWindowRect(&target);
    // The mouse position decides, not how far the frame overlaps the container. This has to stay
    // the last statement, because docking destroys the frame.
    if (target.PtInRect(screen)) pane->DockPane(pane, nullptr, DM_STANDARD);  // deletes this
}

// Closing is left to the pane, which passes it to the container; the frame does not destroy itself
// here.
void CLayoutViewPaneFrameWnd::OnClose() {
    if (m_pane) m_pane->SendMessage(WM_CLOSE, 0, 0);
}

BOOL CLayoutViewPaneFrameWnd::DestroyWindow() {
    // Set before the window goes, because its destruction also destroys the pane's window and may
    // delete the pane, whose destructor reads this flag.
    m_destroying = true;
    return CWnd::DestroyWindow();
}

void CLayoutViewPaneFrameWnd::PostNcDestroy() {
    // A pane that is still linked would otherwise keep a pointer to the deleted frame. Since the
    // frame deletes itself, it must be created with new.
    if (m_pane) m_pane->m_frame = nullptr;
    delete this;
}
