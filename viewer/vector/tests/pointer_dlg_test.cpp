// The pointer position dialog over test image windows, driven through its controls.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DialogLayout.h"
#include "GlobalSettings.h"
#include "PointerEXDlg.h"
#include "PointerSwatch.h"
#include "ShapeManager.h"
#include "ShapePoint.h"
#include "WindowedTest.h"
#include "plat/ui/colordialog.h"
#include "plat/ui/controls.h"
#include "plat/ui/dc.h"
#include "plat/resources.h"

namespace {

using namespace pointerdlg;

// An image window of a 400 x 300 image. Optional display transform (displayed = 2 x file) and
// georeference (map = file / mapScale, x east).
class ImageWindow : public CWnd, public CPointerViewLink {
public:
    // Builds an 800 x 600 image shown at scale 1 in a 400 x 300 window, so only its upper left
    // quarter is visible. The pointer shape is put into the manager here, before any dialog is
    // opened on it.
    ImageWindow(bool geo, double mapScale = 10, bool affine = false)
        : geo(geo), mapScale(mapScale), affine(affine) {
        Create("TestImageWindow", "image", 0, RECT{0, 0, 400, 300}, nullptr, 0);
        manager = std::make_unique<CShapeManager>(this);
        manager->Create();
        manager->SetImageSize(800, 600);
        manager->SetScale(1.0);
        manager->SetBegPoint(400, 300, 0, 0);
        pointer = new CShapePointer(nullptr);
        manager->AddStaticShape(pointer);
    }
    // Deletes through the manager's own list instead of through the pointer member, because a test
    // may already have deleted that shape and left the member dangling. Index 0 is taken each
    // time, since every deletion shortens the list.
    ~ImageWindow() override {
        while (manager->NumStaticShape() > 0) manager->DeleteShape(manager->GetStaticShape(0));
        manager.reset();
    }
    // File to displayed position: with affine set, file (100, 40) is displayed at (200, 80).
    // AffineInverse undoes it, and without affine both leave the point as it is.
    void AffineDirect(SPoint& p, DWORD) override {
        if (affine) p = {p.x * 2, p.y * 2};
    }
    void AffineInverse(SPoint& p, DWORD) override {
        if (affine) p = {p.x / 2, p.y / 2};
    }
    // Divides by this window's own scale, so file (100, 40) at mapScale 10 is map (10, 4). Without
    // a georeference it returns 0 and leaves p untouched.
    int FileToMap(SPoint& p, int, bool) override {
        if (!geo) return 0;
        p = {p.x / mapScale, p.y / mapScale};
        return 1;
    }
    // Refuses a negative map x, which gives the tests a map position that this image cannot place.
    // p is changed only on success.
    int MapToFile(SPoint& p, int) override {
        if (!geo || p.x < 0) return 0;
        p = {p.x * mapScale, p.y * mapScale};
        return 1;
    }
    // Chains the two conversions: map to file first, then file to displayed position. A refusal by
    // MapToFile is passed on before the display transform is applied.
    int MapToImage(SPoint& p, int c) override {
        if (!MapToFile(p, c)) return 0;
        AffineDirect(p, 0);
        return 1;
    }
    int GeoTagExist(int) override { return geo ? 1 : 0; }
    // Packs both coordinates into one number, so a single text check covers the two: x 200 and y
    // 150 give 200150. This stays unambiguous while y is below 1000, and the image is 600 high.
    void GetValue(char* buffer, int size, int x, int y) override {
        std::snprintf(buffer, static_cast<size_t>(size), "%d", x * 1000 + y);
    }
    CString GetActiveTitle() override { return "scene.rdp"; }

    // The pointer's position in displayed pixels, which differs from the file position when affine
    // is set.
    CPoint pos() const {
        int x = 0, y = 0;
        pointer->GetPos(&x, &y);
        return CPoint(x, y);
    }

