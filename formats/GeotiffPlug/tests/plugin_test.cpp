// The registration callbacks and the command function of the GeoTIFF format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "CreateViewStruct.h"
#include "FormatProtocol.h"
#include "GeoTiffPlugClass.h"
#include "GeotiffPlugin.h"
#include "LibAllMgr.h"
#include "MemoryMapRDP.h"
#include "MessageLog.h"
#include "ModuleRegistry.h"
#include "RecordingMeter.h"
#include "TempDir.h"
#include "TiffBuilder.h"
#include "plat/module.h"

using tifftest::TiffBuilder;

namespace {

// The answer these tests expect when a command on sub-format 0 succeeds, with 0 for a refusal.
// kCmdOpenView differs and answers 1. The thumbnail command may add bit 0x2, which is clear in
// this value, so that test can mask the bit off and still compare the rest.
constexpr unsigned long kCaps = 0x1D840;

// The data pointer loses its type here, so the compiler cannot catch a command paired with the
// wrong request struct; each caller has to match the two itself.
unsigned long Command(int index, const std::string& path, int command, void* data) {
    return GeotiffFormatInfo(index, path.c_str(), command, data, 0);
}

// The file name is fixed, so a second call with the same directory writes to the same path. Copy
// the file or use another directory when two grey files are needed at once.
std::string GreyFile(const TempDir& dir, uint32_t w, uint32_t h, bool big = false) {
    TiffBuilder b(big);
    b.Grey(w, h, 8);
    // The cast comes before the product, so the multiplication is done in size_t and not in 32
    // bits.
    b.data.assign(size_t(w) * h, 3);
    // Pixels are 10 units wide and high, and raster position (0, 0) is tied to easting 500000,
    // northing 4000000. Together with the projected code below this is enough for the import and
    // export tests to find a georeference.
    b.Double(33550, {10, 10, 0}).Double(33922, {0, 0, 0, 500000, 4000000, 0});
    b.Short(34735, tifftest::ProjectedKeys(32633));
    return dir.Write("grey.tif", b.Build());
}

}  // namespace

TEST(GeotiffPlugin, SubFormatsPastTheFirstAnswerNothing) {
    TempDir dir;
    const std::string tif = GreyFile(dir, 4, 4);
    // 77 is a marker: the mask comes back as the return value, and the integer must still hold 77
    // after both calls.
    int value = 77;
    EXPECT_EQ(Command(1, tif, kCmdBandCount, &value), 0u);
    EXPECT_EQ(Command(0, tif, kCmdBandCount, &value), kCaps);
    EXPECT_EQ(value, 77) << "command 4 leaves the integer";
    EXPECT_EQ(gtiff::TestGeotiffFile(tif.c_str()), 1);
    EXPECT_EQ(gtiff::TestGeotiffFile(dir.File("none.tif").c_str()), 0);
}

TEST(GeotiffPlugin, RegisteredUnderItsNameAndExtension) {
    // The registry is searched by module, and the module is found from the address of a function
    // inside it. The test makes no registration call of its own, so the entry must already exist
    // when it starts.
    HINSTANCE module = plat::ModuleFromAddress(reinterpret_cast<const void*>(&GeotiffFormatInfo));
    ASSERT_NE(module, nullptr);
    BGlobalMapExportFunc* r = BGlobalMapExportFunc::Find(module);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_pCount(), 1);
    EXPECT_STREQ(r->m_pName(0), "Geo TIFF format");
    // A null pointer marks the end of the names, and likewise of the extensions, so index 1 is the
    // first one past the single sub-format.
    EXPECT_EQ(r->m_pName(1), nullptr);
    EXPECT_STREQ(r->m_pExt(0), "tif");
    EXPECT_EQ(r->m_pExt(1), nullptr);
    EXPECT_EQ(r->m_pTest(1, "/any"), 0);
    // No path and no data are given: the mask must be answered without a file to look at, while
    // sub-format 1 still gets 0.
    EXPECT_EQ(r->m_pInfo(0, nullptr, 0, nullptr, 0, nullptr, 1), kCaps);
    EXPECT_EQ(r->m_pInfo(1, nullptr, 0, nullptr, 0, nullptr, 1), 0u);
}

