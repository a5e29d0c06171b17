// SIR-C products: recognition, the leader walk, the conversions of the three product cases and
// the tags every output receives, on small products worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "CeosRecordBuffer.h"
#include "FileLayer.h"
#include "GeocodData.h"
#include "RDPTagFunctions.h"
#include "SircClass.h"
#include "TempDir.h"
#include "sirc_fixture.h"

using namespace sircfix;

namespace {

// Asks for the size first and then reads that many bytes, header included. A missing tag gives an
// empty vector, so a size check on the result also shows whether the tag exists.
std::vector<uint8_t> Tag(const std::string& path, int id) {
    const int n = GetSizeTag(path.c_str(), id);
    std::vector<uint8_t> b(static_cast<size_t>(std::max(n, 0)));
    if (n > 0) GetTag(path.c_str(), id, n, b.data());
    return b;
}

template <class T>
T At(const std::vector<uint8_t>& b, size_t at) {
    T v{};
    // A value that would reach past the end reads as zero, so a short or missing tag fails the
    // comparison instead of reading outside the buffer.
    if (at + sizeof v <= b.size()) std::memcpy(&v, b.data() + at, sizeof v);
    return v;
}

// count values of a row; complex types give two values a pixel.
template <class T>
std::vector<T> Row(const std::string& path, int row, int count) {
    CFileLayer layer;
    std::vector<T> out(static_cast<size_t>(count));
    if (!layer.Open(path.c_str(), 0, 0, 0)) return {};
    // Type 7 holds one float a pixel; the other types read here, 9 and 14, hold a real and an
    // imaginary part. ReadRow counts pixels, so 16 values of a complex row are 8 pixels.
    const int perPixel = layer.Type() == 7 ? 1 : 2;
    if (!layer.ReadRow(reinterpret_cast<BYTE*>(out.data()), 0, row, count / perPixel)) out.clear();
    layer.Close();
    return out;
}

// Takes signed numbers, as the product's factor bytes are: -128 becomes 0x80 and -1 becomes 0xFF.
Bytes G(std::initializer_list<int> bytes) {
    Bytes b;
    for (int v : bytes) b.push_back(static_cast<uint8_t>(static_cast<int8_t>(v)));
    return b;
}

// A leader and an image on disk for as long as the object lives. Outputs are written into the same
// directory, so they have to be read before the Product goes out of scope.
struct Product {
    TempDir dir;
    std::string image, leader;
    Product(const Leader& l, const Bytes& img) {
        image = dir.File("sirc.dat");
        leader = dir.File("sirc.lea");
        Write(leader, MakeLeader(l));
        Write(image, img);
    }
};

}  // namespace

TEST(SircRecognition, HeaderByteOrder) {
    struct Case {
        Bytes head;
        int result, order;
    };
    // The first four bytes must be record number 1 in one of the two byte orders; order 1 is most
    // significant byte first. In the first two cases the length in bytes 8 to 11 is 256. The last
    // case is too short to be a header.
    const Case cases[] = {
        {{0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0}, 1, 1},
        {{1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}, 1, 0},
        // Record 1 in host order with a zero length: tried reversed, refused.
        {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0},
        {{0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 1, 0}, 0, 0},
        {{0, 0, 0, 1}, 0, 0},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string p = dir.File("f");
        Write(p, c.head);
        // A new object for each case, so a byte order found earlier cannot pass for the result of
        // this one.
        CSIRCClass s;
        EXPECT_EQ(s.TestSIRCImageFile(p.c_str()), c.result);
        if (c.result) {
            // After a refusal the byte order means nothing, so it is compared for accepted files
            // only.
            EXPECT_EQ(s.GetIntelMotorola(), c.order);
        }
    }
    CSIRCClass s;
    const std::string lea = dir.File("l");
    // Bytes 2, 0xD0 make a length of 720, the size of a leader's first record. One byte more, 721,
    // is refused below.
    Write(lea, {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 2, 0xD0});
    EXPECT_EQ(s.TestSIRCLeaderFile(lea.c_str()), 1);
    Write(lea, {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 2, 0xD1});
    EXPECT_EQ(s.TestSIRCLeaderFile(lea.c_str()), 0);
}

