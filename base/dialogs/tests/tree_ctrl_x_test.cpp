/*
 * Checks a tree control that loads and saves its items as TAB-indented text, and the parser
 * ParseTreeText on its own. The TEST_F cases run on a new parent popup and tree built by the
 * fixture, while the plain TEST cases call the parser without any window. Many of the control's
 * tests load a small text, act on it and compare the whole SaveText result, so that order, depth
 * and data are checked at once. Drags are played in two ways: by handing the tree control's
 * notifications to OnChildNotify, and by sending mouse input to a visible tree.
 */
#include "TreeCtrlX.h"

#include <string>

#include "TreeText.h"
#include "dialog_support.h"
#include "plat/files.h"

using dialogs_test::GuiTest;

namespace {

class TreeX : public GuiTest {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes the framework skip the test body, so the tests may use
        // both windows without checking them.
        ASSERT_TRUE(
            parent.Create("DarurTreeParent", "p", WS_POPUP, CRect(0, 0, 300, 300), nullptr, 0));
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 300), &parent, 5));
    }
    // Walks the tree from the top in display order and returns the first item whose whole text
    // matches, or null. When a branch was copied and two items share a text, the upper one wins.
    HTREEITEM Find(const char* text) {
        for (HTREEITEM i = tree.GetRootItem(); i; i = tree.GetNextItemInOrder(i))
            if (tree.GetItemText(i) == text) return i;
        return nullptr;
    }
    // Declared before the tree so that it is destroyed after it: members go in reverse order.
    CWnd parent;
    CTreeCtrlX tree;
};

TEST_F(TreeX, SavesLinesInDisplayOrderAndLoadsThemBack) {
    HTREEITEM a = tree.InsertItem("A");
    // Item data is a bare number that holds this address, so the array is static to stay valid for
    // as long as the tree may read it.
    static const char x[] = "x";
    tree.SetItemData(a, reinterpret_cast<DWORD_PTR>(x));
    tree.InsertItem("B", a);
    tree.InsertItem("C");
    const std::string text = tree.SaveText();
    // A line is one TAB per level, the text, a TAB, the data and CR LF. "B" has no data but still
    // gets the TAB after its text.
    EXPECT_EQ(text, "A\tx\r\n\tB\t\r\nC\t\r\n");

    CTreeCtrlX copy;
    ASSERT_TRUE(copy.Create(WS_CHILD, CRect(0, 0, 10, 10), &parent, 6));
    // The result is the number of items inserted.
    EXPECT_EQ(copy.LoadText(text), 3);
    EXPECT_EQ(copy.SaveText(), text);
    HTREEITEM b = copy.GetChildItem(copy.GetRootItem());
    ASSERT_NE(b, nullptr);
    // An item without data must give an empty string and not null, which EXPECT_STREQ would report
    // as different.
    EXPECT_STREQ(copy.GetItemString(b), "");
    EXPECT_STREQ(copy.GetItemString(copy.GetRootItem()), "x");
}

TEST(TreeText, IndentationRules) {
    // Depths are counted from the indentation of the first line. In the fourth case the base is
    // one TAB, so "B" with none becomes a root, and "C" is a root too: it has more TABs than "B"
    // but no more than the base. In the second case "B" jumps by three TABs and gets depth 1, and
    // "C", one TAB deeper again, gets depth 2.
    struct Case {
        const char* text;
        std::vector<size_t> depths;
    } cases[] = {
        {"\t\tA\r\n\t\tB\r\n\t\t\tC\r\n", {0, 0, 1}},  // base indentation of two TABs
        {"A\n\t\t\tB\n\t\t\t\tC\n", {0, 1, 2}},        // deeper by several: one level
        {"A\n\tB\n\t\tC\nD\n\tE\n", {0, 1, 2, 0, 1}},
        {"\tA\nB\n\tC\n", {0, 0, 0}},  // shallower than the base: root
        {"A\n\n\n\tB\n", {0, 1}},      // empty lines skipped
    };
    for (const auto& c : cases) {
        std::vector<TreeTextItem> items;
        ASSERT_TRUE(ParseTreeText(c.text, items)) << c.text;
        std::vector<size_t> d;
        for (const auto& i : items) d.push_back(i.depth);
        EXPECT_EQ(d, c.depths) << c.text;
    }
    std::vector<TreeTextItem> items;
    // TABs before the text are indentation and the first one after it starts the data: "\t0\tImage
    // tag" is depth 1, text "0", data "Image tag".
    ASSERT_TRUE(ParseTreeText("Tags\n\t0\tImage tag\n\tplain\n\tt\ta\tb\n", items));
    EXPECT_EQ(items[1].data, "Image tag");
    EXPECT_EQ(items[2].text, "plain");
    EXPECT_EQ(items[2].data, "");
    EXPECT_EQ(items[3].data, "a\tb");  // everything after the first TAB
}

