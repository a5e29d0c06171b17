/*
 * Keeps the ordinary and static shapes of one window, paints them, routes mouse input to them and
 * holds the undo history. Both lists are searched from the front, ordinary shapes first, and the
 * first shape that accepts an event ends the search. A captured shape is remembered by index and
 * list, so code that reorders or removes shapes must adjust it. The undo records in modifyList and
 * their shapes in modifyOwners run in parallel with the newest at 0, and undoPosition is the
 * current place in them.
 */
#include "ShapeManager.h"

#include <algorithm>
#include <memory>

#include "plat/ui/dc.h"
#include "plat/ui/wnd.h"

namespace {
constexpr int kUndoLimit = 20;
}

CShapeManager::CShapeManager(CWnd* w) : window(w) {
    shapes.reserve(10);
    staticShapes.reserve(10);
}

CShapeManager::~CShapeManager() {
    delete modifyList;
}

int CShapeManager::Create() {
    viewWidth = viewHeight = 1;
    origin = CPoint(0, 0);
    return 1;
}

void CShapeManager::SetBegPoint(int vw, int vh, int ox, int oy) {
    viewWidth = vw;
    viewHeight = vh;
    origin = CPoint(ox, oy);
}

// The scale is the inverse of zoom and must not be zero: 0.5 gives zoom 2, so an image 100 wide
// becomes 200. Each shape receives the scale itself, not the zoom.
void CShapeManager::SetScale(double s) {
    zoom = 1.0 / s;
    zoomedWidth = static_cast<int>(imageWidth * zoom);
    zoomedHeight = static_cast<int>(imageHeight * zoom);
    for (CShapeVirtual* sh : shapes)
        if (sh) sh->SetScale(s);
    for (CShapeVirtual* sh : staticShapes)
        if (sh) sh->SetScale(s);
}

void CShapeManager::SetImageSize(int w, int h) {
    imageWidth = w;
    imageHeight = h;
    // Computed here as well as in SetScale, so size and scale may be set in either order.
    zoomedWidth = static_cast<int>(imageWidth * zoom);
    zoomedHeight = static_cast<int>(imageHeight * zoom);
}

CShapeVirtual* CShapeManager::GetShape(int i) const {
    return i >= 0 && i < shapeCount() ? shapes[static_cast<size_t>(i)] : nullptr;
}

CShapeVirtual* CShapeManager::GetStaticShape(int i) const {
    return i >= 0 && i < staticCount() ? staticShapes[static_cast<size_t>(i)] : nullptr;
}

// SendMessage returns after the window has handled the message, so the lists must be consistent
// before this is called.
void CShapeManager::send(UINT message, WPARAM w, LPARAM l) const {
    if (window && window->GetSafeHwnd()) window->SendMessage(message, w, l);
}

// Posted, so the window reacts later and not in the middle of the current change.
void CShapeManager::postChanged() const {
    if (window && window->GetSafeHwnd())
        window->PostMessage(shapemsg::kChanged, static_cast<WPARAM>(-1), shapemsg::kChangedShape);
}

void CShapeManager::SetCursor(int id) {
    // Id 0 stands for going back to oldCursor. The window is told just when the id differs from
    // the current one, which spares it a message on each mouse move.
    if (id == 0) id = oldCursor;
    if (id != cursor) send(shapemsg::kCursor, static_cast<WPARAM>(id), 0);
    cursor = id;
}

// Compares pointers without following them, so callers can use it to check a shape before touching
// it. -1 means null or not listed.
int CShapeManager::indexOf(const CShapeVirtual* s) const {
    if (!s) return -1;
    auto it = std::find(shapes.begin(), shapes.end(), s);
    return it == shapes.end() ? -1 : static_cast<int>(it - shapes.begin());
}

int CShapeManager::staticIndexOf(const CShapeVirtual* s) const {
    if (!s) return -1;
    auto it = std::find(staticShapes.begin(), staticShapes.end(), s);
    return it == staticShapes.end() ? -1 : static_cast<int>(it - staticShapes.begin());
}