TEST(GeotiffPlugin, FileInfoAndChannelKinds) {
    TempDir dir;
    const std::string tif = GreyFile(dir, 30, 20);
    FormatFileInfo info{};
    EXPECT_EQ(Command(0, tif, kCmdFileInfo, &info), kCaps);
    EXPECT_EQ(info.width, 30);
    EXPECT_EQ(info.height, 20);
    EXPECT_EQ(info.type, 1);
    FormatFileInfo none{};
    EXPECT_EQ(Command(0, dir.File("none.tif"), kCmdFileInfo, &none), 0u);

    int count = 0;
    EXPECT_EQ(Command(0, tif, kCmdChannelKindCount, &count), kCaps);
    // Five kinds means indexes 0 to 4. Index 3 is read as a valid one below and index 5 as the
    // first one outside.
    EXPECT_EQ(count, 5);
    ChannelKindInfo kind{};
    // The index is input and the other fields are output in the same struct, so it must be set
    // before the call.
    kind.index = 3;
    EXPECT_EQ(Command(0, tif, kCmdChannelKindInfo, &kind), kCaps);
    EXPECT_EQ(kind.code, 1);
    EXPECT_STREQ(kind.text, "Rejection under deviation");
    ChannelKindInfo past{};
    past.index = 5;
    // The marker 42 and the zeroed text show that an index outside the list leaves the struct as
    // it was. The return value is not checked for this case.
    past.code = 42;
    Command(0, tif, kCmdChannelKindInfo, &past);
    EXPECT_EQ(past.code, 42);
    EXPECT_EQ(past.text[0], 0);

    OutputFormatInfo out{};
    // The index outside the list is tried first, while the name is still empty from the
    // initialisation. After the call with index 0 the struct is filled and could no longer show
    // that.
    out.index = 1;
    Command(0, tif, kCmdOutputInfo, &out);
    EXPECT_EQ(out.name[0], 0);
    out.index = 0;
    Command(0, tif, kCmdOutputInfo, &out);
    EXPECT_STREQ(out.ext, "rdp");
}

TEST(GeotiffPlugin, InPlaceReadFields) {
    TempDir dir;
    for (bool big : {false, true}) {
        const std::string tif = GreyFile(dir, 1000, 800, big);
        // Worked example for step 2 on 1000 x 800 bytes: the size is 1000 / 2 by 800 / 2 and does
        // not shrink with iLeft and iTop. The first pixel lies 20 * 1000 + 10 = 20010 bytes into
        // the data, the next one 2 bytes on, and the next row 2 * 1000 = 2000 bytes on.
        CreateViewStruct v{};
        v.iLeft = 10;
        v.iTop = 20;
        v.iStep = 2;
        v.uOptions = 0x4;
        OpenViewRequest request{1, &v};
        EXPECT_EQ(Command(0, tif, kCmdOpenView, &request), 1u);
        EXPECT_EQ(v.iWidth, 500);
        EXPECT_EQ(v.iHeight, 400);
        EXPECT_EQ(v.ai64RawOffset[0], int64_t(tifftest::kData) + 20 * 1000 + 10);
        EXPECT_EQ(v.aiRawRowStride[0], 2000);
        EXPECT_EQ(v.aiRawPixelStride[0], 2);
        EXPECT_EQ(v.aiRawType[0], 1);
        // The caller's 0x4 must survive, so the command adds its bits to the options and does not
        // overwrite them. 0x200 follows the byte order of the file, even though single-byte pixels
        // have nothing to swap.
        EXPECT_EQ(v.uOptions, 0x4u | 0x100u | (big ? 0x200u : 0u));

        // With 0 in the first field of the request the command still answers 1 but must not write
        // to the view. The comparison covers the whole struct, so a change to a field not named
        // here fails too.
        CreateViewStruct untouched{};
        untouched.iLeft = 3;
        OpenViewRequest other{0, &untouched};
        EXPECT_EQ(Command(0, tif, kCmdOpenView, &other), 1u);
        CreateViewStruct zero{};
        zero.iLeft = 3;
        EXPECT_EQ(std::memcmp(&zero, &untouched, sizeof zero), 0);
    }
    CreateViewStruct v{};
    OpenViewRequest request{1, &v};
    EXPECT_EQ(Command(0, dir.File("none.tif"), kCmdOpenView, &request), 0u);
}

