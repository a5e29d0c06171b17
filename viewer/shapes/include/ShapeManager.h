#pragma once
// CShapeManager: the shapes of one image window. It keeps an editable list (areas drawn by
// the user, layers loaded as shapes) and a static list (the window's own shapes: frame,
// ruler, pointer), hands them the window's scale and origin, offers them the mouse in list
// order (editable first), paints them (static ones on top), tracks which one holds the
// capture and records every change of an area in an undo list of at most 20 states.
//
// The manager destroys a shape only in DeleteShape; destroying the manager destroys none.
// Everything runs on the window's UI thread. Messages go to the window (1524 posted, the
// others sent): 1526 cursor, 9216 list changed, 13312 select in the AOI list.
//
// CShapeModifyList: the undo records, newest at index 0; each a copy of a ShapeParam with
// only what undo restores (type, deleted, filled, fill colour, created, the descriptor of
// its type; unit 1, reserved 0).
#include <vector>

#include "ShapeVirtual.h"

class CShapeModifyList {
public:
    CShapeModifyList() = default;
    virtual ~CShapeModifyList();
    CShapeModifyList(const CShapeModifyList&) = delete;
    CShapeModifyList& operator=(const CShapeModifyList&) = delete;

    // 0 for null and unknown types; else inserts a record copy at the current index.
    int AddShapeModify(const ShapeParam* p);
    // A new copy of record i (the caller deletes it), null outside; sets the current index.
    ShapeParam* GetShapeModify(int i);
    int ChangeShapeModify(int i, const ShapeParam* p);
    int RemoveShapeModify(int i);
    int GetModifyNumber() const { return modifyNumber; }
    int GetLimitModify() const { return limitModify; }
    void SetLimitModify(int n) { limitModify = n; }
    void SetCurModify(int i) { curModify = i; }
    int GetCurModify() const { return curModify; }

private:
    int modifyNumber = 0;
    int limitModify = 10;
    int curModify = 0;
    std::vector<ShapeParam*> records;
};

// A record copy of p: what undo restores, unit 1, reserved 0. Null for unknown types.
ShapeParam* MakeModifyRecord(const ShapeParam& p);

class CShapeManager {
public:
    explicit CShapeManager(CWnd* window);
    virtual ~CShapeManager();
    CShapeManager(const CShapeManager&) = delete;
    CShapeManager& operator=(const CShapeManager&) = delete;

    int Create();
    void SetBegPoint(int viewWidth, int viewHeight, int originX, int originY);
    CPoint BegPoint() const { return CPoint(origin.x, origin.y); }
    void SetScale(double s);
    double GetScale() const { return 1.0 / zoom; }
    double Zoom() const { return zoom; }
    void SetImageSize(int w, int h);
    int ImageWidth() const { return imageWidth; }
    int ImageHeight() const { return imageHeight; }
    int ViewWidth() const { return viewWidth; }
    int ViewHeight() const { return viewHeight; }
    CWnd* Parent() const { return window; }
    int NumShape() const { return shapeCount() + staticCount(); }
    int NumStaticShape() const { return staticCount(); }
    int NumEditableShape() const { return shapeCount(); }
    CShapeVirtual* GetShape(int i) const;
    CShapeVirtual* GetStaticShape(int i) const;
    void SetCursor(int id);
    void GetCursor(int* out) const {
        if (out) *out = cursor;
    }
    void SetOldCursor(int id) { oldCursor = id; }

    void AddShape(CShapeVirtual* s);
    void AddStaticShape(CShapeVirtual* s);
    void DeleteShape(CShapeVirtual* s);
    void DeleteShapeByNum(int n);
    void SetShapeDelete(CShapeVirtual* s, int del);
    void ShowShape(CShapeVirtual* s, int show);
    void ChangeLayerOrder(int index, int delta);
    void SetShapeSelect(int n);
    CShapeVirtual* GetSelShape() const;
    void GetFillShapes(CArray<CShapeVirtual*>& out) const;
    int IsAllFillShapeDelete() const;
    int GetShapesInfo(CArray<ShapeParam>& out) const;
    int GetShapesInfoLastVersion(CArray<ShapeParam>& out) const;
    void SelectShapeInManagerWnd(CShapeVirtual* s);
    void UpdateShapeManagerWnd();
    void Release();

    void Paint(CDC* dc);
    void Clear(CShapeVirtual* s, CDC* dc);
    int ClearAll();

    void SetCaprture(CShapeVirtual* s);
    int IsCaprture(const CShapeVirtual* s) const;
    int IsAnyCaprture() const { return captureIndex == -1 ? 1 : 0; }

    virtual int MouseMove(CPoint pt, unsigned long flags);
    virtual int MouseUp(CPoint pt);
    virtual int MouseDown(CPoint pt, CWnd* wnd, unsigned long flags);
    virtual int MouseDbClk(CPoint pt, CWnd* wnd, unsigned long flags);
    virtual int RMouseDown();
    virtual int IsCursorInShapeRect(CPoint imagePt);
    virtual CShapeVirtual* GetShapeOnCursor(CPoint windowPt);
    virtual void GetShapeRect(RECT* out, CShapeVirtual* s);
    virtual void GetShapeFillRegion(CRgn*, unsigned long) {}

    void FillShape(unsigned char* pixels, CFillParameters* p, CShapeVirtual* s);

    void SetShapeModify(CShapeVirtual* s, const ShapeParam* p, int notify);
    int LastShapeModify();
    int NextShapeModify();
    int ModifyCount() const { return modifyCount; }
    int UndoPosition() const { return undoPosition; }
    const CShapeModifyList* ModifyList() const { return modifyList; }

private:
    int shapeCount() const { return static_cast<int>(shapes.size()); }
    int staticCount() const { return static_cast<int>(staticShapes.size()); }
    int indexOf(const CShapeVirtual* s) const;
    int staticIndexOf(const CShapeVirtual* s) const;
    void send(UINT message, WPARAM w, LPARAM l) const;
    void postChanged() const;
    void paintAll(CDC* dc);
    void removeRecord(int i);

    CWnd* window;
    CPoint origin;
    double zoom = 1.0;
    int viewWidth = 0, viewHeight = 0;
    int imageWidth = 0, imageHeight = 0;
    int zoomedWidth = 0, zoomedHeight = 0;
    int cursor = -1;
    int oldCursor = 0;
    std::vector<CShapeVirtual*> shapes;
    std::vector<CShapeVirtual*> staticShapes;
    std::vector<CShapeVirtual*> modifyOwners;
    CShapeModifyList* modifyList = nullptr;
    int undoPosition = 0;
    int modifyCount = 0;
    int captureIndex = -1;
    int captureStatic = 0;
};
