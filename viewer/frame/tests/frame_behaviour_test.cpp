// The frame's reactions and rules with views whose preparation and capabilities the test
// decides: closing refused while a layer is prepared, failed layers, tool dialogs and their
// closing messages, modes and their fall-back, Control keys, the status bar in both layouts,
// recent files in the File menu, the context menu and the affine conflict question.
#include <gtest/gtest.h>

#include "ScopedEnv.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <chrono>
#include <thread>

#include "FrameLayout.h"
#include "FrameMessages.h"
#include "FrameSaveFrame.h"
#include "RecentFiles.h"
#include "plat/ui/filedialog.h"
#include "FrameViewer.h"
#include "GlobalSettings.h"
#include "MapManager.h"
#include "ViewerEntry.h"
#include "plat/files.h"
#include "plat/settings.h"
#include "plat/ui/app.h"
#include "plat/ui/desktop.h"
#include "plat/ui/msgbox.h"

namespace {

// The condition is tested before the clock, so one that already holds returns true without pumping
// events. Between tests the queue is pumped, because the workers' reports reach the window thread
// through it; a plain sleep would wait for messages that are not delivered. False means the time
// ran out.
bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        plat::ui::ProcessEvents(5);
    }
    return true;
}

// A raster view of the given information word; its preparation waits for `release` when
// given and fails when told to.
class TestView : public CViewVirtual {
public:
    // The low four bits of the information word become the view's type, so kRasterInfo gives type
    // 1. The release flag is borrowed, not owned: it has to live until the preparation has ended,
    // which is why the fixture holds it as a member.
    TestView(uint32_t info, bool succeed = true, std::atomic<bool>* release = nullptr)
        : m_info(info), m_succeed(succeed), m_release(release) {
        m_type = static_cast<int>(info & 0xF);
        m_width = 300;
        m_height = 200;
        m_colorMode = 1;
    }
    TestView* Sized(int width, int height) {
        m_width = width;
        m_height = height;
        return this;
    }
    // Runs on the frame's worker, so a test can hold a layer in preparation for as long as it
    // likes by leaving the flag false. Without a flag it returns at once, 1 for success and 0 for
    // failure.
    int PrepareImage(CWnd*, CMeterInfoBase*) override {
        while (m_release && !m_release->load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return m_succeed ? 1 : 0;
    }
    int GetInfoEx() override { return static_cast<int>(m_info); }
    const char* GetTitle() override { return "test view"; }
    const char* GetFileName(int) override { return "/data/test.rdp"; }
    int GetSizePixel() override { return 1; }
    int GetNumRasterOperation() override { return 1; }
    void DrawRect(HDC, unsigned char*, int, int, int, int, int, int, int, double, int,
                  int reread, int) override {
        // Draws without reread are not counted, so the counter tells full redraws from repaints of
        // pixels the frame already has.
        if (reread) ++fullDraws;
    }
    int fullDraws = 0;
    void SetScale(double s) override { m_scale = s; }
    // Its popup for the frame menu (command 4): "Layer" with items 5001, 5002; chosen items
    // and display blocks are recorded.
    int ViewProc(unsigned command, void* data, int64_t value) override {
        // Recorded before the command is looked at, so commands this view does not answer are seen
        // by the tests too.
        calls.emplace_back(command, value);
        if (command == 4 && withPopup) {
            // For command 4 the value selects the question: 2 asks for the number of items, 4 for
            // the popup's title and 3 for one item.
            if (value == 2) *static_cast<int*>(data) = 2;
            if (value == 4) std::strcpy(static_cast<char*>(data), "Layer");
            if (value == 3) {
                // The block is read as 32-bit slots. Slot 0 brings the item index, slots 1 to 16
                // take the text (64 bytes), slot 17 the command id and slot 18 is set to 0. Index
                // 1 gives "Item 2" with id 5002.
                auto* item = static_cast<int32_t*>(data);
                const int k = item[0];
                std::snprintf(reinterpret_cast<char*>(item + 1), 64, "Item %d", k + 1);
                item[17] = 5001 + k;
                item[18] = 0;
            }
        }
        return 0;
    }
    // Command and value of each ViewProc call in order. Loading a layer may add entries of its
    // own, so tests clear the list just before the step they check.
    std::vector<std::pair<unsigned, int64_t>> calls;
    // Has to be set before the view is loaded, since the popup is in the menu bar by the time the
    // layer is reported ready.
    bool withPopup = false;

private:
    uint32_t m_info;
    bool m_succeed;
    std::atomic<bool>* m_release;
};

constexpr uint32_t kRasterInfo = 1 | 0x10 | 0x20 | 0x400 | 0x1000 | 0x10000 | 0x400000;

class Parent : public CWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> reports;
    // Layer reports are kept and answered here, with the state in the second half of the pair;
    // other messages go on to the base class. The list is not emptied during a test, so a test
    // that loads twice must wait for a higher count.
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
        if (m == kMsgLayerState) {
            reports.emplace_back(w, l);
            return 0;
        }
        return CWnd::WindowProc(m, w, l);
    }
    int Count(LPARAM state) const {
        int n = 0;
        for (const auto& r : reports) n += r.second == state;
        return n;
    }
};

// A tool that records how it is shown.
struct ToolLog {
    // Grows with each construction and is not reset between tests, so a test compares it with the
    // value it read at its start.
    int made = 0;
    bool shown = false;
};
// The state lives in the log outside the tool, so a test can read it without reaching the dialog
// object that the frame holds.
class TestTool : public CFrameTool {
public:
    explicit TestTool(ToolLog* log) : m_log(log) { ++m_log->made; }
    void Show(bool show) override { m_log->shown = show; }
    bool IsShown() const override { return m_log->shown; }

private:
    ToolLog* m_log;
};

// One log per registered tool, shared by all tests of the program. They stand before the
// registration because its factories keep their addresses.
ToolLog g_brightness, g_magnifier, g_affine, g_saveSubset, g_statistics;
// The lambda runs during static initialisation, so the factories are registered before the first
// test makes a frame. Each factory captures its log pointer by value, as the loop-free helper's
// parameters are gone once it returns.
const bool g_toolsRegistered = [] {
    auto reg = [](uint32_t bit, ToolLog* log) {
        RegisterFrameTool(bit, [log](CFrameViewer&) { return std::make_unique<TestTool>(log); });
    };
    reg(kStBrightness, &g_brightness);
    reg(kStMagnifier, &g_magnifier);
    reg(kStAffine, &g_affine);
    reg(kStSaveSubset, &g_saveSubset);
    reg(kStStatistics, &g_statistics);
    return true;
}();

