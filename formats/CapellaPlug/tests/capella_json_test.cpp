// The extended JSON route: the real metadata files with small GeoTIFF images written beside
// copies of them, calibration, the tags with hand-worked values, the JSON tree and the preview.
#include <algorithm>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "CapellaProduct.h"
#include "GeocodData.h"
#include "ImportRecords.h"
#include "MemoryMapRDP.h"
#include "NullMeter.h"
#include "RDPPixelTypes.h"
#include "RDPRead.h"
#include "RDPTagFunctions.h"
#include "RecordingMeter.h"
#include "Samples.h"
#include "TempDir.h"
#include "capella_fixture.h"

using capella::Product;
using nlohmann::json;

namespace {

// The samples cover different routes: kSlc offers beta and sigma units and full geocoding, kPfa
// imports with its geocoding tags left out, and kGec is a geocoded product of unsigned 16-bit
// samples.
const char* kSlc = "capella/CAPELLA_C11_SM_SLC_VV_20251031191104_20251031191109_extended.json";
const char* kPfa = "capella/CAPELLA_C13_SP_SLC_HH_20241126045307_20241126045346_extended.json";
const char* kGec = "capella/CAPELLA_C14_SP_GEC_HH_20240709040329_20240709040358_extended.json";

// True only if the tag can be read and its stored size is exactly that of T. Clearing out first
// means that a failed read leaves zeros and not stale bytes. T must be plain data, since it is
// filled bytewise.
template <class T>
bool Tag(const std::string& path, int id, T& out) {
    std::memset(static_cast<void*>(&out), 0, sizeof out);
    return GetTag(path.c_str(), id, sizeof out, &out) != 0 && GetSizeTag(path.c_str(), id) == int(sizeof out);
}
bool HasTag(const std::string& path, int id) { return GetSizeTag(path.c_str(), id) > 0; }

// Reads the whole file into one block without gaps between rows; the pixel size follows from the
// type found in the file. The sizes and the type may already be set when a row fails and false is
// returned.
bool Pixels(const std::string& path, std::vector<uint8_t>& bytes, int& w, int& h, int& type) {
    RDPReader r;
    if (r.iOpen(path.c_str()) != 0) return false;
    w = static_cast<int>(r.i64GetW());
    h = static_cast<int>(r.i64GetH());
    type = r.iGetType();
    const size_t row = size_t(w) * GetRDPTypeSize(type);
    bytes.assign(row * h, 0);
    for (int y = 0; y < h; ++y)
        if (r.iReadRowEl(y, 0, w, bytes.data() + row * y) != 0) return false;
    return true;
}

// The real part starts at 1 and grows, so no pixel has magnitude 0 and the logarithms in the
// calibration tests stay finite. At x = 10, y = 20 it is 30 + 2000 + 1 = 2031.
int Value(int x, int y, int part) { return part ? -(x + 2 * y) : 3 * x + 100 * y + 1; }

// A copy of the sample's JSON (with the edits applied) beside a w x h GeoTIFF; the JSON path.
std::string MakeProduct(const TempDir& dir, const char* sample, int w, int h, int type,
                    const std::function<void(json&)>& edit = {}) {
    const std::string src = SamplePath(sample);
    std::ifstream in(src);
    json j;
    in >> j;
    // The sizes have to match the small TIFF written below. They are set before the edit runs, so
    // an edit can still override them.
    j["collect"]["image"]["columns"] = w;
    j["collect"]["image"]["rows"] = h;
    if (edit) edit(j);
    const std::string path = dir.File("SCENE_extended.json");
    // The temporary stream is closed at the end of the statement, so the JSON is complete on disk
    // before a test opens it.
    std::ofstream(path) << j.dump();
    // The name must be SCENE.tif, because ImagePath derives it from SCENE_extended.json. EXPECT is
    // used since ASSERT cannot leave a function that returns a value.
    EXPECT_TRUE(capfix::WriteTiff(dir.File("SCENE.tif"), w, h, type, Value));
    return path;
}

// Looks the unit up by its kind and replaces the derived file name by out, so a test knows exactly
// which file to examine. Without a meter of its own a NullMeter is passed. An unknown kind is
// recorded as a test failure and gives a default result.
capella::ConvertResult RunUnit(const capella::Product& p, const std::string& kind, const std::string& out,
                           capella::Window w = {}, CMeterInfoBase* m = nullptr) {
    for (const auto& u : p.Units(out)) {
        if (u.kind != kind) continue;
        NullMeter null;
        capella::UnitRecipe recipe = u;
        recipe.file = out;
        return capella::Convert(p.Metadata(), recipe, w, m ? m : &null);
    }
    ADD_FAILURE() << "no unit " << kind;
    return {};
}

// GTEST_SKIP returns from the enclosing function, so the macro belongs in the test body itself and
// ahead of any use of the sample.
#define NEED_SAMPLE(s) \
    if (!std::filesystem::exists(SamplePath(s))) GTEST_SKIP() << "sample absent: " << SamplePath(s)

}  // namespace

