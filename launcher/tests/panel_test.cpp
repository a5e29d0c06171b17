// The master panel offscreen with fake tool modules: rows and buttons at 96 dpi, the launcher,
// group switching, scrolling by the arrows, viewers opened, the closing sequence and the
// stored geometry.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "AboutDlg.h"
#include "DarurDlg.h"
#include "ScopedEnv.h"
#include "plat/ui/dc.h"
#include "DialogLayout.h"
#include "HandOver.h"
#include "KZRegKey.h"
#include "LoadFormats.h"
#include "MemoryMapRDP.h"
#include "FileLayer.h"
#include "FrameLayout.h"
#include "FrameViewer.h"
#include "GraphDialog.h"
#include "RDPPixelTypes.h"
#include "UiWait.h"
#include "PanelRules.h"
#include "ThreadList.h"
#include "ProgramPictures.h"
#include "plat/localmsg.h"
#include "plat/ui/app.h"
#include "plat/ui/messages.h"
#include "plat/ui/msgbox.h"
#include "plat/ui/winmetrics.h"

namespace fs = std::filesystem;

namespace {

int g_toolRuns = 0;
void RunTool() { ++g_toolRuns; }

struct FakeTool {
    std::string name;
    int32_t group;
};
std::vector<FakeTool> g_tools;

int Count() { return static_cast<int>(g_tools.size()); }
void* Entry(int) { return reinterpret_cast<void*>(&RunTool); }
int Info(int i, int code, void* buffer, int64_t length) {
    const FakeTool& t = g_tools[static_cast<size_t>(i)];
    if (code == 1 || code == 2) {
        *static_cast<HICON*>(buffer) = nullptr;
        return 1;
    }
    if (code == 3 || code == 5) {
        std::strncpy(static_cast<char*>(buffer), t.name.c_str(), static_cast<size_t>(length) - 1);
        return 1;
    }
    if (code == 4) {
        *static_cast<int32_t*>(buffer) = t.group;
        return 1;
    }
    return 0;
}
BGlobalMapModuls g_module(Count, Entry, Info);

// Stands in for a viewer: counts the panel's closing notices.
struct NoticeWindow : CWnd {
    int notices = 0;
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        if (wParam == kCmdCloseNotice) ++notices;
        return TRUE;
    }
};

struct Panel {
    std::vector<std::unique_ptr<NoticeWindow>> windows;
    CDarurDlg dlg;
    std::vector<std::string> opened;
    explicit Panel(std::vector<FakeTool> tools) {
        plat::ui::EnsureApplication();
        g_tools = std::move(tools);
        dlg.SetViewerOpener([this](const std::string& p, int) -> CWnd* {
            opened.push_back(p);
            auto w = std::make_unique<NoticeWindow>();
            RECT r{0, 0, 50, 50};
            w->Create("TestViewer", "viewer", 0, r, nullptr, 0);
            windows.push_back(std::move(w));
            return windows.back().get();
        });
        EXPECT_TRUE(dlg.CreatePanel({&g_module}, 96, 96));
        plat::ui::ProcessEvents(20);
    }
};

struct BoxAnswer {
    std::vector<std::string> texts;
    explicit BoxAnswer(int answer) {
        plat::ui::SetMessageBoxHook([this, answer](const plat::ui::MessageBoxRequest& r) {
            texts.push_back(r.text ? r.text : "");
            return answer;
        });
    }
    ~BoxAnswer() { plat::ui::SetMessageBoxHook({}); }
};

// What earlier panels stored is forgotten: the next panel is a first start.
void ForgetPanelWidth() {
    CKZRegKey key;
    ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, "SOFTWARE\\Quorvane Darur\\General\\MasterPanel"));
    DWORD none = 0;
    ASSERT_TRUE(key.SetDWORDValue(&none, "SizeX"));
}

std::vector<FakeTool> ManyTools(int n) {
    std::vector<FakeTool> t;
    for (int i = 0; i < n; ++i) t.push_back({"Tool " + std::to_string(i), 1});
    return t;
}

}  // namespace

TEST(Panel, RowsAndButtonsAt96Dpi) {
    Panel p({{"Convert", 0}, {"Calc", 1}});
    EXPECT_EQ(p.dlg.GetWindowText(), CString(kPanelTitle));
    CToolDlg& groups = p.dlg.GroupButtons();
    ASSERT_EQ(groups.Count(), 2);
    RECT r;
    groups.Button(1)->GetWindowRect(&r);
    EXPECT_EQ(r.right - r.left, 90);
    EXPECT_EQ(r.bottom - r.top, 65);
    CToolDlg* main = p.dlg.GroupTools(0);
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->Count(), 3);  // Viewer, Convert, Exit
    main->Button(0)->GetWindowRect(&r);
    EXPECT_EQ(r.right - r.left, 74);
    EXPECT_EQ(r.bottom - r.top, 65);
    EXPECT_EQ(main->Button(2)->GetDlgCtrlID(), kCmdExit);  // Exit stays last
    EXPECT_EQ(main->Button(1)->GetDlgCtrlID(), 3035);
    dialog_layout::Shot(p.dlg, "panel");
}