TEST(SircRecognition, ProductCasesAndChannelNames) {
    EXPECT_EQ(SircProductCaseOf("MULTI-LOOK DETECTED"), kSircMld);
    EXPECT_EQ(SircProductCaseOf("MULTI-LOOK COMPLEX"), kSircMlc);
    EXPECT_EQ(SircProductCaseOf("SINGLE-LOOK COMPLEX"), kSircSlc);
    // A text with both words counts as single-look: SINGLE wins over MULTI.
    EXPECT_EQ(SircProductCaseOf("SINGLE MULTI LOOK COMPLEX"), kSircSlc);
    // Detected data exists here as multi-look only, so this pair of words has no case.
    EXPECT_EQ(SircProductCaseOf("SINGLE-LOOK DETECTED"), 0);
    EXPECT_EQ(SircChannelName("L-HH"), "LHH");
    EXPECT_EQ(SircChannelName("HV  "), "HV");
    // The names become parts of file names, so dots, slashes, hyphens and blanks must not survive.
    // From "C/VVxyz" nothing after the fourth character is used.
    EXPECT_EQ(SircChannelName("../x"), "x");
    EXPECT_EQ(SircChannelName("C/VVxyz"), "CVV");
    // The scale is (second / 254 + 1.5) * 2 ^ first. Bytes 1 and 0 give 1.5 * 2 = 3, the value
    // many expectations below are built on; -2 and 127 give 2 / 4 = 0.5.
    EXPECT_FLOAT_EQ(SircScale(1, 0), 3.0f);
    EXPECT_FLOAT_EQ(SircScale(-2, 127), (127 / 254.0f + 1.5f) / 4);
}

TEST(SircRecognition, FileInfoByFormatText) {
    TempDir dir;
    const auto img = [](const char* format) {
        return MakeImage(
            8, 3, 1, format,
            [](int, int) {
                return G({0, 0});
            },
            2);
    };
    const std::string p = dir.File("i");
    // The type comes from the format text in the descriptor. A file with a good header but an
    // unknown text is refused, as the second half shows.
    Write(p, img("COMPRESSED CROSS-PRODUCTS"));
    int type = 0, w = 0, h = 0;
    ASSERT_EQ(GetSircFileInfo(p.c_str(), &type, &w, &h), 1);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 3);
    Write(p, img("SOMETHING ELSE"));
    EXPECT_EQ(GetSircFileInfo(p.c_str(), &type, &w, &h), 0);
}

TEST(SircLeader, WalkByRecordLengthsKeepsFourChannels) {
    Leader l;
    l.productType = "MULTI-LOOK COMPLEX";
    l.channels = {"L-HH", "L-HV", "L-VH", "L-VV"};
    // Two records more than there are channels. The reader keeps four but must still step over the
    // other two.
    l.radiometricCount = 6;  // more than the reader keeps
    TempDir dir;
    const std::string lea = dir.File("lea");
    Write(lea, MakeLeader(l));
    CSIRCClass s;
    ASSERT_EQ(s.FillLeaderTags(lea.c_str()), kSircMlc);
    ASSERT_EQ(s.m_radiometric.size(), 4u);
    // The last record kept is the fourth channel's own, not one of the extra "X-" records.
    EXPECT_EQ(s.m_radiometric[3]->Text("SAR channel indicator", 4), "L-VV");
    // The records behind the repeated ones are found: the walk did not lose its place.
    EXPECT_DOUBLE_EQ(s.m_processing->Real("Image duration, sec"), 2.0);
    EXPECT_EQ(s.m_platform->Int("Number of data points"), 3);
    EXPECT_DOUBLE_EQ(s.m_summary->Real("Ellipsoid semimajor, km"), 6378.137);

    // A leader cut inside a counted record fails with the read message.
    const Bytes whole = MakeLeader(l);
    // The last record is 776 bytes long, so cutting 100 bytes leaves its header whole and its body
    // short.
    Write(lea, Bytes(whole.begin(), whole.end() - 100));
    // A separate object for each leader, so no record from the good one can hide a failure.
    CSIRCClass cut;
    EXPECT_EQ(cut.FillLeaderTags(lea.c_str()), 0);
    EXPECT_EQ(cut.LastMessage(), kSircStrLeaderRead);
    // An unknown product type.
    l.productType = "SOMETHING";
    // This leader is complete, so the refusal comes from the product type alone and carries a
    // different message from the cut one.
    Write(lea, MakeLeader(l));
    CSIRCClass other;
    EXPECT_EQ(other.FillLeaderTags(lea.c_str()), 0);
    EXPECT_EQ(other.LastMessage(), kSircSharedUnsupported);
}

