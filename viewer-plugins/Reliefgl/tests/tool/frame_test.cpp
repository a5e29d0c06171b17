// The relief frame driven through its tool bar and its operations: status texts, the zoom,
// the pointer command, the cursor text with origin and divisor, textures that do not fit,
// closing and showing again, and the tool registration.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "DialogLayout.h"
#include "HelpSystem.h"
#include "ModuleRegistry.h"
#include "Samples.h"
#include "ScopedEnv.h"
#ifdef DARUR_HAVE_SRTM
#include "FormatProtocol.h"
#include "RecordingMeter.h"
#include "SrtmPlugin.h"
#endif
#include "TempDir.h"
#include "FrameViewer.h"
#include "ViewerEntry.h"
#include "ViewerPlacement.h"
#include "plat/module.h"
#include "plat/ui/app.h"
#include "plat/ui/desktop.h"
#include "plat/ui/filedialog.h"
#include "plat/ui/msgbox.h"
#include "raster_fixture.h"
#include "reliefgl/frame.h"
#include "reliefgl/tool_window.h"
#include "reliefgl/view.h"
#include "Needs.h"

using namespace lib3d;

namespace {

class ReliefFrame : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(plat::ui::EnsureApplication());
        // The view's warning where no OpenGL context can be had is answered unseen.
        plat::ui::SetMessageBoxHook([](const plat::ui::MessageBoxRequest&) { return IDOK; });
    }
    static void TearDownTestSuite() { plat::ui::SetMessageBoxHook({}); }
    void SetUp() override {
        frame = static_cast<Frame*>(Open3DViewer());
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(Frame::make(nullptr), frame);
    }
    void TearDown() override {
        // Back to the start for the next test: pointer off, zoom -2, no texture.
        if (frame->ToolBarIsButtonPressed(2749)) Click(2749);
        while (frame->view()->get_zoom_step() < -2) frame->OnButtonPlus();
        while (frame->view()->get_zoom_step() > -2) frame->OnButtonMinus();
    }
    void Click(int id) {
        auto* b = frame->GetWidget()->findChild<QToolButton*>(QString::number(id));
        ASSERT_NE(b, nullptr) << id;
        b->click();
    }
    void Load(size_t w, size_t h) {
        std::vector<float> g(w * h);
        for (size_t i = 0; i < g.size(); ++i) g[i] = float(i % 7);
        frame->set_matrix(g, w, h);
    }
    Frame* frame = nullptr;
    TempDir dir;
};

TEST_F(ReliefFrame, LoadingAGridLaysOutTheStatusAndShowsTheZoom) {
    Load(10, 8);
    EXPECT_EQ(frame->bars().StatusPartCount(), 4);
    EXPECT_EQ(frame->status_text(0), "50%");
    EXPECT_EQ(frame->view()->get_width(), 10u);
    // Zoom out to step -3, then a relief: 33.3333%; out again 25%, in again 33%.
    Click(2747);
    EXPECT_EQ(frame->status_text(0), "33%");
    Load(10, 8);
    EXPECT_EQ(frame->status_text(0), "33.3333%");
    Click(2747);
    EXPECT_EQ(frame->status_text(0), "25%");
    Click(2748);
    EXPECT_EQ(frame->status_text(0), "33%");
}

TEST_F(ReliefFrame, EmptyGridsNeverReachTheView) {
    Load(6, 5);
    std::vector<float> none;
    frame->set_matrix(none, 0, 0);
    std::vector<float> shortGrid(3);
    frame->set_matrix(shortGrid, 2, 2);
    EXPECT_EQ(frame->view()->get_width(), 6u);
    EXPECT_EQ(frame->view()->get_height(), 5u);
    // Reading: a factor larger than the raster leaves the grid as it was.
    const std::string path = dir.File("r.rdp");
    WriteFloatRaster(path, 4, 4, [](int c, int) { return float(c); });
    EXPECT_EQ(frame->set_matrix(path, 5, 1), reliefgl::ReadStatus::empty_grid);
    EXPECT_EQ(frame->view()->get_width(), 6u);
}

