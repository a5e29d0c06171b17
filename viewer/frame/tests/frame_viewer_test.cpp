// The viewer frame on real files: ViewerCreate -> LoadLayer -> "Open Image" -> 1524 -> paint on
// internal raster files of both layouts made from the GeoTIFF samples, the status texts against
// GDAL's reading of the same pixels, and the frame's reactions to its messages.
#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "LoadFormats.h"
#include "UiWait.h"
#include "DialogLayout.h"
#include "FileLayer.h"
#include "FrameMessages.h"
#include "FrameViewer.h"
#include "GeoTiffPlugClass.h"
#include "GeoTransform.h"
#include "GraphDialog.h"
#include "RDPPixelTypes.h"
#include "MemoryMapRDP.h"
#include "RecentFiles.h"
#include "FormatSupport.h"
#include "GlobalSettings.h"
#include "LibAllMgr.h"
#include "plat/files.h"
#include "RDPTagFunctions.h"
#include "Samples.h"
#include "TempDir.h"
#include "ViewerEntry.h"
#include "plat/settings.h"
#include "plat/ui/app.h"
#include "plat/ui/msgbox.h"

#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#include "Needs.h"
#endif

namespace {

// A parent window that keeps the 1524 reports it gets.
class Parent : public CWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> reports;
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
        // Only layer-state messages are kept, in the order they arrive with duplicates included,
        // and they are answered with 0. Everything else goes on to CWnd.
        if (m == kMsgLayerState) {
            reports.emplace_back(w, l);
            return 0;
        }
        return CWnd::WindowProc(m, w, l);
    }
    bool Got(LPARAM state) const {
        for (const auto& r : reports)
            if (r.second == state) return true;
        return false;
    }
};

// A raster file of the row layout written by the GeoTIFF import, and a copy in the block
// layout of the file layer with the same georeference tags.
bool MakeRowRdp(const std::string& tif, const std::string& out) {
    // The import reports success as exactly 1, so any other result counts as a failure here.
    gtiff::CGeoTiffClass g;
    return g.WriteTIFFtoRDP(tif.c_str(), out.c_str(), nullptr) == 1;
}

// Copies the row file pixel row by pixel row into a new CFileLayer of the same size and pixel
// type, then adds the tags by path. Returns false if the source does not open, the target cannot
// be created, closing throws, or the result is not version 4.
bool MakeBlockRdp(const std::string& rowFile, const std::string& out) {
    CFileLayer in;
    if (!in.Open(rowFile.c_str(), 1, 0, 0)) return false;
    const int w = in.Width(), h = in.Height();
    CFileLayer layer;
    if (!layer.Create(out.c_str(), w, h, in.Type(), 0, 7)) return false;
    // LineSize() is in bytes and covers one full row whatever the pixel type, while the counts
    // given to ReadRow and WriteRow are in pixels. One buffer serves both files because they share
    // a type.
    std::vector<BYTE> row(static_cast<size_t>(in.LineSize()));
    for (int y = 0; y < h; ++y) {
        in.ReadRow(row.data(), 0, y, w);
        layer.WriteRow(row.data(), 0, y, w, 1);
    }
    in.Close();
    // Close() may throw an exception by pointer. It is released with its own Delete(), and the
    // failure becomes a false result so that the calling test reports it instead of being unwound.
    try {
        layer.Close();
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    CopyTag(out.c_str(), rowFile.c_str());  // the georeference and the other copyable tags
    // Without this check a copy that came out in another layout would let the Block runs pass
    // without exercising the block reader.
    return GetVersion(out.c_str()) == 4;
}

// Every module of the build's module folder in the format registry, once: format 0 is then
// the internal raster format, as in the program.
// Before any test: the format registry is built once per process.
class ModulesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { LoadFormats(); }
};
::testing::Environment* const g_modules =
    ::testing::AddGlobalTestEnvironment(new ModulesEnvironment);

