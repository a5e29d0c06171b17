// Recognition, file tests, leader and trailer chains, the image size and the line index of
// Condor products written as small fixtures.
#include <gtest/gtest.h>

#include <cmath>

#include "CondorClass.h"
#include "RDPFormat.h"
#include "ResourceStrings.h"
#include "condor_fixture.h"

namespace {

using namespace condorfix;

// An optional scene prefix and surrounding blanks are accepted, but the case of the letters and
// the full product code matter. SGD and SCD share type 2. An unknown name gives -1 and leaves both
// the pixel type and the pixel size at 1.
TEST(CondorRecords, ProductNamesAndTheirTypes) {
    TempDir dir;
    const struct {
        const char* name;
        int type, pixelType, bytes;
    } cases[] = {
        {"14F133-1-SAR-RAW", 0, 12, 1}, {"1-SAR-RAW", 0, 12, 1},
        {"14F133-1-SAR-SLC", 1, 14, 4}, {"1-SAR-SLC", 1, 14, 4},
        {"1-SAR-SGD", 2, 3, 2},         {" 1-SAR-SGD   ", 2, 3, 2},
        {"14F133-1-SAR-SCD", 2, 3, 2},  {"14f133-1-sar-slc", -1, 1, 1},
        {"1-SAR-SGF", -1, 1, 1},        {"SAR-1A", -1, 1, 1},
        {"1-SAR-SL", -1, 1, 1},
    };
    for (const auto& c : cases) {
        Image im = SlcImage(true);
        im.name = c.name;
        const std::string path = Write(dir, "img.001", ImageBytes(im));
        CCondorClass r;
        EXPECT_EQ(r.GetProductType(path.c_str()), c.type) << c.name;
        EXPECT_EQ(r.GetType(), c.pixelType) << c.name;
        EXPECT_EQ(r.GetPixelSize(), c.bytes) << c.name;
    }
    // A file shorter than its descriptor's record length, and a missing file.
    Bytes cut = ImageBytes(SlcImage(true));
    // The descriptor alone takes 16252 bytes, so this cut falls inside it.
    cut.resize(16000);
    CCondorClass r;
    EXPECT_EQ(r.GetProductType(Write(dir, "cut.001", cut).c_str()), -1);
    EXPECT_EQ(r.GetProductType(dir.File("none.001").c_str()), -1);
}

// The three tests look at the first record's number and length in either byte order. The leader
// test wants a length of 720, while the trailer and volume directory tests also take 360.
TEST(CondorRecords, FileTests) {
    TempDir dir;
    // Just the record number at byte 0 and the length at byte 8 are set, in little-endian order;
    // the rest stays blank.
    Bytes le(720, ' ');
    PutLE32(le, 0, 1);
    PutLE32(le, 8, 720);
    Bytes shortLength = Record(1, 360);
    Bytes second = Record(2, 720);
    const struct {
        Bytes bytes;
        int leader, trailer;
    } cases[] = {{Record(1, 720), 1, 1},
                 {le, 1, 1},
                 {shortLength, 0, 1},
                 {second, 0, 0},
                 {Bytes(8, 0), 0, 0}};
    int n = 0;
    for (const auto& c : cases) {
        // The counter is raised while the name is built, so a failure message shows the case
        // number counted from 1, although the file name counts from 0.
        const std::string p = Write(dir, "f" + std::to_string(n++), c.bytes);
        CCondorClass r;
        EXPECT_EQ(r.TestLeaderFile(p.c_str()), c.leader) << n;
        EXPECT_EQ(r.TestTrailerFile(p.c_str()), c.trailer) << n;
        EXPECT_EQ(r.TestVdfFile(p.c_str()), c.trailer) << n;
    }
    CCondorClass r;
    EXPECT_EQ(r.TestLeaderFile(dir.File("missing").c_str()), 0);
}

// With no leader or trailer, the size comes from the image file itself, and the byte order is
// recognised from it too. The order is reported as 1 for big-endian and 0 for little-endian.
TEST(CondorRecords, SizeFromTheImageAloneInBothByteOrders) {
    TempDir dir;
    for (const bool big : {true, false}) {
        const std::string path = Write(dir, "img.001", ImageBytes(SlcImage(big)));
        CCondorClass r;
        ASSERT_EQ(r.GetProductType(path.c_str()), 1);
        ASSERT_EQ(r.ReadFileDimentions(path.c_str(), nullptr, "", "", 1), 1) << big;
        EXPECT_EQ(r.GetWidth(), 3);
        EXPECT_EQ(r.GetHeight(), 3);
        EXPECT_EQ(r.GetIntelMotorola(), big ? 1 : 0);
    }
    // A first line record not numbered 2.
    Image im = SlcImage(true);
    // The descriptor is record 1, so the first line has to be 2; with 3 the size is refused.
    im.lines[0].sequence = 3;
    CCondorClass r;
    EXPECT_EQ(
        r.ReadFileDimentions(Write(dir, "bad.001", ImageBytes(im)).c_str(), nullptr, "", "", 1), 0);
}

// Follows a leader from record to record by the length stored in each one, then reads values from
// the summary, the processing, the position and the attitude records. A step of the wrong length
// would show in the records behind it.
TEST(CondorRecords, LeaderRecordsAreFoundByTheirOwnLengths) {
    TempDir dir;
    Leader l;
    l.antennaAngle = -12.5;
    const std::string image = Write(dir, "img.001", ImageBytes(SlcImage(true)));
    const std::string lea = Write(dir, "LEA_01.001", LeaderBytes(l, true));
    const std::string tra = Write(dir, "TRA_01.001", TrailerBytes(l));
    CCondorClass r;
    ASSERT_EQ(r.GetProductType(image.c_str()), 1);
    ASSERT_EQ(r.ReadFileDimentions(image.c_str(), nullptr, lea.c_str(), tra.c_str(), 1), 1);
    EXPECT_DOUBLE_EQ(r.Dss().Real(condordss::kSemiMajor), 6378.137);
    EXPECT_DOUBLE_EQ(r.Dss().heightM, 150.0);
    EXPECT_DOUBLE_EQ(r.Dpp().Prf(), 2000.0);
    const PlatformPositionParamCondor p = r.getPlatformPosition();
    EXPECT_EQ(p.Points(), 3);
    EXPECT_EQ(p.Year(), 2015);
    EXPECT_EQ(p.Month(), 4);
    EXPECT_EQ(p.Day(), 10);
    EXPECT_DOUBLE_EQ(p.SecondsOfDay(), 3540);
    // The first index is the point and the second the axis. The values are as recorded, in metres
    // and mm/s; the change to kilometres happens when the geocoding tag is written.
    EXPECT_DOUBLE_EQ(p.Position(0, 0), 7.0e6);
    EXPECT_DOUBLE_EQ(p.Velocity(0, 1), 7.5e6);
    // Searching backwards from position 0 can match just at the start, so this checks the
    // beginning of the text and lets padding follow.
    EXPECT_EQ(p.ReferenceSystem().rfind("EARTH FIXED REFERENCE SYSTEM", 0), 0u);
    // The attitude follows the 8960-byte position record, not its described 2492 bytes.
    EXPECT_DOUBLE_EQ(r.Attitude().antennaAngle, -12.5);
}

TEST(CondorRecords, ChainsThatAreNotUsed) {
    TempDir dir;
    Leader l;
    const std::string image = Write(dir, "img.001", ImageBytes(SlcImage(true)));
    // A leader of one record is not used; a trailer of one record is.
    Leader withDss = l;
    // A descriptor alone as leader, against a descriptor followed by a summary as trailer. The
    // semi-major axis read back can therefore have come from the trailer alone, and no orbit
    // points are known.
    Bytes one = DescriptorRecord(1, withDss, true);
    Bytes trailer = DescriptorRecord(1, withDss, false);
    Bytes dss = DssRecord(2, l);
    trailer.insert(trailer.end(), dss.begin(), dss.end());
    CCondorClass r;
    ASSERT_EQ(r.ReadFileDimentions(image.c_str(), nullptr, Write(dir, "lea1", one).c_str(),
                                   Write(dir, "tra", trailer).c_str(), 1),
              1);
    EXPECT_DOUBLE_EQ(r.Dss().Real(condordss::kSemiMajor), 6378.137);  // from the trailer
    EXPECT_EQ(r.getPlatformPosition().Points(), 0);

    // A chain whose first length runs past the end, and one whose third record does.
    Bytes past = Record(1, 720);
    // The length field at byte 8 claims 99999 bytes in a file of 720, so nothing after it can be
    // reached and the summary stays at zero. The size of the image is still read, since it does
    // not depend on the leader.
    PutBE32(past, 8, 99999);
    Bytes overrun = LeaderBytes(l, true);
    overrun.resize(overrun.size() - 100);
    CCondorClass q;
    ASSERT_EQ(q.ReadFileDimentions(image.c_str(), nullptr, Write(dir, "past", past).c_str(), "", 1),
              1);
    EXPECT_EQ(q.Dss().Real(condordss::kSemiMajor), 0.0);
    ASSERT_EQ(
        q.ReadFileDimentions(image.c_str(), nullptr, Write(dir, "over", overrun).c_str(), "", 1),
        1);
    // The whole records before the cut are still read.
    EXPECT_DOUBLE_EQ(q.Dss().Real(condordss::kSemiMajor), 6378.137);
    EXPECT_EQ(q.getPlatformPosition().Points(), 3);
}

// Indexing walks the line records once and keeps their offsets, the sequence range, the corner
// coordinates and the times of the first and last line. Changing the last line's latitude and time
// shows that the final values come from that line.
TEST(CondorRecords, LineIndexInBothByteOrders) {
    TempDir dir;
    for (const bool big : {true, false}) {
        Image im = SlcImage(big);
        // Coordinates are stored as whole millionths of a degree, so 56123456 reads as 56.123456.
        im.lines[2].lat[2] = 56123456;
        im.lines[2].msOfDay = 3601500;
        const std::string path = Write(dir, "img.001", ImageBytes(im));
        CCondorClass r;
        ASSERT_EQ(r.GetProductType(path.c_str()), 1);
        ASSERT_EQ(r.ReadFileDimentions(path.c_str(), nullptr, "", "", 1), 1);
        RDPFileSource src(path);
        CCondorClass::LineIndex index;
        ASSERT_EQ(r.IndexFile(src, nullptr, index), 1);
        ASSERT_EQ(index.offsets.size(), 3u);
        EXPECT_EQ(index.offsets[1], 16252 + 192 + 12);
        // Sequences run from 2 to 4, so the difference is 2, one less than the number of lines.
        // The last pixel is an index as well, 2 for a width of 3.
        EXPECT_EQ(index.firstSequence, 2);
        EXPECT_EQ(index.lastMinusFirst, 2);
        EXPECT_EQ(index.lastPixel, 2);
        ASSERT_EQ(r.RowCoordinates().size() * sizeof(double) + 12, 156u);
        // A row holds six doubles with the latitudes in front, so row 2 starts at 2 x 6 = 12 and
        // its last-pixel latitude is at 14. Three such rows take 144 bytes, and the 12-byte head
        // makes the 156 above.
        EXPECT_DOUBLE_EQ(r.RowCoordinates()[12 + 2], 56.123456);
        EXPECT_DOUBLE_EQ(r.Corners()[6], 56.123456);  // last line, last pixel latitude
        EXPECT_DOUBLE_EQ(r.FirstSlantRange(), 600000);
        // 2015, day 100 (10 April), 3600 s: day 1 is 1 January 1900, 1900 no leap year.
        EXPECT_EQ(r.FirstLineTime().m_iDay, 42103);
        EXPECT_DOUBLE_EQ(r.FirstLineTime().m_dSec, 3600.0);
        EXPECT_DOUBLE_EQ(r.LastLineTime().m_dSec, 3601.5);
    }
}

// The size read passes for each of these files, since their descriptor and first line are intact.
// The damage is met during the walk, which must stop with 0 and a message.
TEST(CondorRecords, LineIndexRefusesWhatItCannotHold) {
    TempDir dir;
    const struct {
        const char* what;
        int extra;        // line records more than announced
        int longLine;     // a record length beyond the line buffer
        int shortLength;  // a record length below its prefix
        int cut;          // bytes cut off the end
    } cases[] = {{"more records", 1, 0, 0, 0},
                 {"long record", 0, 1, 0, 0},
                 {"short length", 0, 0, 1, 0},
                 {"cut prefix", 0, 0, 0, 100}};
    for (const auto& c : cases) {
        Image im = SlcImage(true);
        im.announced = 3;
        if (c.extra) im.lines.push_back(im.lines.back());
        Bytes b = ImageBytes(im);
        const size_t second = 16252 + 192 + 12;
        // Both length changes go into the second line record, so the walk has already taken one
        // good record when it meets them. A length of 100 is below the 192-byte prefix.
        if (c.longLine) PutBE32(b, second + 8, 600193 + 192);
        if (c.shortLength) PutBE32(b, second + 8, 100);
        // Removes the last record's 12 sample bytes and then 100 bytes of its prefix, leaving 92
        // of 192.
        if (c.cut) b.resize(b.size() - 12 - c.cut);
        const std::string path = Write(dir, "img.001", b);
        CCondorClass r;
        ASSERT_EQ(r.GetProductType(path.c_str()), 1);
        ASSERT_EQ(r.ReadFileDimentions(path.c_str(), nullptr, "", "", 1), 1) << c.what;
        RDPFileSource src(path);
        CCondorClass::LineIndex index;
        TakeLastConsoleMessage();
        EXPECT_EQ(r.IndexFile(src, nullptr, index), 0) << c.what;
        EXPECT_STREQ(TakeLastConsoleMessage().GetString(), "Error data read !") << c.what;
    }
}

// Fields are taken from the highest bit downwards and may cross bytes; the widths 3 + 5 + 4 + 12
// use up the 24 bits. A field flagged as signed is sign and magnitude, not two's complement, so
// 101 reads as -1 and not as -3.
TEST(CondorRecords, BitFieldsAndBits) {
    const unsigned char bits[3] = {0xB5, 0x80, 0xFF};  // 1011 0101 1000 0000 1111 1111
    const unsigned char widths[4] = {3, 5, 4, 12};
    const int signs[4] = {1, 0, 1, 0};
    int64_t v[4] = {};
    CCondorClass::ReadBuffer(bits, v, widths, signs, nullptr, 4);
    EXPECT_EQ(v[0], -1);     // 101: sign set, magnitude 1
    EXPECT_EQ(v[1], 0x15);   // 10101
    EXPECT_EQ(v[2], 0);      // 1000: minus zero
    EXPECT_EQ(v[3], 0x0FF);  // 0000 1111 1111
    unsigned char out[8];
    // The last argument picks the order of the bits: 0 puts the lowest bit first, 1 the highest.
    // The value 0x83 is 1000 0011, which reads differently in the two directions, so a mix-up
    // would show.
    CCondorClass::DecToBinary(0x81 | 0x02, out, 0);
    EXPECT_EQ(std::vector<unsigned char>(out, out + 8),
              (std::vector<unsigned char>{1, 1, 0, 0, 0, 0, 0, 1}));
    CCondorClass::DecToBinary(0x83, out, 1);
    EXPECT_EQ(std::vector<unsigned char>(out, out + 8),
              (std::vector<unsigned char>{1, 0, 0, 0, 0, 0, 1, 1}));
}

}  // namespace

namespace {

// The day number counts from 1 January 1900 as day 1, so with the year taken as 1900, day 5 of the
// year is simply day 5. The index still succeeds.
TEST(CondorRecords, ImplausibleLineYearCountsAs1900) {
    TempDir dir;
    Image im = SlcImage(true);
    im.lines[0].year = 1 << 30;
    im.lines[0].dayOfYear = 5;
    const std::string path = Write(dir, "img.001", ImageBytes(im));
    CCondorClass r;
    ASSERT_EQ(r.GetProductType(path.c_str()), 1);
    ASSERT_EQ(r.ReadFileDimentions(path.c_str(), nullptr, "", "", 1), 1);
    RDPFileSource src(path);
    CCondorClass::LineIndex index;
    ASSERT_EQ(r.IndexFile(src, nullptr, index), 1);
    EXPECT_EQ(r.FirstLineTime().m_iDay, 5);
}

}  // namespace
