#pragma once
// CMagnifFrame: the magnifier of an image window: a small resizable window that shows the
// inside of the image window's selection frame enlarged or reduced. The zoom and the window
// size decide the frame's size and a change of the frame resizes and repaints the window, so
// both always show the same area; mouse actions in the magnifier go to the image window in
// image coordinates. Each showing starts at 100 %. The window registers itself for the
// selection frame's change messages (1524, lParam 4); closing it hides it and sends 1525 with
// code 13 to the image window's parent. A right click outside a drag offers "Zoom In" and
// "Zoom Out"; a size the user gives the window is pulled back at its right and bottom so that
// the frame never reaches past the image's edges.
#include <memory>

#include "MagnifGeometry.h"
#include "plat/ui/wnd.h"

class CViewRect;
class CBitmap;
class CDC;
class CMagnifFrame;

class CMagnifWnd : public CWnd {
public:
    explicit CMagnifWnd(CMagnifFrame* frame) : m_frame(frame) {}
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;

private:
    CMagnifFrame* m_frame;
    int m_drag = 0;
};

class CMagnifFrame : public CWnd {
public:
    enum : UINT { kZoomIn = 1879, kZoomOut = 1880 };
    static constexpr UINT kClosedCode = 13;

    explicit CMagnifFrame(CViewRect* image);
    ~CMagnifFrame() override;

    // The window titled "100%", 256 x 256, owned by the image window; shown at once.
    BOOL CreateMagnifier();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;

    void ZoomIn();
    void ZoomOut();
    magnif::Zoom GetZoom() const { return m_zoom; }
    // Renders the frame's inside into the off-screen picture and shows it.
    void Repaint();
    // Copies the picture to the view area and hatches the rest.
    void PaintView(CDC* dc);
    CPoint ToImage(CPoint p) const;
    CViewRect* Image() const { return m_image; }
    CMagnifWnd* View() { return &m_view; }
    // The context menu at a screen point; runs and returns the command chosen (0: none).
    UINT ShowContextMenu(CPoint screen);

private:
    void OnShow(bool shown);
    void OnFrameChanged();
    bool FitToFrame();
    RECT Frame() const;
    void SetTitleFromZoom();
    bool LimitSize();

    CMagnifWnd m_view{this};
    CViewRect* m_image;
    int m_shown = 0;
    magnif::Zoom m_zoom;
    magnif::WindowMetrics m_metrics;
    std::unique_ptr<CDC> m_memory;
    std::unique_ptr<CBitmap> m_bitmap;
    unsigned char* m_bits = nullptr;
    int m_bitmapWidth = 0, m_bitmapHeight = 0, m_lineSize = 0;
    bool m_limiting = false;
    bool m_placedAfterFit = false;  // the first fit to the frame has placed the window
};
