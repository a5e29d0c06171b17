// The image-file probe, the command handler and the import driver.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "BaseBinaryFile.h"
#include "CeosFormats.h"
#include "CreateViewStruct.h"
#include "GeneralImportCEOSDlg.h"
#include "NullMeter.h"
#include "TabDopInfoDlg.h"
#include "TabImageDlg.h"
#include "TempDir.h"
#include "TransvertFormats.h"
#include "ceos_fixture.h"

#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#include "Needs.h"
#endif

namespace {

// An image file descriptor of the given fields (numbers right-aligned in their widths).
std::string Descriptor(const std::string& name, int lines, int recordLength, int bpg, int pixels,
                       int range, uint32_t length = 720, const std::string& bytesPerRecord = "") {
    std::string d = Record(1, 192, length, {}, 63, 18, 18);
    auto num = [](long long v, int w) {
        std::string s = std::to_string(v);
        return std::string(static_cast<size_t>(std::max(0, w - static_cast<int>(s.size()))), ' ') +
               s;
    };
    Put(d, 48, (name + std::string(16, ' ')).substr(0, 16));
    Put(d, 180, num(lines, 6));
    Put(d, 186, num(recordLength, 6));
    Put(d, 224, num(bpg, 8));
    Put(d, 248, num(pixels, 8));
    if (!bytesPerRecord.empty()) Put(d, 280, bytesPerRecord);
    Put(d, 440, num(range, 8));
    return d;
}

struct Probe {
    int ok, type, width, lines, bpg, rec, header;
    int64_t offset;
};

Probe RunProbe(const std::string& path, int kind) {
    Probe p{};
    p.ok = ReadCEOSFile(path.c_str(), kind, &p.type, &p.width, &p.lines, &p.bpg, &p.rec, &p.offset,
                        &p.header, nullptr, nullptr);
    return p;
}

}  // namespace

