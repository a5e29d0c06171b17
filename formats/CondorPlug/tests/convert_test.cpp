// Conversion of small Condor products into internal raster files: samples, windows, raw
// lines placed by their sequence numbers, and the tags written.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "CondorClass.h"
#include "FileLayer.h"
#include "GeoReferenceData.h"
#include "GeocodData.h"
#include "RDPTagFunctions.h"
#include "ResourceStrings.h"
#include "condor_fixture.h"

namespace {

using namespace condorfix;

// Builds a request that starts from the reset state and carries the three paths, so a test that
// wants a window or an image size sets those fields on the result afterwards. A leader or trailer
// left out goes in as an empty path.
CEOSImportStruct Whole(const std::string& image, const std::string& leader = "",
                       const std::string& trailer = "") {
    CEOSImportStruct r;
    ResetCEOSImportStruct(r);
    r.m_ImageFile = image.c_str();
    r.m_LeaderFile = leader.c_str();
    r.m_TrailerFile = trailer.c_str();
    return r;
}

// The image path travels twice, as the first argument and inside r, so callers build r from the
// same path they pass here. The tests read 1 as success and 0 as failure.
int Convert(CCondorClass& c, const std::string& image, const std::string& out,
            const CEOSImportStruct& r) {
    return c.WriteCondorToRDP(image.c_str(), nullptr, out.c_str(), nullptr, r, {}, nullptr);
}

// Row y of the output as bytes.
std::vector<unsigned char> Row(const std::string& path, int y) {
    // The layer is opened and closed within the call, so a test may read rows of one output in
    // whatever order it likes. The buffer is width times pixel size: three complex 16-bit samples
    // give 3 x 4 = 12 bytes.
    CFileLayer layer;
    EXPECT_TRUE(layer.Open(path.c_str(), 0, 0, 0));
    std::vector<unsigned char> row(static_cast<size_t>(layer.Width()) * layer.PixelSize());
    EXPECT_TRUE(layer.ReadRow(row.data(), 0, y, layer.Width()));
    layer.Close();
    return row;
}

// T has to match the stored tag byte for byte, its 8-byte head included, because the size is
// compared exactly before the bytes are copied over t. EXPECT is used since the ASSERT macros need
// a function returning void; after a size mismatch the read still goes ahead and the test is
// marked failed.
template <class T>
T Tag(const std::string& path, int id) {
    T t{};
    EXPECT_EQ(GetSizeTag(path.c_str(), 0, id), static_cast<int>(sizeof t)) << id;
    GetTag(path.c_str(), 0, id, sizeof t, &t);
    return t;
}

// The offset counts bytes, not samples, and memcpy avoids reading an int16_t through a byte
// pointer. The value is taken in the byte order of the machine.
int16_t I16(const std::vector<unsigned char>& b, size_t at) {
    int16_t v;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}

TEST(CondorConvert, SlcSamplesInBothByteOrdersOfThePrefixes) {
    TempDir dir;
    for (const bool big : {true, false}) {
        const std::string image = Write(dir, "img.001", ImageBytes(SlcImage(big)));
        const std::string out = dir.File(big ? "be.rdp" : "le.rdp");
        CCondorClass c;
        ASSERT_EQ(Convert(c, image, out, Whole(image)), 1) << big;
        for (int i = 0; i < 3; ++i) {
            const auto row = Row(out, i);
            // Asserted before the samples are read, because the loop below reaches byte 4 * 2 + 2
            // + 1 = 11 and would run past a shorter row.
            ASSERT_EQ(row.size(), 12u);
            for (int j = 0; j < 3; ++j) {
                EXPECT_EQ(I16(row, 4 * j), 256 * i + j) << i << j;
                EXPECT_EQ(I16(row, 4 * j + 2), -(256 * i + j));
            }
        }
    }
}

// Four big-endian 16-bit samples a line are cut to a window starting at (1, 1). The request asks
// for more than the image has in both directions, so the test pins the clipping as well as the
// sample order.
TEST(CondorConvert, DetectedSamplesAndAClippedWindow) {
    TempDir dir;
    Image im;
    im.name = "1-SAR-SGD";
    im.format = 2;
    im.pixels = 4;
    // Line records are numbered from 2 because the file descriptor is record 1. The last byte of a
    // line carries its index, which later tells which source line a row came from.
    for (int i = 0; i < 3; ++i)
        im.lines.push_back(
            {2 + i, {0x01, 0x02, 0x03, 0x04, 0xFF, 0xFE, 0x00, static_cast<unsigned char>(i)}});
    const std::string image = Write(dir, "img.001", ImageBytes(im));
    CEOSImportStruct r = Whole(image);
    r.m_Subset = 1;
    r.m_SubsetLeft = 1;
    r.m_SubsetTop = 1;
    r.m_SubsetWidth = 2000;  // clipped to the image
    r.m_SubsetHeight = -5;   // its magnitude, clipped
    // The size of the full image, not of the window; the window tag checked below reports 4 and 3
    // next to the offsets.
    r.m_Width = 4;
    r.m_Height = 3;
    const std::string out = dir.File("sgd.rdp");
    CCondorClass c;
    ASSERT_EQ(Convert(c, image, out, r), 1);
    CFileLayer layer;
    ASSERT_TRUE(layer.Open(out.c_str(), 0, 0, 0));
    // Width is 4 - 1 = 3 after clipping 2000, and height is 3 - 1 = 2 after turning -5 into 5 and
    // clipping that.
    EXPECT_EQ(layer.Width(), 3);
    EXPECT_EQ(layer.Height(), 2);
    EXPECT_EQ(layer.GetType(), 3);
    layer.Close();
    const auto row = Row(out, 1);  // line 2
    uint16_t v[3];
    std::memcpy(v, row.data(), 6);
    EXPECT_EQ(v[0], 0x0304);
    EXPECT_EQ(v[1], 0xFFFE);
    EXPECT_EQ(v[2], 0x0002);
    // Window and transform of the window.
    const auto w = Tag<std::array<int32_t, 6>>(out, 303);
    // Elements 0 and 1 are the 8-byte head of the tag, so the contents begin at index 2.
    EXPECT_EQ(w[2], 4);
    EXPECT_EQ(w[3], 3);
    EXPECT_EQ(w[4], 1);
    EXPECT_EQ(w[5], 1);
    const auto t = Tag<std::array<double, 7>>(out, 308);  // head as one double, then a11..b2
    // The shift takes image coordinates to window coordinates: column 1 of the image becomes 1 - 1
    // = 0 in the output.
    EXPECT_DOUBLE_EQ(t[5], -1);
    EXPECT_DOUBLE_EQ(t[6], -1);
}

// A raw line lands on the row given by its sequence number less 2, not by its place in the file.
// Records 2, 3, 6 and 157 go to rows 0, 1, 4 and 155, which makes 157 - 2 + 1 = 156 rows out of
// four records.
TEST(CondorConvert, RawSamplesAndLinesPlacedBySequence) {
    TempDir dir;
    // Lines 0, 1, then records 2 and 3 missing, then a line 4; a gap of 150 lines, line 155.
    for (const bool big : {true, false}) {
        const std::string image = Write(dir, "raw.001", ImageBytes(RawImage(big, {2, 3, 6, 157})));
        const std::string out = dir.File("raw.rdp");
        CCondorClass c;
        ASSERT_EQ(Convert(c, image, out, Whole(image)), 1) << big;
        CFileLayer layer;
        ASSERT_TRUE(layer.Open(out.c_str(), 0, 0, 0));
        EXPECT_EQ(layer.Height(), 156);
        EXPECT_EQ(layer.Width(), 4);
        EXPECT_EQ(layer.GetType(), 12);
        layer.Close();
        // A raw byte holds two 4-bit values, the high one first, and each is stored as a signed
        // byte after subtracting 7. So 0x78 gives 7 - 7 = 0 and 8 - 7 = 1, and 0x00 gives -7
        // twice, which is 0xF9 as a byte.
        const std::vector<unsigned char> first = {0xF9, 0xF9, 8, 8, 0, 1, 0xF9, 0xF9};
        EXPECT_EQ(Row(out, 0), first);  // 0x00 -> (-7, -7), 0xFF -> (8, 8), 0x78 -> (0, 1)
        EXPECT_EQ(Row(out, 1)[6], 0xF9);
        EXPECT_EQ(Row(out, 1)[7], 0xFA);  // sample 1 of record 1: (-7, -6)
        // Rows without a record are filled with zero bytes, the value (0, 0). That differs from a
        // recorded 0x00 sample, which would show as 0xF9 0xF9.
        EXPECT_EQ(Row(out, 2), std::vector<unsigned char>(8, 0));
        EXPECT_EQ(Row(out, 3), std::vector<unsigned char>(8, 0));
        EXPECT_EQ(Row(out, 4)[7], 0xFB);  // record 2 lands on its own row
        // Row 100 lies inside the long gap of rows 5 to 154. The gap is wide enough to show that
        // filling does not stop after a few rows.
        EXPECT_EQ(Row(out, 100), std::vector<unsigned char>(8, 0));
        EXPECT_EQ(Row(out, 155)[7], 0xFC);
    }
}

TEST(CondorConvert, RawWindowBelowAGap) {
    TempDir dir;
    const std::string image = Write(dir, "raw.001", ImageBytes(RawImage(true, {2, 3, 6, 7})));
    CEOSImportStruct r = Whole(image);
    r.m_SubsetTop = 3;
    r.m_SubsetHeight = 2;
    const std::string out = dir.File("w.rdp");
    CCondorClass c;
    ASSERT_EQ(Convert(c, image, out, r), 1);
    EXPECT_EQ(Row(out, 0), std::vector<unsigned char>(8, 0));  // line 3: missing
    EXPECT_EQ(Row(out, 1)[7], 0xFB);                           // line 4: record 2
}

// One reader object goes through three failing conversions in turn, so a failure must not disturb
// the next call. The two cases with an output name also check that no file of that name stays
// behind.
TEST(CondorConvert, FailuresLeaveNoOutput) {
    TempDir dir;
    const std::string image = Write(dir, "img.001", ImageBytes(SlcImage(true)));
    CCondorClass c;
    EXPECT_EQ(Convert(c, image, "", Whole(image)), 0);
    // An unreadable size: a first line record numbered 5.
    Image bad = SlcImage(true);
    bad.lines[0].sequence = 5;
    const std::string badPath = Write(dir, "bad.001", ImageBytes(bad));
    // Drops a message left by earlier work, so that the text compared next belongs to this
    // conversion.
    TakeLastConsoleMessage();
    EXPECT_EQ(Convert(c, badPath, dir.File("bad.rdp"), Whole(badPath)), 0);
    EXPECT_STREQ(TakeLastConsoleMessage().GetString(), "Unable read input file parameters !");
    EXPECT_FALSE(std::filesystem::exists(dir.File("bad.rdp")));
    // A line record beyond the line buffer.
    Bytes longLine = ImageBytes(SlcImage(true));
    // The first line record begins right after the 16252-byte descriptor, and its length field
    // sits 8 bytes into the record as a big-endian number.
    PutBE32(longLine, 16252 + 8, 700000);
    const std::string longPath = Write(dir, "long.001", longLine);
    EXPECT_EQ(Convert(c, longPath, dir.File("long.rdp"), Whole(longPath)), 0);
    EXPECT_STREQ(TakeLastConsoleMessage().GetString(), "Error data read !");
    EXPECT_FALSE(std::filesystem::exists(dir.File("long.rdp")));
}

// The geocoding tag as stored: an 8-byte head, then the structure. The two int32_t fields fill
// those 8 bytes exactly, so d begins at offset 8 without padding, and Tag compares the whole size.
struct Geo {
    int32_t length, copy;
    Geocod_Data_Struct d;
};

TEST(CondorTags, ProductDatumOrbitAndGeocoding) {
    TempDir dir;
    Leader l;
    // The two terms are scaled differently on the way to the tag: the constant 1.0 becomes 1.0e-3,
    // metres to kilometres, while the linear term 2.0 is a ratio and stays 2.0.
    l.srgr[0] = 1.0;
    l.srgr[1] = 2.0;
    const std::string image = Write(dir, "img.001", ImageBytes(SlcImage(true)));
    const std::string lea = Write(dir, "LEA_01.001", LeaderBytes(l, true));
    const std::string out = dir.File("slc.rdp");
    CCondorClass c;
    ASSERT_EQ(Convert(c, image, out, Whole(image, lea)), 1);

    // Mirrors the tag's bytes: 8 + 50 + 50 + 10 + 50 = 168, a multiple of 4, so the compiler adds
    // no padding and the size check in Tag can hold.
    struct Product {
        int32_t length, copy;
        char type[50], platform[50], level[10], name[50];
    };
    const auto p = Tag<Product>(out, 307);
    EXPECT_STREQ(p.type, "Image");
    EXPECT_STREQ(p.platform, "Condor");
    EXPECT_STREQ(p.level, "1A");
    EXPECT_STREQ(p.name, "SLC");

    // Datum: the summary's gravitational terms are no shifts.
    const auto datum = Tag<std::array<unsigned char, 136>>(out, 1001);
    // The six shifts are the last 12 bytes of the 136-byte tag, starting at byte 124.
    int16_t shifts[6];
    std::memcpy(shifts, datum.data() + 136 - 12, sizeof shifts);
    for (int16_t s : shifts) EXPECT_EQ(s, 0);

    // Orbit points: 8 + 48 n, values as the record holds them.
    ASSERT_EQ(GetSizeTag(out.c_str(), 0, 306), 8 + 48 * 3);
    // One double stands for the 8-byte head, then three points of six doubles follow, position
    // before velocity. Index 1 is the first x and index 5 the first y velocity.
    std::vector<double> pts(1 + 18);
    GetTag(out.c_str(), 0, 306, 8 + 48 * 3, pts.data());
    EXPECT_DOUBLE_EQ(pts[1], 7.0e6);
    EXPECT_DOUBLE_EQ(pts[1 + 4], 7.5e6);

    const Geo g = Tag<Geo>(out, 309);
    EXPECT_EQ(g.d.image_start_day, 42103);
    EXPECT_DOUBLE_EQ(g.d.image_start_sec, 3600);
    EXPECT_DOUBLE_EQ(g.d.image_duration, 1.0);
    EXPECT_DOUBLE_EQ(g.d.line_rate, 2000);
    EXPECT_DOUBLE_EQ(g.d.wave_length, 0.0314);
    EXPECT_EQ(g.d.sensor_look_side, 1);  // antenna angle 30
    EXPECT_DOUBLE_EQ(g.d.range_line_spacing, 0.003);
    EXPECT_DOUBLE_EQ(g.d.range_pixel_spacing, 0.002);
    EXPECT_EQ(g.d.flag_gnd_projection, 0);
    EXPECT_DOUBLE_EQ(g.d.gnd2slt_coeffs[0], 1.0e-3);
    EXPECT_DOUBLE_EQ(g.d.gnd2slt_coeffs[1], 2.0);
    EXPECT_EQ(g.d.time_dir_pixels, 1);
    // The line prefix gives the first slant range as 600000 m; the tag holds kilometres.
    EXPECT_DOUBLE_EQ(g.d.near_slant_range, 600.0);
    EXPECT_EQ(g.d.orbit_start_day, 42103);
    EXPECT_DOUBLE_EQ(g.d.orbit_start_sec, 3540);
    EXPECT_EQ(g.d.num_orbit_points, 3);
    EXPECT_EQ(g.d.coord_sistem, 2);
    EXPECT_DOUBLE_EQ(g.d.target_height, 0.15);
    // The point at 3600 s (the second) is nearest the first line; km and km/s.
    EXPECT_DOUBLE_EQ(g.d.st1_efemerid.time, 42102 * 86400.0 + 3600);
    // The point's time counts seconds from the start of day 1, hence 42103 - 1 full days.
    // Comparing the length in the x-y plane leaves the check independent of a turn about the z
    // axis. The record's 7.0e6 m becomes 7000 km, and its 7.5e6 mm/s becomes 7.5 km/s.
    EXPECT_NEAR(std::hypot(g.d.st1_efemerid.x, g.d.st1_efemerid.y), 7000.0, 1e-6);
    EXPECT_NEAR(std::hypot(g.d.st1_efemerid.vx, g.d.st1_efemerid.vy), 7.5, 1e-9);

    // Whole records behind an 8-byte head.
    EXPECT_EQ(GetSizeTag(out.c_str(), 0, 342), 3116);
    EXPECT_EQ(GetSizeTag(out.c_str(), 0, 317), 7558);
    EXPECT_EQ(GetSizeTag(out.c_str(), 0, 311), 620);
    EXPECT_EQ(GetSizeTag(out.c_str(), 0, 315), 8508);
    // Here the head is 12 bytes, followed by six doubles for each of the three lines, the layout
    // that the scene geo-reference also hands out as its table.
    ASSERT_EQ(GetSizeTag(out.c_str(), 0, 321), 12 + 48 * 3);
}

// The datum comes from the data set summary; a leader that gives no Earth ellipsoid
// (none, empty, unreadable, a summary of zeros or of metres) gets WGS 84's with a warning.
TEST(CondorTags, DatumFromTheSummaryOrWgs84WithAWarning) {
    TempDir dir;
    const std::string image = Write(dir, "img.001", ImageBytes(SlcImage(true)));
    // The summary holds semi-axes in kilometres and the tag wants the inverse flattening, a / (a -
    // b). Here 6378.245 / 21.381981 gives about 298.300003, which is why the comparison below
    // allows 1e-5.
    Leader krassovsky;
    krassovsky.semiMajor = 6378.245;
    krassovsky.semiMinor = 6356.863019;
    Leader zero, metres, noSummary;
    zero.semiMajor = zero.semiMinor = 0;
    metres.semiMajor = 6378137;
    metres.semiMinor = 6356752.3142;
    noSummary.dss = false;
    // Read as a record length in either byte order, these bytes give 0xA5A5A5A5, which cannot fit
    // a file of 3000 bytes.
    const Bytes garbage(3000, 0xA5);
    const struct {
        const char* name;
        double axis, inverseFlattening;
        bool warned;
    } cases[] = {
        {"Krassovsky summary", 6378.245, 298.3, false},
        {"no leader", 6378.137, 298.257223563, true},
        {"empty leader", 6378.137, 298.257223563, true},
        {"unreadable leader", 6378.137, 298.257223563, true},
        {"summary of zeros", 6378.137, 298.257223563, true},
        {"summary in metres", 6378.137, 298.257223563, true},
        {"no summary", 6378.137, 298.257223563, true},
    };
    // In the order of the cases; the second is no leader chosen at all.
    const Bytes leaders[] = {LeaderBytes(krassovsky, true), {}, {}, garbage,
                             LeaderBytes(zero, true),       LeaderBytes(metres, true),
                             LeaderBytes(noSummary, true)};
    // The index ties the two arrays together, so a new case needs its entry at the same place in
    // both. Index 1 passes an empty path and writes nothing, while index 2 writes a real file of
    // zero length.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::string lea =
            i == 1 ? "" : Write(dir, "LEA_" + std::to_string(i) + ".001", leaders[i]);
        const std::string out = dir.File("d" + std::to_string(i) + ".rdp");
        // A fresh reader for each case keeps the summary of an earlier leader from standing in for
        // one that is absent.
        CCondorClass reader;
        TakeLastConsoleMessage();
        ASSERT_EQ(Convert(reader, image, out, Whole(image, lea)), 1);
        const std::string said = TakeLastConsoleMessage().GetString();
        EXPECT_EQ(said, c.warned ? "The LEADER file gives no Earth ellipsoid: the datum is "
                                   "written as WGS 84 !"
                                 : "");
        const auto datum = Tag<DatumParamTag>(out, 1001);
        // The name is the same in all seven cases, Krassovsky included; the axis and the
        // flattening show where the datum came from.
        EXPECT_STREQ(datum.datumName, "WGS 84");
        EXPECT_NEAR(datum.axisKm, c.axis, 1e-9);
        EXPECT_NEAR(datum.invFlattening, c.inverseFlattening, 1e-5);
    }
}