// Compressed or scattered pixels cannot be read in place: no fields are given for them.
TEST(GeotiffPlugin, InPlaceReadFieldsOnlyForUncompressedContiguousStrips) {
    TempDir dir;
    // The filled flag is the expected outcome: whether the command describes the pixels as one
    // readable block.
    struct Case {
        const char* what;
        uint16_t compression;
        std::vector<uint32_t> offsets;
        bool filled;
    };
    // Each strip is two rows of four bytes, so 8 bytes, and the second must start at kData + 8 to
    // follow the first. The second case has the same strips in swapped order, which rules out a
    // single start offset and row stride.
    const Case cases[] = {
        {"uncompressed, two strips in a row", 1, {tifftest::kData, tifftest::kData + 8}, true},
        {"uncompressed, second strip elsewhere", 1, {tifftest::kData + 8, tifftest::kData}, false},
        {"PackBits", 32773, {tifftest::kData, tifftest::kData + 8}, false},
        {"LZW", 5, {tifftest::kData, tifftest::kData + 8}, false},
        {"Deflate", 8, {tifftest::kData, tifftest::kData + 8}, false},
        {"JPEG", 7, {tifftest::kData, tifftest::kData + 8}, false},
        {"ZSTD", 50000, {tifftest::kData, tifftest::kData + 8}, false},
    };
    for (const Case& c : cases) {
        TiffBuilder b;
        b.Grey(4, 4, 8).Set<uint16_t>(259, {c.compression}).Set<uint32_t>(278, {2});
        b.Set<uint32_t>(273, c.offsets).Set<uint32_t>(279, {8, 8});
        // The same 16 bytes go into every case, also where the tag names a compression, so the
        // cases differ only in their tags.
        b.data.assign(16, 1);
        CreateViewStruct v{};
        OpenViewRequest request{1, &v};
        // The answer is 1 even when no fields are given. A caller therefore has to test
        // CVS_RAW_FILLED before using the offset, which stays 0 otherwise.
        EXPECT_EQ(Command(0, dir.Write("c.tif", b.Build()), kCmdOpenView, &request), 1u) << c.what;
        EXPECT_EQ((v.uOptions & CVS_RAW_FILLED) != 0, c.filled) << c.what;
        EXPECT_EQ(v.ai64RawOffset[0], c.filled ? int64_t(tifftest::kData) : 0) << c.what;
    }
}

// Command 13 answers 0 whenever nothing was written.
TEST(GeotiffPlugin, ImportAnswersZeroWhenNothingWasWritten) {
    TempDir dir;
    const std::string tif = GreyFile(dir, 4, 4), out = dir.File("out.rdp");
    RecordingMeter meter;
    // This request differs from the successful one at the end only in its last field, 1 instead of
    // 0. The check that no file exists has to come before that import, which writes to the same
    // path.
    ImportRequest other{out.c_str(), nullptr, &meter, 1};
    EXPECT_EQ(Command(0, tif, kCmdImport, &other), 0u);
    EXPECT_FALSE(std::filesystem::exists(out));

    // The log is shared between calls, so it is emptied to make the comparison below see the
    // messages of this import alone.
    MessageLog::Clear();
    ImportRequest missing{out.c_str(), nullptr, &meter, 0};
    EXPECT_EQ(Command(0, dir.File("none.tif"), kCmdImport, &missing), 0u);
    EXPECT_EQ(MessageLog::Texts(), std::vector<std::string>{"Unable open Geo TIFF file to read"});

    ImportRequest ok{out.c_str(), nullptr, &meter, 0};
    EXPECT_EQ(Command(0, tif, kCmdImport, &ok), kCaps);
    EXPECT_TRUE(std::filesystem::exists(out));
}

