// Text record descriptions: strict parse codes, tolerant reading, writing, shipped texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iostream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "CeosDescription.h"
#include "RDPFormat.h"
#include "StructureDescriptionRW.h"
#include "Samples.h"
#include "TempDir.h"

namespace {

std::string block(const std::string& name, int type, int number, int length, const char* lengthEx,
                  int offL, int offR, int nl, int nr, const char* show = "1") {
    std::ostringstream o;
    o << "Name\t" << name << "\r\n\tType\t" << type << "\r\n\tNumber\t" << number
      << "\r\n\tLength\t" << length << "\r\n\tLengthEx\t" << lengthEx << "\r\n\tOffsetL\t" << offL
      << "\r\n\tOffsetR\t" << offR << "\r\n\tOffsetNL\t" << nl << "\r\n\tOffsetNR\t" << nr
      << "\r\n";
    if (show) o << "\tShow\t" << show << "\r\n";
    return o.str();
}

int parse(const std::string& text, bool variable = false, BDecodeDataDSC* out = nullptr) {
    BDecodeDataDSC local;
    BDecodeDataDSC& d = out ? *out : local;
    return d.iDecodeDataDSC(text.data(), static_cast<long long>(text.size()), variable);
}

}  // namespace

TEST(Description, StrictParseResultCodes) {
    const std::string one = block("Sequence", 1, 1, 4, "0", 12, 0, 0, 0);
    std::string noBreak = one.substr(0, one.size() - 2);
    std::string overflow = one;
    overflow.replace(overflow.find("\tOffsetL\t12") + 9, 2, "99999999999");
    std::string inner = block("B", 3, 1, 4, "0", 16, 4, 0, 0);
    inner.insert(inner.find("\tNumber"), "\r\n\n");
    const std::string withBlanks = one + "\r\n\r\n" + inner;
    struct Case {
        const char* what;
        std::string text;
        bool variable;
        int code;
    } cases[] = {
        {"empty", "", false, -1},
        {"last line without CR LF", noBreak, false, -4},
        {"final CR LF", one, false, 0},
        {"blank lines", withBlanks, false, 0},
        {"trailing text after a field", one + "garbage\r\n", false, 0},
        {"trailing text before any field", "garbage\r\n" + one, false, -2},
        {"letter in LengthEx", block("R", 2, 1, 16, "7e", 20, 8, 0, 0), false, -3},
        {"block without Show", block("A", 1, 1, 4, "0", 12, 0, 0, 0, nullptr) + one, false, -2},
        {"empty value", "Name\t\r\n", false, -4},
        {"overflowing number", overflow, false, -3},
        {"NUL byte in a name", block(std::string("A\0B", 3), 1, 1, 4, "0", 12, 0, 0, 0), false,
         -3},
        {"variable without Position", one, true, -22},
        {"variable empty Position", "Position\t\r\n" + one, true, -44},
        {"variable Position 1x", "Position\t1x\r\n" + one, true, -33},
        {"variable Position unterminated", "Position\t12", true, -44},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.text, c.variable), c.code) << c.what;
}

TEST(Description, IncompleteLastBlockIsDropped) {
    BDecodeDataDSC d;
    const std::string text = block("A", 1, 1, 4, "0", 12, 0, 0, 0) + "Name\tB\r\n\tType\t1\r\n";
    ASSERT_EQ(parse(text, false, &d), 0);
    EXPECT_EQ(d.iGetCount(), 1);
    // A key at the very end without its value.
    const std::string atEnd = block("A", 1, 1, 4, "0", 12, 0, 0, 0) + "Name\t";
    ASSERT_EQ(parse(atEnd, false, &d), 0);
    EXPECT_EQ(d.iGetCount(), 1);
}

