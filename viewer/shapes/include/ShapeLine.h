#pragma once
// CShapeLine: a straight segment between two ends in image pixels, edited with the mouse
// (either end dragged, or the whole segment moved); the image window's distance ruler.
// The line type restricts end drags: 0 horizontal only, 1 vertical only, 2 free. Mode 1
// lets the mouse edit the line; any other mode makes it display-only. The line has no
// description, area or fill, and makes no test against the image borders.
//
// Window points convert with trunc(x / zoom) - origin.x (flags bit 1: no division);
// the line draws at pixel centres.
#include "ShapeVirtual.h"

class CShapeLine : public CShapeVirtual {
public:
    static constexpr int kFirstEnd = 32;
    static constexpr int kSecondEnd = 64;
    static constexpr int kMidpoint = 128;

    explicit CShapeLine(CDialog* owner);
    ~CShapeLine() override;

    void GetPos(int* x, int* y, int which) const;
    int SetPos(int x, int y, int which);
    void SetHPos(int x1, int x2, int y);
    void SetVPos(int y1, int y2, int x);
    void SetHVPos(int x1, int y1, int x2, int y2);
    void SetLineType(int t) { lineType = t; }
    void SetLineWidth(int w) { penWidth = w; }
    void SetMode(int m) { mode = m; }
    void GetLength(double* out) const;
    void Destroy();

    int Create() override { return 1; }
    void Paint(CDC* dc) override;
    void Clear(CDC* dc, CWnd* window) override;
    void SetBegPoint() override;
    void SetScale(double s) override { zoom = 1.0 / s; }
    int MouseMove(CPoint pt, unsigned long flags) override;
    int MouseUp(CPoint pt) override;
    int MouseDown(CPoint pt, CWnd* window, unsigned long flags) override;
    int MouseDbClk(CPoint, CWnd*, unsigned long) override { return 0; }
    int RMouseDown() override { return (state & shapestate::kDragging) ? 1 : 0; }
    int IsCursorInShapeRect(CPoint) override { return 0; }
    int IsShapeSelected() override { return 0; }
    CShapeVirtual* GetShapeOnCursor(CPoint) override { return nullptr; }
    void FillShape(unsigned char*, CFillParameters*) override {}
    void GetRect(RECT*) override {}

private:
    void setEnd(int which, int x, int y);
    bool nearEnd(CPoint qs, int x, int y) const;
    int endCursor() const;

    int x1 = -1, y1 = -1;
    int x2 = -1, y2 = -1;
    int lineType = 2;
    int penWidth = 0;
    int buttonDown = 0;
    int mode = 1;
};