// Four-channel MLC: six files, powers then cross products, every file with channel 0's records.
TEST(SircConvert, MultiLookComplexFourChannels) {
    Leader l;
    l.productType = "MULTI-LOOK COMPLEX";
    l.channels = {"L-HH", "L-HV", "L-VH", "L-VV"};
    // Ten bytes a pixel: two for the scale, two power factors for HV and VV, then pairs for
    // HH.HV*, HH.VV* and HV.VV*.
    Product p(l, MakeImage(
                     8, 3, 4, "COMPRESSED CROSS-PRODUCTS",
                     [](int, int) {
                         return G({1, 0, 127, -128, 127, -127, -127, 127, 0, 64});
                     },
                     10));
    CSIRCClass s;
    const std::string out = p.dir.File("mlc.rdp");
    ASSERT_EQ(s.WriteSIRCtoRDP(out.c_str(), Record(p.image, p.leader, kSircMlc), nullptr), 1);
    // Three powers and then three cross products; the check below relies on this order, since the
    // first three must be type 7 and the others type 9.
    const char* names[6] = {"SHVSHV", "SVVSVV", "SHHSHH", "SHHSHV", "SHHSVV", "SHVSVV"};
    for (int i = 0; i < 6; ++i) {
        const std::string f = p.dir.File(std::string("mlc_") + names[i] + ".rdp");
        ASSERT_TRUE(std::filesystem::exists(f)) << f;
        EXPECT_EQ(At<int32_t>(Tag(f, 0), 12), i < 3 ? 7 : 9) << names[i];
        const auto t328 = Tag(f, 328);
        ASSERT_EQ(t328.size(), 108u);
        // The channel name sits 4 bytes into the radiometric record after the 8-byte tag head. It
        // reads "L-HH" even in files that hold other channels.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(t328.data() + 8 + 4), 4), "L-HH");
    }
    // With several outputs the given path serves as a stem: each file gets a suffix and the plain
    // name is not written.
    EXPECT_FALSE(std::filesystem::exists(out));
    // q = (0 / 254 + 1.5) * 2 = 3.
    const double q = 3;
    EXPECT_FLOAT_EQ(Row<float>(p.dir.File("mlc_SHVSHV.rdp"), 1, 8)[0], q * 1.0);
    // Factor byte -128 is the bottom of the range and gives exactly zero power.
    EXPECT_FLOAT_EQ(Row<float>(p.dir.File("mlc_SVVSVV.rdp"), 1, 8)[0], 0.0f);
    // The HH power is not stored; it is what remains of the total: 3 - 0 - 2 * 3 = -3. The sample
    // is not physical, but it shows that HV is subtracted twice and that the result is not clipped
    // at zero.
    EXPECT_FLOAT_EQ(Row<float>(p.dir.File("mlc_SHHSHH.rdp"), 1, 8)[0], q - 0 - 2 * q);
    // Sixteen values because the file is complex: element 0 is the real and element 1 the
    // imaginary part of the first pixel.
    const auto hv = Row<float>(p.dir.File("mlc_SHHSHV.rdp"), 1, 16);
    EXPECT_FLOAT_EQ(hv[0], q * 0.5);
    EXPECT_FLOAT_EQ(hv[1], -q * 0.5);
    // The HH.VV* factor keeps the sign of its byte.
    const auto hhvv = Row<float>(p.dir.File("mlc_SHHSVV.rdp"), 1, 16);
    // 3 * -127 / 508 = -0.75. This factor is linear in its byte, unlike the squared one checked
    // for HV.VV* below.
    EXPECT_FLOAT_EQ(hhvv[0], static_cast<float>(q * -127 / 508.0));
    EXPECT_FLOAT_EQ(hhvv[1], static_cast<float>(q * 127 / 508.0));
    const auto hvvv = Row<float>(p.dir.File("mlc_SHVSVV.rdp"), 1, 16);
    EXPECT_FLOAT_EQ(hvvv[0], 0.0f);
    // Byte 64 is squared as a fraction of 127: 3 * 0.5 * 0.254 is about 0.381.
    EXPECT_FLOAT_EQ(hvvv[1], static_cast<float>(q * 0.5 * (64 / 127.0) * (64 / 127.0)));
}

