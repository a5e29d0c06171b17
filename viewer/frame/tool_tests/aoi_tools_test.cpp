// The shapes tools of a frame on a small georeferenced raster: the AOI manager (Ctrl+H, its
// menu items and toolbar button), an area drawn with its tools and listed in its tree, the
// area's parameters, statistics and fill windows, the areas saved as a shapefile (read back
// with ogrinfo), Load frame into a new viewer and the tie-point tool.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AOIManagerDlg.h"
#include "AOIParametersDlg.h"
#include "ByteRdp.h"
#include "CommandStates.h"
#include "DialogLayout.h"
#include "FillShapeDlg.h"
#include "FrameAoiTools.h"
#include "FrameViewer.h"
#include "GCPToolDlg.h"
#include "HistDialogs.h"
#include "LoadFormats.h"
#include "Needs.h"
#include "ShapeManager.h"
#include "TempDir.h"
#include "UiWait.h"
#include "VisibleWindows.h"
#include "plat/ui/app.h"
#include "plat/ui/filedialog.h"
#include "plat/ui/msgbox.h"

namespace {

// The command's output (stdout), empty when it cannot run.
std::string Output(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    return out;
}

// 64 x 48 chequer of 8-pixel squares (60 and 180), 0.01 degree a pixel from 10 E, 50 N.
class AoiTools : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        setenv("DARUR_LANG", GetParam(), 1);
        ASSERT_TRUE(LoadFormats());
        ASSERT_TRUE(plat::ui::EnsureApplication());
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            boxes.push_back(r.text ? r.text : "");
            return IDOK;
        });
        path = dir.File("chequer.rdp");
        ASSERT_TRUE(WriteByteRdp(path, 64, 48, [](int x, int y) {
            return static_cast<BYTE>((x / 8 + y / 8) % 2 ? 180 : 60);
        }));
        frame = new CFrameViewer(true);
        ASSERT_EQ(frame->Create(nullptr, 1, 0, 2.0, 2, "", nullptr), 1);
        frame->LoadLayer(path.c_str(), 0, 2.0, 2, 1);
        ASSERT_TRUE(Quiet());
        ASSERT_EQ(frame->GetNumView(), 1);
        frame->GetViewRect()->GetActiveView()->SetTransFormMatrix(
            TransformMatrix{100, 0, 0, -100, -1000, 5000});
        frame->GetViewRect()->RealScale();
        Settle();
    }
    void TearDown() override {
        CFileDialog::SetTestHook({});
        plat::ui::SetPopupMenuHook({});
        if (frame && frame->GetSafeHwnd()) frame->DestroyWindow();
        Settle();
        for (QWidget* w : VisibleWindows()) w->close();  // viewers a command opened
        Settle();
        plat::ui::SetMessageBoxHook({});
        setenv("DARUR_LANG", "1033", 1);
    }
    bool Quiet() {
        return WaitFor([&] {
            return frame->GetViewRect()->GetNumPreparedLayer() == 0 &&
                   !(frame->GetState() & kStProgress);
        });
    }
    std::string Shot(const char* name) const { return std::string(name) + "_" + GetParam(); }
    CAOIManagerDlg* Manager() { return frame->AoiTools().Manager(); }
    CShapeManager* Shapes() { return frame->GetViewRect()->GetManager(); }
    // The AOI manager's rectangle tool, then a drag over the image from a to b (image pixels,
    // shown 1:1).
    void DrawRectangle(CPoint a, CPoint b) {
        ASSERT_NE(Manager(), nullptr);
        ASSERT_TRUE(Manager()->ToolBar().ClickButton(ID_AOI_RECTANGLE));
        ASSERT_EQ(frame->GetState() & kStModeMask, kModeRectangle);
        CViewRect* view = frame->GetViewRect();
        ASSERT_EQ(view->GetCursorType(), 18);
        view->OnLButtonDown(MK_LBUTTON, a);
        view->OnMouseMove(MK_LBUTTON, CPoint((a.x + b.x) / 2, (a.y + b.y) / 2));
        view->OnMouseMove(MK_LBUTTON, b);
        view->OnLButtonUp(0, b);
        Settle();
    }
    std::vector<std::string> TreeRoots() {
        std::vector<std::string> roots;
        CTreeCtrl& tree = Manager()->Tree();
        for (HTREEITEM it = tree.GetRootItem(); it; it = tree.GetNextSiblingItem(it))
            roots.push_back(tree.GetItemText(it).GetString());
        return roots;
    }

    TempDir dir;
    std::string path;
    CFrameViewer* frame = nullptr;
    std::vector<std::string> boxes;
};

