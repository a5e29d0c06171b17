// The viewer manager over a real frame: pairs of a real elevation tile (N43E007.hgt scaled to
// bytes) and its hillshade (GDAL's hillshade of the tile), both as internal raster files,
// chosen in the image-type dialog and added as blend, swipe, stereo and anaglyph layers.
#include "LayerParent.h"
#include "ByteRdp.h"
#include "LoadFormats.h"
#include "UiWait.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QTimer>

#include "CompositeFactories.h"
#include "FileLayer.h"
#include "FormatSupport.h"
#include "FrameManagerOwner.h"
#include "FrameMessages.h"
#include "FrameViewer.h"
#include "LibAllMgr.h"
#include "Samples.h"
#include "TempDir.h"
#include "ViewVirtual.h"
#include "ViewerManagerDlg.h"
#include "plat/files.h"
#include "plat/ui/app.h"
#include "plat/ui/filedialog.h"
#include "plat/ui/msgbox.h"
#include "plat/ui/useractions.h"

#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#include <gdal_utils.h>
#include "Needs.h"

namespace {

// Turns an elevation tile and its hillshade into two byte rasters of equal size, then adds them as
// pairs through the real manager, dialog and frame. The suite makes the files once, and each test
// builds its own parent, frame, owner and manager on top of them. A pair goes in through AddPair,
// which drives the modal dialog, and then Loaded, which waits for the frame and passes the result
// to the manager. The last test skips the dialogs and asks the owner for pair views directly.
constexpr int kSize = 1201;

// GDAL's hillshade of the tile (GeoTIFF, same size).
bool Hillshade(const std::string& tile, const std::string& out) {
    GDALDatasetH src = GDALOpen(tile.c_str(), GA_ReadOnly);
    if (!src) return false;
    // Without -compute_edges GDAL leaves a border of nodata pixels around the hillshade. The
    // strings own the characters that argv points to, so they must live until the options are
    // built, and the list has to end with a null pointer.
    std::vector<std::string> args{"-of", "GTiff", "-compute_edges"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    GDALDEMProcessingOptions* options = GDALDEMProcessingOptionsNew(argv.data(), nullptr);
    int failed = 0;
    GDALDatasetH made = GDALDEMProcessing(out.c_str(), src, "hillshade", nullptr, options, &failed);
    GDALDEMProcessingOptionsFree(options);
    // Closing the dataset flushes the GeoTIFF to disk, which must happen before AsInternalRaster
    // opens it by name. The return below only tests the pointer for null and no longer uses the
    // handle.
    if (made) GDALClose(made);
    GDALClose(src);
    return made && !failed;
}

// Band 1 of a file as GDAL reads it, 0 .. top scaled to bytes, written as an internal raster
// file with its statistics and previews.
bool AsInternalRaster(const std::string& from, double top, const std::string& to) {
    GDALDatasetH d = GDALOpen(from.c_str(), GA_ReadOnly);
    // The buffer and the output are fixed at 1201 by 1201, so a file of another size is refused
    // rather than resampled.
    if (!d || GDALGetRasterXSize(d) != kSize || GDALGetRasterYSize(d) != kSize) {
        if (d) GDALClose(d);
        return false;
    }
    std::vector<double> px(static_cast<size_t>(kSize) * kSize);
    const bool read = GDALRasterIO(GDALGetRasterBand(d, 1), GF_Read, 0, 0, kSize, kSize, px.data(), kSize, kSize,
                                   GDT_Float64, 0, 0) == CE_None;
    GDALClose(d);
    if (!read) return false;
    // Values are scaled by 255 / top, clamped, then truncated. With top 2500 a height of 1250
    // gives 127.5 and is stored as 127, 3000 gives 306 and is stored as 255, and negative heights
    // become 0. With top 255 the hillshade keeps its values.
    return WriteByteRdp(to, kSize, kSize, [&](int x, int y) {
        return static_cast<BYTE>(
            std::clamp(px[static_cast<size_t>(y) * kSize + x] * 255 / top, 0.0, 255.0));
    });
}

// Fixture with two lifetimes: the raster files and their folder are static and shared by the
// suite, while the windows are made anew for each test. The manager is given pointers to both the
// owner and the frame, so it is created after them and destroyed before the frame.
class PairViews : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sample = SamplePath("srtm_hgt/N43E007.hgt");
        // With no sample nothing is prepared, and SetUp then skips each test instead of failing
        // it.
        if (!std::filesystem::exists(sample)) return;
        GDALAllRegister();
        dir = std::make_unique<TempDir>();
        const std::string shaded = dir->File("hillshade.tif");
        tile = dir->File("N43E007.rdp");
        shade = dir->File("N43E007_hillshade.rdp");
        // An empty tile path is the mark of failure that SetUp asserts on. The hillshade comes
        // first because the third step reads it.
        if (!Hillshade(sample, shaded) || !AsInternalRaster(sample, 2500, tile) || !AsInternalRaster(shaded, 255, shade))
            tile.clear();
    }
    static void TearDownTestSuite() { dir.reset(); }
    void SetUp() override {
        if (!std::filesystem::exists(sample)) GTEST_SKIP() << "sample missing: " << sample;
        ASSERT_FALSE(tile.empty()) << "no elevation and hillshade files were made";
        ASSERT_TRUE(LoadFormats());
        ASSERT_TRUE(plat::ui::EnsureApplication());
        // Message boxes are answered with OK and their texts kept, so an error cannot block the
        // run and can be printed by the test that meets it.
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            boxes.push_back(r.text ? r.text : "");
            return IDOK;
        });
        ASSERT_TRUE(parent.Create("PairParent", "p", WS_OVERLAPPEDWINDOW, RECT{0, 0, 10, 10}, nullptr, 0));
        frame = new CFrameViewer(true);
        ASSERT_EQ(frame->Create(&parent, 7, 0, 2.0, 2, "", nullptr), 1);
        owner = std::make_unique<CFrameManagerOwner>(*frame);
        manager = std::make_unique<CViewerManagerDlg>(owner.get(), frame);
        ASSERT_TRUE(manager->Create(frame));
        manager->ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        // TearDown also runs after a skip or a failed assertion in SetUp, when the manager and
        // frame may still be null, hence the checks.
        if (manager) manager->DestroyWindow();
        manager.reset();
        if (frame && frame->GetSafeHwnd()) frame->DestroyWindow();
        plat::ui::ProcessEvents(10);
        plat::ui::SetMessageBoxHook({});
    }
    // "Add", with the pair chosen in the image-type dialog once it is up: the mode box, then
    // the elevation as the first image and the hillshade as the second, each by its browse
    // button (the file dialog answered with the file under "All formats").
    bool AddPair(UINT mode, const std::string& first, const std::string& second) {
        // Returns true once the dialog was driven and both files were handed out. That says
        // nothing about the layer itself, which Loaded waits for.
        CTypeImageChoiseDlg* type = manager->TypeDialog();
        std::vector<std::string> files{first, second};
        size_t next = 0;
        // Each browse takes the next file in order, so the first click gets the elevation and the
        // second the hillshade. A further browse is cancelled.
        CFileDialog::SetTestHook([&](CFileDialog::Request& r) -> INT_PTR {
            if (next >= files.size()) return IDCANCEL;
            r.chosen = {files[next++]};
            r.chosenFilter = static_cast<int>(r.filters.size()) - 1;
            return IDOK;
        });
        bool driven = false;
        QTimer timer;
        timer.setInterval(20);
        // The click on Add does not return while the modal dialog is open, so the dialog has to be
        // driven from a timer that fires inside its loop. The flag is set before the clicks
        // because browsing may run events again, and a second tick must not repeat the steps.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (driven || !type->GetSafeHwnd() || !type->IsWindowVisible()) return;
            driven = true;
            static_cast<CButton*>(type->GetDlgItem(static_cast<int>(mode)))->Click();
            for (int group : {1, 2})
                if (CButton* browse = type->FileControl(group).BrowseButton()) browse->Click();
        });
        timer.start();
        static_cast<CButton*>(manager->GetDlgItem(IDC_VM_ADD))->Click();
        timer.stop();
        // The hook refers to local variables of this function, so it is removed before they go out
        // of scope.
        CFileDialog::SetTestHook({});
        return driven && next == files.size();
    }
    // The frame prepared the layer; it tells its manager so.
    bool Loaded(int before) {
        // The count in before must be taken ahead of AddPair, since the layer may be ready by the
        // time this is called. A failure also ends the wait, so a bad layer does not have to run
        // into the timeout.
        if (!WaitFor([&] { return parent.ready > before || parent.failed > 0; })) return false;
        manager->LayerLoaded(parent.ready > before);
        return parent.ready > before;
    }

    static std::string sample, tile, shade;
    static std::unique_ptr<TempDir> dir;
    LayerParent parent;
    CFrameViewer* frame = nullptr;
    std::unique_ptr<CFrameManagerOwner> owner;
    std::unique_ptr<CViewerManagerDlg> manager;
    std::vector<std::string> boxes;
};
std::string PairViews::sample, PairViews::tile, PairViews::shade;
std::unique_ptr<TempDir> PairViews::dir;

}  // namespace

