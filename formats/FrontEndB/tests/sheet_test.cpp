// The import sheet: its rules, and the sheet driven offscreen by control id.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "DialogLayout.h"
#include "FifoGuard.h"
#include "ImportPagesB.h"
#include "TempDir.h"
#include "plat/module.h"
#include "plat/resources.h"
#include "plat/ui/app.h"
#include "plat/ui/messages.h"

using namespace frontb;

namespace {

// The plug-in's strings the sheet reads.
const bool g_strings = [] {
    // Static locals keep the table and the announcement alive after the lambda has returned, until
    // the program exits.
    static const plat::StringEntry english[] = {
        {IDS_MAIN, "Main"},         {IDS_TABLE, "Format table"}, {IDS_PARAMETERS, "Parameters"},
        {IDS_VALUE, "Value"},       {IDS_OUTPUT, "Output"},      {IDS_LANGUAGE, "Eng"},
    };
    static const plat::ModuleAnnouncement announce(plat::ThisModule(), {{plat::kLangEnglish, english}});
    return true;
}();

// An output unit that writes nothing and reports success. The tests read its state back to see
// which boxes of the output list were checked; it starts true, so a false state afterwards shows
// that the sheet has written to it.
class FakeUnit : public sentinel::IOutputUnit {
public:
    explicit FakeUnit(std::string n) : name(std::move(n)) {}
    std::string GetName() const override { return name; }
    std::string GetFileName() const override { return "/out/" + name + ".rdp"; }
    bool GetState() const override { return state; }
    // Folds every nonzero value to true, so a check state of any positive number reads back as
    // checked.
    void SetState(int s) override { state = s != 0; }
    void SetDeburst(int) override {}
    void SetDeramp(int) override {}
    bool Convert(const GeoTiffSubset&, CMeterInfoBase*) override { return true; }
    std::string name;
    bool state = true;
};

// Builds a 1000 x 800 product with two units, no preview picture and no XML pages. Tests add
// xmlPages where they need more tabs: the sheet has three of its own and gains one for each XML
// page. The manifest path names a file these tests do not create, so a test that depends on the
// manifest's content must set its own.
sentinel::SentinelProduct Product(const std::string& mode, const std::string& type) {
    sentinel::SentinelProduct p;
    p.mode = mode;
    p.productType = type;
    p.pass = "Descending";
    p.width = 1000;
    p.height = 800;
    p.manifestPath = "/data/p.SAFE/manifest.safe";
    p.parameters = {{"Mission ID", "S1B"}, {"Survey mode", mode}};
    p.units = {std::make_shared<FakeUnit>("a"), std::make_shared<FakeUnit>("b")};
    return p;
}

// Fixture for the tests that open windows. The usual course is to set a hook, call RunImportSheet,
// let the hook inspect and operate the sheet and finish it with EndDialog, then check the returned
// choice and the product. The SheetRules tests call plain functions and do without it.
class Sheet : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    void TearDown() override {
        // The hook and the program folder are static, so they outlast the test that set them.
        // Clearing them keeps a later sheet from running a lambda whose captured locals are gone.
        CPropertyDlg::SetTestHook({});
        CPropertyDlg::SetProgramFolder({});
    }
};

// Dereferences the found page without a check, so the sheet must hold a page of this type; this
// applies to Output as well.
Dlg_prop_main& Main(CPropertyDlg& s) { return *s.FindPage<Dlg_prop_main>(); }
Dlg_prop_out& Output(CPropertyDlg& s) { return *s.FindPage<Dlg_prop_out>(); }
CWnd* Item(CDialog& page, int id) { return page.GetDlgItem(id); }

std::string Text(CWnd& page, int id) {
    CString t;
    // The text is copied into a std::string on return, because the CString ends with this
    // function.
    page.GetDlgItemText(id, t);
    return static_cast<const char*>(t);
}

}  // namespace

TEST(SheetRules, WindowEditsAreCutToTheImage) {
    // Column 100 leaves 1000 - 100 = 900 columns, so the width of 5000 is cut to 900 while x
    // stays.
    Window w = ClampWindow({100, 0, 5000, 10}, 1000, 800);
    EXPECT_EQ(w.x, 100);
    EXPECT_EQ(w.width, 900);
    // An origin past the image moves to the last pixel, 999 and 799, where one column and one row
    // are left.
    w = ClampWindow({1200, 900, 10, 10}, 1000, 800);
    EXPECT_EQ(w.x, 999);
    EXPECT_EQ(w.y, 799);
    EXPECT_EQ(w.width, 1);
    w = ClampWindow({-5, 3, 0, 0}, 1000, 800);  // negative and empty values are corrected too
    EXPECT_EQ(w.x, 0);
    EXPECT_EQ(w.width, 1);
}

TEST(SheetRules, PictogramTabImagesAndHelpTopics) {
    // The literal ids catch a renumbering of the constants, which a comparison with the constant
    // names would let through.
    EXPECT_EQ(PictogramFor("Descending").arrowBitmap, 28108);
    EXPECT_EQ(PictogramFor("Descending").satelliteStatic, IDC_PICT_SAT_DOWN);
    // The comparison is exact, so an empty or lower-case pass takes the same pictures as an
    // ascending one.
    for (const char* other : {"Ascending", "", "descending"}) {
        EXPECT_EQ(PictogramFor(other).arrowBitmap, 28107) << other;
        EXPECT_EQ(PictogramFor(other).satelliteStatic, IDC_PICT_SAT_UP) << other;
    }
    // Five tabs with the third selected: 0, 1, 7, 3, 4; the last selected: 0, 1, 2, 3, 9.
    std::vector<int> a, b;
    // The selected tab adds 5 to its own picture number: position 2 gives 7, and the last position
    // gives 4 + 5 = 9.
    for (int p = 0; p < 5; ++p) a.push_back(TabImage(p, 5, p == 2));
    for (int p = 0; p < 5; ++p) b.push_back(TabImage(p, 5, p == 4));
    EXPECT_EQ(a, (std::vector<int>{0, 1, 7, 3, 4}));
    EXPECT_EQ(b, (std::vector<int>{0, 1, 2, 3, 9}));
    // In a sheet of three tabs the third is also the last, so it takes the last tab's picture 4
    // instead of 2.
    EXPECT_EQ(TabImage(2, 3, false), 4);
    EXPECT_EQ(HelpTopic(3, 6), "/Sentinel-1_FileNTab.htm");
    EXPECT_EQ(HelpTopic(5, 6), "/Sentinel-1_OutputTab.htm");
    EXPECT_EQ(HelpTopic(2, 6), "/Sentinel-1_SAFEFileTab.htm");
    EXPECT_EQ(HelpTopic(2, 3), "/Sentinel-1_OutputTab.htm");  // the third tab is the output
    // A negative index matches none of the branches and yields an empty topic.
    EXPECT_EQ(HelpTopic(-1, 6), "");
}