TEST_P(AoiTools, ManagerOpensFromItsKeyMenuAndButtonOverTheImagesShapes) {
    frame->UpdateMenuItems();
    ASSERT_TRUE(frame->IsCommandEnabled(1967));
    frame->HandleKey('H', true, false);
    CAOIManagerDlg* dlg = Manager();
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->IsWindowVisible());
    EXPECT_EQ(dlg->GetParent(), frame);
    RECT f{}, d{};
    frame->GetWindowRect(&f);
    dlg->GetWindowRect(&d);
    EXPECT_EQ(d.left, f.left + 5);
    EXPECT_EQ(d.top, f.top + 80);
    EXPECT_EQ(dialog_layout::CheckAndShoot(*dlg, Shot("frame_aoi_manager")), "");
    // Closed, it comes back on the toolbar button, and on the Vector menu's two items, as the
    // same window.
    for (UINT id : {1967u, 2292u, 2291u}) {
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        Settle();
        ASSERT_FALSE(dlg->IsWindowVisible());
        EXPECT_TRUE(frame->TriggerCommand(id)) << id;
        EXPECT_EQ(Manager(), dlg) << id;
        EXPECT_TRUE(dlg->IsWindowVisible()) << id;
    }
    frame->TriggerCommand(2292);
    dialog_layout::Shot(*dlg, Shot("frame_vector_edit_toolbox"));
    EXPECT_TRUE(boxes.empty()) << boxes[0];
}

TEST_P(AoiTools, ARectangleDrawnWithTheManagersToolIsListedMeasuredAndDeleted) {
    frame->HandleKey('H', true, false);
    ASSERT_NE(Manager(), nullptr);
    DrawRectangle(CPoint(8, 8), CPoint(24, 16));
    ASSERT_EQ(Shapes()->NumEditableShape(), 1);
    ASSERT_EQ(TreeRoots(), std::vector<std::string>{"Rectangl AOI 0"});
    EXPECT_EQ(dialog_layout::CheckAndShoot(*Manager(), Shot("frame_aoi_manager_with_area")), "");
    // The tree's values are the rectangle's own description.
    CArray<ShapeParam> info;
    ASSERT_TRUE(Shapes()->GetShapesInfo(info));
    RectDescript r{};
    ASSERT_TRUE(info[0].GetParameters(&r));
    EXPECT_NEAR(r.x, 8, 1);
    EXPECT_NEAR(r.y, 8, 1);
    EXPECT_NEAR(r.width, 16, 1);
    EXPECT_NEAR(r.height, 8, 1);
    // Drawing is over: the frame is back on the pointer, the rectangle button released.
    EXPECT_EQ(frame->GetViewRect()->GetCursorType(), 1);

    // Selected in the tree: its properties, its statistics and the fill window.
    CTreeCtrl& tree = Manager()->Tree();
    tree.SelectItem(tree.GetRootItem());
    Settle();
    ASSERT_NE(Shapes()->GetSelShape(), nullptr);
    ASSERT_TRUE(Manager()->ToolBar().ClickButton(ID_AOI_PROPERTIES));
    CAOIParametersDlg* parameters = frame->AoiTools().Parameters();
    ASSERT_NE(parameters, nullptr);
    EXPECT_TRUE(parameters->IsWindowVisible());
    EXPECT_EQ(parameters->GetParent(), frame);
    EXPECT_EQ(dialog_layout::CheckAndShoot(*parameters, Shot("frame_aoi_parameters")), "");
    // In metres through the image's georeference: the corner in degrees and the sides as
    // PROJ's geod measures them on the WGS 84 ellipsoid.
    const ShapeParam& metres = parameters->MetreDescription();
    RectDescript m{};
    ASSERT_TRUE(metres.GetParameters(&m)) << "the image window gave no metres";
    const double latA = 50 - r.y / 100, lonA = 10 + r.x / 100;
    const double latB = 50 - (r.y + r.height) / 100, lonB = 10 + (r.x + r.width) / 100;
    EXPECT_NEAR(m.x, latA, 1e-9);
    EXPECT_NEAR(m.y, lonA, 1e-9);
    const auto geod = [](double la1, double lo1, double la2, double lo2) {
        char line[160];
        std::snprintf(line, sizeof line, "echo '%.6f %.6f %.6f %.6f' | geod +ellps=WGS84 -I +units=m -f %%.3f",
                      la1, lo1, la2, lo2);
        const std::string out = Output(line);
        double a = 0, b = 0, d = -1;
        std::sscanf(out.c_str(), "%lf %lf %lf", &a, &b, &d);
        return d;
    };
    const double width = geod(latA, lonA, latA, lonB), height = geod(latA, lonB, latB, lonB);
    if (width > 0 && height > 0) {
        EXPECT_NEAR(m.width, width, width * 0.005);
        EXPECT_NEAR(m.height, height, height * 0.005);
        EXPECT_NEAR(m.area, m.width * m.height, 1e-6 * m.area);
    } else {
        std::printf("[ note ] geod is not installed: the sides in metres were not checked\n");
    }

    ASSERT_TRUE(Manager()->ToolBar().ClickButton(ID_AOI_STATISTIC));
    CHistAoiDlg* statistics = frame->AoiTools().Statistics();
    ASSERT_NE(statistics, nullptr);
    EXPECT_TRUE(statistics->IsWindowVisible());
    dialog_layout::Shot(*statistics, Shot("frame_aoi_statistics"));
    // The area over the squares: x 8..24 and y 8..16 cover two squares of 180 and one of 60
    // or the other way round: its mean lies between them and is not either.
    CString mean;
    statistics->GetDlgItemText(CHistogramWndBase::kMean, mean);
    EXPECT_GT(std::atof(mean.GetString()), 60.5) << mean.GetString();
    EXPECT_LT(std::atof(mean.GetString()), 179.5) << mean.GetString();

    ASSERT_TRUE(Manager()->ToolBar().ClickButton(ID_AOI_FILL));
    CFillShapeDlg* fill = frame->AoiTools().Fill();
    ASSERT_NE(fill, nullptr);
    EXPECT_TRUE(fill->IsWindowVisible());
    EXPECT_EQ(dialog_layout::CheckAndShoot(*fill, Shot("frame_aoi_fill")), "");

    // Deleting the area closes its properties and empties the tree.
    ASSERT_TRUE(Manager()->ToolBar().ClickButton(ID_AOI_DELETE));
    Settle();
    EXPECT_EQ(frame->AoiTools().Parameters(), nullptr);
    EXPECT_TRUE(TreeRoots().empty());
    CArray<ShapeParam> left;
    EXPECT_EQ(Shapes()->GetShapesInfoLastVersion(left), 0);
    EXPECT_TRUE(boxes.empty()) << boxes[0];
}