// The parameter picks the layout: false leaves the imported row file as it is, true converts it to
// blocks. A test body therefore runs once per layout, with a new fixture, folder and frame each
// time.
class FrameOnFile : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // The environment above ignores this result, so it is checked here, where a failure stops
        // the test before any file is opened.
        ASSERT_TRUE(LoadFormats());
        ASSERT_TRUE(plat::ui::EnsureApplication());
        // Message boxes are answered by the hook instead of waiting for a user, and their texts
        // are kept so that tests can print them. A null text is stored as an empty string. The
        // answer is read at each call, so changing the member later takes effect.
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            boxes.push_back(r.text ? r.text : "");
            return answer;
        });
        ASSERT_TRUE(parent.Create("FrameParent", "p", WS_OVERLAPPEDWINDOW, RECT{0, 0, 10, 10},
                                  nullptr, 0));
        // Starts from an empty recent-file list, since tests expect the file they have just opened
        // to be entry 0.
        plat::SettingsStore::User().DeleteKey(std::string(AppRegKey) + "\\Viewer\\LastFiles");
    }
    void TearDown() override {
        // The frame is still null when a test was skipped or stopped before opening one. No delete
        // follows the DestroyWindow call.
        if (frame && frame->GetSafeHwnd()) frame->DestroyWindow();
        // Events left over from closing are handled while the hook is still in place. The hook
        // must then go, because it captures this fixture, which is about to be destroyed.
        plat::ui::ProcessEvents(10);
        plat::ui::SetMessageBoxHook({});
    }
    // Opens the frame through ViewerCreate on a file and waits for the layer report.
    bool Open(const std::string& path) {
        ViewResultParam p;
        p.parent = nullptr;
        p.viewerId = 7;
        p.stretchMode = 2;
        p.path = path.c_str();
        frame = ViewerCreate(&p, 1);
        if (!frame) return false;
        // The wait ends when nothing is being prepared and no progress is shown. It does not look
        // at whether a view arrived, so true alone does not prove that the file loaded; callers
        // check GetNumView() for that.
        return WaitFor([&] {
            return frame->GetViewRect()->GetNumPreparedLayer() == 0 &&
                   !(frame->GetState() & kStProgress);
        });
    }
    // Gives the path of the sample in the layout under test, or an empty string when the sample is
    // missing or a conversion fails. The block file is always made from the row file, so the row
    // import runs for both layouts.
    std::string Rdp(const std::string& sample) {
        const std::string tif = SamplePath("geotiff/" + sample);
        if (!std::filesystem::exists(tif)) return {};
        const std::string row = dir.File(sample + ".row.rdp");
        if (!MakeRowRdp(tif, row)) return {};
        if (!GetParam()) return row;
        const std::string block = dir.File(sample + ".block.rdp");
        return MakeBlockRdp(row, block) ? block : std::string();
    }
    TempDir dir;
    Parent parent;
    CFrameViewer* frame = nullptr;
    std::vector<std::string> boxes;
    int answer = IDOK;
};

TEST_P(FrameOnFile, OpensPaintsAndReportsTheLayer) {
    // Checked before Rdp(), whose empty result for a missing sample would otherwise show up as a
    // failure and not as a skip.
    if (!std::filesystem::exists(SamplePath("geotiff/SanAnd_dem.tif"))) GTEST_SKIP() << "sample missing";
    const std::string path = Rdp("SanAnd_dem.tif");
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(Open(path));
    ASSERT_EQ(frame->GetNumView(), 1) << (boxes.empty() ? "" : boxes[0]);
    // The streamed text is evaluated only when the expectation fails, that is when there is at
    // least one box, so the index is valid.
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    CViewRect* view = frame->GetViewRect();
    EXPECT_EQ(view->ImageWidth(), 108);
    EXPECT_EQ(view->ImageHeight(), 252);
    EXPECT_EQ(frame->GetMenuMode(), frame->GetUserMenuMode());
    EXPECT_EQ(frame->Recent().Entry(0), path);
    frame->UpdateMenuItems();
    EXPECT_TRUE(frame->IsCommandEnabled(1920));
    EXPECT_TRUE(frame->IsCommandEnabled(1902));
    EXPECT_TRUE(frame->IsCommandChecked(1900));
    // The window painted the image: the back buffer holds more than one grey.
    view->UpdateWindow();
    WaitFor([&] { return view->IsRasterDataReady() != 0; }, 3000);
    const unsigned char* bits = view->GetBitmapData();
    ASSERT_NE(bits, nullptr);
    std::set<int> greys;
    // Samples one column, x = 50, at three bytes per pixel: row 0 reads byte 150, row 1 the byte
    // one line size further on. A buffer filled with a single colour would give a set of one, and
    // the test wants at least six.
    for (int y = 0; y < 100; ++y) greys.insert(bits[y * view->GetBitmapLineSize() + 3 * 50]);
    EXPECT_GT(greys.size(), 5u);
    // The layout is part of the picture's name so that the second run does not overwrite the
    // first.
    dialog_layout::Shot(*frame, std::string("frame_sanand_") + (GetParam() ? "block" : "row"));
    frame->MoveWindow(100, 100, 760, 520);
    frame->OnCommand(1879, 0);  // zoom in once
    frame->SendMessage(kMsgStatusRefresh, 1, 0);
    plat::ui::ProcessEvents(50);
    dialog_layout::Shot(*frame, std::string("frame_sanand_wide_") + (GetParam() ? "block" : "row"));
}

