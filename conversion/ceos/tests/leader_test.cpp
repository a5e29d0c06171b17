// The leader walk and the leader records stored whole (tags 311-320).
#include <gtest/gtest.h>

#include <span>

#include "BaseBinaryFile.h"
#include "RDPFormat.h"
#include "TempDir.h"
#include "ceos_fixture.h"

namespace {

std::vector<LeaderRecordHeader> Walk(const std::string& bytes, uint64_t size) {
    RDPMemorySource src(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    return BuildLeaderIndex(src, size);
}

}  // namespace

TEST(LeaderWalk, StopsAtTheEndShortLengthsAndOverruns) {
    const std::string two = Record(1, 192, 720) + Record(2, 10, 100);
    struct Case {
        const char* what;
        std::string bytes;
        size_t count;
    } cases[] = {
        {"records sum to the size", two, 2},
        {"trailing partial record", two + Record(3, 30, 50).substr(0, 20), 2},
        {"zero length", two + Record(3, 30, 0), 2},
        {"length below the header", Record(1, 192, 11) + two, 0},
        {"record past the end", two + Record(3, 30, 4000).substr(0, 100), 2},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        const auto index = Walk(c.bytes, c.bytes.size());
        EXPECT_EQ(index.size(), c.count) << c.what;
    }
    const auto index = Walk(two, two.size());
    ASSERT_EQ(index.size(), 2u);
    EXPECT_EQ(index[1].sequence, 2u);
    EXPECT_EQ(index[1].type, 10);
    EXPECT_EQ(index[1].length, 100u);
    EXPECT_EQ(LeaderRecordOffset(index.data(), 1), 720u);
    EXPECT_EQ(FindLeaderRecord(index.data(), 2, 10), 1);
    EXPECT_EQ(FindLeaderRecord(index.data(), 2, 30), -1);
    EXPECT_EQ(FindLeaderRecordBySequence(index.data(), 2, 10, 2), 1);
    EXPECT_EQ(FindLeaderRecordBySequence(index.data(), 2, 10, 3), -1);
}

TEST(LeaderWalk, FieldConversions) {
    EXPECT_EQ(FieldToInt("    ", 4), 0);
    EXPECT_EQ(FieldToInt("  42xx", 4), 42);
    EXPECT_EQ(FieldToInt("-12345", 3), -12);
    EXPECT_DOUBLE_EQ(FieldToDouble("   1.5E+03", 10), 1500.0);
    EXPECT_DOUBLE_EQ(FieldToDouble(" 299792.4580000", 8), 299792.0);
    EXPECT_DOUBLE_EQ(FieldToDouble("        ", 8), 0.0);
}

TEST(WholeRecords, SyntheticLeaderTagsAndCounts) {
    TempDir dir;
    const std::string rdp = dir.File("out.rdp");
    ASSERT_TRUE(MakeRaster(rdp, 4, 3));
    std::string fd = Record(1, 192, 720);
    Put(fd, 48, "RSAT-1 SGF  TEST");
    Put(fd, 180, "     1  4096");
    std::string dss = Record(2, 10, 4096);
    Put(dss, 20, "SCENE-ID");
    Put(dss, 292, " 299792.4580000 ");
    Put(dss, 492, "  12ABCD");
    Put(dss, 500, "       0.0565646");
    // Histograms with sequence numbers 4 and 9 (only 4 is stored), 3 values counted.
    std::string hist = Record(4, 70, 16920);
    Put(hist, 276, "       3");
    for (int k = 0; k < 5; ++k) Put(hist, 284 + 8 * k, "      1" + std::to_string(k));
    const std::string other = Record(9, 70, 16920);
    std::string pos = Record(5, 30, 8960);
    Put(pos, 140, "   2");
    for (int k = 0; k < 18; ++k)
        Put(pos, 386 + 22 * k,
            "                  " + std::to_string(k) + ".5" + (k < 10 ? " " : ""));
    const std::string leader = fd + dss + hist + other + pos + "tail";
    const std::string lpath = dir.Write("lea", leader);
    BaseBinaryFile f;
    f.ReadAllCEOSParametersRadarSat(rdp.c_str(), lpath.c_str(), leader.size(), nullptr);
    const auto t311 = Tag(rdp, 311), t312 = Tag(rdp, 312), t314 = Tag(rdp, 314),
               t317 = Tag(rdp, 317);
    ASSERT_EQ(t311.size(), 620u);
    EXPECT_EQ(At<int32_t>(t311, 0), 620);
    EXPECT_EQ(At<int32_t>(t311, 4), 0);
    EXPECT_EQ(Text(t311, 44, 16), "RSAT-1 SGF  TEST");
    EXPECT_EQ(At<int32_t>(t311, 164), 1);
    EXPECT_EQ(At<int32_t>(t311, 168), 4096);
    ASSERT_EQ(t312.size(), 3528u);
    EXPECT_EQ(Text(t312, 16, 16), "SCENE-ID        ");
    EXPECT_EQ(Text(t312, 208, 16), " 299792.4580000 ");
    EXPECT_EQ(Text(t312, 376, 8), "  12ABCD");
    EXPECT_DOUBLE_EQ(At<double>(t312, 384), 0.0565646);
    ASSERT_EQ(t314.size(), 15780u);
    EXPECT_EQ(At<int32_t>(t314, 164), 3);
    EXPECT_EQ(At<int32_t>(t314, 168), 10);
    EXPECT_EQ(At<int32_t>(t314, 176), 12);
    EXPECT_EQ(At<int32_t>(t314, 180), 0);  // beyond the table size of the record
    EXPECT_TRUE(Tag(rdp, 315).empty());
    EXPECT_TRUE(Tag(rdp, 313).empty());
    ASSERT_EQ(t317.size(), 7558u);
    EXPECT_EQ(At<int32_t>(t317, 88), 2);
    EXPECT_DOUBLE_EQ(At<double>(t317, 244), 0.5);  // point 1 x
    EXPECT_DOUBLE_EQ(At<double>(t317, 260), 2.5);  // point 1 z
    EXPECT_DOUBLE_EQ(At<double>(t317, 268), 6.5);  // point 2 x
    EXPECT_DOUBLE_EQ(At<double>(t317, 292), 0.0);  // point 3: not counted
    EXPECT_DOUBLE_EQ(At<double>(t317, 604), 3.5);  // point 1 vx
    EXPECT_DOUBLE_EQ(At<double>(t317, 628), 9.5);  // point 2 vx
    // The Condor layout of the same leader: 292 as a real, 492 as an integer, each from all
    // the characters of its field.
    const std::string rdp2 = dir.File("condor.rdp");
    ASSERT_TRUE(MakeRaster(rdp2, 4, 3));
    f.ReadAllCEOSParametersCondor(rdp2.c_str(), lpath.c_str(), leader.size(), nullptr);
    const auto c312 = Tag(rdp2, 312);
    ASSERT_EQ(c312.size(), 3116u);
    EXPECT_DOUBLE_EQ(At<double>(c312, 208), 299792.458);
    EXPECT_EQ(At<int32_t>(c312, 368), 12);
    EXPECT_DOUBLE_EQ(At<double>(c312, 372), 0.0565646);
    EXPECT_EQ(Tag(rdp2, 311), t311);
    EXPECT_EQ(Tag(rdp2, 317), t317);
    // A leader too short for a header writes nothing.
    const std::string rdp3 = dir.File("none.rdp");
    ASSERT_TRUE(MakeRaster(rdp3, 4, 3));
    f.ReadAllCEOSParametersRadarSat(rdp3.c_str(), lpath.c_str(), 11, nullptr);
    EXPECT_TRUE(Tag(rdp3, 311).empty());
}

TEST(WholeRecords, ErsLeader) {
    CEOS_SAMPLE(leader, kErsDir + "LEA_01.001");
    TempDir dir;
    const std::string rdp = dir.File("ers.rdp");
    ASSERT_TRUE(MakeRaster(rdp, 4, 3));
    const std::string bytes = ReadAll(leader);
    const auto index = Walk(bytes, bytes.size());
    ASSERT_EQ(index.size(), 5u);
    const uint32_t lengths[5] = {720, 1886, 1620, 1046, 12288};
    const int types[5] = {192, 10, 20, 30, 200};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(index[i].length, lengths[i]);
        EXPECT_EQ(index[i].type, types[i]);
        EXPECT_EQ(index[i].sequence, static_cast<uint32_t>(i + 1));
    }
    BaseBinaryFile f;
    f.ReadAllCEOSParametersRadarSat(rdp.c_str(), leader.c_str(), bytes.size(), nullptr);
    const auto t311 = Tag(rdp, 311), t312 = Tag(rdp, 312), t317 = Tag(rdp, 317);
    ASSERT_FALSE(t311.empty());
    EXPECT_EQ(Text(t311, 8, 2), "A ");
    EXPECT_EQ(Text(t311, 10, 2), "  ");
    EXPECT_EQ(Text(t311, 12, 12), "CEOS-SAR-CCT");
    EXPECT_EQ(Text(t311, 44, 16), "ERS1.SAR.SLCLEAD");
    EXPECT_EQ(At<int32_t>(t311, 164), 1);
    EXPECT_EQ(At<int32_t>(t311, 168), 1886);
    EXPECT_EQ(At<int32_t>(t311, 324), 1);      // facility data records
    EXPECT_EQ(At<int32_t>(t311, 328), 12288);  // and their length
    // The blanks that close the record are not stored: the tag ends in zeros.
    EXPECT_EQ(std::vector<unsigned char>(t311.begin() + 332, t311.end()),
              std::vector<unsigned char>(620 - 332, 0));
    const auto t313 = Tag(rdp, 313);
    if (!t313.empty()) {
        EXPECT_EQ(std::vector<unsigned char>(t313.begin() + 706, t313.end()),
                  std::vector<unsigned char>(944 - 706, 0));
    }
    ASSERT_FALSE(t312.empty());
    EXPECT_EQ(Text(t312, 64, 32), "19951220024327962               ");
    EXPECT_DOUBLE_EQ(At<double>(t312, 112), 53.3527565);
    EXPECT_DOUBLE_EQ(At<double>(t312, 120), 123.6490021);
    EXPECT_EQ(At<int32_t>(t312, 232), 13283);
    EXPECT_EQ(At<int32_t>(t312, 236), 2496);
    EXPECT_EQ(Text(t312, 328, 8), "   23166");
    EXPECT_DOUBLE_EQ(At<double>(t312, 384), 0.0566660);
    EXPECT_DOUBLE_EQ(At<double>(t312, 502), 18.9624680);
    EXPECT_DOUBLE_EQ(At<double>(t312, 510), -9999999.9999999);
    EXPECT_EQ(Text(t312, 1022, 8), "INCREASE");
    EXPECT_DOUBLE_EQ(At<double>(t312, 1134), 3.9702382);
    EXPECT_DOUBLE_EQ(At<double>(t312, 1142), 7.9048901);
    ASSERT_FALSE(t317.empty());
    EXPECT_EQ(At<int32_t>(t317, 88), 5);
    EXPECT_EQ(At<int32_t>(t317, 92), 1995);
    EXPECT_EQ(At<int32_t>(t317, 96), 12);
    EXPECT_EQ(At<int32_t>(t317, 100), 20);
    EXPECT_EQ(At<int32_t>(t317, 104), 354);
    EXPECT_DOUBLE_EQ(At<double>(t317, 108), 9800.055413);
    EXPECT_DOUBLE_EQ(At<double>(t317, 116), 3.953504);
    EXPECT_EQ(Text(t317, 124, 22), "Earth Centred Rotating");
    EXPECT_DOUBLE_EQ(At<double>(t317, 244), -2.66702856e6);
    EXPECT_DOUBLE_EQ(At<double>(t317, 260), 5.71136799e6);
    EXPECT_DOUBLE_EQ(At<double>(t317, 604), -1.87827298e3);
    EXPECT_DOUBLE_EQ(At<double>(t317, 620), -4.35185532e3);
    EXPECT_DOUBLE_EQ(At<double>(t317, 244 + 24 * 5), 0.0);  // five points counted
    for (int tag : {313, 314, 315, 316, 318, 319, 320}) EXPECT_TRUE(Tag(rdp, tag).empty()) << tag;
}