TEST(Description, TolerantReadingTakesLeadingDigitsAndOptionalShow) {
    BDecodeDataDSC d;
    const std::string text = block("Real", 2, 1, 16, "7e", 20, 8, 0, 0, nullptr) +
                             block("Int", 1, 1, 4, "0", 12, 0, 0, 0);
    ASSERT_NE(parse(text, false, &d), 0);
    ASSERT_EQ(d.iDecodeTolerant(false), 0);
    ASSERT_EQ(d.iGetCount(), 2);
    const DscField r = d.GetField(0);
    EXPECT_STREQ(r.name, "Real");
    EXPECT_EQ(r.lengthEx, 7);
    EXPECT_TRUE(r.exponent);
    EXPECT_EQ(r.offsetL, 20);
    EXPECT_EQ(r.offsetR, 8);
    EXPECT_EQ(d.GetField(1).show, 1);
}

TEST(Description, WrittenTextParsesToTheSameTable) {
    TempDir dir;
    BDecodeDataDSC d;
    const std::string text =
        "Position\t12\r\n" + std::string(
                                 "Name\tCount\r\n\tType\t1\r\n\tNumber\t1\r\n"
                                 "\tLoop\t0\r\n\tLength\t4\r\n\tOffsetL\t12\r\n\tOffsetR\t0\r\n"
                                 "\tOffsetNL\t0\r\n\tOffsetNR\t0\r\n\tShow\t1\r\nrest");
    ASSERT_EQ(parse(text, true, &d), 0);
    EXPECT_EQ(d.iGetPosition(), 12);
    const std::string path = dir.File("out.dsc");
    ASSERT_EQ(d.iCreateFileDSC(path.c_str(), true), 0);
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(written, text.substr(0, text.size() - 4));
    EXPECT_EQ(BDecodeDataDSC().iCreateFileDSC(path.c_str(), false), -101);
    EXPECT_EQ(d.iCreateFileDSC(dir.File("no/such/dir/x").c_str(), true), -100);
}

// Description 1341 (calibration data) as shipped, parsed to its values.
TEST(Description, ShippedCalibrationDescription) {
    const BDecodeDataDSC* d = nullptr;
    ASSERT_EQ(GetDecodedDSC(1341, hTransvertInstance, &d, 0), 0);
    ASSERT_EQ(d->iGetCount(), 7);
    const int expect[7][9] = {
        {1, 1, 4, 0, 12, 0, 0, 0, 1},    {3, 1, 4, 0, 16, 4, 0, 0, 0},
        {2, 1, 16, 0, 20, 8, 0, 0, 1},   {2, 1, 16, 0, 36, 16, 0, 0, 1},
        {2, 1, 16, 0, 52, 24, 0, 0, 1},  {2, 32, 22, 15, 68, 32, 22, 8, 1},
        {3, 1, 4, 0, 772, 288, 0, 0, 1},
    };
    for (int i = 0; i < 7; ++i) {
        const int32_t* e = d->piGetEntry(i);
        for (int k = 0; k < 9; ++k)
            EXPECT_EQ(e[k + 1], expect[i][k]) << "field " << i << " key " << k;
    }
    EXPECT_STREQ(d->pcGetName(0), "Calibration record sequence number");
    EXPECT_STREQ(d->pcGetName(5), "Polarimetric calibration matrix");
    CStructureDescriptionRW rw;
    EXPECT_EQ(rw.GetSourceLength(1341, hTransvertInstance), 776);
    EXPECT_EQ(rw.GetSourceLength(1341, "BINARY", "transvert.dll"), 776);
}

TEST(Description, ShippedLayoutsParseAndFitTheirTags) {
    // Description, destination size (tag size less its 8-byte head).
    const int layouts[][2] = {{1310, 612},   {1311, 3520}, {1312, 936},  {1314, 8500},
                              {1315, 4780},  {1316, 7550}, {1318, 5712}, {1319, 8544},
                              {1327, 15772}, {1332, 3108}, {1338, 7930}};
    for (const auto& l : layouts) {
        const BDecodeDataDSC* d = nullptr;
        ASSERT_EQ(GetDecodedDSC(l[0], hTransvertInstance, &d, 0), 0) << l[0];
        int extent = 0;
        for (int i = 0; i < d->iGetCount(); ++i) {
            const DscField f = d->GetField(i);
            const int es = f.type == 1 ? 4 : f.type == 2 ? 8 : f.length;
            extent = std::max(extent, f.offsetR + (f.number - 1) * f.offsetNR + es);
        }
        EXPECT_LE(extent, l[1]) << l[0];
    }
    EXPECT_EQ(GetDecodedDSC(1399, hTransvertInstance, nullptr, 0), 2);
}

