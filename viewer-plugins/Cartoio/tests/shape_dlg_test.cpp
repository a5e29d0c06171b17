// "Vector layer", offscreen: controls by id, list notifications as the list sends them, file
// and colour choices answered by the windowing layer's test answers.
#include <gtest/gtest.h>

#include "DialogLayout.h"
#include "ScopedEnv.h"
#include "MapShp.h"
#include "PointShapeExport.h"
#include "ShapeDlg.h"
#include "fixtures.h"
#include "plat/ui/app.h"
#include "plat/ui/filedialog.h"
#include "plat/ui/fontdialog.h"
#include "plat/ui/messages.h"
#include "plat/ui/msgbox.h"

#ifdef DARUR_HAVE_GDAL
#include <ogrsf_frmts.h>
#endif

namespace {

// Works the "Vector layer" dialog through the CMapShp that opens it, using real shapefiles written
// to a temporary folder. A test puts paths into `answer`, clicks a button, and the file dialog
// hook hands those paths over; an empty `answer` counts as Cancel. Message boxes are answered with
// OK and their texts gathered in `boxes`. Results are then read twice, from the dialog's controls
// and from layer.Layers(), because both have to agree. Hooks go in before each test and come out
// after it, since they refer to the fixture object.
class ShapeDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    TempDir dir;
    // At 0.125 degree per pixel the view reaches about 12.5 degrees east and south of 10 E 50 N,
    // so the features at 11 to 12 E, 48 to 49 N lie inside it.
    GridView view{100, 100, 10, 50, 0.125};
    std::vector<std::string> boxes;
    std::vector<std::string> answer;  // the files the next file dialog returns

    void SetUp() override {
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            // A null text is stored as "", since building a std::string from a null pointer is
            // undefined.
            boxes.push_back(r.text ? r.text : "");
            return IDOK;
        });
        CFileDialog::SetTestHook([this](CFileDialog::Request& r) {
            // The paths are handed over even when empty; the return value below is what tells the
            // dialog about a cancel.
            r.chosen = answer;
            return answer.empty() ? INT_PTR(IDCANCEL) : INT_PTR(IDOK);
        });
    }
    // Both hooks captured `this`, and the fixture object is destroyed right after this, so they
    // cannot stay installed.
    void TearDown() override {
        plat::ui::SetMessageBoxHook({});
        CFileDialog::SetTestHook({});
        plat::ui::ProcessEvents();
    }
    // Points with a table (Name, Color, ...) in dir/sub.
    std::string Points(const std::string& rel) {
        std::filesystem::create_directories(std::filesystem::path(dir / rel).parent_path());
        CArray<PointObject> pts;
        // Both points share one position and differ in name, so the names alone show which record
        // a label came from.
        for (const char* n : {"One", "Two"}) {
            PointObject p;
            p.name = n;
            p.longitude = 11;
            p.latitude = 49;
            pts.Add(p);
        }
        Points_to_shape((dir / rel).c_str(), 2, pts);
        // Puts a projection file beside the shapefile under the same base name: a/towns.shp gets
        // a/towns.prj.
        PrjFileGeneration((std::filesystem::path(dir / rel).replace_extension(".prj")).string().c_str());
        return dir / rel;
    }
    // Takes a path without extension, unlike Points(), which takes one ending in ".shp"; both
    // return the full ".shp" path for Add().
    std::string Polygons(const std::string& rel) {
        std::filesystem::create_directories(std::filesystem::path(dir / rel).parent_path());
        // The ring repeats its first corner at the end, as a shapefile polygon requires.
        ShapeBuilder(5).Poly(5, {{11, 49, 12, 49, 12, 48, 11, 49}}).Write(dir / rel);
        return dir / rel + ".shp";
    }
    // The pointer comes from the layer object, so tests use it while their local CMapShp is alive
    // and do not delete it.
    static CShapeDlg* Open(CMapShp& layer) {
        layer.ShowOptionsDlg(nullptr, 1);
        return layer.Dialog();
    }
    static CListCtrl* List(CShapeDlg* d) { return dynamic_cast<CListCtrl*>(d->GetDlgItem(CShapeDlg::IDC_LAYERS)); }
    static CComboBox* Combo(CShapeDlg* d, int id) { return dynamic_cast<CComboBox*>(d->GetDlgItem(id)); }
    // Texts keep the order of the list, so comparing the result also checks the sorting.
    static std::vector<std::string> Items(CShapeDlg* d, int id) {
        std::vector<std::string> items;
        for (int i = 0; i < Combo(d, id)->GetCount(); ++i) {
            CString t;
            Combo(d, id)->GetLBText(i, t);
            items.push_back(static_cast<const char*>(t));
        }
        return items;
    }
    static void Click(CShapeDlg* d, int id) { d->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    static void DoubleClick(CShapeDlg* d, int row) {
        // NMHDR has no room for a row, so the row is selected and focused first for the dialog to
        // find it.
        List(d)->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        NMHDR hdr{nullptr, UINT_PTR(CShapeDlg::IDC_LAYERS), NM_DBLCLK};
        d->SendMessage(WM_NOTIFY, CShapeDlg::IDC_LAYERS, reinterpret_cast<LPARAM>(&hdr));
    }
    void Add(CShapeDlg* d, std::vector<std::string> files) {
        answer = std::move(files);
        Click(d, CShapeDlg::IDC_ADD);
        // Left filled, the paths would also answer the next file dialog a test opens.
        answer.clear();
    }
};