TEST(TreeText, HostileInputIsRefusedAsAWhole) {
    std::vector<TreeTextItem> items;
    // One character more than the bound for a line.
    std::string longLine(kTreeTextMaxLine + 1, 'a');
    EXPECT_FALSE(ParseTreeText("A\n" + longLine + "\n", items));
    // The valid line "A" before the long one must not be left in the result.
    EXPECT_TRUE(items.empty());
    std::string deep;
    // Line i has i TABs, so the depths run from 0 to kTreeTextMaxDepth + 1, going down by one
    // level per line; a bigger jump would be flattened to one level and would not reach the bound.
    for (size_t i = 0; i <= kTreeTextMaxDepth + 1; ++i) deep += std::string(i, '\t') + "n\n";
    EXPECT_FALSE(ParseTreeText(deep, items));
    std::string many;
    many.reserve((kTreeTextMaxItems + 1) * 2);
    // The loop includes its upper limit and so makes kTreeTextMaxItems + 1 items of two bytes, the
    // size reserved above.
    for (size_t i = 0; i <= kTreeTextMaxItems; ++i) many += "a\n";
    EXPECT_FALSE(ParseTreeText(many, items));
    // Binary rubbish within the bounds parses to something without harm.
    const std::string junk("\t\t\x01\xff\t\r\r\n\t\0zzz", 12);
    // The string is built with an explicit length because a plain literal would be cut at its zero
    // byte.
    EXPECT_TRUE(ParseTreeText(junk, items));
    EXPECT_EQ(items.size(), 2u);  // the zero byte ends the text before "zzz"
}

TEST_F(TreeX, RefusedTextInsertsNothing) {
    std::string deep;
    for (size_t i = 0; i <= kTreeTextMaxDepth + 1; ++i) deep += std::string(i, '\t') + "n\n";
    // The lines before the one that is too deep are valid by themselves, so a count of 0 shows
    // that no item is inserted ahead of the refusal.
    EXPECT_EQ(tree.LoadText(deep), -1);
    EXPECT_EQ(tree.GetCount(), 0u);
}

TEST_F(TreeX, ASecondLoadKeepsTheStringsOfTheFirst) {
    ASSERT_EQ(tree.LoadText("A\tfirst\n\tB\tsecond\n"), 2);
    // This handle is kept across two more loads: loading adds to the tree and leaves the existing
    // items in place.
    HTREEITEM b = Find("B");
    ASSERT_EQ(tree.LoadText("C\tthird\n\tD\tfourth\n"), 2);
    // Many more strings so that the storage of the first load would have had to move.
    std::string more;
    for (int i = 0; i < 500; ++i) more += "E\t" + std::string(40, 'e') + "\n";
    ASSERT_EQ(tree.LoadText(more), 500);
    EXPECT_STREQ(tree.GetItemString(Find("A")), "first");
    EXPECT_STREQ(tree.GetItemString(b), "second");
    EXPECT_STREQ(tree.GetItemString(Find("D")), "fourth");
}

