// Real input: the image histogram of an 8-bit GeoTIFF through a raster view and the image
// histogram window, against GDAL's histogram of the same file (gdalinfo -hist).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "HistDialogs.h"
#include "Samples.h"
#include "ToolFakes.h"
#include "ViewRaster.h"
#include "plat/ui/app.h"
#include "plat/ui/dc.h"
#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#include "Needs.h"

TEST(RealInput, ByteTiffHistogramAgainstGdal) {
    const std::string path = SamplePath("geotiff/byte.tif");
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "sample missing: " << path;
    ASSERT_TRUE(plat::ui::EnsureApplication());
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
    ASSERT_NE(ds, nullptr);
    GDALRasterBandH band = GDALGetRasterBand(ds, 1);
    const int w = GDALGetRasterXSize(ds), h = GDALGetRasterYSize(ds);
    GUIntBig gdalHist[256] = {};
    ASSERT_EQ(GDALGetRasterHistogramEx(band, -0.5, 255.5, 256, gdalHist, FALSE, FALSE, nullptr, nullptr), CE_None);
    // The pixels lie in strips one after another (uncompressed): a raw layout from the first.
    int bw = 0, bh = 0;
    GDALGetBlockSize(band, &bw, &bh);
    int64_t offset = -1;
    bool contiguous = bw == w;
    for (int b = 0; contiguous && b * bh < h; ++b) {
        const char* item = GDALGetMetadataItem(band, ("BLOCK_OFFSET_0_" + std::to_string(b)).c_str(), "TIFF");
        if (!item) {
            contiguous = false;
            break;
        }
        const int64_t o = std::stoll(item);
        if (offset < 0) offset = o;
        contiguous = o == offset + static_cast<int64_t>(b) * bh * w;
    }
    GDALClose(ds);
    if (!contiguous || offset < 0) GTEST_SKIP() << "strips not stored one after another";

    CreateViewStruct o;
    std::memset(&o, 0, sizeof o);
    o.iWidth = w;
    o.iHeight = h;
    o.aiRawType[0] = 1;
    o.aiRawPixelStride[0] = 1;
    o.aiRawRowStride[0] = w;
    o.ai64RawOffset[0] = offset;
    o.uOptions = 0;  // the histogram comes with the display pyramid
    o.iStretchMode = 1;
    CViewRaster view;
    ASSERT_EQ(view.Create(path.c_str(), &o), 1);
    ASSERT_EQ(view.PrepareImage(nullptr, nullptr), 1);
    const unsigned int* hist = view.GetHistAddr(1);
    ASSERT_NE(hist, nullptr);
    // The view's bins hold display values: with the byte data shown as they are, one bin per value.
    uint64_t total = 0;
    for (int i = 0; i < 256; ++i) total += hist[i];
    EXPECT_EQ(total, static_cast<uint64_t>(w) * h);
    int differ = 0;
    for (int i = 0; i < 256; ++i) differ += hist[i] != gdalHist[i];
    EXPECT_EQ(differ, 0);

    // The image histogram window shows the same counts under the cursor.
    FakeOwner owner(&view);
    RecordingParent parent;
    CHistDialog dlg(&owner);
    ASSERT_TRUE(dlg.Create(&parent));
    dlg.ShowWindow(SW_SHOW);
    CBitmap bmp;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    bmp.CreateCompatibleBitmap(&dc, 600, 300);
    dc.SelectObject(&bmp);
    dlg.DrawPicture(&dc);
    uint32_t largest = 0;
    for (int i = 0; i < 256; ++i) largest = std::max<uint32_t>(largest, static_cast<uint32_t>(gdalHist[i]));
    EXPECT_EQ(dlg.MaximumCount(), static_cast<int>(largest));  // 72 for this file
    const RECT f = dlg.FrameRect(), p = dlg.PlotRect();
    const double ppb = (p.right - p.left) / 256.0;
    for (int bin : {107, 123, 132}) {
        dlg.SendMessage(WM_MOUSEMOVE, 0,
                        MAKELPARAM(f.left + p.left + static_cast<int>(bin * ppb + 0.2), f.top + p.top + 10));
        CString t;
        dlg.GetDlgItemText(CHistogramWndBase::kOccurrences, t);
        EXPECT_EQ(t.str(), std::to_string(gdalHist[bin])) << bin;
    }
    dlg.ShowWindow(SW_HIDE);
}
#else
TEST(RealInput, SkippedWithoutGdal) { DARUR_NEEDS_INSTALLED(false, "GDAL is not available to this build"); }
#endif