TEST(SircConvert, MultiLookComplexTwoChannelNames) {
    struct Case {
        std::vector<std::string> channels;
        const char *power, *cross;
    };
    // With two channels the names follow from the pair. HH with VV stores the VV power; a pair
    // with one like and one cross channel stores the cross channel's power, named SHVSHV even when
    // the channel is VH.
    const Case cases[] = {{{"L-HH", "L-VV"}, "SVVSVV", "SHHSVV"},
                          {{"L-HH", "L-HV"}, "SHVSHV", "SHHSHV"},
                          {{"L-VH", "L-VV"}, "SHVSHV", "SHVSVV"}};
    for (const Case& c : cases) {
        Leader l;
        l.productType = "MULTI-LOOK COMPLEX";
        l.channels = c.channels;
        Product p(l, MakeImage(
                         8, 2, 2, "COMPRESSED CROSS-PRODUCTS",
                         [](int, int) {
                             // Two scale bytes, one power factor and one complex cross factor.
                             return G({1, 0, 127, -127, 127});
                         },
                         5));
        CSIRCClass s;
        const std::string out = p.dir.File("two.rdp");
        ASSERT_EQ(s.WriteSIRCtoRDP(out.c_str(), Record(p.image, p.leader, kSircMlc), nullptr), 1);
        const std::string power = p.dir.File(std::string("two_") + c.power + ".rdp"),
                          cross = p.dir.File(std::string("two_") + c.cross + ".rdp");
        ASSERT_TRUE(std::filesystem::exists(power)) << c.power;
        ASSERT_TRUE(std::filesystem::exists(cross)) << c.cross;
        const float power0 = Row<float>(power, 0, 8)[0];
        const auto cross0 = Row<float>(cross, 0, 16);
        // The same bytes give different cross values by pair: -0.75 for HH with VV, where the
        // factor is linear, and -1.5 for the other two, where it is squared.
        if (std::string(c.power) == "SVVSVV") {
            EXPECT_FLOAT_EQ(power0, 3.0f);  // F(127) = 1
            EXPECT_FLOAT_EQ(cross0[0], static_cast<float>(3 * -127 / 508.0));
        } else {
            EXPECT_FLOAT_EQ(power0, 3.0f);  // E(127) = 1
            EXPECT_FLOAT_EQ(cross0[0], -1.5f);
            EXPECT_FLOAT_EQ(cross0[1], 1.5f);
        }
    }
    Leader l;
    l.productType = "MULTI-LOOK COMPLEX";
    // Two cross channels and no like one: no pair of outputs is defined for this, so the
    // conversion is refused with a message of its own.
    l.channels = {"L-HV", "L-VH"};
    Product p(l, MakeImage(
                     8, 2, 2, "COMPRESSED CROSS-PRODUCTS",
                     [](int, int) {
                         return G({1, 0, 0, 0, 0});
                     },
                     5));
    CSIRCClass s;
    EXPECT_EQ(
        s.WriteSIRCtoRDP(p.dir.File("x.rdp").c_str(), Record(p.image, p.leader, kSircMlc), nullptr),
        0);
    EXPECT_EQ(s.LastMessage(), kSircStrUnsupported);
}