TEST_F(ShapeDlgTest, AddedLayersGetTheirRowsAndStyleLists) {
    CMapShp layer(nullptr, &view);
    CShapeDlg* d = Open(layer);
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(1, layer.IsOptionsDlgShown());
    Add(d, {Points("a/towns.shp"), Polygons("a/lakes")});
    // Asserted, since the lines below read row 1 and layer 1.
    ASSERT_EQ(2, List(d)->GetItemCount());
    EXPECT_STREQ("towns.shp", List(d)->GetItemText(0, 0));
    EXPECT_TRUE(List(d)->GetCheck(1));
    // The last added row is selected: a polygon layer, its style -10 replaced by "Solid".
    EXPECT_EQ(1, d->CurrentRow());
    // The stored value is replaced too, not just the text shown: -2 is what the polygon list's
    // first entry, "Solid", stands for.
    EXPECT_EQ(-2, layer.Layers()[1].Style);
    EXPECT_EQ("Solid", Items(d, CShapeDlg::IDC_STYLE).front());
    EXPECT_EQ(8u, Items(d, CShapeDlg::IDC_STYLE).size());
    // A polygon layer has no symbol size, so the edit is disabled; selecting the point layer below
    // enables it again.
    EXPECT_FALSE(d->GetDlgItem(CShapeDlg::IDC_SIZE)->IsWindowEnabled());
    d->SelectRow(0);
    // Selecting a row in code has to deselect the previous one, or the controls would no longer
    // belong to a single layer.
    EXPECT_EQ(1u, List(d)->GetSelectedCount());
    EXPECT_EQ((std::vector<std::string>{"Point", "Circle", "Square", "Triangle", "Cross"}), Items(d, CShapeDlg::IDC_STYLE));
    EXPECT_EQ(0, layer.Layers()[0].Style);
    EXPECT_TRUE(d->GetDlgItem(CShapeDlg::IDC_SIZE)->IsWindowEnabled());
    // The features' attributes, in the order of their names.
    EXPECT_EQ((std::vector<std::string>{"Color", "Feature", "Latitude", "Longitude", "Name", "file X", "file Y"}),
              Items(d, CShapeDlg::IDC_FIELD));
    EXPECT_EQ(dir / "a", d->LayerFolder());
    // ReadLastDir() is called without a dialog object, so the folder has to be stored outside this
    // one when layers are added.
    EXPECT_EQ(dir / "a", CShapeDlg::ReadLastDir());
    EXPECT_EQ("", dialog_layout::CheckAndShoot(*d, "vector_layer"));
}

