// The direct shapefile reader over small shapefiles the tests build.
#include <gtest/gtest.h>

#include "ShapeGeometry.h"
#include "fixtures.h"

namespace {

// 100 x 100 pixels, 0.125 degree each, from 10 E 50 N: exact in binary, so pixel positions
// come back whole.
constexpr double kLon0 = 10, kLat0 = 50, kStep = 0.125;
double Lon(double col) { return kLon0 + col * kStep; }
// Rows count downwards while latitude grows upwards, hence the minus: row 5 is 50 - 0.625 =
// 49.375, while column 5 is 10.625 E.
double Lat(double row) { return kLat0 - row * kStep; }
// Takes column and row in turn and gives longitude and latitude in turn, the order shapefiles
// store: {10, 20} becomes {11.25, 47.5}. An odd count would leave a longitude without its
// latitude.
std::vector<double> Pixels(std::initializer_list<double> colRow) {
    std::vector<double> out;
    bool col = true;
    for (double v : colRow) {
        out.push_back(col ? Lon(v) : Lat(v));
        col = !col;
    }
    return out;
}

// Everything one call of the reader produces. The -1 values are none the tests expect, so an
// output that was not written shows up.
struct Read {
    ShapeGeometryRecord image;
    CArray<int, int> numbers;
    int type = -1, error = -1, result = -1;
    std::vector<int> Numbers() const {
        std::vector<int> v;
        for (INT_PTR i = 0; i < numbers.GetSize(); ++i) v.push_back(numbers[i]);
        return v;
    }
};

class ShapeGeometryTest : public ::testing::Test {
protected:
    TempDir dir;
    GridView view{100, 100, kLon0, kLat0, kStep};
    // Has no extension, since the reader and ShapeBuilder add their own. It uses `dir`, and
    // members are initialised in the order they are declared, so it must stay below it.
    std::string base = dir / "layer";

    // Without an argument the fixture's own view is used; the date line test passes another.
    Read ReadBack(CViewVirtual* v = nullptr) {
        Read r;
        r.result = ReadShapeGeometry(&r.image, &r.numbers, v ? v : &view, base.c_str(), &r.type, &r.error);
        return r;
    }
};

TEST_F(ShapeGeometryTest, RefusedFilesLeaveTheImageUntouched) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        bool georef;
        int error;
    };
    auto valid = [](const std::string& b) { ShapeBuilder(1).Point(Lon(5), Lat(5)).Write(b); };
    // Returns a function that writes a valid file and then overwrites bytes at one offset, leaving
    // the length as it was. The offset and bytes are captured by value because the function runs
    // after this call has returned.
    auto patchShp = [valid](size_t at, std::vector<uint8_t> bytes) {
        return [=](const std::string& b) {
            valid(b);
            auto shp = ReadBytes(b + ".shp");
            std::copy(bytes.begin(), bytes.end(), shp.begin() + long(at));
            WriteBytes(b + ".shp", shp);
        };
    };
    // The file code is big-endian at byte 0 and must be 0x270A, 9994. The version is little-endian
    // at byte 28 and must be 1000, while E7 03 reads as 999. The last row has valid files but a
    // view without georeference.
    const Case cases[] = {
        {"no .shp", [valid](const std::string& b) { valid(b); std::filesystem::remove(b + ".shp"); }, true, 1},
        {"no .shx", [valid](const std::string& b) { valid(b); std::filesystem::remove(b + ".shx"); }, true, 2},
        {"file code", patchShp(0, {0, 0, 0x27, 0x0B}), true, 4},
        {"short main file", [](const std::string& b) {
             // These four bytes are the correct file code, so the refusal must come from the
             // missing rest of the header.
             WriteBytes(b + ".shp", std::vector<uint8_t>{0, 0, 0x27, 0x0A});
             WriteBytes(b + ".shx", std::vector<uint8_t>(100, 0));
         }, true, 4},
        {"version 999", patchShp(28, {0xE7, 0x03, 0, 0}), true, 5},
        {"empty main file", [valid](const std::string& b) { valid(b); WriteBytes(b + ".shp", {}); }, true, 4},
        {"view without reference", valid, false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case keeps removed and patched files from affecting the next one.
        TempDir d;
        const std::string b = d / "x";
        c.make(b);
        GridView v(100, 100, kLon0, kLat0, kStep, c.georef);
        ShapeGeometryRecord image;
        CArray<int, int> numbers;
        int type = -1, error = -1;
        EXPECT_EQ(0, ReadShapeGeometry(&image, &numbers, &v, b.c_str(), &type, &error));
        EXPECT_EQ(c.error, error);
        // The reset must wait until all the checks have passed, so a refused file leaves the
        // earlier drawing in place.
        EXPECT_EQ(0, image.resets);
        EXPECT_EQ(0, numbers.GetSize());
    }
}