TEST(SheetRules, TheTabStripFollowsTheButtonFace) {
    struct Case {
        COLORREF face;
        unsigned strip;
        COLORREF mask, buttons;
    };
    // A COLORREF holds blue in the high byte and red in the low one: 0xC8D0D4 is red D4, green D0,
    // blue C8. The match is on the whole value, so a colour with the same bytes in another order
    // gets the fallback.
    const Case cases[] = {
        {0xF0F0F0, 28085, 0xF0F0F0, 0xFCFCFC},
        {0xC8D0D4, 28084, 0xC8D0D4, 0xD4DCE0},
        {0xD4D0C8, 28085, 0xFFFFFF, 0xFFFFFF},  // the classic grey with red and blue swapped
        {0x000000, 28085, 0xFFFFFF, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        const TabStrip s = TabStripFor(c.face);
        EXPECT_EQ(s.strip, c.strip) << std::hex << c.face;
        EXPECT_EQ(s.mask, c.mask) << std::hex << c.face;
        EXPECT_EQ(s.face, c.buttons) << std::hex << c.face;
    }
}

TEST(SheetRules, PreviewRowsArePaddedToFourBytes) {
    std::vector<uint8_t> bgr(5 * 2 * 3);
    // The values run from 1 to 30, so a zero in the result can only be padding. The second row
    // starts at source byte 15, whose value 16 must land at offset 16.
    for (size_t i = 0; i < bgr.size(); ++i) bgr[i] = uint8_t(i + 1);
    const auto buf = PreviewBuffer(bgr, 5, 2);
    ASSERT_EQ(buf.size(), 32u);  // 15 bytes padded to 16, two rows
    EXPECT_EQ(buf[15], 0);
    EXPECT_EQ(buf[16], 16);
    // Six columns by two rows need 36 bytes and the vector has 30. The answer is an empty buffer,
    // with nothing read past the end.
    EXPECT_TRUE(PreviewBuffer(bgr, 6, 2).empty());  // fewer bytes than the size needs
}

TEST_F(Sheet, IwSlcOffersDeburstCheckedAndDerampUnchecked) {
    auto p = Product("IW", "SLC");
    // Set inside the hook. If the sheet never ran the hook, the expectations in it would be
    // skipped silently and the test could pass for nothing.
    bool ran = false;
    CPropertyDlg::SetTestHook([&](CPropertyDlg& s) {
        ran = true;
        // The mode IW alone closes the subset; the GRD product of the same mode further down finds
        // the box disabled too.
        EXPECT_FALSE(Item(Main(s), IDC_SUBSET)->IsWindowEnabled());
        // The output page is the last tab. It has to be shown before the visibility checks, since
        // IsWindowVisible is also false for a control whose parent is hidden.
        s.SelectTab(int(s.Pages().size()) - 1);
        Dlg_prop_out& o = Output(s);
        EXPECT_EQ(s.ShownPage(), &o);
        EXPECT_TRUE(Item(o, IDC_DEBURST)->IsWindowVisible());
        EXPECT_TRUE(o.IsDlgButtonChecked(IDC_DEBURST));
        EXPECT_TRUE(Item(o, IDC_DEBURST)->IsWindowEnabled());
        EXPECT_FALSE(o.IsDlgButtonChecked(IDC_DERAMP));
        EXPECT_TRUE(Item(o, IDC_DERAMP)->IsWindowEnabled());
        EXPECT_FALSE(Item(o, IDC_MERGE)->IsWindowVisible());
        EXPECT_FALSE(Item(o, IDC_RECALC)->IsWindowVisible());
        CCheckListBox& list = o.List();
        ASSERT_EQ(list.GetCount(), 2);
        // The list shows the file name without its folder, although GetFileName answers
        // /out/a.rdp.
        EXPECT_EQ(std::string(list.GetText(0)), "a -> \"a.rdp\"");
        // Unchecks the second unit and leaves the first as it was, so the states read after the
        // call must differ.
        list.SetCheck(1, FALSE);
        // Deramp starts unchecked, so one click turns it on; Deburst is left alone to show that
        // its initial check reaches the choice.
        static_cast<CButton*>(Item(o, IDC_DERAMP))->Click();
        s.EndDialog(IDOK);
    });
    // The hook runs within this call, so the locals it captures by reference are still alive.
    const SheetChoice c = RunImportSheet(p);
    ASSERT_TRUE(ran);
    EXPECT_TRUE(c.ok);
    EXPECT_TRUE(c.deburst);
    EXPECT_TRUE(c.deramp);
    // No subset for IW: the empty window, each measurement whole.
    EXPECT_EQ(c.subset.x, 0);
    EXPECT_EQ(c.subset.y, 0);
    EXPECT_EQ(c.subset.width, 0);
    EXPECT_EQ(c.subset.height, 0);
    // With the sheet closed, the boxes of the list have been carried over to the units of the
    // product passed in.
    EXPECT_TRUE(p.units[0]->GetState());
    EXPECT_FALSE(p.units[1]->GetState());
}

TEST_F(Sheet, AnUncheckedSubsetHandsOverTheEmptyWindow) {
    // Measurements of one product may differ in size: the first one's size would cut the others.
    const struct {
        const char* name;
        int clicks;  // on "Subset"
        bool edit;   // a window typed while it was checked
    } cases[] = {{"untouched", 0, false}, {"checked and unchecked", 2, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto sm = Product("SM", "GRD");
        CPropertyDlg::SetTestHook([&](CPropertyDlg& s) {
            Dlg_prop_main& m = Main(s);
            EXPECT_EQ(Text(m, IDC_WIDTH), "1000");  // the edits still show the image size
            // The two clicks check the box and uncheck it again. The edit comes after the first
            // click, while the box is checked, so there is a real window that the second click
            // must take out of the result.
            for (int i = 0; i < k.clicks; ++i) {
                static_cast<CButton*>(Item(m, IDC_SUBSET))->Click();
                if (i == 0 && k.edit) m.SetDlgItemText(IDC_X, "100");
            }
            // Both cases reach this point with the box off, by not touching it or by clicking
            // twice, and must give the same empty window.
            EXPECT_FALSE(m.IsDlgButtonChecked(IDC_SUBSET));
            s.EndDialog(IDOK);
        });
        const SheetChoice c = RunImportSheet(sm);
        ASSERT_TRUE(c.ok);
        EXPECT_EQ(c.subset.x, 0);
        EXPECT_EQ(c.subset.y, 0);
        EXPECT_EQ(c.subset.width, 0);
        EXPECT_EQ(c.subset.height, 0);
    }
}

TEST_F(Sheet, OtherModesAndCancel) {
    // IW without SLC: the burst boxes need both, so they are off here, while the subset is closed
    // by the mode alone.
    auto grd = Product("IW", "GRD");
    CPropertyDlg::SetTestHook([&](CPropertyDlg& s) {
        EXPECT_FALSE(Output(s).IsDlgButtonChecked(IDC_DEBURST));
        EXPECT_FALSE(Item(Output(s), IDC_DEBURST)->IsWindowEnabled());
        EXPECT_FALSE(Item(Output(s), IDC_DERAMP)->IsWindowEnabled());
        EXPECT_FALSE(Item(Main(s), IDC_SUBSET)->IsWindowEnabled());
        // Changes a box just before Cancel, so that the state read afterwards can tell whether
        // Cancel drops it.
        Output(s).List().SetCheck(0, FALSE);
        s.EndDialog(IDCANCEL);
    });
    EXPECT_FALSE(RunImportSheet(grd).ok);
    EXPECT_FALSE(grd.units[0]->GetState());  // the states follow the boxes after Cancel too

    // A mode other than IW opens the subset, even for the type SLC.
    auto sm = Product("SM", "SLC");
    CPropertyDlg::SetTestHook([&](CPropertyDlg& s) {
        Dlg_prop_main& m = Main(s);
        ASSERT_TRUE(Item(m, IDC_SUBSET)->IsWindowEnabled());
        // The subset is switched on before the edits are filled, as the window is handed over only
        // while the box is checked.
        static_cast<CButton*>(Item(m, IDC_SUBSET))->Click();
        m.SetDlgItemText(IDC_X, "100");
        // The correction happens as the text is set, not at OK: from column 100 a width of 5000 is
        // cut to 1000 - 100 = 900, and the edit shows the new number at once.
        m.SetDlgItemText(IDC_WIDTH, "5000");
        EXPECT_EQ(Text(m, IDC_WIDTH), "900");
        EXPECT_EQ(Text(m, IDC_X), "100");
        s.EndDialog(IDOK);
    });
    const SheetChoice c = RunImportSheet(sm);
    EXPECT_TRUE(c.ok);
    EXPECT_FALSE(c.deburst);
    EXPECT_EQ(c.subset.x, 100);
    EXPECT_EQ(c.subset.width, 900);
    // The height was not edited and keeps the full 800 rows.
    EXPECT_EQ(c.subset.height, 800);
}

TEST_F(Sheet, TheSheetCarriesItsIconTabPicturesAndImageButtons) {
    auto p = Product("SM", "SLC");
    bool ran = false;
    CPropertyDlg::SetTestHook([&](CPropertyDlg& s) {
        ran = true;
        HICON icon = s.GetIcon(TRUE);
        ASSERT_NE(icon, nullptr);
        // One icon serves as both the large and the small icon of the sheet.
        EXPECT_EQ(s.GetIcon(FALSE), icon);
        int w = 0, h = 0;
        ASSERT_TRUE(GetIconSize(icon, w, h));
        EXPECT_GT(w, 0);
        // Ten pictures cover the range of TabImage: 0 to 4 plain, 5 to 9 selected. With fewer, a
        // selected tab would ask for a picture that is not in the list.
        ASSERT_EQ(s.TabImages().GetImageCount(), 10);
        // Compares addresses: the tab control draws from the sheet's own list and not from a copy.
        EXPECT_EQ(s.Tab().GetImageList(), &s.TabImages());
        for (int id : {IDOK, IDHELP, IDCANCEL}) {
            auto* b = static_cast<CButton*>(s.GetDlgItem(id));
            ASSERT_NE(b, nullptr);
            EXPECT_NE(b->GetIcon(), nullptr) << id;
            EXPECT_NE(b->GetHighlightIcon(), nullptr) << id;
            // The highlighted icon must be another one, or the button would look the same in both
            // states.
            EXPECT_NE(b->GetIcon(), b->GetHighlightIcon()) << id;
            EXPECT_EQ(b->GetFaceColor(), s.ButtonFace()) << id;
        }
        s.EndDialog(IDCANCEL);
    });
    RunImportSheet(p);
    EXPECT_TRUE(ran);
}

TEST_F(Sheet, TabImagesFollowTheSelectionOfTheTabControl) {
    TempDir dir;
    auto p = Product("SM", "SLC");
    // Two XML pages and the three fixed ones make five tabs, the XML pages standing between the
    // format table and the output.
    p.xmlPages = {{"manifest", dir.Write("m.xml", "<m/>")}, {"File #1", dir.Write("a.xml", "<a/>")}};
    bool ran = false;
    CPropertyDlg::SetTestHook([&](CPropertyDlg& s) {
        ran = true;
        CTabCtrl& tab = s.Tab();
        ASSERT_EQ(tab.GetItemCount(), 5);
        EXPECT_EQ(std::string(tab.GetItemText(0)), "Main");
        EXPECT_EQ(std::string(tab.GetItemText(2)), "manifest");
        EXPECT_EQ(std::string(tab.GetItemText(4)), "Output");
        // Reads the picture number of each tab from the control itself, so the check covers what
        // was set and not what TabImage would answer.
        const auto images = [&] {
            std::vector<int> v;
            for (int i = 0; i < tab.GetItemCount(); ++i) v.push_back(tab.GetItemImage(i));
            return v;
        };
        // The sheet opens on the first tab, which therefore has 0 + 5.
        EXPECT_EQ(images(), (std::vector<int>{5, 1, 2, 3, 4}));
        // As a click on a tab: the control selects, then tells the sheet.
        const auto choose = [&](int index) {
            // SetCurSel sends no TCN_SELCHANGE in Win32, so the notification is handed to the
            // sheet by hand.
            tab.SetCurSel(index);
            NMHDR hdr{tab.m_hWnd, UINT_PTR(IDC_TAB), TCN_SELCHANGE};
            // Preset to -1 so that a handler which claims the message but leaves the result
            // unwritten is caught.
            LRESULT result = -1;
            EXPECT_TRUE(s.OnNotify(0, reinterpret_cast<LPARAM>(&hdr), &result));
            EXPECT_EQ(result, 0);
        };
        // Tab 0 must fall back from 5 to 0 while tab 2 rises from 2 to 7, so a change of selection
        // touches the pictures of both tabs.
        choose(2);
        EXPECT_EQ(images(), (std::vector<int>{0, 1, 7, 3, 4}));
        EXPECT_EQ(s.ShownPage(), s.Pages()[2].page);
        EXPECT_TRUE(s.Pages()[2].page->IsWindowVisible());
        EXPECT_FALSE(s.Pages()[0].page->IsWindowVisible());
        // Moves on from a tab other than the first, to show that the page left behind is hidden
        // and its picture reset there too.
        choose(4);
        EXPECT_EQ(images(), (std::vector<int>{0, 1, 2, 3, 9}));
        EXPECT_FALSE(s.Pages()[2].page->IsWindowVisible());
        s.EndDialog(IDCANCEL);
    });
    RunImportSheet(p);
    EXPECT_TRUE(ran);
}

TEST_F(Sheet, HelpIsThePageOfTheSheet) {
    TempDir dir;
    auto p = Product("SM", "SLC");
    // Three XML pages bring the sheet to six tabs.
    for (int i = 0; i < 3; ++i)
        p.xmlPages.emplace_back("x" + std::to_string(i), dir.Write("x" + std::to_string(i) + ".xml", "<x/>"));
    for (bool withFile : {false, true}) {
        // A new folder for each round, so the first one really lacks the help page.
        TempDir program;
        const char* page = "Auxiliary Data/Help/Eng/format-properties.html";
        if (withFile) program.Write(page, "<title>help</title>");
        // Has to be set before the sheet opens; the hook then compares against a path in this
        // folder.
        CPropertyDlg::SetProgramFolder(program.Path().string());
        bool ran = false;
        CPropertyDlg::SetTestHook([&](CPropertyDlg& s) {
            ran = true;
            ASSERT_EQ(s.Pages().size(), 6u);
            const std::string file = program.File(page);
            // The expected path is the same with and without the file: HelpFile names where the
            // page belongs and does not tell whether it exists.
            EXPECT_EQ(s.HelpFile(), file);
            // Enabled also without the page: the click tells the user it is missing.
            EXPECT_TRUE(s.GetDlgItem(IDHELP)->IsWindowEnabled());
            s.EndDialog(IDCANCEL);
        });
        RunImportSheet(p);
        EXPECT_TRUE(ran);
    }
}

TEST_F(Sheet, ThePictogramFollowsThePassDirection) {
    // One pass value with the bitmap ids expected in three statics. An id of 0 stands for an empty
    // static: the satellite is drawn at one end of the arrow and the other end stays blank.
    struct Case {
        const char* pass;
        int arrow, upSatellite, downSatellite;
    };
    const Case cases[] = {
        {"Descending", IDB_ARROW_DOWN, 0, IDB_SATELLITE_TURNED},
        {"Ascending", IDB_ARROW_UP, IDB_SATELLITE, 0},
        {"", IDB_ARROW_UP, IDB_SATELLITE, 0},
        {"DESCENDING", IDB_ARROW_UP, IDB_SATELLITE, 0},
    };
    for (const Case& c : cases) {
        auto p = Product("SM", "SLC");
        p.pass = c.pass;
        bool ran = false;
        CPropertyDlg::SetTestHook([&](CPropertyDlg& s) {
            ran = true;
            Dlg_prop_main& m = Main(s);
            const auto shown = [&](int staticId) -> HBITMAP {
                return static_cast<CStatic*>(Item(m, staticId))->GetBitmap();
            };
            // Turns an id into the handle the page holds for it, and id 0 into null, so that an
            // empty static can be compared like a filled one.
            const auto bitmap = [&](int id) -> HBITMAP {
                const CBitmap* b = id ? m.PictogramBitmap(id) : nullptr;
                return b ? b->GetSafeHandle() : nullptr;
            };
            // Without this check a page that loaded no pictures would pass, since null would equal
            // null in the comparisons below.
            ASSERT_NE(bitmap(IDB_ARROW_UP), nullptr);
            EXPECT_EQ(shown(IDC_PICT_UP), bitmap(c.arrow)) << c.pass;
            EXPECT_EQ(shown(IDC_PICT_SAT_UP), bitmap(c.upSatellite)) << c.pass;
            EXPECT_EQ(shown(IDC_PICT_SAT_DOWN), bitmap(c.downSatellite)) << c.pass;
            EXPECT_EQ(shown(IDC_PICT_LOOK), bitmap(IDB_ARROW_RIGHT)) << c.pass;
            EXPECT_EQ(shown(IDC_PICT_ANTENNA), bitmap(IDB_ANTENNA)) << c.pass;
            EXPECT_EQ(shown(IDC_PICT_SPARE), nullptr) << c.pass;
            // Below the pictogram, the picture of the satellite at the size of its place.
            auto* picture = static_cast<CStatic*>(Item(m, IDB_PRODUCT));
            const auto* product =
                static_cast<const CBitmap*>(CGdiObject::FromHandle(picture->GetBitmap()));
            // Checked before use, as the size is read through this pointer.
            ASSERT_NE(product, nullptr);
            CRect place;
            picture->GetClientRect(&place);
            EXPECT_EQ(product->GetBitmapDimension(), CSize(place.Width(), place.Height()));
            // The white ground of every part is the button face now.
            const COLORREF face = GetSysColor(COLOR_BTNFACE);
            // Walks the ids as a range, so they must stay consecutive. An id added between these
            // two must have a bitmap on the page, or the loop fails at it.
            for (int id = IDB_ARROW_UP; id <= IDB_ANTENNA_TURNED; ++id) {
                const CBitmap* b = m.PictogramBitmap(id);
                ASSERT_NE(b, nullptr) << id;
                // Opposite corners are sampled because they belong to the ground of each part and
                // not to its drawing.
                EXPECT_EQ(b->GetPixel(0, 0), face) << id;
                const CSize size = b->GetBitmapDimension();
                EXPECT_EQ(b->GetPixel(size.cx - 1, size.cy - 1), face) << id;
            }
            s.EndDialog(IDCANCEL);
        });
        RunImportSheet(p);
        EXPECT_TRUE(ran) << c.pass;
    }
}

TEST_F(Sheet, TheProjectionOfTheProductDecidesCornerRecalculation) {
    // Builds the smallest document that has the projection element at its full path below
    // level1Product.
    const auto xml = [](const char* projection) {
        return std::string("<level1Product><productInfo><productVariantInfo><projection>") +
               projection + "</projection></productVariantInfo></productInfo></level1Product>";
    };
    struct Case {
        std::string content;
        bool enabled;
    };
    // The word is matched without regard to case. An element that is present but empty disables
    // the box, while a missing element or an empty file leaves it enabled.
    const Case cases[] = {
        {xml("slantrange"), true},
        {xml("SLANTRANGE"), true},
        {xml("GROUNDRANGE"), false},
        {xml(""), false},
        {"<level1Product><productInfo/></level1Product>", true},  // no element: as the template
        {"", true},                                                  // empty file
    };
    TempDir dir;
    for (const Case& c : cases) {
        auto p = Product("SM", "SLC");
        // The projection is read from the file named by manifestPath, so the content of the case
        // goes there.
        p.manifestPath = dir.Write("product.xml", c.content);
        SheetOptions o;
        o.showRecalculate = true;
        o.showBurstBoxes = false;
        bool ran = false;
        CPropertyDlg::SetTestHook([&](CPropertyDlg& s) {
            ran = true;
            Dlg_prop_out& out = Output(s);
            // The output page must be the shown one, or its controls would count as hidden
            // whatever the options say.
            s.SelectTab(int(s.Pages().size()) - 1);
            EXPECT_TRUE(Item(out, IDC_RECALC)->IsWindowVisible());
            EXPECT_EQ(Item(out, IDC_RECALC)->IsWindowEnabled() != FALSE, c.enabled) << c.content;
            EXPECT_FALSE(Item(out, IDC_DEBURST)->IsWindowVisible());
            EXPECT_FALSE(Item(out, IDC_DERAMP)->IsWindowVisible());
            EXPECT_FALSE(Item(out, IDC_MERGE)->IsWindowVisible());
            // The box starts unchecked, so an enabled one is clicked once and ends true, while a
            // disabled one stays false. The choice can therefore be compared directly with
            // c.enabled.
            if (c.enabled) static_cast<CButton*>(Item(out, IDC_RECALC))->Click();
            s.EndDialog(IDOK);
        });
        const SheetChoice choice = RunImportSheet(p, o);
        EXPECT_TRUE(ran);
        EXPECT_EQ(choice.recalculateCorners, c.enabled) << c.content;
    }
    // A product type that cannot have its corners recalculated: off whatever the projection.
    auto p = Product("SM", "ORG");
    // This projection enables the box in the cases above, so a disabled box here can come only
    // from recalculateEnabled.
    p.manifestPath = dir.Write("product.xml", xml("SLANTRANGE"));
    SheetOptions o;
    o.showRecalculate = true;
    o.recalculateEnabled = false;
    CPropertyDlg::SetTestHook([&](CPropertyDlg& s) {
        EXPECT_FALSE(Item(Output(s), IDC_RECALC)->IsWindowEnabled());
        EXPECT_FALSE(Output(s).IsDlgButtonChecked(IDC_RECALC));
        s.EndDialog(IDOK);
    });
    EXPECT_FALSE(RunImportSheet(p, o).recalculateCorners);
}

TEST_F(Sheet, DraggingThePreviewSelectionWritesTheEdits) {
    auto p = Product("SM", "SLC");
    bool ran = false;
    CPropertyDlg::SetTestHook([&](CPropertyDlg& s) {
        ran = true;
        Dlg_prop_main& m = Main(s);
        // The selection exists only while the subset is on; the edits then give it 200 x 100 at
        // the origin.
        static_cast<CButton*>(Item(m, IDC_SUBSET))->Click();
        m.SetDlgItemText(IDC_WIDTH, "200");
        m.SetDlgItemText(IDC_HEIGHT, "100");
        CFramePreview& f = m.Preview();
        const CRect mapped = f.MappedSelection();
        // A selection that maps to an empty rectangle would have no point inside to press on.
        ASSERT_FALSE(mapped.IsRectEmpty());
        // One pixel in from the corner, so that the press hits the selection and starts a drag.
        const CPoint inside(mapped.left + 1, mapped.top + 1);
        f.OnLButtonDown(MK_LBUTTON, inside);
        ASSERT_TRUE(f.IsDragging());
        f.OnMouseMove(MK_LBUTTON, CPoint(inside.x + 5000, inside.y + 5000));  // far past the corner
        // The selection keeps its size and stops at the far corner: 1000 - 200 = 800 and 800 - 100
        // = 700.
        EXPECT_EQ(f.GetSelection(), CRect(800, 700, 1000, 800));
        EXPECT_EQ(Text(m, IDC_X), "800");
        EXPECT_EQ(Text(m, IDC_Y), "700");
        EXPECT_EQ(Text(m, IDC_WIDTH), "200");
        // Same button press, now far past the opposite corner: the origin stops at 0 and the size
        // is again kept.
        f.OnMouseMove(MK_LBUTTON, CPoint(inside.x - 5000, inside.y - 5000));
        EXPECT_EQ(f.GetSelection(), CRect(0, 0, 200, 100));
        EXPECT_EQ(Text(m, IDC_X), "0");
        f.OnLButtonUp(0, inside);
        EXPECT_FALSE(f.IsDragging());
        f.OnMouseMove(0, CPoint(inside.x + 50, inside.y));  // no drag: nothing moves
        EXPECT_EQ(f.GetSelection(), CRect(0, 0, 200, 100));
        s.EndDialog(IDOK);
    });
    const SheetChoice c = RunImportSheet(p);
    EXPECT_TRUE(ran);
    // The window handed over is where the drag ended. The move after the button was released has
    // not shifted it.
    EXPECT_EQ(c.subset.x, 0);
    EXPECT_EQ(c.subset.width, 200);
    EXPECT_EQ(c.subset.height, 100);
}

namespace {

// Paints the main page's preview control into a 300 x 160 bitmap over a grey background.
struct Painted {
    CBitmap bmp;  // outlives the DC it is selected into
    CDC dc;
    // Draws once, at construction, so an object shows the control as it was at that moment; a
    // later change needs a new Painted.
    explicit Painted(CFramePreview& f) {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateCompatibleBitmap(&dc, 300, 160);
        dc.SelectObject(&bmp);
        // A colour the preview does not use, so a pixel that still has it was not painted.
        dc.FillSolidRect(0, 0, 300, 160, RGB(1, 2, 3));
        f.Draw(dc, 300, 160);
    }
    COLORREF At(int x, int y) const { return dc.GetPixel(x, y); }
};

constexpr COLORREF kWhite = RGB(255, 255, 255);

}  // namespace

TEST_F(Sheet, PreviewPaintsThePictureTopRowFirstAndTheSelectionOverIt) {
    // 1000 x 800 image in 300 x 160: scale 0.2, frame 200 x 160 at x 50.
    auto p = Product("SM", "SLC");
    p.previewWidth = 2;
    p.previewHeight = 2;
    // Each pixel is stored as blue, green, red, so 0, 0, 255 is red. The rows are given without
    // padding, six bytes each.
    p.preview = {0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 0, 0};  // red row above a blue one
    bool ran = false;
    CPropertyDlg::SetTestHook([&](CPropertyDlg& s) {
        ran = true;
        Dlg_prop_main& m = Main(s);
        CFramePreview& frame = m.Preview();
        EXPECT_EQ(Item(m, IDC_PREVIEW), &frame);
        {
            // Column 10 lies left of the frame and keeps the background. Row 30 is in the upper
            // half of the 160 rows and row 130 in the lower, which shows that the picture is not
            // upside down.
            Painted none(frame);  // no subset yet: the picture alone
            EXPECT_EQ(none.At(10, 80), RGB(1, 2, 3));
            EXPECT_EQ(none.At(100, 30), RGB(255, 0, 0));
            EXPECT_EQ(none.At(100, 130), RGB(0, 0, 255));
        }
        static_cast<CButton*>(Item(m, IDC_SUBSET))->Click();
        m.SetDlgItemText(IDC_X, "100");
        m.SetDlgItemText(IDC_Y, "100");
        m.SetDlgItemText(IDC_WIDTH, "400");
        m.SetDlgItemText(IDC_HEIGHT, "200");
        // Right and bottom are exclusive: 100 + 400 = 500 and 100 + 200 = 300.
        EXPECT_EQ(frame.GetSelection(), CRect(100, 100, 500, 300));
        // Scaled by 0.2 and moved by 50: 50 + 100 * 0.2 = 70 on the left and 50 + 500 * 0.2 = 150
        // on the right.
        Painted sel(frame);  // selection at client (70, 20) - (150, 60)
        // A corner and a point on each side. The exclusive edges 150 and 60 put the last drawn
        // column at 149 and the last row at 59.
        for (auto [x, y] : {std::pair{70, 20}, {110, 20}, {149, 40}, {110, 59}, {70, 40}})
            EXPECT_EQ(sel.At(x, y), kWhite) << x << "," << y;
        // At column 100 the diagonals pass near rows 35 and 45, so row 30 is clear of both.
        EXPECT_EQ(sel.At(100, 30), RGB(255, 0, 0));  // inside, off the diagonals: not filled
        EXPECT_EQ(sel.At(200, 130), RGB(0, 0, 255));
        int diagonal = 0;  // the diagonals cross at the centre
        // Looks at the 3 x 3 pixels around the centre, because rounding may put the crossing one
        // pixel aside.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) diagonal += sel.At(110 + dx, 40 + dy) == kWhite;
        EXPECT_GT(diagonal, 0);
        s.EndDialog(IDCANCEL);
    });
    RunImportSheet(p);
    EXPECT_TRUE(ran);
}

TEST_F(Sheet, WithoutAPictureTheFrameAndTheSelectionAreWhite) {
    auto p = Product("SM", "SLC");
    bool ran = false;
    CPropertyDlg::SetTestHook([&](CPropertyDlg& s) {
        ran = true;
        Dlg_prop_main& m = Main(s);
        CFramePreview& frame = m.Preview();
        EXPECT_FALSE(frame.HasPicture());
        static_cast<CButton*>(Item(m, IDC_SUBSET))->Click();
        // Gives the selection a right edge inside the frame, so a selection line in any other
        // colour would show up in the count below.
        m.SetDlgItemText(IDC_WIDTH, "500");
        Painted sel(frame);
        EXPECT_EQ(sel.At(10, 80), RGB(1, 2, 3));
        // The frame ends before column 250, so 251 is already outside it on the right.
        EXPECT_EQ(sel.At(251, 80), RGB(1, 2, 3));
        // Frame (50, 0) - (250, 160); nothing in it is other than white: no hatch, no black pen.
        int other = 0;
        // Checks every pixel of the frame, since a thin line or a hatch could slip between a few
        // samples.
        for (int y = 0; y < 160; ++y)
            for (int x = 50; x < 250; ++x) other += sel.At(x, y) != kWhite;
        EXPECT_EQ(other, 0);
        s.EndDialog(IDCANCEL);
    });
    RunImportSheet(p);
    EXPECT_TRUE(ran);
}

TEST_F(Sheet, TableRowsArePaintedOnTheirColours) {
    CPropList page;
    ASSERT_TRUE(page.Create());
    // A row without a value is painted as a heading, the next one with the colour of a value row.
    page.AddRow("Product", nullptr);
    page.AddRow("Mission", "S1A");
    CGridEdit& grid = page.Grid();
    CRect client;
    grid.GetClientRect(&client);
    CDC dc;
    CBitmap bmp;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dc, client.Width(), client.Height()));
    dc.SelectObject(&bmp);
    ASSERT_TRUE(grid.PrintClient(&dc));
    int heading = -1, valued = -1;
    for (int y = 0; y < client.Height(); ++y) {
        // Samples one column from top to bottom and keeps the first row where each colour appears.
        const COLORREF c = dc.GetPixel(160, y);
        if (c == kRowHeadingColour && heading < 0) heading = y;
        if (c == kRowValueColour && valued < 0) valued = y;
    }
    // bmp is declared after dc and so is destroyed first; it has to leave the DC before that.
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
    EXPECT_GE(heading, 0);
    // Also proves the order: the heading was added first and must be painted higher.
    EXPECT_GT(valued, heading);
    page.DestroyWindow();
}

