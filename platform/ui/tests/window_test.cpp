#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "plat/ui/app.h"
#include "plat/ui/controls.h"
#include "plat/ui/dialog.h"
#include "plat/ui/msgbox.h"

namespace {
constexpr int kButton = 1001;
constexpr int kEdit = 1002;
constexpr int kBar = 1003;
constexpr UINT kPing = WM_USER + 5;

const DlgTemplate kTemplate{"Test dialog",
                            200,
                            80,
                            {
                                {kButton, DlgCtl::Button, "Press", 10, 10, 60, 14},
                                {kEdit, DlgCtl::Edit, "", 10, 30, 100, 12},
                                {kBar, DlgCtl::Progress, "", 10, 46, 100, 10},
                                {IDOK, DlgCtl::DefButton, "OK", 130, 60, 60, 14},
                            }};

class TestDialog : public CDialog {
public:
    TestDialog() : CDialog(&kTemplate) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message >= WM_USER) {
            lastMessage = message;
            lastWParam = wParam;
            onUiThread = plat::ui::IsUiThread();
            if (message == WM_USER + 9) EndDialog(static_cast<int>(wParam));
            return static_cast<LRESULT>(wParam * 2);
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
    UINT lastMessage = 0;
    WPARAM lastWParam = 0;
    bool onUiThread = false;
};

// Pumps events until done() or a generous limit.
template <typename Pred>
bool pumpUntil(Pred done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        plat::ui::ProcessEvents(10);
    }
    return true;
}

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    void TearDown() override {
        plat::ui::SetMessageBoxHook({});
        plat::ui::ProcessEvents();
    }
};
}  // namespace

TEST_F(WindowTest, ClickOnControlReachesParentAndPostedMessageReachesWindowProc) {
    TestDialog dlg;
    ASSERT_TRUE(dlg.Create());
    auto* button = dynamic_cast<CButton*>(dlg.GetDlgItem(kButton));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetDlgCtrlID(), kButton);
    EXPECT_EQ(button->GetParent(), &dlg);
    EXPECT_EQ(CWnd::FromHandle(button->GetSafeHwnd()), button);

    int clicks = 0;
    dlg.OnCommandId(kButton, BN_CLICKED, [&] {
        ++clicks;
        dlg.PostMessage(kPing, 42, 0);
    });
    button->Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(dlg.lastMessage, 0u);  // posted, not yet handled
    ASSERT_TRUE(pumpUntil([&] { return dlg.lastMessage == kPing; }));
    EXPECT_EQ(dlg.lastWParam, 42u);

    dlg.SetDlgItemInt(kEdit, static_cast<UINT>(-17));
    BOOL ok = FALSE;
    EXPECT_EQ(static_cast<int>(dlg.GetDlgItemInt(kEdit, &ok)), -17);
    EXPECT_TRUE(ok);
    dlg.SetDlgItemText(kEdit, "12x");
    dlg.GetDlgItemInt(kEdit, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(dlg.GetDlgItem(4242), nullptr);
}

TEST_F(WindowTest, PushButtonsTakeStockImagesAndAFaceColour) {
    TestDialog dlg;
    ASSERT_TRUE(dlg.Create());
    auto* button = dynamic_cast<CButton*>(dlg.GetDlgItem(kButton));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetImage(), CButton::Image::None);
    EXPECT_FALSE(button->HasImage());
    for (auto image : {CButton::Image::Stop, CButton::Image::Ok, CButton::Image::Cancel}) {
        ASSERT_TRUE(button->SetImage(image));
        EXPECT_EQ(button->GetImage(), image);
        EXPECT_TRUE(button->HasImage());
    }
    EXPECT_EQ(button->GetWindowText(), "Press");  // the text stays beside the image
    EXPECT_TRUE(button->SetImage(CButton::Image::None));
    EXPECT_FALSE(button->HasImage());

    button->SetFaceColor(RGB(250, 12, 128));
    EXPECT_EQ(button->GetFaceColor(), RGB(250, 12, 128));
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_NE(face, GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(GetSysColor(-1), 0u);

    CButton detached;  // no window: nothing to draw on
    EXPECT_FALSE(detached.SetImage(CButton::Image::Ok));
}