// Command 14 answers 0 when the export failed.
TEST(GeotiffPlugin, ExportAnswersZeroWhenTheExportFailed) {
    TempDir dir;
    const std::string tif = GreyFile(dir, 6, 5), rdp = dir.File("in.rdp"),
                      back = dir.File("back.tif");
    RecordingMeter meter;
    ImportRequest in{rdp.c_str(), nullptr, &meter, 0};
    ASSERT_EQ(Command(0, tif, kCmdImport, &in), kCaps);

    // The roles turn round for the export: the path given to the command is now the raster file,
    // and the request names the TIFF to write.
    ImportRequest out{back.c_str(), nullptr, &meter, 0};
    EXPECT_EQ(Command(0, rdp, kCmdExport, &out), kCaps);
    // The raster has 6 * 5 = 30 one-byte pixels, so a file with tags as well must be larger than
    // 30 bytes.
    EXPECT_GT(std::filesystem::file_size(back), 30u);

    EXPECT_EQ(Command(0, dir.File("none.rdp"), kCmdExport, &out), 0u);

    // A raster without georeference cannot be exported.
    TiffBuilder plain;
    plain.Grey(4, 4, 8);
    plain.data.assign(16, 1);
    const std::string plainTif = dir.Write("plain.tif", plain.Build()),
                      plainRdp = dir.File("plain.rdp");
    ImportRequest p{plainRdp.c_str(), nullptr, &meter, 0};
    // The import accepts a raster without georeference, so the refusal below comes from the export
    // step.
    ASSERT_EQ(Command(0, plainTif, kCmdImport, &p), kCaps);
    MessageLog::Clear();
    const std::string refused = dir.File("refused.tif");
    ImportRequest r{refused.c_str(), nullptr, &meter, 0};
    EXPECT_EQ(Command(0, plainRdp, kCmdExport, &r), 0u);
    EXPECT_EQ(MessageLog::Texts(), std::vector<std::string>{"Unable find RDP geographical tags"});
    // A refused export must not leave an empty or partial file behind.
    EXPECT_FALSE(std::filesystem::exists(refused));
}

TEST(GeotiffPlugin, FileCheckOutputs) {
    TempDir dir;
    TiffBuilder b;
    // Six by two pixels of 16 bits with sample format 2 (signed) give type 4, 2 bytes per pixel, 6
    // * 2 = 12 bytes per row and 24 bytes of data.
    b.Grey(6, 2, 16, 2);
    b.data.assign(24, 0);
    const std::string tif = dir.Write("s16.tif", b.Build());
    int type = -1;
    // The starting values differ from all expected results, so an output that is not written shows
    // up.
    uint32_t w = 9, h = 9, pixel = 9, row = 9, strip = 9;
    EXPECT_EQ(gtiff::GetGeotiffFileInfo(tif.c_str(), type, w, h, pixel, row, strip), 1);
    EXPECT_EQ(type, 4);
    EXPECT_EQ(w, 6u);
    EXPECT_EQ(h, 2u);
    EXPECT_EQ(pixel, 2u);
    EXPECT_EQ(row, 12u);
    EXPECT_EQ(strip, tifftest::kData);

    EXPECT_EQ(gtiff::GetGeotiffFileInfo("", type, w, h, pixel, row, strip), 1);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(w + h + pixel + row + strip, 0u);
    EXPECT_EQ(
        gtiff::GetGeotiffFileInfo(dir.File("none.tif").c_str(), type, w, h, pixel, row, strip), 0);

    // The check wants more than a readable TIFF: the 16-bit file above passes GetGeotiffFileInfo
    // but is not accepted here.
    gtiff::CGeoTiffClass g;
    EXPECT_EQ(g.IsFileGeoTiff(GreyFile(dir, 4, 4).c_str()), 1);
    EXPECT_EQ(g.IsFileGeoTiff(tif.c_str()), 0) << "no georeference";
    EXPECT_TRUE(g.Directory().empty()) << "closed after the check";
}

