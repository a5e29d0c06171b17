// The viewer manager over a frame stand-in: the layer list, percent to weight, swipe ranges,
// the animation by timer ticks the test sends, renumbering on delete, the frequency bounds.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DialogLayout.h"
#include "RDPLayer.h"
#include "TempDir.h"
#include "ViewerManagerDlg.h"
#include "plat/ui/app.h"

namespace {

// Tests the manager dialog against a fake frame that keeps its views as a plain vector of kinds
// and records the calls it gets. ManagerScene joins the two: load() adds a kind to the frame and
// then reports it to the dialog, as a frame would after loading. Tests work the dialog's controls
// through messages and clicks, then compare its entries and texts with the recorded calls. Adding
// a layer opens a modal dialog, so Later posts the steps that must run inside its loop.
class FakeFrame : public ViewerManagerOwner {
public:
    FakeFrame() { EXPECT_TRUE(wnd.Create("FakeFrame", "frame", 0, RECT{0, 0, 200, 100}, nullptr, 0)); }
    int IsViewerFree(int index) override { return index == busy ? 0 : 1; }
    // Nothing is loaded here. The result is the index the next view will get, and the test pushes
    // the kind itself before it reports the layer as loaded.
    int LoadLayer(const char*, CreateViewStruct*, int) override { return static_cast<int>(kinds.size()); }
    int LoadLayer(const CString[3], CreateViewStruct[3], int) override { return static_cast<int>(kinds.size()); }
    int LoadLayer(CViewVirtual*, int) override { return static_cast<int>(kinds.size()); }
    CViewVirtual* CreatePairView(int, const CString[6], CreateViewStruct[6]) override { return nullptr; }
    void CloseView(int index) override {
        closed.push_back(index);
        // Erasing moves later views down by one, so the manager has to renumber its entries to
        // keep pointing at the same views.
        kinds.erase(kinds.begin() + index);
    }
    void SetActiveViewIndex(int index, int) override { active = index; }
    int LastViewIndex() override { return static_cast<int>(kinds.size()) - 1; }
    int GetInfoEx(int index) override {
        // An index outside the list gives 0 rather than reading past the vector.
        return index >= 0 && index < static_cast<int>(kinds.size()) ? kinds[static_cast<size_t>(index)] : 0;
    }
    CString GetTitle(int index) override {
        CString s;
        s.Format("layer %d", index);
        return s;
    }
    int ImageWidth() override { return width; }
    int ImageHeight() override { return height; }
    void ViewProc(int code, int value) override { calls.push_back({code, value}); }
    void RedrawImage() override { ++redraws; }
    CWnd* FrameWindow() override { return &wnd; }

    CWnd wnd;
    std::vector<int> kinds;
    std::vector<std::pair<int, int>> calls;
    std::vector<int> closed;
    // No view index equals -2, so at first every view counts as free; a test sets busy to the
    // index it wants refused.
    int busy = -2, active = -1, redraws = 0, width = 1000, height = 600;
};

struct ManagerScene : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(plat::ui::EnsureApplication());
        dlg = std::make_unique<CViewerManagerDlg>(&frame, &frame.wnd);
        ASSERT_TRUE(dlg->Create(&frame.wnd));
        dlg->ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        dlg->DestroyWindow();
        dlg.reset();
        plat::ui::ProcessEvents();
    }
    // The frame loads a layer of that kind and tells the dialog.
    void load(int kind) {
        // The kind must be in the vector before the dialog is told, since the dialog can ask for
        // it while handling LayerLoaded.
        frame.kinds.push_back(kind);
        dlg->LayerLoaded(true);
    }
    CString text(int id) {
        CString s;
        dlg->GetDlgItem(id)->GetWindowText(s);
        return s;
    }
    void type(int id, const char* s) {
        dlg->SetDlgItemText(id, s);
        // The dialog takes a typed value when the field loses focus, so that notification is sent
        // by hand after the text is set.
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), 0);
    }
    CSliderCtrl* slider() { return static_cast<CSliderCtrl*>(dlg->GetDlgItem(IDC_VM_SLIDER)); }
    CButton* button(int id) { return static_cast<CButton*>(dlg->GetDlgItem(id)); }
    void select(int line) {
        static_cast<CListBox*>(dlg->GetDlgItem(IDC_VM_LIST))->SetCurSel(line);
        // SetCurSel sends no selection message of its own, so the dialog would not notice the new
        // line without this one.
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VM_LIST, LBN_SELCHANGE), 0);
    }

    // The dialog keeps pointers to the frame and its window, so the frame is declared first and
    // destroyed last.
    FakeFrame frame;
    std::unique_ptr<CViewerManagerDlg> dlg;
};

