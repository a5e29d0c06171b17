// The command function: registration answers, command 1 and the console import (command 13).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include "CreateViewStruct.h"
#include "ImportRequest.h"
#include "NullMeter.h"
#include "SafeGenerator.h"
#include "SentinelPlugin.h"
#include "PluginStrings.h"
#include "SafeManifest.h"
#include "Samples.h"
#include "SentinelReader.h"
#include "TempDir.h"
#include "helpers.h"
#include "plat/files.h"

using namespace sentinel;

namespace {
// What data must point to depends on the command: three int32 values for 1, a count for 8, a
// record of index and two text buffers for 9, an ImportRequest for 13.
unsigned long Command(const char* path, int command, void* data) {
    return FormatInfoProc(0, path, command, data, 0, nullptr, 1);
}

// The request holds bare pointers to the output name, the view and the meter, so these must
// outlive the call. The answer is 1 for a finished import and 0 for a failed one.
unsigned long ConsoleImport(const std::string& manifest, const std::string& out) {
    // This has to be a named object: a temporary would be destroyed at the end of its own
    // statement, before the command runs.
    ConsoleApp console;
    NullMeter meter;
    CreateViewStruct view{};
    ImportRequest request{out.c_str(), &view, &meter, 0};
    return Command(manifest.c_str(), 13, &request);
}
}  // namespace

TEST(SentinelCommands, RegistrationAnswers) {
    EXPECT_EQ(FormatCountProc(), 1);
    EXPECT_STREQ(FormatExtProc(0), "safe");
    EXPECT_STREQ(FormatNameProc(0), "Sentinel-1");
    // Index 0 is the one format, so index 1 is out of range: null for the texts, 0 for the file
    // test.
    EXPECT_EQ(FormatExtProc(1), nullptr);
    EXPECT_EQ(FormatNameProc(1), nullptr);
    // The file test answers 1 for a path that does not exist, so a yes says nothing about the
    // file's presence.
    EXPECT_EQ(FormatTestProc(0, "/no/such/file"), 1);
    EXPECT_EQ(FormatTestProc(1, "x"), 0);
    // The sevens are markers: after commands 0, 14 and 11 the first one must still be 7, as it
    // would not be had a command written its answer at the start of the buffer.
    int32_t untouched[4] = {7, 7, 7, 7};
    EXPECT_EQ(Command("x", 0, untouched), kCapabilities);
    EXPECT_EQ(Command("x", 14, untouched), kCapabilities);
    EXPECT_EQ(Command("x", 11, untouched), 1u);
    EXPECT_EQ(untouched[0], 7);
    int count = 0;
    EXPECT_EQ(Command("x", 8, &count), kCapabilities);
    EXPECT_EQ(count, 1);
    // The caller fills in index and the command writes name and ext behind it, so the order and
    // sizes of the fields are part of the contract. With index 1 the buffers keep what they held.
    struct {
        int32_t index;
        char name[40];
        char ext[40];
    } out{0, {}, {}}, other{1, "keep", "keep"};
    EXPECT_EQ(Command("x", 9, &out), kCapabilities);
    EXPECT_STREQ(out.name, "Internal format");
    EXPECT_STREQ(out.ext, "rdp");
    Command("x", 9, &other);
    EXPECT_STREQ(other.name, "keep");
}

TEST(SentinelCommands, Command1ReadsTheProductRelativeToTheCurrentFolder) {
    TempDir dir;
    safegen::Recipe recipe;
    safegen::WriteSafe(dir.File("p.SAFE"), recipe);
    // The current folder belongs to the whole process, so it is saved here and put back before the
    // results are checked; otherwise later tests would run from the temporary folder.
    const std::string old = plat::CurrentFolder();
    plat::SetCurrentFolder(dir.File("p.SAFE"));
    int32_t info[3] = {0, 0, 0};
    EXPECT_EQ(Command("manifest.safe", 1, info), kCapabilities);
    int32_t missing[3] = {0, 0, 0};
    // A missing manifest gets the same return value as a good one. The caller can tell them apart
    // only by the data, which stays zero.
    EXPECT_EQ(Command("absent.safe", 1, missing), kCapabilities);
    plat::SetCurrentFolder(old);
    EXPECT_EQ(info[0], 64);
    EXPECT_EQ(info[1], 48);
    // The same 3 that GetDataType() answers in the manifest tests.
    EXPECT_EQ(info[2], 3);
    EXPECT_EQ(missing[0], 0);
}

