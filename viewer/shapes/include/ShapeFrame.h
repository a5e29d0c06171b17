#pragma once
// CShapeFrame: the selection frame of an image window, a static shape kept inside a
// maximal rectangle (normally the whole image: 0, 0, width - 1, height - 1). It is moved
// and resized with the mouse and notifies its owner windows of every change. Flags bit 1
// of a mouse call: the point is in unzoomed pixels; bit 0: ignore the event.
#include <vector>

#include "ShapeVirtual.h"

class CShapeFrame : public CShapeVirtual {
public:
    explicit CShapeFrame(CDialog* parent);
    ~CShapeFrame() override;

    void AddOwner(HWND owner);
    void DeleteOwner(HWND owner);
    int OwnerCount() const { return static_cast<int>(owners.size()); }
    void SetMaxRect(const RECT* r);
    void CutRect(int notify);
    int SetRect(const RECT* r);
    void SetCenterView();
    void Destroy();

    int Create() override { return 1; }
    void ShowShape(int show) override;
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
    void GetRect(RECT* out) override;

private:
    CPoint toImage(CPoint pt, unsigned long flags) const;
    void corners(int& L, int& T, int& R, int& B) const;
    void notifyAll() const;

    RECT rect{-1, -1, -1, -1};
    RECT maxRect{0, 0, 0, 0};
    std::vector<HWND> owners;
};
