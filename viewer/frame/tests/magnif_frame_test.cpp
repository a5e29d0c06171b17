// The magnifier over a viewer frame showing a real elevation tile (read by GDAL, scaled to
// bytes): it follows the selection frame, zooms in and out about the frame's centre, hides
// with the frame, and paints the frame's inside with the hatch to its right.
#include "UiWait.h"
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include "DialogLayout.h"
#include "FrameMessages.h"
#include "FrameViewer.h"
#include "MagnifFrame.h"
#include "Samples.h"
#include "ViewRaster.h"
#include "plat/ui/app.h"

#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#include "Needs.h"

namespace {

class Parent : public CWnd {
public:
    int ready = 0, closedMagnifier = 0;
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
        if (m == kMsgLayerState && l == kLayerReady) ++ready;
        return CWnd::WindowProc(m, w, l);
    }
};

// The tile's 400 x 300 north-west corner, 0 .. 2000 m as 0 .. 255.
class Tile : public CViewRaster {
public:
    std::vector<uint8_t> px;
    bool Load(const std::string& path) {
        GDALDatasetH d = GDALOpen(path.c_str(), GA_ReadOnly);
        if (!d) return false;
        std::vector<int16_t> h(400 * 300);
        const bool ok = GDALRasterIO(GDALGetRasterBand(d, 1), GF_Read, 0, 0, 400, 300, h.data(), 400, 300, GDT_Int16,
                                     0, 0) == CE_None;
        GDALClose(d);
        px.resize(h.size());
        for (size_t i = 0; i < h.size(); ++i) px[i] = static_cast<uint8_t>(std::clamp(h[i] * 255 / 2000, 0, 255));
        return ok && Create("N43E007", px.data(), 400, 300, 1, 1, 0x8, nullptr, nullptr, 0, 255, 0, nullptr);
    }
};

class Magnifier : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string tile = SamplePath("srtm_hgt/N43E007.hgt");
        if (!std::filesystem::exists(tile)) GTEST_SKIP() << "sample missing: " << tile;
        GDALAllRegister();
        ASSERT_TRUE(plat::ui::EnsureApplication());
        ASSERT_TRUE(parent.Create("MagnParent", "p", WS_OVERLAPPEDWINDOW, RECT{0, 0, 10, 10}, nullptr, 0));
        frame = new CFrameViewer(true);
        ASSERT_EQ(frame->Create(&parent, 3, 0, 2.0, 2, "", nullptr), 1);
        auto* view = new Tile();
        ASSERT_TRUE(view->Load(tile));
        frame->LoadLayer(view, 1);
        ASSERT_TRUE(WaitFor([&] { return parent.ready > 0; }));
    }
    void TearDown() override {
        magnifier.reset();
        if (frame && frame->GetSafeHwnd()) frame->DestroyWindow();
        plat::ui::ProcessEvents(10);
    }
    RECT Frame() {
        RECT r{};
        frame->GetViewRect()->GetShapeFrameRect(&r);
        return r;
    }
    SIZE Client() {
        RECT c{};
        magnifier->GetClientRect(&c);
        return SIZE{c.right - c.left, c.bottom - c.top};
    }
    Parent parent;
    CFrameViewer* frame = nullptr;
    std::unique_ptr<CMagnifFrame> magnifier;
};

// Once the next popup menu is up: its item texts, then item choice is chosen by the keyboard
// (or the menu closed when choice is -1).
struct MenuAnswer {
    std::vector<std::string> texts;
    bool shown = false;
};
void AnswerNextMenu(MenuAnswer* answer, int choice) {
    QTimer::singleShot(0, [answer, choice] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        answer->shown = true;
        if (const char* shots = std::getenv("DARUR_SHOTS")) {  // a picture for a person to look at
            const char* lang = std::getenv("DARUR_LANG");
            menu->grab().save(QString("%1/magnifier_menu_%2.png").arg(shots, lang ? lang : "1033"));
        }
        QAction* pick = nullptr;
        const QList<QAction*> actions = menu->actions();
        for (QAction* a : actions) answer->texts.push_back(a->text().toStdString());
        if (choice >= 0 && choice < actions.size()) pick = actions[choice];
        if (!pick) {
            menu->close();
            return;
        }
        menu->setActiveAction(pick);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(menu, &enter);
    });
}

}  // namespace

