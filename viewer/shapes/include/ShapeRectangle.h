#pragma once
// CShapeRectangle: the rectangular area of interest. Drawn by a press at one corner and a
// release at the other (the image window gives it the capture first); then selected,
// moved by its inside, resized by its edges and corners, filled, deleted and restored
// through the undo list, and described as a RectDescript (TypeRect).
//
// The rectangle (left, top, right, bottom) is in image pixels, bounds included; a release
// at the press point destroys a rectangle being drawn.
#include <vector>

#include "ShapeVirtual.h"

class CShapeRectangle : public CShapeVirtual {
public:
    explicit CShapeRectangle(CDialog* parent);
    CShapeRectangle(const CShapeRectangle& other);
    CShapeRectangle& operator=(const CShapeRectangle& other);
    ~CShapeRectangle() override;

    int Create() override { return 1; }
    void ShowShape(int show) override;
    void Paint(CDC* dc) override;
    void Clear(CDC*, CWnd*) override {}
    void SetBegPoint() override {}
    void SetScale(double s) override { zoom = 1.0 / s; }
    int MouseMove(CPoint pt, unsigned long flags) override;
    int MouseUp(CPoint pt) override;
    int MouseDown(CPoint pt, CWnd* window, unsigned long flags) override;
    int MouseDbClk(CPoint pt, CWnd* window, unsigned long flags) override;
    int RMouseDown() override { return 0; }
    int IsCursorInShapeRect(CPoint p) override;
    int IsShapeSelected() override { return selected ? 1 : 0; }
    CShapeVirtual* GetShapeOnCursor(CPoint windowPt) override;
    void FillShape(unsigned char* pixels, CFillParameters* p) override;
    void GetRect(RECT* out) override;
    int IsFillShape() override { return filled ? 1 : 0; }
    int IsShapeDelete() override { return deleted; }
    void GetShapeRegion(CRgn* out, unsigned long* fill) override;
    int SetShapeModify(ShapeParam* p) override;
    int SetShapeModifyMeter(ShapeParam* p) override;
    void SetShapeDelete(int del) override;
    void SetShapeSelect(int sel) override;
    void GetShapeParams(ShapeParam* out) override;
    void GetShapeParamsInMeters(ShapeParam* out) override;

    int IsCreated() const { return created; }
    COLORREF GetFillColour() const { return fillColour; }

protected:
    // In 64 bits: an area of a large scene passes the 32-bit range.
    int64_t ShapeArea() const;
    int64_t ShapePerimeter() const;
    int CreateRegion();
    void UpdateShapeRegion();
    void ApplyRect(const RectDescript& r);

    RECT rect{-1, -1, -1, -1};
    int32_t moved = 0;
    CPoint dragPoint;
    int32_t created = 0;
    int32_t filled = 0;
    int32_t selected = 0;
    CRgn region;
    std::vector<unsigned char> fillPixels;
    COLORREF fillColour = 0;
};