TEST_F(ShapeDlgTest, LaidOutInBothLanguages) {
    for (const char* lang : {"1033", "1049"}) {
        // Set before Open(), so that the dialog is built under this language.
        ScopedEnv language("DARUR_LANG", lang);
        CMapShp layer(nullptr, &view);
        CShapeDlg* d = Open(layer);
        ASSERT_NE(nullptr, d);
        Add(d, {Points("a/towns.shp"), Polygons("a/lakes")});
        // The point layer has the size edit enabled and the attribute list filled, so their layout
        // is checked in use.
        d->SelectRow(0);
        EXPECT_EQ("", dialog_layout::CheckAndShoot(*d, std::string("vector_layer_") + lang)) << lang;
    }
}

TEST_F(ShapeDlgTest, LayersFromAnotherFolderAndUnreadableFilesAreRefused) {
    CMapShp layer(nullptr, &view);
    CShapeDlg* d = Open(layer);
    Add(d, {Points("a/towns.shp")});
    Add(d, {Points("b/roads.shp")});
    ASSERT_EQ(1u, boxes.size());
    // The message is compared letter for letter, so changing the program's text means changing it
    // here and in the project test.
    EXPECT_EQ("All files should be plased into one catalog !", boxes[0]);
    EXPECT_EQ(1, List(d)->GetItemCount());
    // Three bytes cannot hold the 100-byte header that both files start with, so reading has to
    // fail.
    WriteBytes(dir / "a/broken.shp", {1, 2, 3});
    WriteBytes(dir / "a/broken.shx", {1, 2, 3});
    Add(d, {dir / "a/broken.shp"});
    EXPECT_EQ(1, List(d)->GetItemCount());
    // A failed file must leave neither a row nor a layer behind; rows and layers are matched by
    // index.
    EXPECT_EQ(1u, layer.Layers().size());
    // The reader's own message, then the dialog's.
    ASSERT_EQ(3u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[1].find("Open failed"));
    EXPECT_EQ("Error of openning map file !", boxes[2]);
    // With the last layer deleted another folder is allowed.
    d->SelectRow(0);
    Click(d, CShapeDlg::IDC_DELETE);
    EXPECT_EQ(0, List(d)->GetItemCount());
    // The folder rule follows from the layers present: once none is left the folder is empty and
    // the next added file sets it.
    EXPECT_EQ("", d->LayerFolder());
    // The file was written by the earlier Points("b/roads.shp"); the refusal kept it out of the
    // list but left it on disk.
    Add(d, {dir / "b/roads.shp"});
    EXPECT_EQ(1, List(d)->GetItemCount());
}

TEST_F(ShapeDlgTest, UntickingALayerHidesThatLayerOnly) {
    CMapShp layer(nullptr, &view);
    CShapeDlg* d = Open(layer);
    Add(d, {Points("a/one.shp"), Points("a/two.shp")});
    ASSERT_EQ(2u, layer.Layers().size());
    EXPECT_TRUE(layer.Layers()[0].shown && layer.Layers()[1].shown);
    // A double click flips the row's tick, and with it both Active and shown of that layer.
    DoubleClick(d, 0);
    EXPECT_FALSE(List(d)->GetCheck(0));
    EXPECT_EQ(0, layer.Layers()[0].Active);
    EXPECT_FALSE(layer.Layers()[0].shown);
    EXPECT_TRUE(layer.Layers()[1].shown);
    DoubleClick(d, 0);
    EXPECT_TRUE(layer.Layers()[0].shown);
}