class FrameBehaviour : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::ui::EnsureApplication());
        // Message boxes are answered here instead of waiting for a user: the text is recorded and
        // the test's answer returned. A null text is stored as an empty string, because
        // std::string cannot be built from null.
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            boxes.push_back(r.text ? r.text : "");
            return answer;
        });
        ASSERT_TRUE(parent.Create("FrameParent", "p", WS_OVERLAPPEDWINDOW, RECT{0, 0, 10, 10},
                                  nullptr, 0));
        // The recent files live in the user's settings and outlast a frame. Without this, files
        // opened by an earlier test would take the first entries that later tests check.
        plat::SettingsStore::User().DeleteKey(std::string(AppRegKey) + "\\Viewer\\LastFiles");
        // The frame is deleted together with its window, hence the plain pointer. A test that
        // destroys the window itself sets the pointer to null afterwards, so that TearDown does
        // not touch a deleted object.
        frame = new CFrameViewer(true);
        ASSERT_EQ(frame->Create(&parent, 3, 0, 2.0, 2, "", nullptr), 1);
    }
    void TearDown() override {
        // The order matters. A preparation still waiting for the flag must be let go first, or its
        // worker would not end and the frame would go on refusing to close; then the layers
        // finish, and DestroyWindow is repeated until it is accepted.
        release = true;
        if (frame && frame->GetSafeHwnd()) {
            waitFor([&] { return frame->GetViewRect()->GetNumPreparedLayer() == 0; });
            waitFor([&] { return frame->DestroyWindow() != FALSE; });  // its workers end first
        }
        plat::ui::ProcessEvents(10);
        // The hooks capture the fixture or locals of a test, so they have to go before those do.
        plat::ui::SetMessageBoxHook({});
        plat::ui::SetPopupMenuHook({});
    }
    // Loads a prepared view and waits for the frame's report.
    void Load(uint32_t info) {
        frame->LoadLayer(new TestView(info), 1);
        // Either report ends the wait, so a failed preparation shows up at once in the view count
        // below instead of after the full five seconds. An ASSERT here leaves Load, not the test
        // that called it.
        ASSERT_TRUE(waitFor([&] { return parent.Count(kLayerReady) > 0 || parent.Count(kLayerFailed) > 0; }));
        ASSERT_EQ(frame->GetNumView(), 1);
    }
    // Goes straight to the command handler, without a menu or key that could hold back a disabled
    // command. What happens then is the frame's own decision.
    void Command(UINT id) { frame->OnCommand(id, 0); }

    Parent parent;
    CFrameViewer* frame = nullptr;
    std::vector<std::string> boxes;
    int answer = IDOK;
    // Atomic because the test writes it on the window thread while the worker polls it.
    std::atomic<bool> release{false};
};

TEST_F(FrameBehaviour, NewFrameHasItsDefaultsAndNoFile) {
    RECT r{};
    frame->GetWindowRect(&r);
    EXPECT_EQ(r.left, 400);
    EXPECT_EQ(r.top, 400);
    EXPECT_EQ(r.right - r.left, 640);
    EXPECT_EQ(r.bottom - r.top, 480);
    EXPECT_STREQ(frame->GetWindowText(), "Viewer: No file");
    EXPECT_EQ(frame->GetMenuMode(), 1u);
    // The state word holds the mouse mode in the bits of kStModeMask, beside separate bits for
    // open tools and running work, so a mode is compared after masking.
    EXPECT_EQ(frame->GetState() & kStModeMask, kModePointer);
    frame->UpdateMenuItems();
    EXPECT_TRUE(frame->IsCommandEnabled(1912));   // open
    EXPECT_FALSE(frame->IsCommandEnabled(1920));  // close needs an image
    EXPECT_TRUE(frame->IsCommandEnabled(1876));  // help, also where its page is missing
    EXPECT_EQ(frame->StatusPaneCount(), 5);
    EXPECT_EQ(frame->StatusPaneWidth(2), 200);
    // rfind with position 0 can match at the start alone, which makes this a test for the prefix.
    EXPECT_EQ(frame->PlaceholderPath().rfind(plat::TempFolder(), 0), 0u);
}

TEST_F(FrameBehaviour, CloseIsRefusedWhileALayerIsPrepared) {
    // The flag is still false, so LoadLayer returns with the worker waiting and the progress bit
    // set.
    frame->LoadLayer(new TestView(kRasterInfo, true, &release), 1);
    EXPECT_TRUE(frame->GetState() & kStProgress);
    // Both ways of closing have to be refused: the user's close message and a direct
    // DestroyWindow. The worker still uses the frame.
    frame->SendMessage(WM_CLOSE, 0, 0);
    EXPECT_FALSE(frame->DestroyWindow());
    ASSERT_NE(frame->GetSafeHwnd(), nullptr) << "the frame outlives its worker";
    EXPECT_FALSE(boxes.empty());
    release = true;
    ASSERT_TRUE(waitFor([&] { return parent.Count(kLayerReady) == 1; }));
    EXPECT_FALSE(frame->GetState() & kStProgress);
    EXPECT_STREQ(frame->GetWindowText(), "test view");
    EXPECT_EQ(frame->Recent().Entry(0), "/data/test.rdp");
    // Texts of the worker may still be in the queue when the ready report arrives. Delivering them
    // first makes the check of the scale pane meaningful.
    plat::ui::ProcessEvents(20);
    EXPECT_STREQ(frame->GetStatusPaneText(1), "100 %") << "the worker's last text does not cover it";
    EXPECT_TRUE(frame->DestroyWindow());
    frame = nullptr;  // deleted with its window
    // The result is not checked here, because the count below gives a clearer message when the
    // closing report is missing.
    waitFor([&] { return parent.Count(kLayerClosed) == 1; }, 1000);
    EXPECT_EQ(parent.Count(kLayerClosed), 1);
}