TEST_F(Sheet, TreePageGroupsWideElementsByTwoThousand) {
    TempDir dir;
    std::string xml = "<r a=\"1\">";
    // 4500 children fill two groups of 2000 and leave 500 for a third, so the nesting of groups is
    // tested twice.
    for (int i = 0; i < 4500; ++i) xml += "<e>" + std::to_string(i) + "</e>";
    xml += "</r>";
    auto p = Product("SM", "SLC");
    p.xmlPages = {{"wide.xml", dir.Write("wide.xml", xml)}, {"missing.xml", dir.File("none.xml")}};
    bool ran = false;
    CPropertyDlg::SetTestHook([&](CPropertyDlg& s) {
        ran = true;
        // The page of the missing file counts as well: three fixed pages and two XML pages.
        ASSERT_EQ(s.Pages().size(), 5u);
        s.SelectTab(2);
        auto* page = dynamic_cast<CDlgTreeXML*>(s.Pages()[2].page);
        ASSERT_NE(page, nullptr);
        CTreeCtrl* tree = &page->Tree();
        // Collects the labels of the direct children only; deeper groups are reached by calling it
        // again on a group.
        auto children = [&](HTREEITEM parent) {
            std::vector<std::string> out;
            for (HTREEITEM c = tree->GetChildItem(parent); c; c = tree->GetNextSiblingItem(c))
                out.emplace_back(static_cast<const char*>(tree->GetItemText(c)));
            return out;
        };
        // Counts from zero and returns null when there are fewer children.
        auto nth = [&](HTREEITEM parent, size_t n) {
            HTREEITEM c = tree->GetChildItem(parent);
            while (c && n--) c = tree->GetNextSiblingItem(c);
            return c;
        };
        const HTREEITEM root = tree->GetRootItem();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(std::string(tree->GetItemText(root)), "r");
        const auto top = children(root);
        ASSERT_EQ(top.size(), 2002u);  // the attribute, children 0-1999, the group for 2000
        EXPECT_EQ(top[0], "a = 1");
        EXPECT_EQ(top[1], "e->0");
        EXPECT_EQ(top[2000], "e->1999");
        EXPECT_EQ(top[2001], "...>=2000");
        // Index 0 is the attribute and 1 to 2000 are the elements, which puts the group at 2001.
        const HTREEITEM g2000 = nth(root, 2001);
        const auto second = children(g2000);
        // 2000 elements and one more group: a group holds the next one inside itself, so the
        // groups are not siblings under the root.
        ASSERT_EQ(second.size(), 2001u);
        EXPECT_EQ(second[0], "e->2000");
        EXPECT_EQ(second[2000], "...>=4000");
        // A group has no attribute in front, so its nested group is at index 2000 and not 2001.
        const auto third = children(nth(g2000, 2000));
        ASSERT_EQ(third.size(), 500u);
        EXPECT_EQ(third.back(), "e->4499");
        // A file that cannot be opened leaves its page empty.
        EXPECT_EQ(static_cast<CDlgTreeXML*>(s.Pages()[3].page)->Tree().GetRootItem(), nullptr);
        s.EndDialog(IDCANCEL);
    });
    RunImportSheet(p);
    EXPECT_TRUE(ran);
}