// The fixed groups, Viewer and Exit draw the program's own pictures: colour when hot, grey at
// rest; a module's tool keeps the picture its module gives (none here).
TEST(Panel, GroupsViewerAndExitCarryTheProgramsPictures) {
    Panel p({{"Convert", 0}, {"Calc", 1}, {"Sharpen", 2}, {"Edges", 3}});
    const CToolModel& m = p.dlg.Model();
    const char* groups[] = {"group-main", "group-utilities", "group-enhancement", "group-features"};
    ASSERT_EQ(m.Headings().size(), 4u);
    for (size_t g = 0; g < 4; ++g) EXPECT_EQ(m.Headings()[g]->colourIcon, ProgramPicture(groups[g])) << g;
    struct Case {
        int id;
        const char* picture;
    } cases[] = {{kCmdViewer, "viewer"}, {kCmdExit, "exit"}};
    for (const Case& c : cases) {
        const MenuAndBottonData* r = m.Find(c.id);
        ASSERT_NE(r, nullptr) << c.picture;
        EXPECT_EQ(r->colourIcon, ProgramPicture(c.picture)) << c.picture;
        EXPECT_EQ(r->greyIcon, ProgramPicture(c.picture, true)) << c.picture;
        EXPECT_NE(r->colourIcon, nullptr) << c.picture;
    }
    for (const MenuAndBottonData* t : m.ToolsOf(1, nullptr)) EXPECT_EQ(t->colourIcon, nullptr);
}

// A button is as wide as its caption's widest word needs (captions wrap at spaces), and the
// buttons after it move along; a short caption keeps the row's width.
TEST(Panel, ToolButtonsAreAsWideAsTheirCaptions) {
    Panel p({{"Файловый калькулятор", 0}, {"Tool", 0}});
    CToolDlg* main = p.dlg.GroupTools(0);
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->Count(), 4);  // Viewer, the two tools, Exit
    std::vector<RECT> at(4);
    for (int i = 0; i < 4; ++i) {
        main->Button(i)->GetWindowRect(&at[static_cast<size_t>(i)]);
        main->ScreenToClient(&at[static_cast<size_t>(i)]);
    }
    CPnlButton* calc = main->Button(1);
    CClientDC dc(calc);
    ASSERT_NE(calc->CaptionFont(), nullptr);
    dc.SelectObject(calc->CaptionFont());
    const std::string word = "калькулятор";
    const int need = dc.GetTextExtent(word.c_str(), static_cast<int>(word.size())).cx;
    ASSERT_GT(need, 74 - 6) << "the word fits a standard button: nothing to show";
    EXPECT_GE(at[1].right - at[1].left - 6, need);
    EXPECT_EQ(at[2].right - at[2].left, 74);
    for (size_t i = 1; i < at.size(); ++i) EXPECT_EQ(at[i].left, at[i - 1].right) << i;
    EXPECT_EQ(main->ContentWidth(), at.back().right);
}

// The panel in both languages: its captions (the program's own and a module's) fit their
// buttons.
TEST(Panel, LaidOutInBothLanguages) {
    for (const char* lang : {"1033", "1049"}) {
        ScopedEnv language("DARUR_LANG", lang);
        Panel p({{"File Calculator", 0}, {"Файловый калькулятор", 0}});
        std::string faults = dialog_layout::CheckAndShoot(p.dlg, std::string("panel_") + lang);
        // The two rows overlap by two pixels on purpose: their edges make one line.
        const std::string rows = "QWidget  > QWidget  overlaps QWidget \n";
        if (const size_t at = faults.find(rows); at != std::string::npos) faults.erase(at, rows.size());
        EXPECT_EQ(faults, "") << lang;
        for (CToolDlg* row : {&p.dlg.GroupButtons(), p.dlg.GroupTools(0)}) {
            ASSERT_NE(row, nullptr);
            for (int i = 0; i < row->Count(); ++i) {
                RECT r;
                row->Button(i)->GetWindowRect(&r);
                EXPECT_GE(r.right - r.left, row->Button(i)->CaptionWidth())
                    << lang << " " << row->Button(i)->GetWindowText().GetString();
            }
        }
    }
}