// The frame takes the size its image asks for when the layer starts being prepared, not only
// once it is ready, and readiness keeps that size: a slow preparation opens no smaller frame.
TEST_F(FrameBehaviour, FrameFitsItsImageWhileTheLayerIsPrepared) {
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // One image is smaller than the 640 x 480 frame the round starts from and the other is larger,
    // so the fit is tried in both directions.
    for (const auto& [w, h] : {std::pair{300, 200}, std::pair{5000, 4000}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        // Each round starts from the same empty frame and position; otherwise the size reached in
        // the first round could pass for a fit in the second.
        frame->CloseAll();
        frame->MoveWindow(400, 400, 640, 480);
        plat::ui::ProcessEvents(20);
        // The previous round left the flag true. It must be false again before the new view is
        // loaded, or the layer could be ready before its first size is read.
        release = false;
        // The count keeps the first round's report, so the second round waits for 2 and not for 1.
        const int readyBefore = parent.Count(kLayerReady);
        frame->LoadLayer((new TestView(kRasterInfo, true, &release))->Sized(w, h), 1);
        ASSERT_TRUE(frame->GetState() & kStProgress) << "the layer is still being prepared";
        RECT preparing{};
        frame->GetWindowRect(&preparing);
        const int pw = preparing.right - preparing.left, ph = preparing.bottom - preparing.top;
        // The minimum size holds as far as the screen allows: on a screen narrower than
        // kFitMinWidth the screen's width is the lower limit.
        EXPECT_GE(pw, std::min(kFitMinWidth, sw));
        EXPECT_GE(ph, std::min(kFitMinHeight, sh));
        release = true;
        ASSERT_TRUE(waitFor([&] { return parent.Count(kLayerReady) == readyBefore + 1; }));
        plat::ui::ProcessEvents(20);
        RECT ready{};
        frame->GetWindowRect(&ready);
        // Compared with the size measured during preparation, not with a fixed number, since the
        // fit depends on the screen and on the window's borders.
        EXPECT_EQ(ready.right - ready.left, pw);
        EXPECT_EQ(ready.bottom - ready.top, ph);
    }
}

TEST_F(FrameBehaviour, FailedLayerReportsAndLeavesAnEmptyFrame) {
    // The preparation returns 0. The frame then drops the view, goes back to menu mode 1 of an
    // empty frame and clears the progress bit, so another layer can be loaded.
    frame->LoadLayer(new TestView(kRasterInfo, false), 1);
    ASSERT_TRUE(waitFor([&] { return parent.Count(kLayerFailed) == 1; }));
    EXPECT_EQ(boxes, std::vector<std::string>{"Error of file opening !"});
    EXPECT_EQ(frame->GetNumView(), 0);
    EXPECT_EQ(frame->GetMenuMode(), 1u);
    EXPECT_FALSE(frame->GetState() & kStProgress);
    // A path no format can read fails the same way, without a view.
    boxes.clear();
    // The call itself already returns -1, and the parent still gets the failure report, so a
    // caller that listens to reports alone learns of it too. The count is 2 because the first
    // failure is still in the list.
    EXPECT_EQ(frame->LoadLayer("/nonexistent/file.rdp", 0, 2.0, 2, 1), -1);
    ASSERT_TRUE(waitFor([&] { return parent.Count(kLayerFailed) == 2; }));
}

TEST_F(FrameBehaviour, ToolCommandTogglesAndTheClosingMessageClearsItsBit) {
    Load(kRasterInfo);
    // The counter may hold constructions from earlier tests, so the value at the start is the base
    // for the check below.
    const int made = g_brightness.made;
    Command(1917);
    EXPECT_TRUE(frame->GetState() & kStBrightness);
    EXPECT_TRUE(g_brightness.shown);
    EXPECT_TRUE(frame->IsCommandChecked(1917));
    EXPECT_FALSE(frame->IsCommandEnabled(1924)) << "brightness and levels exclude each other";
    Command(1917);
    EXPECT_FALSE(frame->GetState() & kStBrightness);
    EXPECT_FALSE(g_brightness.shown);
    Command(1917);
    // Two openings with a closing between them make one object: the toggle hides the dialog, and
    // the next opening shows the same one.
    EXPECT_EQ(g_brightness.made, made + 1) << "the dialog object is reused";
    // Sent when a dialog is closed by itself and not by its command; the value 2 selects the
    // brightness bit. Without it the menu would stay checked and the next command would try to
    // close a dialog that is gone.
    frame->SendMessage(kMsgToolClosed, 2, 0);
    EXPECT_FALSE(frame->GetState() & kStBrightness);
    // A bit without a tool of this build opens nothing (0x100: no dialog of the frame's).
    frame->ToggleTool(0x100);
    EXPECT_FALSE(frame->GetState() & 0x100);
}

TEST_F(FrameBehaviour, StatusBarFollows1527UnlessAJobRuns) {
    Load(kRasterInfo);
    frame->SendMessage(kMsgStatusRefresh, 1, 0);
    EXPECT_STREQ(frame->GetStatusPaneText(1), "100 %");
    EXPECT_STREQ(frame->GetStatusPaneText(2), "0, 0");
    // The progress layout has four panes instead of five. While it is shown, a status refresh
    // leaves the panes alone, so the text set by hand has to survive it.
    frame->SendMessage(kMsgProgressLayout, SW_SHOW, 0);
    EXPECT_EQ(frame->StatusPaneCount(), 4);
    frame->SetStatusPaneText(2, "kept");
    frame->SendMessage(kMsgStatusRefresh, 1, 0);
    EXPECT_STREQ(frame->GetStatusPaneText(2), "kept");
    EXPECT_FALSE(frame->IsCommandEnabled(1920)) << "every command is off during a job";
    EXPECT_FALSE(frame->IsCommandEnabled(1900));
    // A reporter's text arrives as its own copy.
    frame->GetMeter()->SetText("Preparing");
    plat::ui::ProcessEvents(10);
    EXPECT_STREQ(frame->GetStatusPaneText(1), "Preparing");
    frame->SendMessage(kMsgProgressLayout, 0, 0);
    EXPECT_EQ(frame->StatusPaneCount(), 5);
    frame->SendMessage(kMsgStatusRefresh, 1, 0);
    // A completion text that comes after the normal layout is back must be dropped, or pane 1
    // would show it in place of the scale.
    frame->GetMeter()->SetText("Process is completed !");  // after the layer is shown
    plat::ui::ProcessEvents(10);
    EXPECT_STREQ(frame->GetStatusPaneText(1), "100 %");
    EXPECT_TRUE(frame->IsCommandEnabled(1920));
}

TEST_F(FrameBehaviour, ModesSetCursorsAndFallBackToPointer) {
    Load(kRasterInfo);
    // The cursor is set together with the mode: zooming in gives cursor 3, the command after it 13
    // and the rectangle mode 18.
    Command(1902);
    EXPECT_EQ(frame->GetState() & kStModeMask, kModeZoomIn);
    EXPECT_EQ(frame->GetViewRect()->GetCursorType(), 3);
    Command(1893);
    EXPECT_EQ(frame->GetViewRect()->GetCursorType(), 13);
    // A mode whose needs are not met does not leave the previous one standing: the frame falls
    // back to the pointer, cursor 1.
    Command(1923);  // distance needs georeference, which the view lacks
    EXPECT_EQ(frame->GetState() & kStModeMask, kModePointer);
    EXPECT_EQ(frame->GetViewRect()->GetCursorType(), 1);
    // The rectangle mode is entered by a message here, not by a command, and has to set mode and
    // cursor in the same way.
    frame->SendMessage(0x6401, 0, 0);
    EXPECT_EQ(frame->GetState() & kStModeMask, kModeRectangle);
    EXPECT_EQ(frame->GetViewRect()->GetCursorType(), 18);
}

TEST_F(FrameBehaviour, ControlKeysRunEnabledCommandsOnly) {
    Load(kRasterInfo);
    frame->HandleKey('B', true, false);
    EXPECT_TRUE(frame->GetState() & kStBrightness);
    frame->HandleKey('S', true, true);
    EXPECT_TRUE(frame->GetState() & kStSaveSubset);
    frame->HandleKey('5', true, false);
    // Leaves the pointer mode, so that the next key can show the difference between doing nothing
    // and falling back.
    EXPECT_EQ(frame->GetState() & kStModeMask, kModeProfileX);
    // A key first checks whether its command is enabled. The mode therefore stays at the profile,
    // whereas the same command given directly would reset it to the pointer.
    frame->HandleKey('7', true, false);  // distance is grayed without georeference
    EXPECT_EQ(frame->GetState() & kStModeMask, kModeProfileX);
    frame->HandleKey('T', true, false);
    EXPECT_TRUE(frame->GetState() & kStStatistics);
    const double before = frame->GetViewRect()->GetCurrentScaleDirect();
    frame->HandleKey(VK_ADD, false, false);
    EXPECT_GT(frame->GetViewRect()->GetCurrentScaleDirect(), before);
    // Zooming depends on bit 0x20 of the menu mode. Once the bit is taken from the user's mode and
    // from the current one, the same key must leave the scale exactly as it was, so the values are
    // compared for equality.
    frame->SetUserMenuMode(frame->GetUserMenuMode() & ~0x20u);
    frame->ModifyMenuMode(0, 0x20);
    const double now = frame->GetViewRect()->GetCurrentScaleDirect();
    frame->HandleKey(VK_ADD, false, false);  // zoom not allowed
    EXPECT_EQ(frame->GetViewRect()->GetCurrentScaleDirect(), now);
}

TEST_F(FrameBehaviour, CoregistrationMenuModeKeepsOpenAndCloseOff) {
    // Set before loading, because the point is that a loaded layer takes over this mode unchanged:
    // opening and closing stay disabled with an image shown, while zooming in is allowed.
    frame->SetUserMenuMode(0x5FFFFFC);
    Load(kRasterInfo);
    EXPECT_EQ(frame->GetMenuMode(), 0x5FFFFFCu);
    EXPECT_FALSE(frame->IsCommandEnabled(1912));
    EXPECT_FALSE(frame->IsCommandEnabled(1920));
    EXPECT_FALSE(frame->IsCommandEnabled(1967));
    EXPECT_TRUE(frame->IsCommandEnabled(1902));
}

TEST_F(FrameBehaviour, RecentFilesAppearBeforeExit) {
    // Three channel files are kept as one entry, listed under the first path with "->RGB" behind
    // it. The file saved after it comes before it, as the newest entry stands first.
    frame->Recent().Save(MakeRgbEntry("/d/r.rdp", "/d/g.rdp", "/d/b.rdp"));
    frame->Recent().Save("/d/one.rdp");
    auto* mw = qobject_cast<QMainWindow*>(frame->GetWidget());
    ASSERT_NE(mw, nullptr);
    QMenu* file = mw->menuBar()->actions()[0]->menu();
    // The menu is filled when it is about to be shown, so the signal is raised by hand. Raising it
    // twice proves that the entries are replaced and not added again.
    emit file->aboutToShow();
    emit file->aboutToShow();
    QStringList texts;
    // The action's object name holds its command id. Id 13 is looked for as well, so a third or
    // repeated entry would show up in the joined text.
    for (QAction* a : file->actions())
        if (a->objectName() == "11" || a->objectName() == "12" || a->objectName() == "13")
            texts << a->objectName() + "=" + a->text();
    EXPECT_EQ(texts.join(";").toStdString(), "11=/d/one.rdp;12=/d/r.rdp->RGB");
}

TEST_F(FrameBehaviour, ContextMenuStatesAndChoice) {
    Load(kRasterInfo);
    std::vector<plat::ui::PopupItemState> seen;
    // Stands in for the user: it notes the items as the menu would show them and returns 1879 as
    // the choice, which the frame then carries out. The larger scale at the end shows that it did.
    plat::ui::SetPopupMenuHook([&](const plat::ui::PopupMenuRequest& r) {
        seen = r.items;
        return 1879u;
    });
    const double before = frame->GetViewRect()->GetCurrentScaleDirect();
    frame->SendMessage(kMsgContextMenu, 100, 100);
    ASSERT_FALSE(seen.empty());
    auto state = [&](UINT id) {
        for (const auto& s : seen)
            if (s.id == id) return s;
        // An id that is not in the menu counts as disabled.
        return plat::ui::PopupItemState{0, "", false, false, 0, ""};
    };
    EXPECT_TRUE(state(1879).enabled);
    EXPECT_FALSE(state(1883).enabled) << "no selection frame shown";
    EXPECT_TRUE(state(1889).enabled);
    EXPECT_GT(frame->GetViewRect()->GetCurrentScaleDirect(), before);
}

TEST_F(FrameBehaviour, AffineDialogAsksBeforeClosingTheMagnifier) {
    Load(kRasterInfo);
    // Puts the frame in a mode other than the pointer, so the check at the end can show that the
    // affine dialog resets it.
    Command(1916);  // profile along X
    Command(1926);
    ASSERT_TRUE(frame->GetState() & kStMagnifier);
    // With No the command has no effect at all: the magnifier stays and the affine dialog does not
    // open.
    answer = IDNO;
    Command(2269);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Some dialogs are needs to close !\n\tContinue ?");
    EXPECT_TRUE(frame->GetState() & kStMagnifier);
    EXPECT_FALSE(frame->GetState() & kStAffine);
    // With Yes the conflicting dialog is closed first and the affine one then opens. As long as it
    // is open, print and magnifier are disabled, so the conflict cannot come back through the
    // menu.
    answer = IDYES;
    Command(2269);
    EXPECT_FALSE(frame->GetState() & kStMagnifier);
    EXPECT_TRUE(frame->GetState() & kStAffine);
    EXPECT_EQ(frame->GetState() & kStModeMask, kModePointer);
    EXPECT_FALSE(frame->IsCommandEnabled(2264)) << "print is forbidden with the affine dialog";
    EXPECT_FALSE(frame->IsCommandEnabled(1926));
}

TEST_F(FrameBehaviour, LookIsStoredAndChecked) {
    Command(2257);
    EXPECT_EQ(frame->GetLookType(), 2257u);
    std::string stored;
    // The look is stored as the decimal text of its command id, under the key of the viewer's
    // application look.
    plat::SettingsStore::User().GetString(std::string(AppRegKey) + "\\Viewer\\ApplicationLook",
                                          "LookType", stored);
    EXPECT_EQ(stored, "2257");
    frame->UpdateMenuItems();
    EXPECT_TRUE(frame->IsCommandChecked(2257));
    EXPECT_FALSE(frame->IsCommandChecked(2251));
    // The setting is kept in the user's store and would outlast this test, so the look is changed
    // back from 2257.
    Command(2251);
}

TEST(ViewerCreate, NullRecordGivesAnEmptyVisibleFrame) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    // A null record is allowed and gives a visible frame at the default position without a view.
    // No fixture is involved, so the test closes the frame itself.
    CFrameViewer* f = ViewerCreate(nullptr, 1);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->IsWindowVisible());
    RECT r{};
    f->GetWindowRect(&r);
    EXPECT_EQ(r.left, 400);
    EXPECT_EQ(r.top, 400);
    EXPECT_EQ(f->GetNumView(), 0);
    EXPECT_TRUE(f->DestroyWindow());
    plat::ui::ProcessEvents(5);
}

}  // namespace