// Each drawing button of the manager puts the frame into its mode, the drawn shape is
// listed under its kind, and the frame is back on the pointer, which the select button also
// gives with the button shown pressed.
TEST_P(AoiTools, EachDrawingToolOfTheManagerDrawsItsKindOfArea) {
    frame->HandleKey('H', true, false);
    ASSERT_NE(Manager(), nullptr);
    CViewRect* view = frame->GetViewRect();
    // A circle: press at the centre, drag out.
    ASSERT_TRUE(Manager()->ToolBar().ClickButton(ID_AOI_CIRCLE));
    EXPECT_EQ(frame->GetState() & kStModeMask, kModeCircle);
    EXPECT_EQ(view->GetCursorType(), 17);
    EXPECT_TRUE(Manager()->ToolBar().IsPressed(ID_AOI_CIRCLE));
    view->OnLButtonDown(MK_LBUTTON, CPoint(30, 24));
    view->OnMouseMove(MK_LBUTTON, CPoint(38, 30));
    view->OnLButtonUp(0, CPoint(38, 30));
    Settle();
    // A closed line: three clicks and a double click.
    ASSERT_TRUE(Manager()->ToolBar().ClickButton(ID_AOI_CURVE));
    EXPECT_EQ(frame->GetState() & kStModeMask, kModePolyline);
    EXPECT_EQ(view->GetCursorType(), 15);
    for (CPoint p : {CPoint(4, 40), CPoint(20, 40), CPoint(12, 30)}) {
        view->OnLButtonDown(MK_LBUTTON, p);
        view->OnLButtonUp(0, p);
    }
    view->OnLButtonDblClk(MK_LBUTTON, CPoint(12, 30));
    Settle();
    EXPECT_EQ(view->GetCursorType(), 1);
    std::vector<std::string> roots = TreeRoots();
    std::sort(roots.begin(), roots.end());
    EXPECT_EQ(roots, (std::vector<std::string>{"Closed curve line AOI 1", "Elleptic AOI 0"}));
    // Select: the pointer, its button pressed.
    frame->SetMode(kModeZoomIn);
    EXPECT_FALSE(Manager()->ToolBar().IsPressed(ID_AOI_SELECT));
    ASSERT_TRUE(Manager()->ToolBar().ClickButton(ID_AOI_SELECT));
    EXPECT_EQ(frame->GetState() & kStModeMask, kModePointer);
    EXPECT_TRUE(Manager()->ToolBar().IsPressed(ID_AOI_SELECT));
    EXPECT_TRUE(boxes.empty()) << boxes[0];
}