TEST_F(PairViews, EachPairModeBecomesALayerOfItsKind) {
    struct Case {
        UINT mode;
        int kind;
        int position;  // of the new list entry
    };
    // A swipe starts at the full image width, 1201, while the other three kinds start at 128.
    const Case cases[] = {{IDC_TIC_BLEND, 4, 128}, {IDC_TIC_SWIPE, 5, 1201}, {IDC_TIC_STEREO, 6, 128},
                          {IDC_TIC_ANAGLYPH, 7, 128}};
    int line = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const int before = parent.ready;
        ASSERT_TRUE(AddPair(c.mode, tile, shade));
        ASSERT_EQ(manager->Pending(), 1) << "a pair view was handed to the frame";
        ASSERT_TRUE(Loaded(before)) << (boxes.empty() ? "" : boxes.back());
        ASSERT_EQ(manager->Count(), line + 1);
        const CViewerManagerDlg::Entry& e = manager->Entries()[static_cast<size_t>(line)];
        // The low four bits of the info value hold the kind of view; the mask drops the rest.
        EXPECT_EQ(frame->GetInfoEx(e.view) & 0xF, c.kind);
        EXPECT_EQ(e.position, c.position);
        CString listed;
        static_cast<CListBox*>(manager->GetDlgItem(IDC_VM_LIST))->GetText(line, listed);
        EXPECT_EQ(listed, CString(frame->GetTitle(e.view)));
        EXPECT_EQ(frame->ImageWidth(), 1201);
        EXPECT_EQ(frame->ImageHeight(), 1201);
        ++line;
    }
    EXPECT_EQ(frame->GetNumView(), 4);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(PairViews, TheSliderBlendsTheFramesPicture) {
    const int before = parent.ready;
    ASSERT_TRUE(AddPair(IDC_TIC_BLEND, tile, shade));
    ASSERT_TRUE(Loaded(before));
    // Rows of the image window's picture, drawn anew.
    auto picture = [&] {
        plat::ui::ProcessEvents(20);
        frame->RedrawView();
        // The picture may not be complete when RedrawView returns, so the pixels are read only
        // after the raster reports ready or three seconds have passed.
        WaitFor([&] { return frame->GetViewRect()->IsRasterDataReady() != 0; }, 3000);
        std::vector<int> out;
        const unsigned char* bits = frame->GetBitmapData();
        if (!bits) return out;
        // Every seventh row and column is sampled, 29 rows by 43 columns or 1247 values, each the
        // first byte of a three-byte pixel.
        for (int y = 0; y < 200; y += 7)
            for (int x = 0; x < 300; x += 7) out.push_back(bits[y * frame->GetBitmapLineSize() + 3 * x]);
        return out;
    };
    const std::vector<int> first = picture();  // weight 128: the elevation alone
    ASSERT_FALSE(first.empty());
    plat::ui::DragSliderTo(static_cast<CSliderCtrl*>(manager->GetDlgItem(IDC_VM_SLIDER)), 0);
    EXPECT_EQ(manager->Entries()[0].position, 0);
    const std::vector<int> second = picture();  // weight 0: the hillshade alone
    size_t differ = 0;
    for (size_t i = 0; i < first.size() && i < second.size(); ++i) differ += first[i] != second[i];
    // With 1247 samples more than 311 must differ. Some pixels can be equal in both images by
    // chance, so full difference is not asked for. An empty second picture gives zero differences
    // and fails too.
    EXPECT_GT(differ, first.size() / 4) << "the frame still shows the first image";
}