TEST(CeosProbe, PixelTypesAndSizes) {
    TempDir dir;
    struct Case {
        const char* what;
        std::string name;
        int kind, range, bpg, pixels, rec;
        int ok, type, width;
    } cases[] = {
        {"255, 2 bytes: complex u8", "X", 2, 255, 2, 100, 212, 1, 11, 100},
        {"255, 1 byte", "X", 2, 255, 1, 100, 212, 1, 1, 100},
        {"4095 unknown", "X", 2, 4095, 2, 100, 212, 0, 0, 0},
        {"3 bytes of 1", "X", 2, 255, 3, 10, 212, 0, 0, 0},
        {"PSRB float complex", "AL1 PSRB", 5, 0, 8, 20, 600, 1, 9, 20},
        {"PSRC u16", "AL1 PSRC", 5, 0, 2, 20, 600, 1, 3, 20},
        {"MGDIMGY s16", "XSAR.SAR.MGDIMGY", 4, 77, 2, 20, 600, 1, 4, 20},
        {"range 15 width from record", "X", 2, 15, 2, 0, 8192, 1, 11, 4000},
        {"line longer than its record", "X", 2, 255, 2, 500, 212, 0, 0, 0},
        {"no lines", "X", 2, 255, 1, 10, 212, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const int lines = std::string(c.what) == "no lines" ? 0 : 5;
        const std::string path =
            dir.Write("img", Descriptor(c.name, lines, c.rec, c.bpg, c.pixels, c.range));
        const Probe p = RunProbe(path, c.kind);
        EXPECT_EQ(p.ok, c.ok) << c.what;
        if (!c.ok) continue;
        EXPECT_EQ(p.type, c.type) << c.what;
        EXPECT_EQ(p.width, c.width) << c.what;
        EXPECT_EQ(p.lines, 5);
        EXPECT_EQ(p.header, 720);
        EXPECT_EQ(p.offset, 720 + (c.kind == 5 ? 412 : 12)) << c.what;
        EXPECT_EQ(ProbeCeosFile(path.c_str(), c.kind), 1);
    }
    const std::string psra =
        dir.Write("psra", Descriptor("AL1 PSRA", 5, 10412, 2, 999, 0, 720, "   10000"));
    const Probe p = RunProbe(psra, 5);
    ASSERT_EQ(p.ok, 1);
    EXPECT_EQ(p.type, 11);
    EXPECT_EQ(p.width, 5000);
    EXPECT_EQ(ProbeCeosFile(dir.File("missing").c_str(), 2), 0);
    // Truncations of a valid descriptor are refused.
    const std::string whole = Descriptor("X", 5, 212, 2, 100, 255);
    for (size_t n : {0, 11, 200, 447}) {
        const std::string cut = dir.Write("cut", whole.substr(0, n));
        EXPECT_EQ(ProbeCeosFile(cut.c_str(), 2), 0) << n;
    }
}

// The first record's length is where the image records start: a length past the end of the
// file is refused.
TEST(CeosProbe, HeaderLengthPastTheFile) {
    TempDir dir;
    const std::string good = Descriptor("X", 5, 612, 2, 100, 255);
    for (int kind : {kCeosRadarsat, kCeosErs, kCeosXsar, kCeosPalsar}) {
        std::string past = good;
        past[10] = 0x10;  // length 0x1002D0: beyond the 720 bytes of the file
        EXPECT_EQ(ProbeCeosFile(dir.Write("past", past).c_str(), kind), 0) << kind;
        EXPECT_EQ(ProbeCeosFile(dir.Write("good", good).c_str(), kind), 1) << kind;
    }
    // A 75,000-byte IRS file in little-endian order: read big-endian, its first record
    // announces 469,893,120 bytes.
    CEOS_SAMPLE(irs, "ceos/irs_optical/IMAGERY-75K.L-3");
    for (int kind : {kCeosRadarsat, kCeosErs, kCeosXsar, kCeosPalsar})
        EXPECT_EQ(ProbeCeosFile(irs.c_str(), kind), 0) << kind;
}

TEST(CeosCommands, CapabilitiesLeaderPathsAndRawRead) {
    TempDir dir;
    EXPECT_EQ(CeosFormatInfo(6, nullptr, 0, nullptr, 0, nullptr, 1), kCeosCondorCapability);
    for (int index : {1, 2, 4, 5})
        EXPECT_EQ(CeosFormatInfo(index, nullptr, 0, nullptr, 0, nullptr, 1), kCeosCapability);
    EXPECT_EQ(CeosFormatInfo(0, nullptr, 0, nullptr, 0, nullptr, 1), 0u);
    EXPECT_EQ(CeosFormatName(3), nullptr);
    EXPECT_STREQ(CeosFormatName(1), "CEOS ERS I-PAF");
    EXPECT_STREQ(CeosFormatName(6), "CEOS Condor[1]");
    EXPECT_STREQ(CeosFormatExt(6), "001");
    EXPECT_EQ(MakeLeaderPath("D:\\scene\\dat_01.001"), "D:\\scene\\lea_01.001");
    EXPECT_EQ(MakeLeaderPath("dat"), "lea_01");
    EXPECT_EQ(MakeLeaderPath("/a.b/dat"), "/a.b/lea_01");

    const std::string img = dir.Write("dat", Descriptor("X", 800, 2012, 2, 1000, 255));
    CreateViewStruct v{};
    v.iLeft = 10;
    v.iTop = 20;
    v.iStep = 2;
    OpenViewRequest req{1, &v};
    ASSERT_EQ(CeosInfoProc(img.c_str(), 11, &req, 0, 2), 1u);
    EXPECT_EQ(v.iWidth, 500);
    EXPECT_EQ(v.iHeight, 400);
    EXPECT_EQ(v.ai64RawOffset[0], 720 + 12 + 20 * 2012 + 10 * 2);
    EXPECT_EQ(v.aiRawRowStride[0], 4024);
    EXPECT_EQ(v.aiRawPixelStride[0], 4);
    EXPECT_EQ(v.aiRawType[0], 11);
    EXPECT_EQ(v.uOptions & 0x300u, 0x300u);

    unsigned char info[24] = {};
    EXPECT_EQ(CeosInfoProc(img.c_str(), 1, info, 0, 2), kCeosCapability);
    FormatFileInfo fi;
    std::memcpy(&fi, info, sizeof fi);
    EXPECT_EQ(fi.width, 1000);
    EXPECT_EQ(fi.height, 800);
    EXPECT_EQ(fi.type, 11);
    EXPECT_EQ(CeosInfoProc(dir.File("none").c_str(), 1, info, 0, 2), 0u);
    ChannelKindInfo ck{5, -7, {}};
    CeosInfoProc(img.c_str(), 3, &ck, 0, 2);
    EXPECT_EQ(ck.code, -7);
    unsigned char out9[64] = {};
    const int32_t one = 1;
    std::memcpy(out9, &one, 4);
    CeosInfoProc(img.c_str(), 9, out9, 0, 2);
    EXPECT_EQ(out9[4], 0);

    // A wrong target sub-format and an image that cannot be imported answer 0.
    NullMeter meter;
    CreateViewStruct zero{};
    const std::string o = dir.File("o.rdp");
    CeosImportRequest bad{o.c_str(), &zero, &meter, 1};
    EXPECT_EQ(CeosInfoProc(img.c_str(), 13, &bad, 0, 2), 0u);
    CeosImportRequest none{o.c_str(), &zero, &meter, 0};
    EXPECT_EQ(CeosInfoProc(dir.File("none").c_str(), 13, &none, 0, 2), 0u);
    // The descriptor alone: the pixel copy fails, nothing is imported.
    EXPECT_EQ(CeosInfoProc(img.c_str(), 13, &none, 0, 2), 0u);
}

TEST(CeosCommands, TheLibrarysOneRegistrationOffersTheCeosAndTiffFormats) {
    ASSERT_EQ(TransvertFormatCount(), 7);
    ASSERT_NE(TransvertFindFormat(0), nullptr);  // TIFF
    ASSERT_NE(TransvertFindFormat(3), nullptr);  // Almaz-1
    for (int index : {1, 2, 4, 5, 6}) {
        const TransvertFormat* f = TransvertFindFormat(index);
        ASSERT_NE(f, nullptr) << index;
        EXPECT_STREQ(f->ext, CeosFormatExt(index));
        EXPECT_EQ(f->test("/no/such/file"), 0);
        const unsigned long want = index == 6 ? kCeosCondorCapability : kCeosCapability;
        EXPECT_EQ(static_cast<unsigned long>(
                      static_cast<unsigned>(f->info(nullptr, 0, nullptr, nullptr))),
                  want);
    }
}

TEST(CeosCommands, LeaderCheck) {
    TempDir dir;
    EXPECT_EQ(CheckLeaderFile(dir.Write("le", Record(1, 192, 720)).c_str()), 1);
    std::string little = Record(1, 192, 720);
    std::swap(little[0], little[3]);
    EXPECT_EQ(CheckLeaderFile(dir.Write("ll", little).c_str()), 1);
    EXPECT_EQ(CheckLeaderFile(dir.Write("bad", Record(2, 192, 720)).c_str()), 0);
    EXPECT_EQ(CheckLeaderFile(dir.Write("short", "abc").c_str()), 0);
    EXPECT_EQ(CheckLeaderFile(dir.File("missing").c_str()), 0);
}

// A synthetic ERS product of 6 x 4 complex bytes, imported from a zeroed view (the batch
// converter) and from a subset.
TEST(CeosImport, ErsProductWithLeader) {
    CEOS_SAMPLE(leader, kErsDir + "LEA_01.001");
    TempDir dir;
    std::string image = Descriptor("X", 4, 12 + 12, 2, 6, 255);
    for (int line = 0; line < 4; ++line) {
        std::string rec = Record(2 + line, 10, 24);
        for (int k = 0; k < 12; ++k) rec[12 + k] = static_cast<char>(line * 16 + k);
        image += rec;
    }
    const std::string img = dir.Write("DAT_01.001", image);
    WriteFile(dir.File("LEA_01.001"), ReadAll(leader));
    NullMeter meter;
    {
        CreateViewStruct zero{};
        const std::string out = dir.File("whole.rdp");
        CeosImportRequest req{out.c_str(), &zero, &meter, 0};
        ASSERT_EQ(CeosInfoProc(img.c_str(), 13, &req, 0, 2), kCeosCapability);
        const auto t0 = Tag(out, 0);
        EXPECT_EQ(At<int32_t>(t0, 4), 6);
        EXPECT_EQ(At<int32_t>(t0, 8), 4);
        EXPECT_EQ(At<int32_t>(t0, 12), 11);
        const auto t300 = Tag(out, 300);
        EXPECT_EQ(t300.size(), ReadAll(leader).size() + 8);
        EXPECT_EQ(Text(Tag(out, 307), 58, 50), "ERS-1");
        EXPECT_EQ(Text(Tag(out, 307), 118, 50), "SLC");
        EXPECT_FALSE(Tag(out, 305).empty());
        EXPECT_FALSE(Tag(out, 306).empty());
        EXPECT_FALSE(Tag(out, 302).empty());
        EXPECT_EQ(Tag(out, 321).size(), 48u * 4 + 12);
        EXPECT_TRUE(Tag(out, 311).empty());  // no whole-record reader for ERS
        CFileLayer layer;
        ASSERT_TRUE(layer.Open(out.c_str(), 0, 0, 0));
        BYTE row[12];
        ASSERT_TRUE(layer.ReadRow(row, 0, 2, 6));
        for (int k = 0; k < 12; ++k) EXPECT_EQ(row[k], 2 * 16 + k);
        layer.Close();
    }
    {
        CreateViewStruct v{};
        OpenViewRequest open{0, &v};
        CGeneralImportCEOSDlg::SetTestHook([](CGeneralImportCEOSDlg&) { return IDOK; });
        ASSERT_EQ(CeosInfoProc(img.c_str(), 11, &open, 0, 2), 1u);
        CGeneralImportCEOSDlg::SetTestHook({});
        EXPECT_STREQ(v.leaderName, "LEA_01.001");
        v.iLeft = 2;
        v.iTop = 1;
        v.iWidth = 3;
        v.iHeight = 2;
        v.ai64RawOffset[0] += 1 * 24 + 2 * 2;
        const std::string out = dir.File("subset.rdp");
        CeosImportRequest req{out.c_str(), &v, &meter, 0};
        ASSERT_EQ(CeosInfoProc(img.c_str(), 13, &req, 0, 2), kCeosCapability);
        const auto t303 = Tag(out, 303), t308 = Tag(out, 308);
        EXPECT_EQ(At<int32_t>(t303, 8), 6);
        EXPECT_EQ(At<int32_t>(t303, 12), 4);
        EXPECT_EQ(At<int32_t>(t303, 16), 2);
        EXPECT_EQ(At<int32_t>(t303, 20), 1);
        EXPECT_DOUBLE_EQ(At<double>(t308, 8), 1.0);
        EXPECT_DOUBLE_EQ(At<double>(t308, 40), -2.0);
        EXPECT_DOUBLE_EQ(At<double>(t308, 48), -1.0);
        CFileLayer layer;
        ASSERT_TRUE(layer.Open(out.c_str(), 0, 0, 0));
        BYTE row[6];
        ASSERT_TRUE(layer.ReadRow(row, 0, 0, 3));
        EXPECT_EQ(row[0], 16 + 4);
        layer.Close();
        // A leader too large for tag 300 (a sparse file of more than 2 GiB) is not stored.
        const std::string big = dir.File("BIG.001");
        WriteFile(big, ReadAll(leader));
        std::filesystem::resize_file(big, (1ull << 31) + 16);
        std::strcpy(v.leaderName, "BIG.001");
        const std::string outBig = dir.File("big.rdp");
        CeosImportRequest reqBig{outBig.c_str(), &v, &meter, 0};
        ASSERT_EQ(CeosInfoProc(img.c_str(), 13, &reqBig, 0, 2), kCeosCapability);
        EXPECT_TRUE(Tag(outBig, 300).empty());
        EXPECT_EQ(Text(Tag(outBig, 307), 58, 50), "ERS-1");
        // A window beyond the image is refused.
        v.iWidth = 30;
        const std::string out2 = dir.File("beyond.rdp");
        CeosImportRequest req2{out2.c_str(), &v, &meter, 0};
        EXPECT_EQ(CeosInfoProc(img.c_str(), 13, &req2, 0, 2), 0u);
    }
}

TEST(CeosImport, PalsarRawRemovesTheBias) {
    TempDir dir;
    std::string image = Descriptor("AL1 PSRA", 2, 412 + 8, 2, 0, 0, 720, "       8");
    for (int line = 0; line < 2; ++line) {
        std::string rec = Record(2 + line, 10, 420);
        const unsigned char bytes[8] = {15, 0, 255, 16, 14, 30, 1, 2};
        for (int k = 0; k < 8; ++k) rec[412 + k] = static_cast<char>(bytes[k]);
        image += rec;
    }
    const std::string img = dir.Write("IMG", image);
    NullMeter meter;
    CreateViewStruct zero{};
    const std::string out = dir.File("raw.rdp");
    CeosImportRequest req{out.c_str(), &zero, &meter, 0};
    ASSERT_EQ(CeosInfoProc(img.c_str(), 13, &req, 0, 5), kCeosCapability);
    const auto t0 = Tag(out, 0);
    EXPECT_EQ(At<int32_t>(t0, 12), 12);
    CFileLayer layer;
    ASSERT_TRUE(layer.Open(out.c_str(), 0, 0, 0));
    signed char row[8];
    ASSERT_TRUE(layer.ReadRow(row, 0, 1, 4));
    const signed char want[8] = {0, -15, -16, 1, -1, 15, -14, -13};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(row[k], want[k]) << k;
    layer.Close();
    // A record too short for its line is refused.
    EXPECT_EQ(
        ImportPalsarRaw(dir.File("short.rdp").c_str(), img.c_str(), 2, 4, 12, 415, 2, 1132, &meter),
        0);
}

// The RADARSAT-1 sample (three lines on disk): its pixels against GDAL's reading.
TEST(CeosImport, RadarsatPixelsMatchGdal) {
    CEOS_SAMPLE(img, kR1Dir + "R1_26161_FN1_F164.D");
    CEOS_SAMPLE(lea, kR1Dir + "R1_26161_FN1_F164.L");
#ifndef DARUR_HAVE_GDAL
    DARUR_NEEDS_INSTALLED(false, "GDAL is not available to this build");
#else
    const Probe p = RunProbe(img, kCeosRadarsat);
    ASSERT_EQ(p.ok, 1);
    EXPECT_EQ(p.type, 1);
    EXPECT_EQ(p.width, 8192);
    EXPECT_EQ(p.lines, 8192);
    EXPECT_EQ(p.header, 8384);
    EXPECT_EQ(p.offset, 8384 + 192);
    TempDir dir;
    WriteFile(dir.File("dat"), ReadAll(img));
    WriteFile(dir.File("lea"), ReadAll(lea));
    CreateViewStruct v{};
    ASSERT_EQ(CeosViewDefaults(dir.File("dat").c_str(), kCeosRadarsat, &v), 1);
    v.iHeight = 3;  // the lines the sample holds
    std::strcpy(v.leaderName, "lea");
    NullMeter meter;
    const std::string out = dir.File("r1.rdp");
    ASSERT_EQ(ImportCeosProduct(out.c_str(), dir.File("dat").c_str(), &v, &meter, kCeosRadarsat),
              1);
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(img.c_str(), GA_ReadOnly);
    ASSERT_NE(ds, nullptr);
    ASSERT_EQ(GDALGetRasterXSize(ds), 8192);
    GDALRasterBandH band = GDALGetRasterBand(ds, 1);
    std::vector<unsigned char> gdal(8192), ours(8192);
    CFileLayer layer;
    ASSERT_TRUE(layer.Open(out.c_str(), 0, 0, 0));
    for (int line = 0; line < 3; ++line) {
        ASSERT_EQ(
            GDALRasterIO(band, GF_Read, 0, line, 8192, 1, gdal.data(), 8192, 1, GDT_Byte, 0, 0),
            CE_None);
        ASSERT_TRUE(layer.ReadRow(ours.data(), 0, line, 8192));
        EXPECT_EQ(ours, gdal) << "line " << line;
    }
    layer.Close();
    // Leader tags of the RADARSAT layout.
    const auto t305 = Tag(out, 305);
    EXPECT_EQ(At<int32_t>(t305, 20), 36836);  // 8 November 2000
    EXPECT_DOUBLE_EQ(At<double>(t305, 24), 3600 + 31 * 60 + 26.089);
    EXPECT_EQ(At<int32_t>(t305, 68), 4096);
    EXPECT_EQ(At<int32_t>(t305, 128), 1);  // INCREASE
    EXPECT_EQ(At<int32_t>(t305, 132), 2);  // DECREASE
    EXPECT_EQ(At<int32_t>(t305, 184), 26161);
    EXPECT_DOUBLE_EQ(At<double>(t305, 60), 0.0565646);
    EXPECT_EQ(At<int32_t>(t305, 200), 3);
    EXPECT_EQ(At<int32_t>(t305, 204), 2000);
    EXPECT_EQ(At<int32_t>(t305, 216), 313);
    EXPECT_EQ(At<int32_t>(t305, 256), 1);  // "GEOCENTRIC EQUATORIAL INERTIAL"
    const auto t306 = Tag(out, 306);
    ASSERT_EQ(t306.size(), 48u * 3 + 8);
    EXPECT_DOUBLE_EQ(At<double>(t306, 8), 1578.6529541015625);
    EXPECT_DOUBLE_EQ(At<double>(t306, 8 + 48 + 40), 3073.291748046875);
    // The centre time lies within the span of the three orbit points.
    const double orbitStart = At<double>(t305, 240), step = At<double>(t305, 248);
    const double centre = At<double>(t305, 24);
    EXPECT_GT(centre, orbitStart);
    EXPECT_LT(centre, orbitStart + 2 * step);
    EXPECT_EQ(At<int32_t>(t305, 212), 8);
    // GDAL finds the corners near 65.7 N, 120.4 W in the facility record. The leader has no map
    // projection record and the last image record is not on disk: no corners are written,
    // rather than zeros.
    ASSERT_GE(GDALGetGCPCount(ds), 1);
    EXPECT_NEAR(GDALGetGCPs(ds)[0].dfGCPY, 65.68, 0.01);
    EXPECT_NEAR(GDALGetGCPs(ds)[0].dfGCPX, -120.42, 0.01);
    EXPECT_TRUE(Tag(out, 302).empty());
    EXPECT_TRUE(Tag(out, 301).empty());
    // The scene centre time as GDAL reads it ("20001108013126089"); the leader has no detailed
    // processing record, so the first and last line times stay unset.
    const char* acquired = GDALGetMetadataItem(ds, "CEOS_ACQUISITION_TIME", nullptr);
    ASSERT_NE(acquired, nullptr);
    const std::string a = acquired;
    ASSERT_GE(a.size(), 17u);
    const double gdalSeconds = std::stoi(a.substr(8, 2)) * 3600 + std::stoi(a.substr(10, 2)) * 60 +
                               std::stoi(a.substr(12, 2)) + std::stoi(a.substr(14, 3)) / 1000.0;
    EXPECT_NEAR(At<double>(t305, 24), gdalSeconds, 1e-6);
    EXPECT_EQ(At<int32_t>(t305, 8), 0);
    EXPECT_DOUBLE_EQ(At<double>(t305, 12), 0.0);
    EXPECT_EQ(At<int32_t>(t305, 32), 0);
    EXPECT_EQ(Tag(out, 312).size(), 3528u);
    EXPECT_EQ(Text(Tag(out, 312), 280, 16), "RSAT-1          ");
    EXPECT_EQ(Tag(out, 317).size(), 7558u);
    EXPECT_TRUE(Tag(out, 314).empty());  // its histograms carry sequence numbers 7 and 8
    const auto t303 = Tag(out, 303);
    EXPECT_EQ(At<int32_t>(t303, 8), 8192);
    EXPECT_EQ(At<int32_t>(t303, 12), 8192);
    GDALClose(ds);
#endif
}