namespace {

TEST_F(FrameBehaviour, GrayAndPseudoColourActOnlyWhenTheyChangeSomething) {
    // The two extra bits make the view one that is already grey, so the grey command has nothing
    // to change.
    auto* v = new TestView(kRasterInfo | 0x40 | 0x80);
    frame->LoadLayer(v, 1);
    ASSERT_TRUE(waitFor([&] { return parent.Count(kLayerReady) == 1; }));
    // Drops the calls made while loading, which would otherwise be taken for calls of the commands
    // below.
    v->calls.clear();
    Command(2267);  // already grey: nothing
    EXPECT_TRUE(v->calls.empty() || std::none_of(v->calls.begin(), v->calls.end(),
                                                  [](auto c) { return c.first == 0; }));
    // Calls with command 3 are picked out and their order is checked: value 1 reads the block and
    // has to come before value 0, which writes it back. Other calls in between do not matter.
    Command(2268);  // to pseudo-colour: the palette block is read and written back
    std::vector<std::pair<unsigned, int64_t>> palette;
    for (auto c : v->calls)
        if (c.first == 3) palette.push_back(c);
    EXPECT_EQ(palette, (std::vector<std::pair<unsigned, int64_t>>{{3, 1}, {3, 0}}));
}

TEST_F(FrameBehaviour, PerViewPopupReachesItsView) {
    auto* v = new TestView(kRasterInfo);
    v->withPopup = true;
    // Taken before loading, so the popup is found as a difference and the test does not depend on
    // how many fixed menus there are.
    const int fixed = frame->MenuBarCount();
    frame->LoadLayer(v, 1);
    ASSERT_TRUE(waitFor([&] { return parent.Count(kLayerReady) == 1; }));
    EXPECT_EQ(frame->MenuBarCount(), fixed + 1);
    v->calls.clear();
    // An id from the popup is not a command of the frame. It is handed to the view that supplied
    // it, as command 6 with the id as value.
    ASSERT_TRUE(frame->TriggerCommand(5002));
    bool chosen = false;
    for (auto c : v->calls) chosen |= c.first == 6 && c.second == 5002;
    EXPECT_TRUE(chosen);
    // Closing the layers must take the popup away too, as its items would lead to a view that is
    // gone.
    frame->CloseAll();
    EXPECT_EQ(frame->MenuBarCount(), fixed);
}

// Ctrl+Z hands the viewer's page, shipped beside the program, to the desktop.
TEST_F(FrameBehaviour, HelpOpensTheViewersPageWithTheDesktop) {
    std::vector<std::string> opened;
    // Takes the place of the desktop, so no browser starts, and returning true reports that the
    // page was opened.
    plat::ui::SetDesktopOpenHook([&](const std::string& p) {
        opened.push_back(p);
        return true;
    });
    frame->UpdateMenuItems();
    EXPECT_TRUE(frame->IsCommandEnabled(1876));
    frame->HandleKey('Z', true, false);
    // Removed before the checks: a failing ASSERT leaves the test early, and the hook holds a
    // reference to the local list.
    plat::ui::SetDesktopOpenHook({});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], frame->HelpPath());
    EXPECT_NE(opened[0].find("/Auxiliary Data/Help/"), std::string::npos) << opened[0];
    EXPECT_TRUE(plat::FileExists(opened[0])) << opened[0];
}