TEST(SentinelCommands, Command1TakesAFullPathAsItStands) {
    TempDir dir;
    safegen::Recipe recipe;
    const std::string manifest = safegen::WriteSafe(dir.File("p.SAFE"), recipe);
    const std::string old = plat::CurrentFolder();
    // The current folder is the parent of p.SAFE. Had the command joined it to the full path, the
    // manifest would not be found and info would stay zero.
    plat::SetCurrentFolder(dir.Path().string());
    int32_t info[3] = {0, 0, 0};
    EXPECT_EQ(Command(manifest.c_str(), 1, info), kCapabilities);
    plat::SetCurrentFolder(old);
    EXPECT_EQ(info[0], 64);
    EXPECT_EQ(info[1], 48);
}

TEST(SentinelCommands, ConsoleImportConvertsEveryMeasurementOverTheWholeImage) {
    TempDir dir;
    safegen::Recipe recipe;
    recipe.measurements = 2;
    recipe.mode = "SM";
    const std::string m = safegen::WriteSafe(dir.File("p.SAFE"), recipe);
    EXPECT_EQ(ConsoleImport(m, dir.File("out.rdp")), 1u);
    for (const char* name : {"out_001.rdp", "out_002.rdp"}) {
        const Raster r = ReadRaster(dir.File(name));
        ASSERT_EQ(r.width, 64) << name;
        ASSERT_EQ(r.height, 48) << name;
        EXPECT_EQ(r.type, 14);
        // The generator writes line * 7 + column * 3, so row 5, column 9 holds 35 + 27 = 62. A
        // swapped row and column would give 78.
        EXPECT_EQ(r.Sample32(5, 9), uint32_t(5 * 7 + 9 * 3)) << name;
        // In this tag the int32 at byte 8 is the width, at 12 the height, and at 16 the first
        // source column, which the burst test below reads.
        const auto window = Tag(dir.File(name), 303, 24);
        EXPECT_EQ(At<int32_t>(window, 8), 64);
        EXPECT_EQ(At<int32_t>(window, 12), 48);
    }
}