TEST_F(ReliefFrame, PointerCommandTogglesByThePressedMark) {
    Load(10, 8);
    Click(2749);
    EXPECT_EQ(frame->ToolBarIsButtonPressed(2749), 1);
    EXPECT_EQ(frame->view()->get_manipulator_type(), pointer);
    size_t x = 0, y = 0;
    frame->view()->get_cursor(x, y);
    EXPECT_EQ(x, 5u);
    EXPECT_EQ(y, 4u);
    EXPECT_EQ(frame->status_text(1), "5, 4");
    Click(2749);
    EXPECT_EQ(frame->ToolBarIsButtonPressed(2749), 0);
    EXPECT_EQ(frame->view()->get_manipulator_type(), navigate);
    frame->view()->get_cursor(x, y);
    EXPECT_EQ(x, no_cursor);
    EXPECT_EQ(frame->status_text(1), "");
    EXPECT_EQ(frame->status_text(2), "");
    // A new grid clears the pressed mark (the view's mode stays).
    Click(2749);
    Load(10, 8);
    EXPECT_EQ(frame->ToolBarIsButtonPressed(2749), 0);
    EXPECT_EQ(frame->view()->get_manipulator_type(), pointer);
    frame->view()->set_manipulator_type(navigate);
}

TEST_F(ReliefFrame, CursorTextWithOriginAndDivisor) {
    const std::string path = dir.File("r.rdp");
    WriteFloatRaster(path, 20, 20, [](int c, int r) { return float(c + 100 * r); });
    ASSERT_EQ(frame->set_matrix(path, 1, 1), reliefgl::ReadStatus::ok);
    frame->set_origin(100, 200, 2);
    frame->view()->set_cursor(7, 9);
    EXPECT_EQ(frame->status_text(1), "103, 204");
    ASSERT_EQ(frame->set_matrix(path, 1, 1), reliefgl::ReadStatus::ok);
    frame->view()->set_cursor(7, 9);
    EXPECT_EQ(frame->status_text(1), "7, 9");
    // A divisor of 0 divides by nothing.
    frame->set_origin(0, 0, 0);
    frame->view()->set_cursor(3, 4);
    EXPECT_EQ(frame->status_text(1), "3, 4");
    // A hidden cursor writes nothing.
    frame->view()->set_cursor(no_cursor, no_cursor);
    EXPECT_EQ(frame->status_text(1), "3, 4");
}

TEST_F(ReliefFrame, TexturesOfAnotherSizeAreRefusedOrDropped) {
    Load(4, 3);
    std::vector<unsigned long> wrong(4 * 4, 0xFF);
    EXPECT_FALSE(frame->set_color_matrix(wrong, 4, 4));
    std::vector<unsigned long> right(12, 0xFF);
    EXPECT_TRUE(frame->set_color_matrix(right, 4, 3));
    // Texture rasters are thinned like the relief; one of another size is refused.
    const std::string t = dir.File("t.rdp");
    WriteFloatRaster(t, 8, 6, [](int c, int) { return float(c); });
    EXPECT_EQ(frame->set_color_matrix(t, t, t, 2, 2, 0), reliefgl::ReadStatus::ok);
    EXPECT_EQ(frame->set_color_matrix(t, t, t, 1, 1, 0), reliefgl::ReadStatus::size_mismatch);
}

TEST_F(ReliefFrame, ClosingHidesAndDropsTheSurface) {
    Load(4, 3);
    frame->ShowWindow(SW_SHOW);
    DARUR_NEEDS_INSTALLED(frame->view()->has_context(), "no OpenGL context here");
    EXPECT_TRUE(frame->view()->has_surface());
    frame->SendMessage(WM_CLOSE);
    EXPECT_FALSE(frame->IsWindowVisible());
    EXPECT_FALSE(frame->view()->has_surface());
    EXPECT_EQ(Open3DViewer(), frame);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_FALSE(frame->view()->has_surface());
    Load(4, 3);
    EXPECT_TRUE(frame->view()->has_surface());
}

