// The TIFF and Almaz-1 format commands and the format registration of the library.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "AlmazHeader.h"
#include "CreateViewStruct.h"
#include "GeoReferenceData.h"
#include "MemoryMapRDP.h"
#include "ModuleRegistry.h"
#include "NewTimePrec.h"
#include "RDPTagFunctions.h"
#include "RasterPreview.h"
#include "ResourceStrings.h"
#include "Samples.h"
#include "TIFFImpExp.h"
#include "TempDir.h"
#include "TransvertFormats.h"
#include "libtiff_fixture.h"
#include "tiff_convert.h"

namespace {

// Clears the whole struct, so the tests can tell a field that a command filled from one it left
// alone, as with uOptions.
CreateViewStruct ZeroView() {
    CreateViewStruct v;
    std::memset(&v, 0, sizeof v);
    return v;
}

}  // namespace

TEST(TransvertFormatRegistry, TiffAndAlmazAreSubFormatsZeroAndThree) {
    const TransvertFormat* tiff = TransvertFindFormat(0);
    const TransvertFormat* almaz = TransvertFindFormat(3);
    ASSERT_TRUE(tiff);
    ASSERT_TRUE(almaz);
    // The string is compared as a whole: the first extension stands bare, the second brings its
    // own "*.".
    EXPECT_STREQ("tif; *.tiff", tiff->ext);
    EXPECT_STREQ("sum", almaz->ext);
    EXPECT_EQ(1406, tiff->nameString);
    EXPECT_GE(TransvertFormatCount(), 4);
}

// The library's one registration answers for its formats through the registry's callbacks.
TEST(TransvertFormatRegistry, TheModuleRegistrationOffersTheFormats) {
    BGlobalMapExportFunc* reg = nullptr;
    // The conditions in the loop depend on their order: callbacks are called only on a complete
    // registration, and format 3 is asked for only once the count shows that it exists. The map
    // also holds registrations of other modules, hence the search by the "sum" extension.
    for (auto& [module, r] : BGlobalMapExportFunc::ms_map)
        if (r && r->bComplete() && r->m_pCount() >= 4 && std::string(r->m_pExt(3)) == "sum") reg = r;
    ASSERT_TRUE(reg);
    EXPECT_STREQ("TIFF, BigTIFF ", reg->m_pName(0));
    EXPECT_STREQ("Almaz 1", reg->m_pName(3));
    // The CEOS part adds its formats to the same registration.
    EXPECT_EQ(7, reg->m_pCount());
    // TIFF and Almaz keep the numbers 0 and 3 although CEOS formats share the registration; number
    // 1 is one of those. Renumbering would break callers that address a format by its index.
    EXPECT_STREQ("CEOS ERS I-PAF", reg->m_pName(1));
    EXPECT_EQ(0, reg->m_pTest(1, "x"));
    // Commands 0 and 2 must give the capabilities without opening anything, as "x" is just a
    // placeholder path.
    EXPECT_EQ(kTiffCapabilities, reg->m_pInfo(0, "x", 0, nullptr, 0, nullptr, 1));
    EXPECT_EQ(kAlmazCapabilities, reg->m_pInfo(3, "x", 2, nullptr, 0, nullptr, 1));
}

TEST(TiffFormat, SizeBandsAndTypes) {
    TempDir dir;
    PageRecipe f;
    f.bits = 32;
    f.format = SAMPLEFORMAT_IEEEFP;
    f.w = 11;
    const std::string tif = dir.File("f.tif");
    ASSERT_TRUE(WriteFixture(tif, {f}));
    FormatSizeInfo info{};
    EXPECT_EQ(static_cast<int>(kTiffCapabilities), TiffInfoProc(tif.c_str(), 1, &info, nullptr));
    EXPECT_EQ(11, info.width);
    // Type 7 is the 32-bit floating type. The size command reports the raster type the file maps
    // to, not the TIFF bit count.
    EXPECT_EQ(7, info.type);
    uint16_t bands = 0;
    PageRecipe rgb;
    rgb.spp = 3;
    rgb.photometric = PHOTOMETRIC_RGB;
    const std::string rgbPath = dir.File("rgb.tif");
    ASSERT_TRUE(WriteFixture(rgbPath, {rgb}));
    EXPECT_EQ(static_cast<int>(kTiffCapabilities), TiffInfoProc(rgbPath.c_str(), 4, &bands, nullptr));
    EXPECT_EQ(3, bands);
    // Copies the floating-point recipe and changes the width to 16 bits. No raster type fits that,
    // so the size command returns 0, as it does for a file that does not exist.
    PageRecipe half = f;
    half.bits = 16;
    const std::string halfPath = dir.File("h.tif");
    ASSERT_TRUE(WriteFixture(halfPath, {half}));
    EXPECT_EQ(0, TiffInfoProc(halfPath.c_str(), 1, &info, nullptr));
    EXPECT_EQ(0, TiffInfoProc(dir.File("none.tif").c_str(), 1, &info, nullptr));
    EXPECT_EQ(1, TestTiffFile(tif.c_str()));
    EXPECT_EQ(0, TestTiffFile(dir.Write("x.tif", "not a tiff").c_str()));
    // For commands 2, 3 and 9 the test looks at the data they write and not at the return value.
    int count = 0;
    TiffInfoProc(tif.c_str(), 2, &count, nullptr);
    EXPECT_EQ(5, count);
    FormatChannelKind kind{4, -1, {}};
    TiffInfoProc(tif.c_str(), 3, &kind, nullptr);
    EXPECT_EQ(6, kind.code);
    FormatOutputInfo out{0, {}, {}};
    TiffInfoProc(tif.c_str(), 9, &out, nullptr);
    EXPECT_STREQ("rdp", out.ext);
}