TEST(CapellaJson, DateTimesGiveDayNumbersFrom1900) {
    const auto a = importrec::ParseDateTime("2021-08-02T06:51:38.5Z");
    // Up to 2021-01-01 there are 121 x 365 + 30 = 44195 days, and 213 more up to 2 August;
    // counting 1900-01-01 as day 1 gives 44409. The seconds are 6 x 3600 + 51 x 60 + 38.5 =
    // 24698.5.
    EXPECT_EQ(a.day, 44409);
    EXPECT_DOUBLE_EQ(a.seconds, 24698.5);
    EXPECT_EQ(importrec::ParseDateTime("1900-01-01T00:00:00Z").day, 1);
    const auto b = importrec::ParseDateTime("2021-08-02T06:51:38.123456Z");
    EXPECT_NEAR(b.seconds, 6 * 3600 + 51 * 60 + 38.123456, 1e-9);
}

TEST(CapellaJson, PathsOfImageAndThumbnailComeFromTheMetadataName) {
    TempDir dir;
    const std::string path = dir.Write("X_extended.json", "{}");
    auto p = Product::Open(path);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->ImagePath(), dir.File("X.tif"));
    EXPECT_EQ(p->ThumbnailPath(), dir.File("X_thumb.png"));
    std::string why;
    // The array and the object are left open, so the file is read but parsing fails, and the
    // reason has to say so.
    EXPECT_FALSE(Product::Open(dir.Write("Y_extended.json", "{\"a\": [1, 2"), &why));
    EXPECT_NE(why.find("JSON"), std::string::npos);
    // Called without a reason pointer: the failure must come back as null all the same.
    EXPECT_FALSE(Product::Open(dir.File("missing_extended.json")));
}

// Metadata past the size bound is refused with the bound named, before anything is parsed.
TEST(CapellaJson, MetadataLargerThanTheBoundIsRefused) {
    TempDir dir;
    const std::string pad(capella::kMaxJsonBytes, ' ');
    std::string why;
    // Two bytes above the bound, since the braces are added to a full-size padding.
    EXPECT_FALSE(Product::Open(dir.Write("L_extended.json", "{}" + pad), &why));
    EXPECT_EQ(why, "the file is larger than 16 MiB");
    // Exactly at the bound, which is still accepted: the padding gives up two bytes for the
    // braces.
    EXPECT_TRUE(Product::Open(dir.Write("M_extended.json", "{}" + pad.substr(2))));
}