void CShapeManager::AddShape(CShapeVirtual* s) {
    if (!s) return;
    // The shape gets its manager before Create and SetScale run, so both can already rely on it.
    s->SetManager(this);
    s->Create();
    s->SetScale(GetScale());
    if (shapes.size() == shapes.capacity()) shapes.reserve(shapes.size() + 10);
    // The window reads the list when told it changed, so the shape is in it first.
    shapes.push_back(s);
    send(shapemsg::kListChanged, 0, 0);
}

// Works like AddShape but sends no list message, as static shapes are kept apart from that list.
void CShapeManager::AddStaticShape(CShapeVirtual* s) {
    if (!s) return;
    s->SetManager(this);
    s->Create();
    s->SetScale(GetScale());
    if (staticShapes.size() == staticShapes.capacity())
        staticShapes.reserve(staticShapes.size() + 10);
    staticShapes.push_back(s);
}

void CShapeManager::paintAll(CDC* dc) {
    // Shapes restore the pen and brush they found only when there was one; on a DC that had
    // none the first shape's own (destroyed) pen would stay selected for the next shape.
    CGdiObject* pen = dc ? dc->SelectStockObject(BLACK_PEN) : nullptr;
    CGdiObject* brush = dc ? dc->SelectStockObject(NULL_BRUSH) : nullptr;
    for (CShapeVirtual* s : shapes)
        if (s) s->Paint(dc);
    for (CShapeVirtual* s : staticShapes)
        if (s) s->Paint(dc);
    if (pen) dc->SelectObject(pen);
    if (brush) dc->SelectObject(brush);
}

// Removes and deletes one shape. Null deletes all ordinary shapes and leaves the static ones.
// Listed shapes must come from new, and the caller's pointer is invalid afterwards.
void CShapeManager::DeleteShape(CShapeVirtual* s) {
    if (shapes.empty() && staticShapes.empty()) return;
    if (!s && shapes.empty()) return;
    ShapeDC dc(nullptr, window);
    // Has to run while the shape is still listed, because Clear looks it up in the lists.
    Clear(s, dc.get());
    const int e = indexOf(s);
    const int st = staticIndexOf(s);
    // The capture is an index, and an erase shifts the entries behind it: with 3 captured,
    // removing 1 would leave 3 naming another shape. Any removal from the captured list therefore
    // ends the capture.
    if (captureIndex >= 0 && ((e >= 0 && !captureStatic) || (st >= 0 && captureStatic) || !s))
        captureIndex = -1;
    if (!s) {
        std::vector<CShapeVirtual*> gone;
        // The list is emptied before the destructors run, so a lookup made from one of them finds
        // no half-deleted shapes.
        gone.swap(shapes);
        for (CShapeVirtual* g : gone) delete g;
        shapes.reserve(10);
    } else if (e >= 0) {
        shapes.erase(shapes.begin() + e);
        delete s;
    } else if (st >= 0) {
        staticShapes.erase(staticShapes.begin() + st);
        delete s;
    }
    // Clearing may have wiped parts of overlapping shapes, so the remaining ones are drawn again.
    if (!shapes.empty() || !staticShapes.empty()) paintAll(dc.get());
    postChanged();
}

// Marks the shape as deleted but keeps it in the list, so indices stay valid and undo can bring it
// back. The selection then goes to the nearest undeleted shape before it, or else to the next one
// after it.
void CShapeManager::DeleteShapeByNum(int n) {
    if (n < 0 || n >= shapeCount()) return;
    if (CShapeVirtual* s = shapes[static_cast<size_t>(n)]) s->SetShapeDelete(1);
    if (shapeCount() == 1) return;
    for (int i = n - 1; i >= 0; --i) {
        CShapeVirtual* s = shapes[static_cast<size_t>(i)];
        if (s && !s->IsShapeDelete()) {
            s->SetShapeSelect(1);
            return;
        }
    }
    // Starting at n itself does no harm, as that shape is already marked and gets skipped.
    for (int i = n; i < shapeCount(); ++i) {
        CShapeVirtual* s = shapes[static_cast<size_t>(i)];
        if (s && !s->IsShapeDelete()) {
            s->SetShapeSelect(1);
            return;
        }
    }
}

