// The NITF header reader and the SICD route: hostile headers, the quarter turn, byte order,
// the tags with hand-worked values, and the two real SICD files against GDAL.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "CapellaProduct.h"
#include "GeocodData.h"
#include "ImportRecords.h"
#include "NullMeter.h"
#include "RDPTagFunctions.h"
#include "MemoryMapRDP.h"
#include "RDPPixelTypes.h"
#include "RDPRead.h"
#include "Samples.h"
#include "TempDir.h"
#include "capella_fixture.h"

#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#include "Needs.h"
#endif

using capella::Product;

namespace {

// Succeeds only if the tag can be read and its stored size equals the size of T, so a record of
// another layout is refused even when its first bytes would fit. T may be an array: for int32_t[6]
// the reference keeps the bound and sizeof gives 24, not a pointer's size. T is filled bytewise,
// so it must be plain data.
template <class T>
bool Tag(const std::string& path, int id, T& out) {
    std::memset(static_cast<void*>(&out), 0, sizeof out);
    return GetTag(path.c_str(), id, sizeof out, &out) != 0 && GetSizeTag(path.c_str(), id) == int(sizeof out);
}

// Pixel bytes of an internal raster written from memory, row after row.
bool Pixels(const std::string& path, std::vector<uint8_t>& bytes, int& w, int& h, int& type) {
    RDPReader r;
    if (r.iOpen(path.c_str()) != 0) return false;
    w = static_cast<int>(r.i64GetW());
    h = static_cast<int>(r.i64GetH());
    type = r.iGetType();
    // A row is the width times the bytes per pixel: 3 pixels of type 14 (two 16-bit parts) take 12
    // bytes, 3 of type 9 (two floats) take 24. The offsets worked out in the tests below rely on
    // rows following each other without padding.
    const size_t row = size_t(w) * GetRDPTypeSize(type);
    bytes.assign(row * h, 0);
    for (int y = 0; y < h; ++y)
        if (r.iReadRowEl(y, 0, w, bytes.data() + row * y) != 0) return false;
    return true;
}

// Converts the first output unit only; at(0) throws if the product offers none. The window is
// first pixel, first line, width, height, and the empty default converts the whole image.
capella::ConvertResult ConvertFirst(const Product& p, const std::string& out, capella::Window w = {}) {
    auto units = p.Units(out);
    NullMeter m;
    return capella::Convert(p.Metadata(), units.at(0), w, &m);
}

std::string WriteNitf(const TempDir& dir, const capfix::Sicd& s, const char* name = "scene.ntf") {
    return dir.Write(name, capfix::NitfBytes(s));
}

}  // namespace

TEST(CapellaNitf, HeaderLengthsLocateImageAndExtension) {
    const std::string bytes = capfix::NitfBytes({});
    capella::NitfLayout l;
    std::string why;
    ASSERT_EQ(capella::ParseNitfHeader(bytes, bytes.size(), l, &why), 1) << why;
    // The offsets chain: the header ends at 417, the image data starts 512 bytes later at 929 and
    // holds 3 rows x 4 columns x 4 bytes = 48, and the extension data starts 200 bytes after that,
    // at 1177.
    EXPECT_EQ(l.headerLength, 417u);
    ASSERT_EQ(l.images.size(), 1u);
    EXPECT_EQ(l.images[0].offset, 929u);
    EXPECT_EQ(l.images[0].length, 48u);
    ASSERT_EQ(l.extensions.size(), 1u);
    EXPECT_EQ(l.extensions[0].offset, 929u + 48u + 200u);
}

TEST(CapellaNitf, EveryTruncationAndDamagedFieldIsRefused) {
    const std::string good = capfix::NitfBytes({});
    capella::NitfLayout l;
    // Every cut of the header part and a few of the data.
    for (size_t n = 0; n < good.size(); n += (n < 420 ? 1 : 37)) {
        // Steps of 1 up to 420 cut at each byte of the 417-byte header; later cuts are 37 bytes
        // apart. The cut size is also passed as the file size, so the lengths in an intact header
        // then point past the end.
        const std::string cut = good.substr(0, n);
        std::string why;
        EXPECT_EQ(capella::ParseNitfHeader(cut, cut.size(), l, &why), 0) << n;
    }
    struct Case {
        size_t at;
        const char* text;
    } cases[] = {
        {354, "00041x"},     // HL not a number
        {354, "999999"},     // HL past the end
        {354, "000100"},     // HL below the fixed fields
        {369, "9999999999"}, // LI past the end
        {395, "999999999"},  // LD past the end
        {0, "NITF02.00"},    // another version
    };
    for (const Case& c : cases) {
        std::string bad = good;
        // The replaced range is as long as the new text, so the bytes after it keep their offsets
        // and each case damages one field only.
        bad.replace(c.at, std::strlen(c.text), c.text);
        std::string why;
        EXPECT_EQ(capella::ParseNitfHeader(bad, bad.size(), l, &why), 0) << c.text;
        EXPECT_FALSE(why.empty());
    }
}