TEST(TiffFormat, InPlaceReadDescriptor) {
    TempDir dir;
    PageRecipe p;
    p.w = 1000;
    p.h = 800;
    p.bits = 16;
    // All 800 rows go into one strip, so the pixels lie in one block and can be addressed by an
    // offset and two strides.
    p.rps = 800;
    const std::string le = dir.File("le.tif"), be = dir.File("be.tif");
    ASSERT_TRUE(WriteFixture(le, {p}));
    ASSERT_TRUE(WriteFixture(be, {p}, true));
    int order, type;
    uint64_t w, h, bps, bpr, offset;
    // Gives the start of the pixel data by a separate route, as the reference for the offset that
    // the view receives below.
    ASSERT_EQ(0, iReadTiffOrBigTiffFile(le.c_str(), order, type, w, h, bps, bpr, offset));
    CreateViewStruct v = ZeroView();
    // With dialogFlags 0 the answer is only whether reading in place is possible: 1 is returned,
    // but uOptions stays 0. With dialogFlags 1 the raw fields are filled as well.
    FormatViewRequest req{0, &v};
    EXPECT_EQ(1, TiffInfoProc(le.c_str(), 11, &req, nullptr));
    EXPECT_EQ(0u, v.uOptions);
    req.dialogFlags = 1;
    v.iLeft = 10;
    v.iTop = 20;
    v.iStep = 3;
    EXPECT_EQ(1, TiffInfoProc(le.c_str(), 11, &req, nullptr));
    EXPECT_EQ(333, v.iWidth);
    EXPECT_EQ(266, v.iHeight);
    // A row has 1000 * 2 = 2000 bytes, so the window starts 20 * 2000 + 10 * 2 = 40020 bytes into
    // the pixels. A step of 3 triples both strides, to 6000 bytes per row and 6 per pixel.
    EXPECT_EQ(int64_t(offset) + 20 * 2000 + 10 * 2, v.ai64RawOffset[0]);
    EXPECT_EQ(6000, v.aiRawRowStride[0]);
    EXPECT_EQ(6, v.aiRawPixelStride[0]);
    EXPECT_EQ(CVS_RAW_FILLED, v.uOptions);
    CreateViewStruct b = ZeroView();
    FormatViewRequest rb{1, &b};
    EXPECT_EQ(1, TiffInfoProc(be.c_str(), 11, &rb, nullptr));
    EXPECT_EQ(CVS_RAW_FILLED | CVS_RAW_BIG_ENDIAN, b.uOptions);
    // Compressed rows cannot be read in place.
    const std::string lzw = SamplePath("geotiff/byte_LZW_tiled.tif");
    // The sample is optional; without it this part is passed over and the test still succeeds.
    if (TiffFileExists(lzw)) {
        CreateViewStruct c = ZeroView();
        FormatViewRequest rc{1, &c};
        EXPECT_EQ(0, TiffInfoProc(lzw.c_str(), 11, &rc, nullptr));
    }
}