// The bars below the rows take their own height: a tool button with a two-line caption shows
// whole inside the panel's free area.
TEST(Panel, ToolButtonsAreNotCutByTheBarsBelow) {
    Panel p({{"File Calculator", 0}});
    CToolDlg* main = p.dlg.GroupTools(0);
    ASSERT_NE(main, nullptr);
    RECT button;
    main->Button(1)->GetWindowRect(&button);
    RECT free;
    p.dlg.GetFreeClientRect(&free);
    POINT bottom{free.right, free.bottom};
    p.dlg.ClientToScreen(&bottom);
    EXPECT_LE(button.bottom, bottom.y);
}

TEST(Panel, ClicksLaunchToolsAndSwitchGroups) {
    Panel p({{"Convert", 0}, {"Calc", 1}});
    g_toolRuns = 0;
    CPnlButton* convert = p.dlg.GroupTools(0)->Button(1);
    plat::ui::SendMouseInput(convert, WM_LBUTTONDOWN, CPoint(10, 10), MK_LBUTTON);
    plat::ui::SendMouseInput(convert, WM_LBUTTONUP, CPoint(10, 10));
    plat::ui::ProcessEvents(20);
    EXPECT_EQ(g_toolRuns, 1);

    // The Viewer entry opens an empty viewer.
    CPnlButton* viewer = p.dlg.GroupTools(0)->Button(0);
    plat::ui::SendMouseInput(viewer, WM_LBUTTONDOWN, CPoint(10, 10), MK_LBUTTON);
    plat::ui::SendMouseInput(viewer, WM_LBUTTONUP, CPoint(10, 10));
    plat::ui::ProcessEvents(20);
    EXPECT_EQ(p.opened, std::vector<std::string>{""});

    auto* utilities = static_cast<CPnlPressButton*>(p.dlg.GroupButtons().Button(1));
    plat::ui::SendMouseInput(utilities, WM_LBUTTONDOWN, CPoint(10, 10), MK_LBUTTON);
    plat::ui::SendMouseInput(utilities, WM_LBUTTONUP, CPoint(10, 10));
    plat::ui::ProcessEvents(20);
    EXPECT_EQ(p.dlg.CurrentGroup(), 1);
    EXPECT_TRUE(p.dlg.GroupTools(1)->IsWindowVisible());
    EXPECT_FALSE(p.dlg.GroupTools(0)->IsWindowVisible());
    EXPECT_TRUE(utilities->IsPressed());
    EXPECT_FALSE(static_cast<CPnlPressButton*>(p.dlg.GroupButtons().Button(0))->IsPressed());
    // Releasing outside a button does nothing.
    g_toolRuns = 0;
    CPnlButton* calc = p.dlg.GroupTools(1)->Button(0);
    plat::ui::SendMouseInput(calc, WM_LBUTTONDOWN, CPoint(10, 10), MK_LBUTTON);
    plat::ui::SendMouseInput(calc, WM_LBUTTONUP, CPoint(300, 10));
    plat::ui::ProcessEvents(20);
    EXPECT_EQ(g_toolRuns, 0);
}

TEST(Panel, ArrowsScrollAWideRowWithGrowingSteps) {
    Panel p(ManyTools(40));
    p.dlg.SendMessage(WM_COMMAND, 3032, 0);  // the utilities group by its command
    ASSERT_EQ(p.dlg.CurrentGroup(), 1);
    CToolFrame& row = p.dlg.ToolRow();
    CToolDlg* tools = p.dlg.GroupTools(1);
    ASSERT_EQ(tools->Count(), 40);  // far more than 32 buttons in one row
    EXPECT_FALSE(row.LeftShown());
    EXPECT_TRUE(row.RightShown());
    // Steps 1, 2, 3 ... while held, and a last 10 on release over the arrow.
    for (int step = 1; step <= 3; ++step) row.SendMessage(kMsgScroll, kArrowToolRight, step);
    EXPECT_EQ(tools->Position(), 2 - 6);
    EXPECT_TRUE(row.LeftShown());
    row.SendMessage(kMsgScroll, kArrowToolLeft, 10);
    EXPECT_EQ(tools->Position(), 2);
    EXPECT_FALSE(row.LeftShown());
    // Held long, the right end stops at the frame's margin.
    row.SendMessage(kMsgScroll, kArrowToolRight, 100000);
    RECT fr;
    row.GetClientRect(&fr);
    EXPECT_EQ(tools->Position(), -2 + fr.right - tools->ContentWidth());
    EXPECT_FALSE(row.RightShown());

    // The arrow itself posts the growing steps while it is held.
    row.SendMessage(kMsgScroll, kArrowToolLeft, 100000);
    const int before = tools->Position();
    CPnlAccelButton& right = row.RightArrow();
    plat::ui::SendMouseInput(&right, WM_LBUTTONDOWN, CPoint(3, 10), MK_LBUTTON);
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        plat::ui::ProcessEvents(5);
    }
    plat::ui::SendMouseInput(&right, WM_LBUTTONUP, CPoint(3, 10));
    plat::ui::ProcessEvents(20);
    const int moved = before - tools->Position();
    EXPECT_GE(moved, 1 + 2 + 10);  // growing steps while held and the last ten
}

