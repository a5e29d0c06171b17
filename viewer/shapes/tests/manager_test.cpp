/*
 * Exercises the shape manager with rectangles: its editable and static lists, selection, mouse
 * capture, layer order, messages to the window and the undo history. The draw helper creates a
 * rectangle by a captured drag, which also adds one undo record; moveBy drags an existing one by
 * hovering, pressing, moving and releasing without a preset capture. Deleting an area by its
 * number, or undoing its creation, only marks it, so the area keeps its index and its pointer
 * stays valid for later checks.
 */
#include <gtest/gtest.h>

#include "ShapeFill.h"
#include "ShapeRectangle.h"
#include "ShapeScene.h"

namespace {
CShapeRectangle* draw(Scene& s, CPoint from, CPoint to) {
    auto* r = new CShapeRectangle(nullptr);
    s.manager->AddShape(r);
    s.manager->SetCaprture(r);
    s.manager->MouseDown(from, &s.wnd, 0);
    s.manager->MouseMove(to, 0);
    s.manager->MouseUp(to);
    s.manager->SetCaprture(nullptr);
    return r;
}

RECT rectOf(CShapeVirtual* s) {
    RECT r{};
    s->GetRect(&r);
    return r;
}

void moveBy(Scene& s, CPoint at, CPoint to) {
    s.manager->MouseMove(at, 0);
    // A fatal check needs a function that returns void, and it leaves only this helper, not the
    // calling test.
    ASSERT_EQ(s.manager->MouseDown(at, &s.wnd, 0), 1);
    s.manager->MouseMove(to, 0);
    s.manager->MouseUp(to);
}
}  // namespace

TEST(ShapeManager, ListChangeIsSentWithTheNewShapeAlreadyInTheList) {
    Scene s;
    int seen = -1;
    // Only the first list message is sampled, at the moment it arrives. A message sent before the
    // insertion would record 0.
    s.wnd.onMessage = [&](UINT m, WPARAM, LPARAM) -> LRESULT {
        if (m == shapemsg::kListChanged && seen < 0) seen = s.manager->NumEditableShape();
        return 0;
    };
    s.manager->AddShape(new CShapeRectangle(nullptr));
    // The handler refers to a local that is destroyed before the scene, so it must be removed
    // while both still exist.
    s.wnd.onMessage = nullptr;
    EXPECT_EQ(seen, 1);
}

TEST(ShapeManager, SelectShapeCountDeselectsEveryArea) {
    Scene s;
    CShapeRectangle* a = draw(s, CPoint(10, 10), CPoint(20, 20));
    CShapeRectangle* b = draw(s, CPoint(30, 30), CPoint(40, 40));
    s.manager->SetShapeSelect(0);
    EXPECT_TRUE(a->IsShapeSelected());
    EXPECT_FALSE(b->IsShapeSelected());
    // An index equal to the number of areas, here 2, clears the selection; a larger one is
    // ignored.
    s.manager->SetShapeSelect(2);
    EXPECT_FALSE(a->IsShapeSelected());
    EXPECT_FALSE(b->IsShapeSelected());
    s.manager->SetShapeSelect(3);  // out of range: nothing
    EXPECT_FALSE(a->IsShapeSelected());
}

TEST(ShapeManager, LastVersionLeavesDeletedAreasOut) {
    Scene s;
    draw(s, CPoint(10, 10), CPoint(20, 20));
    CShapeRectangle* b = draw(s, CPoint(30, 30), CPoint(40, 40));
    draw(s, CPoint(50, 50), CPoint(70, 60));
    b->SetShapeDelete(1);
    CArray<ShapeParam> out;
    // Positions in this result are not list indexes: with the second area left out, the third one
    // lands at index 1. GetShapesInfo keeps the places and sets the deleted flag instead.
    ASSERT_EQ(s.manager->GetShapesInfoLastVersion(out), 1);
    ASSERT_EQ(out.GetSize(), 2);
    EXPECT_EQ(out[0].rect->x, 10);
    EXPECT_EQ(out[1].rect->x, 50);
    CArray<ShapeParam> all;
    ASSERT_EQ(s.manager->GetShapesInfo(all), 1);
    EXPECT_EQ(all.GetSize(), 3);
    EXPECT_EQ(all[1].deleted, 1);
}

