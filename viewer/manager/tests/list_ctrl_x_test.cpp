// In-place editing of list cells, driven by real clicks and keys on the list's widgets.
#include <gtest/gtest.h>

#include "ListCtrlX.h"
#include "plat/ui/app.h"
#include "plat/ui/listcells.h"
#include "plat/ui/wnd.h"

namespace {

// Builds a three-column, three-row list inside a visible host window and edits its cells through
// simulated clicks and keys. Each test turns read-only mode off, opens the edit box with a double
// click (last argument true), changes its text and ends the edit in one particular way. The cell
// text afterwards tells whether that way writes or drops the edit, and a null EditBox() means that
// no edit is open.
struct ListScene : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(plat::ui::EnsureApplication());
        ASSERT_TRUE(host.Create("ListHost", "list", WS_VISIBLE, RECT{0, 0, 400, 200}, nullptr, 0));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{5, 5, 395, 195}, &host, 7));
        list.InsertColumn(0, "Points ", LVCFMT_LEFT, 100);
        list.InsertColumn(1, "   X   ", LVCFMT_LEFT, 100);
        list.InsertColumn(2, "   Y   ", LVCFMT_LEFT, 100);
        // Row 1 reads " 2", "20" and "200". No two cells in the X and Y columns are equal, so text
        // taken from the wrong cell shows up in a comparison.
        for (int i = 0; i < 3; ++i) {
            CString n, x, y;
            n.Format(" %d", i + 1);
            x.Format("%d", 10 * (i + 1));
            y.Format("%d", 100 * (i + 1));
            list.InsertItem(i, n);
            list.SetItemText(i, 1, x);
            list.SetItemText(i, 2, y);
        }
        host.ShowWindow(SW_SHOW);
        plat::ui::ProcessEvents();
    }
    void TearDown() override {
        // The list is a child of the host, so it goes first, while its parent still exists.
        list.DestroyWindow();
        host.DestroyWindow();
        plat::ui::ProcessEvents();
    }
    CWnd host;
    CListCtrlX list;
};

TEST_F(ListScene, ReadOnlyUntilTurnedOn) {
    // No ReadOnly call has been made yet, so this checks the state a new list starts in.
    ASSERT_TRUE(plat::ui::ClickListCell(list, 1, 1, true));
    EXPECT_EQ(list.EditBox(), nullptr);
    list.ReadOnly(0);
    plat::ui::ClickListCell(list, 1, 0, true);
    EXPECT_EQ(list.EditBox(), nullptr) << "the first column is never edited";
    plat::ui::ClickListCell(list, 1, 2, true);
    ASSERT_NE(list.EditBox(), nullptr);
    EXPECT_EQ(list.EditBox()->GetWindowText(), CString("200"));
    EXPECT_EQ(list.EditBox()->GetDlgCtrlID(), 1);
    RECT cell{}, box{};
    plat::ui::GetListCellRect(list, 1, 2, &cell);
    list.EditBox()->GetWindowRect(&box);
    // GetWindowRect gives screen coordinates, while the cell rectangle is relative to the list;
    // without the conversion the corners could not be compared.
    list.ScreenToClient(&box);
    EXPECT_EQ(box.left, cell.left);
    EXPECT_EQ(box.top, cell.top);
}

TEST_F(ListScene, EnterWritesEscapeDrops) {
    list.ReadOnly(0);
    plat::ui::ClickListCell(list, 0, 1, true);
    ASSERT_NE(list.EditBox(), nullptr);
    list.EditBox()->SetWindowText("42");
    ASSERT_TRUE(plat::ui::PressKey(*list.EditBox(), VK_RETURN));
    EXPECT_EQ(list.EditBox(), nullptr);
    EXPECT_EQ(list.GetItemText(0, 1), CString("42"));

    // Row 2 started with "30", so finding "30" after Escape proves that "99" was dropped.
    plat::ui::ClickListCell(list, 2, 1, true);
    ASSERT_NE(list.EditBox(), nullptr);
    list.EditBox()->SetWindowText("99");
    ASSERT_TRUE(plat::ui::PressKey(*list.EditBox(), VK_ESCAPE));
    EXPECT_EQ(list.EditBox(), nullptr);
    EXPECT_EQ(list.GetItemText(2, 1), CString("30"));
}

TEST_F(ListScene, EmptyTextIsWrittenByEnterButNotByAClick) {
    list.ReadOnly(0);
    plat::ui::ClickListCell(list, 1, 1, true);
    ASSERT_NE(list.EditBox(), nullptr);
    list.EditBox()->SetWindowText("");
    // A single click on another cell closes the edit box, but empty text is not written on this
    // path, so "20" stays. Enter, further down, does write the empty text.
    plat::ui::ClickListCell(list, 0, 0, false);
    EXPECT_EQ(list.EditBox(), nullptr);
    EXPECT_EQ(list.GetItemText(1, 1), CString("20"));

    plat::ui::ClickListCell(list, 1, 1, true);
    ASSERT_NE(list.EditBox(), nullptr);
    list.EditBox()->SetWindowText("");
    plat::ui::PressKey(*list.EditBox(), VK_RETURN);
    EXPECT_EQ(list.GetItemText(1, 1), CString(""));
}

TEST_F(ListScene, ADoubleClickWhileEditingWrites) {
    list.ReadOnly(0);
    plat::ui::ClickListCell(list, 0, 2, true);
    ASSERT_NE(list.EditBox(), nullptr);
    list.EditBox()->SetWindowText("5");
    // The second double click lands on another cell while "5" is still unsaved, and the pending
    // text must reach row 0 before the edit moves on.
    plat::ui::ClickListCell(list, 2, 2, true);
    EXPECT_EQ(list.GetItemText(0, 2), CString("5"));
}

}  // namespace