// Pictures for a person to look at (DARUR_SHOTS): a frame on a 24 x 16 cut of a real image,
// fitted to it, with its status texts.
TEST_P(FrameOnFile, PictureOfAFrameOnATinyImage) {
    const char* shots = std::getenv("DARUR_SHOTS");
    // A variable that is set but empty counts as not set.
    if (!shots || !*shots) GTEST_SKIP() << "pictures only: set DARUR_SHOTS";
    const std::string tif = SamplePath("geotiff/SanAnd_dem.tif");
    if (!std::filesystem::exists(tif)) GTEST_SKIP() << "sample missing";
    DARUR_NEEDS_INSTALLED(std::system("gdal_translate --version > /dev/null 2>&1") == 0, "no gdal_translate");
    const std::string cut = dir.File("tiny.tif"), rdp = dir.File("tiny.rdp");
    // The window is given as offset and then size, so this takes columns 30 to 53 and rows 100 to
    // 115. The quotes keep paths with spaces whole in the shell.
    ASSERT_EQ(std::system(("gdal_translate -q -srcwin 30 100 24 16 '" + tif + "' '" + cut + "'").c_str()), 0);
    ASSERT_TRUE(MakeRowRdp(cut, rdp));
    ASSERT_TRUE(Open(rdp));
    ASSERT_EQ(frame->GetNumView(), 1);
    frame->OnCommand(1895, 0);
    frame->GetViewRect()->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 8));
    frame->SendMessage(kMsgStatusRefresh, 1, 0);
    plat::ui::ProcessEvents(100);
    dialog_layout::Shot(*frame, std::string("frame_tiny_") + (GetParam() ? "block" : "row"));
}

// A picture of the zoom band being dragged over a real image (DARUR_SHOTS).
TEST_P(FrameOnFile, PictureOfTheZoomBand) {
    const char* shots = std::getenv("DARUR_SHOTS");
    if (!shots || !*shots) GTEST_SKIP() << "pictures only: set DARUR_SHOTS";
    if (!std::filesystem::exists(SamplePath("geotiff/SanAnd_dem.tif"))) GTEST_SKIP() << "sample missing";
    const std::string path = Rdp("SanAnd_dem.tif");
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(Open(path));
    frame->OnCommand(1902, 0);  // zoom in
    CViewRect* view = frame->GetViewRect();
    // The button goes down and the mouse moves without a release, so the picture is taken in
    // mid-drag with a band of 70 by 110 pixels. The release comes after the picture and ends the
    // drag before the frame is closed.
    view->OnLButtonDown(MK_LBUTTON, CPoint(20, 30));
    view->OnMouseMove(MK_LBUTTON, CPoint(90, 140));
    plat::ui::ProcessEvents(50);
    dialog_layout::Shot(*frame, std::string("frame_zoom_band_") + (GetParam() ? "block" : "row"));
    view->OnLButtonUp(0, CPoint(90, 140));
}