TEST_F(Sheet, TreeLoadingAnswersWhatWentWrong) {
    TempDir dir;
    CDlgTreeXML page;
    ASSERT_TRUE(page.Create());
    // The answers are 1 for a file that cannot be opened, 2 for an empty one and 0 once text was
    // read.
    EXPECT_EQ(page.LoadFile(dir.File("absent.xml")), 1);
    EXPECT_EQ(page.LoadFile(dir.Write("empty.xml", "")), 2);
    EXPECT_EQ(page.LoadFile(dir.Write("good.xml", "<g><h>1</h></g>")), 0);
    ASSERT_NE(page.Tree().GetRootItem(), nullptr);
    EXPECT_EQ(std::string(page.Tree().GetItemText(page.Tree().GetRootItem())), "g");
    // Text that does not parse leaves the tree as it was.
    EXPECT_EQ(page.LoadFile(dir.Write("bad.xml", "<a><b></a>")), 0);
    EXPECT_EQ(std::string(page.Tree().GetItemText(page.Tree().GetRootItem())), "g");
    EXPECT_EQ(page.LoadFile(dir.Write("next.xml", "<n/>")), 0);  // a new file replaces the tree
    EXPECT_EQ(std::string(page.Tree().GetItemText(page.Tree().GetRootItem())), "n");
    // Without a sibling there is a single root: the old tree was removed and not merely joined by
    // the new one.
    EXPECT_EQ(page.Tree().GetNextSiblingItem(page.Tree().GetRootItem()), nullptr);
    page.DestroyWindow();
}