TEST_F(ShapeDlgTest, LabelFieldsFromTheTable) {
    CMapShp layer(nullptr, &view);
    CShapeDlg* d = Open(layer);
    Add(d, {Points("a/towns.shp")});
    d->SelectRow(0);
    dynamic_cast<CButton*>(d->GetDlgItem(CShapeDlg::IDC_TEXT))->SetCheck(1);
    Click(d, CShapeDlg::IDC_TEXT);
    EXPECT_EQ(1, layer.Layers()[0].TextActive);
    EXPECT_TRUE(d->GetDlgItem(CShapeDlg::IDC_FIELD)->IsWindowEnabled());
    // Index 4 in the sorted names: Color, Feature, Latitude, Longitude, Name.
    Combo(d, CShapeDlg::IDC_FIELD)->SetCurSel(4);  // "Name"
    d->SendMessage(WM_COMMAND, MAKEWPARAM(CShapeDlg::IDC_FIELD, CBN_SELCHANGE), 0);
    // TextValue holds the position in that sorted list, so a different sort order would select
    // another attribute.
    EXPECT_EQ(4, layer.Layers()[0].TextValue);
    // A reference into the layer's own data, valid while the layer stays in the list.
    const auto& labels = layer.Layers()[0].labels;
    ASSERT_EQ(2u, labels.size());
    EXPECT_EQ("One", labels[0].text);
    EXPECT_EQ("Two", labels[1].text);
    // The label records of the image point at those texts.
    CVectorImage* image = layer.Layers()[0].image.get();
    ASSERT_NE(nullptr, image);
    // SetFirstText() starts the walk through the label records and GetNextText() continues it, so
    // the two calls must come in this order.
    Text* t = image->SetFirstText(1);
    ASSERT_NE(nullptr, t);
    EXPECT_STREQ("One", t->label);
    t = image->GetNextText();
    ASSERT_NE(nullptr, t);
    EXPECT_STREQ("Two", t->label);
    Combo(d, CShapeDlg::IDC_HORZ_POS)->SetCurSel(2);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(CShapeDlg::IDC_HORZ_POS, CBN_SELCHANGE), 0);
    EXPECT_EQ(2, layer.Layers()[0].HorzPos);
    CFontDialog::SetTestHook([](FontRecord& f, COLORREF& c, DWORD) {
        std::strcpy(f.faceName, "Serif");
        f.height = 15;
        c = RGB(1, 2, 3);
        return INT_PTR(IDOK);
    });
    Click(d, CShapeDlg::IDC_FONT);
    // TearDown leaves the font hook alone, so it is removed here.
    CFontDialog::SetTestHook({});
    EXPECT_STREQ("Serif", layer.Layers()[0].Font.faceName);
    EXPECT_EQ(RGB(1, 2, 3), layer.Layers()[0].ColorFont);
    d->SetDlgItemText(CShapeDlg::IDC_HEIGHT, "22");
    d->SendMessage(WM_COMMAND, MAKEWPARAM(CShapeDlg::IDC_HEIGHT, EN_CHANGE), 0);
    EXPECT_EQ(22, layer.Layers()[0].Font.height);  // a cell height stays positive
    d->SetDlgItemText(CShapeDlg::IDC_HORZ_DIST, "300");
    d->SendMessage(WM_COMMAND, MAKEWPARAM(CShapeDlg::IDC_HORZ_DIST, EN_CHANGE), 0);
    // Distances stop at 255, so 300 is cut down.
    EXPECT_EQ(255, layer.Layers()[0].SizeX);
}