// The options a browse would give: the format that recognises the file.
static CreateViewStruct OptionsFor(const std::string& path) {
    CreateViewStruct o{};
    // The first format that accepts the file wins. If none does, pFormat stays null, which the
    // type-code test asserts against before using the options.
    CFormatSupport* formats = GetFormatSupport();
    for (int k = 0; k < formats->FSGetNumFormat(); ++k)
        if (formats->FSTestFile(k, path.c_str())) {
            o.pFormat = &formats->FSGetFormatItem(k);
            break;
        }
    return o;
}

TEST_F(PairViews, PairViewsByTypeCode) {
    CString paths[6] = {tile.c_str(), "", "", shade.c_str(), "", ""};
    struct Case {
        int type;
        int kind;  // 0: no view
    };
    // Codes 2 to 5 give kinds 4 to 7, the code plus two; the codes just outside that range, 1 and
    // 6, give no view.
    for (const Case& c : {Case{1, 0}, Case{2, 4}, Case{3, 5}, Case{4, 6}, Case{5, 7}, Case{6, 0}}) {
        SCOPED_TRACE(c.type);
        CreateViewStruct options[6] = {OptionsFor(tile), {}, {}, OptionsFor(shade), {}, {}};
        ASSERT_NE(options[0].pFormat, nullptr);
        ASSERT_NE(options[3].pFormat, nullptr);
        // The caller owns the returned view, so it is held in a unique_ptr and freed on each pass.
        std::unique_ptr<CViewVirtual> view(owner->CreatePairView(c.type, paths, options));
        EXPECT_EQ(view ? view->GetInfoEx() & 0xF : 0, c.kind);
    }
    // A pair whose second image does not open gives no view (and leaves nothing behind).
    const std::string none = dir->File("none.rdp");
    CString missing[6] = {tile.c_str(), "", "", none.c_str(), "", ""};
    for (int type : {2, 3, 4, 5}) {
        // The options are built anew on each pass because the factories get them through non-const
        // pointers. The second one describes the existing hillshade, so the missing file is what
        // makes the call fail, not a missing format.
        CreateViewStruct options[6] = {OptionsFor(tile), {}, {}, OptionsFor(shade), {}, {}};
        EXPECT_EQ(owner->CreatePairView(type, missing, options), nullptr) << type;
    }
}
#else
TEST(PairViews, SkippedWithoutGdal) { DARUR_NEEDS_INSTALLED(false, "GDAL is not available to this build"); }
#endif