    bool geo;
    double mapScale;
    bool affine;
    std::unique_ptr<CShapeManager> manager;
    CShapePointer* pointer;
};

// Keeps the image windows and the handles of their dialogs, so that a test can open and close
// dialogs in any order and still be cleaned up.
class PointerDlgTest : public WindowedTest {
protected:
    // Order matters: the remaining dialogs are destroyed first, while their images and pointer
    // shapes still exist, then the images go. The waiting master is global state, so it is cleared
    // last to keep it from reaching the next test.
    void TearDown() override {
        for (auto& w : windows) {
            // A handle is kept instead of a dialog pointer, so a dialog that the test has already
            // closed is recognised by IsWindow and skipped. The count check avoids adding an empty
            // entry for a window that never had a dialog.
            HWND h = dialogs.count(w.get()) ? dialogs[w.get()] : nullptr;
            if (h && ::IsWindow(h)) CWnd::FromHandle(h)->DestroyWindow();
        }
        pump();
        windows.clear();
        PointerDlgLinkMaster(nullptr);
        WindowedTest::TearDown();
    }
    // Tests call this after an input and before their checks, so that effects delivered through
    // the event queue have taken place.
    void pump() {
        for (int i = 0; i < 3; ++i) plat::ui::ProcessEvents();
    }
    ImageWindow* window(bool geo, double mapScale = 10, bool affine = false) {
        windows.push_back(std::make_unique<ImageWindow>(geo, mapScale, affine));
        return windows.back().get();
    }
    // The returned pointer is for use while the dialog is open. A test that closes the dialog
    // reads its handle beforehand and asks alive() afterwards. The check is an EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    CPointerEXDlg* open(ImageWindow* w) {
        auto* d = new CPointerEXDlg(w->pointer);
        EXPECT_TRUE(d->CreateOnView(w));
        dialogs[w] = d->GetSafeHwnd();
        pump();
        return d;
    }
    static bool alive(HWND h) { return ::IsWindow(h) != 0; }
    // Gives null when the control is absent or is not a button, and callers click the result
    // without checking it.
    static CButton* button(CWnd* d, int id) { return dynamic_cast<CButton*>(d->GetDlgItem(id)); }
    // A press on the dialog's client area away from every control.
    static void pressClient(CPointerEXDlg* d) {
        // A one-unit rectangle in dialog units. MapDialogRect turns it into pixels, so the press
        // hits the same spot of the layout whatever the dialog font is.
        RECT r{60, 100, 61, 101};
        d->MapDialogRect(&r);
        plat::ui::SendMouseInput(d, WM_LBUTTONDOWN, CPoint(r.left, r.top), MK_LBUTTON);
        plat::ui::SendMouseInput(d, WM_LBUTTONUP, CPoint(r.left, r.top));
    }
    // Joins other to master's group in two steps: a button makes master the waiting one, then a
    // press on other's empty area joins it. An unlinked master uses IDC_LINK, one already in a
    // group uses IDC_NEW_LINK. A failed ASSERT leaves only this helper, so callers check
    // MemberCount themselves.
    void link(CPointerEXDlg* master, CPointerEXDlg* other) {
        if (master->IsDlgButtonChecked(IDC_LINK) != BST_CHECKED) button(master, IDC_LINK)->Click();
        else button(master, IDC_NEW_LINK)->Click();
        ASSERT_EQ(PointerDlgLinkMaster(), static_cast<void*>(master));
        pressClient(other);
        pump();
    }

    std::vector<std::unique_ptr<ImageWindow>> windows;
    std::map<ImageWindow*, HWND> dialogs;
};

TEST_F(PointerDlgTest, ModeFollowsTheGeoreferenceAndTheTitleNamesTheImage) {
    ImageWindow* geo = window(true);
    CPointerEXDlg* d = open(geo);
    EXPECT_EQ(d->IsDlgButtonChecked(IDC_MAP_MODE), BST_CHECKED);
    EXPECT_EQ(d->IsDlgButtonChecked(IDC_FILE_MODE), BST_UNCHECKED);
    // The mode follows from the image, so the button shows it but cannot be used to change it.
    EXPECT_FALSE(d->GetDlgItem(IDC_MAP_MODE)->IsWindowEnabled());
    // IDC_NEW_LINK extends an existing group, and a freshly opened dialog has none.
    EXPECT_FALSE(d->GetDlgItem(IDC_NEW_LINK)->IsWindowEnabled());
    EXPECT_EQ(d->GetWindowText().str(), "Pointer position ( scene.rdp )");
    // Centred on the visible part: 400 x 300 of the image.
    EXPECT_EQ(geo->pos(), CPoint(200, 150));
    CString value;
    d->GetDlgItemText(IDC_VALUE, value);
    EXPECT_STREQ(value, "200150");

    CPointerEXDlg* plain = open(window(false));
    EXPECT_EQ(plain->IsDlgButtonChecked(IDC_FILE_MODE), BST_CHECKED);
    EXPECT_EQ(plain->IsDlgButtonChecked(IDC_MAP_MODE), BST_UNCHECKED);
}

