// Recognition, file parameters and the companion-file checks of RADARSAT-1 products.
#include <gtest/gtest.h>

#include "CeosRecordBuffer.h"
#include "RDPFormat.h"
#include "RadarsatClass.h"
#include "Samples.h"
#include "TempDir.h"
#include "rsat_fixture.h"

using namespace rsatfix;

namespace {

const std::string kR1 = "ceos/radarsat1/";

// A one-line processed image of the code.
std::string OneLine(const TempDir& dir, const std::string& code, int bytesPerPixel) {
    Bytes f = Descriptor(code, 1);
    Append(f, ProcessedLine(Line{}, 4, Bytes(4 * bytesPerPixel, 0)));
    const std::string p = dir.File(code + ".001");
    Write(p, f);
    return p;
}

}  // namespace

TEST(RadarsatProduct, CodesGiveKindPixelTypeAndSampleSize) {
    struct Case {
        const char* code;
        int kind, type, bytes;
    };
    const Case cases[] = {{"RAW", 0, 12, 2}, {"SLC", 1, 14, 4}, {"SGF", 2, 3, 2}, {"SGX", 3, 3, 2},
                          {"SPG", 4, 1, 1},  {"SSG", 5, 1, 1},  {"SCN", 6, 1, 1}, {"SCW", 7, 1, 1}};
    TempDir dir;
    for (const Case& c : cases) {
        CRadarsatClass r;
        EXPECT_EQ(r.GetProductType(OneLine(dir, c.code, c.bytes).c_str()), c.kind) << c.code;
        EXPECT_EQ(r.m_pixelType, c.type) << c.code;
        EXPECT_EQ(r.m_bytesPerPixel, c.bytes) << c.code;
    }
    // Only the first 14 characters count: "SGFIP" is SGF.
    CRadarsatClass r;
    EXPECT_EQ(r.GetProductType(OneLine(dir, "SGFIP", 2).c_str()), kRsatSgf);
    EXPECT_EQ(r.GetProductType(OneLine(dir, "XYZ", 2).c_str()), -1);
    EXPECT_EQ(r.GetProductType(dir.File("missing").c_str()), -1);
}

TEST(RadarsatProduct, FileShorterThanItsFirstRecordIsRefused) {
    TempDir dir;
    const std::string p = dir.File("short.001");
    Write(p, Read(OneLine(dir, "SGF", 2), 16000));
    CRadarsatClass r;
    EXPECT_EQ(r.GetProductType(p.c_str()), -1);
}

TEST(RadarsatProduct, RealSgfSampleKindSizeAndByteOrder) {
    const std::string img = SamplePath(kR1 + "ottawa_patch.img");
    if (!std::ifstream(img)) GTEST_SKIP() << "sample missing: " << img;
    CRadarsatClass r;
    ASSERT_EQ(r.GetProductType(img.c_str()), kRsatSgf);
    ASSERT_EQ(r.ReadFileParameters(img.c_str(), "", "", kRsatSgf), 1);
    EXPECT_EQ(r.m_byteOrder, 1);
    EXPECT_EQ(r.m_samples, 1790);
    EXPECT_EQ(r.m_lines, 1827);
    int type = 0, width = 0, lines = 0;
    ASSERT_EQ(GetRadarsatFileInfo(img.c_str(), "", "", &type, &width, &lines), 1);
    EXPECT_EQ(type, 3);
    EXPECT_EQ(width, 1790);
    EXPECT_EQ(lines, 1827);
    // The other sample's descriptor names no RADARSAT-1 product.
    const std::string other = SamplePath(kR1 + "R1_26161_FN1_F164.D");
    EXPECT_EQ(r.GetProductType(other.c_str()), -1);
}

TEST(RadarsatProduct, HostOrderPrefixSetsTheFlag) {
    TempDir dir;
    Bytes f = Descriptor("SGF", 1);
    Append(f, ProcessedLine(Line{}, 7, Bytes(14, 0), true));
    const std::string p = dir.File("le.001");
    Write(p, f);
    CRadarsatClass r;
    ASSERT_EQ(r.GetProductType(p.c_str()), kRsatSgf);
    ASSERT_EQ(r.ReadFileParameters(p.c_str(), "", "", kRsatSgf), 1);
    EXPECT_EQ(r.m_byteOrder, 0);
    EXPECT_EQ(r.m_samples, 7);
}