TEST(Panel, NarrowRowShowsNoArrows) {
    Panel p({});
    EXPECT_FALSE(p.dlg.ToolRow().LeftShown());
    EXPECT_FALSE(p.dlg.ToolRow().RightShown());
    EXPECT_EQ(p.dlg.GroupButtons().Count(), 1);
}

TEST(Panel, HandOverAndDroppedFilesOpenViewers) {
    Panel p({});
    p.dlg.QueueHandOver("/data/a.rdp");
    p.dlg.QueueHandOver("/data/b.rdp");
    plat::ui::ProcessEvents(50);
    EXPECT_EQ(p.opened, (std::vector<std::string>{"/data/a.rdp", "/data/b.rdp"}));
    p.dlg.OnDropFiles({"/x/c.tif", "/x/d.rdp"});
    p.dlg.OnDropFiles({"/x/e.rdp", "/x/f.rdp", "/x/g.rdp"});
    EXPECT_EQ(p.opened.back(), "/x/e.rdp");
    EXPECT_EQ(p.opened.size(), 3u);
    EXPECT_EQ(p.dlg.ViewerCount(), 3);
}

namespace {

// A drag from the desktop delivered to the panel's widget, entering and then, for Drop,
// released; true when the panel took it.
bool SendDrag(CDarurDlg& dlg, QEvent::Type type, const QList<QUrl>& urls, const QString& text = {}) {
    QMimeData data;
    if (!urls.isEmpty()) data.setUrls(urls);
    if (!text.isEmpty()) data.setText(text);
    QWidget* w = dlg.GetWidget();
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    QApplication::sendEvent(w, &enter);
    if (type == QEvent::DragEnter || !enter.isAccepted()) return enter.isAccepted();
    QDropEvent e(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    e.ignore();
    QApplication::sendEvent(w, &e);
    return e.isAccepted();
}

}  // namespace

TEST(Panel, FilesDroppedFromTheDesktopOpenTheFirstRdp) {
    Panel p({});
    ASSERT_TRUE(p.dlg.GetWidget()->acceptDrops());
    const QUrl rdp = QUrl::fromLocalFile("/data/scene one.rdp");
    const QUrl tif = QUrl::fromLocalFile("/data/scene.tif");
    EXPECT_TRUE(SendDrag(p.dlg, QEvent::DragEnter, {rdp}));
    EXPECT_FALSE(SendDrag(p.dlg, QEvent::DragEnter, {}, "just text"));
    EXPECT_FALSE(SendDrag(p.dlg, QEvent::DragEnter, {QUrl("https://example.org/a.rdp")}));

    EXPECT_TRUE(SendDrag(p.dlg, QEvent::Drop, {rdp, QUrl::fromLocalFile("/data/b.rdp")}));
    EXPECT_EQ(p.opened, (std::vector<std::string>{"/data/scene one.rdp"}));
    // Only the first file counts: a first file that is no .rdp opens nothing.
    EXPECT_TRUE(SendDrag(p.dlg, QEvent::Drop, {tif, rdp}));
    EXPECT_FALSE(SendDrag(p.dlg, QEvent::Drop, {}, "/data/c.rdp"));
    EXPECT_EQ(p.opened.size(), 1u);
    EXPECT_EQ(p.dlg.ViewerCount(), 1);
}

TEST(Panel, ResizingKeepsTheHeightAndChangesTheWidth) {
    Panel p({});
    RECT before;
    p.dlg.GetWindowRect(&before);
    RECT client;
    p.dlg.GetClientRect(&client);
    QWidget* w = p.dlg.GetWidget();
    // The lower edge dragged down and the side edge out, as the window manager asks.
    w->resize(w->width() + 120, w->height() + 90);
    plat::ui::ProcessEvents(20);
    RECT after;
    p.dlg.GetWindowRect(&after);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    EXPECT_EQ(after.right - after.left, before.right - before.left + 120);
    // A program's own move keeps it too; the stored width follows the side edges.
    p.dlg.MoveWindow(10, 10, client.right + 60, 400);
    plat::ui::ProcessEvents(20);
    p.dlg.GetWindowRect(&after);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    RECT c;
    p.dlg.GetClientRect(&c);
    EXPECT_EQ(c.right, client.right + 60);
    // The rows still fill the client area below the menu bar.
    RECT row;
    p.dlg.ToolRow().GetWindowRect(&row);
    EXPECT_LE(row.bottom, after.bottom);
}

TEST(Panel, ReadyReportGoesOnceToASplashProgramThatListens) {
    namespace fs = std::filesystem;
    const fs::path runtime = fs::temp_directory_path() / ("darur-splash-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = old ? old : "";
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    {
        Panel p({});
        EXPECT_FALSE(p.dlg.ReportReady());  // nobody listens: the panel runs on and tries again
        std::mutex m;
        std::vector<std::string> got;
        plat::LocalListener splash;
        ASSERT_EQ(splash.Listen("Quorvane Darur Splash Window",
                                [&](uint32_t message, const std::string& bytes) {
                                    std::lock_guard<std::mutex> lock(m);
                                    if (message == WM_COPYDATA) got.push_back(bytes);
                                    return 1;
                                }),
                  plat::kOk);
        // The panel's timer looks again without being asked.
        for (int i = 0; i < 60; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            plat::ui::ProcessEvents(50);
            std::lock_guard<std::mutex> lock(m);
            if (!got.empty()) break;
        }
        EXPECT_TRUE(p.dlg.ReportReady());
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        plat::ui::ProcessEvents(50);
        std::lock_guard<std::mutex> lock(m);
        EXPECT_EQ(got, (std::vector<std::string>{std::string(4, '\0') + "Main Dialog Initialized..."}));
    }
    if (old)
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    fs::remove_all(runtime, ec);
}

TEST(Panel, CloseAsksFirstAndNoKeepsThePanel) {
    Panel p({});
    p.dlg.OpenInNewViewer("");
    ASSERT_EQ(p.windows.size(), 1u);
    {
        BoxAnswer no(IDNO);
        EXPECT_FALSE(p.dlg.CloseSequence());
        ASSERT_EQ(no.texts.size(), 1u);
        EXPECT_EQ(no.texts[0], "Do you really want to close application ?");
        EXPECT_TRUE(p.dlg.IsWindowVisible());
        // The window's own close asks the same question.
        p.dlg.SendMessage(WM_CLOSE);
        plat::ui::ProcessEvents(20);
        EXPECT_EQ(no.texts.size(), 2u);
        EXPECT_TRUE(p.dlg.IsWindowVisible());
        EXPECT_EQ(p.windows[0]->notices, 0);  // nothing was told before the answer
    }
    {
        BoxAnswer yes(IDYES);
        EXPECT_TRUE(p.dlg.CloseSequence());
        EXPECT_FALSE(p.dlg.IsWindowVisible());
        EXPECT_EQ(p.windows[0]->notices, 1);
    }
}

TEST(Panel, GeometryIsStoredAndWidthRestored) {
    ForgetPanelWidth();
    {
        Panel p({});
        RECT c;
        p.dlg.GetClientRect(&c);
        // Nothing stored yet: as wide as the menu bar or the widest row, whichever is wider
        // (the toolkit may need a few pixels more).
        int rows = p.dlg.GroupButtons().ContentWidth();
        for (int g = 0; p.dlg.GroupTools(g); ++g) rows = std::max(rows, p.dlg.GroupTools(g)->ContentWidth());
        const int want = std::max(p.dlg.MenuBarWidth() + 4, rows + 4);
        EXPECT_GE(c.right, want);
        EXPECT_LT(c.right, want + 40);
        p.dlg.MoveWindow(40, 50, 500, 200);
        plat::ui::ProcessEvents(20);
    }
    CKZRegKey key;
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, "SOFTWARE\\Quorvane Darur\\General\\MasterPanel"));
    DWORD* size = key.GetDWORDValue("SizeX");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(*size, 500u);
    delete[] size;
    Panel again({});
    RECT c;
    again.dlg.GetClientRect(&c);
    EXPECT_EQ(c.right, 500);
}