// With the seconds-of-day field at zero, the start is put together from the clock fields: 10 x
// 3600 + 20 x 60 + 30 = 37230. The image time of 37231 s lies one second from both points, and the
// earlier point is the one taken.
TEST(CondorTags, OrbitStartFromTheTimeFieldsAndTies) {
    TempDir dir;
    Leader l;
    l.secondsOfDay = 0;
    l.hours = 10;
    l.minutes = 20;
    l.seconds = 30;
    l.milliseconds = 250;
    l.microseconds = 123;
    l.points = 2;
    l.interval = 2;  // points at 37230 and 37232
    Image im = SlcImage(true);
    for (auto& line : im.lines) line.msOfDay = 37231000;  // equally far from both
    const std::string image = Write(dir, "img.001", ImageBytes(im));
    const std::string lea = Write(dir, "LEA_01.001", LeaderBytes(l, true));
    const std::string out = dir.File("o.rdp");
    CCondorClass c;
    ASSERT_EQ(Convert(c, image, out, Whole(image, lea)), 1);
    const Geo g = Tag<Geo>(out, 309);
    EXPECT_DOUBLE_EQ(g.d.orbit_start_sec, 37230);  // Condor leaves out ms and us
    EXPECT_DOUBLE_EQ(g.d.st1_efemerid.time, 42102 * 86400.0 + 37230);
}