// The preview page's picture (command 6): a file read in place shows the preview of the
// internal raster file its import writes, in either byte order; a compressed one draws nothing.
TEST(TiffFormat, ThumbnailOfAFileReadInPlace) {
    TempDir dir;
    PageRecipe p;
    p.w = 260;
    p.h = 230;
    p.bits = 16;
    // Strips of 7 rows split 230 rows into 33 strips, the last with 6 rows. So reading in place is
    // tried on many strips here and not on one.
    p.rps = 7;
    const std::string le = dir.File("le.tif"), be = dir.File("be.tif"), rdp = dir.File("le.rdp");
    ASSERT_TRUE(WriteFixture(le, {p}));
    ASSERT_TRUE(WriteFixture(be, {p}, true));
    FormatImportRequest imp{rdp.c_str(), nullptr, nullptr, 0};
    ASSERT_EQ(static_cast<int>(kTiffCapabilities), TiffInfoProc(le.c_str(), 13, &imp, nullptr));
    // On the heap, because the picture alone takes 200 * 200 bytes.
    auto want = std::make_unique<PreViewTag>();
    auto ex = std::make_unique<PreViewExTag>();
    ASSERT_EQ(PreviewCalc(want.get(), nullptr, ex.get(), 3, rdp.c_str(), nullptr), 1);
    const auto thumbnail = [](const std::string& path, std::vector<unsigned char>& picture) {
        // 600 bytes per row are 200 pixels of three channels. The filler 0x5A reveals whether the
        // command has drawn at all.
        picture.assign(600 * 200, 0x5A);
        CreateViewStruct v = ZeroView();
        const CommandThumbnail thumb{200, 200, picture.data(), 600};
        // The request travels inside the view, in its commandData bytes, so it is copied in as raw
        // memory and carries a pointer to the caller's buffer. The picture must therefore outlive
        // the call.
        std::memcpy(v.commandData, &thumb, sizeof thumb);
        return TiffInfoProc(path.c_str(), 6, &v, nullptr);
    };
    // Both files are held against the preview of the little-endian import, so a missed byte swap
    // shows up in the second one.
    for (const std::string& tif : {le, be}) {
        std::vector<unsigned char> picture;
        // Bit 0x2 on top of the capabilities says that a picture was drawn. The packed file below
        // returns the capabilities without it and leaves the filler in place.
        EXPECT_EQ(thumbnail(tif, picture), static_cast<int>(kTiffCapabilities | 0x2)) << tif;
        // Differences are counted, so a wrong picture gives one message instead of up to 120000.
        int differ = 0;
        for (int r = 0; r < 200; ++r)
            for (int x = 0; x < 200; ++x)
                for (int k = 0; k < 3; ++k)
                    if (picture[size_t(r) * 600 + 3 * x + k] != want->data[r * 200 + x]) ++differ;
        EXPECT_EQ(differ, 0) << tif;
    }
    PageRecipe packed = p;
    packed.compression = COMPRESSION_PACKBITS;
    const std::string pb = dir.File("pb.tif");
    ASSERT_TRUE(WriteFixture(pb, {packed}));
    std::vector<unsigned char> picture;
    EXPECT_EQ(thumbnail(pb, picture), static_cast<int>(kTiffCapabilities));
    EXPECT_EQ(picture[0], 0x5A);
}

TEST(TiffFormat, ImportAndExportReportWhatHappened) {
    TempDir dir;
    PageRecipe p;
    p.tieX = 500;
    const std::string tif = dir.File("i.tif"), rdp = dir.File("i.rdp");
    ASSERT_TRUE(WriteFixture(tif, {p}));
    FormatImportRequest imp{rdp.c_str(), nullptr, nullptr, 0};
    EXPECT_EQ(static_cast<int>(kTiffCapabilities), TiffInfoProc(tif.c_str(), 13, &imp, nullptr));
    EXPECT_TRUE(TiffFileExists(rdp));
    // Sub-format 1 fails on this file of one page. It is set back to 0 afterwards so that the next
    // imports fail for their own reasons.
    imp.subFormat = 1;
    EXPECT_EQ(0, TiffInfoProc(tif.c_str(), 13, &imp, nullptr));
    imp.subFormat = 0;
    // A failure is told (on the console here).
    const int previous = g_iSetTypeApp(1);
    TakeLastConsoleMessage();
    EXPECT_EQ(0, TiffInfoProc(dir.Write("bad.tif", "II*\0garbage").c_str(), 13, &imp, nullptr));
    // Find returns a position, or -1 if the text is missing, so 0 and above means found.
    EXPECT_GE(TakeLastConsoleMessage().Find("Invalid format"), 0);
    PageRecipe half;
    half.bits = 16;
    half.format = SAMPLEFORMAT_IEEEFP;
    const std::string halfTif = dir.File("half.tif");
    ASSERT_TRUE(WriteFixture(halfTif, {half}));
    EXPECT_EQ(0, TiffInfoProc(halfTif.c_str(), 13, &imp, nullptr));
    EXPECT_GE(TakeLastConsoleMessage().Find("SampleFormat 3"), 0);
    g_iSetTypeApp(previous);
    const std::string back = dir.File("back.tif");
    FormatExportRequest exp{back.c_str(), nullptr, nullptr};
    // Reads the raster of the first import. The failed imports in between named the same target,
    // so they must have left that file usable.
    EXPECT_EQ(static_cast<int>(kTiffCapabilities), TiffInfoProc(rdp.c_str(), 14, &exp, nullptr));
    EXPECT_EQ(1, TestTiffFile(back.c_str()));
    EXPECT_EQ(0, TiffInfoProc(dir.File("none.rdp").c_str(), 14, &exp, nullptr));
}

