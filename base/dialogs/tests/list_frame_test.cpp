/*
 * Drives a CListFrame inside a small host dialog and checks what it stores, which messages it
 * sends its owner, how it scrolls and what it paints. The Grid fixture creates the host, then the
 * grid as its child with three columns, and takes them down in the opposite order. Host logs the
 * grid's notifications and Got() drains that log, so a test first calls Got() to drop what its
 * setup caused and then looks at one action alone. Cells are addressed column first, then row,
 * both from 0. Scrolling and painting tests first call UpdateList on a memory bitmap, which needs
 * no visible screen.
 */
#include "ListFrame.h"

#include "GlobalSettings.h"
#include "KZRegKey.h"
#include "dialog_support.h"
#include "plat/ui/dialog.h"

using dialogs_test::GuiTest;
using dialogs_test::Pump;

namespace {

const DlgTemplate kTemplate{"grid", 300, 160, {}};

class Host : public CDialog {
public:
    Host() : CDialog(&kTemplate) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The test relies on the list messages forming one run of numbers. A notification numbered
        // outside these two bounds would reach the dialog but never show up in the log.
        if (message >= WM_LIST_NOTIFY && message <= WM_LIST_EDIT_CHANGE)
            got.push_back({message, wParam, lParam});
        // Logged messages still go on to the dialog, so recording does not change how they are
        // handled.
        return CDialog::WindowProc(message, wParam, lParam);
    }
    std::vector<dialogs_test::Message> got;
};

class Grid : public GuiTest {
protected:
    void SetUp() override {
        // The host window has to exist before the grid can be created as its child.
        ASSERT_TRUE(host.Create(static_cast<CWnd*>(nullptr)));
        grid = std::make_unique<CListFrame>();
        ASSERT_TRUE(grid->Create(WS_VISIBLE, CRect(0, 0, 400, 200), &host, 300));
        // InitList answers 1 on success. With 3 columns the valid column indexes are 0 to 2, which
        // the refusal checks below depend on.
        ASSERT_EQ(grid->InitList(&host, 3, 0, 0), 1);
    }
    void TearDown() override {
        // The grid goes first, while its parent window is still there.
        grid.reset();
        host.DestroyWindow();
    }
    // Pumps the message loop so that posted notifications arrive, then returns the log and empties
    // it. Two calls in a row therefore never report the same message twice.
    std::vector<dialogs_test::Message> Got() {
        Pump(20);
        auto g = host.got;
        host.got.clear();
        return g;
    }
    Host host;
    std::unique_ptr<CListFrame> grid;
};

// Uses a bare CListFrame without window or InitList. Calls that return a row index refuse with -1,
// because 0 would be a valid row; the others refuse with 0 or an empty string.
TEST(GridNotReady, EveryOperationRefuses) {
    CListFrame g;
    EXPECT_EQ(g.AddRow(), 0);
    EXPECT_EQ(g.InsertRow(0), -1);
    EXPECT_EQ(g.DeleteRow(0), 0);
    EXPECT_EQ(g.SetItem(0, 0, "x"), 0);
    EXPECT_TRUE(g.GetItem(0, 0).IsEmpty());
    EXPECT_EQ(g.GetIndex(0, ""), -1);
    EXPECT_EQ(g.SetColName(0, "a", 10), 0);
    EXPECT_EQ(g.SetActiveIndex(0), 0);
}