TEST(ShapeManager, NoAreasLeavesTheArraysUntouched) {
    Scene s;
    CArray<ShapeParam> out;
    out.SetSize(1);
    // A return of 0 also means that the caller's array keeps its old content.
    EXPECT_EQ(s.manager->GetShapesInfo(out), 0);
    EXPECT_EQ(s.manager->GetShapesInfoLastVersion(out), 0);
    EXPECT_EQ(out.GetSize(), 1);
}

TEST(ShapeManager, AllFilledDeletedNeedsEveryArea) {
    Scene s;
    CShapeRectangle* a = draw(s, CPoint(10, 10), CPoint(12, 12));
    draw(s, CPoint(30, 30), CPoint(40, 40));
    unsigned char px[4] = {1, 2, 3, 4};
    CFillParameters p;
    p.function = "Min";
    a->SetShapeSelect(1);
    s.manager->FillShape(px, &p, a);
    a->SetShapeDelete(1);
    // The filled area is deleted, but the second one is still alive, so the answer is 0.
    EXPECT_EQ(s.manager->IsAllFillShapeDelete(), 0);
}

TEST(ShapeManager, TwentyRecordsAtMost) {
    Scene s(1000, 1000);
    CShapeRectangle* r = draw(s, CPoint(10, 10), CPoint(20, 20));
    // Drawing left one record and the loop offers 25 more, so of 26 records the 6 oldest have to
    // go.
    for (int i = 0; i < 25; ++i) {
        ShapeParam p;
        r->GetShapeParams(&p);
        p.rect->x = i;
        s.manager->SetShapeModify(r, &p, 0);
        EXPECT_LE(s.manager->ModifyCount(), 20);
    }
    EXPECT_EQ(s.manager->ModifyCount(), 20);
    // GetShapeModify hands over a record that the caller must free, hence the unique_ptr. Index 0
    // is the newest, here the last one written, with x = 24.
    std::unique_ptr<ShapeParam> newest(const_cast<CShapeModifyList*>(s.manager->ModifyList())->GetShapeModify(0));
    EXPECT_EQ(newest->rect->x, 24);
    EXPECT_EQ(s.manager->ModifyList()->GetModifyNumber(), 20);
}

TEST(ShapeManager, DrawMoveUndoRedoRedo) {
    Scene s;
    CShapeRectangle* r = draw(s, CPoint(10, 10), CPoint(30, 30));
    // The pointer travels (5, 2), so the left side goes from 10 to 15 and the top from 10 to 12.
    moveBy(s, CPoint(20, 20), CPoint(25, 22));
    ASSERT_EQ(rectOf(r).left, 15);
    ASSERT_EQ(s.manager->LastShapeModify(), 1);
    EXPECT_EQ(rectOf(r).left, 10);
    EXPECT_EQ(rectOf(r).top, 10);
    // One undo needs two redos to reach the moved state again, because the first one lands on the
    // state just restored.
    ASSERT_EQ(s.manager->NextShapeModify(), 1);
    EXPECT_EQ(rectOf(r).left, 10) << "the first redo re-applies the restored state";
    ASSERT_EQ(s.manager->NextShapeModify(), 1);
    EXPECT_EQ(rectOf(r).left, 15);
    EXPECT_EQ(rectOf(r).top, 12);
}

TEST(ShapeManager, UndoneCreationOfTheOnlyAreaComesBackOnRedo) {
    Scene s;
    CShapeRectangle* r = draw(s, CPoint(10, 10), CPoint(30, 30));
    ASSERT_EQ(s.manager->LastShapeModify(), 1);
    EXPECT_TRUE(r->IsShapeDelete());
    // The record survives the undo; without it, redo would have nothing to bring the area back
    // from.
    EXPECT_EQ(s.manager->ModifyCount(), 1);
    ASSERT_EQ(s.manager->NextShapeModify(), 1);
    EXPECT_FALSE(r->IsShapeDelete());
    EXPECT_EQ(rectOf(r).right, 30);
}