// A coordinate system the export cannot name fails the command, and the user is told why.
TEST(TiffFormat, ExportWithoutItsCoordinateSystemIsAFailure) {
    TempDir dir;
    CMemoryMapRDP m;
    ASSERT_TRUE(m.bCreateDataOfType(4, 3, 1, 6));
    // Apart from size and version only the name is set; the projection's parameters stay 0.
    ProjectionParamTag p{};
    p.size = 170;
    p.version = 1;
    std::strcpy(p.name, "Polar stereographic");
    m.SetTag(0, 1000, 170, &p);
    struct {
        int32_t length = 72, copy = 1;
        double v[8] = {30, 10, 30, 13, 28, 10, 28, 13};
    } corners;
    m.SetTag(0, 302, 72, &corners);
    const std::string rdp = dir.File("ps.rdp"), tif = dir.File("ps.tif");
    ASSERT_EQ(0, m.iWriteRDP(rdp.c_str(), 0, 0, 1, 1, nullptr, nullptr));
    FormatExportRequest exp{tif.c_str(), nullptr, nullptr};
    const int previous = g_iSetTypeApp(1);
    TakeLastConsoleMessage();
    EXPECT_EQ(0, TiffInfoProc(rdp.c_str(), 14, &exp, nullptr));
    // The message is copied into a std::string at once, because GetString points into a temporary
    // that ends with this statement.
    const std::string shown = TakeLastConsoleMessage().GetString();
    g_iSetTypeApp(previous);
    EXPECT_NE(std::string::npos, shown.find("GeoTIFF")) << shown;
    EXPECT_EQ(1, TestTiffFile(tif.c_str()));  // the pixels are written all the same
}

namespace {

// Builds the text header for an image of the given size. Capitals affect the first line only, so
// one header mixes both spellings. Each corner is written longitude first, the reverse of the
// order in the corner tag.
std::string AlmazHeader(int lines, int pixels, bool capitals = false) {
    std::string t = "Number of lines in image-file = " + std::to_string(lines) + "\n";
    if (capitals) for (char& ch : t) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return t + "Length of image line = " + std::to_string(pixels) +
           "\nDate of photography (ddmmyyyy) = 1021995\nUniversal time (hhmmss.ddd) = 123456.5\n"
           "Longitude of upper left corner = 10\nLatitude of upper left corner = 50\n"
           "Longitude of upper right corner = 11\nLatitude of upper right corner = 50.5\n"
           "Longitude of lower left corner = 10.5\nLatitude of lower left corner = 49\n"
           "Longitude of lower right corner = 11.5\nLatitude of lower right corner = 49.5\n";
}

}  // namespace

TEST(AlmazFormat, HeaderKeysRegardlessOfCase) {
    TempDir dir;
    // 3 lines of 4 one-byte pixels, matching the header written next to it under the same base
    // name.
    const std::string image = dir.Write("a.sum", std::string(12, '\x05'));
    dir.Write("a.ml", AlmazHeader(3, 4, true));
    int pixels = 0, lines = 0;
    ASSERT_TRUE(ReadAlmazHeader(image.c_str(), &pixels, &lines, nullptr));
    EXPECT_EQ(4, pixels);
    EXPECT_EQ(3, lines);
    EXPECT_EQ(1, TestAlmazFile(image.c_str()));
    // The header's extension takes the place of the image's; a name without an extension gets it
    // appended.
    EXPECT_EQ(dir.File("b.ml"), AlmazHeaderPath(dir.File("b.sum")));
    EXPECT_EQ(dir.File("noext") + ".ml", AlmazHeaderPath(dir.File("noext")));
    dir.Write("big.ml", std::string(10000, ' ') + AlmazHeader(3, 4));
    EXPECT_FALSE(ReadAlmazHeader(dir.File("big.sum").c_str(), &pixels, &lines, nullptr));
}

