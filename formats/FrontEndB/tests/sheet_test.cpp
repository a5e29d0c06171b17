// The import sheet: page rules and the sheet driven offscreen by control id.
#include <gtest/gtest.h>

#include "ImportPagesB.h"
#include "TempDir.h"
#include "plat/ui/app.h"
#include "plat/ui/messages.h"

using namespace frontb;

namespace {

class FakeUnit : public sentinel::IOutputUnit {
public:
    explicit FakeUnit(std::string n) : name(std::move(n)) {}
    std::string GetName() const override { return name; }
    std::string GetFileName() const override { return "/out/" + name + ".rdp"; }
    bool GetState() const override { return state; }
    void SetState(int s) override { state = s != 0; }
    void SetDeburst(int) override {}
    void SetDeramp(int) override {}
    bool Convert(const GeoTiffSubset&, CMeterInfoBase*) override { return true; }
    std::string name;
    bool state = true;
};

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

class Sheet : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    void TearDown() override { ImportSheet::SetTestHook({}); }
};

CWnd* Item(CPropertyPage& page, int id) { return page.GetDlgItem(id); }

}  // namespace

TEST(SheetRules, WindowEditsAreCutToTheImage) {
    Window w = ClampWindow({100, 0, 5000, 10}, 1000, 800);
    EXPECT_EQ(w.x, 100);
    EXPECT_EQ(w.width, 900);
    w = ClampWindow({1200, 900, 10, 10}, 1000, 800);
    EXPECT_EQ(w.x, 999);
    EXPECT_EQ(w.y, 799);
    EXPECT_EQ(w.width, 1);
    w = ClampWindow({-5, 3, 0, 0}, 1000, 800);  // negative and empty values are corrected too
    EXPECT_EQ(w.x, 0);
    EXPECT_EQ(w.width, 1);
}

TEST(SheetRules, PictogramTabImagesAndHelpTopics) {
    EXPECT_EQ(PictogramFor("Descending").arrowBitmap, 28108);
    EXPECT_EQ(PictogramFor("Descending").satelliteStatic, IDC_PICT_SAT_DOWN);
    for (const char* other : {"Ascending", "", "descending"}) {
        EXPECT_EQ(PictogramFor(other).arrowBitmap, 28107) << other;
        EXPECT_EQ(PictogramFor(other).satelliteStatic, IDC_PICT_SAT_UP) << other;
    }
    // Five tabs with the third selected: 0, 1, 7, 3, 4; the last selected: 0, 1, 2, 3, 9.
    std::vector<int> a, b;
    for (int p = 0; p < 5; ++p) a.push_back(TabImage(p, 5, p == 2));
    for (int p = 0; p < 5; ++p) b.push_back(TabImage(p, 5, p == 4));
    EXPECT_EQ(a, (std::vector<int>{0, 1, 7, 3, 4}));
    EXPECT_EQ(b, (std::vector<int>{0, 1, 2, 3, 9}));
    EXPECT_EQ(TabImage(2, 3, false), 4);
    EXPECT_EQ(HelpTopic(3, 6), "/Sentinel-1_FileNTab.htm");
    EXPECT_EQ(HelpTopic(5, 6), "/Sentinel-1_OutputTab.htm");
    EXPECT_EQ(HelpTopic(2, 6), "/Sentinel-1_SAFEFileTab.htm");
    EXPECT_EQ(HelpTopic(-1, 6), "");
}

TEST(SheetRules, PreviewRowsArePaddedToFourBytes) {
    std::vector<uint8_t> bgr(5 * 2 * 3);
    for (size_t i = 0; i < bgr.size(); ++i) bgr[i] = uint8_t(i + 1);
    const auto buf = PreviewBuffer(bgr, 5, 2);
    ASSERT_EQ(buf.size(), 32u);  // 15 bytes padded to 16, two rows
    EXPECT_EQ(buf[15], 0);
    EXPECT_EQ(buf[16], 16);
    EXPECT_TRUE(PreviewBuffer(bgr, 6, 2).empty());  // fewer bytes than the size needs
}