TEST_F(WindowTest, SendMessageFromWorkerWaitsForTheUiThread) {
    TestDialog dlg;
    ASSERT_TRUE(dlg.Create());
    std::atomic<LRESULT> result{-1};
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        result = ::SendMessage(dlg.GetSafeHwnd(), kPing, 21, 0);
        finished = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return finished.load(); }));
    worker.join();
    EXPECT_EQ(result.load(), 42);
    EXPECT_TRUE(dlg.onUiThread);
    EXPECT_EQ(dlg.SendMessage(kPing, 5), 10);  // same thread: direct
}

TEST_F(WindowTest, ProgressBarMessagesFromWorker) {
    TestDialog dlg;
    ASSERT_TRUE(dlg.Create());
    auto* bar = dynamic_cast<CProgressCtrl*>(dlg.GetDlgItem(kBar));
    ASSERT_NE(bar, nullptr);
    std::atomic<bool> finished{false};
    int previous = -1;
    std::thread worker([&] {
        bar->SetRange32(0, 10);
        bar->SetStep(4);
        bar->SetPos(8);
        previous = bar->StepIt();  // 12 passes the end and starts over at 2
        finished = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return finished.load(); }));
    worker.join();
    EXPECT_EQ(previous, 8);
    EXPECT_EQ(bar->GetPos(), 2);
    EXPECT_EQ(bar->SetPos(50), 2);
    EXPECT_EQ(bar->GetPos(), 10);  // clamped to the range
}

TEST_F(WindowTest, DestroyedWindowIsNoLongerAWindow) {
    HWND hwnd = nullptr, child = nullptr;
    {
        TestDialog dlg;
        ASSERT_TRUE(dlg.Create());
        hwnd = dlg.GetSafeHwnd();
        child = dlg.GetDlgItem(kButton)->GetSafeHwnd();
        EXPECT_TRUE(::IsWindow(hwnd));
        EXPECT_TRUE(dlg.PostMessage(kPing));  // pending when the window goes
        EXPECT_TRUE(dlg.DestroyWindow());
        EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
        EXPECT_FALSE(dlg.DestroyWindow());
    }
    plat::ui::ProcessEvents();
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_FALSE(::IsWindow(child));
    EXPECT_FALSE(::PostMessage(hwnd, kPing, 0, 0));
    EXPECT_EQ(::SendMessage(hwnd, kPing, 1, 0), 0);
    EXPECT_FALSE(::PostMessage(nullptr, kPing, 0, 0));
    std::atomic<LRESULT> fromWorker{-1};
    std::thread([&] { fromWorker = ::SendMessage(hwnd, kPing, 1, 0); }).join();
    EXPECT_EQ(fromWorker.load(), 0);
}

TEST_F(WindowTest, ModalDialogEndsWithTheCodeGivenToEndDialog) {
    TestDialog dlg;
    // The posted message is handled inside the modal loop and ends it.
    dlg.OnMessage(WM_INITDIALOG, [&](WPARAM, LPARAM) -> LRESULT {
        dlg.PostMessage(WM_USER + 9, 77, 0);
        return TRUE;
    });
    EXPECT_EQ(dlg.DoModal(), 77);
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);

    TestDialog okDlg;
    okDlg.OnMessage(WM_INITDIALOG, [&](WPARAM, LPARAM) -> LRESULT {
        okDlg.PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return TRUE;
    });
    EXPECT_EQ(okDlg.DoModal(), IDOK);
}

TEST_F(WindowTest, FindWindowByClassAndTitle) {
    CWnd w;
    ASSERT_TRUE(w.Create("Darur Test Class", "Finder", WS_POPUP, RECT{0, 0, 50, 50}, nullptr, 0));
    EXPECT_EQ(CWnd::FindWindow("Darur Test Class", "Finder"), &w);
    EXPECT_EQ(::FindWindow("Darur Test Class", nullptr), w.GetSafeHwnd());
    EXPECT_EQ(CWnd::FindWindow("Darur Test Class", "Other"), nullptr);
    w.DestroyWindow();
    EXPECT_EQ(CWnd::FindWindow("Darur Test Class", nullptr), nullptr);
}

TEST_F(WindowTest, TimerDeliversOnTimer) {
    struct Ticker : CWnd {
        void OnTimer(UINT_PTR id) override {
            lastId = id;
            ++ticks;
            if (ticks == 2) KillTimer(id);
        }
        UINT_PTR lastId = 0;
        int ticks = 0;
    } w;
    ASSERT_TRUE(w.Create("Ticker", "", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0));
    EXPECT_EQ(w.SetTimer(7, 5), 7u);
    ASSERT_TRUE(pumpUntil([&] { return w.ticks >= 2; }));
    plat::ui::ProcessEvents(50);
    EXPECT_EQ(w.ticks, 2);
    EXPECT_EQ(w.lastId, 7u);
    EXPECT_FALSE(w.KillTimer(7));
}