TEST(CapellaNitf, FilesThatAreNotOneSicdImageGiveNoReader) {
    TempDir dir;
    capfix::Sicd two;
    two.numi = 2;
    std::string why;
    EXPECT_FALSE(Product::Open(WriteNitf(dir, two, "two_images.ntf"), &why));
    EXPECT_NE(why.find("exactly one image"), std::string::npos) << why;
    EXPECT_FALSE(Product::Open(dir.Write("short_file.ntf", "NITF02.10"), &why));
    // The bytes are valid here; the upper-case extension alone causes the refusal. The reason
    // argument may be left out.
    EXPECT_FALSE(Product::Open(dir.Write("a.NTF_nope.NTF", capfix::NitfBytes({}))));
    // No SICD in the extension: an empty document, every value 0.
    capfix::Sicd none;
    // The NITF structure is intact, so Open succeeds without the XML. The missing values surface
    // later: the width is 0, the type falls to 9, and Convert reports the failure.
    none.withXml = false;
    auto p = Product::Open(WriteNitf(dir, none, "no_sicd_x.ntf"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Width(), 0);
    EXPECT_EQ(p->DataType(), 9);
    EXPECT_EQ(ConvertFirst(*p, dir.File("x.rdp")).status, capella::kConvertFailed);
}

// The result is 1 for a JSON product, 2 for a NITF file and 0 for neither. Matching is
// case-sensitive, and "extended.json" passes with exactly the 13 characters needed.
TEST(CapellaNitf, FileKindFollowsTheNameExactly) {
    EXPECT_EQ(capella::FileKind("C:\\data\\a_extended.json"), 1);
    EXPECT_EQ(capella::FileKind("C:\\data\\a_extended.JSON"), 0);
    EXPECT_EQ(capella::FileKind("C:\\data\\a.json"), 0);
    EXPECT_EQ(capella::FileKind("extended.json"), 1);
    EXPECT_EQ(capella::FileKind("a_extended.json"), 1);
    EXPECT_EQ(capella::FileKind("x.ntf"), 0);  // shorter than 13 characters
    EXPECT_EQ(capella::FileKind("C:\\data\\scene.ntf"), 2);
    EXPECT_EQ(capella::FileKind("C:\\data\\scene.NTF"), 0);
    EXPECT_EQ(capella::FileKind("/data/sicd_50x50.nitf"), 2);
}

TEST(CapellaSicd, RightLookingImageTurnsRowsIntoColumns) {
    TempDir dir;
    auto p = Product::Open(WriteNitf(dir, {}));
    ASSERT_TRUE(p);
    // The fixture has 3 SICD rows and 4 columns. After the turn a row index becomes the pixel and
    // a column index the line, so the image is 3 wide and 4 high.
    EXPECT_EQ(p->Width(), 3);
    EXPECT_EQ(p->Height(), 4);
    EXPECT_EQ(p->DataType(), 14);
    const std::string out = dir.File("scene.rdp");
    ASSERT_EQ(ConvertFirst(*p, out).status, capella::kConvertDone);
    std::vector<uint8_t> px;
    int w, h, type;
    ASSERT_TRUE(Pixels(out, px, w, h, type));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(type, 14);
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 3; ++j)
            for (int part = 0; part < 2; ++part) {
                int16_t v;
                std::memcpy(&v, px.data() + ((k * 3 + j) * 2 + part) * 2, 2);
                EXPECT_EQ(v, capfix::Component(j, k, part)) << "line " << k << " pixel " << j;
            }
}