TEST(ViewResultFunction, OpensAFrameAndFreesTheRecord) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    auto* p = new ViewResultParam;
    p->viewerId = 11;
    ViewResultFunction(p);  // the record is freed inside (the leak checker watches)
    // The function hands back no frame here, so the window is looked up by class name and by the
    // title of a frame without a file.
    CWnd* w = CWnd::FindWindow("CFrameViewer", "Viewer: No file");
    ASSERT_NE(w, nullptr);
    auto* f = CFrameViewer::FromWindow(w);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetViewerId(), 11);
    EXPECT_TRUE(f->DestroyWindow());
    plat::ui::ProcessEvents(5);
}

TEST(ViewMultiResultFunction, OneFramePerEntry) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    auto* m = new ViewMultiResultParam;
    ASSERT_EQ(m->MakeParam(2), 1);
    (*m)[0]->viewerId = 21;
    (*m)[1]->viewerId = 22;
    ViewMultiResultFunction(m);  // frees the record and its entries
    int found = 0;
    // Each round destroys the frame it found, which lets the next search reach the other one. The
    // loop ends when no window matches; a refused close ends the test instead of finding the same
    // window again.
    while (CWnd* w = CWnd::FindWindow("CFrameViewer", "Viewer: No file")) {
        CFrameViewer* f = CFrameViewer::FromWindow(w);
        ASSERT_NE(f, nullptr);
        // Counts frames that carry an id from the record, so a frame with a default id would leave
        // the sum below 2.
        found += f->GetViewerId() == 21 || f->GetViewerId() == 22;
        ASSERT_TRUE(f->DestroyWindow());
        plat::ui::ProcessEvents(5);
    }
    EXPECT_EQ(found, 2);
}

TEST_F(FrameBehaviour, ToolbarButtonStylesByCommand) {
    EXPECT_EQ(frame->ToolBarIsButtonEnabled(1912), 1);
    frame->ToolBarEnableButton(1912, 0);
    EXPECT_EQ(frame->ToolBarIsButtonEnabled(1912), 0);
    frame->ToolBarPressButton(1912, 1);  // first of the main bar: the first map button too
    // The two buttons have different commands in different bars but share the pressed state, read
    // here as bit 0x20000 of the button's style.
    EXPECT_EQ(frame->GetButtonStyle(2298, 1877) & 0x20000u, 0x20000u);
    EXPECT_EQ(frame->ToolBarCommands(1829).size(), 24u);
}

}  // namespace

