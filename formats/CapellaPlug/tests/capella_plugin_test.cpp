// The Capella plug-in behind front end A: registration texts, the sheet's pages for both
// product forms, and an import of the real SICD file without the sheet.
#include <gtest/gtest.h>

#include <filesystem>

#include "CapellaFormat.h"
#include "RDPTagFunctions.h"
#include "RecordingMeter.h"
#include "ResourceStrings.h"
#include "Samples.h"
#include "TablePages.h"
#include "TempDir.h"
#include "capella_fixture.h"
#include "plat/ui/app.h"
#include "Needs.h"

namespace {
// The constructor keeps the value g_iSetTypeApp hands back, and the destructor sets it again. A
// failed ASSERT or a skip returns from the test early, and the destructor still runs then, so the
// type set here does not reach the next test.
struct AppType {
    int previous;
    explicit AppType(int t) : previous(g_iSetTypeApp(t)) {}
    ~AppType() { g_iSetTypeApp(previous); }
};
}  // namespace

TEST(CapellaPlugin, RegistersOneFormatForJsonAndNitf) {
    FamilyPlugin& p = capella::Plugin();
    ASSERT_EQ(p.names.size(), 1u);
    EXPECT_EQ(p.names[0], "Capella JSON");
    EXPECT_EQ(p.exts[0], "JSON;*.ntf");
    // The import test at the end expects this same value from kCmdImport, so the return value
    // alone does not show that a raster was written; the tag sizes checked there do.
    EXPECT_EQ(FamilyInfoProc(p, 0, nullptr, kCmdCapabilities, nullptr, 0), 0x14840u);
}

TEST(CapellaPlugin, SicdSheetShowsTheXmlUnderItsSicdElement) {
    DARUR_NEEDS_INSTALLED(plat::ui::EnsureApplication(), "no windowing platform");
    TempDir dir;
    auto reader = capella::CreateFormat(dir.Write("scene.ntf", capfix::NitfBytes({})));
    ASSERT_TRUE(reader);
    Dlg_prop_table table(nullptr, FrontEndIds::Standard());
    ASSERT_TRUE(table.Create());
    // The list goes in holding the created table page. FillSheet fills that grid and appends the
    // tree page, which is why the tree is looked up at index 1.
    SheetPageList pages{{GetResourceString(FrontEndIds::Standard().strTableTitle), &table}};
    OutputUnitList units;
    reader->FillSheet(pages, units, dir.File("out.rdp").c_str());
    EXPECT_EQ(table.Grid().GetItemCount(), 11);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_STREQ(pages[1].title, "JSON tree");
    auto* tree = dynamic_cast<Dlg_prop_tree*>(pages[1].page);
    ASSERT_TRUE(tree);
    HTREEITEM top = tree->Tree().GetRootItem();
    ASSERT_TRUE(top);
    EXPECT_STREQ(tree->Tree().GetItemText(top), "SICD");
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0]->GetName(), "Image(DN)");
    // The reader is declared before the table, so plain scope exit would destroy it after the
    // table. These calls release the units, then the reader, while the table window still exists.
    units.clear();
    reader.reset();
    table.DestroyWindow();
}

TEST(CapellaPlugin, JsonSheetShowsTheDocument) {
    DARUR_NEEDS_INSTALLED(plat::ui::EnsureApplication(), "no windowing platform");
    TempDir dir;
    // The file name has to end in lower-case "extended.json" to be taken as a product.
    auto reader = capella::CreateFormat(dir.Write("J_extended.json", R"({"b": 1, "a": {"c": true}})"));
    ASSERT_TRUE(reader);
    Dlg_prop_table table(nullptr, FrontEndIds::Standard());
    ASSERT_TRUE(table.Create());
    SheetPageList pages{{GetResourceString(FrontEndIds::Standard().strTableTitle), &table}};
    OutputUnitList units;
    {
        // The inner braces limit the type to FillSheet; the previous one is back before the checks
        // run.
        AppType silent(2);
        reader->FillSheet(pages, units, dir.File("out.rdp").c_str());
    }
    ASSERT_EQ(pages.size(), 2u);
    auto* tree = dynamic_cast<Dlg_prop_tree*>(pages[1].page);
    HTREEITEM a = tree->Tree().GetRootItem();
    ASSERT_TRUE(a);
    // The tree lists keys in sorted order, so "a" comes first although the text has "b" first, and
    // true is shown as 1.
    EXPECT_STREQ(tree->Tree().GetItemText(a), "a");
    EXPECT_STREQ(tree->Tree().GetItemText(tree->Tree().GetChildItem(a)), "c = 1");
    EXPECT_STREQ(tree->Tree().GetItemText(tree->Tree().GetNextSiblingItem(a)), "b = 1");
    // A document without the image keys: every table value names the JSON error.
    EXPECT_NE(table.Grid().Row(1)->value.find("key"), std::string::npos);
    EXPECT_EQ(units.size(), 2u);  // image and sigma
    units.clear();
    reader.reset();
    table.DestroyWindow();
}

TEST(CapellaPlugin, ConsoleImportOfTheSicdSample) {
    const std::string path = SamplePath("sicd/sicd_50x50.nitf");
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "sample absent: " << path;
    AppType console(1);
    TempDir dir;
    const std::string out = dir.File("sicd.rdp");
    RecordingMeter meter;
    // The request holds bare pointers into out and meter, so both must outlive the import call.
    ImportRequest request{out.c_str(), nullptr, &meter, 0};
    FormatFileInfo info{};
    FamilyInfoProc(capella::Plugin(), 0, path.c_str(), kCmdFileInfo, &info, 0);
    EXPECT_EQ(FamilyInfoProc(capella::Plugin(), 0, path.c_str(), kCmdImport, &request, 0), 0x14840u);
    // Sizes are in bytes. The SICD tests read tag 309 as GeocodingTag and 307 as ProductTypeTag,
    // so a change to either layout shows here.
    EXPECT_EQ(GetSizeTag(out.c_str(), 309), 984);
    EXPECT_EQ(GetSizeTag(out.c_str(), 307), 168);
    EXPECT_EQ(meter.text, "Export Capella data to RDP");
}
