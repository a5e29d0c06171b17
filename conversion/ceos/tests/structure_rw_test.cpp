// The record reader and writer over descriptions registered by the test.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "RDPFormat.h"
#include "StructureDescriptionRW.h"
#include "TempDir.h"
#include "plat/module.h"
#include "plat/resources.h"

namespace {

const char kFixed[] =
    "Name\tSequence\r\n\tType\t1\r\n\tNumber\t1\r\n\tLength\t4\r\n\tLengthEx\t0\r\n\tOffsetL\t12\r"
    "\n"
    "\tOffsetR\t0\r\n\tOffsetNL\t0\r\n\tOffsetNR\t0\r\n\tShow\t1\r\n"
    "Name\tReal\r\n\tType\t2\r\n\tNumber\t1\r\n\tLength\t16\r\n\tLengthEx\t7e\r\n\tOffsetL\t16\r\n"
    "\tOffsetR\t4\r\n\tOffsetNL\t0\r\n\tOffsetNR\t0\r\n"
    "Name\tText\r\n\tType\t3\r\n\tNumber\t1\r\n\tLength\t6\r\n\tLengthEx\t0\r\n\tOffsetL\t32\r\n"
    "\tOffsetR\t12\r\n\tOffsetNL\t0\r\n\tOffsetNR\t0\r\n\tShow\t1\r\n"
    // Interleaved array: three 4-character integers every 10 characters.
    "Name\tArray\r\n\tType\t1\r\n\tNumber\t3\r\n\tLength\t4\r\n\tLengthEx\t0\r\n\tOffsetL\t40\r\n"
    "\tOffsetR\t20\r\n\tOffsetNL\t10\r\n\tOffsetNR\t4\r\n\tShow\t1\r\n"
    // Outside the destination: never stored.
    "Name\tFar\r\n\tType\t1\r\n\tNumber\t1\r\n\tLength\t4\r\n\tLengthEx\t0\r\n\tOffsetL\t12\r\n"
    "\tOffsetR\t5000\r\n\tOffsetNL\t0\r\n\tOffsetNR\t0\r\n\tShow\t1\r\n"
    // A length beyond the element buffer: skipped.
    "Name\tHuge\r\n\tType\t3\r\n\tNumber\t1\r\n\tLength\t40000\r\n\tLengthEx\t0\r\n\tOffsetL\t12\r"
    "\n"
    "\tOffsetR\t0\r\n\tOffsetNL\t0\r\n\tOffsetNR\t0\r\n\tShow\t1\r\n";

// Variable form, count at record offset 12, two loop fields of 8-character records.
const char kVariable[] =
    "Position\t12\r\n"
    "Name\tCount\r\n\tType\t1\r\n\tNumber\t1\r\n\tLoop\t0\r\n\tLength\t4\r\n\tOffsetL\t12\r\n"
    "\tOffsetR\t0\r\n\tOffsetNL\t0\r\n\tOffsetNR\t0\r\n\tShow\t1\r\n"
    "Name\tDay\r\n\tType\t1\r\n\tNumber\t1\r\n\tLoop\t1\r\n\tLength\t4\r\n\tOffsetL\t16\r\n"
    "\tOffsetR\t4\r\n\tOffsetNL\t8\r\n\tOffsetNR\t4\r\n\tShow\t1\r\n"
    "Name\tValue\r\n\tType\t2\r\n\tNumber\t1\r\n\tLoop\t1\r\n\tLength\t4\r\n\tOffsetL\t20\r\n"
    "\tOffsetR\t36\r\n\tOffsetNL\t8\r\n\tOffsetNR\t8\r\n\tShow\t1\r\n";

const plat::ResourceEntry kEntries[] = {
    {"BINARY", 7001, 0, kFixed, sizeof kFixed - 1},
    {"BINARY", 7002, 0, kVariable, sizeof kVariable - 1},
};
const plat::ModuleAnnouncement kTestResources(plat::ThisModule(), {}, kEntries);

std::string header(uint32_t seq, uint32_t length) {
    std::string h(12, '\0');
    for (int k = 0; k < 4; ++k) {
        h[k] = static_cast<char>((seq >> (24 - 8 * k)) & 255);
        h[8 + k] = static_cast<char>((length >> (24 - 8 * k)) & 255);
    }
    h[5] = 10;
    return h;
}

template <class T>
T at(const unsigned char* p, size_t offset) {
    T v;
    std::memcpy(&v, p + offset, sizeof v);
    return v;
}

}  // namespace