void CShapeManager::SetShapeDelete(CShapeVirtual* s, int del) {
    if (indexOf(s) >= 0) s->SetShapeDelete(del);
}

void CShapeManager::ShowShape(CShapeVirtual* s, int show) {
    if (shapes.empty() && staticShapes.empty()) return;
    ShapeDC dc(nullptr, window);
    // Must come before hiding, because a shape that is not visible skips its own Clear.
    if (!show) Clear(s, dc.get());
    if (!s) {
        for (CShapeVirtual* sh : shapes)
            if (sh) sh->ShowShape(show);
        for (CShapeVirtual* sh : staticShapes)
            if (sh) sh->ShowShape(show);
    } else if (indexOf(s) >= 0 || staticIndexOf(s) >= 0) {
        s->ShowShape(show);
    }
    paintAll(dc.get());
}

// Swaps two ordinary shapes: index 3 with delta -1 trades places with 2. Both must exist and not
// be marked deleted. The repaint and the message follow even when those marks prevented the swap.
void CShapeManager::ChangeLayerOrder(int index, int delta) {
    if (shapes.empty()) return;
    const int target = index + delta;
    if (index < 0 || index >= shapeCount() || target < 0 || target >= shapeCount()) return;
    CShapeVirtual*& a = shapes[static_cast<size_t>(index)];
    CShapeVirtual*& b = shapes[static_cast<size_t>(target)];
    if (a && b && !a->IsShapeDelete() && !b->IsShapeDelete()) {
        std::swap(a, b);
        // The capture follows the shape to its new index, so a running drag stays with it.
        if (captureIndex == index && !captureStatic)
            captureIndex = target;
        else if (captureIndex == target && !captureStatic)
            captureIndex = index;
        SetShapeSelect(target);
        SelectShapeInManagerWnd(shapes[static_cast<size_t>(target)]);
    }
    ShapeDC dc(nullptr, window);
    paintAll(dc.get());
    postChanged();
}

void CShapeManager::SetShapeSelect(int n) {
    // n equal to the count is accepted on purpose of the loop below: no index matches it, so every
    // shape is deselected.
    if (n < 0 || n > shapeCount()) return;
    for (int i = 0; i < shapeCount(); ++i)
        if (CShapeVirtual* s = shapes[static_cast<size_t>(i)]) s->SetShapeSelect(i == n ? 1 : 0);
}

CShapeVirtual* CShapeManager::GetSelShape() const {
    for (CShapeVirtual* s : shapes)
        if (s && s->IsShapeSelected() && !s->IsShapeDelete()) return s;
    for (CShapeVirtual* s : staticShapes)
        if (s && s->IsShapeSelected()) return s;
    return nullptr;
}

// Appends to out without emptying it first.
void CShapeManager::GetFillShapes(CArray<CShapeVirtual*>& out) const {
    for (CShapeVirtual* s : shapes)
        if (s && s->IsFillShape()) out.Add(s);
    for (CShapeVirtual* s : staticShapes)
        if (s && s->IsFillShape()) out.Add(s);
}

int CShapeManager::IsAllFillShapeDelete() const {
    // An empty list does not count as all deleted, and neither does a list with a null entry or a
    // shape of another kind.
    if (shapes.empty()) return 0;
    for (CShapeVirtual* s : shapes)
        if (!s || !s->IsFillShape() || !s->IsShapeDelete()) return 0;
    return 1;
}

// Entry i of out belongs to shape i, including shapes marked deleted. With no shapes, out is left
// untouched and 0 is returned.
int CShapeManager::GetShapesInfo(CArray<ShapeParam>& out) const {
    if (shapes.empty()) return 0;
    out.RemoveAll();
    out.SetSize(shapeCount());
    for (int i = 0; i < shapeCount(); ++i)
        if (CShapeVirtual* s = shapes[static_cast<size_t>(i)]) s->GetShapeParams(&out[i]);
    return 1;
}