#include "FileLayer.h"
#include "RasterPreview.h"
#include "Samples.h"
#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#endif

namespace {

// Command 6 into a 200 x 200 picture; the answer and the picture (filled with 0x5A first).
unsigned long Thumbnail(const std::string& path, std::vector<unsigned char>& picture) {
    // Three bytes for each of 200 pixels make a row of 600. The fill value lets a test tell an
    // untouched picture from a drawn one.
    picture.assign(600 * 200, 0x5A);
    CreateViewStruct request{};
    const CommandThumbnail thumb{200, 200, picture.data(), 600};
    // The parameters travel as raw bytes inside the request and contain a pointer into the vector,
    // which must not be resized until the command has returned.
    std::memcpy(request.commandData, &thumb, sizeof thumb);
    return Command(0, path, kCmdThumbnail, &request);
}

}  // namespace

// The preview page of the open dialogs asks the format for a picture: a file read in place
// shows the preview its internal raster file would (grey, rows bottom-up); one that must be
// imported to be seen draws nothing and leaves the host's picture alone.
TEST(GeotiffPlugin, ThumbnailOfAFileReadInPlace) {
#ifndef DARUR_HAVE_GDAL
    GTEST_SKIP() << "GDAL is not available to this build";
#else
    // Without registered drivers the lookup of "GTiff" below returns null.
    GDALAllRegister();
    TempDir dir;
    // The type is the pixel type number of the internal raster file: 1 for bytes, 4 for signed 16
    // bits, 7 for 32-bit float. The options are a list for GDAL that must end with a null pointer.
    struct Case {
        const char* name;
        GDALDataType gdalType;
        int type;
        const char* options[3];
        bool drawn;
    } cases[] = {
        {"byte", GDT_Byte, 1, {nullptr}, true},
        {"int16", GDT_Int16, 4, {nullptr}, true},
        {"int16 big-endian", GDT_Int16, 4, {"ENDIANNESS=BIG", nullptr}, true},
        {"float32 big-endian", GDT_Float32, 7, {"ENDIANNESS=BIG", nullptr}, true},
        {"int16 PackBits", GDT_Int16, 4, {"COMPRESS=PACKBITS", nullptr}, false},
    };
    // Neither side is a multiple of 200, so the picture cannot be made by taking pixels at a
    // whole-number step.
    const int W = 333, H = 211;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tif = dir.File(std::string(c.name) + ".tif");
        GDALDatasetH ds = GDALCreate(GDALGetDriverByName("GTiff"), tif.c_str(), W, H, 1, c.gdalType,
                                     const_cast<char**>(c.options));
        ASSERT_NE(ds, nullptr);
        double gt[6] = {500000, 30, 0, 5600000, 0, -30};
        GDALSetGeoTransform(ds, gt);
        // Column 5 stands out by 90 and can pass the byte range: at x = 5, y = 33 the value is 246
        // + 90 = 336. GDAL limits it to 255 when it writes bytes, which is why the expected pixels
        // are read back from the file and not taken from this vector.
        std::vector<double> px(size_t(W) * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) px[size_t(y) * W + x] = (x * 3 + y * 7) % 250 + (x == 5 ? 90 : 0);
        ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Write, 0, 0, W, H, px.data(), W, H,
                               GDT_Float64, 0, 0),
                  CE_None);
        // Closing writes the pending data to disk, so it must happen before the command opens the
        // file.
        GDALClose(ds);

        std::vector<unsigned char> picture;
        const unsigned long answer = Thumbnail(tif, picture);
        // The command answers the usual mask whether or not it draws; bit 0x2 alone says that the
        // picture was filled.
        EXPECT_EQ(answer & ~0x2ul, kCaps);
        EXPECT_EQ((answer & 0x2) != 0, c.drawn);
        if (!c.drawn) {
            EXPECT_TRUE(std::all_of(picture.begin(), picture.end(), [](unsigned char b) { return b == 0x5A; }));
            continue;
        }
        // The same pixels, as GDAL reads them, in an internal raster file and its preview.
        ds = GDALOpen(tif.c_str(), GA_ReadOnly);
        ASSERT_NE(ds, nullptr);
        std::vector<double> read(size_t(W) * H);
        ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 0, 0, W, H, read.data(), W, H,
                               GDT_Float64, 0, 0),
                  CE_None);
        GDALClose(ds);
        const std::string rdp = dir.File(std::string(c.name) + ".rdp");
        {
            CFileLayer layer;
            ASSERT_EQ(layer.Create(rdp.c_str(), W, H, c.type, 273, 0), 1);
            // One buffer serves every row. Samples are copied to byte position 2 * x or 4 * x in
            // the machine's own order, also for the big-endian cases, because GDAL has already
            // swapped them.
            std::vector<unsigned char> row(size_t(layer.LineSize()));
            for (int y = 0; y < H; ++y) {
                for (int x = 0; x < W; ++x) {
                    const double v = read[size_t(y) * W + x];
                    if (c.type == 1) row[x] = static_cast<unsigned char>(v);
                    if (c.type == 4) { const int16_t s = static_cast<int16_t>(v); std::memcpy(&row[2 * x], &s, 2); }
                    if (c.type == 7) { const float f = static_cast<float>(v); std::memcpy(&row[4 * x], &f, 4); }
                }
                ASSERT_EQ(layer.WriteRow(row.data(), 0, y, W, 0), 1);
            }
            // The raster file has to be complete and closed before PreviewCalc opens it by name.
            layer.Close();
        }
        auto want = std::make_unique<PreViewTag>();
        auto ex = std::make_unique<PreViewExTag>();
        ASSERT_EQ(PreviewCalc(want.get(), nullptr, ex.get(), c.type, rdp.c_str(), nullptr), 1);
        // Differences are counted so that a wrong picture gives one failure and not up to 40000.
        int differ = 0;
        for (int r = 0; r < 200; ++r)
            for (int x = 0; x < 200; ++x) {
                // Both pictures use the same row order, so no row is flipped here. For r = 1, x =
                // 2 the three bytes at 606 must all equal the single grey byte at 202.
                const unsigned char* p = picture.data() + r * 600 + 3 * x;
                const unsigned char v = want->data[r * 200 + x];
                if (p[0] != v || p[1] != v || p[2] != v) ++differ;
            }
        EXPECT_EQ(differ, 0);
    }
#endif
}

// The real byte GeoTIFF sample shows a picture.
TEST(GeotiffPlugin, ThumbnailOfTheByteSample) {
    const std::string tif = SamplePath("geotiff/byte.tif");
    if (!std::filesystem::exists(tif)) GTEST_SKIP() << "sample missing: " << tif;
    std::vector<unsigned char> picture;
    EXPECT_NE(Thumbnail(tif, picture) & 0x2, 0u);
    const auto [lo, hi] = std::minmax_element(picture.begin(), picture.end());
    // The sum is computed as int and cannot wrap at 255. An untouched picture would have equal
    // extremes and fail.
    EXPECT_LT(*lo + 50, *hi);  // not one grey
}
