#pragma once
// CLayoutContainer: a child window that tiles its views (CLayoutView) in vertical strips
// (0), horizontal strips (1) or a grid (2). A view holds one content window below its
// caption; it can float (out of the tiling, into a frame of its own, CLayoutViewPaneFrameWnd)
// and dock again (back into the tiling by its order number, after views of equal order). The
// container tracks the active view and calls its hooks for derived containers. Views
// register themselves with their container when constructed and unregister when destroyed; a
// view created with new deletes itself once its window is gone.
//
// The user tears a view off by dragging its caption further than the drag distance: the view
// leaves the tiling, the others are tiled again, and the new floating frame follows the
// mouse. Releasing the button after dragging a floating frame over the container docks the
// view back; released elsewhere the frame stays where it is. The caption of a floating view
// holds the pin button (docks it back) and the close button (tells the container, as closing
// a view does: OnViewClosed only).
#include <vector>

#include "plat/mfc/geometry.h"
#include "plat/ui/wnd.h"

enum LAYOUT_TYPE { LAYOUT_VERTICAL = 0, LAYOUT_HORIZONTAL = 1, LAYOUT_GRID = 2 };

// The docking method of a view docked back by its frame.
constexpr int DM_STANDARD = 5;

class CLayoutView;
class CLayoutViewPaneFrameWnd;

class CLayoutContainer : public CWnd {
public:
    CLayoutContainer() = default;
    ~CLayoutContainer() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetLayoutType(int type);
    int GetLayoutType() const { return m_type; }
    // A floating view leaves its frame first.
    void EmbedView(CLayoutView* view);
    // A view with a window goes into a floating frame of its own.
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
    enum CaptionButton { kPin = 0, kClose = 1 };

    CLayoutView(CLayoutContainer* container, int order);
    ~CLayoutView() override;

    // A child of the container.
    BOOL Create(const char* title, bool heapAllocated = false);
    int GetOrder() const { return m_order; }
    CLayoutContainer* GetContainer() const { return m_container; }
    // The previous content is destroyed; the new one fills the view below its caption.
    void SetContent(CWnd* content);
    CWnd* GetContent() const { return m_content; }
    void SetVisible(bool show);
    bool IsVisible() const { return m_visible; }
    BOOL CanFloat() const { return TRUE; }

    // Tear-off into a floating frame whose client area takes screenRect (null: where the
    // view is now), and the return into the container.
    BOOL Float(const RECT* screenRect = nullptr);
    BOOL Dock() { return DockPane(this, nullptr, DM_STANDARD); }
    // The view leaves its frame for the container and is embedded again; TRUE.
    virtual BOOL DockPane(CWnd* pane, const RECT* rect, int method);
    // The frame is made and takes the view, then the container floats it; TRUE.
    virtual BOOL OnBeforeFloat(CRect& screenRect, int method);
    CLayoutViewPaneFrameWnd* GetFrame() const { return m_frame; }

    // The caption strip: its height, its buttons (bit 0 pin, bit 1 close) and their places.
    int CaptionHeight() const;
    void SetCaptionButtons(int buttons);
    int GetCaptionButtons() const { return m_buttons; }
    CRect CaptionButtonRect(CaptionButton button) const;
    // Where the content lies: the client area below the caption.
    CRect ContentRect() const;

    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnClose() override;
    void PostNcDestroy() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class CLayoutContainer;
    friend class CLayoutViewPaneFrameWnd;
    void leaveFrame();
    void placeContent();
    int m_order;
    CLayoutContainer* m_container;
    CWnd* m_content = nullptr;
    CLayoutViewPaneFrameWnd* m_frame = nullptr;
    bool m_visible = true;
    bool m_heap = false;
    int m_buttons = 0;
    bool m_pressed = false;  // the button went down on the caption of the docked view
    CPoint m_pressAt;        // there, in client pixels
};

// The floating frame of a torn-off view: a top-level window that the view fills. It deletes
// itself when its window is gone.
class CLayoutViewPaneFrameWnd : public CWnd {
public:
    // The frame's client area takes screenRect.
    BOOL Create(const char* title, const RECT& screenRect);
    // The pane becomes the frame's child and gets the pin and close buttons.
    virtual void AddPane(CLayoutView* pane);
    CLayoutView* GetPane() const { return m_pane; }
    // The user moves the frame from a press at a screen point until the button is released.
    void BeginDrag(CPoint screen);
    bool IsDragging() const { return m_dragging; }

    void OnSize(UINT type, int cx, int cy) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnClose() override;
    void PostNcDestroy() override;
    BOOL DestroyWindow() override;

private:
    friend class CLayoutView;
    CLayoutView* m_pane = nullptr;
    bool m_dragging = false;
    bool m_destroying = false;
    CPoint m_grab;  // the press point's offset from the frame's corner
};
