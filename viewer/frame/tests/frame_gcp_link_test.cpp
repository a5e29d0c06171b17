// The control-point tools' link over a real viewer frame: what it reads of the frame's image,
// and closing the frame through it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "FrameGCPLink.h"
#include "FrameViewer.h"
#include "GeoTiffPlugClass.h"
#include "Samples.h"
#include "TempDir.h"
#include "ViewerEntry.h"
#include "plat/ui/app.h"
#include "plat/ui/msgbox.h"

namespace {

// Pumps the message loop until no layer is left in preparation and the progress bit is clear.
// After ten seconds it returns false, so a load that never finishes fails the test instead of
// hanging it.
bool settle(CFrameViewer* frame) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (frame->GetViewRect()->GetNumPreparedLayer() != 0 || (frame->GetState() & kStProgress)) {
        if (std::chrono::steady_clock::now() > end) return false;
        plat::ui::ProcessEvents(10);
    }
    return true;
}

TEST(FrameGCPLink, ReadsTheFramesImageAndClosesIt) {
    const std::string tif = SamplePath("geotiff/byte.tif");
    if (!std::filesystem::exists(tif)) GTEST_SKIP() << "sample missing: " << tif;
    ASSERT_TRUE(plat::ui::EnsureApplication());
    // Every message box is answered with IDOK, so none can wait for a person during the run.
    plat::ui::SetMessageBoxHook([](const plat::ui::MessageBoxRequest&) { return IDOK; });
    TempDir dir;
    const std::string rdp = dir.File("byte.rdp");
    gtiff::CGeoTiffClass g;
    ASSERT_EQ(g.WriteTIFFtoRDP(tif.c_str(), rdp.c_str(), nullptr), 1);

    ViewResultParam p;
    p.parent = nullptr;
    p.viewerId = 1;
    p.stretchMode = 2;
    p.path = rdp.c_str();
    CFrameViewer* frame = ViewerCreate(&p, 1);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(settle(frame));
    ASSERT_EQ(frame->GetNumView(), 1);

    CFrameGCPLink link(frame);
    EXPECT_EQ(std::filesystem::path(link.GetFileName(1).GetString()), std::filesystem::path(rdp));
    EXPECT_STREQ(link.GetActiveTitle().GetString(), frame->GetViewRect()->GetActiveTitle().GetString());
    EXPECT_FALSE(link.GetActiveTitle().IsEmpty());
    // A turned and scaled display: file positions go to the display and back.
    frame->SetAffineData(1, 0, 0, 2.0, 2.0, 0.3);
    SPoint q{12, 7};
    link.AffineDirect(q, 0);
    // One changed coordinate is enough here; the check fails only if both came back as they went
    // in.
    EXPECT_FALSE(std::abs(q.x - 12) < 1e-9 && std::abs(q.y - 7) < 1e-9) << "the display is not the file";
    link.AffineInverse(q, 0);
    EXPECT_NEAR(q.x, 12, 1e-6);
    EXPECT_NEAR(q.y, 7, 1e-6);
    frame->SetAffineData(0, 0, 0, 1.0, 1.0, 0);
    link.FitImageToWindow();

    link.CloseViewer();
    plat::ui::ProcessEvents(20);
    EXPECT_EQ(link.Frame(), nullptr);
    // Nothing is reached through a closed link.
    EXPECT_TRUE(link.GetFileName(1).IsEmpty());
    EXPECT_TRUE(link.GetActiveTitle().IsEmpty());
    // The buffer starts as "x", so an empty string afterwards shows that GetValue wrote to it and
    // did not just return.
    char value[16] = "x";
    link.GetValue(value, sizeof value, 1, 1);
    EXPECT_STREQ(value, "");
    SPoint r{3, 4};
    // With no frame behind the link, the point has to come back as it went in.
    link.AffineDirect(r, 0);
    EXPECT_EQ(r.x, 3);
    // A second close finds no frame and must do nothing.
    link.CloseViewer();
    // The hook is shared by the process, so it is emptied for the tests that follow.
    plat::ui::SetMessageBoxHook({});
}

}  // namespace