TEST(Panel, HighlightMovesFromButtonToButton) {
    Panel p({{"Convert", 0}});
    CToolDlg* main = p.dlg.GroupTools(0);
    CPnlButton* a = main->Button(0);
    CPnlButton* b = main->Button(1);
    plat::ui::SendMouseInput(a, WM_MOUSEMOVE, CPoint(10, 10));
    plat::ui::ProcessEvents(10);
    EXPECT_EQ(a->State(), 2);
    plat::ui::SendMouseInput(b, WM_MOUSEMOVE, CPoint(10, 10));
    plat::ui::ProcessEvents(10);
    EXPECT_EQ(b->State(), 2);
    EXPECT_EQ(a->State(), 1);  // told to rest through the row as soon as b announced itself
}

TEST(Panel, ChoosingTheCurrentGroupAgainChangesNothing) {
    Panel p({{"Calc", 1}});
    auto* main = static_cast<CPnlPressButton*>(p.dlg.GroupButtons().Button(0));
    plat::ui::SendMouseInput(main, WM_LBUTTONDOWN, CPoint(10, 10), MK_LBUTTON);
    plat::ui::SendMouseInput(main, WM_LBUTTONUP, CPoint(10, 10));
    plat::ui::ProcessEvents(20);
    EXPECT_EQ(p.dlg.CurrentGroup(), 0);
    EXPECT_TRUE(main->IsPressed());
    EXPECT_TRUE(p.dlg.GroupTools(0)->IsWindowVisible());
    // The menu's heading command selects like the press button and moves the press.
    p.dlg.SendMessage(WM_COMMAND, 3032, 0);
    EXPECT_EQ(p.dlg.CurrentGroup(), 1);
    EXPECT_FALSE(main->IsPressed());
}

