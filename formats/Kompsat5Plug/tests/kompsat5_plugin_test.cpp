// The KOMPSAT-5 plug-in behind front end A: registration texts, the size command, the sheet's
// table and tree pages, and an import run without the sheet.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "Hdf5Sheet.h"
#include "Kompsat5Format.h"
#include "RDPTagFunctions.h"
#include "RecordingMeter.h"
#include "ResourceStrings.h"
#include "TablePages.h"
#include "TempDir.h"
#include "hdf5_fixture.h"
#include "plat/ui/app.h"
#include "Needs.h"

namespace {

// Runs the body with the given application type and restores the previous one.
struct AppType {
    int previous;
    explicit AppType(int t) : previous(g_iSetTypeApp(t)) {}
    ~AppType() { g_iSetTypeApp(previous); }
};

struct CurrentDir {
    std::filesystem::path previous = std::filesystem::current_path();
    explicit CurrentDir(const std::filesystem::path& p) { std::filesystem::current_path(p); }
    ~CurrentDir() { std::filesystem::current_path(previous); }
};

}  // namespace

TEST(Kompsat5Plugin, RegistersOneFormatWithItsCapabilities) {
    FamilyPlugin& p = kompsat5::Plugin();
    ASSERT_EQ(p.names.size(), 1u);
    EXPECT_EQ(p.names[0], "Kompsat 5 HDF5");
    EXPECT_EQ(p.exts[0], "H5");
    EXPECT_EQ(FamilyInfoProc(p, 0, nullptr, kCmdCapabilities, nullptr, 0), 0x14840u);
    EXPECT_STREQ(kompsat5::Ids().helpPrefix, "KOMPSAT-5_");
    EXPECT_STREQ(kompsat5::Ids().treeTopic, "HDF5TreeTab.htm");
}

TEST(Kompsat5Plugin, SizeCommandReadsABareNameFromTheCurrentFolder) {
    TempDir dir;
    fixture::WriteProduct(dir.File("k5.h5"), {});
    CurrentDir cd(dir.Path());
    FormatFileInfo info{};
    EXPECT_EQ(FamilyInfoProc(kompsat5::Plugin(), 0, "k5.h5", kCmdFileInfo, &info, 0), 0x14840u);
    EXPECT_EQ(info.width, 12);
    EXPECT_EQ(info.height, 16);
    EXPECT_EQ(info.type, 14);
    FormatFileInfo none{};
    FamilyInfoProc(kompsat5::Plugin(), 0, "missing.h5", kCmdFileInfo, &none, 0);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.type, 0);
}

TEST(Kompsat5Plugin, SheetGetsTheTableRowsAndTheHdf5Tree) {
    DARUR_NEEDS_INSTALLED(plat::ui::EnsureApplication(), "no windowing platform");
    TempDir dir;
    const std::string path = fixture::WriteProduct(dir.File("k5.h5"), {});
    auto reader = kompsat5::CreateFormat(path);
    ASSERT_TRUE(reader);
    Dlg_prop_table table(nullptr, kompsat5::Ids());
    ASSERT_TRUE(table.Create());
    SheetPageList pages{{GetResourceString(kompsat5::Ids().strTableTitle), &table}};
    OutputUnitList units;
    reader->FillSheet(pages, units, dir.File("scene.rdp").c_str());
    EXPECT_EQ(table.Grid().GetItemCount(), 18);
    EXPECT_EQ(table.Grid().Row(0)->name, "/");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_STREQ(pages[1].title, "HDF5 tree");
    auto* tree = dynamic_cast<Dlg_prop_tree*>(pages[1].page);
    ASSERT_TRUE(tree);
    HTREEITEM root = tree->Tree().GetRootItem();
    ASSERT_TRUE(root);
    EXPECT_STREQ(tree->Tree().GetItemText(root), "k5.h5");
    EXPECT_TRUE(tree->Tree().ItemHasChildren(root));
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0]->GetName(), "Image layer HH");
    EXPECT_EQ(units[1]->GetState(), 0);
    units.clear();
    reader.reset();
    table.DestroyWindow();
}

TEST(Kompsat5Plugin, ConsoleImportConvertsTheCheckedUnitsOnly) {
    AppType console(1);
    TempDir dir;
    const std::string path = fixture::WriteProduct(dir.File("k5.h5"), {});
    RecordingMeter meter;
    const std::string out = dir.File("scene.rdp");
    ImportRequest request{out.c_str(), nullptr, &meter, 0};
    EXPECT_EQ(FamilyInfoProc(kompsat5::Plugin(), 0, path.c_str(), kCmdImport, &request, 0), 0x14840u);
    EXPECT_TRUE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(dir.File("scene_qlk.rdp")));
    EXPECT_EQ(GetSizeTag(out.c_str(), 309), 984);
    EXPECT_EQ(meter.text, "Export KOMPSAT5 dataset to RDP");
}

TEST(Kompsat5Plugin, AFailedUnitReportsAndLeavesNoFile) {
    AppType silent(2);
    TempDir dir;
    fixture::Options o;
    o.layers[0].element = fixture::Element::F64;
    auto reader = kompsat5::CreateFormat(fixture::WriteProduct(dir.File("k5.h5"), o));
    SheetPageList pages;
    OutputUnitList units;
    reader->FillSheet(pages, units, dir.File("scene.rdp").c_str());
    ASSERT_FALSE(units.empty());
    const Subset whole{};
    NullMeter meter;
    units[0]->Convert(&whole, &meter);
    auto* unit = dynamic_cast<h5prod::Output_unit*>(units[0].get());
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->Result().status, h5prod::kConvertFailed);
    EXPECT_FALSE(std::filesystem::exists(dir.File("scene.rdp")));
}
