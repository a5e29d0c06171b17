// Conversions killed mid-write: the old output stays byte for byte, nothing torn appears under
// a visible name, and the next conversion to the same name writes it whole.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <tiffio.h>

#include "KillingMeter.h"
#include "MemoryMapRDP.h"
#include "TIFFImpExp.h"
#include "TempDir.h"
#include "ThreadCount.h"
#include "TiffStandalone.h"
#include "VisibleFiles.h"
#include "plat/process.h"

namespace {

// The size fixes the test's thresholds: kW * kH is 300000, half of the 600000 bytes that Raster
// fills.
constexpr int kW = 600, kH = 500;

std::string Raster(const TempDir& dir) {
    CMemoryMapRDP m;
    // A function that returns a value cannot use ASSERT, so a failure here is recorded and the
    // path is still returned.
    EXPECT_TRUE(m.bCreateDataOfType(kW, kH, 3, 6));
    for (int r = 0; r < kH; ++r) {
        auto* row = static_cast<uint8_t*>(m.pGetRow(r));
        // The cast wraps the pattern modulo 256, so row 40 starts at 280 - 256 = 24.
        for (int i = 0; i < 2 * kW; ++i) row[i] = static_cast<uint8_t>(r * 7 + i);
    }
    const std::string path = dir.File("src.rdp");
    EXPECT_EQ(0, m.iWriteRDP(path.c_str(), 0, 0, 1, 1, nullptr, nullptr));
    return path;
}

// A pixel-interleaved RGB TIFF of the same size.
void RgbTiff(const std::string& path) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_TRUE(t);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kW);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, kH);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // 500 rows at 8 a strip make 63 strips, the last holding 4 rows.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 8);
    std::vector<uint8_t> row(3 * kW);
    for (int y = 0; y < kH; ++y) {
        for (int i = 0; i < 3 * kW; ++i) row[i] = static_cast<uint8_t>(y + i);
        TIFFWriteScanline(t, row.data(), y, 0);
    }
    TIFFClose(t);
}

struct Conversion {
    const char* name;
    // Names that a run must produce. The test fills them with old content first and measures them
    // after the last run.
    std::vector<std::string> outputs;
    // Killed by the meter at this step; 0: by the write that passes half the raster's bytes.
    int killAtStep;
    // Converts the folder's "src.rdp", "src.tif" or "rgb.tif" to "out" with its extension:
    // true when written.
    std::function<bool(const TempDir&, CMeterInfoBase*)> run;
};

// The converters disagree on their success code, 0 or 1, so each lambda turns its own into a bool.
// The exports report no kill step here and are stopped by bytes written instead.
const Conversion kConversions[] = {
    {"export through libtiff", {"out.tif"}, 0,
     [](const TempDir& d, CMeterInfoBase* m) {
         return TIFFImpExp_new::iRDP2TIFF(d.File("out.tif").c_str(), d.File("src.rdp").c_str(),
                                          m) == 0;
     }},
    {"standalone export", {"out.tif"}, 0,
     [](const TempDir& d, CMeterInfoBase* m) {
         TiffExpParam p;
         p.m_strSource = d.File("src.rdp").c_str();
         p.m_strTarget = d.File("out.tif").c_str();
         p.m_nMode = 3;
         CString e;
         return TransformRDPtoTIFF(p, m, e) == 0;
     }},
    {"import through libtiff", {"out.rdp"}, 20,
     [](const TempDir& d, CMeterInfoBase* m) {
         return TIFFImpExp_new::iTIFF2RDP(d.File("src.tif").c_str(), d.File("out.rdp").c_str(),
                                          m, nullptr, false, 0) == 1;
     }},
    {"standalone import", {"out.rdp"}, 20,
     [](const TempDir& d, CMeterInfoBase* m) {
         CString e;
         return TransformTIFFtoRDP(d.File("src.tif").c_str(), d.File("out.rdp").c_str(), m, e) == 0;
     }},
    {"standalone import split into channels", {"out_R.rdp", "out_G.rdp", "out_B.rdp"}, 20,
     [](const TempDir& d, CMeterInfoBase* m) {
         CString e;
         // The target name is only a base: the channel files put _R, _G and _B before its
         // extension.
         return TransformTIFFtoRDPEx(d.File("rgb.tif").c_str(), d.File("out.rdp").c_str(), true,
                                     m, e) == 0;
     }},
};

}  // namespace

TEST(KilledTiffConversion, LeavesTheOldOutputAndTheNextOneWritesItWhole) {
    for (const Conversion& c : kConversions) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Raster(dir);
        // src.tif is made from src.rdp, so the raster must exist first. A failed ASSERT in this
        // loop also ends the test for the conversions still to come.
        ASSERT_EQ(0, TIFFImpExp_new::iRDP2TIFF(dir.File("src.tif").c_str(),
                                               dir.File("src.rdp").c_str(), nullptr));
        RgbTiff(dir.File("rgb.tif"));
        // 5000 bytes is far below the size demanded at the end, so an old file left in place
        // cannot pass for a new one.
        for (const auto& o : c.outputs) dir.Write(o, std::string(5000, 'o'));
        // Taken once inputs and old outputs are all in place, so that any later difference comes
        // from the killed run.
        const auto before = VisibleFiles(dir.Path());
        // The conversion runs in a forked child because SIGKILL cannot be caught; the test itself
        // lives on to look at the folder.
        const int ended =
            c.killAtStep ? plat::RunForked([&] {
                ThreadCount one(1);  // the copy cannot start a thread team
                KillingMeter meter(c.killAtStep);
                c.run(dir, &meter);
            })
                         : plat::RunForkedKilledAfter(kW * kH, [&] {
                               ThreadCount one(1);
                               c.run(dir, nullptr);
                           });
        // A child that finishes before its kill point fails here, so a smaller raster or fewer
        // meter steps would show up.
        EXPECT_EQ(ended, SIGKILL);
        EXPECT_EQ(VisibleFiles(dir.Path()), before);
        // Runs in the test's own process, without a meter, over whatever the killed run left in
        // the folder.
        ASSERT_TRUE(c.run(dir, nullptr));
        // One byte per pixel already takes 300000 bytes, so the strict comparison needs a full
        // channel plus some header.
        for (const auto& o : c.outputs)
            EXPECT_GT(std::filesystem::file_size(dir.File(o)), std::uintmax_t(kW) * kH) << o;
        EXPECT_EQ(HiddenCount(dir.Path()), 0);
    }
}