TEST_F(TreeX, FilesRoundTrip) {
    std::string path;
    ASSERT_EQ(plat::CreateTempFile(path, "tree", ".tfd"), 0);
    tree.LoadText("Tags\n\t2\tStatistics tag\n\t\tName\tStatistics\n");
    // Saving reports the number of items, as loading does.
    EXPECT_EQ(tree.SaveFile(path.c_str()), 3);
    CTreeCtrlX other;
    ASSERT_TRUE(other.Create(WS_CHILD, CRect(0, 0, 10, 10), &parent, 7));
    EXPECT_EQ(other.LoadFile(path.c_str()), 3);
    EXPECT_EQ(other.SaveText(), tree.SaveText());
    std::remove(path.c_str());
    // A file that is gone gives -1, the same result as refused text.
    EXPECT_EQ(other.LoadFile(path.c_str()), -1);
}

TEST_F(TreeX, FindTextWrapsAndHonoursCaseAndWholeWords) {
    tree.LoadText("Alpha\n\tbeta_x\n\tBeta\nGamma\n\tdelta\n");
    CString t("beta");
    HTREEITEM start = Find("Alpha");
    // The second argument asks for matching case and the fourth for whole words. Without either,
    // "beta" is found inside "beta_x". With whole words, "beta_x" drops out because the underscore
    // belongs to the word, and "Beta" is next. With both, "Beta" fails on its capital and nothing
    // is left.
    EXPECT_EQ(tree.FindTextItem(t, FALSE, TRUE, FALSE, start), Find("beta_x"));
    EXPECT_EQ(tree.FindTextItem(t, FALSE, TRUE, TRUE, start), Find("Beta"));
    EXPECT_EQ(tree.FindTextItem(t, TRUE, TRUE, TRUE, start), nullptr);
    CString a("alpha");
    EXPECT_EQ(tree.FindTextItem(a, FALSE, TRUE, FALSE, Find("delta")), Find("Alpha"));  // wraps
    EXPECT_EQ(tree.FindTextItem(a, FALSE, FALSE, FALSE, Find("beta_x")), Find("Alpha"));
    CString none("zzz");
    EXPECT_EQ(tree.FindTextItem(none, FALSE, TRUE, FALSE, start), nullptr);
    // An empty search text finds nothing, although it is contained in any item's text.
    CString empty;
    EXPECT_EQ(tree.FindTextItem(empty, FALSE, TRUE, FALSE, start), nullptr);
}

// What the tree control reports for a mouse drag from item to target.
void Drag(CTreeCtrlX& tree, HTREEITEM item, HTREEITEM target, BOOL copy) {
    NMTREEVIEW nm{};
    nm.hdr.code = TVN_BEGINDRAG;
    nm.hItem = item;
    // Starts at 1 so that the 0 expected below must have been written by the handler.
    LRESULT r = 1;
    ASSERT_TRUE(tree.OnChildNotify(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm), &r));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(tree.GetDragItem(), item);
    // Beginning a drag also selects the dragged item.
    EXPECT_EQ(tree.GetSelectedItem(), item);
    nm.hdr.code = TVN_ENDDRAG;
    nm.hTarget = target;
    nm.copy = copy;
    ASSERT_TRUE(tree.OnChildNotify(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm), &r));
    // The dragged item is forgotten at the end of the drag whether the drop was accepted or
    // refused, so this helper also serves the refused cases.
    EXPECT_EQ(tree.GetDragItem(), nullptr);
}

TEST_F(TreeX, AMouseDragDropsTheBranchOnTheItemUnderThePointer) {
    ASSERT_EQ(tree.LoadText("A\ta\r\n\tA1\ta1\r\nB\tb\r\n"), 3);
    const std::string before = tree.SaveText();
    Drag(tree, Find("A"), Find("A1"), FALSE);  // into its own branch: refused
    Drag(tree, Find("A1"), nullptr, FALSE);    // dropped on no item
    EXPECT_EQ(tree.SaveText(), before);
    // With the copy flag the source stays, and the new branch becomes the last child of the
    // target.
    Drag(tree, Find("A1"), Find("B"), TRUE);
    EXPECT_EQ(tree.SaveText(), "A\ta\r\n\tA1\ta1\r\nB\tb\r\n\tA1\ta1\r\n");
    // Without the flag the branch leaves its old place. "A" takes its child along, lands behind
    // the "A1" copied before, and both lines move one level deeper.
    Drag(tree, Find("A"), Find("B"), FALSE);
    EXPECT_EQ(tree.SaveText(), "B\tb\r\n\tA1\ta1\r\n\tA\ta\r\n\t\tA1\ta1\r\n");
}