TEST_F(Grid, AddedCellsHoldABlankAndInsertedOnesNothing) {
    EXPECT_EQ(grid->AddRow(), 1);
    EXPECT_EQ(grid->GetActiveIndex(), 0);
    EXPECT_STREQ(grid->GetItem(1, 0), " ");
    // The added cell holds one space, and a search for the empty string does not match it.
    EXPECT_EQ(grid->GetIndex(1, ""), -1);
    grid->SetItem(0, 0, "first");
    grid->SetItemColor(2, 0, RGB(255, 0, 0));
    EXPECT_EQ(grid->InsertRow(0), 0);
    EXPECT_STREQ(grid->GetItem(0, 0), "");
    EXPECT_STREQ(grid->GetItem(0, 1), "first");
    // Colour travels with its row: it was set on row 0, and the insertion above moved that row to
    // 1. The new row 0 starts without colour.
    EXPECT_TRUE(grid->ColorIsNoWhite(2, 1));
    EXPECT_FALSE(grid->ColorIsNoWhite(2, 0));
    EXPECT_EQ(grid->GetIndex(0, ""), 0);
    EXPECT_EQ(grid->GetIndex(0, "first"), 1);
    EXPECT_EQ(grid->InsertRow(9), 2);  // beyond the end: appended
    EXPECT_EQ(grid->GetRows(), 3);
    // Three rows exist now, so column 3 and row 3 are the first indexes outside the grid. Such
    // calls return 0 and do not grow it.
    EXPECT_EQ(grid->SetItem(3, 0, "x"), 0);
    EXPECT_EQ(grid->SetItem(0, 3, "x"), 0);
    EXPECT_EQ(grid->SetItem(-1, 0, "x"), 0);
    EXPECT_EQ(grid->ColorIsNoWhite(5, 5), 0);
}

// Row texts are their original numbers, so the text under the active index shows which row was
// followed. With row 2 of 0 to 4 active, the deletions leave 0 1 2 3, then 1 2 3, then 1 3, then
// 1.
TEST_F(Grid, DeletingKeepsTheActiveRowOnItsRow) {
    for (int i = 0; i < 5; ++i) {
        grid->AddRow();
        grid->SetItem(0, i, std::to_string(i).c_str());
    }
    grid->SetActiveIndex(2);
    ASSERT_EQ(grid->DeleteRow(4), 1);  // below the active row
    EXPECT_EQ(grid->GetActiveIndex(), 2);
    ASSERT_EQ(grid->DeleteRow(0), 1);  // above it: the same row moves up
    EXPECT_EQ(grid->GetActiveIndex(), 1);
    EXPECT_STREQ(grid->GetItem(0, grid->GetActiveIndex()), "2");
    ASSERT_EQ(grid->DeleteRow(1), 1);  // the active row itself: the next one
    EXPECT_STREQ(grid->GetItem(0, grid->GetActiveIndex()), "3");
    ASSERT_EQ(grid->DeleteRow(1), 1);  // the last one: the new last
    EXPECT_EQ(grid->GetActiveIndex(), 0);
    ASSERT_EQ(grid->DeleteRow(0), 1);
    // An empty grid has no active row, shown by -1, and further deletions answer 0.
    EXPECT_EQ(grid->GetActiveIndex(), -1);
    EXPECT_EQ(grid->DeleteRow(0), 0);
    EXPECT_EQ(grid->DeleteAllRows(), 0);
}

TEST_F(Grid, WidthsAreKeptInUnitsPerUser) {
    const double s = grid->WidthScale();
    ASSERT_GT(s, 0);
    grid->SetColName(0, "Name", 100);
    // The scale is applied to the width plus its one-pixel line, and the line is then taken off
    // again. At a scale of 1.25, 100 units give 126 - 1 = 125 pixels.
    EXPECT_EQ(grid->ColumnWidth(0), static_cast<int>(101 * s) - 1);
    grid->SetColName(1, "X", 40);
    // The 3 is one separating pixel for each of the three columns.
    EXPECT_EQ(grid->TotalWidth(),
              grid->ColumnWidth(0) + grid->ColumnWidth(1) + grid->ColumnWidth(2) + 3);

    grid->SetSettingsPath("GridTest", "points");
    grid->SaveWidths();
    CKZRegKey key;
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER,
                         (CString(AppRegKey) + "\\ListWidth\\GridTest\\points").GetString()));
    // Value names count from 1, so COL_1 belongs to column 0. The returned array is owned by the
    // caller and freed below.
    DWORD* v = key.GetDWORDValue("COL_1");
    ASSERT_NE(v, nullptr);
    // The registry holds units, not pixels, so a saved width can be scaled again when it is
    // loaded.
    EXPECT_EQ(static_cast<int>(*v), grid->PixelsToUnits(grid->ColumnWidth(0)));
    delete[] v;
    // A key with only the first two widths leaves the third as it is.
    CKZRegKey other;
    ASSERT_TRUE(other.Create(HKEY_CURRENT_USER,
                             (CString(AppRegKey) + "\\ListWidth\\GridTest\\two").GetString()));
    DWORD a = 10, b = 20;
    other.SetDWORDValue(&a, "COL_1");
    other.SetDWORDValue(&b, "COL_2");
    other.Close();
    const int third = grid->ColumnWidth(2);
    // Setting the path is enough to load the widths stored under it; no separate load call
    // follows.
    grid->SetSettingsPath("GridTest", "two");
    EXPECT_EQ(grid->ColumnWidth(0), grid->UnitsToPixels(10));
    EXPECT_EQ(grid->ColumnWidth(1), grid->UnitsToPixels(20));
    EXPECT_EQ(grid->ColumnWidth(2), third);
}

