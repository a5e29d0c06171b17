// The frame's KML window (2216) and print window (2264) on a georeferenced internal raster file
// made from the SanAnd_dem GeoTIFF sample: the commands open them over the frame's image, the
// KML outline of the whole image lies on the GeoTIFF's corners as GDAL reads them, and the
// print window prints the frame's file name and picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <thread>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "VisibleFiles.h"
#include "plat/staged_file.h"
#include "LoadFormats.h"
#include "UiWait.h"
#include "CommandStates.h"
#include "DialogLayout.h"
#include "FormatSupport.h"
#include "FrameTools.h"
#include "FrameViewer.h"
#include "GeoTiffPlugClass.h"
#include "GoogleEarthDlg.h"
#include "LibAllMgr.h"
#include "PrintViewerDlg.h"
#include "Samples.h"
#include "TempDir.h"
#include "ViewerEntry.h"
#include "plat/files.h"
#include "plat/settings.h"
#include "plat/ui/app.h"
#include "plat/ui/desktop.h"
#include "plat/ui/messages.h"
#include "plat/ui/msgbox.h"
#include "plat/ui/winmetrics.h"
#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#include <ogr_api.h>
#include "Needs.h"
#endif

namespace {

// Answers the next modal window that comes up: its title is kept, then it is cancelled.
struct ModalWatch {
    std::string title;
    bool seen = false;
    QTimer timer;
    // Build the watch before the command that opens the window. A modal window keeps its caller
    // waiting while its own event loop runs, and the timer fires inside that loop every 30 ms. The
    // optional function gets the window before it is rejected. Once seen is set, no further window
    // is answered.
    explicit ModalWatch(std::function<void(QDialog*)> also = {}) {
        QObject::connect(&timer, &QTimer::timeout, [this, also] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible() || seen) return;
            seen = true;
            title = d->windowTitle().toStdString();
            if (also) also(d);
            d->reject();
        });
        timer.start(30);
    }
};

class FrameOutputTools : public ::testing::Test {
protected:
    void SetUp() override {
        // The formats, the application object and both hooks have to be in place before the frame
        // is created, since loading the image may already use them.
        ASSERT_TRUE(LoadFormats());
        ASSERT_TRUE(plat::ui::EnsureApplication());
        tif = SamplePath("geotiff/SanAnd_dem.tif");
        if (!std::filesystem::exists(tif)) GTEST_SKIP() << "sample missing: " << tif;
        // The text of each box is kept, so that a test can check it or add it to a failure
        // message.
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            boxes.push_back(r.text ? r.text : "");
            return IDOK;
        });
        // Records the path and reports success, so no outside program is started by a test.
        plat::ui::SetDesktopOpenHook([this](const std::string& p) {
            opened.push_back(p);
            return true;
        });
        // Print settings stored by an earlier run would change what the print window starts with.
        plat::SettingsStore::User().DeleteKey(CPrintViewerDlg::SettingsKey());
        rdp = dir.File("dem.rdp");
        gtiff::CGeoTiffClass g;
        ASSERT_EQ(g.WriteTIFFtoRDP(tif.c_str(), rdp.c_str(), nullptr), 1);
        ViewResultParam p;
        p.viewerId = 5;
        p.stretchMode = 2;
        p.path = rdp.c_str();
        frame = ViewerCreate(&p, 1);
        ASSERT_NE(frame, nullptr);
        // The frame goes on preparing layers after ViewerCreate returns. The tests need a finished
        // image, so both the layer count and the progress bit are waited for.
        ASSERT_TRUE(WaitFor([&] {
            return frame->GetViewRect()->GetNumPreparedLayer() == 0 &&
                   !(frame->GetState() & kStProgress);
        }));
        ASSERT_EQ(frame->GetNumView(), 1) << (boxes.empty() ? "" : boxes[0]);
        frame->UpdateMenuItems();
    }
    void TearDown() override {
        // The frame is null when SetUp skipped or stopped early, and its window may already be
        // gone.
        if (frame && frame->GetSafeHwnd()) frame->DestroyWindow();
        plat::ui::ProcessEvents(10);
        // The hooks capture this fixture, so they must be emptied before it is destroyed. Events
        // still waiting are handled first, while the hooks are set.
        plat::ui::SetMessageBoxHook({});
        plat::ui::SetDesktopOpenHook({});
    }
    // Gives null until the frame has a KML tool with a window, so call it after command 2216 and
    // check the result.
    CGoogleEarthDlg* KmlWindow() {
        auto* tool = dynamic_cast<CFrameDialogTool*>(frame->Tool(kStKml));
        return tool ? dynamic_cast<CGoogleEarthDlg*>(tool->Window()) : nullptr;
    }
    TempDir dir;
    std::string tif, rdp;
    CFrameViewer* frame = nullptr;
    std::vector<std::string> boxes, opened;
};

