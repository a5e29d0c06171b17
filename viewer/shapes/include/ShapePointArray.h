#pragma once
// CShapePointArray: a set of numbered, named and coloured points drawn as one shape, with a
// set of segments (vectors, e.g. the offsets between measured and predicted positions). The
// owner fills them through arrays and edits single points; the user drags a point, or picks
// it with Shift held (message 1781 to the owner dialog, lParam the point's index). Any change
// of the point set drops the vectors. Points outside the image size are neither drawn nor
// erased. The arrays grow as points are added.
#include <vector>

#include "ShapeVirtual.h"

struct PointArrayVector {
    int32_t x1, y1, x2, y2;
};

class CShapePointArray : public CShapeVirtual {
public:
    explicit CShapePointArray(CDialog* owner);

    int Init(int n);
    int InitE(int n);
    int DeInit();
    int DeInitE();
    void Destroy();
    int SetPos(const int* xy);
    int SetPosE(const int* v);
    void SetText(const CString* names);
    void SetPointsColor(unsigned long c);
    void GetPointPos(int* x, int* y, int i) const;
    int GetNumberOfPoints() const { return static_cast<int>(positions.size()); }
    int GetNumberOfVectors() const { return static_cast<int>(vectors.size()); }
    unsigned long GetModeFlags() const { return state; }
    void SetMode(int m) { mode = m; }
    void SetPointView(int v) { pointView = v; }
    void SetImageSizes(int w, int h) {
        imageWidth = w;
        imageHeight = h;
    }
    void GetText(CString&) const {}
    void SetCenterView() {}
    int GetSelectedPoint() const { return selectedPoint; }
    COLORREF GetPointColor(int i) const { return colours.at(static_cast<size_t>(i)); }
    CString GetPointName(int i) const { return names.at(static_cast<size_t>(i)); }

    int AddPoint();
    int DelPoint(int i);
    int DelAll();
    int DrawPoint(int x, int y, unsigned long colour, const CString& name);
    int ErasePoint(int x, int y);
    int ResetPoint(int i, int x, int y);
    int ResetPointColor(int i, unsigned long c);
    int ResetPointName(int i, const CString& name);

    int Create() override { return 1; }
    void Paint(CDC* dc) override;
    void Clear(CDC* dc, CWnd* window) override;
    void SetBegPoint() override {}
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

    // Window position of image pixel (x, y): the pixel's centre.
    CPoint WindowPos(int x, int y) const;

private:
    bool inImage(const CPoint& p) const;
    bool drawn(size_t i) const;
    int nearest(CPoint q) const;
    void drawMarker(CDC* dc, CPoint w, COLORREF c, const CString* label) const;
    void sendBox(int l, int t, int r, int b) const;
    static bool shiftDown();
    void postPick() const;

    std::vector<CPoint> positions;
    std::vector<CString> names;
    std::vector<COLORREF> colours;
    std::vector<PointArrayVector> vectors;
    int labelErase = 1;
    int mode = 1;
    int pointView = 0;
    int selectedPoint = 0;
    int singlePoint = 0;
    int imageWidth = 0, imageHeight = 0;
};