namespace {

// A map format whose default maps take as long as the test wants; it notes the threads.
struct MapLog {
    // Atomic because the test sets it while the worker polls it. The thread ids are plain members:
    // the test reads them after the progress bit is cleared, when loading and showing are over.
    std::atomic<bool> release{false};
    // A negative value means that no map was found; the layer then stays unloaded.
    int defaultResult = 1;
    std::thread::id loadThread, showThread;
};
class SlowMapLayer : public CMapVirtual {
public:
    SlowMapLayer(CMapManager* m, CViewVirtual* v, MapLog* log) : CMapVirtual(m, v), m_log(log) {}
    void ShowOptionsDlg(CViewRect*, int) override {}
    int IsOptionsDlgShown() override { return 0; }
    int IsDefaultMapExist() override { return 1; }
    int LoadMap(CString, CViewRect*, CMeterInfoBase*) override { return -1; }
    // Notes its thread and then waits for the flag, so a test can look at the frame in the middle
    // of reading. Results from 0 up count as loaded.
    int LoadDefaultMap(CMeterInfoBase*) override {
        m_log->loadThread = std::this_thread::get_id();
        while (!m_log->release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        m_loaded = m_log->defaultResult >= 0;
        return m_log->defaultResult;
    }
    int GetVectorMap(CString&, CVectorImage*&, int) override { return -1; }
    int CreateRasterUnderlay(CViewVirtual*, CString) override { return 0; }
    int DestroyMap() override { m_loaded = 0; return 1; }
    int IsLoadMap() override { return m_loaded; }
    // Refuses with 0 and leaves the shown state as it is until a map is loaded; otherwise it takes
    // over the wanted state and returns 1.
    int ShowMap(int show) override {
        m_log->showThread = std::this_thread::get_id();
        if (!m_loaded) return 0;
        m_shown = show;
        return 1;
    }
    int IsShowMap() override { return m_shown; }
    void LoadProject(const char*) override {}

private:
    MapLog* m_log;
    int m_loaded = 0, m_shown = 0;
};

// Replaces the window's map manager by one whose factory makes slow layers. The factory and its
// layers keep the log's address, so the log has to live through the reading and showing that
// follow.
void useSlowMaps(CFrameViewer* frame, MapLog* log) {
    CViewRect* w = frame->GetViewRect();
    w->ReplaceMapManager(new CMapManager(w, 1, [log](int, CMapManager* m, CViewVirtual* v) {
        return new SlowMapLayer(m, v, log);
    }));
}

TEST_F(FrameBehaviour, ShowMapReadsTheDefaultMapsOnAWorkerAndShowsThemOnTheWindowThread) {
    Load(kRasterInfo);
    MapLog log;
    useSlowMaps(frame, &log);
    Command(2274);
    // The command returned while the maps are still being read: the frame is in its progress
    // layout, takes its messages and refuses to close under the worker.
    EXPECT_TRUE(frame->GetState() & kStProgress);
    EXPECT_FALSE(frame->GetViewRect()->IsShowMap());
    // The value carries the address of a string literal, which stays valid however late the frame
    // reads it.
    frame->SendMessage(kMsgStatusText, reinterpret_cast<WPARAM>("reading maps"), 0);
    plat::ui::ProcessEvents(20);
    EXPECT_STREQ(frame->GetStatusPaneText(1), "reading maps");
    EXPECT_FALSE(frame->DestroyWindow());
    ASSERT_NE(frame->GetSafeHwnd(), nullptr);
    Command(2274);  // a second request while the first runs starts nothing
    log.release = true;
    // The end of the work is seen from the progress bit, as showing the maps happens later than
    // the reading and on another thread.
    ASSERT_TRUE(waitFor([&] { return !(frame->GetState() & kStProgress); }));
    EXPECT_NE(log.loadThread, std::this_thread::get_id());
    EXPECT_EQ(log.showThread, std::this_thread::get_id());
    EXPECT_TRUE(frame->GetViewRect()->IsShowMap());
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(frame->GetViewRect()->IsViewerFree()) << "the worker unlocked the view";
    // Loaded maps are hidden and shown again at once, without a worker.
    Command(2274);
    EXPECT_FALSE(frame->GetViewRect()->IsShowMap());
    EXPECT_FALSE(frame->GetState() & kStProgress);
}

// Save vector file as without any area of interest says so, in the interface language.
TEST_F(FrameBehaviour, SavingVectorsWithoutAnAoiSaysSoInTheInterfaceLanguage) {
    Load(kRasterInfo);
    const struct {
        const char* lang;
        const char* text;
    } cases[] = {{"1033", "There is No AOI"}, {"1049", "Нет областей интереса"}};
    for (const auto& c : cases) {
        // The variable holds for one round of the loop. The same frame answers in both languages,
        // so the language is looked up when the message is made and not once at the start.
        ScopedEnv language("DARUR_LANG", c.lang);
        boxes.clear();
        Command(2293);
        EXPECT_EQ(boxes, std::vector<std::string>{c.text}) << c.lang;
    }
}

TEST_F(FrameBehaviour, ShowMapWithoutAMapForTheAreaSaysSoAndLeavesTheProgressLayout) {
    Load(kRasterInfo);
    MapLog log;
    log.defaultResult = -1;
    // Set before the command, so the reading does not wait and fails straight away.
    log.release = true;
    useSlowMaps(frame, &log);
    Command(2274);
    ASSERT_TRUE(waitFor([&] { return !(frame->GetState() & kStProgress); }));
    // One box and no more: the failure is told to the user once, and the progress layout is left
    // even though nothing can be shown.
    EXPECT_EQ(boxes, std::vector<std::string>{"No map for this area !"});
    EXPECT_FALSE(frame->GetViewRect()->IsShowMap());
    // The frame goes once its worker, which ends by reporting to the frame, has left.
    EXPECT_TRUE(waitFor([&] { return frame->DestroyWindow() != FALSE; }));
    frame = nullptr;
}

}  // namespace

namespace {

// A view of three files' channels: "red" and "green" of a.rdp, "red" of a.rdp again, and
// "blue" of b.rdp; each channel view shows every second pixel from (10, 20).
class ChannelsView : public TestView {
public:
    ChannelsView() : TestView(kRasterInfo) {
        m_channel.SetScale(1);
        m_channel.Step(2, 10, 20);
    }
    int GetNumChannel() override { return 5; }
    void GetChannelName(char* b, int n, int c) override { std::snprintf(b, n, "%s", kNames[c]); }
    void GetChannelPathName(char* b, int n, int c) override { std::snprintf(b, n, "%s", kPaths[c]); }
    // The same object serves for every channel, so the same step and offset apply to both files.
    CViewVirtual* GetChannelView(int) override { return &m_channel; }
    // Notes the request instead of writing a file, together with the thread it came on. The test
    // reads both after the progress bit is cleared.
    void SaveBox(const char* path, RECT& box, int step, int channel, unsigned long mask,
                 CMeterInfoBase*) override {
        saved.push_back({path, box, step, channel, static_cast<uint32_t>(mask)});
        saveThread = std::this_thread::get_id();
    }
    struct Saved {
        std::string path;
        RECT box;
        int step, channel;
        uint32_t mask;
    };
    std::vector<Saved> saved;
    std::thread::id saveThread;

private:
    struct Channel : TestView {
        Channel() : TestView(kRasterInfo) {}
        // Sets what the conversion from display to file pixels needs: file position = offset +
        // display position * step.
        void Step(int s, int x, int y) {
            m_offsetStep = s;
            m_subsetX = x;
            m_subsetY = y;
        }
        // Name and extension come from the channel's view and make up the filter of the save
        // dialog, "RDP (*.rdp)|*.rdp".
        const char* GetFileFormatName() override { return "RDP"; }
        const char* GetFileFormatExt() override { return "rdp"; }
    } m_channel;
    // Names and paths belong together by index and must be changed in step.
    static constexpr const char* kNames[5] = {"red", "green", "red", "", "blue"};
    static constexpr const char* kPaths[5] = {"/d/a.rdp", "/d/a.rdp", "/d/a.rdp", "/d/c.rdp", "/d/b.rdp"};
};

TEST(SourceFiles, RepeatedAndEmptyChannelsAreLeftOut) {
    // Files keep the order in which they first appear. Channels without a name or a path are
    // passed over, and so is a repeated name within the same file.
    const std::vector<SourceFile> files = GroupSourceFiles(
        {{"red", "/d/a.rdp"}, {"green", "/d/a.rdp"}, {"red", "/d/a.rdp"}, {"", "/d/c.rdp"},
         {"blue", "/d/b.rdp"}, {"red", "/d/e.rdp"}, {"x", ""}});
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].path, "/d/a.rdp");
    // The mask counts channels within their file: red is bit 0 and green bit 1, together 0x3. The
    // repeated red adds no bit.
    EXPECT_EQ(files[0].Mask(), 0x3u);
    EXPECT_EQ(files[1].path, "/d/b.rdp");
    // firstChannel is the index in the whole list given, with the skipped channels counted, so
    // blue is 4 although just two names were kept before it.
    EXPECT_EQ(files[1].firstChannel, 4);
    // A known name in a new file is a channel of that file.
    EXPECT_EQ(files[2].path, "/d/e.rdp");
    EXPECT_EQ(files[2].firstChannel, 5);
    EXPECT_EQ(files[2].Mask(), 0x1u);
}