TEST(SircConvert, DetectedSingleChannelGoesToTheOutputPath) {
    Leader l;
    // The scale bytes encode the position, line in the first and ten times the pixel in the
    // second, so a shifted window shows up in the values.
    Product p(l, MakeImage(
                     8, 3, 1, "POWER DETECTED",
                     [](int y, int x) {
                         return G({y, x * 10});
                     },
                     2));
    CSIRCClass s;
    const std::string out = p.dir.File("mld.rdp");
    // A window wider than the line is cut to it.
    ASSERT_EQ(
        s.WriteSIRCtoRDP(out.c_str(), Record(p.image, p.leader, kSircMld, 2, 1, 100, 2), nullptr),
        1);
    const auto t0 = Tag(out, 0);
    EXPECT_EQ(At<int32_t>(t0, 4), 6);
    EXPECT_EQ(At<int32_t>(t0, 8), 2);
    EXPECT_EQ(At<int32_t>(t0, 12), 7);
    const auto row = Row<float>(out, 1, 6);
    ASSERT_EQ(row.size(), 6u);
    EXPECT_FLOAT_EQ(row[0], SircScale(2, 20));  // line 2, pixel 2
    EXPECT_FLOAT_EQ(row[5], SircScale(2, 70));
    const auto t303 = Tag(out, 303);
    // Tag 303 keeps the full 8 x 3 image and the window origin (2, 1), while tag 0 above has the
    // cut size.
    EXPECT_EQ(At<int32_t>(t303, 8), 8);
    EXPECT_EQ(At<int32_t>(t303, 12), 3);
    EXPECT_EQ(At<int32_t>(t303, 16), 2);
    EXPECT_EQ(At<int32_t>(t303, 20), 1);
    const auto t307 = Tag(out, 307);
    EXPECT_STREQ(reinterpret_cast<const char*>(t307.data() + 58), "SIR-C");
    EXPECT_STREQ(reinterpret_cast<const char*>(t307.data() + 118), "MLD");
    // Corners: bilinear in the full 8 x 3 image between C00 (10, 20), C10 (10, 21),
    // C01 (11, 20) and C11 (11.5, 21.5).
    const auto t302 = Tag(out, 302);
    // The weights are written over the common denominator 7 * 2 = 14, independently of the
    // fractions in the code under test. At (2, 1) the latitude is about 10.571.
    const auto bil = [](double x, double y, double c00, double c10, double c01, double c11) {
        return ((7 - x) * (2 - y) * c00 + x * (2 - y) * c10 + (7 - x) * y * c01 + x * y * c11) / 14;
    };
    EXPECT_NEAR(At<double>(t302, 8), bil(2, 1, 10, 10, 11, 11.5), 1e-12);
    EXPECT_NEAR(At<double>(t302, 16), bil(2, 1, 20, 21, 20, 21.5), 1e-12);
    EXPECT_NEAR(At<double>(t302, 8 + 48), bil(7, 2, 10, 10, 11, 11.5), 1e-12);
    const auto t321 = Tag(out, 321);
    ASSERT_EQ(t321.size(), 12u + 48 * 2);
    // The first latitude is followed by the middle one: column 2 + 5 / 2 = 4, with integer
    // division.
    EXPECT_NEAR(At<double>(t321, 12 + 8), bil(4, 1, 10, 10, 11, 11.5), 1e-12);  // x0 + (w - 1) / 2
    // 48 bytes skip the first line, 24 its latitudes and 16 two longitudes: the last longitude of
    // the second line.
    EXPECT_NEAR(At<double>(t321, 12 + 48 + 40), bil(7, 2, 20, 21, 20, 21.5), 1e-12);
    // Platform points in metres and m/s, 8 + 48 n bytes.
    const auto t306 = Tag(out, 306);
    ASSERT_EQ(t306.size(), 8u + 48 * 3);
    double p1[6];
    Point(1, p1);
    // The second point, with km turned into metres; offset 40 within a point is the z velocity.
    EXPECT_NEAR(At<double>(t306, 8 + 48), p1[0] * 1000, 1e-3);
    EXPECT_NEAR(At<double>(t306, 8 + 48 + 40), p1[5] * 1000, 1e-3);
    // The geocoding record.
    const auto t309 = Tag(out, 309);
    ASSERT_EQ(t309.size(), 984u);
    Geocod_Data_Struct g;
    // The structure follows the 8-byte tag head and is copied out, as the buffer need not be
    // aligned for it.
    std::memcpy(&g, t309.data() + 8, sizeof g);
    EXPECT_EQ(g.image_start_day, 34435);  // 12 April 1994
    // The centre at 10:00:05 is 36005 s; half of the 2 s duration comes off.
    EXPECT_DOUBLE_EQ(g.image_start_sec, 36004.0);
    EXPECT_DOUBLE_EQ(g.image_duration, 2.0);
    // Three lines have two intervals, spread over 2 s.
    EXPECT_DOUBLE_EQ(g.line_rate, 1.0);
    // The leader's flag is -90, and -90 / -90 = 1.
    EXPECT_DOUBLE_EQ(g.sensor_look_side, 1.0);
    EXPECT_NEAR(g.near_slant_range, 299.7928, 1e-9);
    EXPECT_DOUBLE_EQ(g.sampling_rate, 1.498964e8 / 12.5);
    EXPECT_EQ(g.orbit_start_day, 34435);
    EXPECT_DOUBLE_EQ(g.Gr_angle, 12.25);
    EXPECT_EQ(g.subset_range_start, 2);
    // The end is inclusive and uses the cut width: 2 + 6 - 1 = 7.
    EXPECT_EQ(g.subset_range_end, 7);
    EXPECT_EQ(g.flag_gnd_projection, 1);
    // A detected product is in ground range, so it must carry conversion coefficients; a
    // single-look one has none, as checked further down.
    EXPECT_NE(g.gnd2slt_coeffs[0], 0.0);
    EXPECT_EQ(g.gnd2slt_coeffs[5], 0.0);
    // The state at the image start (4 s after the first point), km and km/s.
    double p0[6];
    Point(0, p0);
    // At 36004 s the satellite is 4 s past the first point, about 31 km north at 7.77 km/s. The
    // tolerance leaves room for the interpolation from three points.
    EXPECT_NEAR(g.st1_efemerid.z, p0[5] * 4, 0.5);
    EXPECT_NEAR(std::hypot(g.st1_efemerid.vx, g.st1_efemerid.vy, g.st1_efemerid.vz), 7.77, 0.05);
    const auto t1001 = Tag(out, 1001);
    EXPECT_DOUBLE_EQ(At<double>(t1001, 108), 6378.137);
    EXPECT_EQ(Tag(out, 324).size(), 1464u);
    // The 1774 bytes of the platform record as stored, plus the 8-byte head.
    EXPECT_EQ(Tag(out, 326).size(), 1782u);
}

