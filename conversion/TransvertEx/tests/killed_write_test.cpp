// Bitmap and raw conversions killed mid-write: the old output stays byte for byte, nothing torn
// appears under a visible name, and the next conversion to the same name writes it whole.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "BinaryFormat.h"
#include "BitmapFormat.h"
#include "CreateViewStruct.h"
#include "FormatProtocol.h"
#include "TempDir.h"
#include "ThreadCount.h"
#include "VisibleFiles.h"
#include "bitmap_fixture.h"
#include "plat/process.h"
#include "raster_fixture.h"

namespace {

constexpr int kW = 800, kH = 600;

// One way of converting, with the name of its output. run is called twice: in the process that
// gets killed and then normally.
struct Conversion {
    const char* name;
    const char* output;
    // Converts the folder's "src.rdp" or "src.bmp" to output: true when written.
    std::function<bool(const TempDir&, const std::string& output)> run;
};

const Conversion kConversions[] = {
    {"bitmap export", "out.bmp",
     [](const TempDir& d, const std::string& out) {
         CreateViewStruct v{};
         return RDPtoBMP(out.c_str(), d.File("src.rdp").c_str(), &v, nullptr) == 1;
     }},
    {"raw export", "out.raw",
     [](const TempDir& d, const std::string& out) {
         ImportRequest r{out.c_str(), nullptr, nullptr, 0};
         return GetBinaryFileInfo(d.File("src.rdp").c_str(), kCmdExport, &r, 0) ==
                kBinaryCapabilities;
     }},
    {"bitmap import", "out.rdp",
     [](const TempDir& d, const std::string& out) {
         CreateViewStruct v{};
         OpenViewRequest open{1, &v};
         // Opening the view fills v from the bitmap, and the import below takes its description
         // from v, so this step has to succeed first.
         if (BitmapFormatInfo(d.File("src.bmp").c_str(), kCmdOpenView, &open, 0) != 1u) return false;
         ImportRequest r{out.c_str(), &v, nullptr, 0};
         return BitmapFormatInfo(d.File("src.bmp").c_str(), kCmdImport, &r, 0) == kBitmapCapabilities;
     }},
    {"raw import", "out.rdp",
     [](const TempDir& d, const std::string& out) {
         // A raw import needs no header, so the bitmap file serves as plain bytes: lines of 800
         // and one byte a sample.
         BinaryDescription b;
         b.line = kW;
         b.sample = 1;
         b.width = kW;
         b.height = kH;
         CreateViewStruct v{};
         FillBinaryView(b, false, v);
         // Set after FillBinaryView, so that filling the view cannot overwrite it.
         v.aiRawType[0] = 1;
         ImportRequest r{out.c_str(), &v, nullptr, 0};
         return GetBinaryFileInfo(d.File("src.bmp").c_str(), kCmdImport, &r, 0) ==
                kBinaryCapabilities;
     }},
};

}  // namespace

TEST(KilledBitmapOrRawConversion, LeavesTheOldOutputAndTheNextOneWritesItWhole) {
    for (const Conversion& c : kConversions) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(rasterfix::Make<uint8_t>(dir.File("src.rdp"), kW, kH, 1,
                                             [](int x, int y) { return uint8_t(x + 3 * y); }));
        bmpfix::Layout s;
        s.width = kW;
        s.height = kH;
        bmpfix::Write(dir, "src.bmp", s);
        // The old output is 5000 equal bytes, easy to tell from a converted image or a part of
        // one.
        const std::string out = dir.Write(c.output, std::string(5000, 'o'));
        const auto before = VisibleFiles(dir.Path());
        // The limit is 240000, half of the 480000 pixels, so the process dies before the image is
        // complete.
        EXPECT_EQ(plat::RunForkedKilledAfter(kW * kH / 2,
                                             [&] {
                                                 // After a fork only the calling thread exists in the
                                                 // copy; work shared out to other threads could wait
                                                 // for them forever.
                                                 ThreadCount one(1);  // no thread team in the copy
                                                 c.run(dir, out);
                                             }),
                  SIGKILL);
        // SIGKILL runs no destructors, so a hidden working file may remain at this point and only
        // the visible files are compared.
        EXPECT_EQ(VisibleFiles(dir.Path()), before);
        ASSERT_TRUE(c.run(dir, out));
        EXPECT_GE(std::filesystem::file_size(out), std::uintmax_t(kW) * kH);
        // The successful run must also clear away what the killed one left hidden.
        EXPECT_EQ(HiddenCount(dir.Path()), 0);
    }
}