std::string Text(CWnd* w, int id) {
    CString t;
    w->GetDlgItemText(id, t);
    return t.GetString();
}

}  // namespace

TEST_F(FrameOutputTools, CommandKmlShowsTheWindowOverTheWholeImageAndHidesItAgain) {
    ASSERT_TRUE(frame->IsCommandEnabled(2216));
    frame->OnCommand(2216, 0);
    CGoogleEarthDlg* kml = KmlWindow();
    ASSERT_NE(kml, nullptr);
    EXPECT_TRUE(kml->IsWindowVisible());
    EXPECT_TRUE(frame->GetState() & kStKml);
    EXPECT_TRUE(frame->IsCommandChecked(2216));
    // The fields hold text with a leading blank, and the comparison includes it. A new window
    // covers all 108 by 252 pixels.
    EXPECT_EQ(std::vector<std::string>({Text(kml, CGoogleEarthDlg::IDC_X), Text(kml, CGoogleEarthDlg::IDC_Y),
                                        Text(kml, CGoogleEarthDlg::IDC_WIDTH),
                                        Text(kml, CGoogleEarthDlg::IDC_HEIGHT)}),
              std::vector<std::string>({" 0", " 0", " 108", " 252"}));
    // "From window": the part of the image the window shows, within the image.
    kml->SendMessage(WM_COMMAND, MAKEWPARAM(CGoogleEarthDlg::IDC_FROM_WINDOW, BN_CLICKED), 0);
    const KmlRunRequest shown = kml->Request();
    EXPECT_GE(shown.x, 0);
    EXPECT_GT(shown.width, 0);
    EXPECT_LE(shown.x + shown.width, 108) << "no pixels beyond the image";
    EXPECT_LE(shown.y + shown.height, 252);
    // The same command works as a switch: sent again, it hides the window. The window object lives
    // on, which is why kml can still be asked whether it is visible.
    frame->OnCommand(2216, 0);
    EXPECT_FALSE(kml->IsWindowVisible());
    EXPECT_FALSE(frame->GetState() & kStKml);
    // Its own Close clears the frame's check mark too.
    frame->OnCommand(2216, 0);
    // This is the old pointer, so the command has to show the same window again and not build a
    // second one.
    ASSERT_TRUE(kml->IsWindowVisible());
    kml->SendMessage(WM_COMMAND, MAKEWPARAM(CGoogleEarthDlg::IDC_CLOSE, BN_CLICKED), 0);
    plat::ui::ProcessEvents(10);
    EXPECT_FALSE(frame->GetState() & kStKml);
    EXPECT_FALSE(frame->IsCommandChecked(2216));
}