// Swaths of one product differ in size: each converts at its own, not at the first one's.
TEST(SentinelCommands, ConsoleImportGivesEveryMeasurementItsOwnSize) {
    // The wanted sizes follow from the recipe. SLC widths are the valid columns, 3 .. 60 = 58 and
    // 3 .. 76 = 74, and heights are 3 x 12 = 36 and 4 x 12 = 48. GRD has no bursts to merge and
    // keeps the full 64 x 48 and 80 x 64.
    struct Case {
        const char* mode;
        const char* type;
        int wantWidth[2], wantHeight[2];
    };
    // IW SLC: the second swath is wider and has a fourth burst; merged, its valid columns are
    // 3 .. 76 and its bursts keep 12 rows each. GRD: the second is larger.
    const Case cases[] = {{"IW", "SLC", {58, 74}, {36, 48}}, {"IW", "GRD", {64, 80}, {48, 64}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TempDir dir;
        safegen::Recipe recipe;
        recipe.mode = c.mode;
        recipe.productType = c.type;
        recipe.complex = std::string(c.type) == "SLC";
        recipe.measurements = 2;
        // The generator calls this for each measurement with its index. Index 0 returns at once
        // and keeps the defaults. The fields for the second belong together: 4 bursts of 16 lines
        // make the height of 64.
        recipe.measurement = [](int m, safegen::Recipe& r) {
            if (m == 0) return;
            r.width = 80;
            r.lastValid = 76;
            r.bursts = 4;
            r.height = 64;
        };
        const std::string m = safegen::WriteSafe(dir.File("p.SAFE"), recipe);
        EXPECT_EQ(ConsoleImport(m, dir.File("out.rdp")), 1u);
        for (int i = 0; i < 2; ++i) {
            const std::string name = dir.File(i ? "out_002.rdp" : "out_001.rdp");
            const Raster r = ReadRaster(name);
            EXPECT_EQ(r.width, c.wantWidth[i]) << name;
            EXPECT_EQ(r.height, c.wantHeight[i]) << name;
            // The window tag must carry the measurement's own width as well, not just the raster.
            EXPECT_EQ(At<int32_t>(Tag(name, 303, 24), 8), c.wantWidth[i]) << name;
        }
    }
}

TEST(SentinelCommands, ConsoleImportOfAnIwSlcSwathMergesTheBursts) {
    TempDir dir;
    safegen::Recipe recipe;  // IW SLC: 3 bursts of 16 lines, spacing 12, 2 invalid lines each end
    const std::string m = safegen::WriteSafe(dir.File("p.SAFE"), recipe);
    // With a single measurement the output keeps the given name, without the _001 suffix used for
    // several.
    EXPECT_EQ(ConsoleImport(m, dir.File("iw.rdp")), 1u);
    const Raster r = ReadRaster(dir.File("iw.rdp"));
    // H = (16 - 12) / 2 = 2: burst 0 rows 2..13, burst 1 18..29, burst 2 34..45.
    EXPECT_EQ(r.height, 36);
    EXPECT_EQ(r.width, 60 - 3 + 1);
    EXPECT_EQ(r.Sample32(0, 0), uint32_t(2 * 7 + 3 * 3));
    EXPECT_EQ(r.Sample32(12, 0), uint32_t(18 * 7 + 3 * 3));
    const auto window = Tag(dir.File("iw.rdp"), 303, 24);
    EXPECT_EQ(At<int32_t>(window, 12), 36);
    EXPECT_EQ(At<int32_t>(window, 16), 3);
    const auto geo = Tag(dir.File("iw.rdp"), 309, 984);
    EXPECT_EQ(At<int32_t>(geo, 84), 36);                 // num_lines: the rows written
    // The last valid column, counted inclusively: 3 + 58 - 1 = 60.
    EXPECT_DOUBLE_EQ(At<double>(geo, 192), 3 + 58 - 1);  // subset_range_end
    // The first row written is line 2 of burst 0: 2 x 0.002 s after 05:26:10.
    EXPECT_NEAR(At<double>(geo, 16), 5 * 3600 + 26 * 60 + 10 + 2 * 0.002, 1e-6);
    // 36 rows have 35 intervals between them, so the duration is 35 x 0.002 = 0.07 s and not
    // 0.072.
    EXPECT_NEAR(At<double>(geo, 24), 35 * 0.002, 1e-9);  // image_duration
}

TEST(SentinelCommands, ProductsWithoutUsableMeasurementAreRefused) {
    TempDir dir;
    // The section is present but empty, so a reader is made and the import itself has to refuse
    // it.
    const std::string none = dir.Write("a.SAFE/manifest.safe",
                                       "<xfdu:XFDU><dataObjectSection/></xfdu:XFDU>");
    EXPECT_EQ(ConsoleImport(none, dir.File("a.rdp")), 0u);
    // A measurement is listed here but nothing pairs with it. Without an annotation it cannot be
    // converted, and no output file may be left behind.
    const std::string noAnnotation = dir.Write(
        "b.SAFE/manifest.safe",
        "<xfdu:XFDU><dataObjectSection><dataObject ID=\"m\" repID=\"s1Level1MeasurementSchema\">"
        "<byteStream><fileLocation href=\"m.tiff\"/></byteStream></dataObject>"
        "</dataObjectSection></xfdu:XFDU>");
    EXPECT_EQ(ConsoleImport(noAnnotation, dir.File("b.rdp")), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir.File("b.rdp")));
    EXPECT_EQ(ConsoleImport(dir.File("missing/manifest.safe"), dir.File("c.rdp")), 0u);
}

