// A picture of the image window over a real image, for a person to look at (DARUR_SHOTS).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "DialogLayout.h"
#include "Frame.h"
#include "Samples.h"
#include "WindowFixture.h"
#include "plat/resources.h"

using namespace wintest;

namespace {

TEST(WindowPicture, ARealImageFittedWithTheFrameOverlay) {
    const char* shots = std::getenv("DARUR_SHOTS");
    if (!shots || !*shots) GTEST_SKIP() << "pictures only: set DARUR_SHOTS";
    const std::string sample = SamplePath("geotiff/RGB.byte.tif");
    if (!std::filesystem::exists(sample)) GTEST_SKIP() << "sample absent: " << sample;
    if (std::system("gdal_translate --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no gdal_translate";
    TempDir dir;
    const std::string raw = dir.File("band1.raw");
    ASSERT_EQ(std::system(("gdal_translate -q -of ENVI -b 1 '" + sample + "' '" + raw + "'").c_str()), 0);
    const int W = 791, H = 718;  // the sample's size
    ASSERT_EQ(std::filesystem::file_size(raw), static_cast<uintmax_t>(W) * H);
    CreateViewStruct o;
    std::memset(&o, 0, sizeof o);
    o.iWidth = W;
    o.iHeight = H;
    o.aiRawType[0] = 1;
    o.aiRawPixelStride[0] = 1;
    o.aiRawRowStride[0] = W;
    o.iStretchMode = 0;
    auto* view = new CViewRaster;
    ASSERT_EQ(view->Create(raw.c_str(), &o), 1);
    WindowRig rig(640, 420);
    rig.Load(view);
    rig.window.SetScaleInverse(1.5);
    rig.window.ShowBox(1);
    rig.window.GetFrame()->SetPoint(2, CPoint(60, 50));
    rig.window.ClearRasterDataReady();
    WindowRig::Pump();
    dialog_layout::Shot(rig.parent, std::string("image_window_") + std::to_string(plat::UiLanguage()));
}

}  // namespace