TEST_F(ShapeGeometryTest, EmptyIndexGivesTwoEmptyLayers) {
    ShapeBuilder(5).Write(base);
    // 100 bytes is the header alone, so the index lists no shapes. That is a valid file: the image
    // is still reset and the type reported.
    ASSERT_EQ(100u, std::filesystem::file_size(base + ".shx"));
    Read r = ReadBack();
    EXPECT_EQ(1, r.result);
    EXPECT_EQ(0, r.error);
    EXPECT_EQ(5, r.type);
    EXPECT_EQ(1, r.image.resets);
    EXPECT_TRUE(r.image.points.empty() && r.image.labels.empty() && r.image.polygons.empty());
    EXPECT_EQ(0, r.numbers.GetSize());
}

TEST_F(ShapeGeometryTest, EmptyIndexFileHasNoEntries) {
    ShapeBuilder(1).Point(Lon(5), Lat(5)).Write(base);
    // An empty index counts as having no entries, whereas an empty main file is refused with error
    // 4. The point in the main file is not read, because records are found through the index.
    WriteBytes(base + ".shx", {});
    Read r = ReadBack();
    EXPECT_EQ(1, r.result);
    EXPECT_EQ(0, r.error);
    EXPECT_EQ(0, r.numbers.GetSize());
}

TEST_F(ShapeGeometryTest, PointsAndLabelsCorrespondToTheirIndexEntries) {
    ShapeBuilder b(1);
    b.Point(Lon(5), Lat(6))        // 0 drawn
        .Null()                    // 1 null shape: not the file's type, unnumbered
        .Point(Lon(20), Lat(30))   // 2 drawn
        .Point(Lon(-20), Lat(30))  // 3 west of the image
        .Point(Lon(40), Lat(140))  // 4 south of the image
        .Point(Lon(50) + 360, Lat(50))  // 5 longitude past 180 taken 360 lower: drawn
        .Point(Lon(70), Lat(80));  // 6 drawn
    b.Write(base);
    Read r = ReadBack();
    ASSERT_EQ(1, r.result);
    // The numbers are positions in the index, counting skipped records too, so they can be used to
    // look up a shape's attributes. Entry 5 lies at 376.25 degrees, which becomes 16.25, column
    // 50.
    EXPECT_EQ((std::vector<int>{0, 2, 5, 6}), r.Numbers());
    ASSERT_EQ(4u, r.image.points.size());
    ASSERT_EQ(4u, r.image.labels.size());
    // Column and row of entries 0, 2, 5 and 6. Points, labels and numbers run in parallel, so the
    // same i means the same shape in all three.
    const double expected[4][2] = {{5, 6}, {20, 30}, {50, 50}, {70, 80}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(expected[i][0], r.image.points[i].x);
        EXPECT_DOUBLE_EQ(expected[i][1], r.image.points[i].y);
        EXPECT_DOUBLE_EQ(r.image.points[i].x, r.image.labels[i].x);
        EXPECT_DOUBLE_EQ(r.image.points[i].y, r.image.labels[i].y);
    }
}

TEST_F(ShapeGeometryTest, KindsWithoutBuilderAreNumberedButNotDrawn) {
    ShapeBuilder b(31);
    // Three records of type 31, the file's own type, so they get numbers although the reader draws
    // nothing for them.
    b.Null(31).Null(31).Null(31);
    b.Write(base);
    Read r = ReadBack();
    EXPECT_EQ(1, r.result);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), r.Numbers());
    EXPECT_TRUE(r.image.labels.empty() && r.image.points.empty());
}

TEST_F(ShapeGeometryTest, ZVariantsReadAsTheirPlainKind) {
    // Type 11 is a point with Z and M, whose x and y sit where a plain point has them.
    ShapeBuilder b(11);
    b.Point(Lon(7), Lat(9), 11);
    // Z and M are appended to the record before Write(), so the stored lengths include them.
    auto& c = b.contents.back();
    ShapeBuilder::Dbl(c, 123.0);  // Z
    ShapeBuilder::Dbl(c, 4.0);    // M
    b.Write(base);
    Read r = ReadBack();
    ASSERT_EQ(1u, r.image.points.size());
    EXPECT_FLOAT_EQ(7, r.image.points[0].x);
    EXPECT_FLOAT_EQ(9, r.image.points[0].y);
}