TEST(SentinelCommands, AFailingMeasurementStopsTheConsoleLoop) {
    TempDir dir;
    safegen::Recipe recipe;
    recipe.mode = "SM";
    recipe.measurements = 2;
    const std::string m = safegen::WriteSafe(dir.File("p.SAFE"), recipe);
    // The first measurement is there but is no TIFF.
    dir.Write("p.SAFE/measurement/s1b-iw1-grd-vv-001.tiff", "not a tiff");
    // The second measurement is intact, so the absent out_002.rdp shows that the loop stops at the
    // first failure. A measurement missing from the disk is treated differently: it is skipped, as
    // the next test shows.
    EXPECT_EQ(ConsoleImport(m, dir.File("out.rdp")), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir.File("out_002.rdp")));
}

TEST(SentinelCommands, AMeasurementMissingFromTheProductIsNamedAndTheOthersConvert) {
    TempDir dir;
    safegen::Recipe recipe;
    recipe.mode = "SM";
    recipe.measurements = 2;
    const std::string m = safegen::WriteSafe(dir.File("p.SAFE"), recipe);
    const std::string gone = dir.File("p.SAFE/measurement/s1b-iw1-grd-vv-001.tiff");
    // The file is removed after the manifest was written, so the manifest still lists it.
    std::filesystem::remove(gone);
    auto reader = ReadSafeManifest(m);
    ASSERT_TRUE(reader);
    SentinelProduct p;
    reader->FillProduct(p, dir.File("out.rdp"));
    // The absent measurement yields no unit; its path goes to missing instead.
    ASSERT_EQ(p.units.size(), 1u);
    ASSERT_EQ(p.missing.size(), 1u);
    EXPECT_EQ(std::filesystem::path(p.missing[0]).filename(),
              std::filesystem::path(gone).filename());
    EXPECT_EQ(reader->GetWidth(), recipe.width);  // from the measurement that is there
    EXPECT_EQ(ConsoleImport(m, dir.File("out.rdp")), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir.File("out_001.rdp")));
    // The remaining file keeps number 002: numbers follow the place in the manifest, not the place
    // among the units that are left.
    EXPECT_TRUE(std::filesystem::exists(dir.File("out_002.rdp")));
}

#include "ImportPagesB.h"


namespace {
// Runs command 13 with the sheet and hands the sheet to steps, which the callers end with
// EndDialog. The hook runs inside the call, so a step may capture the caller's locals by
// reference.
unsigned long WindowedImport(const std::string& manifest, const std::string& out,
                             std::function<void(frontb::CPropertyDlg&)> steps, int target = 0) {
    const int old = g_iSetTypeApp(0);
    frontb::CPropertyDlg::SetTestHook(std::move(steps));
    NullMeter meter;
    CreateViewStruct view{};
    ImportRequest request{out.c_str(), &view, &meter, target};
    const unsigned long r = Command(manifest.c_str(), 13, &request);
    // The hook and the application type are global. Both are put back here, so that a later import
    // neither calls an old step, whose captured locals may be gone, nor runs in the wrong mode.
    frontb::CPropertyDlg::SetTestHook({});
    g_iSetTypeApp(old);
    return r;
}
}  // namespace

TEST(SentinelCommands, SheetOkConvertsTheCheckedMeasurementsWithTheChosenOptions) {
    TempDir dir;
    safegen::Recipe recipe;
    recipe.measurements = 2;
    const std::string m = safegen::WriteSafe(dir.File("p.SAFE"), recipe);
    const unsigned long r = WindowedImport(m, dir.File("w.rdp"), [](frontb::CPropertyDlg& s) {
        s.SelectTab(int(s.Pages().size()) - 1);
        // Row 0 of the list stands for the first measurement. Clearing it leaves w_002.rdp as the
        // one file, still under its own number.
        s.FindPage<frontb::Dlg_prop_out>()->List().SetCheck(0, FALSE);
        s.EndDialog(IDOK);
    });
    EXPECT_EQ(r, 1u);
    EXPECT_FALSE(std::filesystem::exists(dir.File("w_001.rdp")));
    const Raster out = ReadRaster(dir.File("w_002.rdp"));
    EXPECT_EQ(out.height, 36);  // debursted: the sheet's default for IW SLC
}