// The channels view loaded into frame (its report awaited from parent), with the frame shape
// (5, 6)-(14, 25) inside 300 x 200 display pixels; null when the frame did not report it.
ChannelsView* LoadChannelsWithFrame(CFrameViewer* frame, Parent& parent) {
    auto* view = new ChannelsView;
    frame->LoadLayer(view, 1);
    if (!waitFor([&] { return parent.Count(kLayerReady) > 0; })) return nullptr;
    // The edges belong to the rectangles: 0 to 299 is 300 pixels wide.
    RECT whole{0, 0, 299, 199}, r{5, 6, 14, 25};
    frame->GetViewRect()->SetShapeFrameMaxRect(&whole);
    frame->GetViewRect()->SetShapeFrameRect(&r);
    return view;
}

TEST_F(FrameBehaviour, SaveFrameCutsTheFrameOutOfEveryFileOnAWorker) {
    ChannelsView* view = LoadChannelsWithFrame(frame, parent);
    ASSERT_NE(view, nullptr);
    RECT set{};
    frame->GetViewRect()->GetShapeFrameRect(&set);
    ASSERT_EQ(set.right, 14);
    std::vector<std::string> filters;
    int prompt = 0;
    // Answers the save dialog, which comes once for each file to be written, and keeps the filter
    // it was offered. Cancelling one file does not undo the one already accepted.
    CFileDialog::SetTestHook([&](CFileDialog::Request& q) -> INT_PTR {
        filters.push_back(q.filters.empty() ? "" : q.filters[0].first + "|" + q.filters[0].second);
        if (++prompt == 1) {
            q.chosen = {"/out/a_part.rdp"};
            return IDOK;
        }
        return IDCANCEL;  // the second file is passed over
    });
    Command(1885);
    // The hook can go here because the dialogs are shown within the command itself; just the
    // writing is left to the worker. It refers to locals and must not outlast them.
    CFileDialog::SetTestHook({});
    ASSERT_TRUE(waitFor([&] { return !(frame->GetState() & kStProgress); }));
    EXPECT_EQ(prompt, 2);
    EXPECT_EQ(filters[0], "RDP (*.rdp)|*.rdp");
    // Two prompts but one saved box: the cancelled file leaves no request.
    ASSERT_EQ(view->saved.size(), 1u);
    const ChannelsView::Saved& s = view->saved[0];
    EXPECT_EQ(s.path, "/out/a_part.rdp");
    // Display (5, 6)-(14, 25) at step 2 from (10, 20): file (20, 32)-(39, 71).
    EXPECT_EQ(s.box.left, 20);
    EXPECT_EQ(s.box.top, 32);
    // Left and top are 10 + 5 * 2 = 20 and 20 + 6 * 2 = 32. The far edges take in the whole step
    // of their last display pixel: 10 + 14 * 2 + 1 = 39 and 20 + 25 * 2 + 1 = 71.
    EXPECT_EQ(s.box.right, 39);
    EXPECT_EQ(s.box.bottom, 71);
    // The file is cut at full resolution although the display shows every second pixel.
    EXPECT_EQ(s.step, 1);
    EXPECT_EQ(s.channel, 0);
    EXPECT_EQ(s.mask, 0x3u);
    EXPECT_NE(view->saveThread, std::this_thread::get_id());
    // The folder is remembered per format, so the next save in this format can start where the
    // last one went.
    EXPECT_EQ(GetLastDir("Subset\\RDP"), "/out");
    EXPECT_TRUE(frame->GetViewRect()->IsViewerFree());
}

TEST_F(FrameBehaviour, SaveFrameRefusesAPathTooLongForItsTaskAndAsksAgain) {
    ChannelsView* view = LoadChannelsWithFrame(frame, parent);
    ASSERT_NE(view, nullptr);
    // 5 + 2100 + 4 = 2109 characters, above the 2047 that the message names as the limit.
    const std::string tooLong = "/out/" + std::string(2100, 'a') + ".rdp";
    std::vector<std::string> answers = {tooLong, "/out/a_part.rdp"};
    size_t prompt = 0;
    CFileDialog::SetTestHook([&](CFileDialog::Request& q) -> INT_PTR {
        // The counter moves with accepted answers alone, so the cancel for the second file does
        // not count and 2 means that the first file was asked twice.
        if (prompt >= answers.size()) return IDCANCEL;  // the second file is passed over
        q.chosen = {answers[prompt++]};
        return IDOK;
    });
    Command(1885);
    CFileDialog::SetTestHook({});
    ASSERT_TRUE(waitFor([&] { return !(frame->GetState() & kStProgress); }));
    EXPECT_EQ(prompt, 2u) << "the first file is asked again";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("2047"), std::string::npos) << boxes[0];
    ASSERT_EQ(view->saved.size(), 1u);
    EXPECT_EQ(view->saved[0].path, "/out/a_part.rdp") << "nothing written under a cut name";
}

}  // namespace

namespace {

TEST_F(FrameBehaviour, ToolNoticesWaitForTheEndOfABorderDragWhichRedrawsOnce) {
    auto* view = new TestView(kRasterInfo);
    frame->LoadLayer(view, 1);
    ASSERT_TRUE(waitFor([&] { return parent.Count(kLayerReady) > 0; }));
    Command(1917);
    ASSERT_TRUE(frame->GetState() & kStBrightness);
    plat::ui::ProcessEvents(20);
    // Starts a border drag as the window system would, with a sizing message and no mouse.
    frame->SendMessage(WM_SIZING, 0, 0);
    EXPECT_EQ(frame->IsSizing(), 1);
    // The brightness dialog closes during the drag: the notice is answered 0 and kept.
    EXPECT_EQ(frame->SendMessage(kMsgToolClosed, 2, 0), 0);
    EXPECT_TRUE(frame->GetState() & kStBrightness);
    frame->SendMessage(WM_SIZING, 0, 0);
    // Read after the last sizing message, so the redraw at the end of the drag is the one that
    // gets counted.
    const int before = view->fullDraws;
    // No message ends the drag. The frame leaves the sizing state by itself while events are
    // pumped, once no further sizing message comes.
    ASSERT_TRUE(waitFor([&] { return frame->IsSizing() == 0; }, 3000));
    plat::ui::ProcessEvents(20);
    EXPECT_FALSE(frame->GetState() & kStBrightness) << "the kept notice took effect";
    EXPECT_EQ(view->fullDraws, before + 1);
    // Outside a drag the notice is handled at once and answered 1; the 0 above told the sender
    // that it was put off.
    EXPECT_EQ(frame->SendMessage(kMsgToolClosed, 2, 0), 1);
}

}  // namespace