TEST(Description, FurtherShippedDescriptionsKeepTheirCountsAndSizes) {
    // id, strict parse result, fields, record bytes (-1: not the stated extent), destination.
    struct Row {
        unsigned id;
        int strict, fields, record, dest;
    };
    const Row rows[] = {
        {1313, -3, 26, 16920, 1188}, {1320, 0, 26, 360, 356},   {1321, 0, 19, 360, 332},
        {1322, 0, 19, 360, 332},     {1323, 0, 19, 360, 332},   {1324, 0, 9, 360, 348},
        {1328, 0, 57, 16252, 412},   {1329, 0, 57, 16252, 412},   {1325, 0, 17, 360, 356},
        {1317, -3, 19, 8960, 8130},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        const BDecodeDataDSC* strict = nullptr;
        EXPECT_EQ(GetDecodedDSC(r.id, hTransvertInstance, &strict, 0), r.strict) << r.id;
        BDecodeDataDSC holder;
        const BDecodeDataDSC* d =
            CStructureDescriptionRW::FindDescription(r.id, hTransvertInstance, false, holder);
        ASSERT_NE(d, nullptr) << r.id;
        EXPECT_EQ(d->iGetCount(), r.fields) << r.id;
        int extent = 0;
        for (int i = 0; i < d->iGetCount(); ++i) {
            const DscField f = d->GetField(i);
            const int es = f.type == 1 || f.type == 4 ? 4 : f.type == 2 ? 8 : f.length;
            extent = std::max(extent, f.offsetR + (f.number - 1) * f.offsetNR + es);
        }
        if (r.id == 1313 || r.id == 1317 || (r.id >= 1320 && r.id <= 1329))
            EXPECT_EQ(extent, r.dest) << r.id;  // packed to the stated size
        else
            EXPECT_LE(extent, r.dest) << r.id;
        CStructureDescriptionRW rw;
        if (r.record > 0) {
            EXPECT_EQ(rw.GetSourceLength(r.id, hTransvertInstance), r.record) << r.id;
        }
    }
    // Records of one layout share the text of their twin: trailer and Condor file
    // descriptors, the Condor quality summary and two-table histogram records.
    const unsigned twins[][2] = {{1326, 1310}, {1330, 1310}, {1331, 1310},
                                 {1333, 1312}, {1334, 1313}, {1335, 1314}};
    for (const auto& t : twins) {
        BDecodeDataDSC h1, h2;
        const BDecodeDataDSC* a =
            CStructureDescriptionRW::FindDescription(t[0], hTransvertInstance, false, h1);
        const BDecodeDataDSC* b =
            CStructureDescriptionRW::FindDescription(t[1], hTransvertInstance, false, h2);
        ASSERT_TRUE(a && b) << t[0];
        ASSERT_EQ(a->iGetCount(), b->iGetCount()) << t[0];
        for (int i = 0; i < a->iGetCount(); ++i) {
            EXPECT_STREQ(a->pcGetName(i), b->pcGetName(i)) << t[0];
            EXPECT_EQ(a->GetField(i).offsetL, b->GetField(i).offsetL) << t[0];
        }
    }
}