// Detected products of several channels fill every file they make.
TEST(SircConvert, DetectedChannelsEachFillTheirFile) {
    Leader l;
    l.channels = {"L-HH", "L-HV"};
    Product p(l, MakeImage(
                     8, 2, 2, "POWER DETECTED",
                     [](int, int x) {
                         return G({x < 8 ? 1 : 2, 0});
                     },
                     -2));
    CSIRCClass s;
    const std::string out = p.dir.File("d.rdp");
    ASSERT_EQ(s.WriteSIRCtoRDP(out.c_str(), Record(p.image, p.leader, kSircMld), nullptr), 1);
    // The last pixel of the first channel and the first of the second lie on either side of the
    // boundary, where an offset error would show first.
    EXPECT_FLOAT_EQ(Row<float>(p.dir.File("d_LHH.rdp"), 1, 8)[7], 3.0f);
    EXPECT_FLOAT_EQ(Row<float>(p.dir.File("d_LHV.rdp"), 1, 8)[0], 6.0f);
    // Unlike the multi-look complex files, each detected file carries the record of its own
    // channel.
    EXPECT_EQ(std::string(
                  reinterpret_cast<const char*>(Tag(p.dir.File("d_LHV.rdp"), 328).data() + 12), 4),
              "L-HV");
}

// Single-look complex: scaled by the largest amplitude of the whole file, rounded half away
// from zero.
TEST(SircConvert, SingleLookComplexScaling) {
    Leader l;
    l.productType = "SINGLE-LOOK COMPLEX";
    // Bytes 2 and 3 are the real and imaginary parts. The first two are the same in all pixels, so
    // the last two alone decide the largest amplitude.
    const auto sample = [](int y, int x) {
        if (y == 2 && x == 7) return G({0, 0, 127, 0});  // the largest, outside the window
        return G({0, 0, -1, 1});
    };
    Product p(l, MakeImage(8, 3, 1, "COMPRESSED SCATTERING MATRIX", sample, 4));
    // One object for each conversion, so the maximum found for the whole image cannot be reused
    // for the window.
    CSIRCClass whole, window;
    const std::string a = p.dir.File("a.rdp"), b = p.dir.File("b.rdp");
    ASSERT_EQ(whole.WriteSIRCtoRDP(a.c_str(), Record(p.image, p.leader, kSircSlc), nullptr), 1);
    ASSERT_EQ(
        window.WriteSIRCtoRDP(b.c_str(), Record(p.image, p.leader, kSircSlc, 0, 0, 4, 2), nullptr),
        1);
    // Type 14 holds pairs of 16-bit integers, so a row of 8 pixels has 16 values.
    EXPECT_EQ(At<int32_t>(Tag(a, 0), 12), 14);
    const auto ra = Row<int16_t>(a, 2, 16), rb = Row<int16_t>(b, 0, 8);
    ASSERT_EQ(ra.size(), 16u);
    ASSERT_EQ(rb.size(), 8u);
    // Pixel 7 of the last line, real part: the largest amplitude maps to 32500.
    EXPECT_EQ(ra[14], 32500);
    // -1 * 32500 / 127 = -255.9: half away from zero gives -256 (adding 0.5 would give -255).
    EXPECT_EQ(ra[0], -256);
    EXPECT_EQ(ra[1], 256);
    // The same value as in the whole image. Scaled by the window's own maximum it would be far
    // larger.
    EXPECT_EQ(rb[0], -256);
    Geocod_Data_Struct g;
    std::memcpy(&g, Tag(a, 309).data() + 8, sizeof g);
    // Single-look data stays in slant range, so the ground projection is marked as absent.
    EXPECT_EQ(g.flag_gnd_projection, 0);
    EXPECT_EQ(g.gnd2slt_coeffs[0], 0.0);
}