TEST_P(FrameOnFile, StatusCoordinatesMatchGdal) {
#ifndef DARUR_HAVE_GDAL
    DARUR_NEEDS_INSTALLED(false, "GDAL is not available to this build");
#else
    const std::string tif = SamplePath("geotiff/SanAnd_dem.tif");
    if (!std::filesystem::exists(tif)) GTEST_SKIP() << "sample missing";
    ASSERT_TRUE(Open(Rdp("SanAnd_dem.tif")));
    CViewRect* view = frame->GetViewRect();
    // At real scale with both scroll positions at 0, a window point is the image pixel of the same
    // numbers. The position text "40, 90" and the GDAL arithmetic below both depend on this.
    view->RealScale();
    view->SetHScroolPos(0);
    view->SetVScroolPos(0);
    frame->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(40, 90));
    view->OnMouseMove(0, CPoint(40, 90));
    char scale[256], pos[256], value[256], geo[256];
    view->GetStatusString(scale, 255, pos, 255, value, 255, geo, 255);
    EXPECT_STREQ(scale, "100 %");
    EXPECT_STREQ(pos, "40, 90");
    double lat = 0, lon = 0;
    ASSERT_EQ(view->XYToGrad(40, 90, lat, lon), 1);
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(tif.c_str(), GA_ReadOnly);
    ASSERT_NE(ds, nullptr);
    double gt[6];
    ASSERT_EQ(GDALGetGeoTransform(ds, gt), CE_None);
    GDALClose(ds);
    // Pixel (40, 90) lies between its corner and its centre as GDAL reads them.
    const double lonCorner = gt[0] + 40 * gt[1], latCorner = gt[3] + 90 * gt[5];
    // The band is 0.6 pixel either side of the centre, or -0.1 to 1.1 pixels from the corner. Both
    // the corner and the centre convention pass, while the next pixel's centre, at 1.5, fails. The
    // absolute value is needed because gt[5] is negative in a north-up image.
    EXPECT_NEAR(lon, lonCorner + 0.5 * gt[1], 0.6 * std::fabs(gt[1]));
    EXPECT_NEAR(lat, latCorner + 0.5 * gt[5], 0.6 * std::fabs(gt[5]));
    // The geographic text names the latitude and longitude of the pixel in degrees.
    const std::string g(geo);
    EXPECT_NE(g.find("034"), std::string::npos) << g;
    EXPECT_NE(g.find("118"), std::string::npos) << g;
    SPoint ul{}, lr{};
    ASSERT_EQ(view->GetViewRectCoord(ul, lr), 1);
    // In these points x holds the latitude and y the longitude, so x is compared with the GDAL
    // origin gt[3] and y with gt[0].
    EXPECT_NEAR(ul.x, gt[3], 0.6 * std::fabs(gt[5]));  // latitude of the first row
    // The image is 108 pixels wide, so 107 is the index of its last column.
    EXPECT_NEAR(lr.y, gt[0] + 107 * gt[1], 0.6 * gt[1]);
#endif
}

TEST_P(FrameOnFile, UtmImageSwitchesTheStatusProjection) {
    if (!std::filesystem::exists(SamplePath("geotiff/byte.tif"))) GTEST_SKIP() << "sample missing";
    const std::string path = Rdp("byte.tif");
    ASSERT_FALSE(path.empty());
    ProjectionParamTag tag{};
    // First makes sure that the imported file itself carries a UTM projection, so that a failure
    // further down points at the view and not at the import.
    ASSERT_GT(GetTag(path.c_str(), 1000, sizeof tag, &tag), 0);
    ASSERT_STREQ(tag.name, "UTM");
    ASSERT_TRUE(Open(path));
    CViewRect* view = frame->GetViewRect();
    view->OnMouseMove(0, CPoint(5, 5));
    char scale[64], pos[64], value[64], geo[256];
    view->GetStatusString(scale, 64, pos, 64, value, 64, geo, 256);
    EXPECT_EQ(view->GetGeoTransform().GetReferenceDataDest()->GetProjection(), 2) << geo;
}

TEST_P(FrameOnFile, ThreeFilesMakeATrueColourLayerAndARecentEntry) {
    const std::string tif = SamplePath("geotiff/RGB.byte.tif");
    if (!std::filesystem::exists(tif)) GTEST_SKIP() << "sample missing";
    // This test writes its own plane files and never calls Rdp(), so the second run would only
    // repeat the first.
    if (GetParam()) GTEST_SKIP() << "one layout is enough";
    std::vector<CMemoryMapRDP*> images;
    gtiff::CGeoTiffClass g;
    ASSERT_EQ(g.WriteTIFFtoRDP(tif.c_str(), images, nullptr), 1);
    ASSERT_EQ(images.size(), 3u);
    std::string planes[3];
    for (int i = 0; i < 3; ++i) {
        planes[i] = dir.File("plane" + std::to_string(i) + ".rdp");
        // This call reports success as 0, unlike the import above, which returns 1. The images
        // handed out by the import belong to the test, which deletes each one after writing it.
        EXPECT_EQ(images[i]->iWriteRDP(planes[i].c_str()), 0);
        delete images[i];
    }
    frame = ViewerCreate(nullptr, 2);
    ASSERT_NE(frame, nullptr);
    const std::string entry = MakeRgbEntry(planes[0], planes[1], planes[2]);
    frame->OpenRGBFile(entry);
    // The view count is part of the condition because this frame starts out empty: an idle frame
    // that has not begun loading would otherwise end the wait at once.
    ASSERT_TRUE(WaitFor([&] {
        return frame->GetNumView() == 1 && frame->GetViewRect()->GetNumPreparedLayer() == 0 &&
               !(frame->GetState() & kStProgress);
    }));
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    EXPECT_EQ(frame->GetViewRect()->GetColorMode(), 2);
    // The recent list keeps the combined entry of all three planes, the same string that opened
    // them, while the menu text names only the first plane.
    EXPECT_EQ(frame->Recent().Entry(0), entry);
    EXPECT_EQ(StringToMenuFile(frame->Recent().Entry(0)), planes[0] + "->RGB");
    EXPECT_EQ(frame->GetViewRect()->ImageWidth(), 791);
    frame->MoveWindow(60, 60, 700, 520);
    plat::ui::ProcessEvents(50);
    dialog_layout::Shot(*frame, "frame_rgb");
}

