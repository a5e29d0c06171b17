// The registration callbacks and the command function of the GeoTIFF format.
#include <gtest/gtest.h>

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

constexpr unsigned long kCaps = 0x1D840;

unsigned long Command(int index, const std::string& path, int command, void* data) {
    return GeotiffFormatInfo(index, path.c_str(), command, data, 0);
}

std::string GreyFile(const TempDir& dir, uint32_t w, uint32_t h, bool big = false) {
    TiffBuilder b(big);
    b.Grey(w, h, 8);
    b.data.assign(size_t(w) * h, 3);
    b.Double(33550, {10, 10, 0}).Double(33922, {0, 0, 0, 500000, 4000000, 0});
    b.Short(34735, tifftest::ProjectedKeys(32633));
    return dir.Write("grey.tif", b.Build());
}

}  // namespace

TEST(GeotiffPlugin, SubFormatsPastTheFirstAnswerNothing) {
    TempDir dir;
    const std::string tif = GreyFile(dir, 4, 4);
    int value = 77;
    EXPECT_EQ(Command(1, tif, kCmdBandCount, &value), 0u);
    EXPECT_EQ(Command(0, tif, kCmdBandCount, &value), kCaps);
    EXPECT_EQ(value, 77) << "command 4 leaves the integer";
    EXPECT_EQ(gtiff::TestGeotiffFile(tif.c_str()), 1);
    EXPECT_EQ(gtiff::TestGeotiffFile(dir.File("none.tif").c_str()), 0);
}

TEST(GeotiffPlugin, RegisteredUnderItsNameAndExtension) {
    HINSTANCE module = plat::ModuleFromAddress(reinterpret_cast<const void*>(&GeotiffFormatInfo));
    ASSERT_NE(module, nullptr);
    BGlobalMapExportFunc* r = BGlobalMapExportFunc::Find(module);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_pCount(), 1);
    EXPECT_STREQ(r->m_pName(0), "Geo TIFF format");
    EXPECT_EQ(r->m_pName(1), nullptr);
    EXPECT_STREQ(r->m_pExt(0), "tif");
    EXPECT_EQ(r->m_pExt(1), nullptr);
    EXPECT_EQ(r->m_pTest(1, "/any"), 0);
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
    EXPECT_EQ(count, 5);
    ChannelKindInfo kind{};
    kind.index = 3;
    EXPECT_EQ(Command(0, tif, kCmdChannelKindInfo, &kind), kCaps);
    EXPECT_EQ(kind.code, 1);
    EXPECT_STREQ(kind.text, "Rejection under deviation");
    ChannelKindInfo past{};
    past.index = 5;
    past.code = 42;
    Command(0, tif, kCmdChannelKindInfo, &past);
    EXPECT_EQ(past.code, 42);
    EXPECT_EQ(past.text[0], 0);

    OutputFormatInfo out{};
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
        EXPECT_EQ(v.uOptions, 0x4u | 0x100u | (big ? 0x200u : 0u));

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
    struct Case {
        const char* what;
        uint16_t compression;
        std::vector<uint32_t> offsets;
        bool filled;
    };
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
        b.data.assign(16, 1);
        CreateViewStruct v{};
        OpenViewRequest request{1, &v};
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
    ImportRequest other{out.c_str(), nullptr, &meter, 1};
    EXPECT_EQ(Command(0, tif, kCmdImport, &other), 0u);
    EXPECT_FALSE(std::filesystem::exists(out));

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

    ImportRequest out{back.c_str(), nullptr, &meter, 0};
    EXPECT_EQ(Command(0, rdp, kCmdExport, &out), kCaps);
    EXPECT_GT(std::filesystem::file_size(back), 30u);

    EXPECT_EQ(Command(0, dir.File("none.rdp"), kCmdExport, &out), 0u);

    // A raster without georeference cannot be exported.
    TiffBuilder plain;
    plain.Grey(4, 4, 8);
    plain.data.assign(16, 1);
    const std::string plainTif = dir.Write("plain.tif", plain.Build()),
                      plainRdp = dir.File("plain.rdp");
    ImportRequest p{plainRdp.c_str(), nullptr, &meter, 0};
    ASSERT_EQ(Command(0, plainTif, kCmdImport, &p), kCaps);
    MessageLog::Clear();
    const std::string refused = dir.File("refused.tif");
    ImportRequest r{refused.c_str(), nullptr, &meter, 0};
    EXPECT_EQ(Command(0, plainRdp, kCmdExport, &r), 0u);
    EXPECT_EQ(MessageLog::Texts(), std::vector<std::string>{"Unable find RDP geographical tags"});
    EXPECT_FALSE(std::filesystem::exists(refused));
}

TEST(GeotiffPlugin, FileCheckOutputs) {
    TempDir dir;
    TiffBuilder b;
    b.Grey(6, 2, 16, 2);
    b.data.assign(24, 0);
    const std::string tif = dir.Write("s16.tif", b.Build());
    int type = -1;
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

    gtiff::CGeoTiffClass g;
    EXPECT_EQ(g.IsFileGeoTiff(GreyFile(dir, 4, 4).c_str()), 1);
    EXPECT_EQ(g.IsFileGeoTiff(tif.c_str()), 0) << "no georeference";
    EXPECT_TRUE(g.Directory().empty()) << "closed after the check";
}
