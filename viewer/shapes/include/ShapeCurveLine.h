#pragma once
// CShapeCurveLine: the closed polygon area of interest ("Closed line"). Placed vertex by
// vertex with clicks and finished with a double-click; then selected, moved, stretched by
// the edges and corners of its bounding box, filled, deleted and restored, and described as
// a CurveLineDescrit (TypeCurveLine).
//
// Two vertex sets are kept: the reference vertices taken when drawing ends, and the current
// ones, which a resize recomputes by mapping the reference box onto the bounding box (so
// repeated resizing accumulates no rounding). The box is inclusive of the extreme vertices
// and is kept inside the image (0 .. width - 1, 0 .. height - 1). Area and perimeter are
// those of the closed polygon (shoelace formula; the closing edge counts).
#include <vector>

#include "ShapeArea.h"

class CShapeCurveLine : public CShapeArea {
public:
    explicit CShapeCurveLine(CDialog* owner);
    ~CShapeCurveLine() override;

    void InsertPoint(int x, int y);
    int SetPos(int x, int y);
    void Destroy();
    int VertexCount() const { return static_cast<int>(current.size()); }
    CPoint Vertex(int i) const { return current.at(static_cast<size_t>(i)); }
    int IsComplete() const { return complete; }
    // Open (0): the outline is not closed by an edge from the last vertex to the first.
    void SetClosed(int c) { closed = c; }
    int IsClosed() const { return closed; }

    void Paint(CDC* dc) override;
    void Clear(CDC* dc, CWnd* window) override;
    int MouseMove(CPoint pt, unsigned long flags) override;
    int MouseUp(CPoint pt) override;
    int MouseDown(CPoint pt, CWnd* window, unsigned long flags) override;
    int MouseDbClk(CPoint pt, CWnd* window, unsigned long flags) override;
    int IsCursorInShapeRect(CPoint p) override;
    void FillShape(unsigned char* pixels, CFillParameters* p) override;
    void GetRect(RECT* out) override;
    void Release() override;
    void GetShapeRegion(CRgn* out, unsigned long* fill) override;
    int SetShapeModify(ShapeParam* p) override;
    int SetShapeModifyMeter(ShapeParam* p) override;
    // Also tells the owner dialog.
    void SetShapeSelect(int sel) override;
    void GetShapeParams(ShapeParam* out) override;
    void GetShapeParamsInMeters(ShapeParam* out) override;

protected:
    void ResizeArea(int x, int y);
    int CreateRegion() override;
    int IfCursorInRegion(CPoint windowPoint);
    // In 64 bits: an area of a large scene passes the 32-bit range.
    int64_t ShapeArea() const;
    int64_t ShapePerimeter() const;

private:
    void applyCurve(const CurveLineDescrit& c, const ShapeParam& flags);
    ShapeParam describe(int withMeasures) const;
    int mapX(int refX) const;
    int mapY(int refY) const;

    std::vector<CPoint> reference;
    std::vector<CPoint> current;
    RECT refBox{0, 0, 0, 0};
    RECT box{-1, -1, -1, -1};
    int32_t closed = 1;
    int32_t complete = 0;
    int32_t fresh = 1;
};