TEST_F(PointerDlgTest, TypedFileCoordinatesGoThroughTheDisplayTransform) {
    ImageWindow* w = window(false, 10, true);
    CPointerEXDlg* d = open(w);
    d->SetDlgItemText(IDC_X, "100");
    d->SetDlgItemText(IDC_Y, "40");
    // Focus is put in the X field before IDOK, which is the command that Enter sends, so the typed
    // values are applied as if the user had pressed Enter there.
    d->GotoDlgCtrl(d->GetDlgItem(IDC_X));
    d->SendMessage(WM_COMMAND, IDOK, 0);
    pump();
    EXPECT_EQ(w->pos(), CPoint(200, 80));
    EXPECT_TRUE(alive(d->GetSafeHwnd()));  // Enter never closes
    // The refresh shows the file position again.
    CString x;
    d->GetDlgItemText(IDC_X, x);
    EXPECT_STREQ(x, "100");
}

TEST_F(PointerDlgTest, LinkedPointersFollowInFileMode) {
    ImageWindow* w1 = window(false);
    ImageWindow* w2 = window(false);
    CPointerEXDlg* d1 = open(w1);
    CPointerEXDlg* d2 = open(w2);
    link(d1, d2);
    ASSERT_EQ(d1->MemberCount(), 2);
    ASSERT_EQ(d2->MemberCount(), 2);
    EXPECT_EQ(d2->IsDlgButtonChecked(IDC_LINK), BST_CHECKED);
    // The join uses up the waiting state: a later press on a third dialog would not link it.
    EXPECT_EQ(PointerDlgLinkMaster(), nullptr);
    w1->pointer->SetPos(10, 20);
    pump();
    EXPECT_EQ(w2->pos(), CPoint(10, 20));
    // And back the other way.
    w2->pointer->SetPos(30, 40);
    pump();
    EXPECT_EQ(w1->pos(), CPoint(30, 40));
}

TEST_F(PointerDlgTest, LinkedPointersFollowTheMapPositionInMapMode) {
    ImageWindow* w1 = window(true, 10);
    // The same map position lies at different pixels in the two images: 100 / 10 = 10 and 10 * 5 =
    // 50 in x, 40 / 10 = 4 and 4 * 5 = 20 in y.
    ImageWindow* w2 = window(true, 5);
    CPointerEXDlg* d1 = open(w1);
    CPointerEXDlg* d2 = open(w2);
    link(d1, d2);
    ASSERT_EQ(d2->MemberCount(), 2);
    EXPECT_EQ(d2->IsDlgButtonChecked(IDC_MAP_MODE), BST_CHECKED);
    w1->pointer->SetPos(100, 40);  // map (10, 4)
    pump();
    EXPECT_EQ(w2->pos(), CPoint(50, 20));
}

TEST_F(PointerDlgTest, MapPositionTheOtherImageCannotPlaceLeavesItsPointer) {
    // File (100, 40) becomes map (-10, -4) here, which the second window's MapToFile refuses.
    ImageWindow* w1 = window(true, -10);  // negative map x: the other image refuses it
    ImageWindow* w2 = window(true, 10);
    CPointerEXDlg* d1 = open(w1);
    CPointerEXDlg* d2 = open(w2);
    link(d1, d2);
    ASSERT_EQ(d2->MemberCount(), 2);
    // Taken after linking, so a move caused by the join itself would not be mistaken for a
    // following move.
    const CPoint before = w2->pos();
    w1->pointer->SetPos(100, 40);
    pump();
    EXPECT_EQ(w2->pos(), before);
}