// Skips shapes marked deleted and packs the rest, so positions in out may differ from list
// indices: with shape 0 deleted, shape 1 lands in entry 0.
int CShapeManager::GetShapesInfoLastVersion(CArray<ShapeParam>& out) const {
    int n = 0;
    for (CShapeVirtual* s : shapes)
        if (s && !s->IsShapeDelete()) ++n;
    if (n == 0) return 0;
    out.RemoveAll();
    out.SetSize(n);
    int k = 0;
    for (CShapeVirtual* s : shapes)
        if (s && !s->IsShapeDelete()) s->GetShapeParams(&out[k++]);
    return 1;
}

void CShapeManager::SelectShapeInManagerWnd(CShapeVirtual* s) {
    const int i = indexOf(s);
    if (i >= 0) send(shapemsg::kSelectInList, static_cast<WPARAM>(i), 0);
}

void CShapeManager::UpdateShapeManagerWnd() {
    send(shapemsg::kListChanged, 0, 0);
}

void CShapeManager::Release() {
    for (CShapeVirtual* s : shapes)
        if (s) s->Release();
    for (CShapeVirtual* s : staticShapes)
        if (s) s->Release();
}

void CShapeManager::Paint(CDC* dc) {
    if (shapes.empty() && staticShapes.empty()) return;
    ShapeDC d(dc, window);
    paintAll(d.get());
}

// Null clears all shapes; a shape that is in neither list clears nothing.
void CShapeManager::Clear(CShapeVirtual* s, CDC* dc) {
    if (shapes.empty() && staticShapes.empty()) return;
    ShapeDC d(dc, window);
    for (CShapeVirtual* sh : shapes)
        if (sh && (!s || sh == s)) sh->Clear(d.get(), window);
    for (CShapeVirtual* sh : staticShapes)
        if (sh && (!s || sh == s)) sh->Clear(d.get(), window);
}

int CShapeManager::ClearAll() {
    if (shapes.empty() && staticShapes.empty()) return 0;
    ShapeDC d(nullptr, window);
    for (CShapeVirtual* sh : shapes)
        if (sh) sh->Clear(d.get(), window);
    for (CShapeVirtual* sh : staticShapes)
        if (sh) sh->Clear(d.get(), window);
    return 0;
}

void CShapeManager::SetCaprture(CShapeVirtual* s) {
    // Starting from no capture means that null, or a shape not listed here, simply releases it.
    captureIndex = -1;
    if (!s) return;
    if (const int i = indexOf(s); i >= 0) {
        captureIndex = i;
        captureStatic = 0;
    } else if (const int j = staticIndexOf(s); j >= 0) {
        captureIndex = j;
        captureStatic = 1;
    }
}

int CShapeManager::IsCaprture(const CShapeVirtual* s) const {
    if (!s || captureIndex < 0) return 0;
    const auto& list = captureStatic ? staticShapes : shapes;
    // The index may have outlived its entry, so it is checked against the list before use.
    if (captureIndex >= static_cast<int>(list.size())) return 0;
    return list[static_cast<size_t>(captureIndex)] == s ? 1 : 0;
}

int CShapeManager::MouseMove(CPoint pt, unsigned long flags) {
    if (captureIndex >= 0) {
        const auto& list = captureStatic ? staticShapes : shapes;
        if (captureIndex < static_cast<int>(list.size()) && list[static_cast<size_t>(captureIndex)]) {
            // The captured shape receives each move, even outside its area, and the move counts as
            // handled whatever it returns.
            list[static_cast<size_t>(captureIndex)]->MouseMove(pt, flags);
            return 1;
        }
    }
    for (CShapeVirtual* s : shapes)
        if (s && s->MouseMove(pt, flags)) return 1;
    for (CShapeVirtual* s : staticShapes)
        if (s && s->MouseMove(pt, flags)) return 1;
    return 0;
}

int CShapeManager::MouseUp(CPoint pt) {
    // A shape may destroy itself on the release (a rectangle without size): walk a copy.
    const std::vector<CShapeVirtual*> e = shapes, st = staticShapes;
    // The copy may hold pointers already deleted, so membership in the live list is checked before
    // each call.
    for (CShapeVirtual* s : e)
        if (s && indexOf(s) >= 0 && s->MouseUp(pt)) return 1;
    for (CShapeVirtual* s : st)
        if (s && staticIndexOf(s) >= 0 && s->MouseUp(pt)) return 1;
    return 0;
}