TEST_F(Sheet, IwSlcOffersDeburstCheckedAndDerampUnchecked) {
    auto p = Product("IW", "SLC");
    bool ran = false;
    ImportSheet::SetTestHook([&](ImportSheet& s) {
        ran = true;
        EXPECT_FALSE(Item(s.Main(), IDC_SUBSET)->IsWindowEnabled());
        s.SetActivePage(s.GetPageCount() - 1);
        OutputPage& o = s.Output();
        EXPECT_TRUE(o.IsDlgButtonChecked(IDC_DEBURST));
        EXPECT_TRUE(Item(o, IDC_DEBURST)->IsWindowEnabled());
        EXPECT_FALSE(o.IsDlgButtonChecked(IDC_DERAMP));
        EXPECT_TRUE(Item(o, IDC_DERAMP)->IsWindowEnabled());
        EXPECT_FALSE(Item(o, IDC_MERGE)->IsWindowVisible());
        EXPECT_FALSE(Item(o, IDC_RECALC)->IsWindowVisible());
        auto* list = static_cast<CListCtrl*>(Item(o, IDC_UNITS));
        ASSERT_EQ(list->GetItemCount(), 2);
        EXPECT_EQ(std::string(list->GetItemText(0, 0)), "a -> \"/out/a.rdp\"");
        list->SetCheck(1, FALSE);
        static_cast<CButton*>(Item(o, IDC_DERAMP))->Click();
        s.EndDialog(IDOK);
    });
    const SheetChoice c = RunImportSheet(p);
    ASSERT_TRUE(ran);
    EXPECT_TRUE(c.ok);
    EXPECT_TRUE(c.deburst);
    EXPECT_TRUE(c.deramp);
    EXPECT_EQ(c.subset.width, 1000);
    EXPECT_TRUE(p.units[0]->GetState());
    EXPECT_FALSE(p.units[1]->GetState());
}

TEST_F(Sheet, OtherModesAndCancel) {
    auto grd = Product("IW", "GRD");
    ImportSheet::SetTestHook([&](ImportSheet& s) {
        s.SetActivePage(s.GetPageCount() - 1);
        EXPECT_FALSE(s.Output().IsDlgButtonChecked(IDC_DEBURST));
        EXPECT_FALSE(Item(s.Output(), IDC_DEBURST)->IsWindowEnabled());
        EXPECT_FALSE(Item(s.Output(), IDC_DERAMP)->IsWindowEnabled());
        EXPECT_FALSE(Item(s.Main(), IDC_SUBSET)->IsWindowEnabled());
        s.EndDialog(IDCANCEL);
    });
    EXPECT_FALSE(RunImportSheet(grd).ok);

    auto sm = Product("SM", "SLC");
    ImportSheet::SetTestHook([&](ImportSheet& s) {
        MainPage& m = s.Main();
        ASSERT_TRUE(Item(m, IDC_SUBSET)->IsWindowEnabled());
        static_cast<CButton*>(Item(m, IDC_SUBSET))->Click();
        m.SetDlgItemText(IDC_X, "100");
        m.SetDlgItemText(IDC_WIDTH, "5000");
        CString w;
        m.GetDlgItemText(IDC_WIDTH, w);
        EXPECT_STREQ(static_cast<const char*>(w), "900");
        s.EndDialog(IDOK);
    });
    const SheetChoice c = RunImportSheet(sm);
    EXPECT_TRUE(c.ok);
    EXPECT_FALSE(c.deburst);
    EXPECT_EQ(c.subset.x, 100);
    EXPECT_EQ(c.subset.width, 900);
}