TEST_F(PointerDlgTest, MasterInMapModeRefusesAnImageWithoutGeoreference) {
    CPointerEXDlg* d1 = open(window(true));
    CPointerEXDlg* d2 = open(window(false));
    button(d1, IDC_LINK)->Click();
    // Confirms that the waiting master is in map mode; otherwise the refusal checked below would
    // prove nothing.
    ASSERT_TRUE(d1->IsMapLink());
    pressClient(d2);
    pump();
    EXPECT_EQ(d1->MemberCount(), 1);
    EXPECT_EQ(d2->MemberCount(), 1);
}

TEST_F(PointerDlgTest, TheEleventhJoinIsIgnored) {
    std::vector<CPointerEXDlg*> d;
    for (int i = 0; i < 11; ++i) d.push_back(open(window(false)));
    // The first round goes through IDC_LINK, the later ones through IDC_NEW_LINK. Dialogs 0 to 9
    // fill the group of ten. The last round still makes dialog 0 the master, so link() passes, but
    // the press on dialog 10 adds nothing.
    for (int i = 1; i < 11; ++i) link(d[0], d[static_cast<size_t>(i)]);
    EXPECT_EQ(d[0]->MemberCount(), 10);
    EXPECT_EQ(d[9]->MemberCount(), 10);
    EXPECT_EQ(d[10]->MemberCount(), 1);
}

TEST_F(PointerDlgTest, ClosingOneOfTwoLeavesTheOtherUnlinked) {
    ImageWindow* w1 = window(false);
    CPointerEXDlg* d1 = open(w1);
    CPointerEXDlg* d2 = open(window(false));
    link(d1, d2);
    ASSERT_EQ(d1->MemberCount(), 2);
    // Read before the click, because d2 must not be used once its dialog has closed.
    const HWND h2 = d2->GetSafeHwnd();
    button(d2, IDCANCEL)->Click();
    pump();
    EXPECT_FALSE(alive(h2));
    // A group of one does not remain: the survivor goes back to the unlinked state, with its link
    // button unchecked and IDC_NEW_LINK disabled again.
    EXPECT_EQ(d1->MemberCount(), 1);
    EXPECT_EQ(d1->IsDlgButtonChecked(IDC_LINK), BST_UNCHECKED);
    EXPECT_FALSE(d1->GetDlgItem(IDC_NEW_LINK)->IsWindowEnabled());
    // Its pointer moves alone now, and the closed dialog's pointer shape is gone.
    w1->pointer->SetPos(5, 5);
    pump();
    EXPECT_EQ(windows[1]->manager->NumStaticShape(), 0);
}

TEST_F(PointerDlgTest, RightPressWhileAMasterWaitsClosesTheDialog) {
    CPointerEXDlg* d1 = open(window(false));
    CPointerEXDlg* d2 = open(window(false));
    const HWND h2 = d2->GetSafeHwnd();
    RECT r{60, 100, 61, 101};
    d2->MapDialogRect(&r);
    // The position travels as client pixels packed into the low and high words of the parameter.
    // The same message is sent twice, and only the waiting master makes the difference.
    d2->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(static_cast<WORD>(r.left), static_cast<WORD>(r.top)));
    pump();
    EXPECT_TRUE(alive(h2));  // no master: nothing
    button(d1, IDC_LINK)->Click();
    d2->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(static_cast<WORD>(r.left), static_cast<WORD>(r.top)));
    pump();
    EXPECT_FALSE(alive(h2));
}

TEST_F(PointerDlgTest, OpeningANewDialogCancelsAWaitingMaster) {
    CPointerEXDlg* d1 = open(window(false));
    button(d1, IDC_LINK)->Click();
    ASSERT_EQ(PointerDlgLinkMaster(), static_cast<void*>(d1));
    open(window(false));
    EXPECT_EQ(PointerDlgLinkMaster(), nullptr);
}