TEST(ShapeManager, NewChangeDiscardsAnUndoneCreationForGood) {
    Scene s;
    CShapeRectangle* a = draw(s, CPoint(10, 10), CPoint(30, 30));
    CShapeRectangle* b = draw(s, CPoint(50, 50), CPoint(60, 60));
    ASSERT_EQ(s.manager->LastShapeModify(), 1);
    ASSERT_TRUE(b->IsShapeDelete());
    // A new change after an undo cuts off the records that could still be redone, here the
    // creation of b.
    moveBy(s, CPoint(20, 20), CPoint(22, 22));
    EXPECT_TRUE(b->IsShapeDelete());
    EXPECT_EQ(s.manager->ModifyCount(), 2);  // a's creation and a's move
    EXPECT_EQ(rectOf(a).left, 12);
    // Walking back and forth through the whole remaining history must not revive b.
    s.manager->LastShapeModify();
    s.manager->LastShapeModify();
    s.manager->NextShapeModify();
    s.manager->NextShapeModify();
    EXPECT_TRUE(b->IsShapeDelete());
}

TEST(ShapeManager, UndoWithoutRecordsChangesNothing) {
    Scene s;
    EXPECT_EQ(s.manager->LastShapeModify(), 0);
    EXPECT_EQ(s.manager->NextShapeModify(), 0);
    draw(s, CPoint(10, 10), CPoint(30, 30));
    // A missing shape or an unknown type must not add a record, so the count stays at the one from
    // drawing.
    s.manager->SetShapeModify(nullptr, nullptr, 1);
    ShapeParam bad;
    bad.type = static_cast<TypeShape>(7);
    s.manager->SetShapeModify(s.manager->GetShape(0), &bad, 1);
    EXPECT_EQ(s.manager->ModifyCount(), 1);
}

TEST(ShapeManager, StaticCaptureIsNotTheEditableShapeOfTheSameIndex) {
    Scene s;
    // Both shapes have index 0 in their own list, so the manager must also remember which list the
    // captured one belongs to.
    auto* area = new CShapeRectangle(nullptr);
    auto* fixed = new CShapeRectangle(nullptr);
    s.manager->AddShape(area);
    s.manager->AddStaticShape(fixed);
    s.manager->SetCaprture(fixed);
    EXPECT_EQ(s.manager->IsCaprture(fixed), 1);
    EXPECT_EQ(s.manager->IsCaprture(area), 0);
    s.manager->SetCaprture(nullptr);
    EXPECT_EQ(s.manager->IsAnyCaprture(), 1);
}

TEST(ShapeManager, DeleteAllKeepsStaticShapes) {
    Scene s;
    draw(s, CPoint(10, 10), CPoint(30, 30));
    s.manager->AddStaticShape(new CShapeRectangle(nullptr));
    s.manager->DeleteShape(nullptr);
    // This count covers both lists, so the 1 left over is the static shape.
    EXPECT_EQ(s.manager->NumShape(), 1);
    EXPECT_EQ(s.manager->NumStaticShape(), 1);
}

TEST(ShapeManager, DeleteByNumSelectsTheNeighbourBefore) {
    Scene s;
    CShapeRectangle* a = draw(s, CPoint(10, 10), CPoint(20, 20));
    CShapeRectangle* b = draw(s, CPoint(30, 30), CPoint(40, 40));
    // The selection is cleared first, so a being selected afterwards can only come from the
    // deletion.
    s.manager->SetShapeSelect(2);
    s.manager->DeleteShapeByNum(1);
    EXPECT_TRUE(b->IsShapeDelete());
    EXPECT_TRUE(a->IsShapeSelected());
    EXPECT_EQ(s.manager->GetSelShape(), a);
}

TEST(ShapeManager, CursorChangesAreSentOnceAndZeroRestoresTheToolCursor) {
    Scene s;
    s.manager->SetOldCursor(5);
    s.manager->SetCursor(7);
    s.manager->SetCursor(7);
    s.manager->SetCursor(0);
    // The repeated 7 sends nothing, which leaves one message for 7 and one for the return to 5.
    ASSERT_EQ(s.wnd.count(shapemsg::kCursor), 2);
    EXPECT_EQ(s.wnd.messages.back().wParam, 5u);
}