TEST(SentinelCommands, SheetCancelAndOtherTargetsConvertNothing) {
    TempDir dir;
    safegen::Recipe recipe;
    const std::string m = safegen::WriteSafe(dir.File("p.SAFE"), recipe);
    // A cancelled sheet is no success for the caller.
    EXPECT_EQ(WindowedImport(m, dir.File("c.rdp"), [](frontb::CPropertyDlg& s) { s.EndDialog(IDCANCEL); }),
              0u);
    EXPECT_FALSE(std::filesystem::exists(dir.File("c.rdp")));
    // Here the sheet is answered OK, so the 0 comes from the target value 1 and not from a cancel.
    EXPECT_EQ(WindowedImport(m, dir.File("t.rdp"), [](frontb::CPropertyDlg& s) { s.EndDialog(IDOK); }, 1), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir.File("t.rdp")));
}

#include "plat/ui/msgbox.h"

namespace {
// The warning boxes a windowed import shows, answered OK.
std::vector<std::string> WarningsOfImport(const std::string& manifest, const std::string& out) {
    std::vector<std::string> said;
    // The hook sees every message box. The mask keeps just the icon bits of the type, so a warning
    // is recognised whatever buttons it has. A null text is stored as empty, since a std::string
    // must not be built from null.
    plat::ui::SetMessageBoxHook([&](const plat::ui::MessageBoxRequest& r) {
        if ((r.type & MB_ICONMASK) == MB_ICONWARNING) said.push_back(r.text ? r.text : "");
        return IDOK;
    });
    // The sheet is cancelled, so the warnings are collected without converting anything.
    WindowedImport(manifest, out, [](frontb::CPropertyDlg& s) { s.EndDialog(IDCANCEL); });
    // The hook refers to the local list, so it must be cleared before this function returns.
    plat::ui::SetMessageBoxHook({});
    return said;
}
}  // namespace

// Lines of a message.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t from = 0;
    // The loop stores the pieces that end in a line break and the line after it adds the rest.
    // "a\nb" gives "a" and "b", and an empty text gives one empty line, so element 0 is always
    // there.
    for (size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
        out.push_back(text.substr(from, at - from));
    out.push_back(text.substr(from));
    return out;
}

// The files a missing-measurements message names: its second line is the product folder, each
// further line (indented) a file inside it.
std::vector<std::string> NamedFiles(const std::string& text) {
    const std::vector<std::string> lines = Lines(text);
    std::vector<std::string> files;
    for (size_t i = 2; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].compare(0, 4, "    "), 0) << lines[i];
        // The folder and the name are joined directly, so the folder line has to end with its
        // separator. Taking the smaller of 4 and the length keeps substr from throwing on a line
        // that is too short, which the check above has already reported.
        files.push_back(lines[1] + lines[i].substr(std::min<size_t>(4, lines[i].size())));
    }
    return files;
}

// Measurements the manifest lists but the folder lacks: one box names them all, one a line,
// each by its path as the user finds it on disk.
TEST(SentinelCommands, AllMissingMeasurementsAreNamedInOneMessage) {
    // Three listed leave two missing and need the plural text, 28043; two listed leave one missing
    // and need the singular, 28040.
    for (const int listed : {3, 2}) {
        TempDir dir;
        safegen::Recipe recipe;
        recipe.mode = "SM";
        recipe.measurements = listed;
        const std::string m = safegen::WriteSafe(dir.File("p.SAFE"), recipe);
        std::vector<std::string> gone;
        for (const auto& e : std::filesystem::directory_iterator(dir.File("p.SAFE/measurement")))
            gone.push_back(e.path().string());
        // A directory is read in no fixed order. Sorting settles which file stays, and gives the
        // order in which the message is expected to name the others.
        std::sort(gone.begin(), gone.end());
        ASSERT_EQ(gone.size(), size_t(listed));
        gone.pop_back();  // the last one stays and converts
        for (const std::string& g : gone) std::filesystem::remove(g);

        const std::vector<std::string> said = WarningsOfImport(m, dir.File("w.rdp"));
        ASSERT_EQ(said.size(), 1u) << listed;
        // Vectors compare element by element, so the order of the names matters here, not just the
        // set.
        EXPECT_EQ(NamedFiles(said[0]), gone) << said[0];
        EXPECT_EQ(Lines(said[0])[0], gone.size() == 1 ? PlugString(28040) : PlugString(28043));
    }
}