TEST_F(PointerDlgTest, DestroyedPointerClosesTheDialog) {
    ImageWindow* w = window(false);
    const HWND h = open(w)->GetSafeHwnd();
    // From here on w->pointer dangles; neither the rest of the test nor the window's destructor
    // uses it.
    w->manager->DeleteShape(w->pointer);
    pump();
    EXPECT_FALSE(alive(h));
}

TEST_F(PointerDlgTest, SwatchClickChoosesThePointerColour) {
    ImageWindow* w = window(false);
    CPointerEXDlg* d = open(w);
    // Stands in for the colour chooser, which would otherwise wait for a user: it picks green and
    // reports OK. The hook is static, so it is removed again before the checks.
    CColorDialog::SetTestHook([](COLORREF& c, DWORD) {
        c = 0x00FF00;
        return INT_PTR{IDOK};
    });
    CWnd* swatch = d->GetDlgItem(IDC_SWATCH);
    RECT r;
    swatch->GetWindowRect(&r);
    // GetWindowRect gives screen coordinates, while the press is sent to the dialog in its client
    // coordinates. It goes to the dialog at the centre of the swatch, not to the swatch itself.
    d->ScreenToClient(&r);
    plat::ui::SendMouseInput(d, WM_LBUTTONDOWN, CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2), MK_LBUTTON);
    pump();
    CColorDialog::SetTestHook({});
    EXPECT_EQ(w->pointer->GetColor(), 0x00FF00u);
    auto* s = dynamic_cast<CPointerSwatch*>(swatch);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetColour(), 0x00FF00u);
}

TEST_F(PointerDlgTest, SpinArrowsMoveThePointerAndReachNegativeColumns) {
    ImageWindow* w = window(false);
    CPointerEXDlg* d = open(w);
    // Starting from column 0 makes the next step down the first negative one.
    d->SetDlgItemText(IDC_X, "0");
    d->GotoDlgCtrl(d->GetDlgItem(IDC_X));
    d->SendMessage(WM_COMMAND, IDOK, 0);
    pump();
    ASSERT_EQ(w->pos().x, 0);
    auto* spin = dynamic_cast<CSpinButtonCtrl32*>(d->GetDlgItem(2141));
    ASSERT_NE(spin, nullptr);
    // A step below zero, reported as the up-down control reports it.
    spin->SetPos(-1);
    // The message carries position 0 in its 16-bit field while the control stands at -1, so the
    // pointer reaches -1 only if the position is taken from the control named by the last
    // parameter.
    d->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), reinterpret_cast<LPARAM>(spin->GetSafeHwnd()));
    pump();
    EXPECT_EQ(w->pos().x, -1);
}

// The layout in both languages, and pictures for looking at when DARUR_SHOTS names a folder.
// The same window in each interface language.
class PointerDlgTestInLanguage : public PointerDlgTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The language is set before the base SetUp, so it is in force for everything the fixture and
    // the test create.
    void SetUp() override {
        setenv("DARUR_LANG", GetParam(), 1);
        PointerDlgTest::SetUp();
    }
    void TearDown() override {
        PointerDlgTest::TearDown();
        // Goes back to 1033 and not to an earlier value, so later tests in the same process run in
        // English.
        setenv("DARUR_LANG", "1033", 1);
    }
};

TEST_P(PointerDlgTestInLanguage, LayoutFitsItsTexts) {
    CPointerEXDlg* d1 = open(window(true));
    CPointerEXDlg* d2 = open(window(true, 5));
    // The pair is linked first, so the layout is checked with the link controls in their linked
    // state.
    link(d1, d2);
    const std::string lang = std::to_string(plat::UiLanguage());
    // CheckAndShoot returns a description of what does not fit, and an empty string means success.
    // The language is part of the picture's name, so the two runs do not overwrite each other.
    EXPECT_EQ(dialog_layout::CheckAndShoot(*d1, "pointer_dlg_" + lang + "_1"), "");
    EXPECT_EQ(dialog_layout::CheckAndShoot(*d2, "pointer_dlg_" + lang + "_2"), "");
}
// The Windows language numbers for US English and Russian.
INSTANTIATE_TEST_SUITE_P(BothLanguages, PointerDlgTestInLanguage, ::testing::Values("1033", "1049"));

}  // namespace