TEST(Panel, InputDataCommandKeepsOneWindow) {
    Panel p({});
    p.dlg.SendMessage(WM_COMMAND, kCmdInputData, 0);
    ConInDlg* first = p.dlg.InputData();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsWindowVisible());
    first->ShowWindow(SW_HIDE);
    p.dlg.SendMessage(WM_COMMAND, kCmdInputData, 0);
    EXPECT_EQ(p.dlg.InputData(), first);
    EXPECT_TRUE(first->IsWindowVisible());
}

// At its first start (nothing stored) the panel is wide enough for its widest row: the main
// group's last tools are not behind a scroll arrow.
TEST(Panel, FirstStartShowsTheWholeToolRow) {
    ForgetPanelWidth();
    // The main group of an installation: the viewer, the import tools and Exit, wider
    // together than the menu bar.
    Panel p({{"Import SAR", 0}, {"Import Optical", 0}, {"Export", 0}, {"Package Import", 0}, {"Calc", 1}});
    ASSERT_GT(p.dlg.GroupTools(0)->ContentWidth() + 4, p.dlg.MenuBarWidth() + 4);
    plat::ui::ProcessEvents(20);
    EXPECT_FALSE(p.dlg.ToolRow().RightShown());
    EXPECT_FALSE(p.dlg.GroupRow().RightShown());
    CToolDlg* main = p.dlg.GroupTools(0);
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->Count(), 6);  // Viewer, the four tools, Exit
    RECT panel, last;
    p.dlg.GetClientRect(&panel);
    main->Button(main->Count() - 1)->GetWindowRect(&last);
    RECT origin{0, 0, 0, 0};
    p.dlg.ClientToScreen(&origin);
    EXPECT_LE(last.right - origin.left, panel.right) << "the Exit button is cut off";
    if (const char* shots = std::getenv("DARUR_SHOTS"); shots && *shots)
        p.dlg.GetWidget()->window()->grab().save(QString::fromStdString(std::string(shots) + "/panel-first-start.png"));
}

// Viewers opened one after another are the viewer library's frames, cascaded: none opens
// exactly on top of the one before or over the panel, also where the cascade starts again, and
// a closed viewer is not the one the next is placed from.
TEST(Panel, ViewersOpenCascaded) {
    Panel p({});
    std::vector<CWnd*> frames;
    p.dlg.SetViewerOpener([&](const std::string& path, int ordinal) {
        frames.push_back(OpenWithViewerLibrary(path, ordinal));
        return frames.back();
    });
    RECT panel;
    p.dlg.GetWindowRect(&panel);
    for (int i = 0; i < 3; ++i) p.dlg.OpenInNewViewer("");
    ASSERT_EQ(frames.size(), 3u);
    std::vector<RECT> r(3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(frames[i], nullptr);
        frames[i]->GetWindowRect(&r[i]);
        EXPECT_FALSE(r[i].left < panel.right && panel.left < r[i].right && r[i].top < panel.bottom &&
                     panel.top < r[i].bottom)
            << "viewer " << i << " at " << r[i].left << "," << r[i].top << " over the panel";
        if (i > 0) {
            EXPECT_FALSE(r[i].left == r[i - 1].left && r[i].top == r[i - 1].top) << i;
            EXPECT_EQ(r[i].right - r[i].left, r[0].right - r[0].left);  // the size is the viewer's own
        }
    }
    frames[2]->DestroyWindow();
    plat::ui::ProcessEvents(5);
    p.dlg.OpenInNewViewer("");
    ASSERT_EQ(frames.size(), 4u);
    RECT d;
    frames[3]->GetWindowRect(&d);
    EXPECT_EQ(d.left, r[2].left) << "placed from the newest viewer still open";
    EXPECT_EQ(d.top, r[2].top);
    for (CWnd* f : {frames[0], frames[1], frames[3]}) f->DestroyWindow();
    plat::ui::ProcessEvents(5);
}