// Closing the image takes its areas: the parameters window of one of them goes too.
TEST_P(AoiTools, ClosingTheImageClosesTheParametersOfItsArea) {
    frame->HandleKey('H', true, false);
    DrawRectangle(CPoint(8, 8), CPoint(24, 16));
    Manager()->Tree().SelectItem(Manager()->Tree().GetRootItem());
    Settle();
    ASSERT_TRUE(Manager()->ToolBar().ClickButton(ID_AOI_PROPERTIES));
    ASSERT_NE(frame->AoiTools().Parameters(), nullptr);
    frame->HandleKey('C', true, false);
    Settle();
    EXPECT_EQ(frame->GetNumView(), 0);
    EXPECT_EQ(frame->AoiTools().Parameters(), nullptr);
    EXPECT_TRUE(TreeRoots().empty());
}

TEST_P(AoiTools, SaveVectorFileAsWritesTheDrawnAreasWhereTheImageLies) {
    // Nothing drawn yet: the command says so and asks for no file.
    int prompts = 0;
    std::string shp = dir.File("areas.shp");
    CFileDialog::SetTestHook([&](CFileDialog::Request& r) -> INT_PTR {
        ++prompts;
        r.chosen = {shp};
        return IDOK;
    });
    ASSERT_TRUE(frame->TriggerCommand(2293));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(prompts, 0);
    boxes.clear();

    frame->HandleKey('H', true, false);
    DrawRectangle(CPoint(8, 8), CPoint(24, 16));
    ASSERT_TRUE(frame->TriggerCommand(2293));
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    ASSERT_TRUE(std::filesystem::exists(shp));
    const std::string info = Output("ogrinfo -ro -al -so '" + shp + "' 2>/dev/null");
    DARUR_NEEDS_INSTALLED(!info.empty(), "ogrinfo");
    EXPECT_NE(info.find("Feature Count: 1"), std::string::npos) << info;
    EXPECT_NE(info.find("Geometry: Polygon"), std::string::npos) << info;
    // ogrinfo's extent against the image's georeference: x 8..24 -> 10.08..10.24 E,
    // y 8..16 -> 49.92..49.84 N, within a pixel.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const size_t at = info.find("Extent: ");
    ASSERT_NE(at, std::string::npos) << info;
    ASSERT_EQ(std::sscanf(info.c_str() + at, "Extent: (%lf, %lf) - (%lf, %lf)", &x0, &y0, &x1, &y1), 4);
    EXPECT_NEAR(x0, 10.08, 0.011);
    EXPECT_NEAR(x1, 10.24, 0.011);
    EXPECT_NEAR(y0, 49.84, 0.011);
    EXPECT_NEAR(y1, 49.92, 0.011);
}

TEST_P(AoiTools, SaveVectorFileAsOnAnImageWithoutGeoreferenceSaysWhy) {
    // The same image without its georeference.
    frame->LoadLayer(path.c_str(), 0, 2.0, 2, 1);
    ASSERT_TRUE(Quiet());
    ASSERT_FALSE(frame->GeoTagExist(0));
    frame->GetViewRect()->RealScale();
    frame->HandleKey('H', true, false);
    DrawRectangle(CPoint(8, 8), CPoint(24, 16));
    int prompts = 0;
    CFileDialog::SetTestHook([&](CFileDialog::Request&) -> INT_PTR {
        ++prompts;
        return IDCANCEL;
    });
    ASSERT_TRUE(frame->TriggerCommand(2293));
    EXPECT_EQ(prompts, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(GetParam() == std::string("1049") ? "привязки" : "georeference"),
              std::string::npos)
        << boxes[0];
}

