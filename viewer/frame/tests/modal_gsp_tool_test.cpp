// ModalGSPTool over a real file: a frame with the control-point dialog, the owner window
// disabled while the tool is open and enabled again when the dialog is closed.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QWidget>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "UiWait.h"
#include "FileLayer.h"
#include "FrameViewer.h"
#include "GeoTiffPlugClass.h"
#include "MathRectif.h"
#include "ModalTools.h"
#include "RgbRectification.h"
#include "Samples.h"
#include "TempDir.h"
#include "plat/ui/app.h"
#include "plat/ui/msgbox.h"

namespace {

// Finds the tool's dialog among the application's top-level windows by the start of its title, so
// any text after "Control Points" does not matter. A hidden window is passed over, which lets the
// tests poll for null as the sign that the dialog has closed.
QWidget* toolWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle().startsWith("Control Points")) return w;
    return nullptr;
}

TEST(ModalGSPTool, OpensTheFrameAndGivesTheOwnerBackOnClose) {
    const std::string tif = SamplePath("geotiff/byte.tif");
    if (!std::filesystem::exists(tif)) GTEST_SKIP() << "sample missing: " << tif;
    ASSERT_TRUE(plat::ui::EnsureApplication());
    // The hook answers every message box with IDOK, so no box can hold up the test waiting for a
    // user. It outlives the test body, hence the empty hook set at the end.
    plat::ui::SetMessageBoxHook([](const plat::ui::MessageBoxRequest&) { return IDOK; });
    TempDir dir;
    RGBFilesStruct channels;
    channels.names[0] = dir.File("byte.rdp");
    gtiff::CGeoTiffClass g;
    // The import has to come first, since the tool is given the converted raster through
    // channels.names[0], not the TIFF.
    ASSERT_EQ(g.WriteTIFFtoRDP(tif.c_str(), channels.names[0].c_str(), nullptr), 1);

    CWnd owner, parent;
    ASSERT_TRUE(owner.Create("GspOwner", "owner", WS_OVERLAPPEDWINDOW, RECT{0, 0, 200, 200}, nullptr, 0));
    // The tool is handed this child window, while the enabled state is checked on the top-level
    // window above it.
    ASSERT_TRUE(parent.Create("GspParent", "parent", WS_CHILD, RECT{0, 0, 50, 50}, &owner, 0));
    CMathRectif rectif;
    CFrameViewer* frame = nullptr;
    // The call returns with the dialog still open, so the checks below look at a live tool and the
    // test itself has to close it.
    EXPECT_EQ(ModalGSPTool(&parent, &channels, &frame, &rectif), 0);
    ASSERT_NE(frame, nullptr);
    // Layers are prepared while events run; the view count and menu mode are read only once none
    // is pending and the progress bit is clear.
    ASSERT_TRUE(WaitFor([&] {
        return frame->GetViewRect()->GetNumPreparedLayer() == 0 && !(frame->GetState() & kStProgress);
    }));
    EXPECT_EQ(frame->GetNumView(), 1);
    EXPECT_EQ(frame->GetUserMenuMode(), 0x05FFFFFCu);
    EXPECT_FALSE(owner.IsWindowEnabled());

    // The title is copied now because the frame pointer must not be used once the dialog has
    // closed it. Finding the window by this title here also gives meaning to the later search that
    // expects null.
    const CString frameTitle = frame->GetWindowText();
    ASSERT_NE(CWnd::FindWindow(nullptr, frameTitle.GetString()), nullptr);
    QWidget* tool = toolWindow();
    ASSERT_NE(tool, nullptr);
    QAbstractButton* close = nullptr;
    for (QAbstractButton* b : tool->findChildren<QAbstractButton*>())
        if (b->text() == "Close") close = b;
    ASSERT_NE(close, nullptr);
    // Clicked after the loop, so the button list is no longer being walked when the dialog goes
    // away.
    close->click();
    EXPECT_TRUE(WaitFor([&] { return toolWindow() == nullptr; }));
    EXPECT_TRUE(owner.IsWindowEnabled());
    // Closing the dialog closed the frame too.
    EXPECT_TRUE(
        WaitFor([&] { return CWnd::FindWindow(nullptr, frameTitle.GetString()) == nullptr; }));
    // The child goes before the window that owns it.
    parent.DestroyWindow();
    owner.DestroyWindow();
    plat::ui::SetMessageBoxHook({});
}

}  // namespace