// An orbit too far from the image date is no failure of the conversion, which still returns 1. The
// orbit points are stored, but the geocoding tag and the detailed processing tag 317 are not.
TEST(CondorTags, OrbitFarFromTheImageStopsAtTheGeocoding) {
    TempDir dir;
    Leader l;
    l.day = 25;  // 15 days after the image
    const std::string image = Write(dir, "img.001", ImageBytes(SlcImage(true)));
    const std::string lea = Write(dir, "LEA_01.001", LeaderBytes(l, true));
    const std::string out = dir.File("far.rdp");
    CCondorClass c;
    ASSERT_EQ(Convert(c, image, out, Whole(image, lea)), 1);
    EXPECT_GT(GetSizeTag(out.c_str(), 0, 306), 0);
    // An absent tag is accepted as either zero or a negative size.
    EXPECT_LE(GetSizeTag(out.c_str(), 0, 309), 0);
    EXPECT_LE(GetSizeTag(out.c_str(), 0, 317), 0);
}

}  // namespace

namespace {

TEST(CondorTags, AtMostTheFifteenPointsTheRecordHolds) {
    TempDir dir;
    Leader l;
    l.points = 20;  // announced; the record has room for 15
    // The state vectors cover 15 points although 20 are announced. Both the size of the orbit tag,
    // 8 + 48 x 15 = 728 bytes, and the count in the geocoding tag have to follow the 15.
    l.state = DefaultState(15, l.interval);
    const std::string image = Write(dir, "img.001", ImageBytes(SlcImage(true)));
    const std::string lea = Write(dir, "LEA_01.001", LeaderBytes(l, true));
    const std::string out = dir.File("p.rdp");
    CCondorClass c;
    ASSERT_EQ(Convert(c, image, out, Whole(image, lea)), 1);
    EXPECT_EQ(GetSizeTag(out.c_str(), 0, 306), 8 + 48 * 15);
    EXPECT_EQ(Tag<Geo>(out, 309).d.num_orbit_points, 15);
}

}  // namespace

