#pragma once
// CShapeArea: what the areas of interest drawn in an axis-parallel box have in common (the
// ellipse, the rectangle and the closed line): their selection and fill state and region,
// the box they are selected, moved and resized by (hover zones, the edges latched at a
// press, the drag of the box within the image), the fill of the pixels under the box, the
// conversions to and from metres through the manager's window, delete and select.
//
// Each kind keeps its own geometry and says how its region is made (CreateRegion).
#include <vector>

#include "ShapeVirtual.h"

class CShapeArea : public CShapeVirtual {
public:
    explicit CShapeArea(CDialog* owner);
    CShapeArea(const CShapeArea& other);
    CShapeArea& operator=(const CShapeArea& other);
    ~CShapeArea() override;

    COLORREF GetFillColour() const { return fillColour; }

    int Create() override { return 1; }
    void SetBegPoint() override {}
    void SetScale(double s) override { zoom = 1.0 / s; }
    int RMouseDown() override { return 0; }
    void ShowShape(int show) override;  // then tells the manager's window
    int IsShapeSelected() override { return selected ? 1 : 0; }
    CShapeVirtual* GetShapeOnCursor(CPoint windowPt) override;
    int IsFillShape() override { return filled ? 1 : 0; }
    int IsShapeDelete() override { return deleted; }
    // Records the change with the manager (no undo step), repaints and notifies.
    void SetShapeDelete(int del) override;
    void SetShapeSelect(int sel) override;

protected:
    virtual int CreateRegion() = 0;
    void UpdateShapeRegion();

    // The pointer over the box (image pixels) without a drag: the edges it is on and their
    // cursor, 1; outside the box: the cursor restored and the capture released, 0.
    int Hover(CPoint q, const RECT& box);
    // A press inside a complete area selects it; on its edges (or inside) the edges are
    // latched and the drag begins (true).
    bool PressOnEdges(CPoint q, CWnd* window);
    // A double-click inside: selected, the edges latched, the mouse taken and the properties
    // asked for (true); anchor: the drag starts at q.
    bool PropertiesOnEdges(CPoint q, CWnd* window, bool anchor);
    // Unselected, the hover and drag bits cleared, repainted, the capture released.
    void Unselect();
    // The end of a drag: a moved area records its new description with an undo step.
    void EndDrag(const ShapeParam& moved);

    // Moves or resizes the box (left, top, right, bottom, image pixels) by the pointer's
    // offset from the drag start, as the latched edges say. A move keeps right within
    // moveMaxX and bottom within moveMaxY; a resize keeps the edges on the image (right and
    // bottom below width and height) and, with keepOrder, left <= right and top <= bottom.
    struct DragStep {
        int dx = 0, dy = 0;             // what a move shifted the box by
        bool xEdge = false, yEdge = false;  // a resize moved a vertical / horizontal edge
    };
    DragStep DragBox(int& left, int& top, int& right, int& bottom, CPoint q, int moveMaxX,
                     int moveMaxY, bool keepOrder);

    // The box outline (window pixels) with the pen selected in g.
    static void DrawBox(CDC* g, int l, int t, int r, int b);
    // The fill value of the pixels under the box (W x H, top row first) within shape; the
    // area is filled and repainted.
    void FillFrom(const unsigned char* pixels, CFillParameters* p, const CRgn* shape, int W, int H);
    // The description in metres of one in pixels (type: the kind's ShapeParam type), and the
    // one in pixels of one in metres, through the manager's window.
    ShapeParam InMetres(ShapeParam& pixels, TypeShape type) const;
    ShapeParam InPixels(ShapeParam* metres, TypeShape type) const;
    // Unselected, with the deleted, filled and fill colour of a description; and the
    // other way round.
    void TakeFlags(const ShapeParam& d);
    void PutFlags(ShapeParam& d) const;

    int32_t moved = 0;
    CPoint dragStart;
    int32_t filled = 0;
    int32_t selected = 0;
    CPoint lastPointer;
    CRgn region;
    std::vector<unsigned char> fillPixels;
    COLORREF fillColour = 0;
};