TEST(CapellaJson, RealSlcMetadataDescribesTheProduct) {
    NEED_SAMPLE(kSlc);
    auto p = Product::Open(SamplePath(kSlc));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Width(), 4347);
    EXPECT_EQ(p->Height(), 19626);
    EXPECT_EQ(p->DataType(), 14);
    const auto rows = p->TableRows();
    // The leading "/" row and the 12 entries of the JSON table; the indexes below count that first
    // row as 0.
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_EQ(rows[1], (std::pair<std::string, std::string>("Satellite name", "capella-11")));
    EXPECT_EQ(rows[2], (std::pair<std::string, std::string>("Product type", "SLC")));
    EXPECT_EQ(rows[6], (std::pair<std::string, std::string>("Look Side", "right")));
    EXPECT_EQ(rows[7], (std::pair<std::string, std::string>("Image width", "4347")));
    EXPECT_EQ(rows[10], (std::pair<std::string, std::string>("Range resolution", "0.660000")));
    EXPECT_EQ(rows[12], (std::pair<std::string, std::string>("Azimuth looks", "1")));
    const auto units = p->Units("/out/scene.rdp");
    // Three units show that the sample's radiometry is beta_nought, so sigma is worked out from
    // beta instead of directly.
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0].kind, "image");
    EXPECT_TRUE(units[0].checked);
    EXPECT_EQ(units[1].kind, "beta");
    EXPECT_EQ(units[1].file, "/out/scene_beta.rdp");
    EXPECT_EQ(units[2].kind, "sigma_from_beta");
    EXPECT_EQ(units[2].file, "/out/scene_sigma.rdp");
    EXPECT_FALSE(units[2].checked);
}

TEST(CapellaJson, SlcImageKeepsItsSamplesAndWritesEveryTag) {
    NEED_SAMPLE(kSlc);
    TempDir dir;
    auto p = Product::Open(MakeProduct(dir, kSlc, 8, 6, 14));
    ASSERT_TRUE(p);
    const std::string out = dir.File("scene.rdp");
    const auto r = RunUnit(*p, "image", out);
    ASSERT_EQ(r.status, capella::kConvertDone) << r.message;
    EXPECT_TRUE(r.skippedTags.empty()) << r.message;
    std::vector<uint8_t> px;
    int w, h, type;
    ASSERT_TRUE(Pixels(out, px, w, h, type));
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 6);
    EXPECT_EQ(type, 14);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            int16_t v[2];
            // Four bytes per pixel, the real part first and the imaginary part after it.
            std::memcpy(v, px.data() + (y * 8 + x) * 4, 4);
            EXPECT_EQ(v[0], Value(x, y, 0));
            EXPECT_EQ(v[1], Value(x, y, 1));
        }
    for (int id : {0, 303, 308, 1001, 1000, 309, 305, 302, 307}) EXPECT_TRUE(HasTag(out, id)) << id;
    GeocodingTag t;
    ASSERT_TRUE(Tag(out, 309, t));
    const Geocod_Data_Struct& g = t.data;
    // 2025-10-31T19:11:05.183064622Z: 45656 days to 2025-01-01, then 273 + 31.
    EXPECT_EQ(g.image_start_day, 45960);
    EXPECT_NEAR(g.image_start_sec, 19 * 3600 + 11 * 60 + 5.183064622, 1e-6);
    EXPECT_NEAR(g.line_rate, 1 / 0.00016582533333333333, 1e-6);
    // Six lines span five intervals, so the duration is 5 line times and not 6.
    EXPECT_NEAR(g.image_duration, 5 * 0.00016582533333333333, 1e-12);
    // Speed of light in km/s over twice the sample spacing, with 0.6171875 divided by 1000 to
    // match; the result is about 2.4287e8.
    EXPECT_NEAR(g.sampling_rate, 299792.458 / (2 * 0.6171875 / 1000), 1e-3);
    // The sample's look side is "right", which the tag stores as -1.
    EXPECT_EQ(g.sensor_look_side, -1.0);
    EXPECT_NEAR(g.wave_length, 299792458.0 / 9649999872.0, 1e-12);
    EXPECT_NEAR(g.near_slant_range, 732.5271448338876, 1e-9);
    EXPECT_EQ(g.num_samples, 8);
    EXPECT_EQ(g.num_lines, 6);
    // 1 marks a full image, and the last column is counted inclusively: 8 columns end at 7. The
    // subset test expects 0 here.
    EXPECT_EQ(g.flag_image_subset, 1);
    EXPECT_EQ(g.subset_range_end, 7);
    EXPECT_EQ(g.num_orbit_points, 24);
    // The first vector after 19:11:05.18 is the one at 19:11:05.8 or later; vectors lie
    // about a second apart in this product.
    EXPECT_GT(g.st1_efemerid.time, (g.image_start_day - 1) * 86400.0 + g.image_start_sec);
    EXPECT_LT(g.st1_efemerid.time, (g.image_start_day - 1) * 86400.0 + g.image_start_sec + 5);
    EXPECT_NEAR(g.time_interval_orbit_point, g.st2_efemerid.time - g.st1_efemerid.time, 1e-6);
    EXPECT_GT(std::hypot(g.st1_efemerid.x, g.st1_efemerid.y, g.st1_efemerid.z), 6800.0);
    // The corners lie near the scene centre of the product.
    importrec::GeoCoordTag c;
    ASSERT_TRUE(Tag(out, 302, c));
    // Turns the earth-centred position of the scene centre into angles, about 17.88 degrees of
    // latitude and -76.25 of longitude. This latitude is geocentric and differs from the geodetic
    // one by up to about 0.2 degrees, which the tolerance of 0.5 takes in.
    const double lat = std::atan2(1957331.658, std::hypot(1441980.235, -5894434.440)) * 180 / M_PI;
    const double lon = std::atan2(-5894434.440, 1441980.235) * 180 / M_PI;
    for (int i = 0; i < 4; ++i) {
        // Corners are stored as pairs, latitude at even and longitude at odd positions.
        EXPECT_NEAR(c.corner[2 * i], lat, 0.5) << i;
        EXPECT_NEAR(c.corner[2 * i + 1], lon, 0.5) << i;
    }
    importrec::ProductTypeTag pt;
    ASSERT_TRUE(Tag(out, 307, pt));
    EXPECT_STREQ(pt.platform, "Capella");
    EXPECT_STREQ(pt.level, "1A");
    EXPECT_STREQ(pt.name, "SLC");
}