TEST(StructureRW, FixedRecordFieldConversions) {
    std::string rec = header(1, 70) + "  42" + "         1.5E+03" + "AB  C " + "xx" +
                      "   1......   2......   3......";
    rec.resize(70, ' ');
    RDPMemorySource src(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(rec.data()), rec.size()));
    std::vector<unsigned char> dest(64, 0xEE);
    CStructureDescriptionRW rw;
    ASSERT_EQ(
        rw.ReadStructure(nullptr, &src, 0, dest.data(), dest.size(), 7001, plat::ThisModule()), 1);
    EXPECT_EQ(at<int32_t>(dest.data(), 0), 42);
    EXPECT_DOUBLE_EQ(at<double>(dest.data(), 4), 1500.0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(dest.data() + 12), 6), "AB  C ");
    EXPECT_EQ(dest[18], 0xEE);  // no terminator added
    EXPECT_EQ(at<int32_t>(dest.data(), 20), 1);
    EXPECT_EQ(at<int32_t>(dest.data(), 24), 2);
    EXPECT_EQ(at<int32_t>(dest.data(), 28), 3);
    EXPECT_EQ(dest[32], 0xEE);
    // The record length is the extent of the fields, not their summed widths.
    EXPECT_EQ(rw.GetSourceLength(7001, plat::ThisModule()), 64);
    EXPECT_EQ(
        rw.ReadStructure(nullptr, &src, 0, dest.data(), dest.size(), 7999, plat::ThisModule()), 0);
}

TEST(StructureRW, BlankAndShortFields) {
    std::string rec = header(1, 20) + "    ";  // blank integer, real cut by the end of data
    rec += "    ";
    RDPMemorySource src(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(rec.data()), rec.size()));
    std::vector<unsigned char> dest(64, 0);
    CStructureDescriptionRW rw;
    ASSERT_EQ(
        rw.ReadStructure(nullptr, &src, 0, dest.data(), dest.size(), 7001, plat::ThisModule()), 1);
    EXPECT_EQ(at<int32_t>(dest.data(), 0), 0);
    EXPECT_EQ(at<double>(dest.data(), 4), 0.0);
    EXPECT_EQ(dest[12], 0);  // text past the end of data reads as zero bytes
}