TEST_F(TreeX, DropMovesOrCopiesBranchesAndRefusesItsOwnBranch) {
    tree.LoadText("A\ta\n\tA1\ta1\n\t\tA11\n\tA2\nB\tb\n");
    HTREEITEM a = Find("A"), a1 = Find("A1"), a11 = Find("A11"), b = Find("B");
    const std::string before = tree.SaveText();
    // Four refused targets: the item itself, the parent it already has, an item within its own
    // branch, which would cut the branch off from the root, and no item.
    EXPECT_FALSE(tree.DropItem(a1, a1, FALSE));
    EXPECT_FALSE(tree.DropItem(a1, a, FALSE));   // its own parent
    EXPECT_FALSE(tree.DropItem(a, a11, FALSE));  // inside its branch
    EXPECT_FALSE(tree.DropItem(a1, nullptr, FALSE));
    EXPECT_EQ(tree.SaveText(), before);

    HTREEITEM made = nullptr;
    // The optional last argument receives the root of the new branch, which is also selected.
    ASSERT_TRUE(tree.DropItem(a1, b, TRUE, &made));
    EXPECT_EQ(tree.GetSelectedItem(), made);
    EXPECT_EQ(tree.SaveText(),
              "A\ta\r\n\tA1\ta1\r\n\t\tA11\t\r\n\tA2\t\r\nB\tb\r\n\tA1\ta1\r\n\t\tA11\t\r\n");
    ASSERT_TRUE(tree.DropItem(Find("A2"), b, FALSE));
    EXPECT_EQ(tree.SaveText(),
              "A\ta\r\n\tA1\ta1\r\n\t\tA11\t\r\nB\tb\r\n\tA1\ta1\r\n\t\tA11\t\r\n\tA2\t\r\n");
}

TEST_F(TreeX, DragOverHighlightsOnlyItemsThatMayTakeTheDrop) {
    tree.LoadText("A\ta\n\tA1\ta1\nB\tb\n");
    HTREEITEM a = Find("A"), a1 = Find("A1"), b = Find("B");
    NMTREEVIEW nm{};
    nm.hdr.code = TVN_BEGINDRAG;
    nm.hItem = a1;
    LRESULT r = 1;
    ASSERT_TRUE(tree.OnChildNotify(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm), &r));
    // The order matters: "B" comes first and gets highlighted, so the refused target after it must
    // take the highlight away and not merely set none.
    const struct {
        HTREEITEM target;
        LRESULT accepted;
        HTREEITEM highlighted;
    } cases[] = {{b, 1, b}, {a1, 0, nullptr}, {a, 0, nullptr}, {nullptr, 0, nullptr}};
    for (const auto& c : cases) {
        nm.hdr.code = TVN_DRAGOVER;
        nm.hTarget = c.target;
        // Reset for each target, so a result left over from the one before cannot pass.
        r = -1;
        ASSERT_TRUE(tree.OnChildNotify(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm), &r));
        EXPECT_EQ(r, c.accepted);
        EXPECT_EQ(tree.GetDropHilightItem(), c.highlighted);
    }
    // The last case left nothing highlighted. Hovering over "B" again gives the end of the drag a
    // highlight to remove.
    nm.hdr.code = TVN_DRAGOVER;
    nm.hTarget = b;
    tree.OnChildNotify(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm), &r);
    nm.hdr.code = TVN_ENDDRAG;
    tree.OnChildNotify(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm), &r);
    EXPECT_EQ(tree.GetDropHilightItem(), nullptr);
}