TEST(CapellaJson, SubsetWindowGoesIntoTheTags) {
    NEED_SAMPLE(kSlc);
    TempDir dir;
    auto p = Product::Open(MakeProduct(dir, kSlc, 20, 30, 14));
    const std::string out = dir.File("scene.rdp");
    // The window is given as first column, first row, width and height.
    ASSERT_EQ(RunUnit(*p, "image", out, {10, 20, 5, 4}).status, capella::kConvertDone);
    int32_t t303[6];
    ASSERT_TRUE(Tag(out, 303, t303));
    // The last four numbers are width 5, height 4, first column 10 and first row 20, so the order
    // differs from that of the window.
    EXPECT_EQ(std::vector<int32_t>(t303, t303 + 6), (std::vector<int32_t>{24, 1, 5, 4, 10, 20}));
    GeocodingTag t;
    ASSERT_TRUE(Tag(out, 309, t));
    EXPECT_EQ(t.data.flag_image_subset, 0);
    EXPECT_EQ(t.data.subset_range_start, 10);
    // Ends are inclusive: 10 + 5 - 1 = 14 for the columns, and 20 + 4 - 1 = 23 for the rows.
    EXPECT_EQ(t.data.subset_range_end, 14);
    EXPECT_EQ(t.data.subset_azimuth_start, 20);
    EXPECT_EQ(t.data.subset_azimuth_end, 23);
    std::vector<uint8_t> px;
    int w, h, type;
    ASSERT_TRUE(Pixels(out, px, w, h, type));
    int16_t v;
    std::memcpy(&v, px.data(), 2);
    EXPECT_EQ(v, Value(10, 20, 0));
    // Columns 18 to 22 reach past the 20 available. The conversion has to fail and must not leave
    // a file behind.
    EXPECT_EQ(RunUnit(*p, "image", dir.File("outside.rdp"), {18, 0, 5, 4}).status, capella::kConvertFailed);
    EXPECT_FALSE(std::filesystem::exists(dir.File("outside.rdp")));
}