int CShapeManager::MouseDown(CPoint pt, CWnd* wnd, unsigned long flags) {
    for (CShapeVirtual* s : shapes)
        if (s && s->MouseDown(pt, wnd, flags)) return 1;
    for (CShapeVirtual* s : staticShapes)
        if (s && s->MouseDown(pt, wnd, flags)) return 1;
    return 0;
}

int CShapeManager::MouseDbClk(CPoint pt, CWnd* wnd, unsigned long flags) {
    for (CShapeVirtual* s : shapes)
        if (s && s->MouseDbClk(pt, wnd, flags)) {
            // Sent for ordinary shapes alone, since the list shown by the window does not follow
            // the static ones.
            send(shapemsg::kListChanged, 0, 0);
            return 1;
        }
    for (CShapeVirtual* s : staticShapes)
        if (s && s->MouseDbClk(pt, wnd, flags)) return 1;
    return 0;
}

int CShapeManager::RMouseDown() {
    for (CShapeVirtual* s : shapes)
        if (s && s->RMouseDown()) return 1;
    for (CShapeVirtual* s : staticShapes)
        if (s && s->RMouseDown()) return 1;
    return 0;
}

int CShapeManager::IsCursorInShapeRect(CPoint imagePt) {
    for (CShapeVirtual* s : shapes)
        if (s && s->IsCursorInShapeRect(imagePt)) return 1;
    for (CShapeVirtual* s : staticShapes)
        if (s && s->IsCursorInShapeRect(imagePt)) return 1;
    return 0;
}

CShapeVirtual* CShapeManager::GetShapeOnCursor(CPoint windowPt) {
    // Divides by zoom, takes off the origin and truncates last: x = 101 at zoom 2 and origin -10
    // gives 60.5 and so 60.
    const CPoint p(static_cast<int>(windowPt.x / zoom - origin.x),
                   static_cast<int>(windowPt.y / zoom - origin.y));
    for (CShapeVirtual* s : shapes)
        if (s && s->IsCursorInShapeRect(p)) return s;
    for (CShapeVirtual* s : staticShapes)
        if (s && s->IsCursorInShapeRect(p)) return s;
    return nullptr;
}

void CShapeManager::GetShapeRect(RECT* out, CShapeVirtual* s) {
    // The lookup comes first, so a null or already removed shape is never dereferenced.
    if (out && (indexOf(s) >= 0 || staticIndexOf(s) >= 0)) s->GetRect(out);
}

void CShapeManager::FillShape(unsigned char* pixels, CFillParameters* p, CShapeVirtual* s) {
    if (indexOf(s) >= 0 || staticIndexOf(s) >= 0) s->FillShape(pixels, p);
}

// Keeps records, owners and count in step; removing from one of them alone would pair records with
// the wrong shapes.
void CShapeManager::removeRecord(int i) {
    modifyList->RemoveShapeModify(i);
    modifyOwners.erase(modifyOwners.begin() + i);
    --modifyCount;
}

// Stores a new state as record 0. Types other than the three listed are not recorded. A change
// made after undo steps first drops the undone records: with 5 records and position 2, records 1
// and 0 go, 3 remain, and the new one makes 4.
void CShapeManager::SetShapeModify(CShapeVirtual* s, const ShapeParam* p, int notify) {
    if (!p) return;
    if (p->type != TypeCurveLine && p->type != TypeEleptic && p->type != TypeRect) return;
    if (!modifyList) {
        modifyList = new CShapeModifyList;
        modifyList->SetLimitModify(kUndoLimit);
    }
    if (undoPosition > 0) {
        // A new change discards the undone steps; an undone creation stays deleted.
        for (int i = undoPosition - 1; i >= 0; --i) {
            // The owner may have been deleted since the record was made, so it is looked up before
            // its mark is set.
            const int idx = indexOf(modifyOwners[static_cast<size_t>(i)]);
            if (idx >= 0) {
                std::unique_ptr<ShapeParam> c(modifyList->GetShapeModify(i));
                if (c && c->created) shapes[static_cast<size_t>(idx)]->deleted = 1;
            }
            removeRecord(i);
        }
        undoPosition = 0;
    } else if (modifyCount >= modifyList->GetLimitModify()) {
        // At the limit the oldest record, the last one, makes room.
        removeRecord(modifyCount - 1);
    }
    // The owner goes in at the front to match the record added at position 0.
    modifyOwners.insert(modifyOwners.begin(), s);
    modifyList->SetCurModify(0);
    modifyList->AddShapeModify(p);
    ++modifyCount;
    if (notify) send(shapemsg::kListChanged, 0, 0);
}