// Fields looked up by caption in a record read under description id.
struct CaptionedRecord {
    unsigned id;
    std::vector<unsigned char> bytes = std::vector<unsigned char>(16384);
    BDecodeDataDSC holder;
    const BDecodeDataDSC* d = nullptr;
    CaptionedRecord(unsigned i, const std::string& path, int offset) : id(i) {
        CStructureDescriptionRW rw;
        rw.SetIntelMotorola(1);
        EXPECT_EQ(rw.ReadStructure(path.c_str(), offset, bytes.data(), bytes.size(), id, "BINARY",
                                   "transvert.dll"),
                  1);
        d = CStructureDescriptionRW::FindDescription(id, hTransvertInstance, false, holder);
    }
    DscField f(const char* name) const {
        for (int i = 0; d && i < d->iGetCount(); ++i)
            if (std::string(d->pcGetName(i)) == name) return d->GetField(i);
        ADD_FAILURE() << id << " has no field " << name;
        return DscField{};
    }
    int i(const char* name) const {
        int32_t v = 0;
        std::memcpy(&v, bytes.data() + f(name).offsetR, 4);
        return v;
    }
    double r(const char* name) const {
        double v = 0;
        std::memcpy(&v, bytes.data() + f(name).offsetR, 8);
        return v;
    }
    std::string s(const char* name) const {
        const DscField x = f(name);
        return std::string(reinterpret_cast<const char*>(bytes.data()) + x.offsetR,
                           static_cast<size_t>(x.length));
    }
};

int DestinationExtent(const BDecodeDataDSC& d) {
    int extent = 0;
    for (int i = 0; i < d.iGetCount(); ++i) {
        const DscField f = d.GetField(i);
        const int es = f.type == 1 || f.type == 4 ? 4 : f.type == 2 ? 8 : f.length;
        extent = std::max(extent, f.offsetR + (f.number - 1) * f.offsetNR + es);
    }
    return extent;
}

TEST(Description, FileDescriptorAndQualitySummaryCoverTheirWholeRecords) {
    // id, fields, record bytes, destination bytes (packed to the end).
    const int rows[][4] = {{1310, 53, 720, 612}, {1326, 53, 720, 612}, {1312, 30, 1620, 936}};
    for (const auto& r : rows) {
        const BDecodeDataDSC* d = nullptr;
        ASSERT_EQ(GetDecodedDSC(r[0], hTransvertInstance, &d, 0), 0) << r[0];
        EXPECT_EQ(d->iGetCount(), r[1]) << r[0];
        CStructureDescriptionRW rw;
        EXPECT_EQ(rw.GetSourceLength(r[0], hTransvertInstance), r[2]) << r[0];
        EXPECT_EQ(DestinationExtent(*d), r[3]) << r[0];
    }
}

TEST(Description, FileDescriptorsOfRealLeadersCountTheirFacilityRecords) {
    // Leader, facility data records and their length as the record walk finds them.
    struct Case {
        std::string path;
        int count, length;
    } cases[] = {
        {"ceos/ers/SAR_IMS_1PXESA19951220_024320_00000015G152_00132_23166_0252.E1/LEA_01.001", 1,
         12288},
        {"ceos/radarsat1/R1_26161_FN1_F164.L", 1, 1717},
    };
    for (const Case& c : cases) {
        const std::string path = SamplePath(c.path);
        if (!std::ifstream(path).good()) {
            std::cout << "sample absent: " << path << "\n";
            continue;
        }
        const CaptionedRecord fd(1310, path, 0);
        EXPECT_EQ(fd.s("Format control document"), "CEOS-SAR-CCT") << c.path;
        EXPECT_EQ(fd.i("Number of dataset summary records"), 1) << c.path;
        EXPECT_EQ(fd.i("Number of facility data records"), c.count) << c.path;
        EXPECT_EQ(fd.i("Facility data record length, bytes"), c.length) << c.path;
        EXPECT_EQ(fd.s("Blanks"), std::string(288, ' ')) << c.path;
    }
}