TEST_F(FrameOutputTools, TheOutlineOfTheWholeImageLiesOnTheGeoTiffCorners) {
#ifndef DARUR_HAVE_GDAL
    DARUR_NEEDS_INSTALLED(false, "GDAL is not available to this build");
#else
    frame->OnCommand(2216, 0);
    CGoogleEarthDlg* kml = KmlWindow();
    ASSERT_NE(kml, nullptr);
    kml->SendMessage(WM_COMMAND, MAKEWPARAM(CGoogleEarthDlg::IDC_FRAME, BN_CLICKED), 0);
    kml->SendMessage(WM_COMMAND, MAKEWPARAM(CGoogleEarthDlg::IDC_RUN, BN_CLICKED), 0);
    const std::string written = dir.File("dem_contour.kml");
    // Exactly one file is handed to the desktop: the KML beside the image, named after it with
    // _contour added.
    ASSERT_EQ(opened, std::vector<std::string>({written})) << (boxes.empty() ? "" : boxes[0]);
    EXPECT_TRUE(frame->IsViewerFree()) << "the run leaves the viewer free";

    GDALAllRegister();
    GDALDatasetH raster = GDALOpen(tif.c_str(), GA_ReadOnly);
    ASSERT_NE(raster, nullptr);
    // GDAL's six coefficients: 0 and 3 are the outer corner of the top-left pixel, 1 and 5 the
    // pixel's width and height. For a raster with north at the top the height is negative.
    double gt[6];
    ASSERT_EQ(GDALGetGeoTransform(raster, gt), CE_None);
    GDALClose(raster);
    GDALDatasetH vector = GDALOpenEx(written.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
    ASSERT_NE(vector, nullptr) << "KML not readable by OGR";
    OGREnvelope ring{};
    bool found = false;
    for (int l = 0; l < GDALDatasetGetLayerCount(vector) && !found; ++l) {
        OGRLayerH layer = GDALDatasetGetLayer(vector, l);
        OGR_L_ResetReading(layer);
        while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
            OGRGeometryH g = OGR_F_GetGeometryRef(f);
            // wkbFlatten drops the mark for heights, so a polygon whose points carry an altitude
            // is found as well.
            if (g && wkbFlatten(OGR_G_GetGeometryType(g)) == wkbPolygon) {
                OGR_G_GetEnvelope(g, &ring);
                found = true;
            }
            // The geometry belongs to its feature. The envelope has been copied by now, and the
            // feature is released before the loop is left, so the found one is not leaked.
            OGR_F_Destroy(f);
            if (found) break;
        }
    }
    GDALClose(vector);
    ASSERT_TRUE(found) << "no outline in " << written;
    // Corner pixels (0, 0) .. (107, 251): within a pixel of GDAL's outer corners.
    const double west = gt[0], east = gt[0] + 108 * gt[1];
    // 252 rows are added to the north edge; with a negative row height this leads south.
    const double north = gt[3], south = gt[3] + 252 * gt[5];
    // The outline may run through pixel 107 while the outer edge lies at 108, so up to one whole
    // pixel of difference is right. The extra hundredth takes up rounding.
    EXPECT_NEAR(ring.MinX, west, 1.01 * std::fabs(gt[1]));
    EXPECT_NEAR(ring.MaxX, east, 1.01 * std::fabs(gt[1]));
    EXPECT_NEAR(ring.MaxY, north, 1.01 * std::fabs(gt[5]));
    EXPECT_NEAR(ring.MinY, south, 1.01 * std::fabs(gt[5]));
#endif
}

TEST_F(FrameOutputTools, CommandPrintOpensThePrintWindowOnlyWhenTheViewerIsFree) {
    ASSERT_TRUE(frame->IsCommandEnabled(2264));
    {
        // The watch must exist before the command: OnCommand does not return until the print
        // window is closed, and the watch is what closes it.
        ModalWatch watch;
        frame->OnCommand(2264, 0);
        EXPECT_TRUE(watch.seen);
        EXPECT_EQ(watch.title, "Print");
    }
    // A worker holds the viewer (the lock is re-entrant on the thread that holds it).
    std::atomic<int> phase{0};
    std::thread worker([&] {
        frame->GetViewRect()->LockViewer();
        phase = 1;
        while (phase != 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        frame->GetViewRect()->UnLockViewer();
    });
    // Without this wait the command could run before the worker has the lock, and the print window
    // would rightly open.
    ASSERT_TRUE(WaitFor([&] { return phase == 1; }));
    {
        ModalWatch watch;
        frame->OnCommand(2264, 0);
        // Long enough for several ticks of the watch's 30 ms timer, so a window that came up late
        // would be noticed too.
        plat::ui::ProcessEvents(200);
        EXPECT_FALSE(watch.seen) << "a busy viewer opens no print window";
    }
    phase = 2;
    // The worker refers to phase and to the frame, so it has to end before the test does.
    worker.join();
}

TEST_F(FrameOutputTools, ThePrintWindowNamesTheFramesFileAndDrawsItsPicture) {
    CPrintViewerDlg dlg(frame, frame->GetViewRect());
    ASSERT_TRUE(dlg.Create(frame));
    // The mark /f becomes the file's name without its folder. The single slash at the end is no
    // mark and stays as typed.
    dlg.SetDlgItemText(CPrintViewerDlg::IDC_HEADER, "/f, /");
    EXPECT_EQ(dlg.HeaderText(), "dem.rdp, /");
    dlg.DrawPreviewPicture();
    // The picture is the DEM's grey relief: more than a few greys, none of them coloured.
    CDC* p = dlg.PreviewDC();
    std::vector<int> greys;
    // Takes about forty pixels down the middle column, leaving out two rows at the top and the
    // bottom.
    for (int y = 2; y < dlg.PictureHeight() - 2; y += dlg.PictureHeight() / 40) {
        const COLORREF c = p->GetPixel(dlg.PictureWidth() / 2, y);
        EXPECT_EQ(GetRValue(c), GetBValue(c));
        greys.push_back(GetRValue(c));
    }
    // unique removes only equal neighbours, so the greys are sorted first; what is left counts the
    // different ones.
    std::sort(greys.begin(), greys.end());
    greys.erase(std::unique(greys.begin(), greys.end()), greys.end());
    EXPECT_GT(greys.size(), 5u);
    dlg.DestroyWindow();
}

// Pictures of the print window and of its preview over the DEM, in both languages, for a
// person to look at (DARUR_SHOTS); the window's layout is checked in both.
TEST_F(FrameOutputTools, PrintWindowAndPreviewInBothLanguages) {
    for (const char* lang : {"1033", "1049"}) {
        // Set before the window is built, so that all of it comes up in the chosen language.
        setenv("DARUR_LANG", lang, 1);
        CPrintViewerDlg dlg(frame, frame->GetViewRect());
        ASSERT_TRUE(dlg.Create(frame));
        dlg.SetDlgItemText(CPrintViewerDlg::IDC_HEADER, "/f /d");
        dlg.SetDlgItemText(CPrintViewerDlg::IDC_SIGNATURE, "Darur");
        // Paper and margins are given by hand, so the layout does not depend on the machine's
        // printers.
        dlg.Printer().SetPaper(21000, 29700, {1500, 1500, 1500, 1500});  // no printer here
        dlg.ShowWindow(SW_SHOW);
        plat::ui::ProcessEvents(50);
        // The check returns its complaints as text, and an empty text means that it found none.
        EXPECT_EQ(dialog_layout::CheckAndShoot(dlg, std::string("print_window_") + lang), "") << lang;
        // The picture of the preview has to be arranged before the button is pressed, because the
        // preview is modal and holds up SendMessage. Where no picture is to be taken, the preview
        // is not opened at all.
        if (dialog_layout::ShootNextModal(std::string("print_preview_") + lang))
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CPrintViewerDlg::IDC_PREVIEW, BN_CLICKED), 0);
        dlg.DestroyWindow();
    }
    // The variable belongs to the process, so the language is put back for the tests that follow.
    setenv("DARUR_LANG", "1033", 1);
}