TEST_F(Grid, KeysMoveTheActiveRowAndNotifyOncePerKey) {
    for (int i = 0; i < 3; ++i) grid->AddRow();
    Got();
    grid->OnKeyDown(VK_UP, 1, 0);  // at row 0: nothing
    EXPECT_TRUE(Got().empty());
    grid->OnKeyDown(VK_DOWN, 1, 0);
    auto g = Got();
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].message, WM_LIST_NOTIFY);
    EXPECT_EQ(g[0].wParam, 38u);
    // lParam is the grid's own address, which lets an owner with several grids tell them apart.
    EXPECT_EQ(g[0].lParam, reinterpret_cast<LPARAM>(grid.get()));
    grid->OnKeyDown(VK_DOWN, 1, 0);
    grid->OnKeyDown(VK_DOWN, 1, 0);  // at the last row: nothing
    EXPECT_EQ(Got().size(), 1u);
    EXPECT_EQ(grid->GetActiveIndex(), 2);
    for (int i = 0; i < 4; ++i) grid->OnKeyDown(VK_RETURN, 1, 0);
    g = Got();
    ASSERT_EQ(g.size(), 4u);  // every Enter counts
    for (const auto& m : g) EXPECT_EQ(m.wParam, 13u);
    grid->OnKeyDown('A', 1, 0);
    g = Got();
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].wParam, static_cast<WPARAM>('A'));
    // Enter pressed in the cell editor reaches the owner as the same notification as Enter in the
    // grid, with 13 in wParam.
    grid->SendMessage(WM_LIST_EDIT_RETURN, 0, 0);
    g = Got();
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].wParam, 13u);
}

TEST_F(Grid, PressesChooseRowsAndColumns) {
    for (int i = 0; i < 3; ++i) grid->AddRow();
    Got();
    // Rows are one pixel apart. With a header of 20 and rows of 18, row 1 starts at 39 and this
    // gives 41, two pixels inside it.
    const int y = grid->HeaderHeight() + 1 * (grid->RowHeight() + 1) + 2;
    grid->OnLButtonDown(0, CPoint(5, y));
    auto g = Got();
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].message, WM_LIST_NOTIFY);
    EXPECT_EQ(grid->GetActiveIndex(), 1);
    // The row is already active, so the same press now sends WM_LIST_ACTIVE_PRESS instead of
    // WM_LIST_NOTIFY.
    grid->OnLButtonDown(0, CPoint(5, y));
    g = Got();
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].message, WM_LIST_ACTIVE_PRESS);
    // Column choice around the border of column 0.
    const int border = grid->ColumnWidth(0) + 1;
    grid->OnLButtonDown(0, CPoint(border - 4, y));
    EXPECT_EQ(grid->GetLastActiveColIndex(), 0);
    // The column changes slightly before the drawn border: four pixels to its left still chooses
    // column 0, two pixels already chooses column 1.
    grid->OnLButtonDown(0, CPoint(border - 2, y));
    EXPECT_EQ(grid->GetLastActiveColIndex(), 1);
}