// A file opened in the frame offers the profile tools; a profile drawn with the mouse holds
// the file's values along the row under the cursor.
TEST_P(FrameOnFile, AProfileDrawnOnAnOpenedFileHoldsTheFilesValues) {
    if (GetParam()) GTEST_SKIP() << "one layout is enough";
    constexpr int w = 40, h = 30;
    // No two pixels share a value: x * 7 stays below 280 and a repeat would need columns 100
    // apart. Pixel (3, 6) holds 21 - 600 = -579, and the whole range, -2900 to 273, fits in 16
    // signed bits.
    const auto pixel = [](int x, int y) { return int16_t(x * 7 - y * 100); };
    const std::string path = dir.File("ramp.rdp");
    {
        CFileLayer layer;
        ASSERT_TRUE(layer.Create(path.c_str(), w, h, RDP_SINT16, 0, 7));
        std::vector<int16_t> row(w);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) row[size_t(x)] = pixel(x, y);
            // The count is in pixels, 40 here, although the buffer is passed as bytes and holds
            // 80.
            layer.WriteRow(reinterpret_cast<BYTE*>(row.data()), 0, y, w, 1);
        }
        // Closed before the frame opens the same path.
        layer.Close();
    }
    ASSERT_TRUE(Open(path));
    ASSERT_EQ(frame->GetNumView(), 1) << (boxes.empty() ? "" : boxes[0]);
    frame->UpdateMenuItems();
    ASSERT_TRUE(frame->IsCommandEnabled(1916));
    ASSERT_TRUE(frame->IsCommandEnabled(1919));
    frame->OnCommand(1916, 0);
    // The state word carries other flags as well, such as the progress bit, so only the mode bits
    // are compared.
    ASSERT_EQ(frame->GetState() & kStModeMask, kModeProfileX);
    CViewRect* view = frame->GetViewRect();
    view->OnMouseMove(0, CPoint(3, 6));
    view->OnLButtonDown(MK_LBUTTON, CPoint(3, 6));
    view->OnLButtonUp(0, CPoint(3, 6));
    CGraphDialog* graph = nullptr;
    // The graph is a window of its own, found by its title. The cast gives null until a window
    // with that title exists and is a graph dialog, and the assignment inside the condition leaves
    // the pointer set for the checks below.
    WaitFor([&] { return (graph = dynamic_cast<CGraphDialog*>(CWnd::FindWindow(nullptr, "Graph"))); },
            3000);
    ASSERT_NE(graph, nullptr);
    ASSERT_NE(graph->GetGraphWnd(), nullptr);
    CGraphWnd::SGraphData* series = graph->GetGraphWnd()->GetGraphData();
    ASSERT_NE(series, nullptr);
    const std::string name = series->v_stGetGraphName(0).GetString();
    const std::string lead = "Profile along X axis under Y=";
    // A match at position 0 means that the name starts with this lead; the row number follows it.
    ASSERT_EQ(name.rfind(lead, 0), 0u) << name;
    // The row is taken from the graph's name and not assumed to be 6, since the click was in
    // window coordinates and the frame chose its own scale.
    const int row = std::atoi(name.c_str() + lead.size());
    ASSERT_GE(row, 0);
    ASSERT_LT(row, h);
    ASSERT_EQ(series->v_iGetValueCnt(0), w);
    for (int x = 0; x < w; ++x) {
        double at = -1;
        EXPECT_EQ(series->v_dGetXYValue(x, &at, 0), pixel(x, row)) << x;
    }
    dialog_layout::Shot(*graph, "frame_profile");
    // TearDown closes only the frame, so the graph window is closed here.
    graph->DestroyWindow();
}

// The generator turns the flag into the end of the test name, for example
// Layouts/FrameOnFile.PictureOfTheZoomBand/Row.
INSTANTIATE_TEST_SUITE_P(Layouts, FrameOnFile, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Block" : "Row"; });

}  // namespace