TEST(AlmazFormat, DayAndSecondsFromTheHeader) {
    double day = 0, seconds = 0;
    // The date is a number, so the leading zero of the day is lost: 1021995 is 01 02 1995, the
    // first of February. The time 123456.5 splits into 12 h, 34 min and 56.5 s, which is 45296.5
    // seconds.
    AlmazDayAndSeconds(1021995, 123456.5, &day, &seconds);
    const double jan1 = std::trunc(Julian_Date_of_Year(1995) - Julian_Date_of_Year(1900));
    // January's 31 days plus day 1 of February on top of the year's start.
    EXPECT_EQ(jan1 + 31 + 1, day);
    EXPECT_DOUBLE_EQ(12 * 3600 + 34 * 60 + 56.5, seconds);
    // Leap years by the Gregorian rule: 1900 was none, 2000 was one.
    double d1 = 0, d2 = 0;
    AlmazDayAndSeconds(1031900, 0, &d1, &seconds);
    AlmazDayAndSeconds(1021900, 0, &d2, &seconds);
    // From 1 February to 1 March is the length of February, so the difference shows directly
    // whether the year counts as a leap year.
    EXPECT_EQ(28, d1 - d2);
    AlmazDayAndSeconds(1032000, 0, &d1, &seconds);
    AlmazDayAndSeconds(1022000, 0, &d2, &seconds);
    EXPECT_EQ(29, d1 - d2);
}

TEST(AlmazFormat, InPlaceReadAndImport) {
    TempDir dir;
    std::string pixels(12, '\0');
    for (int i = 0; i < 12; ++i) pixels[i] = static_cast<char>(i + 1);
    const std::string image = dir.Write("a.sum", pixels);
    dir.Write("a.ml", AlmazHeader(3, 4));
    CreateViewStruct v = ZeroView();
    FormatViewRequest req{0, &v};
    EXPECT_EQ(1, AlmazInfoProc(image.c_str(), 11, &req, nullptr));
    EXPECT_EQ(4, v.iWidth);
    EXPECT_EQ(4, v.aiRawRowStride[0]);
    // The geometry is filled in even with dialogFlags 0, but the flag that marks the raw
    // description as complete is not set.
    EXPECT_EQ(0u, v.uOptions & CVS_RAW_FILLED);
    const std::string rdp = dir.File("a.rdp");
    // The view filled by command 11 is handed on to the import, so the two calls belong in this
    // order.
    FormatImportRequest imp{rdp.c_str(), &v, nullptr, 0};
    EXPECT_EQ(static_cast<int>(kAlmazCapabilities), AlmazInfoProc(image.c_str(), 13, &imp, nullptr));
    CMemoryMapRDP m;
    ASSERT_EQ(0, m.iRDPOpenAndLoad(rdp.c_str()));
    EXPECT_EQ(1, m.iGetType());
    // The bytes count up from 1, so row 1, pixel 2 is byte 1 * 4 + 2 = 6 with the value 7.
    EXPECT_EQ(7, static_cast<uint8_t*>(m.pGetRow(1))[2]);
    struct { int32_t length, copy; double v[8]; } c{};
    ASSERT_TRUE(GetTag(rdp.c_str(), 302, 72, &c));
    // Latitude comes first in the tag although the header gives the longitude first.
    EXPECT_EQ(50.0, c.v[0]);
    EXPECT_EQ(10.0, c.v[1]);
    // Answered with the capabilities although the request is null, so command 14 must not read it
    // for this format.
    EXPECT_EQ(static_cast<int>(kAlmazCapabilities), AlmazInfoProc(image.c_str(), 14, nullptr, nullptr));
    // A header that promises more lines than the image holds is refused.
    dir.Write("short.sum", std::string(5, '\0'));
    dir.Write("short.ml", AlmazHeader(3, 4));
    CreateViewStruct s = ZeroView();
    FormatViewRequest sreq{1, &s};
    // The header asks for 3 * 4 = 12 bytes and the image has 5. Both the view and the import must
    // refuse it.
    EXPECT_EQ(0, AlmazInfoProc(dir.File("short.sum").c_str(), 11, &sreq, nullptr));
    const std::string sOut = dir.File("s.rdp");
    FormatImportRequest simp{sOut.c_str(), &s, nullptr, 0};
    EXPECT_EQ(0, AlmazInfoProc(dir.File("short.sum").c_str(), 13, &simp, nullptr));
}