TEST_P(AoiTools, LoadFrameOpensTheSelectionFramesRegionInANewViewer) {
    frame->ShowShapeFrame(1);
    RECT r{4, 4, 51, 43};
    frame->SetShapeFrameRect(&r);
    Settle();
    RECT shown{};
    frame->GetShapeFrameRect(&shown);
    frame->SetWindowText("source frame");  // the new viewer takes the file's name
    const std::set<QWidget*> before = VisibleWindows();
    plat::ui::SetPopupMenuHook([](const plat::ui::PopupMenuRequest& req) -> UINT {
        for (const auto& item : req.items)
            if (item.id == 1883 && !item.enabled) return 0;
        return 1883;
    });
    EXPECT_EQ(frame->ShowContextMenu(CPoint(20, 20)), 1883u);
    plat::ui::SetPopupMenuHook({});
    Settle();
    QWidget* opened = NewWindow(before);
    ASSERT_NE(opened, nullptr) << "no new viewer";
    auto* viewer = dynamic_cast<CFrameViewer*>(
        CWnd::FindWindow(nullptr, opened->windowTitle().toUtf8().constData()));
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(WaitFor([&] {
        return viewer->GetNumView() == 1 && viewer->GetViewRect()->GetNumPreparedLayer() == 0 &&
               !(viewer->GetState() & kStProgress);
    }));
    // The selection frame's region, both edges included, at the source's resolution.
    EXPECT_EQ(viewer->ImageWidth(), shown.right - shown.left + 1);
    EXPECT_EQ(viewer->ImageHeight(), shown.bottom - shown.top + 1);
    char value[32] = {};
    viewer->GetValue(value, sizeof value, 0, 0);  // the chequer's pixel at the region's corner
    EXPECT_EQ(std::atoi(value), ((shown.left / 8 + shown.top / 8) % 2) ? 180 : 60) << value;
    dialog_layout::Shot(*viewer, Shot("frame_load_frame_viewer"));
    viewer->DestroyWindow();
    EXPECT_TRUE(boxes.empty()) << boxes[0];
}

TEST_P(AoiTools, TiePointsOpenOverTheImageAndGoWithTheFrame) {
    frame->UpdateMenuItems();
    ASSERT_TRUE(frame->IsCommandEnabled(2276)) << frame->CommandReason(2276);
    const std::set<QWidget*> before = VisibleWindows();
    ASSERT_TRUE(frame->TriggerCommand(2276));
    Settle();
    QWidget* opened = NewWindow(before);
    ASSERT_NE(opened, nullptr);
    auto* tool = dynamic_cast<CGCPToolDlg*>(
        CWnd::FindWindow(nullptr, opened->windowTitle().toUtf8().constData()));
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetParent(), frame);
    const std::string title = opened->windowTitle().toStdString();
    EXPECT_NE(title.find("( chequer.rdp )"), std::string::npos) << title;
    EXPECT_EQ(dialog_layout::CheckAndShoot(*tool, Shot("frame_tie_points")), "");
    // Add puts a point into the list and a point shape into the image window.
    const int shapes = Shapes()->NumEditableShape();
    auto* add = dynamic_cast<CButton*>(tool->GetDlgItem(gcptool::IDC_ADD));
    ASSERT_NE(add, nullptr);
    add->Click();
    Settle();
    EXPECT_EQ(tool->GetNumGCP(), 1);
    EXPECT_EQ(Shapes()->NumEditableShape(), shapes + 1);
    // Its own Close takes its point away; a second press opens a new tool.
    tool->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    Settle();
    EXPECT_EQ(Shapes()->NumEditableShape(), shapes);
    EXPECT_EQ(VisibleWindows().size(), before.size());
    ASSERT_TRUE(frame->TriggerCommand(2276));
    ASSERT_TRUE(frame->TriggerCommand(2276));
    Settle();
    EXPECT_EQ(VisibleWindows().size(), before.size() + 2);
    for (QWidget* w : VisibleWindows())  // a point in each (the same title: by their buttons)
        if (!before.count(w))
            if (auto* b = w->findChild<QAbstractButton*>(QString::number(gcptool::IDC_ADD)))
                b->click();
    Settle();
    EXPECT_EQ(Shapes()->NumEditableShape(), shapes + 2);
    // Closing the image (Ctrl+C) takes the points and closes the tools.
    frame->HandleKey('C', true, false);
    Settle();
    EXPECT_EQ(VisibleWindows().size(), before.size());
    ASSERT_TRUE(frame->LoadLayer(path.c_str(), 0, 2.0, 2, 1) >= 0);
    ASSERT_TRUE(Quiet());
    ASSERT_TRUE(frame->TriggerCommand(2276));
    Settle();
    opened = NewWindow(before);
    ASSERT_NE(opened, nullptr);
    // Closing the viewer closes its tools.
    QPointer<QWidget> alive(opened);
    frame->DestroyWindow();
    frame = nullptr;
    Settle();
    for (QWidget* w : VisibleWindows()) EXPECT_TRUE(before.count(w)) << w->windowTitle().toStdString();
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, AoiTools, ::testing::Values("1033", "1049"));

}  // namespace