namespace {

// Raw timing comes from the line prefixes: 500 us between pulses gives 1 / 0.0005 = 2000 lines a
// second. Four lines span three intervals, so the duration is 0.0015 s and not 0.002 s.
TEST(CondorTags, RawTimingFromThePulseInterval) {
    TempDir dir;
    Leader l;
    l.samplingRate = 0.5;  // MHz
    l.antennaAngle = -3;
    // Four lines of four samples, PRI 500 us, delay 10 x 500 + 1000 us.
    const std::string image = Write(dir, "raw.001", ImageBytes(RawImage(true, {2, 3, 4, 5})));
    const std::string lea = Write(dir, "LEA_01.001", LeaderBytes(l, false));
    const std::string out = dir.File("raw.rdp");
    CCondorClass c;
    ASSERT_EQ(Convert(c, image, out, Whole(image, lea)), 1);
    const Geo g = Tag<Geo>(out, 309);
    EXPECT_DOUBLE_EQ(g.d.line_rate, 2000);
    EXPECT_DOUBLE_EQ(g.d.image_duration, 3 * 500 / 1e6);
    EXPECT_DOUBLE_EQ(g.d.sampling_rate, 0.5e6);
    EXPECT_DOUBLE_EQ(g.d.wave_length, 0.09368500113487244);
    // The delay of 10 x 500 + 1000 = 6000 us is a two-way travel time, so the range is half of
    // 0.006 s times the speed of light in km/s, about 899.4 km.
    EXPECT_DOUBLE_EQ(g.d.near_slant_range, 0.006 * 299792.8 / 2);
    EXPECT_DOUBLE_EQ(g.d.range_pixel_spacing, 0.4996546666666667 / 1000);
    // The side follows the sign of the antenna angle: -3 gives -1 here, while 30 gives 1 in the
    // product test.
    EXPECT_EQ(g.d.sensor_look_side, -1);
    EXPECT_GT(g.d.range_line_spacing, 0);
    struct Product {
        int32_t length, copy;
        char type[50], platform[50], level[10], name[50];
    };
    const auto p = Tag<Product>(out, 307);
    EXPECT_STREQ(p.name, "RAW");
    EXPECT_STREQ(p.level, "0");
}

}  // namespace
