#include "BXMLElement.h"
#include "BXMLText.h"
#include "fixtures.h"
#include "plat/module.h"

using namespace fea_test;

namespace {

class Pages : public GuiTest {};

// The main page of a 100 x 50 image, created as command 13 creates it.
class MainPage : public Pages {
protected:
    void SetUp() override {
        ASSERT_TRUE(page.Create());
        check = dynamic_cast<CButton*>(page.GetDlgItem(27830));
        ASSERT_NE(check, nullptr);
    }
    void TearDown() override { page.DestroyWindow(); }
    void Type(int id, const char* text) { page.SetDlgItemText(id, text); }
    std::vector<int> Values() {
        int x, y, w, h;
        page.GetSubset(x, y, w, h);
        return {x, y, w, h};
    }
    std::vector<int> Shown() {
        std::vector<int> v;
        for (int id : {27826, 27827, 27828, 27829})
            v.push_back(static_cast<int>(page.GetDlgItemInt(id, nullptr, TRUE)));
        return v;
    }
    Dlg_prop_main page{100, 50};
    CButton* check = nullptr;
};

TEST_F(MainPage, StartsWithTheWholeImageAndDisabledEdits) {
    EXPECT_EQ(Values(), (std::vector<int>{0, 0, 100, 50}));
    EXPECT_EQ(Shown(), (std::vector<int>{0, 0, 100, 50}));
    EXPECT_FALSE(page.GetDlgItem(27826)->IsWindowEnabled());
    EXPECT_TRUE(page.Preview().GetSelection().IsRectEmpty());
    auto* spin = dynamic_cast<CSpinButtonCtrl32*>(page.GetDlgItem(27820));
    ASSERT_NE(spin, nullptr);
    int lo = 0, hi = 0;
    spin->GetRange32(lo, hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 100);
}

TEST_F(MainPage, EditsAreClampedIntoTheImage) {
    check->Click();
    EXPECT_TRUE(page.GetDlgItem(27826)->IsWindowEnabled());
    struct Case {
        int id;
        const char* text;
        std::vector<int> after;
    };
    const Case cases[] = {
        {27828, "500", {0, 0, 100, 50}},  // wider than the image
        {27828, "40", {0, 0, 40, 50}},
        {27826, "100", {60, 0, 40, 50}},  // X = width: pulled back so that the window fits
        {27826, "-7", {0, 0, 40, 50}},    // negative origin
        {27829, "0", {0, 0, 40, 1}},      // zero height
        {27827, "49", {0, 49, 40, 1}},
        {27829, "20", {0, 30, 40, 20}},
    };
    for (const auto& c : cases) {
        Type(c.id, c.text);
        EXPECT_EQ(Values(), c.after) << c.id << " " << c.text;
        EXPECT_EQ(Shown(), c.after) << c.id << " " << c.text;
    }
    EXPECT_EQ(page.Preview().GetSelection(), CRect(0, 30, 40, 50));
}

TEST_F(MainPage, UncheckingSubsetGivesTheWholeImageBack) {
    check->Click();
    Type(27828, "10");
    Type(27826, "5");
    check->Click();
    EXPECT_EQ(Values(), (std::vector<int>{0, 0, 100, 50}));
    EXPECT_TRUE(page.Preview().GetSelection().IsRectEmpty());
    EXPECT_FALSE(page.GetDlgItem(27828)->IsWindowEnabled());
}

TEST_F(MainPage, DraggingTheSelectionStopsAtTheEdgesAndUpdatesTheEdits) {
    check->Click();
    Type(27828, "20");
    Type(27829, "10");
    CFramePreview& p = page.Preview();
    const PreviewFit fit = p.Fit();
    ASSERT_GT(fit.scale, 0.0f);
    const CRect mapped = p.MappedSelection();
    const CPoint inside(mapped.left + 1, mapped.top + 1);
    EXPECT_TRUE(p.IsOverSelection(inside));
    p.OnLButtonDown(MK_LBUTTON, inside);
    ASSERT_TRUE(p.IsDragging());
    p.OnMouseMove(MK_LBUTTON, CPoint(inside.x - 500, inside.y - 500));
    EXPECT_EQ(p.GetSelection(), CRect(0, 0, 20, 10));
    p.OnMouseMove(MK_LBUTTON, CPoint(inside.x + 5000, inside.y + 5000));
    EXPECT_EQ(p.GetSelection(), CRect(80, 40, 100, 50));
    EXPECT_EQ(Values(), (std::vector<int>{80, 40, 20, 10}));
    p.OnLButtonUp(0, inside);
    EXPECT_FALSE(p.IsDragging());
}

TEST_F(MainPage, TheProductPictureFillsItsPlace) {
    CStatic& picture = page.Picture();
    const auto* shown = static_cast<const CBitmap*>(CGdiObject::FromHandle(picture.GetBitmap()));
    ASSERT_NE(shown, nullptr);
    CRect r;
    picture.GetClientRect(&r);
    EXPECT_EQ(shown->GetBitmapDimension(), CSize(r.Width(), r.Height()));
    EXPECT_EQ(shown->GetPixel(1, 1), RGB(14, 26, 58));                            // the sky
    EXPECT_EQ(shown->GetPixel(r.Width() / 2, r.Height() - 2), RGB(28, 84, 160));  // the sea
}

// A 2 x 3 picture of the plug-in's own, in place of the drawn one.
const unsigned char kOwnPicture[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x08, 0x02, 0x00, 0x00, 0x00, 0x36,
    0x88, 0x49, 0xd6, 0x00, 0x00, 0x00, 0x10, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xe0,
    0x3a, 0x21, 0x07, 0x44, 0x0c, 0x28, 0x14, 0x00, 0x3a, 0xad, 0x05, 0xa1, 0xce, 0xf5, 0xc1,
    0x6b, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

TEST_F(Pages, APlugInsOwnProductPictureIsShownAsItIs) {
    FrontEndIds ids;
    ids.productBitmap = 27999;
    const plat::ResourceEntry entries[] = {{"BITMAP", 27999, 0, kOwnPicture, sizeof kOwnPicture}};
    plat::RegisterResources(plat::ThisModule(), entries);
    Dlg_prop_main page(100, 50, nullptr, ids);
    ASSERT_TRUE(page.Create());
    const auto* shown =
        static_cast<const CBitmap*>(CGdiObject::FromHandle(page.Picture().GetBitmap()));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetBitmapDimension(), CSize(2, 3));
    EXPECT_EQ(shown->GetPixel(1, 2), RGB(10, 200, 30));
    page.DestroyWindow();
}

TEST(PreviewFit, WideClientsCentreHorizontallyAndTallOnesVertically) {
    const PreviewFit wide = FitPreview(200, 100, 100, 100);
    EXPECT_FLOAT_EQ(wide.scale, 1.0f);
    EXPECT_EQ(wide.x, 50);
    EXPECT_EQ(wide.y, 0);
    const PreviewFit tall = FitPreview(100, 300, 50, 100);
    EXPECT_FLOAT_EQ(tall.scale, 2.0f);
    EXPECT_EQ(tall.x, 0);
    EXPECT_EQ(tall.y, 50);
    EXPECT_FLOAT_EQ(FitPreview(100, 100, 0, 10).scale, 0.0f);
}

TEST_F(Pages, TheTreeGroupsEvery2000ChildrenBelowTheGroupBefore) {
    BXMLElement root;
    root.m_bfsaName = "root";
    root.iAddAttr(BXMLAttr("version", "2"));
    for (int i = 0; i < 4500; ++i) {
        BXMLElement child;
        child.m_bfsaName = "c";
        if (i == 0) child.m_bfsaText = "first";
        root.iAddEl(child);
    }
    Dlg_prop_tree page;
    ASSERT_TRUE(page.Create());
    CTreeCtrl& tree = page.Tree();
    HTREEITEM top = tree.InsertItem("root");
    EXPECT_EQ(FillXmlTree(top, &root, tree), 0);
    // attribute, children 0..1999, then the group of 2000
    HTREEITEM item = tree.GetChildItem(top);
    EXPECT_STREQ(tree.GetItemText(item), "version = 2");
    item = tree.GetNextSiblingItem(item);
    EXPECT_STREQ(tree.GetItemText(item), "c->first");
    int direct = 0;
    HTREEITEM last = nullptr;
    for (HTREEITEM i = tree.GetChildItem(top); i; i = tree.GetNextSiblingItem(i)) {
        ++direct;
        last = i;
    }
    EXPECT_EQ(direct, 1 + 2000 + 1);
    EXPECT_STREQ(tree.GetItemText(last), "...>=2000");
    int inGroup = 0;
    HTREEITEM inner = nullptr;
    for (HTREEITEM i = tree.GetChildItem(last); i; i = tree.GetNextSiblingItem(i)) {
        ++inGroup;
        inner = i;
    }
    EXPECT_EQ(inGroup, 2000 + 1);
    EXPECT_STREQ(tree.GetItemText(inner), "...>=4000");
    int rest = 0;
    for (HTREEITEM i = tree.GetChildItem(inner); i; i = tree.GetNextSiblingItem(i)) ++rest;
    EXPECT_EQ(rest, 500);
    page.DestroyWindow();
}

// The tree of a parsed document shows whatever its root element is, its attributes first.
TEST_F(Pages, TheTreeShowsTheDocumentsOwnRoot) {
    struct Case {
        const char* xml;
        std::vector<std::string> top;    // the items at the top level
        std::vector<std::string> under;  // the items under the first of them
    };
    const Case cases[] = {
        {"<Metadata><product_type>SLC</product_type></Metadata>",
         {"Metadata"},
         {"product_type->SLC"}},
        {"<?xml version=\"1.0\"?>"
         "<SICD xmlns=\"urn:SICD:1.2.1\"><CollectionInfo><CollectorName>C1</CollectorName>"
         "</CollectionInfo><ImageData/></SICD>",
         {"SICD"},
         {"xmlns = urn:SICD:1.2.1", "CollectionInfo", "ImageData"}},
        {"<product><adsHeader/></product>", {"product"}, {"adsHeader"}},
    };
    Dlg_prop_tree page;
    ASSERT_TRUE(page.Create());
    CTreeCtrl& tree = page.Tree();
    for (const Case& c : cases) {
        BXMLElement root;
        ASSERT_EQ(iParseXML(BFStringA(c.xml), root), 0) << c.xml;
        tree.DeleteAllItems();
        ASSERT_EQ(FillXmlTree(TVI_ROOT, &root, tree), 0);
        const auto texts = [&](HTREEITEM first) {
            std::vector<std::string> v;
            for (HTREEITEM i = first; i; i = tree.GetNextSiblingItem(i))
                v.push_back(tree.GetItemText(i).GetString());
            return v;
        };
        const HTREEITEM top = tree.GetChildItem(TVI_ROOT);
        EXPECT_EQ(texts(top), c.top) << c.xml;
        EXPECT_EQ(texts(tree.GetChildItem(top)), c.under) << c.xml;
    }
    page.DestroyWindow();
}

TEST_F(Pages, TableRowsHaveTheirColoursAndNoCellOpensForEditing) {
    Dlg_prop_table page;
    ASSERT_TRUE(page.Create());
    page.AddRow("/", nullptr);
    page.AddRow("Look Side", "right");
    CGridEdit& grid = page.Grid();
    ASSERT_EQ(grid.GetItemCount(), 2);
    EXPECT_EQ(grid.GetColumnCount(), 2);
    EXPECT_EQ(grid.Row(0)->colour, kRowHeadingColour);
    EXPECT_EQ(grid.Row(0)->value, "");
    EXPECT_EQ(grid.Row(1)->colour, kRowValueColour);
    EXPECT_STREQ(grid.GetItemText(1, 1), "right");
    // Painted: the heading row on its colour above the row with a value on its own.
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
        const COLORREF c = dc.GetPixel(160, y);
        if (c == kRowHeadingColour && heading < 0) heading = y;
        if (c == kRowValueColour && valued < 0) valued = y;
    }
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
    EXPECT_GE(heading, 0);
    EXPECT_GT(valued, heading);
    grid.SetItemState(1, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    grid.OnLButtonDblClk(0, CPoint(200, 5));
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_FALSE(grid.EditCell(1, 1));
    page.DestroyWindow();
}

// A parent that allows every cell but those of column 0 and records the edits.
class EditingParent : public CDialog {
public:
    EditingParent() : CDialog(&tmpl) {}
    BOOL OnNotify(WPARAM w, LPARAM l, LRESULT* r) override {
        auto* cell = reinterpret_cast<NMGRIDCELL*>(l);
        if (cell->hdr.code == kGridBeginEdit) {
            *r = cell->subItem != 0;
            return TRUE;
        }
        if (cell->hdr.code == kGridSetText) texts.push_back(cell->text);
        if (cell->hdr.code == LVN_ITEMCHANGED) ++changes;
        return CDialog::OnNotify(w, l, r);
    }
    static inline const DlgTemplate tmpl{"", 300, 200, {{5, DlgCtl::ListCtrl, "", 0, 0, 300, 200}}};
    std::vector<std::string> texts;
    int changes = 0;
};

TEST_F(Pages, AnAllowedCellEditsCommitsAndMovesWithTheKeys) {
    EditingParent parent;
    ASSERT_TRUE(parent.Create());
    CGridEdit grid;
    ASSERT_TRUE(grid.SubclassDlgItem(5, &parent));
    const CGridEdit::Column cols[2] = {{"a", 100}, {"b", 100}};
    grid.SetColumns(cols, 2);
    for (const char* v : {"1", "2", "3"}) {
        auto row = std::make_unique<GridRow>();
        row->name = "n";
        row->value = v;
        grid.InsertRow(std::move(row));
    }
    EXPECT_EQ(grid.GetColumnCount(), 2);
    EXPECT_EQ(grid.GetParent(), &parent);
    EXPECT_FALSE(grid.EditCell(0, 0));
    EXPECT_FALSE(grid.EditCell(3, 1));
    ASSERT_TRUE(grid.EditCell(2, 1));
    EXPECT_TRUE(grid.IsEditing());
    grid.Editor().SetWindowText("changed");
    EXPECT_TRUE(grid.EditorKey(VK_DOWN));  // commits, wraps to row 0
    ASSERT_EQ(parent.texts.size(), 1u);
    EXPECT_EQ(parent.texts[0], "changed");
    EXPECT_EQ(parent.changes, 1);
    EXPECT_EQ(grid.CurrentRow(), 0);
    EXPECT_EQ(grid.CurrentColumn(), 1);
    EXPECT_TRUE(grid.IsEditing());
    grid.Editor().SetWindowText("dropped");
    EXPECT_TRUE(grid.EditorKey(VK_ESCAPE));
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(parent.texts.size(), 1u);
    // Tab from column 1 skips the refused column 0 of the next row... and wraps to column 1.
    ASSERT_TRUE(grid.EditCell(0, 1));
    grid.MoveCell(0, 1);
    EXPECT_EQ(grid.CurrentColumn(), 1);
    grid.EndEdit(true);
    grid.DeleteRow(0);
    EXPECT_EQ(grid.GetItemCount(), 2);
    parent.DestroyWindow();
}

TEST_F(Pages, TheOutputPageWritesItsChecksIntoTheUnitsWhenItGoes) {
    auto log = std::make_shared<Log>();
    OutputUnitList units;
    units.push_back(
        std::make_unique<FakeUnit>("Brightness image layer VV", 1, "/out/scene_VV.rdp", log));
    units.push_back(
        std::make_unique<FakeUnit>("Beta image layer VV", 0, "/out/scene_beta_VV.rdp", log));
    units.push_back(std::make_unique<FakeUnit>("Sigma", 0x100, "/out/s.rdp", log));
    Dlg_prop_output page;
    ASSERT_TRUE(page.Create());
    page.FillUnits(units);
    ASSERT_EQ(page.List().GetCount(), 3);
    EXPECT_STREQ(page.List().GetText(0), "Brightness image layer VV -> \"scene_VV.rdp\"");
    EXPECT_TRUE(page.List().GetCheck(0));
    EXPECT_FALSE(page.List().GetCheck(1));
    EXPECT_FALSE(page.List().GetCheck(2));  // only the low byte of the state counts
    page.List().SetCheck(0, FALSE);
    page.List().SetCheck(1, TRUE);
    page.DestroyWindow();
    EXPECT_EQ(units[0]->GetState(), 0);
    EXPECT_EQ(units[1]->GetState(), 1);
    EXPECT_EQ(units[2]->GetState(), 0);
}

}  // namespace

namespace {

TEST_F(Pages, SpinRangesOfWideImagesKeepTheirWholeRange) {
    Dlg_prop_main page(40000, 70000);
    ASSERT_TRUE(page.Create());
    const int ids[4] = {27816, 27817, 27820, 27821};
    const int upper[4] = {39999, 69999, 40000, 70000};
    for (int i = 0; i < 4; ++i) {
        auto* spin = dynamic_cast<CSpinButtonCtrl32*>(page.GetDlgItem(ids[i]));
        ASSERT_NE(spin, nullptr) << ids[i];
        int lo = -1, hi = -1;
        spin->GetRange32(lo, hi);
        EXPECT_EQ(hi, upper[i]) << ids[i];
    }
    dynamic_cast<CButton*>(page.GetDlgItem(27830))->Click();
    page.SetDlgItemText(27828, "35000");
    page.SetDlgItemText(27826, "39000");
    int x, y, w, h;
    page.GetSubset(x, y, w, h);
    EXPECT_EQ(x, 5000);
    EXPECT_EQ(w, 35000);
    page.DestroyWindow();
}

}  // namespace