namespace {

TEST_F(FrameBehaviour, RotationByDraggingAsksTheFrameAboutConflictingDialogs) {
    Load(kRasterInfo);
    Command(1926);
    ASSERT_TRUE(frame->GetState() & kStMagnifier);
    CViewRect* w = frame->GetViewRect();
    // Refusing the question must stop the rotation before it begins and keep the magnifier. The
    // same call with Yes closes the magnifier and then rotates.
    answer = IDNO;
    w->PawRotateModeBegin(CPoint(40, 40));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Some dialogs are needs to close !\n\tContinue ?");
    EXPECT_FALSE(w->IsRotating());
    EXPECT_TRUE(frame->GetState() & kStMagnifier);
    answer = IDYES;
    w->PawRotateModeBegin(CPoint(40, 40));
    EXPECT_TRUE(w->IsRotating());
    EXPECT_FALSE(frame->GetState() & kStMagnifier);
    w->PawRotateModeEnd(CPoint(40, 40));
    EXPECT_FALSE(w->IsRotating());
    // In the progress layout the affine display is not allowed: no question, no rotation.
    boxes.clear();
    // Here the refusal comes from the layout, ahead of the question, so even the answer Yes, still
    // set, does not start a rotation.
    frame->ShowProgressBar(SW_SHOW);
    w->PawRotateModeBegin(CPoint(40, 40));
    EXPECT_FALSE(w->IsRotating());
    EXPECT_TRUE(boxes.empty());
    frame->ShowProgressBar(SW_HIDE);
}

TEST_F(FrameBehaviour, MenuRibbonAndTheIndexFormsOfTheViewCalls) {
    CMenu* menu = frame->GetMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetMenuItemCount(), 7u);  // File ... View
    frame->UpdateMenuItems();
    EXPECT_EQ(menu->GetMenuState(1920) & MF_GRAYED, MF_GRAYED);  // close needs an image
    auto* view = new TestView(kRasterInfo);
    frame->LoadLayer(view, 1);
    ASSERT_TRUE(waitFor([&] { return parent.Count(kLayerReady) > 0; }));
    // The menu item follows the loaded layer without another UpdateMenuItems from the test.
    EXPECT_EQ(menu->GetMenuState(1920) & MF_GRAYED, 0u);
    Command(1900);
    EXPECT_EQ(menu->GetMenuState(1900) & MF_CHECKED, MF_CHECKED);

    Command(2288);
    EXPECT_TRUE(frame->GetRibbonBar()->IsWindows7Look());
    Command(2251);
    EXPECT_FALSE(frame->GetRibbonBar()->IsWindows7Look());

    view->calls.clear();
    // The first argument is the index of the view, followed by the command, its data and its
    // value. Of the three calls one reaches this view: the user call with 21 goes elsewhere, and
    // index 1 has no view.
    frame->ViewProc(0, 20, nullptr, 7);
    frame->UserViewProc(0, 21, nullptr, 1);
    EXPECT_EQ(frame->ViewProc(1, 20, nullptr, 7), 0);  // no view 1
    ASSERT_EQ(view->calls.size(), 1u);
    EXPECT_EQ(view->calls[0], (std::pair<unsigned, int64_t>{20, 7}));
    const int draws = view->fullDraws;
    // 16 x 8 pixels of 3 bytes, so a row takes 48 bytes, the stride passed below.
    std::vector<unsigned char> buffer(3 * 16 * 8);
    frame->DrawRect(0, nullptr, buffer.data(), 48, 0, 0, 0, 0, 16, 8, 1.0, 0, 1, 1);
    // An index without a view draws nothing, so the counter rises by one for the two calls.
    frame->DrawRect(5, nullptr, buffer.data(), 48, 0, 0, 0, 0, 16, 8, 1.0, 0, 1, 1);
    EXPECT_EQ(view->fullDraws, draws + 1);
}

}  // namespace

namespace {

// Far narrower than the menu bar, so a frame fitted to the image alone would cut menus off.
class TinyView : public TestView {
public:
    TinyView() : TestView(kRasterInfo) {
        m_width = 24;
        m_height = 16;
    }
};

TEST_F(FrameBehaviour, AFrameOnATinyImageStillShowsItsWholeMenuBar) {
    frame->LoadLayer(new TinyView, 1);
    ASSERT_TRUE(waitFor([&] { return parent.Count(kLayerReady) > 0; }));
    Command(1895);  // fit the window to the image
    plat::ui::ProcessEvents(50);
    auto* mw = qobject_cast<QMainWindow*>(frame->GetWidget());
    ASSERT_NE(mw, nullptr);
    QMenuBar* bar = mw->menuBar();
    ASSERT_EQ(bar->actions().size(), 7);
    for (QAction* a : bar->actions()) {
        const QRect g = bar->actionGeometry(a);
        // Qt moves menus that do not fit into an extension button, where they have no place of
        // their own in the bar. An empty or outside rectangle therefore means a hidden menu.
        EXPECT_TRUE(!g.isEmpty() && bar->rect().contains(g)) << a->text().toStdString();
    }
    RECT r{};
    frame->GetViewRect()->GetClientRect(&r);
    EXPECT_GE(r.right - r.left, 24);
}

TEST_F(FrameBehaviour, TheGeographicTextIsWholeInANarrowFrame) {
    Load(kRasterInfo);
    frame->MoveWindow(100, 100, 480, 300);
    plat::ui::ProcessEvents(50);
    const char* geo = "B=55 45'12.35\" N  L=37 37'08.10\" E  H=156 m";
    // Texts count from 0 and panes run one ahead: "10, 20" is text 1 and is measured in pane 2
    // below.
    frame->StatusBarSetText("100 %", 0);
    frame->StatusBarSetText("10, 20", 1);
    frame->StatusBarSetText("117", 2);
    frame->StatusBarSetText(geo, 3);
    // Pane widths depend on the texts, so the layout is worked out again before it is measured.
    frame->AdjustDockingLayout();
    plat::ui::ProcessEvents(50);
    RECT client{};
    frame->GetFreeClientRect(&client);
    int used = 0;
    for (int pane = 1; pane <= 3; ++pane) used += frame->StatusPaneWidth(pane);
    // The geographic text gets what panes 1 to 3 leave of the client width, so their sum plus the
    // text's own width must not exceed it. The check on pane 2 keeps that room from being won by
    // cutting the coordinates.
    EXPECT_LE(used + frame->StatusTextWidth(geo), client.right - client.left);
    EXPECT_GE(frame->StatusPaneWidth(2), frame->StatusTextWidth("10, 20"));
}

}  // namespace