TEST_F(Grid, DraggingABorderResizesTheColumnButNotBelowTwo) {
    grid->AddRow();
    const int w0 = grid->ColumnWidth(0);
    const int border = w0 + 1;
    // The press lands in the header, next to the border, and the release alone settles the width.
    // For a width of 100, pressing at 100 and releasing at 130 gives 130.
    grid->OnLButtonDown(0, CPoint(border - 1, 5));
    grid->OnLButtonUp(0, CPoint(border + 29, 5));
    EXPECT_EQ(grid->ColumnWidth(0), w0 + 30);
    grid->OnLButtonDown(0, CPoint(w0 + 31, 5));
    // Releasing far left of the column would make the width negative; it stops at 2, so the column
    // keeps some width.
    grid->OnLButtonUp(0, CPoint(-500, 5));
    EXPECT_EQ(grid->ColumnWidth(0), 2);
}

TEST_F(Grid, TheEditorWritesIntoTheCellAsTyped) {
    grid->AddRow();
    grid->SetItem(1, 0, "12");
    grid->SetMask(1, 1, "99", nullptr, nullptr);
    const int y = grid->HeaderHeight() + 2;
    grid->OnLButtonDown(0, CPoint(grid->ColumnWidth(0) + 10, y));
    // Drops the messages of the first press, so the log checked below starts with the double
    // click.
    Got();
    grid->OnLButtonDblClk(0, CPoint(grid->ColumnWidth(0) + 10, y));
    int col = -1, row = -1;
    ASSERT_TRUE(grid->GetEditItem(&col, &row));
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 0);
    EXPECT_STREQ(grid->Editor().GetWindowText(), "12");
    // Changing the editor's text updates the cell at once, before the editor is closed.
    grid->Editor().SetWindowText("34");
    EXPECT_STREQ(grid->GetItem(1, 0), "34");
    auto g = Got();
    // Only the first two messages and the last are fixed; the number of change messages in between
    // is left open.
    ASSERT_GE(g.size(), 3u);
    EXPECT_EQ(g[0].message, WM_LIST_NOTIFY);
    EXPECT_EQ(g[0].wParam, 13u);
    EXPECT_EQ(g[1].message, WM_LIST_EDIT_OPEN);
    EXPECT_EQ(g.back().message, WM_LIST_EDIT_CHANGE);
    grid->OnLButtonDown(0, CPoint(5, y));  // a press closes the editor
    EXPECT_FALSE(grid->GetEditItem(&col, &row));
    g = Got();
    ASSERT_FALSE(g.empty());
    EXPECT_EQ(g[0].message, WM_LIST_EDIT_CLOSE);
    // A column without an enabled mask never opens the editor.
    grid->OnLButtonDblClk(0, CPoint(5, y));
    EXPECT_FALSE(grid->GetEditItem(&col, &row));
}