#ifdef DARUR_HAVE_SRTM
// N43E007 imported to the internal format, thinned by 4 and textured with its own heights:
// the view draws the background around a grey surface (a texture from one file has equal
// channels), and the picture is kept for a person to look at.
// Help (the tool bar, Ctrl+Z and the Tools pages) opens the program's own HTML pages beside it,
// in the language of the interface: the frame's page and the Tools window's page.
TEST_F(ReliefFrame, HelpOpensTheHtmlPagesBesideTheProgram) {
    const auto endsWith = [](const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    };
    EXPECT_TRUE(endsWith(frame->help_path(), "/Auxiliary Data/Help/Eng/viewer-3d.html"))
        << frame->help_path();
    ASSERT_TRUE(std::filesystem::exists(frame->help_path())) << frame->help_path();
    auto* help = frame->GetWidget()->findChild<QToolButton*>("2752");
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isEnabled());
    std::vector<std::string> opened;
    plat::ui::SetDesktopOpenHook([&](const std::string& path) {
        opened.push_back(path);
        return true;
    });
    Click(2752);
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(2752, 0), 0);  // what Ctrl+Z sends
    auto* tools = dynamic_cast<CToolWinDlg*>(frame->tool_window());
    ASSERT_NE(tools, nullptr);
    CDialog* pages[] = {&tools->Scale(), &tools->Lighting(), &tools->Background()};
    const int helps[] = {CToolWinDlgOffset::kHelp, CToolWinDlgSun::kHelp, CToolWinDlgBcGr::kHelp};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(pages[i]->GetDlgItem(helps[i])->IsWindowEnabled()) << i;
        pages[i]->SendMessage(WM_COMMAND, MAKEWPARAM(helps[i], BN_CLICKED), 0);
    }
    plat::ui::SetDesktopOpenHook({});
    ASSERT_EQ(opened.size(), 5u);
    EXPECT_EQ(opened[0], frame->help_path());
    EXPECT_EQ(opened[1], frame->help_path());
    for (int i = 2; i < 5; ++i) {
        EXPECT_TRUE(endsWith(opened[i], "/Auxiliary Data/Help/Eng/viewer-3d-tools.html")) << opened[i];
        EXPECT_TRUE(std::filesystem::exists(opened[i])) << opened[i];
    }
    // The Russian interface takes the Russian pages.
    ScopedEnv russian("DARUR_LANG", "1049");
    for (const char* topic : {help::kViewer3D, help::kViewer3DTools}) {
        const std::string page = ReliefHelpPage(topic);
        EXPECT_TRUE(endsWith(page, std::string("/Auxiliary Data/Help/Rus/") + topic + ".html")) << page;
        EXPECT_TRUE(std::filesystem::exists(page)) << page;
    }
}

TEST_F(ReliefFrame, RealReliefWithATexture) {
    const std::string tile = SamplePath("srtm_hgt/N43E007.hgt");
    if (!std::filesystem::exists(tile)) GTEST_SKIP() << "sample missing: " << tile;
    const std::string rdp = dir.File("N43E007.rdp");
    RecordingMeter meter;
    ImportRequest request{rdp.c_str(), nullptr, &meter, 0};
    ASSERT_EQ(srtm::SrtmDemInfoProc(tile.c_str(), kCmdImport, &request, 0), srtm::kCapabilities);
    ASSERT_EQ(frame->set_matrix(rdp, 4, 4), reliefgl::ReadStatus::ok);
    EXPECT_EQ(frame->view()->get_width(), 300u);
    EXPECT_EQ(frame->view()->get_height(), 300u);
    ASSERT_EQ(frame->set_color_matrix(rdp, rdp, rdp, 4, 4, 0), reliefgl::ReadStatus::ok);
    frame->ShowWindow(SW_SHOW);
    DARUR_NEEDS_INSTALLED(frame->view()->has_context(), "no OpenGL context here");
    for (int i = 0; i < 10; ++i) plat::ui::ProcessEvents(5);
    frame->view()->SendMessage(WM_PAINT);
    int w = 0, h = 0;
    const auto pixels = frame->view()->last_frame(w, h);
    ASSERT_GT(w, 10);
    ASSERT_GT(h, 10);
    EXPECT_EQ(pixels[2], 0x7F7F7Fu) << "background in the top-left corner";
    size_t grey = 0, other = 0;
    for (uint32_t p : pixels) {
        if (p == 0x7F7F7F) continue;
        const uint32_t r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF;
        (std::max({r, g, b}) - std::min({r, g, b}) <= 2 ? grey : other) += 1;
    }
    EXPECT_GT(grey, size_t(w) * h / 20) << "the surface covers part of the view";
    EXPECT_EQ(other, 0u);
    dialog_layout::Shot(*frame, "relief_frame");
}
#endif

// The Open command through the real dialog: the relief chosen with the file control's browse
// button, factor 2, Open; the frame loads the thinned grid.
TEST_F(ReliefFrame, OpenCommandLoadsTheChosenRelief) {
    const std::string path = dir.File("open.rdp");
    WriteFloatRaster(path, 40, 30, [](int c, int r) { return float(c + 100 * r); });
    CFileDialog::SetTestHook([&](CFileDialog::Request& r) -> INT_PTR {
        r.chosen = {path};
        return IDOK;
    });
    bool worked = false;
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [&, timer] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        QWidget* host = d->findChild<QWidget*>("2738");
        ASSERT_NE(host, nullptr);
        const auto buttons = host->findChildren<QAbstractButton*>();
        ASSERT_FALSE(buttons.empty());
        buttons.front()->click();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        d->findChild<QLineEdit*>("2739")->setText("2");
        auto* open = d->findChild<QAbstractButton*>("2715");
        ASSERT_NE(open, nullptr);
        EXPECT_TRUE(open->isEnabled());
        worked = true;
        open->click();
    });
    timer->start(20);
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(2765, 0), 0);
    CFileDialog::SetTestHook({});
    EXPECT_TRUE(worked);
    EXPECT_EQ(frame->view()->get_width(), 20u);
    EXPECT_EQ(frame->view()->get_height(), 15u);
}

