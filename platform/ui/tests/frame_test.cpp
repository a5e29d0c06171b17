// The docking frame: commands by id from menu bar and toolbars, their update pass, the popup
// hooks of the menu bar, status panes and the tracked popup menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <set>

#include "plat/ui/app.h"
#include "plat/ui/frame.h"

namespace {

// Stands in for an application's frame: it records the commands that arrive, takes command states
// from two sets the tests fill, and adds a recent-file entry to the File menu each time that menu
// is about to show.
class TestFrame : public CFrameWndEx {
public:
    std::vector<UINT> commands;
    std::set<UINT> disabled;
    std::set<UINT> checkedIds;
    int popupsShown = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND) {
            // The command id is in the low word of wParam. The message ends here and does not
            // reach the base class.
            commands.push_back(LOWORD(wParam));
            return 0;
        }
        return CFrameWndEx::WindowProc(message, wParam, lParam);
    }

protected:
    void OnUpdateCmdUI(CCmdUI* cmd) override {
        // Asked for each command in an update pass, so a change to the sets shows only after
        // UpdateCommandStates.
        cmd->Enable(!disabled.count(cmd->m_nID));
        cmd->SetCheck(checkedIds.count(cmd->m_nID) ? 1 : 0);
    }
    void OnShowPopupMenu(CMFCPopupMenu* popup) override {
        ++popupsShown;
        // The File popup is known by its Exit item, 2265; other popups are counted but left
        // unchanged.
        if (popup->HasItem(2265)) {
            // The menu keeps its items between showings, so what the last showing inserted must go
            // first or the entries would pile up.
            popup->RemoveItem(11);
            popup->RemoveInsertedSeparators();
            popup->InsertItemBefore(2265, 11, "recent.rdp");
            // Inserted after item 11 but also before 2265, so it lands between them: recent entry,
            // separator, Exit.
            popup->InsertSeparatorBefore(2265);
        }
    }
};

std::vector<MenuItem> fileMenu() {
    // An empty entry is a separator, and a popup carries id 0 with its items nested inside.
    return {{0, "&File", {{1912, "&Open"}, {}, {2265, "E&xit"}}},
            {0, "&Mode", {{1900, "&Pointer"}, {1893, "&Hand"}}}};
}

QMainWindow* mainOf(CWnd& w) {
    return qobject_cast<QMainWindow*>(w.GetWidget());
}

QAction* actionById(QWidget* root, UINT id) {
    // Each action's object name is its command id in decimal. The search goes through submenus
    // too, and the first match wins.
    for (QAction* a : root->findChildren<QAction*>(QString::number(id))) return a;
    return nullptr;
}

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::ui::EnsureApplication());
        ASSERT_TRUE(frame.CreateFrame("TestFrame", "Title", WS_OVERLAPPEDWINDOW,
                                      RECT{10, 10, 410, 310}, nullptr));
        frame.SetMenuBar(fileMenu());
        ASSERT_TRUE(frame.AddToolBar(1829, "MainToolBar", {1912, 1900, 1893}));
    }
    // The hook is shared state and may capture a test's locals by reference, so it must not
    // outlive the test.
    void TearDown() override { plat::ui::SetPopupMenuHook({}); }
    TestFrame frame;
};

TEST_F(FrameTest, MenuAndToolbarCommandsReachTheFrameByIdAndFollowTheUpdatePass) {
    QMainWindow* mw = mainOf(frame);
    ASSERT_NE(mw, nullptr);
    QAction* open = actionById(mw->menuBar(), 1912);
    ASSERT_NE(open, nullptr);
    open->trigger();
    ASSERT_EQ(frame.commands, std::vector<UINT>{1912});

    frame.disabled = {1893};
    frame.checkedIds = {1900};
    frame.UpdateCommandStates();
    EXPECT_FALSE(frame.IsCommandEnabled(1893));
    EXPECT_TRUE(frame.IsCommandEnabled(1900));
    EXPECT_TRUE(frame.IsCommandChecked(1900));
    // The toolbar button takes the same state as its menu item.
    EXPECT_EQ(frame.GetButtonStyle(1829, 1893), 0x40000u);
    EXPECT_EQ(frame.GetButtonStyle(1829, 1900), 0x20000u);
    // A disabled command is refused with false; the enabled one goes through and arrives in
    // WindowProc.
    EXPECT_FALSE(frame.TriggerCommand(1893));
    EXPECT_TRUE(frame.TriggerCommand(1900));
    EXPECT_EQ(frame.commands.back(), 1900u);
    EXPECT_EQ(frame.ToolBarCommands(1829), (std::vector<UINT>{1912, 1900, 1893}));
    // The toolbar id 1829 is taken, so a second toolbar is refused even under another name.
    EXPECT_FALSE(frame.AddToolBar(1829, "again", {1}));
}