TEST(Description, TapeAndVolumeIdentifiersOfTheAlos2VolumeDescriptor) {
    const std::string vol = SamplePath(
        "ceos/alos2/0000022708_001001_ALOS2015976960-140909/VOL-ALOS2015976960-140909-FBDR1.5GUA");
    if (!std::ifstream(vol).good()) GTEST_SKIP() << "sample absent: " << vol;
    // The identifiers and volume numbers lie where the full volume descriptor has them.
    const CaptionedRecord ids(1325, vol, 0), full(1320, vol, 0);
    EXPECT_EQ(ids.s("Format control document"), "CEOS-SAR    ");
    EXPECT_EQ(ids.s("Physical volume identifier"), "EICS            ");
    EXPECT_EQ(ids.s("Logical volume identifier"), full.s("Logical volume identifier"));
    EXPECT_EQ(ids.s("Volume set identifier"), "ALOS2  SAR      ");
    for (const char* n : {"Total number of physical volumes in the logical volume",
                          "Physical volume sequence number of the current tape",
                          "Logical volume number within physical volume"})
        EXPECT_EQ(ids.i(n), 1) << n;
    EXPECT_EQ(ids.i("First referenced file number in this physical volume"), 4);
    EXPECT_EQ(ids.i("First referenced file number in this physical volume"),
              full.i("First referenced file number in this physical volume"));
}

TEST(Description, AttitudeRecordOfTheRadarsat1Leader) {
    const std::string leader = SamplePath("ceos/radarsat1/R1_26161_FN1_F164.L");
    if (!std::ifstream(leader).good()) GTEST_SKIP() << "sample absent: " << leader;
    const CaptionedRecord att(1317, leader, 5840);  // the fourth record, type 40
    ASSERT_EQ(att.i("Number of data points"), 3);
    const auto at = [&](const char* name, int k) {
        const DscField f = att.f(name);
        const int es = f.type == 2 ? 8 : 4;
        EXPECT_EQ(f.offsetNR, es) << name;
        return f.offsetR + k * f.offsetNR;
    };
    int32_t day, ms, flag;
    std::memcpy(&day, att.bytes.data() + at("Day of the year, GMT", 0), 4);
    std::memcpy(&ms, att.bytes.data() + at("Milliseconds of day, GMT", 0), 4);
    std::memcpy(&flag, att.bytes.data() + at("Yaw rate data quality flag", 0), 4);
    EXPECT_EQ(day, 313);  // the day of year of the platform position record
    EXPECT_EQ(ms, 5486088);
    EXPECT_EQ(flag, 1);
    double pitch, yawRate;
    std::memcpy(&pitch, att.bytes.data() + at("Pitch error, deg", 0), 8);
    std::memcpy(&yawRate, att.bytes.data() + at("Yaw rate, deg/sec", 0), 8);
    EXPECT_DOUBLE_EQ(pitch, 1.699232E-02);
    EXPECT_DOUBLE_EQ(yawRate, 4.140823E-04);
    // Points follow every 120 characters; this leader fills only the first one, the rest of
    // the record is blank and reads as zeros.
    std::memcpy(&day, att.bytes.data() + at("Day of the year, GMT", 1), 4);
    EXPECT_EQ(day, 0);
}

TEST(Description, VolumeDescriptorFieldsReadFromARecord) {
    // A volume descriptor with its counts and creation date in place.
    std::string rec(360, ' ');
    rec.replace(112, 8, "19951220");
    rec.replace(160, 4, "   2");
    rec.replace(164, 4, "   4");
    rec.replace(92, 2, " 1");
    unsigned char dest[356] = {};
    RDPMemorySource src(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(rec.data()), rec.size()));
    CStructureDescriptionRW rw;
    ASSERT_EQ(rw.ReadStructure(nullptr, &src, 0, dest, sizeof dest, 1320, hTransvertInstance), 1);
    BDecodeDataDSC holder;
    const BDecodeDataDSC* d =
        CStructureDescriptionRW::FindDescription(1320, hTransvertInstance, false, holder);
    const auto at = [&](const char* name) {
        for (int i = 0; i < d->iGetCount(); ++i)
            if (std::string(d->pcGetName(i)) == name) return d->GetField(i).offsetR;
        return -1;
    };
    int32_t v = 0;
    std::memcpy(&v, dest + at("Number of file pointer records in volume directory"), 4);
    EXPECT_EQ(v, 2);
    std::memcpy(&v, dest + at("Number of records in volume directory"), 4);
    EXPECT_EQ(v, 4);
    std::memcpy(&v, dest + at("Total number of physical volumes in the logical volume"), 4);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(dest) + at("Logical volume creation date"), 8),
              "19951220");
}