namespace {

struct StartedProcess {
    std::string program;
    std::vector<std::string> args;
    std::string folder;
};

// A map viewer installation in a folder of the test: the archive and, when asked, the 64-bit
// run time; the frame starts processes through a recorder instead of running them.
class FrameMapViewer : public FrameOutputTools {
protected:
    void SetUp() override {
        FrameOutputTools::SetUp();
        // A skip or a failed assertion in the base SetUp ends only that function, not this one.
        // Without this check the rest would run with no frame.
        if (IsSkipped() || HasFatalFailure()) return;
        lib = dir.File("lib");
        // The starter is set on the class, not on one frame, and it captures this fixture.
        // TearDown therefore empties it before the frame is destroyed.
        CFrameViewer::SetMapViewerStarter([this](const std::string& program,
                                                 const std::vector<std::string>& args,
                                                 const std::string& folder) {
            started.push_back({program, args, folder});
            // The start is recorded in either case, so a failing one still shows what was tried.
            return startSucceeds;
        });
    }
    void TearDown() override {
        CFrameViewer::SetMapViewerStarter({});
        FrameOutputTools::TearDown();
    }
    // The files hold only a few bytes, because nothing here runs them. The run time's folder is
    // created even without the java file, so a missing run time means the missing file, not a
    // missing folder.
    void Install(bool archive, bool runtime) {
        std::filesystem::create_directories(lib + "/Mapglance/jre/64/bin");
        if (archive) std::ofstream(lib + "/Mapglance/tovrik-r-liteNew.jar") << "PK";
        if (runtime) std::ofstream(lib + "/Mapglance/jre/64/bin/java") << "#!";
        // Comes last, so that the files are there by the time the frame is told of the folder.
        frame->SetMapViewerFolder(lib);
    }
    // True if either result was left beside the image, the 8-bit copy or the GeoTIFF made from it.
    bool Written() const {
        return std::filesystem::exists(dir.File("dem_.rdp")) || std::filesystem::exists(dir.File("dem_.tif"));
    }
    std::string lib;
    std::vector<StartedProcess> started;
    bool startSucceeds = true;
};

}  // namespace