// Records of the given lengths, each with its length field.
Bytes Chain(std::initializer_list<uint32_t> lengths, size_t cut = SIZE_MAX) {
    Bytes b;
    uint32_t seq = 1;
    for (uint32_t length : lengths) {
        Bytes r(std::max<uint32_t>(length, 12), ' ');
        Be32(r, 0, seq++);
        Be32(r, 8, length);
        Append(b, r);
    }
    if (b.size() > cut) b.resize(cut);
    return b;
}

TEST(RadarsatProduct, RecordChainCounts) {
    struct Case {
        Bytes file;
        int count;
    };
    const Case cases[] = {
        {Chain({720}), 1},
        {Chain({720, 100, 200}), 3},
        // Lengths that overrun the end after two whole records.
        {Chain({720, 100, 5000}, 720 + 100 + 300), 2},
        // A first length beyond the file.
        {Chain({720}, 600), 0},
        // A length below the header stops the walk.
        {Chain({720, 8, 100}), 1},
        {Chain({20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20}), 12},
    };
    for (const Case& c : cases) {
        RDPMemorySource src(c.file);
        EXPECT_EQ(CountRadarsatRecords(src, 12), c.count);
    }
}

TEST(RadarsatProduct, ScanSarNeedsALeaderOrTrailer) {
    TempDir dir;
    const std::string img = OneLine(dir, "SCN", 1);
    CRadarsatClass r;
    ASSERT_EQ(r.GetProductType(img.c_str()), kRsatScn);
    EXPECT_EQ(r.ReadFileParameters(img.c_str(), "", "", kRsatScn), 0);
    // A leader of one record is unusable, so is a trailer that is not there.
    const std::string lea = dir.File("LEA_01.001");
    Write(lea, Chain({720}));
    EXPECT_EQ(r.ReadFileParameters(img.c_str(), lea.c_str(), dir.File("none").c_str(), kRsatScn),
              0);
    int type = 0, width = 0, lines = 0;
    EXPECT_EQ(GetRadarsatFileInfo(img.c_str(), lea.c_str(), "", &type, &width, &lines), 0);
}

TEST(RadarsatProduct, RealLeaderRecordsFoundByTheirTypes) {
    const std::string img = SamplePath(kR1 + "ottawa_patch.img");
    const std::string lea = SamplePath(kR1 + "R1_26161_FN1_F164.L");
    if (!std::ifstream(img) || !std::ifstream(lea)) GTEST_SKIP() << "samples missing";
    CRadarsatClass r;
    ASSERT_EQ(r.GetProductType(img.c_str()), kRsatSgf);
    ASSERT_EQ(r.ReadFileParameters(img.c_str(), lea.c_str(), "", kRsatSgf), 1);
    ASSERT_TRUE(r.m_haveSummary);
    EXPECT_DOUBLE_EQ(r.m_summary->Real("Ellipsoid semi-major axis, km"), 6378.144);
    EXPECT_EQ(r.m_summary->Text("Input scene center time", 17), "20001108013126089");
    // The platform record sits behind the summary (record 3, type 30), not where a fixed
    // order of records would put it.
    ASSERT_TRUE(r.m_havePlatform);
    EXPECT_EQ(r.m_platform->Int("Number of data points"), 3);
    EXPECT_EQ(r.m_platform->Int("Year of first data point"), 2000);
    EXPECT_DOUBLE_EQ(r.m_platform->Real("Data point position, meters 1", 0), 1578.6529541015625);
    EXPECT_DOUBLE_EQ(r.m_platform->Real("Data point velocity, mm/s 3", 1), 3073.291748046875);
}

// The real leaders walked by their records' own lengths.
TEST(RadarsatProduct, RealLeadersRecordCounts) {
    struct Case {
        const char* path;
        int records;
    };
    const Case cases[] = {
        {"ceos/radarsat1/R1_26161_FN1_F164.L", 10},
        {"ceos/ers/SAR_IMS_1PXESA19951220_024320_00000015G152_00132_23166_0252.E1/LEA_01.001", 5},
    };
    for (const Case& c : cases) {
        const std::string p = SamplePath(c.path);
        if (!std::ifstream(p)) GTEST_SKIP() << "sample missing: " << p;
        RDPFileSource src(p);
        EXPECT_EQ(CountRadarsatRecords(src, 12), c.records) << c.path;
    }
}