TEST_F(Magnifier, ContextMenuZoomsInAndOut) {
    magnifier = std::make_unique<CMagnifFrame>(frame->GetViewRect());
    ASSERT_TRUE(magnifier->CreateMagnifier());
    ASSERT_TRUE(WaitFor([&] { return frame->GetViewRect()->IsShapeFrameVisible() != 0; }));
    plat::ui::ProcessEvents(50);
    struct Step {
        int choice;  // 0 zoom in, 1 zoom out, -1 none
        const char* title;
    };
    // In from 100 %, then back out and below 100 %; a menu closed without a choice changes nothing.
    const Step steps[] = {{0, "200%"}, {0, "300%"}, {-1, "300%"}, {1, "200%"}, {1, "100%"}, {1, "50%"}};
    for (const char* lang : {"1049", "1033"}) {
        setenv("DARUR_LANG", lang, 1);
        const std::vector<std::string> items = std::string(lang) == "1049"
                                                   ? std::vector<std::string>{"Увеличить", "Уменьшить"}
                                                   : std::vector<std::string>{"Zoom In", "Zoom Out"};
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(lang) + " " + step.title);
            MenuAnswer answer;
            AnswerNextMenu(&answer, step.choice);
            plat::ui::SendMouseInput(magnifier->View(), WM_RBUTTONDOWN, CPoint(20, 20));
            plat::ui::SendMouseInput(magnifier->View(), WM_RBUTTONUP, CPoint(20, 20));
            plat::ui::ProcessEvents(20);
            ASSERT_TRUE(answer.shown);
            EXPECT_EQ(answer.texts, items);
            EXPECT_EQ(magnifier->GetWindowText(), CString(step.title));
        }
        magnifier->SendMessage(WM_COMMAND, CMagnifFrame::kZoomIn, 0);  // back to 100 %
    }
}

TEST_F(Magnifier, EnlargingTheWindowStopsTheFrameAtTheImageEdges) {
    CViewRect* image = frame->GetViewRect();
    magnifier = std::make_unique<CMagnifFrame>(image);
    ASSERT_TRUE(magnifier->CreateMagnifier());
    ASSERT_TRUE(WaitFor([&] { return image->IsShapeFrameVisible() != 0; }));
    plat::ui::ProcessEvents(50);
    for (bool zoomed : {false, true}) {
        SCOPED_TRACE(zoomed ? "200 %" : "100 %");
        if (zoomed) magnifier->SendMessage(WM_COMMAND, CMagnifFrame::kZoomIn, 0);
        plat::ui::ProcessEvents(50);
        const RECT start = magnif::InnerRect(Frame());
        // The user drags the right and bottom borders far out (the toolkit's resize).
        magnifier->GetWidget()->resize(760, 560);
        plat::ui::ProcessEvents(50);
        const RECT r = Frame();
        const RECT in = magnif::InnerRect(r);
        EXPECT_EQ(in.left, start.left);
        EXPECT_EQ(in.top, start.top);
        EXPECT_LE(in.right, 399) << "right edge past the image";
        EXPECT_LE(in.bottom, 299) << "bottom edge past the image";
        // The window was pulled back to what the frame shows.
        const int zoom = zoomed ? 2 : 1;
        EXPECT_LE(Client().cx + 1, (400 - in.left) * zoom);
        EXPECT_LE(Client().cy + 1, (300 - in.top) * zoom);
        EXPECT_GE(Client().cx + 1, (in.right - in.left + 1) * zoom - zoom);
        EXPECT_GE(Client().cy + 1, (in.bottom - in.top + 1) * zoom - zoom);
    }
}