TEST(CapellaSicd, LeftLookingLinesRunFromTheLastColumn) {
    TempDir dir;
    capfix::Sicd s;
    s.side = "L";
    auto p = Product::Open(WriteNitf(dir, s));
    const std::string out = dir.File("scene.rdp");
    ASSERT_EQ(ConvertFirst(*p, out).status, capella::kConvertDone);
    std::vector<uint8_t> px;
    int w, h, type;
    ASSERT_TRUE(Pixels(out, px, w, h, type));
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 3; ++j) {
            int16_t v;
            std::memcpy(&v, px.data() + (k * 3 + j) * 4, 2);
            EXPECT_EQ(v, capfix::Component(j, 3 - k, 0));
        }
    // A window of lines 1..2: the SICD columns 2 and 1.
    const std::string win = dir.File("win.rdp");
    ASSERT_EQ(ConvertFirst(*p, win, {1, 1, 2, 2}).status, capella::kConvertDone);
    ASSERT_TRUE(Pixels(win, px, w, h, type));
    ASSERT_EQ(w, 2);
    int16_t v;
    std::memcpy(&v, px.data(), 2);
    EXPECT_EQ(v, capfix::Component(1, 2, 0));
    std::memcpy(&v, px.data() + (1 * 2 + 1) * 4, 2);
    EXPECT_EQ(v, capfix::Component(2, 1, 0));
}

TEST(CapellaSicd, ComponentsAreReadMostSignificantByteFirst) {
    // 0x01 0x02 is 258 and 0xFF 0xFE is -2 in the 16-bit form; floats the same way.
    capfix::Sicd s;
    s.rows = 1;
    s.cols = 1;
    std::string bytes = capfix::NitfBytes(s);
    // The image data starts at 929 for this one-pixel file too, since the raster size does not
    // alter the header lengths. The first two bytes are the real part, the next two the imaginary
    // part.
    bytes[929] = 0x01, bytes[930] = 0x02, bytes[931] = char(0xFF), bytes[932] = char(0xFE);
    TempDir dir;
    auto p = Product::Open(dir.Write("order_test.ntf", bytes));
    const std::string out = dir.File("o.rdp");
    ASSERT_EQ(ConvertFirst(*p, out).status, capella::kConvertDone);
    std::vector<uint8_t> px;
    int w, h, type;
    ASSERT_TRUE(Pixels(out, px, w, h, type));
    int16_t re, im;
    std::memcpy(&re, px.data(), 2);
    std::memcpy(&im, px.data() + 2, 2);
    EXPECT_EQ(re, 258);
    EXPECT_EQ(im, -2);

    capfix::Sicd f;
    // Float samples select type 9 with 8 bytes per pixel. The fixture adds 0.5 to each component,
    // so a detour through integers would show as a lost fraction.
    f.int16 = false;
    auto q = Product::Open(WriteNitf(dir, f, "float_test.ntf"));
    EXPECT_EQ(q->DataType(), 9);
    const std::string fo = dir.File("f.rdp");
    ASSERT_EQ(ConvertFirst(*q, fo).status, capella::kConvertDone);
    ASSERT_TRUE(Pixels(fo, px, w, h, type));
    EXPECT_EQ(type, 9);
    float v[2];
    std::memcpy(v, px.data() + (1 * 3 + 2) * 8, 8);  // line 1, pixel 2: SICD row 2, column 1
    EXPECT_EQ(v[0], capfix::Component(2, 1, 0) + 0.5f);
    EXPECT_EQ(v[1], capfix::Component(2, 1, 1) + 0.5f);
}