TEST_F(ManagerScene, TheFirstLayerEntersTheListLaterOnesOnlyWhenAddedHere) {
    load(kViewBlend);
    ASSERT_EQ(dlg->Count(), 1);
    EXPECT_EQ(dlg->Entries()[0].position, 128);
    EXPECT_EQ(text(IDC_VM_NUMBER), CString("100"));
    EXPECT_TRUE(dlg->GetDlgItem(IDC_VM_AUTO)->IsWindowEnabled());
    EXPECT_FALSE(dlg->GetDlgItem(IDC_VM_HORIZONTAL)->IsWindowEnabled());
    load(kViewSwipe);  // loaded by the frame's own menu: not listed
    EXPECT_EQ(dlg->Count(), 1);
}

TEST_F(ManagerScene, BlendPercentBecomesWeight) {
    load(kViewBlend);
    struct Case {
        const char* typed;
        const char* shown;
        int weight;
    };
    // A percentage p becomes p * 128 / 100, so 50 gives 64, and 150 is first cut to 100. The order
    // matters: the first case finds the weight still at 128, so nothing changes and no call is
    // expected.
    for (const Case& c : {Case{"150", "100", 128}, Case{"50", "50", 64}, Case{"0", "0", 0}}) {
        frame.calls.clear();
        type(IDC_VM_NUMBER, c.typed);
        EXPECT_EQ(text(IDC_VM_NUMBER), CString(c.shown)) << c.typed;
        EXPECT_EQ(dlg->Entries()[0].position, c.weight) << c.typed;
        EXPECT_EQ(slider()->GetPos(), c.weight) << c.typed;
        if (c.weight != 128) {
            ASSERT_EQ(frame.calls.size(), 1u);
            // A new blend weight reaches the frame as code 17 with the weight, not the percentage.
            EXPECT_EQ(frame.calls[0], std::make_pair(17, c.weight));
        } else {
            EXPECT_TRUE(frame.calls.empty()) << "unchanged: nothing applied";
        }
    }
}

TEST_F(ManagerScene, SwipeRangesFollowTheDirection) {
    load(kViewSwipe);
    EXPECT_EQ(dlg->Entries()[0].position, 1000);
    EXPECT_EQ(slider()->GetRangeMax(), 1000);
    EXPECT_EQ(text(IDC_VM_MAXIMUM), CString("1000"));
    EXPECT_EQ(button(IDC_VM_HORIZONTAL)->GetCheck(), 1);
    slider()->SetPos(400);
    // Setting the slider position does not notify the dialog, so the scroll message is sent as
    // well. It carries no position of its own, so the 400 has to be read from the slider.
    dlg->SendMessage(WM_HSCROLL, SB_THUMBTRACK, reinterpret_cast<LPARAM>(slider()->m_hWnd));
    EXPECT_EQ(frame.calls.back(), std::make_pair(18, 400));
    EXPECT_EQ(text(IDC_VM_NUMBER), CString("400"));
    button(IDC_VM_VERTICAL)->Click();
    EXPECT_EQ(button(IDC_VM_HORIZONTAL)->GetCheck(), 0);
    EXPECT_EQ(slider()->GetRangeMax(), 600);
    // Going vertical changes the limit from the width, 1000, to the height, 600. The position 400
    // fits both and is kept; the 900 typed below does not and becomes 600.
    EXPECT_EQ(slider()->GetPos(), 400);
    EXPECT_EQ(text(IDC_VM_MAXIMUM), CString("600"));
    EXPECT_EQ(frame.calls.back(), std::make_pair(19, 1));
    type(IDC_VM_NUMBER, "900");
    EXPECT_EQ(text(IDC_VM_NUMBER), CString("600"));
}

TEST_F(ManagerScene, AnimationStepsAndReverses) {
    load(kViewBlend);
    button(IDC_VM_AUTO)->Click();
    ASSERT_NE(dlg->TimerId(), 0u);
    EXPECT_FALSE(dlg->GetDlgItem(IDC_VM_ADD)->IsWindowEnabled());
    EXPECT_FALSE(dlg->GetDlgItem(IDC_VM_LIST)->IsWindowEnabled());
    std::vector<int> seen;
    // The test sends the ticks itself and processes no events in between, so the result does not
    // depend on the clock.
    for (int i = 0; i < 24; ++i) {
        dlg->SendMessage(WM_TIMER, 1, 0);
        seen.push_back(slider()->GetPos());
    }
    // Step 5 % is 6 of the weight: at 128 it turns down, at 0 up again.
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 4), (std::vector<int>{128, 122, 116, 110}));
    // The first tick only turns the direction at 128, and each later one takes off 6, so tick 21
    // is at 128 - 126 = 2. The next step would reach -4 and stops at 0, and the one after climbs
    // to 6.
    EXPECT_EQ(seen[21], 2);
    EXPECT_EQ(seen[22], 0);
    EXPECT_EQ(seen[23], 6);
    EXPECT_EQ(dlg->Entries()[0].position, 6);
    // Closing the dialog must also stop the animation, or ticks would go on moving a layer with no
    // dialog on screen.
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_EQ(dlg->TimerId(), 0u);
    EXPECT_EQ(button(IDC_VM_AUTO)->GetCheck(), 0);
}