TEST_F(Magnifier, ANarrowFrameAtTheImageEdgeLeavesTheRestHatched) {
    CViewRect* image = frame->GetViewRect();
    magnifier = std::make_unique<CMagnifFrame>(image);
    ASSERT_TRUE(magnifier->CreateMagnifier());
    ASSERT_TRUE(WaitFor([&] { return image->IsShapeFrameVisible() != 0; }));
    plat::ui::ProcessEvents(50);
    // Ten pixels wide against the image's right edge: the window cannot get that narrow and
    // the frame cannot widen past the edge.
    RECT r{389, 50, 399, 120};
    image->SetShapeFrameRect(&r);
    plat::ui::ProcessEvents(50);
    const RECT in = magnif::InnerRect(Frame());
    const int painted = in.right - in.left + 1;
    ASSERT_LT(painted, 20);
    ASSERT_GT(Client().cx, 3 * painted) << "the window keeps its smallest width";
    const QImage shot = magnifier->View()->GetWidget()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    dialog_layout::Shot(*magnifier, "magnifier_hatched");
    // Beside the image: black crossing lines with lighter gaps between them.
    int black = 0, light = 0;
    for (int y = 2; y < shot.height() - 2; ++y)
        for (int x = painted + 3; x < shot.width() - 3; ++x) {
            const QColor c = shot.pixelColor(x, y);
            (c.lightness() < 40 ? black : light) += 1;
        }
    EXPECT_GT(black, light / 20) << "no hatch lines";
    EXPECT_GT(light, black / 20) << "no gaps between the lines";
}

TEST_F(Magnifier, FollowsTheFrameZoomsAndPaints) {
    CViewRect* image = frame->GetViewRect();
    magnifier = std::make_unique<CMagnifFrame>(image);
    ASSERT_TRUE(magnifier->CreateMagnifier());
    ASSERT_TRUE(WaitFor([&] { return image->IsShapeFrameVisible() != 0; }));
    plat::ui::ProcessEvents(50);
    EXPECT_EQ(magnifier->GetWindowText(), CString("100%"));
    // At 100 % the client area plus one covers the frame's inside pixel for pixel.
    RECT in = magnif::InnerRect(Frame());
    EXPECT_EQ(Client().cx + 1, in.right - in.left + 1);

    const RECT before = Frame();
    magnifier->SendMessage(WM_COMMAND, CMagnifFrame::kZoomIn, 0);
    plat::ui::ProcessEvents(50);
    EXPECT_EQ(magnifier->GetWindowText(), CString("200%"));
    const RECT after = Frame();
    EXPECT_GT(after.left, before.left);
    EXPECT_LT(after.right, before.right);
    in = magnif::InnerRect(after);
    EXPECT_NEAR(Client().cx + 1, (in.right - in.left + 1) * 2, 2);
    dialog_layout::Shot(*magnifier, "magnifier_200");

    magnifier->SendMessage(WM_COMMAND, CMagnifFrame::kZoomOut, 0);
    magnifier->SendMessage(WM_COMMAND, CMagnifFrame::kZoomOut, 0);
    plat::ui::ProcessEvents(50);
    EXPECT_EQ(magnifier->GetWindowText(), CString("50%"));

    // A point of the magnifier lands in the frame's inside at the zoom's scale.
    in = magnif::InnerRect(Frame());
    const CPoint p = magnifier->ToImage(CPoint(10, 4));
    EXPECT_EQ(p.x, in.left + 20);
    EXPECT_EQ(p.y, in.top + 8);

    // Hiding the selection frame hides the magnifier.
    image->ShowShapeFrame(0);
    ASSERT_TRUE(WaitFor([&] { return !magnifier->IsWindowVisible(); }));

    // Shown again it starts at 100 % and brings the frame back; closing only hides it.
    magnifier->ShowWindow(SW_SHOW);
    ASSERT_TRUE(WaitFor([&] { return image->IsShapeFrameVisible() != 0; }));
    EXPECT_EQ(magnifier->GetWindowText(), CString("100%"));
    magnifier->SendMessage(WM_CLOSE, 0, 0);
    EXPECT_FALSE(magnifier->IsWindowVisible());
    EXPECT_TRUE(magnifier->GetSafeHwnd() != nullptr);
}
#else
TEST(Magnifier, SkippedWithoutGdal) { DARUR_NEEDS_INSTALLED(false, "GDAL is not available to this build"); }
#endif