TEST_F(Grid, ItsScrollBarsMoveRowsAndColumnsAndFollowThem) {
    for (int c = 0; c < 3; ++c) grid->SetColName(c, "C", 150);
    for (int r = 0; r < 40; ++r) grid->AddRow();
    CBitmap bmp;
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dc, 400, 200));
    dc.SelectObject(&bmp);
    // The full update also sets up the scroll bars, so it has to run before their ranges are read.
    grid->UpdateList(&dc, 1, -1, -1);
    ASSERT_GT(grid->TotalWidth(), 400);
    SCROLLINFO v{};
    ASSERT_TRUE(grid->GetScrollInfo(SB_VERT, &v));
    // Bar positions count from 1 while rows count from 0, so position p shows row p - 1 at the
    // top.
    EXPECT_EQ(v.nMin, 1);
    EXPECT_EQ(v.nMax, 40);
    // The thumb is the visible rows: one fewer than a page while the columns overflow.
    EXPECT_EQ(static_cast<int>(v.nPage), grid->RowsPerPage() - 1);
    // With a thumb of 8 rows this is 40 - 8 + 1 = 33, which puts row 32 at the top and rows 32 to
    // 39 in view.
    const int hi = 40 - static_cast<int>(v.nPage) + 1;  // the first row of the last page
    SCROLLINFO h{};
    ASSERT_TRUE(grid->GetScrollInfo(SB_HORZ, &h));
    EXPECT_EQ(h.nMin, 1);
    EXPECT_EQ(h.nMax, grid->TotalWidth() + 1);
    grid->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(grid->FirstVisibleRow(), 1);
    EXPECT_EQ(grid->GetScrollPos(SB_VERT), 2);
    grid->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 200), 0);  // beyond the end
    EXPECT_EQ(grid->GetScrollPos(SB_VERT), hi);
    EXPECT_EQ(grid->FirstVisibleRow(), hi - 1);
    grid->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), 0);
    EXPECT_EQ(grid->HorizontalOffset(), 5);
    EXPECT_EQ(grid->GetScrollPos(SB_HORZ), 6);
    grid->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    CRect client;
    grid->GetClientRect(&client);
    // Scrolling right stops when the end of the last column meets the client's right edge. The
    // client width is used because the vertical bar has already taken its share.
    EXPECT_EQ(grid->HorizontalOffset(), grid->TotalWidth() - client.Width());
    grid->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LEFT, 0), 0);
    EXPECT_EQ(grid->HorizontalOffset(), 0);
    grid->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
    EXPECT_EQ(grid->FirstVisibleRow(), 0);
    // The wheel moves three rows a notch.
    grid->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-240)), 0);
    EXPECT_EQ(grid->FirstVisibleRow(), 6);
    grid->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(grid->FirstVisibleRow(), 3);
    grid->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    EXPECT_EQ(grid->FirstVisibleRow(), hi - 1);
}

TEST_F(Grid, AGridWhoseRowsFitHasNoVerticalBar) {
    grid->SetColName(0, "C", 50);
    for (int r = 0; r < 2; ++r) grid->AddRow();
    CBitmap bmp;
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dc, 400, 200));
    dc.SelectObject(&bmp);
    grid->UpdateList(&dc, 1, -1, -1);
    // Makes sure both rows really fit, since the checks below mean nothing otherwise.
    ASSERT_GT(grid->RowsPerPage(), 2);
    CRect client, window;
    grid->GetClientRect(&client);
    grid->GetWindowRect(&window);
    EXPECT_EQ(client.Width(), window.Width());  // no bar takes its width
    grid->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    grid->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    EXPECT_EQ(grid->FirstVisibleRow(), 0);
}

TEST_F(Grid, PaintsHeaderActiveRowAndCellColours) {
    grid->SetColName(0, "A", 60);
    grid->AddRow();
    grid->AddRow();
    grid->SetItemColor(1, 1, RGB(0, 200, 0));
    CBitmap bmp;
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dc, 400, 200));
    dc.SelectObject(&bmp);
    grid->UpdateList(&dc, 1, -1, -1);
    const int rowY = grid->HeaderHeight() + grid->RowHeight() / 2;
    EXPECT_EQ(dc.GetPixel(grid->ColumnWidth(0) - 3, rowY), RGB(144, 144, 144));  // active row 0
    const int row1 = grid->HeaderHeight() + grid->RowHeight() + 1 + grid->RowHeight() / 2;
    // Samples three pixels inside the right edge of column 1, past column 0 and its line, so
    // neither a separator nor text at the left is hit.
    EXPECT_EQ(dc.GetPixel(grid->ColumnWidth(0) + 1 + grid->ColumnWidth(1) - 3, row1),
              RGB(0, 200, 0));
    EXPECT_EQ(dc.GetPixel(grid->ColumnWidth(0) - 3, row1), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(0, grid->HeaderHeight() - 1), RGB(0, 0, 0));  // header frame bottom
    // Covers the bitmap with a colour not used for the cells here, so a repaint of the header
    // would show at (5, 5).
    dc.FillSolidRect(0, 0, 400, 200, RGB(1, 2, 3));
    grid->UpdateList(&dc, 1, 8, 3);  // a cell: scroll bars only
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(1, 2, 3));
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
}

}  // namespace