namespace {

// The reverse direction of the test above: the frame is destroyed directly and the dialog has to
// follow, with a shape added to the image window beforehand.
TEST(ModalGSPTool, ClosingTheFrameTakesTheDialogAndGivesTheOwnerBack) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    plat::ui::SetMessageBoxHook([](const plat::ui::MessageBoxRequest&) { return IDOK; });
    CWnd owner, parent;
    ASSERT_TRUE(owner.Create("GspOwner2", "owner", WS_OVERLAPPEDWINDOW, RECT{0, 0, 200, 200}, nullptr, 0));
    ASSERT_TRUE(parent.Create("GspParent2", "parent", WS_CHILD, RECT{0, 0, 50, 50}, &owner, 0));
    CMathRectif rectif;
    RGBFilesStruct channels;  // no file: an empty frame
    CFrameViewer* frame = nullptr;
    EXPECT_EQ(ModalGSPTool(&parent, &channels, &frame, &rectif), 0);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(toolWindow(), nullptr);
    QWidget* tool = toolWindow();
    for (QAbstractButton* b : tool->findChildren<QAbstractButton*>())
        if (b->text() == "Add") b->click();  // a point shape in the frame's image window
    EXPECT_FALSE(owner.IsWindowEnabled());
    frame->DestroyWindow();
    EXPECT_TRUE(WaitFor([&] { return toolWindow() == nullptr; }));
    EXPECT_TRUE(owner.IsWindowEnabled());
    parent.DestroyWindow();
    owner.DestroyWindow();
    plat::ui::SetMessageBoxHook({});
}

}  // namespace

namespace {

// The dialog, not the caller's window, hears that the image is ready, and fits the image into
// the frame: a raster larger than the screen is shown reduced.
TEST(ModalGSPTool, FitsTheImageIntoTheFrameWhenReady) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    plat::ui::SetMessageBoxHook([](const plat::ui::MessageBoxRequest&) { return IDOK; });
    TempDir dir;
    RGBFilesStruct channels;
    channels.names[0] = dir.File("large.rdp");
    {
        const int w = 2400, h = 1800;
        CFileLayer layer;
        ASSERT_TRUE(layer.Create(channels.names[0].c_str(), w, h, 1, 273, 7));
        // One row of constant value serves for all 1800 lines, as only the raster's size matters
        // here.
        std::vector<BYTE> row(static_cast<size_t>(w), 90);
        for (int y = 0; y < h; ++y) layer.WriteRow(row.data(), 0, y, w, 0);
        // Closed before the tool opens the same file by name.
        layer.Close();
    }
    CWnd owner, parent;
    ASSERT_TRUE(owner.Create("GspOwner3", "owner", WS_OVERLAPPEDWINDOW, RECT{0, 0, 200, 200}, nullptr, 0));
    ASSERT_TRUE(parent.Create("GspParent3", "parent", WS_CHILD, RECT{0, 0, 50, 50}, &owner, 0));
    CMathRectif rectif;
    CFrameViewer* frame = nullptr;
    ModalGSPTool(&parent, &channels, &frame, &rectif);
    ASSERT_NE(frame, nullptr);
    // The view count is part of the condition because a frame without an image could already
    // satisfy the other two.
    ASSERT_TRUE(WaitFor([&] {
        return frame->GetNumView() == 1 && frame->GetViewRect()->GetNumPreparedLayer() == 0 &&
               !(frame->GetState() & kStProgress);
    }));
    plat::ui::ProcessEvents(100);
    // At 0.9 the 2400 x 1800 raster would still take 2160 x 1620 pixels; an unfitted image at 1:1
    // fails this check.
    EXPECT_LT(frame->GetCurrentScaleDirect(), 0.9);
    QWidget* tool = toolWindow();
    ASSERT_NE(tool, nullptr);
    for (QAbstractButton* b : tool->findChildren<QAbstractButton*>())
        if (b->text() == "Close") b->click();
    EXPECT_TRUE(WaitFor([&] { return toolWindow() == nullptr; }));
    EXPECT_TRUE(owner.IsWindowEnabled());
    parent.DestroyWindow();
    owner.DestroyWindow();
    plat::ui::SetMessageBoxHook({});
}

}  // namespace
