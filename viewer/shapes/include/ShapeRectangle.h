#pragma once
// CShapeRectangle: the rectangular area of interest. Drawn by a press at one corner and a
// release at the other (the image window gives it the capture first); then selected,
// moved by its inside, resized by its edges and corners, filled, deleted and restored
// through the undo list, and described as a RectDescript (TypeRect).
//
// The rectangle (left, top, right, bottom) is in image pixels, bounds included; a release
// at the press point destroys a rectangle being drawn.
#include "ShapeArea.h"

class CShapeRectangle : public CShapeArea {
public:
    explicit CShapeRectangle(CDialog* parent);
    CShapeRectangle(const CShapeRectangle& other);
    CShapeRectangle& operator=(const CShapeRectangle& other);
    ~CShapeRectangle() override;

    void Paint(CDC* dc) override;
    void Clear(CDC*, CWnd*) override {}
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

    int IsCreated() const { return created; }

protected:
    // In 64 bits: an area of a large scene passes the 32-bit range.
    int64_t ShapeArea() const;
    int64_t ShapePerimeter() const;
    int CreateRegion() override;
    void ApplyRect(const RectDescript& r);

    RECT rect{-1, -1, -1, -1};
    int32_t created = 0;
};