TEST(CapellaJson, BetaAndSigmaFromBetaDifferByTheIncidenceFactor) {
    NEED_SAMPLE(kSlc);
    TempDir dir;
    // Round numbers make the results easy to work out: the first pixel has magnitude 1, so beta is
    // 20 x log10(0.01) = -40 dB, and sigma lies 3.01 dB lower at about -43.01.
    auto p = Product::Open(MakeProduct(dir, kSlc, 4, 3, 14, [](json& j) {
        j["collect"]["image"]["scale_factor"] = 0.01;
        j["collect"]["image"]["center_pixel"]["incidence_angle"] = 30.0;
    }));
    const std::string beta = dir.File("beta.rdp"), sigma = dir.File("sigma.rdp");
    ASSERT_EQ(RunUnit(*p, "beta", beta).status, capella::kConvertDone);
    ASSERT_EQ(RunUnit(*p, "sigma_from_beta", sigma).status, capella::kConvertDone);
    std::vector<uint8_t> b, s;
    int w, h, type;
    ASSERT_TRUE(Pixels(beta, b, w, h, type));
    // Calibrated units are written as type 7, read here as one 4-byte float per pixel, whatever
    // type the source image had.
    EXPECT_EQ(type, 7);
    ASSERT_TRUE(Pixels(sigma, s, w, h, type));
    for (int i = 0; i < 12; ++i) {
        float vb, vs;
        std::memcpy(&vb, b.data() + 4 * i, 4);
        std::memcpy(&vs, s.data() + 4 * i, 4);
        const int x = i % 4, y = i / 4;
        const double mag = std::hypot(double(Value(x, y, 0)), double(Value(x, y, 1)));
        EXPECT_NEAR(vb, 20 * std::log10(mag * 0.01), 1e-4);
        EXPECT_NEAR(vs, vb + 10 * std::log10(0.5), 1e-4);  // sin 30 degrees
    }
    int32_t t0[6];
    ASSERT_TRUE(Tag(sigma, 0, t0));
    EXPECT_EQ(t0[3], 7);
}

TEST(CapellaJson, GeocodedProductSigmaIsTwentyLogOfScaledNumbers) {
    NEED_SAMPLE(kGec);
    TempDir dir;
    auto p = Product::Open(MakeProduct(dir, kGec, 3, 1, 3, [](json& j) { j["collect"]["image"]["scale_factor"] = 0.01; }));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->DataType(), 3);
    const auto units = p->Units(dir.File("geo.rdp"));
    // Only the image and a direct sigma unit are offered, as for a radiometry other than
    // beta_nought.
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[1].kind, "sigma");
    // Values of the first row: 1, 4, 7; overwrite with 0, 100, 1000 through a new image.
    ASSERT_TRUE(capfix::WriteTiff(dir.File("SCENE.tif"), 3, 1, 3, [](int x, int, int) {
        return x == 0 ? 0 : x == 1 ? 100 : 1000;
    }));
    const std::string out = dir.File("geo_sigma.rdp");
    ASSERT_EQ(RunUnit(*p, "sigma", out).status, capella::kConvertDone);
    std::vector<uint8_t> px;
    int w, h, type;
    ASSERT_TRUE(Pixels(out, px, w, h, type));
    float v[3];
    std::memcpy(v, px.data(), 12);
    // A sample of 0 has no logarithm and is written as 0. The sample of 100 also ends near 0,
    // since 100 x 0.01 = 1; 1000 x 0.01 = 10 gives 20 dB.
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_NEAR(v[1], 0.0, 1e-5);
    EXPECT_NEAR(v[2], 20.0, 1e-5);
    // These tags exist for the SLC product but must be absent from a geocoded one.
    for (int id : {1000, 309, 305, 302}) EXPECT_FALSE(HasTag(out, id)) << id;
    importrec::ProductTypeTag pt;
    ASSERT_TRUE(Tag(out, 307, pt));
    EXPECT_STREQ(pt.level, "2B");
    EXPECT_STREQ(pt.name, "GEO");
    const std::string image = dir.File("geo_image.rdp");
    ASSERT_EQ(RunUnit(*p, "image", image).status, capella::kConvertDone);
    int32_t t0[6];
    ASSERT_TRUE(Tag(image, 0, t0));
    EXPECT_EQ(t0[3], 3);
}