// The partial IW SLC sample lists six measurements and holds three: one message names the
// three absent files, as the manifest's references give them, without "./".
TEST(SentinelCommands, ThePartialSampleNamesItsAbsentMeasurementsInOneMessage) {
    namespace fs = std::filesystem;
    const fs::path product = fs::path(SamplesDir()) / "sentinel1" /
                             "S1B_IW_SLC__1SDV_20210401T052622_20210401T052650_026269_032297_EFA4.SAFE";
    if (!fs::exists(product / "manifest.safe")) GTEST_SKIP() << "IW SLC sample absent";
    std::ifstream in(product / "manifest.safe");
    const std::string manifest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> absent;
    // The group starts after "./", so the captured reference can be joined to the product folder
    // as it is.
    const std::regex href("href=\"\\./(measurement/[^\"]+\\.tiff)\"");
    for (std::sregex_iterator i(manifest.begin(), manifest.end(), href), e; i != e; ++i)
        if (!fs::exists(product / (*i)[1].str())) absent.push_back((product / (*i)[1].str()).string());
    // Guards the sample itself: a completed copy would make the comparison below meaningless.
    ASSERT_EQ(absent.size(), 3u);
    TempDir dir;
    const std::vector<std::string> said =
        WarningsOfImport((product / "manifest.safe").string(), dir.File("s.rdp"));
    ASSERT_EQ(said.size(), 1u);
    std::vector<std::string> named = NamedFiles(said[0]);
    // Both lists are sorted, so this test compares the set of names and leaves their order to the
    // previous one.
    std::sort(named.begin(), named.end());
    std::sort(absent.begin(), absent.end());
    EXPECT_EQ(named, absent) << said[0];
}

#include "DialogLayout.h"
#include "plat/ui/app.h"
#include "ScopedEnv.h"

// The message as the user sees it, in both languages (pictures with DARUR_SHOTS only).
TEST(SentinelCommands, PicturesOfTheMissingMeasurementsMessage) {
    TempDir dir;
    safegen::Recipe recipe;
    recipe.mode = "SM";
    recipe.measurements = 3;
    const std::string m = safegen::WriteSafe(dir.File("p.SAFE"), recipe);
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.File("p.SAFE/measurement")))
        files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    // Two of the three are removed, so the picture shows the plural message with more than one
    // file line.
    std::filesystem::remove(files[0]);
    std::filesystem::remove(files[1]);
    ASSERT_TRUE(plat::ui::EnsureApplication());
    for (const char* lang : {"1033", "1049"}) {
        ScopedEnv language("DARUR_LANG", lang);
        // This must come before the import, since it applies to the next modal window. When it
        // declines, the whole test is skipped, not just this language.
        if (!dialog_layout::ShootNextModal(std::string("s1_missing_measurements_") + lang))
            GTEST_SKIP() << "pictures only with DARUR_SHOTS";
        WindowedImport(m, dir.File("w.rdp"), [](frontb::CPropertyDlg& s) { s.EndDialog(IDCANCEL); });
    }
}

#include "plat/ui/dc.h"