TEST(StructureRW, VariableRecordFillsCountedRepetitions) {
    auto record = [](const char* count, uint32_t length) {
        std::string r = header(1, length) + count + "  11   1" + "  12   2" + "  13   3";
        r.resize(60, ' ');
        return r;
    };
    CStructureDescriptionRW rw;
    rw.SetIntelMotorola(1);
    for (const auto& [count, filled] : {std::pair{"   3", 3}, std::pair{"   0", 0}}) {
        const std::string r = record(count, 60);
        RDPMemorySource src(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(r.data()), r.size()));
        std::vector<unsigned char> dest(80, 0xEE);
        EXPECT_EQ(
            rw.ReadStructureVariable(src, 0, dest.data(), dest.size(), 7002, plat::ThisModule()),
            60);
        EXPECT_EQ(at<int32_t>(dest.data(), 0), filled);
        for (int k = 0; k < 3; ++k) {
            if (k < filled) {
                EXPECT_EQ(at<int32_t>(dest.data(), 4 + 4 * k), 11 + k);
                EXPECT_DOUBLE_EQ(at<double>(dest.data(), 36 + 8 * k), 1.0 + k);
            } else {
                EXPECT_EQ(dest[4 + 4 * k], 0xEE);
            }
        }
        EXPECT_EQ(dest[16], 0xEE);
    }
    // A header length shorter than the loop fields stops before them; a negative one (the
    // byte order unset) stops before the first field.
    const std::string shortRec = record("   3", 16);
    RDPMemorySource s2(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(shortRec.data()),
                                                shortRec.size()));
    std::vector<unsigned char> dest(80, 0xEE);
    EXPECT_EQ(rw.ReadStructureVariable(s2, 0, dest.data(), dest.size(), 7002, plat::ThisModule()),
              16);
    EXPECT_EQ(at<int32_t>(dest.data(), 0), 3);
    EXPECT_EQ(dest[4], 0xEE);
    std::string neg = record("   3", 60);
    neg[8] = static_cast<char>(0xFF);
    RDPMemorySource s3(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(neg.data()), neg.size()));
    std::vector<unsigned char> d3(80, 0xEE);
    EXPECT_LT(rw.ReadStructureVariable(s3, 0, d3.data(), d3.size(), 7002, plat::ThisModule()), 0);
    EXPECT_EQ(d3[0], 0xEE);
}

TEST(StructureRW, WriteStructureFormatsAndHeaderLength) {
    TempDir dir;
    const std::string path = dir.File("rec.bin");
    std::vector<unsigned char> src(64, 0);
    const int32_t seven = 7;
    const double real = 1234.5;
    std::memcpy(src.data(), &seven, 4);
    std::memcpy(src.data() + 4, &real, 8);
    std::memcpy(src.data() + 12, "HELLO!", 6);
    const int32_t arr[3] = {1, 22, 333};
    std::memcpy(src.data() + 20, arr, sizeof arr);
    const std::string module = plat::ThisModule()->FileName();
    CStructureDescriptionRW rw;
    ASSERT_EQ(rw.WriteStructure(path.c_str(), 0, src.data(), src.size(), 5, 1, 2, 3, 4, 7001,
                                "BINARY", module.c_str(), 1),
              1);
    std::ifstream in(path, std::ios::binary);
    const std::string out((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GE(out.size(), 64u);
    EXPECT_EQ(static_cast<unsigned char>(out[3]), 5);
    EXPECT_EQ(static_cast<unsigned char>(out[11]), 64);  // extent of the fields, big-endian
    EXPECT_EQ(out.substr(12, 4), "   7");
    char expect[32];
    std::snprintf(expect, sizeof expect, "%16.7e", real);
    EXPECT_EQ(out.substr(16, 16), expect);
    EXPECT_EQ(out.substr(32, 6), "HELLO!");
    EXPECT_EQ(out.substr(40, 4), "   1");
    EXPECT_EQ(out.substr(50, 4), "  22");
    EXPECT_EQ(out.substr(60, 4), " 333");
    EXPECT_EQ(rw.WriteStructure(path.c_str(), 0, src.data(), src.size(), 5, 1, 2, 3, 4, 7999,
                                "BINARY", module.c_str(), 1),
              0);
}

TEST(StructureRW, SwapDataAndLeftSpaces) {
    unsigned char b[6] = {1, 2, 3, 4, 5, 6};
    CStructureDescriptionRW::SwapData(b, 2, 3, 0);
    EXPECT_EQ(b[0], 1);
    CStructureDescriptionRW::SwapData(b, 2, 3, 1);
    const unsigned char want[6] = {2, 1, 4, 3, 6, 5};
    EXPECT_EQ(std::memcmp(b, want, 6), 0);
    EXPECT_STREQ(CStructureDescriptionRW::AddLeftSpaces("7", 4).GetString(), "   7");
    EXPECT_STREQ(CStructureDescriptionRW::AddLeftSpaces("12345", 4).GetString(), "12345");
}