TEST(ShapeManager, LayerOrderSwapsLiveAreasOnly) {
    Scene s;
    CShapeRectangle* a = draw(s, CPoint(10, 10), CPoint(20, 20));
    CShapeRectangle* b = draw(s, CPoint(30, 30), CPoint(40, 40));
    CShapeRectangle* c = draw(s, CPoint(50, 50), CPoint(60, 60));
    // Swaps the area at index 0 with the one after it, and the moved area becomes the selected
    // one.
    s.manager->ChangeLayerOrder(0, 1);
    EXPECT_EQ(s.manager->GetShape(0), b);
    EXPECT_EQ(s.manager->GetShape(1), a);
    EXPECT_TRUE(a->IsShapeSelected());
    EXPECT_FALSE(b->IsShapeSelected());
    c->SetShapeDelete(1);
    // The neighbour at index 2 is now marked as deleted, so no swap takes place.
    s.manager->ChangeLayerOrder(1, 1);
    EXPECT_EQ(s.manager->GetShape(1), a) << "a deleted area keeps its place";
    s.manager->ChangeLayerOrder(0, -1);
    EXPECT_EQ(s.manager->GetShape(0), b) << "out of range";
}

TEST(ShapeManager, DoubleClickOnAnEdgeAsksForTheProperties) {
    Scene s;
    CShapeRectangle* r = draw(s, CPoint(10, 10), CPoint(40, 40));
    s.manager->MouseMove(CPoint(10, 20), 0);
    // Dropping the messages of the drawing and the hover lets the counts below cover the
    // double-click alone.
    s.wnd.messages.clear();
    ASSERT_EQ(s.manager->MouseDbClk(CPoint(10, 20), &s.wnd, 0), 1);
    ASSERT_EQ(s.wnd.count(shapemsg::kProperties), 1);
    for (const auto& m : s.wnd.messages) {
        if (m.message == shapemsg::kProperties) {
            EXPECT_EQ(m.lParam, reinterpret_cast<LPARAM>(r));
        }
    }
    EXPECT_EQ(s.wnd.count(shapemsg::kListChanged), 1);
    s.manager->MouseUp(CPoint(10, 20));
}

TEST(ShapeManager, DeleteByNumOfTheFirstSelectsTheNextLiveArea) {
    Scene s;
    CShapeRectangle* a = draw(s, CPoint(10, 10), CPoint(20, 20));
    CShapeRectangle* b = draw(s, CPoint(30, 30), CPoint(40, 40));
    s.manager->SetShapeSelect(2);
    // There is no area before index 0, so the selection passes to the one after it.
    s.manager->DeleteShapeByNum(0);
    EXPECT_TRUE(a->IsShapeDelete());
    EXPECT_TRUE(b->IsShapeSelected());
    s.manager->DeleteShapeByNum(5);  // out of range: nothing
    EXPECT_FALSE(b->IsShapeDelete());
}

// A manager of a derived kind (the image windows keep theirs through the base) is destroyed
// whole through a base pointer.
TEST(ShapeManager, DerivedManagerIsDestroyedThroughTheBase) {
    // The counter lives outside the object, because it is read after the object is gone. Deleting
    // through the base pointer reaches this destructor only if the base destructor is virtual.
    struct Counting : CShapeManager {
        explicit Counting(CWnd* w, int* destroyed) : CShapeManager(w), destroyed(destroyed) {}
        ~Counting() { ++*destroyed; }
        int* destroyed;
        std::vector<int> extra = std::vector<int>(64, 1);  // a member of its own to free
    };
    EXPECT_TRUE(plat::ui::EnsureApplication());
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.Create("ShapeTestWindow", "shapes", 0, RECT{0, 0, 100, 100}, nullptr, 0));
    int destroyed = 0;
    CShapeManager* manager = new Counting(&wnd, &destroyed);
    manager->Create();
    manager->SetImageSize(50, 50);
    // The manager is deleted while its window still exists.
    delete manager;
    EXPECT_EQ(destroyed, 1);
    // Messages still queued at this point are handled with the manager already gone.
    plat::ui::ProcessEvents();
}
