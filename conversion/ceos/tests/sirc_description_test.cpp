// The SIR-C record descriptions: each parses in its form, fits the destination size its
// readers allocate, and reads the fields the SIR-C plug-in uses at their record offsets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CeosDescription.h"
#include "CeosRecordBuffer.h"
#include "RDPFormat.h"
#include "StructureDescriptionRW.h"

namespace {

int DestinationExtent(const BDecodeDataDSC& d, int capacity) {
    int extent = 0;
    for (int i = 0; i < d.iGetCount(); ++i) {
        const DscField f = d.GetField(i);
        const int es = f.type == 1 || f.type == 4 ? 4 : f.type == 2 ? 8 : f.length;
        const int reps = d.bVariable() && f.loop ? (f.offsetNR ? capacity : 1) : 1;
        const int n = f.number > 0 ? f.number : 1;
        const int last = f.offsetR + (reps - 1) * f.offsetNR +
                         (d.bVariable() && f.loop ? n * es : (n - 1) * f.offsetNR + es);
        extent = std::max(extent, last);
    }
    return extent;
}

}  // namespace

TEST(SircDescriptions, ParseInTheirFormsAndFitTheirDestinations) {
    struct Case {
        unsigned id;
        bool variable;
        int destination;  // bytes the readers allocate
        int record;       // described record length of the fixed forms
        int capacity;     // repetitions that must fit (variable forms)
    };
    const Case cases[] = {
        {1339, true, 416, 0, 1},    {1340, true, 2568, 0, 32},    {1342, true, 2356, 0, 2},
        {1343, false, 236, 464, 1}, {1344, false, 1456, 2016, 1}, {1345, false, 701, 1312, 1},
        {1346, false, 612, 720, 1}, {1347, false, 920, 1620, 1},  {1348, true, 1030, 0, 18},
        {1349, true, 92, 0, 1},     {1350, true, 2192, 0, 176},   {1351, false, 100, 144, 1},
        {1352, true, 116, 0, 8},
    };
    for (const Case& c : cases) {
        const BDecodeDataDSC* d = nullptr;
        ASSERT_EQ(GetDecodedDSC(c.id, hTransvertInstance, &d, c.variable ? 1 : 0), 0) << c.id;
        EXPECT_LE(DestinationExtent(*d, c.capacity), c.destination) << c.id;
        if (!c.variable) {
            CStructureDescriptionRW rw;
            EXPECT_EQ(rw.GetSourceLength(c.id, hTransvertInstance), c.record) << c.id;
        }
    }
}

// A record of length bytes, blank, with its header and the texts at their offsets.
std::vector<uint8_t> Record(size_t length,
                            std::initializer_list<std::pair<size_t, std::string>> fields) {
    std::vector<uint8_t> r(length, ' ');
    const uint32_t be[3] = {0x01000000u, 0, 0};
    std::memcpy(r.data(), be, 4);
    r[8] = static_cast<uint8_t>(length >> 24), r[9] = static_cast<uint8_t>(length >> 16);
    r[10] = static_cast<uint8_t>(length >> 8), r[11] = static_cast<uint8_t>(length);
    for (const auto& [at, text] : fields) std::memcpy(r.data() + at, text.data(), text.size());
    return r;
}

TEST(SircDescriptions, SummaryAndDescriptorFieldsAtTheirOffsets) {
    const auto dss = Record(2016, {{68, "1994-04-12 10:11:12.500"},
                                   {180, "  6378.137000000"},
                                   {196, "  6356.752000000"},
                                   {476, "   -90.0"},
                                   {1110, "MULTI-LOOK COMPLEX              "},
                                   {1702, "        12.50000"}});
    RDPMemorySource src(dss);
    CeosRecordBuffer r(1344, 1456);
    ASSERT_TRUE(r.Read(src, 0, 1));
    EXPECT_EQ(r.Text("Scene GMT center time", 23), "1994-04-12 10:11:12.500");
    EXPECT_DOUBLE_EQ(r.Real("Ellipsoid semimajor, km"), 6378.137);
    EXPECT_DOUBLE_EQ(r.Real("Ellipsoid semiminor, km"), 6356.752);
    EXPECT_DOUBLE_EQ(r.Real("Left/right looking flag"), -90.0);
    EXPECT_DOUBLE_EQ(r.Real("Pixel spacing, meters"), 12.5);
    EXPECT_EQ(r.Text("Product type specifier", 18), "MULTI-LOOK COMPLEX");

    const auto fd = Record(720, {{180, "     1"}, {228, "     4"}, {336, "     1"}});
    RDPMemorySource fds(fd);
    CeosRecordBuffer f(1346, 612);
    ASSERT_TRUE(f.Read(fds, 0, 1));
    EXPECT_EQ(f.Int("Number of data set summary records"), 1);
    EXPECT_EQ(f.Int("Number of radiometric data records"), 4);
    EXPECT_EQ(f.Int("Number of calibration records"), 1);
}

TEST(SircDescriptions, PlatformPointsRepeatByTheirCount) {
    std::vector<std::pair<size_t, std::string>> fields = {{140, "   2"}, {144, "1994"}};
    for (int k = 0; k < 2; ++k)
        for (int c = 0; c < 6; ++c) {
            char v[23];
            std::snprintf(v, sizeof v, "%22.6f", 1000.0 * (k + 1) + c);
            fields.push_back({386 + 132 * k + 22 * c, v});
        }
    std::vector<uint8_t> rec(386 + 2 * 132, ' ');
    const size_t length = rec.size();
    rec[3] = 1;
    rec[8] = static_cast<uint8_t>(length >> 24), rec[9] = static_cast<uint8_t>(length >> 16);
    rec[10] = static_cast<uint8_t>(length >> 8), rec[11] = static_cast<uint8_t>(length);
    for (const auto& [at, text] : fields) std::memcpy(rec.data() + at, text.data(), text.size());
    RDPMemorySource src(rec);
    CeosRecordBuffer p(1348, 1774, true);
    EXPECT_EQ(p.ReadVariable(src, 0, 1), static_cast<int>(length));
    EXPECT_EQ(p.Int("Number of data points"), 2);
    EXPECT_DOUBLE_EQ(p.Real("Data point position x, km", 0), 1000.0);
    EXPECT_DOUBLE_EQ(p.Real("Data point velocity z, km/sec", 0), 1005.0);
    EXPECT_DOUBLE_EQ(p.Real("Data point position y, km", 1), 2001.0);
    EXPECT_DOUBLE_EQ(p.Real("Data point velocity x, km/sec", 2), 0.0);  // no third point
}