TEST(CapellaJson, PolarFormatSlcImportsWithoutItsGeocoding) {
    NEED_SAMPLE(kPfa);
    TempDir dir;
    auto p = Product::Open(MakeProduct(dir, kPfa, 4, 4, 14));
    const std::string out = dir.File("pfa.rdp");
    const auto r = RunUnit(*p, "image", out);
    // Leaving out the geocoding does not count as a failure: the status is still done, the message
    // names what is missing, and the product type tag 307 is written.
    ASSERT_EQ(r.status, capella::kConvertDone);
    EXPECT_NE(r.message.find("geocoding tags left out"), std::string::npos) << r.message;
    EXPECT_FALSE(HasTag(out, 309));
    EXPECT_TRUE(HasTag(out, 307));
}

TEST(CapellaJson, MistypedValuesAreReportedAndWriteNothing) {
    NEED_SAMPLE(kSlc);
    TempDir dir;
    auto p = Product::Open(MakeProduct(dir, kSlc, 4, 3, 14, [](json& j) {
        // Two values of the wrong type, while the image size stays intact. That is why Width still
        // answers 4 although the table row for the platform shows an error.
        j["collect"]["image"]["scale_factor"] = "large";
        j["collect"]["platform"] = 11;
    }));
    EXPECT_EQ(p->Width(), 4);
    const auto rows = p->TableRows();
    EXPECT_NE(rows[1].second.find("type_error"), std::string::npos) << rows[1].second;
    const std::string out = dir.File("scene.rdp");
    const auto r = RunUnit(*p, "image", out);
    EXPECT_EQ(r.status, capella::kConvertFailed);
    EXPECT_NE(r.message.find("JSON"), std::string::npos) << r.message;
    EXPECT_FALSE(std::filesystem::exists(out));
    TempDir other;
    // Valid JSON with a wrong type for the width and no data_type at all: the product opens, and
    // both queries answer 0 without throwing.
    auto q = Product::Open(other.Write("Q_extended.json", "{\"collect\": {\"image\": {\"columns\": \"wide\"}}}"));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->Width(), 0);
    EXPECT_EQ(q->DataType(), 0);
}

// Image sizes written as numbers: one without a fraction counts as its integer; a fraction, or
// a number beyond every integer (1e25, which had no defined conversion), is refused.
TEST(CapellaJson, ImageSizesAreIntegersOrRefused) {
    struct Case {
        const char* columns;
        int width;         // 0: no usable width
        const char* text;  // in the format table; empty: an error text in brackets
    };
    // The last two cases differ: 18446744073709551615 exceeds 64 signed bits and is refused
    // everywhere, while 9223372036854775807 is a valid integer for the table but too large for a
    // width.
    const Case cases[] = {{"4", 4, "4"},     {"4.0", 4, "4"},   {"4e0", 4, "4"},
                          {"4.5", 0, ""},    {"1e25", 0, ""},   {"-1e30", 0, ""},
                          {"18446744073709551615", 0, ""},
                          {"9223372036854775807", 0, "9223372036854775807"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        TempDir dir;
        auto p = Product::Open(dir.Write("Q_extended.json", std::string("{\"collect\": {\"image\": {\"columns\": ") +
                                                                 c.columns + ", \"rows\": 3}}}"));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->Width(), c.width);
        const auto rows = p->TableRows();
        // Searched by label, so the check does not depend on the row's position.
        const auto width = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.first == "Image width"; });
        ASSERT_NE(width, rows.end());
        if (*c.text)
            EXPECT_EQ(width->second, c.text);
        else
            EXPECT_EQ(width->second.substr(0, 1), "(") << width->second;
    }
}

TEST(CapellaJson, CancelDuringCalibrationWritesNothing) {
    NEED_SAMPLE(kSlc);
    TempDir dir;
    auto p = Product::Open(MakeProduct(dir, kSlc, 4, 30, 14));
    RecordingMeter m;
    m.cancelAfter = 40;
    const std::string out = dir.File("beta.rdp");
    EXPECT_EQ(RunUnit(*p, "beta", out, {}, &m).status, capella::kConvertCancelled);
    EXPECT_FALSE(std::filesystem::exists(out));
    const std::string next = dir.File("next.rdp");
    // The same meter is passed again and this run must end as cancelled too. Here the check is for
    // the missing tag 303, not for a missing file.
    EXPECT_EQ(RunUnit(*p, "image", next, {}, &m).status, capella::kConvertCancelled);
    EXPECT_FALSE(HasTag(next, 303));
}