TEST_F(ManagerScene, FrequencyStaysWithinOneToAThousand) {
    load(kViewBlend);
    button(IDC_VM_AUTO)->Click();
    for (auto [typed, shown] : {std::pair{"5000", "1000"}, std::pair{"0", "1"}, std::pair{"-3", "1"},
                                std::pair{"20", "20"}}) {
        type(IDC_VM_FREQUENCY, typed);
        EXPECT_EQ(text(IDC_VM_FREQUENCY), CString(shown)) << typed;
        EXPECT_EQ(dlg->Frequency(), std::atoi(shown)) << typed;
        // The timer must still be running after each change of frequency, including values that
        // had to be corrected.
        EXPECT_NE(dlg->TimerId(), 0u) << typed;
    }
    type(IDC_VM_STEP, "0");
    EXPECT_EQ(text(IDC_VM_STEP), CString("1"));
}

// Lies in the range from WM_APP (0x8000) up, which is free for an application's own messages.
constexpr UINT kLaterMessage = 0x8007;

// Runs a function from inside the next modal loop (a posted message to a helper window).
class Later : public CWnd {
public:
    Later() { EXPECT_TRUE(Create("Later", "later", 0, RECT{0, 0, 10, 10}, nullptr, 0)); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kLaterMessage && fn) {
            // The function is copied out and the slot cleared before the call, so it runs once and
            // may itself post another.
            auto f = fn;
            fn = nullptr;
            f();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // There is one slot only: a second post before the first has run replaces it.
    void post(std::function<void()> f) {
        fn = std::move(f);
        PostMessage(kLaterMessage, 0, 0);
    }
    std::function<void()> fn;
};

TEST_F(ManagerScene, AddedLayersEnterWhenLoadedAndDeleteRenumbers) {
    TempDir dir;
    const std::string path = dir.File("a.rdp");
    {
        CRDPLayer layer;
        ASSERT_NE(layer.CreateLayer(path.c_str(), 16, 8, 1, 0), nullptr);
        layer.CloseLayer();
    }
    load(kViewBlend);
    Later later;
    for (int i = 0; i < 2; ++i) {
        // This must be posted before the click on Add, which returns only after the modal dialog
        // ends. The captured references stay valid because the function runs during that click.
        later.post([&] {
            CTypeImageChoiseDlg* t = dlg->TypeDialog();
            CInFileCtrl& c = t->FileControl(3);
            c.SetPathName(path.c_str());
            t->PostMessage(WM_INFILE_CHANGED, c.GetDlgCtrlID(), reinterpret_cast<LPARAM>(&c));
        });
        button(IDC_VM_ADD)->Click();
        ASSERT_EQ(dlg->Pending(), 1);
        // Nothing is posted for this click, so a dialog opening here would wait without end; the
        // pending layer has to block it.
        button(IDC_VM_ADD)->Click();  // refused while pending: no second dialog
        frame.kinds.push_back(kViewSwipe);
        dlg->LayerLoaded(true);
    }
    ASSERT_EQ(dlg->Count(), 3);
    EXPECT_EQ(dlg->Entries()[2].view, 2);
    EXPECT_EQ(dlg->Entries()[2].position, 1000);

    select(1);
    EXPECT_EQ(frame.active, 1);
    button(IDC_VM_DELETE)->Click();
    EXPECT_EQ(frame.closed, (std::vector<int>{1}));
    ASSERT_EQ(dlg->Count(), 2);
    EXPECT_EQ(dlg->Entries()[1].view, 1);
    EXPECT_EQ(static_cast<CListBox*>(dlg->GetDlgItem(IDC_VM_LIST))->GetCurSel(), 1);
    EXPECT_EQ(frame.active, 1);

    // A busy view is not deleted.
    frame.busy = 1;
    // The frame reports view 1 as in use, so the delete must leave the list at two entries.
    button(IDC_VM_DELETE)->Click();
    EXPECT_EQ(dlg->Count(), 2);
}

TEST(ViewerManagerLayout, TextsFitInBothLanguages) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    for (const char* lang : {"1033", "1049"}) {
        // The language is set before the dialog is created, so that its texts are made in that
        // language.
        setenv("DARUR_LANG", lang, 1);
        FakeFrame frame;
        CViewerManagerDlg dlg(&frame, &frame.wnd);
        ASSERT_TRUE(dlg.Create(&frame.wnd));
        dlg.ShowWindow(SW_SHOW);
        frame.kinds.push_back(kViewSwipe);
        dlg.LayerLoaded(true);
        // An empty string means that the layout check found no faults; otherwise the text names
        // them in the failure.
        EXPECT_EQ(dialog_layout::CheckAndShoot(dlg, std::string("viewer_manager_") + lang), "");
        dlg.DestroyWindow();
    }
    // The environment is shared by the whole process, so 1033 is put back for tests that run
    // later.
    setenv("DARUR_LANG", "1033", 1);
}

}  // namespace