TEST_F(FrameMapViewer, ControlEightWritesTheGeoTiffBesideTheImageAndStartsTheViewerOnIt) {
    Install(true, true);
    ASSERT_TRUE(frame->IsCommandEnabled(1877));
    frame->HandleKey('8', true, false);
    ASSERT_EQ(started.size(), 1u) << (boxes.empty() ? "" : boxes[0]);
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    const std::string tiff = dir.File("dem_.tif");
    EXPECT_EQ(started[0].program, lib + "/Mapglance/jre/64/bin/java");
    // The archive is given by its bare name, which works only with the Mapglance folder checked
    // below as the working folder. The image needs its full path for the same reason.
    EXPECT_EQ(started[0].args, (std::vector<std::string>{"-jar", "tovrik-r-liteNew.jar", tiff}));
    EXPECT_EQ(started[0].folder, lib + "/Mapglance");
    EXPECT_TRUE(std::filesystem::exists(dir.File("dem_.rdp"))) << "the 8-bit copy stays beside";
#ifdef DARUR_HAVE_GDAL
    // GDAL reads the viewer's GeoTIFF as an 8-bit image on the sample's grid.
    GDALAllRegister();
    GDALDatasetH source = GDALOpen(tif.c_str(), GA_ReadOnly), copy = GDALOpen(tiff.c_str(), GA_ReadOnly);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(GDALGetRasterXSize(copy), 108);
    EXPECT_EQ(GDALGetRasterYSize(copy), 252);
    // GDT_Byte shows that the 8-bit copy was exported, not the image's own values.
    EXPECT_EQ(GDALGetRasterDataType(GDALGetRasterBand(copy, 1)), GDT_Byte);
    double a[6], b[6];
    ASSERT_EQ(GDALGetGeoTransform(source, a), CE_None);
    ASSERT_EQ(GDALGetGeoTransform(copy, b), CE_None);
    // One limit serves all six coefficients: a thousandth of the sample's pixel width.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(b[i], a[i], 1e-3 * std::fabs(a[1])) << "coefficient " << i;
    GDALClose(copy);
    GDALClose(source);
#endif
}

// Where the viewer cannot run, the command says which file is missing and writes nothing;
// Control+8 reaches it although the button is off.
TEST_F(FrameMapViewer, MissingInstallationIsNamedAndNothingIsWritten) {
    struct Case {
        bool archive, runtime;
        std::string missing;
    } cases[] = {{false, true, "/Mapglance/tovrik-r-liteNew.jar"}, {true, false, "/Mapglance/jre"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        // Install only adds files. Without this the run time of the first case would still be
        // there in the second, where it has to be missing.
        std::filesystem::remove_all(lib);
        boxes.clear();
        Install(c.archive, c.runtime);
        // The button follows the archive alone. With the archive but no run time it is on, and
        // only running the command tells that something is missing.
        EXPECT_EQ(frame->IsCommandEnabled(1877), c.archive);
        frame->HandleKey('8', true, false);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("not installed"), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find(lib + c.missing), std::string::npos) << boxes[0];
        // This list is not emptied between the cases, so it also proves that the first one started
        // nothing.
        EXPECT_TRUE(started.empty());
        EXPECT_FALSE(Written());
    }
}

