#pragma once
// CShapeCircle: the elliptic area of interest, an ellipse inscribed in an axis-parallel box
// (x1, y1, x2, y2 in image pixels, bounds included). Drawn by a press at one corner and a
// release at the other; then selected, moved, resized by the edges and corners of its box,
// filled, deleted and restored, and described as an ElepticDescript (TypeEleptic: centre,
// full extents, perimeter, area).
#include "ShapeArea.h"

class CShapeCircle : public CShapeArea {
public:
    explicit CShapeCircle(CDialog* owner);
    ~CShapeCircle() override;

    // A zero-size circle at p (point features of a vector layer).
    void CreateCircle(CPoint p);
    int IsComplete() const { return complete; }

    void Paint(CDC* dc) override;
    void Clear(CDC* dc, CWnd* window) override;
    int MouseMove(CPoint pt, unsigned long flags) override;
    int MouseUp(CPoint pt) override;
    int MouseDown(CPoint pt, CWnd* window, unsigned long flags) override;
    int MouseDbClk(CPoint pt, CWnd* window, unsigned long flags) override;
    int IsCursorInShapeRect(CPoint p) override;
    void FillShape(unsigned char* pixels, CFillParameters* p) override;
    void GetRect(RECT* out) override;
    void GetShapeRegion(CRgn* out, unsigned long* fill) override;
    int SetShapeModify(ShapeParam* p) override;
    int SetShapeModifyMeter(ShapeParam* p) override;
    void GetShapeParams(ShapeParam* out) override;
    void GetShapeParamsInMeters(ShapeParam* out) override;

protected:
    int CreateRegion() override;
    // In 64 bits: an area of a large scene passes the 32-bit range.
    int64_t ShapeArea() const;
    int64_t ShapePerimeter() const;

private:
    RECT box() const { return RECT{x1, y1, x2, y2}; }
    void applyEllipse(const ElepticDescript& e);
    ElepticDescript pixelEllipse() const;

    int x1 = -1, y1 = -1, x2 = -1, y2 = -1;
    int32_t complete = 0;
};
