#pragma once
// Single-position markers over an image window. CShapePoint: a labelled control point, a
// circle of 17 pixels with four ticks and a label below, dragged by the mouse when its mode
// is 1. CShapePointer: a cross-hair through the whole window, dragged by its centre (both
// coordinates), its vertical line (x only) or its horizontal line (y only).
//
// Both convert window points with trunc(x / zoom) - origin.x (flags bit 1: no division),
// draw at pixel centres and are not kept inside the image.
#include "ShapeVirtual.h"

// What the point and the pointer share: the position and how it is set.
class CShapeMarker : public CShapeVirtual {
public:
    explicit CShapeMarker(CDialog* owner) : CShapeVirtual(owner) {}
    ~CShapeMarker() override;

    void GetPos(int* x, int* y) const;
    int SetPos(int x, int y);
    void SetCenterView();
    void Destroy();

    int Create() override { return 1; }
    void SetBegPoint() override {}
    void SetScale(double s) override { zoom = 1.0 / s; }
    int MouseDbClk(CPoint, CWnd*, unsigned long) override { return 0; }
    int RMouseDown() override { return (state & shapestate::kDragging) ? 1 : 0; }
    int IsCursorInShapeRect(CPoint) override { return 0; }
    int IsShapeSelected() override { return 0; }
    CShapeVirtual* GetShapeOnCursor(CPoint) override { return nullptr; }
    void FillShape(unsigned char*, CFillParameters*) override {}
    void GetRect(RECT*) override {}

protected:
    int centreX() const { return ToWindowX(x, true); }
    int centreY() const { return ToWindowY(y, true); }
    // The drag step: erase, move by d, repaint, notify.
    void dragBy(int dx, int dy);
    // The press on the centre: the marker jumps under the pointer.
    void jumpTo(CPoint press);

    int x = -1, y = -1;
};

class CShapePoint : public CShapeMarker {
public:
    explicit CShapePoint(CDialog* owner);

    void SetPosInit(int px, int py) {
        x = px;
        y = py;
    }
    void SetTextInit(const CString& t) { label = t; }
    void SetText(const CString& t);
    void GetText(CString& out) const { out = label; }
    void SetMode(int m) { mode = m; }

    void Paint(CDC* dc) override;
    void Clear(CDC* dc, CWnd* window) override;
    int MouseMove(CPoint pt, unsigned long flags) override;
    int MouseUp(CPoint pt) override;
    int MouseDown(CPoint pt, CWnd* window, unsigned long flags) override;

private:
    CString label = "GCPvxv dfgsd gsd";
    int labelErase = 1;
    int mode = 1;
};

class CShapePointer : public CShapeMarker {
public:
    explicit CShapePointer(CDialog* owner);

    void Paint(CDC* dc) override;
    void Clear(CDC* dc, CWnd* window) override;
    int MouseMove(CPoint pt, unsigned long flags) override;
    int MouseUp(CPoint pt) override;
    int MouseDown(CPoint pt, CWnd* window, unsigned long flags) override;
};