TEST_F(FrameMapViewer, AViewerThatDoesNotStartIsReported) {
    Install(true, true);
    startSucceeds = false;
    frame->OnCommand(1877, 0);
    // The start was tried once and refused; it is not tried again, and the one box names the
    // program.
    ASSERT_EQ(started.size(), 1u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("could not be started"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("jre/64/bin/java"), std::string::npos) << boxes[0];
}

// The one-step KML: a quarter-size quick-look of the whole image laid on the sample's corners.
TEST_F(FrameOutputTools, OneStepKmlLaysAQuarterSizeQuickLookOnTheImage) {
    frame->OnButtonKML();
    const std::string kml = dir.File("dem_contour.kml");
    ASSERT_EQ(opened, std::vector<std::string>({kml})) << (boxes.empty() ? "" : boxes[0]);
    EXPECT_FALSE(std::filesystem::exists(dir.File("quicklook.rdp"))) << "the reduced raster is removed";
    EXPECT_TRUE(std::filesystem::exists(rdp)) << "the image stays";
    std::ifstream in(kml);
    // The extra brackets around the first iterator are needed: without them the line would declare
    // a function.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The KML names the bitmap without a folder, so the two files must stay side by side.
    EXPECT_NE(text.find("<href>dem_quicklook.bmp</href>"), std::string::npos);
#ifdef DARUR_HAVE_GDAL
    GDALAllRegister();
    GDALDatasetH bmp = GDALOpen(dir.File("dem_quicklook.bmp").c_str(), GA_ReadOnly);
    ASSERT_NE(bmp, nullptr);
    // The size comes from the last pixel's index, not from the count: 107 / 4 = 26 and 251 / 4 =
    // 62, where 108 / 4 would give 27.
    EXPECT_EQ(GDALGetRasterXSize(bmp), 107 / 4);
    EXPECT_EQ(GDALGetRasterYSize(bmp), 251 / 4);
    GDALClose(bmp);
    // The quad's first corner is the bottom-left pixel (0, 251), its third the top-right one.
    GDALDatasetH source = GDALOpen(tif.c_str(), GA_ReadOnly);
    ASSERT_NE(source, nullptr);
    double gt[6];
    ASSERT_EQ(GDALGetGeoTransform(source, gt), CE_None);
    GDALClose(source);
    const auto quad = text.find("<gx:LatLonQuad>");
    ASSERT_NE(quad, std::string::npos);
    // The search begins at the quad, so coordinates of anything written before it are not taken by
    // mistake.
    const auto start = text.find("<coordinates>", quad) + std::strlen("<coordinates>");
    std::istringstream coords(text.substr(start, text.find("</coordinates>", start) - start));
    std::vector<std::array<double, 3>> points;
    std::string group;
    // Blanks and line ends separate the points; inside a point the commas separate longitude,
    // latitude and altitude.
    while (coords >> group) {
        std::array<double, 3> p{};
        ASSERT_EQ(std::sscanf(group.c_str(), "%lf,%lf,%lf", &p[0], &p[1], &p[2]), 3) << group;
        points.push_back(p);
    }
    ASSERT_EQ(points.size(), 4u);
    const double west = gt[0], north = gt[3], east = gt[0] + 108 * gt[1], south = gt[3] + 252 * gt[5];
    EXPECT_NEAR(points[0][0], west, 1.01 * std::fabs(gt[1]));
    EXPECT_NEAR(points[0][1], south, 1.01 * std::fabs(gt[5]));
    EXPECT_NEAR(points[2][0], east, 1.01 * std::fabs(gt[1]));
    EXPECT_NEAR(points[2][1], north, 1.01 * std::fabs(gt[5]));
#endif
}

// The one-step KML whose files cannot be put in place (a full disk, a failing rename): the old
// bitmap and KML stay as they were, no reduced copy or temporary is left, nothing is opened;
// the next run puts the new pair in place. (A forked copy of this process cannot paint, so the
// kill at each rename is tested on the KML run, which shares the staging.)
TEST_F(FrameOutputTools, OneStepKmlThatCannotPutItsFilesInPlaceKeepsTheOldPair) {
    // Reads the three files the command may touch. The reduced raster is among them so that a copy
    // left behind makes the comparison fail.
    const auto pair = [&] {
        std::map<std::string, std::string> files;
        for (const auto& [name, bytes] : VisibleFiles(dir.Path()))
            if (name == "dem_contour.kml" || name == "dem_quicklook.bmp" || name == "quicklook.rdp")
                files[name] = bytes;
        return files;
    };
    dir.Write("dem_contour.kml", "old kml");
    dir.Write("dem_quicklook.bmp", "old bitmap");
    const auto old = pair();
    int renames = 0;
    // Returning false stops the rename, which stands in for a disk that refuses it. The count
    // shows that the command got that far.
    plat::StagedFile::SetBeforeRenameHook([&](const std::string&) {
        ++renames;
        return false;
    });
    frame->OnButtonKML();
    plat::StagedFile::SetBeforeRenameHook({});
    // Without a rename the old files would also be unchanged, and the checks below would prove
    // nothing.
    EXPECT_GE(renames, 1);
    EXPECT_EQ(pair(), old);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(HiddenCount(dir.Path()), 0);
    // The hook is gone now, so the same command has to succeed and replace both old files.
    frame->OnButtonKML();
    EXPECT_EQ(opened.size(), 1u);
    const auto fresh = pair();
    // Two files means that the KML and the bitmap are there and the reduced raster is not. It has
    // to hold before at() is used, which throws for a missing name.
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_NE(fresh.at("dem_contour.kml"), old.at("dem_contour.kml"));
    EXPECT_NE(fresh.at("dem_quicklook.bmp"), old.at("dem_quicklook.bmp"));
    EXPECT_EQ(HiddenCount(dir.Path()), 0);
}
