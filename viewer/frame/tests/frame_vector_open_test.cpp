// poly.shp opened into an empty viewer frame: the blank placeholder raster is written, made a
// view spanning the file's extent, shown and made active, and the file goes to its map layers.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>

#include <filesystem>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "DialogLayout.h"
#include "FileLayer.h"
#include "MapFormatSupport.h"
#include "FrameVectorOpen.h"
#include "AOIManagerDlg.h"
#include "FrameAoiTools.h"
#include "FrameViewer.h"
#include "Needs.h"
#include "ShapeManager.h"
#include "Samples.h"
#include "TempDir.h"
#include "UiWait.h"
#include "ViewVirtual.h"
#include "ViewerEntry.h"
#include "plat/ui/app.h"
#include "plat/ui/filedialog.h"
#include "plat/ui/msgbox.h"

namespace {

TEST(FrameVectorOpen, PlaceholderIsWhiteWithABlackLastPixel) {
    TempDir dir;
    const std::string path = dir.File("blank.rdp");
    ASSERT_EQ(WritePlaceholderRaster(path.c_str()), 1);
    CFileLayer in;
    ASSERT_EQ(in.Open(path.c_str(), 0, 0, 0), 1);
    ASSERT_EQ(in.Width(), 2048);
    ASSERT_EQ(in.Height(), 1024);
    ASSERT_EQ(in.PixelSize(), 1);
    std::vector<unsigned char> row(2048);
    for (int y : {0, 511, 1023}) {
        ASSERT_EQ(in.ReadRow(row.data(), 0, y, 2048), 1) << y;
        for (int x = 0; x < 2048; ++x) {
            const int expected = (y == 1023 && x == 2047) ? 0 : 255;
            ASSERT_EQ(row[static_cast<size_t>(x)], expected) << x << ", " << y;
        }
    }
    EXPECT_EQ(WritePlaceholderRaster(dir.File("no/such/folder/blank.rdp").c_str()), 0);
}

TEST(FrameVectorOpen, PolyShapefileIntoAnEmptyViewerOverThePlaceholder) {
    const std::string shp = SamplePath("vector/shapefile/poly.shp");
    if (!std::filesystem::exists(shp)) GTEST_SKIP() << "sample missing: " << shp;
    ASSERT_TRUE(plat::ui::EnsureApplication());
    std::vector<std::string> boxes;
    plat::ui::SetMessageBoxHook([&](const plat::ui::MessageBoxRequest& r) {
        boxes.push_back(r.text ? r.text : "");
        return IDOK;
    });
    // As at start-up: the map formats of the loaded modules (the map-layer plug-in among them).
    if (GetMapFormatSupport()) GetMapFormatSupport()->Init();
    ViewResultParam p;
    p.viewerId = 3;
    CFrameViewer* frame = ViewerCreate(&p, 1);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetNumView(), 0);
    const bool maps = GetMapFormatSupport() && GetMapFormatSupport()->MFSGetNumMapFormat() > 0;
    const int opened = OpenVectorInFrame(*frame, shp.c_str());
    // Until the views are in and nothing is being prepared: on a loaded machine a view can still
    // be on its way while nothing counts as being prepared.
    const auto busy = [&] {
        return frame->GetViewRect()->GetNumPreparedLayer() != 0 || (frame->GetState() & kStProgress) ||
               frame->GetNumView() < (maps ? 2 : 1);
    };
    WaitFor([&] { return !busy(); }, 10000);
    // The underlay first; the map-layer plug-in adds the file's vector view over it.
    ASSERT_GE(frame->GetNumView(), 1) << (boxes.empty() ? "" : boxes[0]);
    CViewVirtual* view = frame->GetViewRect()->GetView(0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ImageWidth(), 2048);
    EXPECT_EQ(view->ImageHeight(), 1024);
    EXPECT_TRUE(std::filesystem::exists(frame->PlaceholderPath()));
    // gdaltransform -s_srs poly.PRJ -t_srs EPSG:4277 of ogrinfo's extent corners: the westmost
    // longitude (SE corner) with the northmost latitude (SW corner) is the top-left pixel, the
    // eastmost (NW) with the southmost (NE) the bottom-right.
    struct Corner {
        double lon, lat, px, py;
    } corners[] = {{162.413949932719, 87.2850376677612, 0, 0}, {163.152641266095, 87.2536212537304, 2048, 1024}};
    for (const Corner& c : corners) {
        SPoint p{c.lon, c.lat};
        ASSERT_TRUE(view->MapToFile(p, 0, true));
        EXPECT_NEAR(p.x, c.px, 1e-2);
        EXPECT_NEAR(p.y, c.py, 1e-2);
    }
    if (maps) {
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(frame->GetNumView(), 2);
    } else {
        std::cout << "[ note ] no map-format module is loaded: the file's layers were not checked\n";
    }
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    frame->RedrawView();
    plat::ui::ProcessEvents(50);
    dialog_layout::Shot(*frame, "frame_poly_over_placeholder");
    // The underlay is the frame's own: another frame has another, and it goes with the frame.
    const std::string placeholder = frame->PlaceholderPath();
    {
        CFrameViewer other;
        EXPECT_NE(other.PlaceholderPath(), placeholder);
    }
    frame->DestroyWindow();
    plat::ui::ProcessEvents(10);
    EXPECT_FALSE(std::filesystem::exists(placeholder));
    plat::ui::SetMessageBoxHook({});
}