namespace {

// Paints the main page's preview control into a 300 x 160 bitmap over a grey background.
struct Painted {
    CBitmap bmp;  // outlives the DC it is selected into
    CDC dc;
    explicit Painted(PreviewFrame& f) {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateCompatibleBitmap(&dc, 300, 160);
        dc.SelectObject(&bmp);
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
    p.preview = {0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 0, 0};  // red row above a blue one
    bool ran = false;
    ImportSheet::SetTestHook([&](ImportSheet& s) {
        ran = true;
        MainPage& m = s.Main();
        auto* frame = dynamic_cast<PreviewFrame*>(Item(m, IDC_PREVIEW));
        ASSERT_NE(frame, nullptr);
        {
            Painted none(*frame);  // no subset yet: the picture alone
            EXPECT_EQ(none.At(10, 80), RGB(1, 2, 3));
            EXPECT_EQ(none.At(100, 30), RGB(255, 0, 0));
            EXPECT_EQ(none.At(100, 130), RGB(0, 0, 255));
        }
        static_cast<CButton*>(Item(m, IDC_SUBSET))->Click();
        m.SetDlgItemText(IDC_X, "100");
        m.SetDlgItemText(IDC_Y, "100");
        m.SetDlgItemText(IDC_WIDTH, "400");
        m.SetDlgItemText(IDC_HEIGHT, "200");
        EXPECT_EQ(frame->GetSelection(), CRect(100, 100, 500, 300));
        Painted sel(*frame);  // selection at client (70, 20) - (150, 60)
        for (auto [x, y] : {std::pair{70, 20}, {110, 20}, {149, 40}, {110, 59}, {70, 40}})
            EXPECT_EQ(sel.At(x, y), kWhite) << x << "," << y;
        EXPECT_EQ(sel.At(100, 30), RGB(255, 0, 0));  // inside, off the diagonals: not filled
        EXPECT_EQ(sel.At(200, 130), RGB(0, 0, 255));
        int diagonal = 0;  // the diagonals cross at the centre
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) diagonal += sel.At(110 + dx, 40 + dy) == kWhite;
        EXPECT_GT(diagonal, 0);
        s.EndDialog(IDCANCEL);
    });
    RunImportSheet(p);
    EXPECT_TRUE(ran);
}

TEST_F(Sheet, PreviewWithoutPictureIsWhiteAndTheSelectionIsNotHatched) {
    auto p = Product("SM", "SLC");
    ImportSheet::SetTestHook([&](ImportSheet& s) {
        MainPage& m = s.Main();
        auto* frame = dynamic_cast<PreviewFrame*>(Item(m, IDC_PREVIEW));
        ASSERT_NE(frame, nullptr);
        EXPECT_FALSE(frame->HasPicture());
        static_cast<CButton*>(Item(m, IDC_SUBSET))->Click();
        m.SetDlgItemText(IDC_WIDTH, "500");
        Painted sel(*frame);
        EXPECT_EQ(sel.At(10, 80), RGB(1, 2, 3));
        for (auto [x, y] : {std::pair{60, 10}, {100, 30}, {200, 150}}) EXPECT_EQ(sel.At(x, y), kWhite);
        s.EndDialog(IDCANCEL);
    });
    RunImportSheet(p);
}

TEST_F(Sheet, TreePageGroupsWideElementsByTwoThousand) {
    TempDir dir;
    std::string xml = "<r a=\"1\">";
    for (int i = 0; i < 4500; ++i) xml += "<e>" + std::to_string(i) + "</e>";
    xml += "</r>";
    auto p = Product("SM", "SLC");
    p.xmlPages = {{"wide.xml", dir.Write("wide.xml", xml)}, {"missing.xml", dir.File("none.xml")}};
    bool ran = false;
    ImportSheet::SetTestHook([&](ImportSheet& s) {
        ran = true;
        ASSERT_EQ(s.GetPageCount(), 5);
        s.SetActivePage(2);
        auto* tree = static_cast<CTreeCtrl*>(s.GetPage(2)->GetDlgItem(IDC_TREE));
        ASSERT_NE(tree, nullptr);
        auto children = [&](HTREEITEM parent) {
            std::vector<std::string> out;
            for (HTREEITEM c = tree->GetChildItem(parent); c; c = tree->GetNextSiblingItem(c))
                out.emplace_back(static_cast<const char*>(tree->GetItemText(c)));
            return out;
        };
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
        const HTREEITEM g2000 = nth(root, 2001);
        const auto second = children(g2000);
        ASSERT_EQ(second.size(), 2001u);
        EXPECT_EQ(second[0], "e->2000");
        EXPECT_EQ(second[2000], "...>=4000");
        const auto third = children(nth(g2000, 2000));
        ASSERT_EQ(third.size(), 500u);
        EXPECT_EQ(third.back(), "e->4499");
        // A file that cannot be opened leaves its page empty.
        s.SetActivePage(3);
        EXPECT_EQ(static_cast<CTreeCtrl*>(s.GetPage(3)->GetDlgItem(IDC_TREE))->GetRootItem(), nullptr);
        s.EndDialog(IDCANCEL);
    });
    RunImportSheet(p);
    EXPECT_TRUE(ran);
}