// Each name of the parameter table fits its column, in both languages: the text with the
// margins an item view keeps on either side.
TEST(SentinelCommands, TheTableNamesFitTheirColumnInBothLanguages) {
    TempDir dir;
    safegen::Recipe recipe;
    const std::string m = safegen::WriteSafe(dir.File("p.SAFE"), recipe);
    for (const char* lang : {"1033", "1049"}) {
        ScopedEnv language("DARUR_LANG", lang);
        // Starts at 0 so that a sheet without the table fails the row count below; otherwise cut
        // would stay empty and the test would pass without measuring anything.
        int rows = 0;
        std::string cut;
        WindowedImport(m, dir.File("n.rdp"), [&](frontb::CPropertyDlg& s) {
            frontb::CPropList* table = s.FindPage<frontb::CPropList>();
            if (table) {
                CGridEdit& grid = table->Grid();
                const int column = grid.GetColumnWidth(0);
                CDC* dc = grid.GetDC();
                // A text's width depends on the font selected in the device context, so the grid's
                // own font is selected first and the old one put back before the context is
                // released.
                CFont* old = dc->SelectObject(grid.GetFont());
                rows = grid.GetItemCount();
                for (int i = 0; i < rows; ++i) {
                    const CString name = grid.GetItemText(i, 0);
                    // The 6 covers both margins together: a name 120 wide needs a column of at
                    // least 126.
                    const int need = dc->GetTextExtent(name).cx + 6;
                    // Misfits are gathered instead of failing at the first, so a single run lists
                    // every name that is too long with both widths.
                    if (need > column)
                        cut += std::string(name.GetString()) + " (" + std::to_string(need) + " > " +
                               std::to_string(column) + ")\n";
                }
                if (old) dc->SelectObject(old);
                grid.ReleaseDC(dc);
            }
            s.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(rows, 15) << lang;
        EXPECT_EQ(cut, "") << lang;
    }
}

// The values of the format table in the language of the interface: the enumerations of the
// annotation (pass, projection, pixel value and type) are translated, codes and numbers are not.
TEST(SentinelCommands, TheFormatTableValuesSpeakTheLanguageOfTheInterface) {
    TempDir dir;
    // Entry 0 is the detected product and entry 1 the complex one. The loop picks by c.complex ? 1
    // : 0, so the order must stay as it is.
    struct Product {
        bool complex;
        const char* projection;
        const char* pass;
    } const products[] = {{false, "Ground Range", "Descending"}, {true, "Slant Range", "Ascending"}};
    // Row numbers are those of the parameter table, where row 2 is the mode and row 9 the width.
    // Rows that are not listed go unchecked.
    struct Case {
        const char* lang;
        bool complex;
        std::vector<std::pair<int, std::string>> rows;  // row, value
    } const cases[] = {
        {"1049", false, {{2, "IW"}, {7, "Нисходящий"}, {8, "Наземная дальность"},
                         {11, "Детектированное"}, {12, "Целое без знака, 16 бит"}, {9, "64"}}},
        {"1049", true, {{7, "Восходящий"}, {8, "Наклонная дальность"}, {11, "Комплексное"},
                        {12, "Целое со знаком, 16 бит"}}},
        {"1033", false, {{7, "Descending"}, {8, "Ground Range"}, {11, "Detected"},
                         {12, "16 bit Unsigned Integer"}}},
    };
    for (const Case& c : cases) {
        const Product& product = products[c.complex ? 1 : 0];
        SCOPED_TRACE(std::string(c.lang) + " " + product.projection);
        safegen::Recipe recipe;
        recipe.complex = product.complex;
        recipe.productType = product.complex ? "SLC" : "GRD";
        recipe.mode = product.complex ? "SM" : "IW";
        recipe.projection = product.projection;
        recipe.pass = product.pass;
        // The temporary folder is shared by the cases, so each product gets its own name:
        // 1049d.SAFE, 1049c.SAFE, 1033d.SAFE.
        const std::string m =
            safegen::WriteSafe(dir.File(std::string(c.lang) + (c.complex ? "c" : "d") + ".SAFE"), recipe);
        ScopedEnv language("DARUR_LANG", c.lang);
        std::vector<std::string> values;
        WindowedImport(m, dir.File("v.rdp"), [&](frontb::CPropertyDlg& s) {
            // Without the table page, values stays empty and the size assertion below stops the
            // test before any row is indexed.
            if (frontb::CPropList* table = s.FindPage<frontb::CPropList>()) {
                CGridEdit& grid = table->Grid();
                for (int i = 0; i < grid.GetItemCount(); ++i)
                    values.emplace_back(grid.GetItemText(i, 1).GetString());
            }
            s.EndDialog(IDCANCEL);
        });
        ASSERT_EQ(values.size(), 15u);
        for (const auto& [row, value] : c.rows) EXPECT_EQ(values[size_t(row)], value) << row;
    }
}

#include "DialogLayout.h"
#include "plat/ui/app.h"

// Every page of the import sheet laid out in both languages, on a generated product.
TEST(SentinelCommands, EveryPageOfTheSheetFitsItsTextsInBothLanguages) {
    TempDir dir;
    safegen::Recipe recipe;
    recipe.measurements = 2;
    const std::string m = safegen::WriteSafe(dir.File("p.SAFE"), recipe);
    for (const char* lang : {"1033", "1049"}) {
        ScopedEnv language("DARUR_LANG", lang);
        size_t pages = 0;
        std::string faults;
        WindowedImport(m, dir.File("n.rdp"), [&](frontb::CPropertyDlg& s) {
            pages = s.Pages().size();
            for (size_t i = 0; i < pages; ++i) {
                // A page is checked while it is the selected tab, and pending events are processed
                // first so that its layout has settled.
                s.SelectTab(static_cast<int>(i));
                plat::ui::ProcessEvents(5);
                const std::string name = "sentinel_sheet_" + std::to_string(i) + "_" + lang;
                // An empty answer means that the page fits. Faults of all pages are collected
                // under the picture's name, which carries the page index and the language.
                const std::string f = dialog_layout::CheckAndShoot(s, name);
                if (!f.empty()) faults += name + ":\n" + f;
            }
            s.EndDialog(IDCANCEL);
        });
        // With no pages the loop above would find no faults, so a lower bound on their number
        // keeps the next check meaningful.
        EXPECT_GE(pages, 4u) << lang;
        EXPECT_EQ(faults, "") << lang;
    }
}

#include "RecordingMeter.h"
#include "SentinelReader.h"

TEST(SentinelCommands, CancelDuringThePixelsEndsTheUnitWithoutAFile) {
    TempDir dir;
    safegen::Recipe recipe;
    recipe.mode = "SM";
    const std::string m = safegen::WriteSafe(dir.File("p.SAFE"), recipe);
    auto reader = ReadSafeManifest(m);
    SentinelProduct p;
    reader->FillProduct(p, dir.File("c.rdp"));
    RecordingMeter meter;
    meter.cancelAfter = 10;
    ConsoleApp console;
    // The unit is converted directly, without the command, so the false comes from the conversion
    // itself.
    EXPECT_FALSE(p.units[0]->Convert({0, 0, 0, 0}, &meter));
    // Convert could also answer false by failing at the start. More than 10 steps prove that the
    // work was under way when the cancel came.
    EXPECT_GT(meter.steps, 10);
    EXPECT_EQ(GetSizeTag(dir.File("c.rdp").c_str(), 0, 309), 0);  // no georeference written
}

// The import as the console runs it answers 0 when the user cancels during the pixels.
TEST(SentinelCommands, ACancelledImportAnswersFailure) {
    TempDir dir;
    safegen::Recipe recipe;
    recipe.mode = "SM";
    const std::string m = safegen::WriteSafe(dir.File("p.SAFE"), recipe);
    RecordingMeter meter;
    meter.cancelAfter = 10;
    ConsoleApp console;
    CreateViewStruct view{};
    // The request keeps only the pointer from c_str(), so the name needs a variable that outlives
    // the call.
    const std::string out = dir.File("c.rdp");
    // Filled by hand because ConsoleImport makes its own NullMeter, and this test needs the meter
    // that cancels.
    ImportRequest request{out.c_str(), &view, &meter, 0};
    EXPECT_EQ(Command(m.c_str(), 13, &request), 0u);
    EXPECT_GT(meter.steps, 10);
    // Here the file itself must be gone, whereas the test above asks only for the size of its
    // georeference tag.
    EXPECT_FALSE(std::filesystem::exists(out));
}