TEST_F(FrameTest, PopupAboutToShowLetsTheFrameInsertItemsOnce) {
    QMenu* file = mainOf(frame)->menuBar()->actions()[0]->menu();
    ASSERT_NE(file, nullptr);
    // Emitting the signal runs the popup hook without opening a menu on screen. The second round
    // shows that a repeat replaces the inserted items: five actions remain, not seven.
    for (int i = 0; i < 2; ++i) emit file->aboutToShow();
    EXPECT_EQ(frame.popupsShown, 2);
    // Open, separator, recent entry, inserted separator, Exit.
    const QList<QAction*> acts = file->actions();
    ASSERT_EQ(acts.size(), 5);
    EXPECT_EQ(acts[2]->objectName(), "11");
    EXPECT_TRUE(acts[3]->isSeparator());
    EXPECT_EQ(acts[4]->objectName(), "2265");
    acts[2]->trigger();
    EXPECT_EQ(frame.commands.back(), 11u);
}

TEST_F(FrameTest, PerViewPopupsAreAppendedAndRemovedAfterTheFixedItems) {
    EXPECT_EQ(frame.MenuBarCount(), 2);
    // The result is the new popup's position: File and Mode hold 0 and 1, so the first appended
    // popup gets 2.
    EXPECT_EQ(frame.AppendMenuPopup("View 1", {{5001, "One"}, {5002, "Two"}}), 2);
    EXPECT_EQ(frame.AppendMenuPopup("View 2", {{5003, "Three"}}), 3);
    // Addresses popup 2, item 1, both counted from 0, which is "Two" in "View 1"; the final true
    // greys it.
    frame.ModifyPopupItem(2, 1, 5002, "Two!", true);
    QAction* two = actionById(mainOf(frame)->menuBar(), 5002);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->text(), "Two!");
    EXPECT_FALSE(two->isEnabled());
    frame.RemoveMenuPopupsFrom(2);
    EXPECT_EQ(frame.MenuBarCount(), 2);
}

TEST_F(FrameTest, StatusPanesKeepTheirWidthsAndTexts) {
    frame.SetStatusPanes({0, 50, 200, 300, 400});
    EXPECT_EQ(frame.StatusPaneCount(), 5);
    EXPECT_EQ(frame.StatusPaneWidth(2), 200);
    // Five panes have indexes 0 to 4, so 5 is past the end and gives -1.
    EXPECT_EQ(frame.StatusPaneWidth(5), -1);
    frame.SetStatusPaneText(1, "200 %");
    EXPECT_STREQ(frame.GetStatusPaneText(1), "200 %");
    frame.SetStatusPanes({0, 100, 200, 300});
    EXPECT_EQ(frame.StatusPaneCount(), 4);
    EXPECT_STREQ(frame.GetStatusPaneText(1), "");  // panes rebuilt with the new layout
    ASSERT_NE(frame.StatusBar(), nullptr);
    frame.ShowWindow(SW_SHOW);
    EXPECT_TRUE(frame.StatusBar()->IsWindowVisible());
    EXPECT_TRUE(mainOf(frame)->statusBar()->isVisible());
    // A last pane as wide as the client never holds the window wider than it is.
    RECT before{}, after{};
    frame.GetWindowRect(&before);
    // The frame was created 400 wide, so a pane of 2000 would stretch it if pane widths counted as
    // minimum widths. The events that follow give the layout its chance to do so.
    frame.SetStatusPanes({0, 50, 200, 300, 2000});
    plat::ui::ProcessEvents(20);
    frame.GetWindowRect(&after);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
}

TEST_F(FrameTest, TrackedPopupShowsStatesAndRefusesADisabledChoice) {
    std::vector<plat::ui::PopupItemState> seen;
    // Takes the user's place: it receives the items with their states and returns the id chosen.
    plat::ui::SetPopupMenuHook([&](const plat::ui::PopupMenuRequest& r) {
        seen = r.items;
        return 1880u;
    });
    const std::vector<MenuItem> items{{1879, "Zoom In"}, {}, {1880, "Zoom Out"}};
    auto update = [](CCmdUI& ui) {
        ui.Enable(ui.m_nID == 1880);
        ui.SetCheck(ui.m_nID == 1879);
    };
    EXPECT_EQ(frame.TrackPopupMenu(items, CPoint(5, 5), update), 1880u);
    // Three entries went in, but the separator is not among the items reported.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].enabled);
    EXPECT_TRUE(seen[0].checked);
    plat::ui::SetPopupMenuHook([](const plat::ui::PopupMenuRequest&) { return 1879u; });
    // The hook picks 1879, which the update callback has disabled, so the result is 0, as if
    // nothing had been chosen.
    EXPECT_EQ(frame.TrackPopupMenu(items, CPoint(5, 5), update), 0u);
    // Nothing is sent to the frame by a tracked popup.
    EXPECT_TRUE(frame.commands.empty());
}

}  // namespace