TEST_F(ShapeGeometryTest, ExtentAcrossTheDateLine) {
    // 170 E to 170 W: 81 columns of 0.25 degree.
    GridView wrapped(81, 41, 170, 10, 0.25);
    struct Case {
        double lon;
        bool kept;
    };
    // The test for being inside must work across the jump from 180 to -180. -175 counts as 185,
    // giving column (185 - 170) / 0.25 = 60, while 169.9 and -169.9 lie just outside either edge.
    const Case cases[] = {{175, true}, {-175, true}, {190, true}, {-170, true}, {0.5, false},
                          {169.9, false}, {100, false}, {-169.9, false}, {-100, false}};
    ShapeBuilder b(1);
    // Latitude 5 is row 20 of 41 for every point, so longitude alone decides.
    for (const Case& c : cases) b.Point(c.lon, 5);
    b.Write(base);
    Read r = ReadBack(&wrapped);
    ASSERT_EQ(1, r.result);
    std::vector<int> expected;
    for (size_t i = 0; i < std::size(cases); ++i)
        if (cases[i].kept) expected.push_back(int(i));
    EXPECT_EQ(expected, r.Numbers());
    ASSERT_EQ(4u, r.image.points.size());
    EXPECT_FLOAT_EQ(20, r.image.points[0].x);  // 175
    EXPECT_FLOAT_EQ(60, r.image.points[1].x);  // -175
    EXPECT_FLOAT_EQ(80, r.image.points[2].x);  // 190 as -170
}

// One polyline record and the runs it should leave. Each uninterrupted stretch inside the image is
// a run of its own, so one part can give several and a part outside gives none.
struct LineCase {
    const char* what;
    std::vector<std::vector<double>> partsInPixels;
    std::vector<std::vector<float>> lines;  // expected runs, pixel x, y pairs
};