// The 3-D viewer opens where the next viewer would: at the viewers' default place, not at the
// screen's corner over the master panel.
TEST(ReliefTool, TheViewerOpensClearOfTheMasterPanel) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    if (Frame::existing()) GTEST_SKIP() << "the frame of this process was made before";
    plat::ui::SetMessageBoxHook([](const plat::ui::MessageBoxRequest&) { return IDOK; });
    CWnd panel;
    ASSERT_TRUE(panel.Create("Panel", "panel", WS_POPUP | WS_VISIBLE, RECT{0, 0, 500, 150}, nullptr, 0));
    panel.ShowWindow(SW_SHOW);
    SetViewerKeepClear(&panel);
    auto* frame = static_cast<Frame*>(Open3DViewer());
    ASSERT_NE(frame, nullptr);
    RECT r{}, p{};
    frame->GetWindowRect(&r);
    panel.GetWindowRect(&p);
    EXPECT_EQ(r.left, kDefaultViewerRect.left);
    EXPECT_EQ(r.top, kDefaultViewerRect.top);
    EXPECT_FALSE(r.left < p.right && p.left < r.right && r.top < p.bottom && p.top < r.bottom);
    SetViewerKeepClear(nullptr);
    panel.DestroyWindow();
    plat::ui::SetMessageBoxHook({});
}

// A picture for a person to look at (DARUR_SHOTS, in the language of the run): the 3-D viewer
// opened while a viewer is shown, cascaded from it.
TEST(ReliefTool, PictureOfTheViewerCascadedFromAShownViewer) {
    const char* shots = std::getenv("DARUR_SHOTS");
    if (!shots || !*shots) GTEST_SKIP() << "pictures only when DARUR_SHOTS is set";
    ASSERT_TRUE(plat::ui::EnsureApplication());
    if (Frame::existing()) GTEST_SKIP() << "the frame of this process was made before";
    plat::ui::SetMessageBoxHook([](const plat::ui::MessageBoxRequest&) { return IDOK; });
    CFrameViewer* viewer = ViewerCreate(nullptr, 1);
    ASSERT_NE(viewer, nullptr);
    auto* frame = static_cast<Frame*>(Open3DViewer());
    ASSERT_NE(frame, nullptr);
    std::vector<float> heights(64 * 48);
    for (size_t i = 0; i < heights.size(); ++i) heights[i] = static_cast<float>((i % 64) * (i / 64));
    frame->set_matrix(heights, 64, 48);
    plat::ui::ProcessEvents(50);
    const char* lang = std::getenv("DARUR_LANG");
    dialog_layout::ShotScreen(std::string("relief3d_cascaded_from_viewer_") + (lang ? lang : "1033"), {viewer, frame});
    RECT v{}, r{};
    viewer->GetWindowRect(&v);
    frame->GetWindowRect(&r);
    EXPECT_FALSE(r.left == v.left && r.top == v.top) << "opened exactly over the viewer";
    viewer->DestroyWindow();
    plat::ui::ProcessEvents(5);
    plat::ui::SetMessageBoxHook({});
}

TEST(ReliefTool, RegistersOneMainTool) {
    ASSERT_TRUE(plat::ui::EnsureApplication());  // the icons are pictures of the windowing layer
    HINSTANCE module = plat::ModuleFromAddress(reinterpret_cast<const void*>(&Open3DViewer));
    ASSERT_NE(module, nullptr);
    BGlobalMapModuls* tool = BGlobalMapModuls::Find(module);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->m_pCount(), 1);
    EXPECT_EQ(tool->m_pEntry(0), reinterpret_cast<void*>(&Open3DViewer));
    EXPECT_EQ(tool->m_pEntry(1), nullptr);
    char name[32] = {};
    EXPECT_EQ(tool->m_pInfo(0, 3, name, sizeof name), 1);
    EXPECT_STREQ(name, "3D Viewer");
    int32_t group = -1;
    EXPECT_EQ(tool->m_pInfo(0, 4, &group, 4), 1);
    EXPECT_EQ(group, 0);
    HICON icon = nullptr;
    EXPECT_EQ(tool->m_pInfo(0, 2, &icon, sizeof icon), 1);
    EXPECT_NE(icon, nullptr);
    EXPECT_EQ(tool->m_pInfo(0, 9, name, sizeof name), 0);
    EXPECT_EQ(tool->m_pInfo(1, 3, name, sizeof name), 0);
}

}  // namespace