TEST(CapellaJson, TreeListsObjectMembersInKeyOrder) {
    TempDir dir;
    auto p = Product::Open(dir.Write("T_extended.json", R"({"b": 1, "a": {"c": true, "d": [2.5, null]}, "e": "x"})"));
    ASSERT_TRUE(p);
    // Records the labels as a flat list, with one more leading space for each level, so a single
    // comparison checks both order and nesting. The items share one list, which must outlive them.
    struct Item : capella::ITreeItem {
        std::vector<std::string>* lines;
        std::string prefix;
        Item(std::vector<std::string>* l, std::string p) : lines(l), prefix(std::move(p)) {}
        std::unique_ptr<ITreeItem> AddChild(const std::string& text) override {
            lines->push_back(prefix + text);
            return std::make_unique<Item>(lines, prefix + " ");
        }
    };
    std::vector<std::string> lines;
    Item root(&lines, "");
    p->FillJsonTree(root);
    // "a" comes before "b" although the text has them the other way round, because the JSON
    // library keeps object keys sorted. The values show the leaf formats: true as 1, 2.5 with six
    // decimals, and null by name.
    EXPECT_EQ(lines, (std::vector<std::string>{"a", " c = 1", " d", "  0 = 2.500000", "  1 = null", "b = 1", "e = x"}));
}

TEST(CapellaJson, PreviewIsTheThumbnailInGreyOrMidGreyWithoutIt) {
    TempDir dir;
    auto p = Product::Open(dir.Write("P_extended.json", "{}"));
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    // No thumbnail exists yet, so the grey square of 400 x 400 is expected, and the call still
    // reports success.
    ASSERT_TRUE(p->Preview(px, w, h, nullptr));
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 400);
    EXPECT_EQ(px.size(), 400u * 1200u);
    EXPECT_EQ(px[0], 127);
    // An odd width forces row padding: 301 x 3 = 903 bytes become 904. The value x + y tells rows
    // and columns apart near the corners checked below.
    ASSERT_TRUE(capfix::WritePng(dir.File("P_thumb.png"), 301, 200, [](int x, int y) { return (x + y) % 256; }));
    RecordingMeter m;
    ASSERT_TRUE(p->Preview(px, w, h, &m));
    EXPECT_EQ(w, 301);
    EXPECT_EQ(h, 200);
    EXPECT_EQ(px.size(), 200u * 904u);
    // Row 0 of the picture is the last row of the image.
    EXPECT_EQ(px[0], 199);
    EXPECT_EQ(px[1], 199);
    // The last picture row is image row 0, and its sixth pixel has x = 5 and therefore the value
    // 5.
    EXPECT_EQ(px[904 * 199 + 3 * 5], 5);
    EXPECT_EQ(m.upper, 200);
    // A damaged thumbnail gives the grey picture.
    dir.Write("P_thumb.png", std::string("\x89PNG\r\n\x1a\n", 8) + "garbage");
    ASSERT_TRUE(p->Preview(px, w, h, nullptr));
    EXPECT_EQ(w, 400);
}

TEST(CapellaJson, EveryTruncatedMetadataFileIsRefusedOrReadSafely) {
    NEED_SAMPLE(kSlc);
    std::ifstream in(SamplePath(kSlc), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TempDir dir;
    int opened = 0;
    // Starts with an empty file and cuts at steps of 61 bytes, which keeps the number of files
    // moderate while still ending inside many kinds of token.
    for (size_t n = 0; n < text.size(); n += 61) {
        auto p = Product::Open(dir.Write("CUT_extended.json", text.substr(0, n)));
        if (!p) continue;
        ++opened;
        // Reached only if a cut file parses after all; the queries must then answer without
        // throwing.
        p->TableRows();
        p->Units(dir.File("o.rdp"));
        EXPECT_GE(p->Width(), 0);
    }
    EXPECT_EQ(opened, 0);  // the top-level object closes only at the end of the file
}
