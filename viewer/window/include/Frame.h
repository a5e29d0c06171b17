#pragma once
// CFrame: the frame-and-pointer overlay of an image window: up to two pointer marks and one
// selection frame, kept in image pixels and drawn straight onto the window, erased by
// copying back the pixels saved under their lines. The user drags pointers and the frame
// and stretches the frame by its edges and corners; a linked frame of another window
// follows every move. Owners (window handles) and the window get 1524 (-1, 4) after every
// change; hovering asks the window for cursors with 1526. Window thread only.
//
// Inactive until SetPoint or SetFrame: then every mouse call declines (MouseDown,
// MouseMove, RMouseDown 0; MouseUp, Paint 1).
#include <memory>
#include <vector>

#include "plat/mfc/geometry.h"
#include "plat/wintypes.h"

class CWnd;
class CDC;
class CBitmap;

class CFrame {
public:
    CFrame(CWnd* window, CFrame* linked);
    ~CFrame();
    CFrame(const CFrame&) = delete;
    CFrame& operator=(const CFrame&) = delete;

    void AddOwner(HWND owner);
    void DeleteOwner(HWND owner);
    int OwnerCount() const { return static_cast<int>(m_Owners.size()); }
    void SetPoint(int n, CPoint p);
    void SetFrame(CRect r);
    void ClearPoint(int n);
    void ClearFrame();
    CPoint GetPoint(int n) const { return n == 1 ? m_Pointer1 : m_Pointer2; }
    CRect GetFrame() const;
    int MouseDown(CPoint p);
    int MouseMove(CPoint p);
    int MouseUp(CPoint p);
    int RMouseDown() const;
    int Paint(CDC* dc);
    void SetScale(double s);
    void SetBegPoint();
    int MoveAll(CSize d, int absolute);
    int MovePoint(int n, CSize d, int absolute);
    int MoveFrame(CSize d);
    int FrameChange(CSize d, int kind);
    CSize TestFrameOut(CSize d) const;
    CSize TestStrechFrameOut(CSize d, int kind) const;
    void SumRectCount();
    int SetMaxFrame();
    int SetOtherFrame(CFrame* other) {
        m_pLinked = other;
        return 0;
    }
    void SetOldCursor(int c) { m_OldCursor = c; }
    void ClearAll();
    void SaveAll();
    void SetLimitRect(const RECT& r) { m_Limit = r; }

    int IsActive() const { return m_bActive; }
    int IsFrameShown() const { return m_bFrame; }
    int IsPointShown(int n) const { return n == 1 ? m_bPointer1 : m_bPointer2; }
    int DragMode() const { return m_DragMode; }
    int HoverKind() const { return m_HoverKind; }
    int StretchKind() const { return m_StretchKind; }
    int CursorCode() const { return m_CursorCode; }
    double Zoom() const { return m_Zoom; }
    CPoint Origin() const { return m_Origin; }
    int PointerArm() const;

private:
    struct Line {
        bool row;  // a horizontal line (saved in the row store)
        int a, b, at;  // from a to b along the line, at its row or column
    };
    std::vector<Line> ListLines() const;
    CPoint ToImage(CPoint win) const;
    CPoint MarkCentre(CPoint p) const;
    void PlaceCorners();
    void Notify();
    void RequestCursor(int code);
    void Switch();
    void DrawMark(CDC* dc, CPoint p) const;
    bool AllocBuffers(int rows, int columns, int width, int height);

    // save-under store: rows and columns of the window's pixels under the lines
    std::unique_ptr<CBitmap> m_RowStore, m_ColumnStore;
    std::vector<int> m_Marks;  // columns first, then rows
    int m_RowCap = 8, m_ColumnCap = 8;
    int m_StoreWidth = 0, m_StoreHeight = 0;

    int m_bBuffersWanted = 1;
    RECT m_Box{0, 0, 0, 0};
    CPoint m_Origin{0, 0};
    CPoint m_LastPoint{0, 0};
    double m_Zoom = 1.0;
    int m_bActive = 0;
    int m_bPointer1 = 0, m_bPointer2 = 0, m_bFrame = 0;
    int m_DragMode = 0;
    int m_StretchKind = 0;
    int m_CursorCode = -1;
    int m_OldCursor = 0;
    CPoint m_DragRef{0, 0};
    int m_HoverKind = 0;
    CWnd* m_pWindow;
    CFrame* m_pLinked;
    RECT m_Limit{0, 0, 0, 0};
    CPoint m_Pointer1{0, 0}, m_Pointer2{0, 0};
    CPoint m_TopRight, m_TopLeft, m_BottomRight, m_BottomLeft;
    int m_FrameWidth = 0, m_FrameHeight = 0;
    int m_OffsetX = 0, m_OffsetY = 0;
    std::vector<HWND> m_Owners;
};