TEST_F(ShapeDlgTest, ProjectListAndProjectFiles) {
    CMapShp layer(nullptr, &view);
    CShapeDlg* d = Open(layer);
    // Without layers there is no folder to search for projects, so just the two fixed entries
    // appear.
    EXPECT_EQ((std::vector<std::string>{"No map", "Automatic find"}), Items(d, CShapeDlg::IDC_PROJECTS));
    Add(d, {Points("a/towns.shp")});
    answer = {dir / "a/p.map"};
    Click(d, CShapeDlg::IDC_SAVE);
    answer.clear();
    EXPECT_TRUE(std::filesystem::exists(dir / "a/p.map"));
    // The saved project is listed at once, by file name without folder, between the fixed entries.
    // That puts it at index 1, which is selected further down.
    EXPECT_EQ((std::vector<std::string>{"No map", "p.map", "Automatic find"}), Items(d, CShapeDlg::IDC_PROJECTS));
    // Saving into another folder than the layers' is refused.
    answer = {dir / "b/q.map"};
    Click(d, CShapeDlg::IDC_SAVE);
    answer.clear();
    EXPECT_FALSE(std::filesystem::exists(dir / "b/q.map"));
    EXPECT_EQ("All files should be plased into one catalog !", boxes.back());
    // Choosing "No map" empties the list; choosing the project loads it again.
    Combo(d, CShapeDlg::IDC_PROJECTS)->SetCurSel(0);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(CShapeDlg::IDC_PROJECTS, CBN_SELCHANGE), 0);
    EXPECT_EQ(0, List(d)->GetItemCount());
    Combo(d, CShapeDlg::IDC_PROJECTS)->SetCurSel(1);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(CShapeDlg::IDC_PROJECTS, CBN_SELCHANGE), 0);
    ASSERT_EQ(1, List(d)->GetItemCount());
    // Reloading must also build the image; a list row alone would leave nothing to draw.
    EXPECT_NE(nullptr, layer.Layers()[0].image);
}

#ifdef DARUR_HAVE_GDAL
TEST_F(ShapeDlgTest, SaveToFileWritesTheLayersThroughTheMultiLayerWriter) {
    CMapShp layer(nullptr, &view);
    CShapeDlg* d = Open(layer);
    Add(d, {Points("a/towns.shp"), Points("a/wells.shp")});
    // This target lies outside the layers' folder "a" and is accepted, unlike a project file,
    // which must stay in that folder.
    answer = {dir / "out/joined.shp"};
    std::filesystem::create_directories(dir.path / "out");
    Click(d, CShapeDlg::IDC_SAVE_FILE);
    answer.clear();
    // The streamed text is evaluated on failure alone, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    // GDALOpenEx finds no format until the drivers are registered.
    GDALAllRegister();
    auto* ds = static_cast<GDALDataset*>(GDALOpenEx((dir / "out/joined.shp").c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
    ASSERT_NE(nullptr, ds);
    // A ".shp" data source holds one layer: the second goes to a file of its own beside it.
    ASSERT_EQ(1, ds->GetLayerCount());
    EXPECT_EQ(2, ds->GetLayer(0)->GetFeatureCount());
    // Closed before `ds` is reused, or the first data set would leak.
    GDALClose(ds);
    // The second file's name joins the chosen base name and the layer's name: joined + _ + wells.
    ds = static_cast<GDALDataset*>(
        GDALOpenEx((dir / "out/joined_wells.shp").c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
    ASSERT_NE(nullptr, ds);
    EXPECT_EQ(2, ds->GetLayer(0)->GetFeatureCount());
    // GetFieldIndex gives -1 for a missing field, so 0 or more shows that the attribute table was
    // written too.
    EXPECT_GE(ds->GetLayer(0)->GetLayerDefn()->GetFieldIndex("Name"), 0);
    GDALClose(ds);
}
#endif

TEST_F(ShapeDlgTest, AreaExportWithoutAreas) {
    CMapShp layer(nullptr, &view);
    CShapeDlg* d = Open(layer);
    // Sent as a bare command with notification code 0, since no button of the dialog is involved.
    d->SendMessage(WM_COMMAND, MAKEWPARAM(CShapeDlg::ID_EXPORT_AOI, 0), 0);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("There is No Aoi", boxes[0]);
}

TEST_F(ShapeDlgTest, SaveToFileWithoutLayers) {
    CMapShp layer(nullptr, &view);
    CShapeDlg* d = Open(layer);
    Click(d, CShapeDlg::IDC_SAVE_FILE);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("The shape can't be saved", boxes[0]);
    // Cancel has to update the layer's own record of the dialog, which IsOptionsDlgShown()
    // reports.
    Click(d, IDCANCEL);
    EXPECT_EQ(0, layer.IsOptionsDlgShown());
}

}  // namespace