TEST(SircConvert, RefusalsLeaveNoFiles) {
    Leader l;
    Product p(l, MakeImage(
                     8, 3, 1, "POWER DETECTED",
                     [](int, int) {
                         return G({0, 0});
                     },
                     2));
    CSIRCClass s;
    const std::string out = p.dir.File("o.rdp");
    // Product case 0 means that no leader was recognised, and it is refused although both files
    // are good.
    EXPECT_EQ(s.WriteSIRCtoRDP(out.c_str(), Record(p.image, p.leader, 0), nullptr), 0);
    EXPECT_EQ(s.LastMessage(), kSircSharedUnsupported);
    // The steps run with one object, so each check also shows that the last message is replaced
    // and not left over from the refusal before.
    EXPECT_EQ(s.WriteSIRCtoRDP(out.c_str(), Record(p.image, p.dir.File("none"), kSircMld), nullptr),
              0);
    EXPECT_EQ(s.LastMessage(), kSircStrLeaderIncorrect);
    // The leader is good here and the image path does not exist, which must be reported as a data
    // file error.
    EXPECT_EQ(s.WriteSIRCtoRDP(out.c_str(), Record(p.leader + "x", p.leader, kSircMld), nullptr),
              0);
    EXPECT_EQ(s.LastMessage(), kSircStrDataFile);
    // A file cut inside its lines.
    Bytes img = MakeImage(
        8, 3, 1, "POWER DETECTED",
        [](int, int) {
            return G({0, 0});
        },
        2);
    // The file is 4 * 512 = 2048 bytes, so the cut leaves the last line with 412 of its 512 bytes.
    // The descriptor still promises three lines.
    img.resize(img.size() - 100);
    Write(p.image, img);
    EXPECT_EQ(s.WriteSIRCtoRDP(out.c_str(), Record(p.image, p.leader, kSircMld), nullptr), 0);
    EXPECT_EQ(s.LastMessage(), kSircSharedRead);
    // The cut file passes the first checks and fails while its lines are being read, so this also
    // covers an output that had already been started.
    EXPECT_FALSE(std::filesystem::exists(out));
    // More channels than the data model holds.
    Write(p.image, MakeImage(
                       8, 3, 5, "POWER DETECTED",
                       [](int, int) {
                           return G({0, 0});
                       },
                       2));
    EXPECT_EQ(s.WriteSIRCtoRDP(out.c_str(), Record(p.image, p.leader, kSircMld), nullptr), 0);
    EXPECT_EQ(s.LastMessage(), kSircStrUnsupported);
}

// Counts and lengths of the leader are not trusted: a count far beyond the records the file
// holds, or a record length that does not advance, fails the walk.
TEST(SircLeader, HostileCountsAndLengths) {
    TempDir dir;
    const std::string lea = dir.File("lea");
    Leader l;
    Bytes b = MakeLeader(l);
    // Offset 228 is the fifth count field of the first record. The file holds one such record, so
    // the walk must stop at the first one that does not fit and not go on for the full count.
    Text(b, 228, "999999");  // radiometric data records
    Write(lea, b);
    CSIRCClass a;
    EXPECT_EQ(a.FillLeaderTags(lea.c_str()), 0);
    EXPECT_EQ(a.LastMessage(), kSircStrLeaderRead);
    b = MakeLeader(l);
    // The summary starts right after the 720-byte first record, and its length is at offset 8. A
    // length of 4 would place the next record inside this one's header.
    Be32(b, 720 + 8, 4);  // the summary's length below its header
    Write(lea, b);
    CSIRCClass z;
    EXPECT_EQ(z.FillLeaderTags(lea.c_str()), 0);
    EXPECT_EQ(z.LastMessage(), kSircStrLeaderRead);
}