// Ctrl+K starts on an entry that shows the shapefiles, MapInfo files and map projects of a
// folder, as the dialog itself lists them.
TEST(FrameVectorOpen, OpenVectorLayerStartsOnAnEntryThatShowsShapefiles) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    TempDir dir;
    for (const char* name : {"roads.shp", "lakes.mif", "project.map", "notes.txt"})
        std::ofstream(dir.File(name)) << "x";
    std::vector<std::pair<std::string, std::string>> filters;
    int first = -1;
    std::vector<std::string> listed;
    CFileDialog::SetTestHook([&](CFileDialog::Request& r) -> INT_PTR {
        filters = r.filters;
        first = r.filterIndex;
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dlg) return IDCANCEL;
        dlg->setDirectory(QString::fromStdString(dir.Path().string()));
        auto* view = dlg->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        if (!view || !view->model()) return IDCANCEL;
        WaitFor([&] { return view->model()->rowCount(view->rootIndex()) >= 3; }, 5000);
        for (int i = 0; i < view->model()->rowCount(view->rootIndex()); ++i)
            listed.push_back(view->model()->index(i, 0, view->rootIndex()).data().toString().toStdString());
        return IDCANCEL;
    });
    ViewResultParam p;
    p.viewerId = 4;
    CFrameViewer* frame = ViewerCreate(&p, 1);
    ASSERT_NE(frame, nullptr);
    frame->UpdateMenuItems();
    frame->HandleKey('K', true, false);
    CFileDialog::SetTestHook({});
    frame->DestroyWindow();
    ASSERT_GE(first, 0);
    ASSERT_LT(first, static_cast<int>(filters.size()));
    for (const char* kind : {"*.shp", "*.mif", "*.map"})
        EXPECT_NE(filters[static_cast<size_t>(first)].second.find(kind), std::string::npos) << kind;
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"lakes.mif", "project.map", "roads.shp"}));
    // The kinds keep their own entries after it.
    EXPECT_EQ(filters.size(), 4u);
}

// Vector > Edit Vector Layer: the polygons of a shapefile shown over the placeholder become
// areas of the image window, listed in the AOI manager it opens.
TEST(FrameVectorOpen, EditVectorLayerTurnsTheShapefilesPolygonsIntoAreas) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    DARUR_NEEDS_INSTALLED(std::system("ogr2ogr --version > /dev/null 2>&1") == 0, "no ogr2ogr");
    if (GetMapFormatSupport()) GetMapFormatSupport()->Init();
    if (!GetMapFormatSupport() || GetMapFormatSupport()->MFSGetNumMapFormat() == 0)
        GTEST_SKIP() << "no map-format module is loaded";
    TempDir dir;
    const std::string json = dir.Write(
        "two.geojson",
        R"({"type":"FeatureCollection","features":[)"
        R"({"type":"Feature","properties":{"name":"west"},"geometry":{"type":"Polygon",)"
        R"("coordinates":[[[10.1,50.1],[10.4,50.1],[10.4,50.4],[10.1,50.4],[10.1,50.1]]]}},)"
        R"({"type":"Feature","properties":{"name":"east"},"geometry":{"type":"Polygon",)"
        R"("coordinates":[[[10.6,50.6],[10.9,50.6],[10.9,50.9],[10.6,50.6]]]}}]})");
    const std::string shp = dir.File("two.shp");
    ASSERT_EQ(std::system(("ogr2ogr -q -f 'ESRI Shapefile' -a_srs EPSG:4326 '" + shp + "' '" + json + "'").c_str()), 0);
    std::vector<std::string> boxes;
    plat::ui::SetMessageBoxHook([&](const plat::ui::MessageBoxRequest& r) {
        boxes.push_back(r.text ? r.text : "");
        return IDOK;
    });
    ViewResultParam p;
    p.viewerId = 5;
    CFrameViewer* frame = ViewerCreate(&p, 1);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(OpenVectorInFrame(*frame, shp.c_str()), 1);
    WaitFor([&] {
        return frame->GetViewRect()->GetNumPreparedLayer() == 0 && !(frame->GetState() & kStProgress) &&
               frame->GetNumView() >= 2;
    }, 10000);
    ASSERT_EQ(frame->GetNumView(), 2) << (boxes.empty() ? "" : boxes[0]);
    CShapeManager* shapes = frame->GetViewRect()->GetManager();
    const int before = shapes->NumEditableShape();
    frame->UpdateMenuItems();
    ASSERT_TRUE(frame->TriggerCommand(2291));
    Settle();
    EXPECT_EQ(shapes->NumEditableShape(), before + 2);
    CAOIManagerDlg* manager = frame->AoiTools().Manager();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->IsWindowVisible());
    int listed = 0;
    for (HTREEITEM it = manager->Tree().GetRootItem(); it; it = manager->Tree().GetNextSiblingItem(it))
        ++listed;
    EXPECT_EQ(listed, 2);
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    frame->DestroyWindow();
    plat::ui::SetMessageBoxHook({});
}

}  // namespace