TEST(Description, VolumeDirectoryAndImageDescriptorOfTheAlos2Product) {
    const std::string dir = SamplePath("ceos/alos2/0000022708_001001_ALOS2015976960-140909/");
    const std::string vol = dir + "VOL-ALOS2015976960-140909-FBDR1.5GUA";
    const std::string img = dir + "IMG-HH-ALOS2015976960-140909-FBDR1.5GUA";
    if (!std::ifstream(vol).good() || !std::ifstream(img).good())
        GTEST_SKIP() << "sample absent: " << vol;
    // Fields looked up by caption in the description of id.
    struct Read {
        unsigned id;
        std::vector<unsigned char> bytes = std::vector<unsigned char>(1024);
        BDecodeDataDSC holder;
        const BDecodeDataDSC* d = nullptr;
        Read(unsigned i, const std::string& path, int offset) : id(i) {
            CStructureDescriptionRW rw;
            rw.SetIntelMotorola(1);
            EXPECT_EQ(rw.ReadStructure(path.c_str(), offset, bytes.data(), bytes.size(), id,
                                       "BINARY", "transvert.dll"),
                      1);
            d = CStructureDescriptionRW::FindDescription(id, hTransvertInstance, false, holder);
        }
        DscField f(const char* name) const {
            for (int i = 0; d && i < d->iGetCount(); ++i)
                if (std::string(d->pcGetName(i)) == name) return d->GetField(i);
            ADD_FAILURE() << id << " has no field " << name;
            return DscField{};
        }
        int i(const char* name) const {
            int32_t v = 0;
            std::memcpy(&v, bytes.data() + f(name).offsetR, 4);
            return v;
        }
        std::string s(const char* name) const {
            const DscField x = f(name);
            return std::string(reinterpret_cast<const char*>(bytes.data()) + x.offsetR,
                               static_cast<size_t>(x.length));
        }
    };
    const Read vd(1320, vol, 0);
    EXPECT_EQ(vd.i("Number of file pointer records in volume directory"), 4);
    EXPECT_EQ(vd.s("Logical volume creation date"), "20150320");
    EXPECT_EQ(vd.i("Total number of physical volumes in the logical volume"), 1);
    const Read fp(1321, vol, 360);
    EXPECT_EQ(fp.i("Referenced file number"), 1);
    EXPECT_EQ(fp.s("Referenced file name"), "AL2 SARCSARL    ");
    EXPECT_EQ(fp.i("Number of records in referenced file"), 12);
    EXPECT_EQ(fp.i("Length of the first record, bytes"), 720);
    EXPECT_EQ(fp.i("Maximum record length, bytes"), 728000);
    const Read tx(1324, vol, 1800);
    EXPECT_EQ(tx.s("Product type specifier").substr(0, 18), "PRODUCT:FBDR1.5GUA");
    const Read id(1328, img, 0);
    EXPECT_EQ(id.i("Number of SAR data records"), 13161);
    EXPECT_EQ(id.i("SAR data record length, bytes"), 25932);
    EXPECT_EQ(id.i("Number of bits per sample"), 16);
    EXPECT_EQ(id.i("Number of lines per data set"), 13161);
    EXPECT_EQ(id.i("Number of data groups per line per SAR channel"), 12870);
    EXPECT_EQ(id.i("Maximum data range of pixel"), 65535);
    EXPECT_EQ(id.s("Data type identifier"), "UNSIGNED INTEGER*2          ");
}