TEST(CapellaSicd, ShortImageSegmentIsRefusedBeforeAnyRead) {
    TempDir dir;
    capfix::Sicd s;
    // Open accepts the file, as the length is compared with the raster size only in Convert. The
    // refusal has to come before the output is created, hence the check that no file exists.
    s.imageLength = 47;  // one byte short of 3 x 4 x 4
    auto p = Product::Open(WriteNitf(dir, s));
    ASSERT_TRUE(p);
    const std::string out = dir.File("scene.rdp");
    const auto r = ConvertFirst(*p, out);
    EXPECT_EQ(r.status, capella::kConvertFailed);
    EXPECT_NE(r.message.find("shorter"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(out));
    auto q = Product::Open(WriteNitf(dir, {}, "window_test.ntf"));
    // Pixel 2 plus width 2 reaches 4, past the image width of 3. The window is refused rather than
    // clipped, again without leaving a file.
    EXPECT_EQ(ConvertFirst(*q, out, {2, 0, 2, 2}).status, capella::kConvertFailed);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(CapellaSicd, TagsHoldTheHandWorkedValues) {
    TempDir dir;
    auto p = Product::Open(WriteNitf(dir, {}));
    const std::string out = dir.File("scene.rdp");
    // The window skips one pixel and one line and runs to the far edges of the 3 x 4 image. That
    // separates tags describing the written raster from those describing the full image.
    ASSERT_EQ(ConvertFirst(*p, out, {1, 1, 2, 3}).status, capella::kConvertDone);
    int32_t t0[6], t303[6];
    ASSERT_TRUE(Tag(out, 0, t0));
    // Both integer records open with their own size: six 4-byte values are 24 bytes. Tag 0 then
    // gives the window's 2 x 3 pixels and type 14.
    EXPECT_EQ(std::vector<int32_t>(t0, t0 + 6), (std::vector<int32_t>{24, 2, 3, 14, 0, 1}));
    ASSERT_TRUE(Tag(out, 303, t303));
    EXPECT_EQ(std::vector<int32_t>(t303, t303 + 6), (std::vector<int32_t>{24, 1, 2, 3, 1, 1}));
    importrec::GeoCoordTag c;
    ASSERT_TRUE(Tag(out, 302, c));
    // Right-looking: left up is the first row's first column, right up the last row's.
    EXPECT_EQ(std::vector<double>(c.corner, c.corner + 8), (std::vector<double>{10, 20, 13, 23, 11, 21, 12, 22}));
    GeocodingTag t;
    ASSERT_TRUE(Tag(out, 309, t));
    const Geocod_Data_Struct& g = t.data;
    // The scene centre is row 110 - 10 = 100 and column 520 - 20 = 500 of this image.
    const double t0s = 1.0 - 500.0 / 5000.0;
    // The first line is 500 columns before the scene centre, and at 5000 lines per second that is
    // 0.1 s before the centre's 1.0 s, so t0s is 0.9. The day number counts from one: day 44409
    // stands for 44408 elapsed days in the vector times further down.
    EXPECT_EQ(g.image_start_day, 44409);
    EXPECT_NEAR(g.image_start_sec, 24698.5 + t0s, 1e-9);
    // Four lines span three intervals, 0.0006 s. The count is the full image's, not the window's
    // three lines.
    EXPECT_NEAR(g.image_duration, 3.0 / 5000.0, 1e-15);
    EXPECT_EQ(g.line_rate, 5000.0);
    // Light speed in km/s over twice the 0.0005 km row spacing gives samples per second. This
    // record holds distances in kilometres, while tag 305 below holds the same spacings in metres,
    // 0.25 and 0.5.
    EXPECT_DOUBLE_EQ(g.sampling_rate, 299792.458 / (2 * 0.0005));
    EXPECT_EQ(g.sensor_look_side, -1.0);
    EXPECT_DOUBLE_EQ(g.wave_length, 299792458.0 / 9.6e9);
    EXPECT_EQ(g.num_samples, 3);
    EXPECT_EQ(g.num_lines, 4);
    EXPECT_DOUBLE_EQ(g.range_line_spacing, 0.00025);
    // The centre lies at 700 km on row 100, so pixel 0 is 100 x 0.0005 km nearer, at 699.95 km.
    // The value belongs to the full image's first pixel although the window starts at pixel 1.
    EXPECT_DOUBLE_EQ(g.near_slant_range, 700.0 - 100 * 0.0005);
    EXPECT_EQ(g.flag_image_subset, 0);
    // The subset bounds are zero-based and inclusive: pixels 1 to 2, and a last line of 1 + 3 - 1
    // = 3. The subset flag stays 0 for a window as well.
    EXPECT_EQ(g.subset_range_start, 1);
    EXPECT_EQ(g.subset_range_end, 2);
    EXPECT_EQ(g.subset_azimuth_end, 3);
    EXPECT_EQ(g.num_orbit_points, 6);
    EXPECT_EQ(g.time_interval_orbit_point, 0.01);
    // Vector k at t0 + 0.01 k, its time stepping as its sampling does.
    EXPECT_DOUBLE_EQ(g.st1_efemerid.x, (7000000 + 100 * t0s + t0s * t0s) / 1000.0);
    // The velocity is the difference of two positions 0.01 s apart, not the derivative. For 100t +
    // t² that adds 0.01 to 100 + 2t, so at 0.9 s it is 101.81 m/s, stored in km/s.
    EXPECT_NEAR(g.st1_efemerid.vx, (100 + 2 * t0s + 0.01) / 1000.0, 1e-9);
    EXPECT_NEAR(g.st2_efemerid.time - g.st1_efemerid.time, 0.01, 1e-6);
    // This time is in seconds and near 3.8e9, where neighbouring doubles are about 5e-7 apart, so
    // a tolerance much tighter than 1e-6 could not hold.
    EXPECT_NEAR(g.st1_efemerid.time, 44408 * 86400.0 + 24698.5 + t0s, 1e-6);
    importrec::CommonParamsTag cp;
    ASSERT_TRUE(Tag(out, 305, cp));
    EXPECT_EQ(double(cp.prf), 5000.0);
    EXPECT_EQ(cp.num_state_vectors, 6);
    EXPECT_EQ(double(cp.line_spacing), 0.25);
    EXPECT_EQ(double(cp.pixel_spacing), 0.5);
    importrec::ProductTypeTag pt;
    ASSERT_TRUE(Tag(out, 307, pt));
    EXPECT_STREQ(pt.platform, "Capella");
    EXPECT_STREQ(pt.level, "1A");
    EXPECT_STREQ(pt.name, "SLC");
}

TEST(CapellaSicd, TableShowsTheSicdView) {
    TempDir dir;
    auto p = Product::Open(WriteNitf(dir, {}));
    const auto rows = p->TableRows();
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[0], (std::pair<std::string, std::string>("/", "")));
    EXPECT_EQ(rows[1].second, "CAPELLA-X");
    // The table keeps the SICD's own orientation, 4 columns by 3 rows, whereas Width() and
    // Height() give the turned 3 by 4.
    EXPECT_EQ(rows[6], (std::pair<std::string, std::string>("Image width", "4")));
    EXPECT_EQ(rows[7], (std::pair<std::string, std::string>("Image height", "3")));
    EXPECT_EQ(rows[9].second, "0.500000");
    EXPECT_EQ(rows[10].second, "0.250000");
    EXPECT_EQ(p->Units("/out/scene.rdp").size(), 1u);
}

namespace {

// Both bands of a GDAL dataset as interleaved complex doubles, GDAL's (x, y) order.
bool GdalComplex(const std::string& path, std::vector<double>& v, int& w, int& h, std::string& skip) {
#ifdef DARUR_HAVE_GDAL
    GDALAllRegister();
    if (!GDALGetDriverByName("NITF")) {
        skip = "GDAL has no NITF driver";
        return false;
    }
    GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
    if (!ds) {
        skip = "GDAL cannot open " + path;
        return false;
    }
    w = GDALGetRasterXSize(ds);
    h = GDALGetRasterYSize(ds);
    v.assign(size_t(w) * h * 2, 0);
    bool ok = GDALGetRasterCount(ds) == 2;
    // Band b starts b doubles into the buffer and steps 16 bytes per pixel, so the two bands
    // interleave: part p of (x, y) ends up at (y * w + x) * 2 + p.
    for (int b = 0; ok && b < 2; ++b)
        ok = GDALRasterIO(GDALGetRasterBand(ds, b + 1), GF_Read, 0, 0, w, h, v.data() + b, w, h, GDT_Float64,
                          16, 16 * w) == CE_None;
    GDALClose(ds);
    return ok;
#else
    skip = "built without GDAL";
    return false;
#endif
}

// ASSERT and GTEST_SKIP return from this helper only and need it to be void. The tests that use it
// have no statement after the call, so nothing runs on after a skip.
void CheckSampleAgainstGdal(const std::string& name, int wantType) {
    const std::string path = SamplePath("sicd/" + name);
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "sample absent: " << path;
    auto p = Product::Open(path);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->DataType(), wantType);
    TempDir dir;
    const std::string out = dir.File("scene.rdp");
    const auto r = ConvertFirst(*p, out);
    ASSERT_EQ(r.status, capella::kConvertDone) << r.message;
    EXPECT_TRUE(r.skippedTags.empty());
    std::vector<uint8_t> px;
    int w, h, type;
    ASSERT_TRUE(Pixels(out, px, w, h, type));
    EXPECT_EQ(type, wantType);
    std::vector<double> g;
    int gw, gh;
    std::string skip;
    DARUR_NEEDS_INSTALLED(GdalComplex(path, g, gw, gh, skip), skip);
    // GDAL's x is the SICD column, its y the SICD row; ours are turned.
    ASSERT_EQ(w, gh);
    // Equal products would not be enough: the index below uses gw as GDAL's row length, so each
    // side has to match its turned counterpart.
    ASSERT_EQ(h, gw);
    for (int k = 0; k < h; ++k)
        for (int j = 0; j < w; ++j)
            for (int part = 0; part < 2; ++part) {
                double ours;
                if (type == 14) {
                    int16_t s;
                    std::memcpy(&s, px.data() + ((size_t(k) * w + j) * 2 + part) * 2, 2);
                    ours = s;
                } else {
                    float f;
                    std::memcpy(&f, px.data() + ((size_t(k) * w + j) * 2 + part) * 4, 4);
                    ours = f;
                }
                // Exact equality is right, because 16-bit integers and floats both convert to
                // double without rounding. Our line k, pixel j is GDAL's x = k, y = j; there is no
                // gw - 1 - k, so this check fits right-looking samples only.
                ASSERT_EQ(ours, g[(size_t(j) * gw + k) * 2 + part]) << name << " line " << k << " pixel " << j;
            }
    GeocodingTag t;
    ASSERT_TRUE(Tag(out, 309, t));
    // The bounds are in kilometres, a coarse check that would catch a range left in metres.
    EXPECT_GT(t.data.near_slant_range, 100.0);
    EXPECT_LT(t.data.near_slant_range, 2000.0);
}

}  // namespace