// The pages read their XML files as inputs: a FIFO named as an XML page's file or as the
// product's manifest is refused without being waited on.
TEST_F(Sheet, AFifoForAnXmlFileIsNotWaitedOn) {
    TempDir dir;
    const std::string fifo = dir.File("manifest.safe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for reading normally blocks until a writer opens it, so the watchdog is in
    // place before the first page touches the path.
    FifoWatchdog watchdog(fifo);
    CDlgTreeXML tree;
    ASSERT_TRUE(tree.Create());
    // The same answer as for a file that does not exist.
    EXPECT_EQ(tree.LoadFile(fifo), 1);
    EXPECT_EQ(tree.Tree().GetRootItem(), nullptr);
    tree.DestroyWindow();
    Dlg_prop_out out;
    // Corner recalculation depends on the projection in the XML file, which gives this page a
    // reason to read it. Both settings are made before Create.
    out.ShowRecalculate(true);
    out.SetXmlFile(fifo);
    ASSERT_TRUE(out.Create());
    out.DestroyWindow();
    EXPECT_FALSE(watchdog.Stop()) << "a page waited on the FIFO";
}

namespace {
// Kept outside the pages, since it is read after they have been deleted.
std::vector<std::string> g_deleted;
// A tree page that records its own deletion and whether its window still existed then.
class LoggedPage : public CDlgTreeXML {
public:
    explicit LoggedPage(std::string n) : name(std::move(n)) {}
    // A derived destructor runs before that of its base, so m_hWnd still shows what the sheet
    // left. The plain names expected below therefore also say that the windows were destroyed
    // first.
    ~LoggedPage() override { g_deleted.push_back(name + (m_hWnd ? " with window" : "")); }
    std::string name;
};
}  // namespace

TEST_F(Sheet, TheSheetDeletesItsPagesInListOrder) {
    // The log is global and would otherwise carry over when the test is repeated in one process.
    g_deleted.clear();
    {
        SheetPageListB pages;
        for (const char* n : {"one", "two", "three"}) {
            // Created with new and not deleted here, because the sheet takes the pages over and
            // deletes them.
            auto* p = new LoggedPage(n);
            ASSERT_TRUE(p->Create());
            pages.push_back({n, p});
        }
        // An entry without a page must be passed over, both while the sheet runs and when it
        // deletes its pages.
        pages.push_back({"never made", nullptr});
        CPropertyDlg sheet(pages);
        CPropertyDlg::SetTestHook([](CPropertyDlg& s) { s.EndDialog(IDCANCEL); });
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
        // Closing the dialog deletes nothing; the pages stay usable until the sheet object itself
        // ends with this block.
        EXPECT_TRUE(g_deleted.empty());
    }
    EXPECT_EQ(g_deleted, (std::vector<std::string>{"one", "two", "three"}));
}

// The main page laid out in both languages: each text fits its control ("Фрагмент" was cut)
// and no two controls cover each other.
TEST_F(Sheet, TheMainPageFitsItsTextsInBothLanguages) {
    // The Windows language ids of English and Russian.
    for (const char* lang : {"1033", "1049"}) {
        SCOPED_TRACE(lang);
        // Set before the sheet is built, so that its texts come up in this language.
        setenv("DARUR_LANG", lang, 1);
        // Not empty at first, so that a sheet which never ran the hook fails the comparison with
        // an empty result.
        std::string faults = "no sheet";
        CPropertyDlg::SetTestHook([&](CPropertyDlg& s) {
            faults = dialog_layout::CheckAndShoot(Main(s), std::string("frontb_main_") + lang);
            s.EndDialog(IDCANCEL);
        });
        auto sm = Product("SM", "GRD");
        RunImportSheet(sm);
        EXPECT_EQ(faults, "");
    }
    // The environment belongs to the whole process, so English is set again for the tests that
    // follow.
    setenv("DARUR_LANG", "1033", 1);
}
