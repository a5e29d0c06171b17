#pragma once
// CLayoutContainer: a child window that tiles its views (CLayoutView) in vertical strips
// (0), horizontal strips (1) or a grid (2). A view holds one content window; it can float
// (FloatView: out of the tiling, in a frame of its own) and dock again (EmbedView: back
// into the tiling by its order number, after views of equal order). The container tracks
// the active view and calls its hooks for derived containers. Views register themselves
// with their container when constructed and unregister when destroyed; a view created
// with new deletes itself once its window is gone.
#include <vector>

#include "plat/mfc/geometry.h"
#include "plat/ui/wnd.h"

enum LAYOUT_TYPE { LAYOUT_VERTICAL = 0, LAYOUT_HORIZONTAL = 1, LAYOUT_GRID = 2 };

class CLayoutView;

class CLayoutContainer : public CWnd {
public:
    CLayoutContainer() = default;
    ~CLayoutContainer() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetLayoutType(int type);
    int GetLayoutType() const { return m_type; }
    void EmbedView(CLayoutView* view);
    void FloatView(CLayoutView* view);
    void SetActiveView(CLayoutView* view);
    CLayoutView* GetActiveView() const { return m_active; }
    const std::vector<CLayoutView*>& GetViews() const { return m_views; }
    const std::vector<CLayoutView*>& GetEmbeddedViews() const { return m_embedded; }
    const std::vector<CLayoutView*>& GetFloatingViews() const { return m_floating; }
    int GetVisibleEmbeddedViewCount() const;
    void SetVisibleEmbeddedViewCount(int count);
    void OnSize(UINT type, int cx, int cy) override;

    static std::vector<CRect> CalcVertical(int width, int height, int count);
    static std::vector<CRect> CalcHorizontal(int width, int height, int count);
    static std::vector<CRect> CalcGrid(int width, int height, int count);

protected:
    virtual void OnViewAdd(CLayoutView*) {}
    virtual void OnViewRemove(CLayoutView*) {}
    virtual void OnViewActivated(CLayoutView*) {}
    virtual void OnViewClosed(CLayoutView*) {}

private:
    friend class CLayoutView;
    void UpdateLayout();
    void AddView(CLayoutView* view);
    void RemoveView(CLayoutView* view);
    void CloseView(CLayoutView* view) { OnViewClosed(view); }

    int m_type = LAYOUT_GRID;
    CLayoutView* m_active = nullptr;
    std::vector<CLayoutView*> m_views, m_embedded, m_floating;
};

class CLayoutView : public CWnd {
public:
    CLayoutView(CLayoutContainer* container, int order);
    ~CLayoutView() override;

    // A child of the container (a floating view is a top-level frame of its own).
    BOOL Create(const char* title, bool heapAllocated = false);
    int GetOrder() const { return m_order; }
    CLayoutContainer* GetContainer() const { return m_container; }
    // The previous content is destroyed; the new one fills the view.
    void SetContent(CWnd* content);
    CWnd* GetContent() const { return m_content; }
    void SetVisible(bool show);
    bool IsVisible() const { return m_visible; }
    BOOL CanFloat() const { return TRUE; }
    // The user's tear-off and its return.
    BOOL Float();
    BOOL Dock();

    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnClose() override;
    void PostNcDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class CLayoutContainer;
    int m_order;
    CLayoutContainer* m_container;
    CWnd* m_content = nullptr;
    bool m_visible = true;
    bool m_heap = false;
};