namespace {

std::atomic<bool> g_release{false};
void WaitingTask(void*) {
    while (!g_release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace

// The installer's close request: no question when nothing is running; with a task running the
// user is asked, and No keeps the panel.
TEST(Panel, InstallerCloseAsksOnlyWhileTasksRun) {
    Panel p({});
    p.dlg.OpenInNewViewer("");
    g_release = false;
    ::Run(CString("waiting"), &WaitingTask, nullptr);
    for (int i = 0; i < 200 && GetThreadList()->GetCount() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GT(GetThreadList()->GetCount(), 0);
    {
        BoxAnswer no(IDNO);
        p.dlg.QueueCloseRequest();
        plat::ui::ProcessEvents(50);
        ASSERT_EQ(no.texts.size(), 1u);
        EXPECT_NE(no.texts[0].find("Some tasks are not completed !"), std::string::npos) << no.texts[0];
        EXPECT_NE(no.texts[0].find("installer"), std::string::npos) << no.texts[0];
        EXPECT_TRUE(p.dlg.IsWindowVisible());
        EXPECT_EQ(p.windows[0]->notices, 0);
    }
    g_release = true;
    for (int i = 0; i < 400 && GetThreadList()->GetCount() > 0; ++i) {
        plat::ui::ProcessEvents(5);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(GetThreadList()->GetCount(), 0);
    BoxAnswer any(IDNO);
    EXPECT_TRUE(p.dlg.CloseOnRequest());
    EXPECT_TRUE(any.texts.empty()) << any.texts[0];
    EXPECT_FALSE(p.dlg.IsWindowVisible());
    EXPECT_EQ(p.windows[0]->notices, 1);
}

// A small product (16 x 12 pixels) opened by the panel's own opener in a real viewer frame:
// the frame is not shrunk to the image but leaves room for its tool bars and the image.
TEST(Panel, SmallProductOpensInAViewerLargeEnoughForItsTools) {
    const fs::path dir = fs::temp_directory_path() /
                         ("darur-panel-small-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(dir);
    const std::string rdp = (dir / "small.rdp").string();
    {
        CMemoryMapRDP m;
        ASSERT_EQ(m.bCreateDataOfType(16, 12, 1, 6), 1);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) static_cast<uint8_t*>(m.pGetRow(y))[x] = static_cast<uint8_t>(x * 16 + y);
        ASSERT_EQ(m.iWriteRDP(rdp.c_str()), 0);
    }
    ASSERT_TRUE(LoadFormats()) << "no raster formats registered";
    BoxAnswer boxes(IDOK);
    Panel p({});
    CWnd* viewer = nullptr;
    p.dlg.SetViewerOpener([&](const std::string& path, int ordinal) {
        viewer = OpenWithViewerLibrary(path, ordinal);
        return viewer;
    });
    ASSERT_TRUE(p.dlg.OpenInNewViewer(rdp));
    ASSERT_NE(viewer, nullptr);
    plat::ui::ProcessEvents(500);
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts[0];
    RECT r;
    viewer->GetWindowRect(&r);
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_GE(r.right - r.left, std::min(kFitMinWidth, sw)) << r.right - r.left << " x " << r.bottom - r.top;
    EXPECT_GE(r.bottom - r.top, std::min(kFitMinHeight, sh)) << r.right - r.left << " x " << r.bottom - r.top;
    if (const char* shots = std::getenv("DARUR_SHOTS"); shots && *shots) {
        viewer->GetWidget()->window()->grab().save(QString::fromStdString(std::string(shots) + "/viewer-small.png"));
        p.dlg.GetWidget()->window()->grab().save(QString::fromStdString(std::string(shots) + "/panel.png"));
    }
    viewer->SendMessage(WM_CLOSE);
    plat::ui::ProcessEvents(50);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// A product opened from the panel offers the profiles; a profile drawn on it holds the values
// of the file's row or column under the cursor, as the file's rows read here give them.
TEST(Panel, ProfileDrawnInAViewerOpenedByThePanelHoldsTheFilesValues) {
    const fs::path dir = fs::temp_directory_path() /
                         ("darur-panel-profile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(dir);
    const std::string rdp = (dir / "ramp.rdp").string();
    constexpr int w = 161, h = 97;  // odd sizes, signed values
    {
        CMemoryMapRDP m;
        ASSERT_EQ(m.bCreateDataOfType(w, h, RDP_SINT16, 6), 1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) static_cast<int16_t*>(m.pGetRow(y))[x] = int16_t(x * 37 - y * 211 + 5);
        ASSERT_EQ(m.iWriteRDP(rdp.c_str()), 0);
    }
    std::vector<std::vector<int16_t>> rows(h, std::vector<int16_t>(w));
    {
        CFileLayer file;
        ASSERT_TRUE(file.Open(rdp.c_str(), 1, 0, 0));
        ASSERT_EQ(file.Width(), w);
        ASSERT_EQ(file.Height(), h);
        for (int y = 0; y < h; ++y) file.ReadRow(rows[size_t(y)].data(), 0, y, w);
        file.Close();
    }
    ASSERT_TRUE(LoadFormats()) << "no raster formats registered";
    BoxAnswer boxes(IDOK);
    Panel p({});
    CFrameViewer* viewer = nullptr;
    p.dlg.SetViewerOpener([&](const std::string& path, int ordinal) {
        CWnd* opened = OpenWithViewerLibrary(path, ordinal);
        viewer = dynamic_cast<CFrameViewer*>(opened);
        return opened;
    });
    ASSERT_TRUE(p.dlg.OpenInNewViewer(rdp));
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(WaitFor([&] {
        return viewer->GetNumView() == 1 && viewer->GetViewRect()->GetNumPreparedLayer() == 0 &&
               !(viewer->GetState() & kStProgress);
    }));
    ASSERT_TRUE(boxes.texts.empty()) << boxes.texts[0];
    CViewRect* view = viewer->GetViewRect();
    view->RealScale();
    view->SetHScroolPos(0);
    view->SetVScroolPos(0);
    struct Case {
        UINT command;
        uint32_t mode;
        CPoint at;
        bool alongX;
    };
    for (const Case& c : {Case{1916, kModeProfileX, {120, 61}, true}, Case{1919, kModeProfileY, {37, 8}, false}}) {
        SCOPED_TRACE(c.command);
        viewer->UpdateMenuItems();
        ASSERT_TRUE(viewer->IsCommandEnabled(c.command));
        viewer->OnCommand(c.command, 0);
        ASSERT_EQ(viewer->GetState() & kStModeMask, c.mode);
        view->OnMouseMove(0, c.at);
        char scale[64], pos[64], value[64], geo[256];
        view->GetStatusString(scale, 64, pos, 64, value, 64, geo, 256);
        int px = -1, py = -1;
        ASSERT_EQ(std::sscanf(pos, "%d, %d", &px, &py), 2) << pos;
        ASSERT_TRUE(px >= 0 && px < w && py >= 0 && py < h) << pos;
        view->OnLButtonDown(MK_LBUTTON, c.at);
        view->OnLButtonUp(0, c.at);
        CGraphDialog* graph = nullptr;
        WaitFor([&] {
            for (const char* caption : {"Graph", "График"})
                if (!graph) graph = dynamic_cast<CGraphDialog*>(CWnd::FindWindow(nullptr, caption));
            return graph != nullptr;
        }, 5000);
        ASSERT_NE(graph, nullptr);
        ASSERT_NE(graph->GetGraphWnd(), nullptr);
        CGraphWnd::SGraphData* series = graph->GetGraphWnd()->GetGraphData();
        ASSERT_NE(series, nullptr);
        // The name ends with the row (along X) or the column (along Y) under the cursor.
        const std::string name = series->v_stGetGraphName(0).GetString();
        const size_t digits = name.find_last_not_of("0123456789");
        ASSERT_NE(digits, std::string::npos) << name;
        ASSERT_LT(digits + 1, name.size()) << name;
        EXPECT_EQ(std::atoi(name.c_str() + digits + 1), c.alongX ? py : px) << name;
        const int n = c.alongX ? w : h;
        ASSERT_EQ(series->v_iGetValueCnt(0), n);
        for (int i = 0; i < n; ++i) {
            const int16_t expected = c.alongX ? rows[size_t(py)][size_t(i)] : rows[size_t(i)][size_t(px)];
            double at = -1;
            EXPECT_EQ(series->v_dGetXYValue(i, &at, 0), expected) << i;
        }
        if (std::getenv("DARUR_SHOTS")) {
            viewer->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            graph->SetWindowPos(nullptr, 200, 250, 600, 380, SWP_NOZORDER);
            plat::ui::ProcessEvents(100);
            dialog_layout::Shot(*viewer, std::string("viewer-profile-") + (c.alongX ? "x" : "y"));
            dialog_layout::Shot(*graph, std::string("profile-") + (c.alongX ? "x" : "y"));
            if (QScreen* screen = QGuiApplication::primaryScreen())  // both windows together
                screen->grabWindow(0).save(QString::fromStdString(std::string(std::getenv("DARUR_SHOTS")) +
                                                                  "/screen-profile-" + (c.alongX ? "x" : "y") + ".png"));
        }
        graph->DestroyWindow();
        plat::ui::ProcessEvents(20);
    }
    viewer->SendMessage(WM_CLOSE);
    plat::ui::ProcessEvents(50);
    std::error_code ec;
    fs::remove_all(dir, ec);
}