TEST_F(ShapeGeometryTest, PolylinesAreClippedToTheImage) {
    const float e = 99;  // last pixel column and row
    // Cut points lie on the image edge. From (90, 90) to (120, 200) the line is 9 rows from row
    // 99, so x is 90 + 30 * 9 / 110, about 92.45. The line from (-20, 10) to (10, -20) has a box
    // that overlaps the image yet does not touch it, so comparing boxes is not enough.
    const LineCase cases[] = {
        {"inside throughout", {{10, 10, 20, 20, 30, 10}}, {{10, 10, 20, 20, 30, 10}}},
        {"leaves and re-enters", {{10, 50, 50, 50, 150, 50, 150, 80, 50, 80}},
         {{10, 50, 50, 50, e, 50}, {e, 80, 50, 80}}},
        {"crosses between two outside points", {{-20, 50, 120, 50}}, {{0, 50, e, 50}}},
        {"passes outside the corner", {{-20, 50, 50, -20}}, {{0, 30, 30, 0}}},
        {"misses the image from outside", {{-20, 10, 10, -20}}, {}},
        {"leaves through a corner region", {{90, 90, 120, 200}}, {{90, 90, 90 + 30.f * 9 / 110, e}}},
        {"single inside point", {{50, 50}}, {}},
        {"two parts", {{10, 10, 20, 10}, {30, 30, 40, 30}}, {{10, 10, 20, 10}, {30, 30, 40, 30}}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<double>> parts;
        for (const auto& p : c.partsInPixels) {
            std::vector<double> geo;
            // Steps by two because the case lists x and y in turn.
            for (size_t i = 0; i < p.size(); i += 2) {
                geo.push_back(Lon(p[i]));
                geo.push_back(Lat(p[i + 1]));
            }
            parts.push_back(geo);
        }
        ShapeBuilder b(3);
        b.Poly(3, parts);
        b.Write(base);
        Read r = ReadBack();
        ASSERT_EQ(1, r.result);
        // Asserted, as are the run lengths below, because the loops index both sides with the
        // expected sizes.
        ASSERT_EQ(c.lines.size(), r.image.lines.size());
        for (size_t k = 0; k < c.lines.size(); ++k) {
            ASSERT_EQ(c.lines[k].size(), r.image.lines[k].xy.size()) << "line " << k;
            for (size_t i = 0; i < c.lines[k].size(); ++i)
                EXPECT_NEAR(c.lines[k][i], r.image.lines[k].xy[i], 1e-3) << "line " << k << " value " << i;
        }
        // A label, and a list entry, only for a drawn polyline.
        EXPECT_EQ(c.lines.empty() ? 0u : 1u, r.image.labels.size());
        EXPECT_EQ(c.lines.empty() ? 0 : 1, r.numbers.GetSize());
    }
}

TEST_F(ShapeGeometryTest, PolylineLabelCentresAllConvertedPoints) {
    ShapeBuilder(3).Poly(3, {Pixels({10, 20, 150, 60})}).Write(base);
    Read r = ReadBack();
    ASSERT_EQ(1u, r.image.labels.size());
    // The middle of 10 and 150, including the end outside the image; the drawn part stops at 99
    // and would give 54.5.
    EXPECT_FLOAT_EQ(80, r.image.labels[0].x);
    EXPECT_FLOAT_EQ(40, r.image.labels[0].y);
}

TEST_F(ShapeGeometryTest, PolygonRingsAreClosedAndShortRingsDropped) {
    ShapeBuilder b(5);
    b.Poly(5, {Pixels({10, 10, 30, 10, 20, 30, 10, 10}),  // triangle, closed
               Pixels({60, 60, 70, 70}),                    // one point after the closing one: dropped
               Pixels({40, 40, 60, 40, 60, 60, 40, 60, 40, 40})});
    b.Write(base);
    Read r = ReadBack();
    ASSERT_EQ(1u, r.image.polygons.size());
    const auto& p = r.image.polygons[0];
    // The dropped ring leaves no entry of size 0, so the sizes still match the coordinates below,
    // which hold 4 + 5 points.
    EXPECT_EQ((std::vector<int32_t>{4, 5}), p.partSizes);
    EXPECT_EQ((std::vector<int32_t>{10, 10, 30, 10, 20, 30, 10, 10, 40, 40, 60, 40, 60, 60, 40, 60, 40, 40}), p.xy);
    // The label spans the dropped ring as well.
    ASSERT_EQ(1u, r.image.labels.size());
    // (10 + 60) / 2 = 35 in both directions; the last point of the short ring, 70, 70, does not
    // widen the span.
    EXPECT_FLOAT_EQ(35, r.image.labels[0].x);
    EXPECT_FLOAT_EQ(35, r.image.labels[0].y);
}

TEST_F(ShapeGeometryTest, MultiPointMembersAreTestedAgainstTheExtent) {
    ShapeBuilder b(8);
    b.Multi(Pixels({10, 10, 30, 50, 300, 50, -40, 20}))  // two inside, two beyond the image
        .Multi(Pixels({-10, -10, 200, 200}));             // box overlaps, no member inside
    b.Write(base);
    Read r = ReadBack();
    // A box overlapping the image is not enough: with no member inside, the second record gets
    // neither number nor label.
    EXPECT_EQ((std::vector<int>{0}), r.Numbers());
    ASSERT_EQ(2u, r.image.points.size());
    EXPECT_FLOAT_EQ(30, r.image.points[1].x);
    ASSERT_EQ(1u, r.image.labels.size());
    // Members outside do not count here, unlike the points of a polyline: (10 + 30) / 2 = 20 and
    // (10 + 50) / 2 = 30, where the whole set would give x 130.
    EXPECT_FLOAT_EQ(20, r.image.labels[0].x);
    EXPECT_FLOAT_EQ(30, r.image.labels[0].y);
}

TEST_F(ShapeGeometryTest, TruncatedMainFileIsAnErrorAfterTheShapesBeforeIt) {
    ShapeBuilder b(1);
    b.Point(Lon(5), Lat(5)).Point(Lon(6), Lat(6)).Point(Lon(7), Lat(7));
    std::vector<uint8_t> shp;
    b.Write(base, &shp);
    shp.resize(shp.size() - 4);  // the last record loses its latitude's tail
    WriteBytes(base + ".shp", shp);
    Read r = ReadBack();
    // The result is 0 although two shapes were drawn and numbered. A failure while reading
    // records, unlike one in the opening checks, leaves the image changed.
    EXPECT_EQ(0, r.result);
    EXPECT_EQ(kShapeErrorData, r.error);
    EXPECT_EQ((std::vector<int>{0, 1}), r.Numbers());
    EXPECT_EQ(2u, r.image.points.size());
}

TEST_F(ShapeGeometryTest, IndexOffsetsOutsideTheMainFileAreErrors) {
    struct Case {
        const char* what;
        std::vector<uint8_t> entry;  // offset and length, big-endian
    };
    // Offsets and lengths count 16-bit words, so the 100-byte header is 50 words. 0x1000 is byte
    // 8192, and offset 10 is byte 20, inside the header. A point has 10 words of content after a
    // 4-word record header, so the file ends at word 64, and length 11 would need 50 + 4 + 11 =
    // 65.
    const Case cases[] = {
        {"beyond the end", {0, 0, 0x10, 0, 0, 0, 0, 10}},
        {"negative", {0x80, 0, 0, 0, 0, 0, 0, 10}},
        {"inside the header", {0, 0, 0, 10, 0, 0, 0, 10}},
        {"negative length", {0, 0, 0, 50, 0xFF, 0xFF, 0xFF, 0xF0}},
        {"length past the end", {0, 0, 0, 50, 0, 0, 0, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> shx;
        ShapeBuilder(1).Point(Lon(5), Lat(5)).Write(base, nullptr, &shx);
        // The first index entry follows the 100-byte header.
        std::copy(c.entry.begin(), c.entry.end(), shx.begin() + 100);
        WriteBytes(base + ".shx", shx);
        Read r = ReadBack();
        EXPECT_EQ(0, r.result);
        EXPECT_EQ(kShapeErrorData, r.error);
        EXPECT_TRUE(r.image.points.empty());
    }
}

// A bad record whose length is consistent costs just that record: reading goes on and the result
// stays 1. Bad index entries and a cut-off file end in an error instead.
TEST_F(ShapeGeometryTest, RecordsInconsistentWithTheirLengthAreSkippedUnnumbered) {
    struct Case {
        const char* what;
        // The content holds the type at 0, the box at 4, the part count at 36, the point count at
        // 40, the part starts from 44 and then the points.
        size_t at;  // offset in the second record's content
        int32_t value;
        size_t cut = 0;  // bytes taken from the end of the content (length kept consistent)
    };
    // The second record has 2 parts and 4 points, so a part start of 7 lies past its points. Rows
    // with a cut write 3 at offset 0, the type already there, so that only the length is wrong.
    // Taking 8 bytes leaves 108 of the 116 that the counts require.
    const Case cases[] = {
        {"points beyond the content", 40, 1000},
        {"parts beyond the content", 36, 1 << 28},
        {"negative point count", 40, -1},
        {"negative part count", 36, -2},
        {"part start beyond the points", 48, 7},
        {"first part not at 0", 44, 1},
        {"content shorter than its counts", 0, 3, 8},
        {"content shorter than the header", 0, 3, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShapeBuilder b(3);
        // A good record on either side shows that the reader passes over the bad one and keeps
        // counting: the third is still number 2.
        b.Poly(3, {Pixels({10, 10, 20, 20})})
            .Poly(3, {Pixels({10, 30, 20, 30}), Pixels({10, 40, 20, 40})})
            .Poly(3, {Pixels({50, 50, 60, 60})});
        auto& content = b.contents[1];
        // Copies the integer in the machine's byte order, which matches the little-endian file on
        // a little-endian machine.
        std::memcpy(&content[c.at], &c.value, 4);
        content.resize(content.size() - c.cut);
        b.Write(base);
        Read r = ReadBack();
        EXPECT_EQ(1, r.result);
        EXPECT_EQ((std::vector<int>{0, 2}), r.Numbers());
        EXPECT_EQ(2u, r.image.lines.size());
    }
}

TEST_F(ShapeGeometryTest, NullErrorPointerStillGivesTheResult) {
    ShapeBuilder(1).Point(Lon(5), Lat(5)).Write(base);
    std::filesystem::remove(base + ".shx");
    ShapeGeometryRecord image;
    int type = 0;
    // The number list is null as well, so both outputs are optional when the index is missing; the
    // return value still reports the failure.
    EXPECT_EQ(0, ReadShapeGeometry(&image, nullptr, &view, base.c_str(), &type, nullptr));
}

TEST(ShapeErrorTextTest, CodesAndTheirTexts) {
    // Codes outside 1 to 9 give an empty string and not a null pointer, which EXPECT_STREQ would
    // tell apart.
    const std::pair<int, const char*> cases[] = {
        {1, "Error of opening SHP file !"}, {2, "Error of opening SHX file !"},
        {3, "Error of opening DBF file !"}, {4, "Error of openning map file !"},
        {5, "This format version are not supported !"}, {6, "Error of map data reading !"},
        {7, "Error of saved SHP file !"}, {8, "Error of saved SHX file !"},
        {9, "Error of saved DBF file !"}, {0, ""}, {10, ""}, {-1, ""}};
    for (const auto& [code, text] : cases) EXPECT_STREQ(text, static_cast<const char*>(ShapeErrorText(code))) << code;
}

}  // namespace
