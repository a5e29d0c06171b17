#include "LayoutContainer.h"

#include <algorithm>
#include <cmath>

#include "plat/ui/dc.h"

namespace {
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
    for (size_t i = 0; i < shown.size() && i < rects.size(); ++i)
        if (shown[i]->GetSafeHwnd()) shown[i]->MoveWindow(&rects[i], TRUE);
}

void CLayoutContainer::EmbedView(CLayoutView* view) {
    if (!view || contains(m_embedded, view)) return;
    erase(m_floating, view);
    auto at = std::find_if(m_embedded.begin(), m_embedded.end(),
                           [view](CLayoutView* v) { return v->GetOrder() > view->GetOrder(); });
    m_embedded.insert(at, view);
    UpdateLayout();
}

void CLayoutContainer::FloatView(CLayoutView* view) {
    if (!view || contains(m_floating, view)) return;
    erase(m_embedded, view);
    m_floating.push_back(view);
    UpdateLayout();
}

void CLayoutContainer::SetActiveView(CLayoutView* view) {
    CLayoutView* old = m_active;
    m_active = view;
    if (old && old->GetSafeHwnd()) old->Invalidate(FALSE);
    if (view && view->GetSafeHwnd()) view->Invalidate(FALSE);
    OnViewActivated(view);
}

int CLayoutContainer::GetVisibleEmbeddedViewCount() const {
    return static_cast<int>(std::count_if(m_embedded.begin(), m_embedded.end(),
                                          [](CLayoutView* v) { return v->IsVisible(); }));
}

void CLayoutContainer::SetVisibleEmbeddedViewCount(int count) {
    int v = GetVisibleEmbeddedViewCount();
    if (v < count) {
        for (CLayoutView* view : m_embedded) {
            if (v >= count) break;
            if (!view->IsVisible()) {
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

void CLayoutContainer::AddView(CLayoutView* view) {
    m_views.push_back(view);
    OnViewAdd(view);
}

void CLayoutContainer::RemoveView(CLayoutView* view) {
    erase(m_views, view);
    erase(m_embedded, view);
    erase(m_floating, view);
    if (m_active == view) SetActiveView(nullptr);
    UpdateLayout();
    OnViewRemove(view);
}

CLayoutView::CLayoutView(CLayoutContainer* container, int order)
    : m_order(order), m_container(container) {
    if (m_container) m_container->AddView(this);
}

CLayoutView::~CLayoutView() {
    if (m_container) m_container->RemoveView(this);
}

BOOL CLayoutView::Create(const char* title, bool heapAllocated) {
    m_heap = heapAllocated;
    if (!m_container || !m_container->GetSafeHwnd()) return FALSE;
    return CWnd::Create("CLayoutView", title ? title : "", WS_CHILD | WS_VISIBLE,
                        CRect(0, 0, 10, 10), m_container, 0);
}

void CLayoutView::SetContent(CWnd* content) {
    if (m_content && m_content != content && m_content->GetSafeHwnd()) m_content->DestroyWindow();
    m_content = content;
    if (m_content && m_content->GetSafeHwnd() && GetSafeHwnd()) {
        CRect r;
        GetClientRect(&r);
        m_content->MoveWindow(0, 0, r.Width(), r.Height(), TRUE);
    }
}

void CLayoutView::SetVisible(bool show) {
    m_visible = show;
    if (GetSafeHwnd()) ShowWindow(show ? SW_SHOW : SW_HIDE);
    if (m_container) m_container->UpdateLayout();
}

BOOL CLayoutView::Float() {
    if (m_container) m_container->FloatView(this);
    return TRUE;
}

BOOL CLayoutView::Dock() {
    if (m_container) m_container->EmbedView(this);
    return TRUE;
}

void CLayoutView::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, RGB(0, 0, 0));
}

void CLayoutView::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (m_content && m_content->GetSafeHwnd()) m_content->MoveWindow(0, 0, cx, cy, TRUE);
}

void CLayoutView::OnClose() {
    if (m_container) m_container->CloseView(this);
}

void CLayoutView::PostNcDestroy() {
    if (m_heap) delete this;
}

LRESULT CLayoutView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETFOCUS) {
        if (m_container) m_container->SetActiveView(this);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