// Undo: finds the shape that owns the record at undoPosition and gives it its previous state. A
// creation has no earlier state, so its shape is marked deleted instead. Returns 1 when a step was
// made.
int CShapeManager::LastShapeModify() {
    if (shapes.empty() || !modifyList || modifyCount == 0) return 0;
    if (undoPosition < 0 || undoPosition >= modifyCount) return 0;
    const int m = modifyCount;
    // A reference, so each step moves the member itself.
    int& u = undoPosition;
    for (CShapeVirtual* s : shapes) {
        if (!s || s != modifyOwners[static_cast<size_t>(u)]) continue;
        std::unique_ptr<ShapeParam> c(modifyList->GetShapeModify(u));
        if (!c) return 0;
        if (c->created) {
            if (!c->deleted) {
                // The record stays (marked deleted), so that redo can bring the area back.
                c->deleted = 1;
                c->reserved = 0;
                // c is a separate object owned here, so the changed marks must be written back for
                // a later redo to see them.
                modifyList->ChangeShapeModify(u, c.get());
                s->SetShapeModify(c.get());
                // The position stops at the oldest record, so it always remains a valid index.
                if (u < m - 1) ++u;
            } else if (u + 2 <= m) {
                c->deleted = 0;
                modifyList->ChangeShapeModify(u, c.get());
                s->SetShapeModify(c.get());
                if (u < m - 1) ++u;
            }
            modifyList->SetCurModify(u);
            send(shapemsg::kListChanged, 0, 0);
            return 1;
        }
        c.reset();
        // Looks for the next older record of the same shape, passing over those of others. With
        // owners A, B, A at position 0, k goes from 1 to 2 and A takes the state of record 2,
        // while the position moves just one step to 1.
        int k = u < m - 1 ? u + 1 : u;
        while (modifyOwners[static_cast<size_t>(k)] != s && k < m - 1) ++k;
        if (modifyOwners[static_cast<size_t>(k)] == s) {
            std::unique_ptr<ShapeParam> older(modifyList->GetShapeModify(k));
            if (older) s->SetShapeModify(older.get());
            if (u < m - 1) ++u;
            modifyList->SetCurModify(u);
            send(shapemsg::kListChanged, 0, 0);
            return 1;
        }
        if (u < m - 1) ++u;
    }
    return 0;
}

// Redo: applies the record at undoPosition to its owner and then steps towards the newest record.
int CShapeManager::NextShapeModify() {
    if (shapes.empty() || !modifyList || modifyCount == 0) return 0;
    if (undoPosition < 0 || undoPosition >= modifyCount) return 0;
    int& u = undoPosition;
    for (CShapeVirtual* s : shapes) {
        if (!s || s != modifyOwners[static_cast<size_t>(u)]) continue;
        std::unique_ptr<ShapeParam> c(modifyList->GetShapeModify(u));
        if (!c) return 0;
        // An undone creation is revived by clearing its mark in the record as well as in the
        // shape, so the two agree.
        if (c->created && c->deleted) {
            c->deleted = 0;
            modifyList->ChangeShapeModify(u, c.get());
            s->SetShapeModify(c.get());
        } else {
            s->SetShapeModify(c.get());
            s->SetShapeSelect(0);
            send(shapemsg::kListChanged, 0, 0);
        }
        // Record 0 is the newest, so the position stays there once it is reached.
        if (u > 0) --u;
        return 1;
    }
    return 0;
}