TEST(CapellaSicdSamples, FloatChipMatchesGdal) { CheckSampleAgainstGdal("sicd_50x50.nitf", 9); }
TEST(CapellaSicdSamples, IntegerChipMatchesGdal) { CheckSampleAgainstGdal("cropped_sicd_110.nitf", 14); }

TEST(CapellaSicdSamples, NearRangeComesFromTheSceneCentrePixel) {
    const std::string path = SamplePath("sicd/sicd_50x50.nitf");
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "sample absent: " << path;
    auto p = Product::Open(path);
    ASSERT_TRUE(p);
    TempDir dir;
    const std::string out = dir.File("scene.rdp");
    ASSERT_EQ(ConvertFirst(*p, out).status, capella::kConvertDone);
    GeocodingTag t;
    ASSERT_TRUE(Tag(out, 309, t));
    const auto& d = p->Metadata().sicd;
    // The row spacing is in metres. From global row 1 to 1354 there are 1353 steps, which are
    // taken off the centre's slant range before the division by 1000 gives kilometres.
    const double ss = capella::SicdDouble(d, "Grid.Row.SS");
    // The chip starts at global row 1; the scene centre is global row 1354.
    EXPECT_NEAR(t.data.near_slant_range, (capella::SicdDouble(d, "SCPCOA.SlantRange") - 1353 * ss) / 1000.0, 1e-9);
}

TEST(CapellaNitf, EveryTruncatedFileIsRefusedOrConvertsSafely) {
    const std::string good = capfix::NitfBytes({});
    TempDir dir;
    // The loop includes n equal to the full size, so the undamaged file passes through the same
    // path. Each round overwrites the same input file.
    for (size_t n = 0; n <= good.size(); ++n) {
        const std::string path = dir.Write("cut_scene.ntf", good.substr(0, n));
        auto p = Product::Open(path);
        if (!p) continue;
        // Only cuts inside the XML open: the image must still be whole.
        EXPECT_GT(n, 929u + 48u) << n;
        const std::string out = dir.File("cut.rdp");
        const auto r = ConvertFirst(*p, out);
        if (r.status != capella::kConvertDone) {
            EXPECT_FALSE(std::filesystem::exists(out)) << n;
        }
        // Clearing the output after each round makes the existence check speak for the current cut
        // only. Removing a file that is not there is no error, so refused conversions pass here
        // too.
        std::filesystem::remove(out);
    }
}