// A drag with the mouse, through the tree's own input: the item's picture follows the pointer.
TEST_F(TreeX, ThePictureOfTheDraggedItemFollowsThePointerUntilTheDrop) {
    // The fixture's parent is not visible, so this test makes a visible one for its own tree.
    CWnd shown;
    ASSERT_TRUE(shown.Create("DarurTreeParent", "p", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 300),
                             nullptr, 0));
    CTreeCtrlX t;
    ASSERT_TRUE(t.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 300), &shown, 6));
    ASSERT_EQ(t.LoadText("A\ta\nB\tb\nC\tc\n"), 3);
    HTREEITEM a = t.GetRootItem(), c = t.GetNextSiblingItem(t.GetNextSiblingItem(a));
    CRect ra, rc;
    // TRUE asks for the rectangle of the text alone, so its centre is a point on the item's label.
    ASSERT_TRUE(t.GetItemRect(a, &ra, TRUE));
    ASSERT_TRUE(t.GetItemRect(c, &rc, TRUE));
    const CPoint from = ra.CenterPoint(), to = rc.CenterPoint();
    plat::ui::SendMouseInput(&t, WM_LBUTTONDOWN, from, MK_LBUTTON);
    EXPECT_EQ(CImageList::GetDragImage(nullptr, nullptr), nullptr);  // a press is no drag
    // The pointer goes from "A" to "C" in two moves with the button held, as a real drag passes
    // through points in between.
    plat::ui::SendMouseInput(&t, WM_MOUSEMOVE, CPoint(from.x, (from.y + to.y) / 2), MK_LBUTTON);
    plat::ui::SendMouseInput(&t, WM_MOUSEMOVE, to, MK_LBUTTON);
    POINT at{}, hotspot{};
    CImageList* image = CImageList::GetDragImage(&at, &hotspot);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(t.GetDragItem(), a);
    EXPECT_EQ(image->GetImageCount(), 1);
    EXPECT_EQ(image->Width(), ra.Width());  // the item's text
    EXPECT_EQ(image->Height(), ra.Height());
    EXPECT_EQ(hotspot.x, 15);
    EXPECT_EQ(hotspot.y, 15);
    EXPECT_TRUE(CImageList::IsDragImageShown());
    EXPECT_EQ(t.GetDropHilightItem(), c);
    // At the pointer, on the screen.
    CPoint pointer = to;
    // The drag image's position is in screen coordinates while the mouse points are relative to
    // the tree, so the point is converted before comparing.
    t.ClientToScreen(&pointer);
    EXPECT_NEAR(at.x, pointer.x, 3);
    EXPECT_NEAR(at.y, pointer.y, 3);
    // Releasing the button ends the drag: the picture and the highlight go, and "A" becomes a
    // child of "C".
    plat::ui::SendMouseInput(&t, WM_LBUTTONUP, to, 0);
    EXPECT_EQ(CImageList::GetDragImage(nullptr, nullptr), nullptr);
    EXPECT_EQ(t.GetDropHilightItem(), nullptr);
    EXPECT_EQ(t.SaveText(), "B\tb\r\nC\tc\r\n\tA\ta\r\n");
    // The child goes first, since destroying the parent would destroy its window as well.
    t.DestroyWindow();
    shown.DestroyWindow();
}

TEST_F(TreeX, ACopiedBranchKeepsItsPictures) {
    HTREEITEM a = tree.InsertItem("A", 1, 2);
    tree.InsertItem("A1", 3, 4, a);
    // Inserted without pictures, to be told apart from an item whose picture is number 0.
    HTREEITEM plain = tree.InsertItem("P", a);
    HTREEITEM b = tree.InsertItem("B");
    HTREEITEM made = nullptr;
    ASSERT_TRUE(tree.DropItem(a, b, TRUE, &made));
    int image = -1, selected = -1;
    ASSERT_TRUE(tree.GetItemImage(made, image, selected));
    EXPECT_EQ(image, 1);
    EXPECT_EQ(selected, 2);
    HTREEITEM child = tree.GetChildItem(made);
    ASSERT_TRUE(tree.GetItemImage(child, image, selected));
    EXPECT_EQ(image, 3);
    EXPECT_EQ(selected, 4);
    // The copy of "P" must have no picture either: GetItemImage fails for it just as it does for
    // the original.
    EXPECT_FALSE(tree.GetItemImage(tree.GetNextSiblingItem(child), image, selected));
    EXPECT_FALSE(tree.GetItemImage(plain, image, selected));
}

}  // namespace