TEST(WholeRecords, AlosLeader) {
    CEOS_SAMPLE(leader, kAlosDir + "LED-ALOS2015976960-140909-FBDR1.5GUA");
    TempDir dir;
    const std::string rdp = dir.File("alos.rdp");
    ASSERT_TRUE(MakeRaster(rdp, 4, 3));
    const std::string bytes = ReadAll(leader);
    EXPECT_EQ(Walk(bytes, bytes.size()).size(), 12u);
    BaseBinaryFile f;
    f.ReadAllCEOSParametersRadarSat(rdp.c_str(), leader.c_str(), bytes.size(), nullptr);
    const auto t312 = Tag(rdp, 312), t313 = Tag(rdp, 313), t318 = Tag(rdp, 318),
               t319 = Tag(rdp, 319);
    EXPECT_EQ(Text(Tag(rdp, 311), 44, 16), "AL2 SARCSARL    ");
    EXPECT_EQ(Text(t312, 16, 16), "ALOS2015976960-1");
    EXPECT_DOUBLE_EQ(At<double>(t312, 112), -11.0510316);
    EXPECT_DOUBLE_EQ(At<double>(t312, 384), 0.2424525);
    ASSERT_EQ(t313.size(), 944u);
    EXPECT_EQ(At<int32_t>(t313, 8), 1);
    EXPECT_EQ(At<int32_t>(t313, 22), 4);
    EXPECT_DOUBLE_EQ(At<double>(t313, 26), -10.16);
    ASSERT_EQ(t318.size(), 7938u);
    EXPECT_EQ(At<int32_t>(t318, 8), 22);
    EXPECT_EQ(At<int32_t>(t318, 12), 252);
    EXPECT_EQ(At<int32_t>(t318, 92), 16415743);
    EXPECT_DOUBLE_EQ(At<double>(t318, 412), -6.481708e-02);
    EXPECT_EQ(At<int32_t>(t318, 12 + 4 * 15), 0);  // points 16 to 20 stay zero
    ASSERT_EQ(t319.size(), 5720u);
    EXPECT_EQ(At<int32_t>(t319, 8), 1);
    EXPECT_EQ(At<int32_t>(t319, 12), 1);
    EXPECT_EQ(At<int32_t>(t319, 16), -83);
    EXPECT_FALSE(Tag(rdp, 317).empty());
}
