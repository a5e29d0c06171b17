// A picture of the image window over a real image, for a person to look at (DARUR_SHOTS).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "DialogLayout.h"
#include "Frame.h"
#include "Samples.h"
#include "ViewTrueColor.h"
#include "WindowFixture.h"
#include "plat/resources.h"
#include "Needs.h"

using namespace wintest;

namespace {

// Nothing is compared at the end, so a pass only means that the conversion and the views' creation
// succeeded; the result is the shot itself. The sample is turned into one pixel-interleaved raw
// file, three raster views each read one channel of it, and a true-colour view joins them for the
// window.
TEST(WindowPicture, ARealTrueColourImageWithTheFrameOverlay) {
    const char* shots = std::getenv("DARUR_SHOTS");
    if (!shots || !*shots) GTEST_SKIP() << "pictures only: set DARUR_SHOTS";
    const std::string sample = SamplePath("geotiff/RGB.byte.tif");
    if (!std::filesystem::exists(sample)) GTEST_SKIP() << "sample absent: " << sample;
    DARUR_NEEDS_INSTALLED(std::system("gdal_translate --version > /dev/null 2>&1") == 0, "no gdal_translate");
    TempDir dir;
    const std::string raw = dir.File("rgb.raw");
    ASSERT_EQ(std::system(("gdal_translate -q -of ENVI -co INTERLEAVE=BIP '" + sample + "' '" + raw + "'").c_str()), 0);
    const int W = 791, H = 718;  // the sample's size
    // A sample of another size fails here, before the strides below would misread it: 791 * 718 *
    // 3 is 1703814 bytes.
    ASSERT_EQ(std::filesystem::file_size(raw), static_cast<uintmax_t>(W) * H * 3);
    CViewRaster* band[3];
    for (int b = 0; b < 3; ++b) {
        CreateViewStruct o;
        std::memset(&o, 0, sizeof o);
        o.iWidth = W;
        o.iHeight = H;
        o.aiRawType[0] = 1;
        o.aiRawPixelStride[0] = 3;
        o.aiRawRowStride[0] = W * 3;
        // The channels share one file and differ only in this start offset, so channel 1 of pixel
        // (x, y) lies at y * 2373 + x * 3 + 1.
        o.ai64RawOffset[0] = b;
        o.iStretchMode = 0;
        band[b] = new CViewRaster;
        ASSERT_EQ(band[b]->Create(raw.c_str(), &o), 1);
    }
    auto* view = new CViewTrueColor;
    ASSERT_EQ(view->Create(band[0], band[1], band[2], 1), 1);
    WindowRig rig(640, 420);
    rig.Load(view);
    rig.window.SetScaleInverse(1.5);
    rig.window.ShowBox(1);
    rig.window.GetFrame()->SetPoint(2, CPoint(60, 50));
    rig.window.ClearRasterDataReady();
    WindowRig::Pump();
    // The language number in the name keeps runs in different UI languages from overwriting each
    // other's picture.
    dialog_layout::Shot(rig.parent, std::string("image_window_") + std::to_string(plat::UiLanguage()));
}

}  // namespace