TEST_F(WindowTest, MessageBoxFromWorkerIsAnsweredOnTheUiThread) {
    std::atomic<bool> hookOnUi{false};
    plat::ui::MessageBoxRequest seen{};
    std::string text, caption;
    plat::ui::SetMessageBoxHook([&](const plat::ui::MessageBoxRequest& r) {
        hookOnUi = plat::ui::IsUiThread();
        text = r.text;
        caption = r.caption;
        seen = r;
        return IDNO;
    });
    std::atomic<int> answer{0};
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        answer =
            ::MessageBox(nullptr, "        Error !\n", "Thread manager", MB_YESNO | MB_SYSTEMMODAL);
        finished = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return finished.load(); }));
    worker.join();
    EXPECT_EQ(answer.load(), IDNO);
    EXPECT_TRUE(hookOnUi.load());
    EXPECT_EQ(text, "        Error !\n");
    EXPECT_EQ(caption, "Thread manager");
    EXPECT_EQ(seen.type, MB_YESNO | MB_SYSTEMMODAL);
    EXPECT_EQ(AfxMessageBox("x", MB_OKCANCEL), IDNO);  // the hook answers every box
}

TEST(MessageBoxDefaults, DefaultButtonOfEachSet) {
    struct Case {
        UINT type;
        int answer;
    };
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION, IDNO},
        {MB_YESNO | MB_DEFBUTTON3, IDYES},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON4, IDABORT},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON2, IDTRYAGAIN},
        {7, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::ui::DefaultMessageBoxAnswer(c.type), c.answer) << c.type;
}

TEST_F(WindowTest, SetParentMakesADialogAChildAndItsDestructionReachesIt) {
    TestDialog outer, inner;
    ASSERT_TRUE(outer.Create());
    ASSERT_TRUE(inner.Create());
    EXPECT_EQ(inner.GetParent(), nullptr);
    inner.ShowWindow(SW_SHOW);
    EXPECT_EQ(inner.SetParent(&outer), nullptr);
    EXPECT_EQ(inner.GetParent(), &outer);
    EXPECT_TRUE(inner.GetStyle() & WS_CHILD);
    EXPECT_TRUE(inner.IsWindowVisible() || !outer.IsWindowVisible());
    // The child's controls now count as descendants of the outer dialog.
    int destroyed = 0;
    inner.OnMessage(WM_DESTROY, [&](WPARAM, LPARAM) -> LRESULT {
        ++destroyed;
        return 0;
    });
    outer.DestroyWindow();
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(inner.IsWindow());
    EXPECT_EQ(inner.SetParent(nullptr), nullptr);  // no window any more: nothing happens
}

namespace {
// A window that sends its own notifications as the layer's controls do.
class Notifier : public CWnd {
public:
    void Send(UINT code) { notifyParent(code); }
    LRESULT SendEx(NMHDR* hdr) { return notifyParentEx(hdr); }
};
}  // namespace

TEST_F(WindowTest, OwnNotificationsReachTheParentWithTheSendersId) {
    TestDialog dlg;
    ASSERT_TRUE(dlg.Create());
    Notifier child;
    ASSERT_TRUE(child.Create("DarurNotifier", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &dlg,
                             4321));
    UINT_PTR from = 0;
    UINT code = 0;
    dlg.OnMessage(WM_NOTIFY, [&](WPARAM w, LPARAM l) -> LRESULT {
        from = w;
        code = reinterpret_cast<NMHDR*>(l)->code;
        return 7;
    });
    WPARAM command = 0;
    dlg.OnMessage(WM_COMMAND, [&](WPARAM w, LPARAM) -> LRESULT {
        command = w;
        return 0;
    });
    NMHDR hdr{nullptr, 0, 1000};
    EXPECT_EQ(child.SendEx(&hdr), 7);
    EXPECT_EQ(from, 4321u);
    EXPECT_EQ(code, 1000u);
    EXPECT_EQ(hdr.idFrom, 4321u);
    child.Send(EN_CHANGE);
    EXPECT_EQ(command, MAKEWPARAM(4321, EN_CHANGE));
    dlg.DestroyWindow();
}
