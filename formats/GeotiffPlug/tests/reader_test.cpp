// The TIFF directory reader, the tag and key interpretation and the georeference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "GeoTiffPlugClass.h"
#include "TiffBuilder.h"

using gtiff::CGeoTiffClass;
using tifftest::TiffBuilder;

namespace {

// Returns the first entry with the tag, or null. The pointer leads into the reader's own
// directory, so use it before the reader opens something else.
const gtiff::Key* Find(const CGeoTiffClass& g, uint16_t tag) {
    for (const gtiff::Key& k : g.Directory())
        if (k.tag == tag) return &k;
    return nullptr;
}

// A name may fill its fixed-size field without a terminating zero; the length limit keeps the read
// inside the field.
std::string Name(const char* field, size_t n) {
    return std::string(field, strnlen(field, n));
}

}  // namespace

TEST(DirectoryReader, ValuesFromTheValueFieldAndFromOffsetsInBothByteOrders) {
    for (bool big : {false, true}) {
        TiffBuilder b(big);
        // A directory entry holds up to four bytes itself. Two shorts (4 bytes) and "ab" with its
        // zero (3 bytes) fit there, while three longs (12 bytes) have to be stored elsewhere and
        // reached by an offset, so both paths are used.
        b.Short(258, {16, 16}).Ascii(270, "ab").Long(273, {1000, 2000, 3000});
        CGeoTiffClass g;
        ASSERT_EQ(g.OpenGeoTiffBytes(b.Build()), 1) << big;
        EXPECT_EQ(g.BigEndian(), big ? 1 : 0);
        const gtiff::Key* bits = Find(g, 258);
        ASSERT_TRUE(bits);
        EXPECT_EQ(bits->count, 2u);
        EXPECT_EQ(bits->Unsigned(0), 16u);
        EXPECT_EQ(bits->Unsigned(1), 16u);
        const gtiff::Key* text = Find(g, 270);
        ASSERT_TRUE(text);
        // The count of a text entry includes the terminating zero, so three bytes are expected.
        // The explicit length keeps that zero in the expected string.
        EXPECT_EQ(std::string(text->value.begin(), text->value.end()), std::string("ab\0", 3));
        const gtiff::Key* strips = Find(g, 273);
        ASSERT_TRUE(strips);
        EXPECT_EQ(strips->Unsigned(0), 1000u);
        EXPECT_EQ(strips->Unsigned(1), 2000u);
        EXPECT_EQ(strips->Unsigned(2), 3000u);
        EXPECT_TRUE(g.Present(273));
        EXPECT_FALSE(g.Present(274));
    }
}

TEST(DirectoryReader, OtherVersionsAreReadButBigTiffIsRefusedWithItsMessage) {
    TiffBuilder b;
    b.Short(258, {8});
    // 42 is the usual TIFF version, and 41 is let through. 43 marks BigTIFF, whose layout has
    // wider offsets and counts, so it must stop the read.
    b.version = 41;
    CGeoTiffClass g;
    EXPECT_EQ(g.OpenGeoTiffBytes(b.Build()), 1);
    b.version = 43;
    // The same reader is used again after a successful open, so the second call must report its
    // own result and error.
    EXPECT_EQ(g.OpenGeoTiffBytes(b.Build()), 0);
    EXPECT_EQ(g.OpenError(), gtiff::kStrBigTiff);
}

TEST(DirectoryReader, OnlyTheFirstOfTwoDirectoriesIsLoaded) {
    TiffBuilder b;
    b.Short(258, {8});
    b.secondDirectory = 2;
    CGeoTiffClass g;
    ASSERT_EQ(g.OpenGeoTiffBytes(b.Build()), 1);
    // The only entry left is tag 258 of the first directory; those of the second must not be added
    // to it.
    EXPECT_EQ(g.Directory().size(), 1u);
}

// Every hostile directory ends the read with 0 instead of reading outside the file.
TEST(DirectoryReader, RefusesHostileDirectories) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    {
        TiffBuilder b;
        b.Short(258, {8});
        auto bytes = b.Build();
        // The mark must be "II" or "MM"; a mixture gives no byte order to read the rest with.
        bytes[1] = 'M';  // "IM"
        cases.push_back({"byte-order mark IM", bytes});
    }
    {
        TiffBuilder b;
        b.Short(258, {8});
        // The second directory is not loaded, yet the chain is still followed: one with no entries
        // makes the whole open fail.
        b.secondDirectory = 0;
        cases.push_back({"second directory without entries", b.Build()});
    }
    {
        TiffBuilder b;
        b.Short(258, {8});
        // A directory that links back to an earlier one would keep a reader going round for good
        // unless it notices the repeat.
        b.loop = true;
        cases.push_back({"directory chain coming back", b.Build()});
    }
    {
        TiffBuilder b;
        // Three longs need 12 bytes at an offset of 2^30, far beyond this small file.
        b.Raw(273, 4, 3, 1u << 30);
        cases.push_back({"value offset past the end", b.Build()});
    }
    {
        TiffBuilder b;
        // 0x20000001 * 8 is 0x100000008. Kept in 32 bits it would become 8, a size that looks as
        // if it fits, so the product has to be checked before it is cut down.
        b.Raw(33922, 12, 0x20000001u, 8);  // count x 8 needs more than 32 bits
        cases.push_back({"count x size beyond 32 bits", b.Build()});
    }
    {
        TiffBuilder b;
        // Here the offset 8 lies inside the file and only the count is impossible, so checking the
        // offset alone is not enough.
        b.Raw(273, 4, 0xFFFFFFFFu, 8);
        cases.push_back({"count past the file", b.Build()});
    }
    {
        TiffBuilder b;
        b.Short(258, {8});
        auto bytes = b.Build();
        // Bytes 4 to 7 of the header hold the offset of the first directory, lowest byte first in
        // this little-endian file.
        bytes[4] = 0xF0;  // first directory far outside
        cases.push_back({"first directory outside", bytes});
    }
    {
        TiffBuilder b;
        b.Short(258, {8}).Short(259, {1});
        auto bytes = b.Build();
        // A directory ends with a four-byte link to the next one, so removing six bytes also cuts
        // into its last entry.
        bytes.resize(bytes.size() - 6);  // entries cut off
        cases.push_back({"directory cut short", bytes});
    }
    for (const Case& c : cases) {
        CGeoTiffClass g;
        EXPECT_EQ(g.OpenGeoTiffBytes(c.bytes), 0) << c.what;
    }
}

TEST(DirectoryReader, EntriesOfUnknownTypeArePassedOver) {
    TiffBuilder b;
    // The two entries with types the reader does not know come first, which shows that it steps
    // over them and goes on to tag 258 instead of stopping.
    b.Raw(256, 13, 1, 5).Raw(257, 0, 1, 5).Short(258, {8});
    CGeoTiffClass g;
    ASSERT_EQ(g.OpenGeoTiffBytes(b.Build()), 1);
    EXPECT_FALSE(Find(g, 256));
    EXPECT_FALSE(Find(g, 257));
    EXPECT_TRUE(Find(g, 258));
}

TEST(DirectoryReader, StripOffsetPastTheCountIsZero) {
    TiffBuilder b;
    // All rows are in one strip, so index 0 is the only valid one. Index 1 must give 0 and not
    // read past the stored offsets.
    b.Grey(4, 2, 8);
    b.data.assign(8, 1);
    CGeoTiffClass g;
    ASSERT_EQ(g.OpenGeoTiffBytes(b.Build()), 1);
    ASSERT_EQ(g.FillRDPParameters(), 1);
    EXPECT_EQ(g.uiGetStripOffsets(0), tifftest::kData);
    EXPECT_EQ(g.uiGetStripOffsets(1), 0u);
}

TEST(TagInterpretation, KeyDirectoryRefusedForBadLengthOrVersion) {
    // The first list has seven values, one short of a header and a key of four each. The second is
    // long enough but starts with version 2. Both files open normally, so the refusal belongs to
    // FillRDPParameters.
    for (std::vector<uint16_t> keys : {std::vector<uint16_t>{1, 1, 0, 1, 1024, 0, 1},
                                       std::vector<uint16_t>{2, 1, 0, 1, 1024, 0, 1, 1}}) {
        TiffBuilder b;
        b.Grey(2, 2, 8).Short(34735, keys);
        CGeoTiffClass g;
        ASSERT_EQ(g.OpenGeoTiffBytes(b.Build()), 1);
        EXPECT_EQ(g.FillRDPParameters(), 0);
    }
}

TEST(TagInterpretation, KeysPastTheDirectoryAndDoubleIndexesOutsideAreNotRead) {
    TiffBuilder b;
    // Ten keys announced, two there; the double key points past GeoDoubleParams.
    b.Grey(2, 2, 8)
        .Short(34735, {1, 1, 0, 10, 1024, 0, 1, 1, 3081, 34736, 1, 7})
        .Double(34736, {1.5});
    CGeoTiffClass g;
    ASSERT_EQ(g.OpenGeoTiffBytes(b.Build()), 1);
    ASSERT_EQ(g.FillRDPParameters(), 1);
    EXPECT_EQ(g.Keys().modelType, 1);
    EXPECT_TRUE(g.Keys().doubleKeys.empty());
    // A key whose value could not be fetched must count as absent, even though it was listed.
    EXPECT_FALSE(g.Present(3081));

    TiffBuilder ok;
    ok.Grey(2, 2, 8).Short(34735, {1, 1, 0, 1, 3081, 34736, 1, 0}).Double(34736, {1.5});
    // The reader is opened again, so what it kept from the previous file must be replaced. Index 0
    // now leads to 1.5.
    ASSERT_EQ(g.OpenGeoTiffBytes(ok.Build()), 1);
    ASSERT_EQ(g.FillRDPParameters(), 1);
    ASSERT_EQ(g.Keys().doubleKeys.size(), 1u);
    EXPECT_EQ(g.Keys().doubleKeys[0].second, 1.5);
}

TEST(TagInterpretation, ColorMapForMoreThanEightBitsAndShortRpcAreIgnored) {
    TiffBuilder b;
    // A map for 16 bits has 3 * 65536 values, more than a palette of 256 entries can take. The 91
    // coefficients are one short of the 92 needed. Neither makes the file unreadable.
    b.Grey(2, 2, 16).Short(320, std::vector<uint16_t>(3 * 65536, 0x1200));
    b.Double(50844, std::vector<double>(91, 1.0));
    CGeoTiffClass g;
    ASSERT_EQ(g.OpenGeoTiffBytes(b.Build()), 1);
    ASSERT_EQ(g.FillRDPParameters(), 1);
    EXPECT_FALSE(g.Image().hasPalette);
    EXPECT_EQ(g.pdGetTag50844(), nullptr);

    TiffBuilder p;
    std::vector<uint16_t> map(768);
    // The map holds all reds, then all greens, then all blues, each as 16 bits, and the palette
    // takes the high byte. Entry 10 has red 10 << 8, giving 10, and green 245 << 8 | 0xFF, giving
    // 245: the low byte is dropped and does not round the value up.
    for (int j = 0; j < 256; ++j) {
        map[j] = uint16_t(j << 8);
        map[256 + j] = uint16_t((255 - j) << 8 | 0xFF);
        map[512 + j] = 0x7F00;
    }
    p.Grey(2, 2, 8).Set<uint16_t>(262, {3}).Short(320, map);
    ASSERT_EQ(g.OpenGeoTiffBytes(p.Build()), 1);
    ASSERT_EQ(g.FillRDPParameters(), 1);
    ASSERT_TRUE(g.Image().hasPalette);
    EXPECT_EQ(g.Image().palette.entries[10][0], 10);
    EXPECT_EQ(g.Image().palette.entries[10][1], 245);
    EXPECT_EQ(g.Image().palette.entries[10][2], 0x7F);
}

TEST(TagInterpretation, PixelTypesOfBitsAndSampleFormat) {
    struct Case {
        int bits, format, type;
    };
    // Type 0 stands for a combination that is not supported. Bits alone do not decide: 32 bits
    // give type 5, 6 or 7 for sample formats 1, 2 and 3, and 0 for format 5.
    for (Case c : {Case{8, 1, 1}, Case{8, 2, 2}, Case{8, 3, 0}, Case{16, 1, 3}, Case{16, 2, 4}, Case{32, 1, 5}, Case{32, 2, 6},
                   Case{32, 3, 7}, Case{64, 3, 0}, Case{16, 3, 0}, Case{32, 5, 0}})
        EXPECT_EQ(CGeoTiffClass::PixelTypeOf(c.bits, c.format), c.type)
            << c.bits << " " << c.format;
}

// ---- georeference -------------------------------------------------------------------------

namespace {

// Runs the three steps in the order they depend on each other. -1 means the file or its tags could
// not be read, so a test that expects 0 shows that the refusal came from the georeference itself.
struct Geo {
    CGeoTiffClass g;
    int Read(const TiffBuilder& b) {
        if (!g.OpenGeoTiffBytes(b.Build()) || !g.FillRDPParameters()) return -1;
        return g.FillGeographicalTags();
    }
};

// Gives a valid scale and tiepoint, so that only the keys passed in decide whether a system is
// recognised.
TiffBuilder Scaled(uint32_t w, uint32_t h, std::vector<uint16_t> keys) {
    TiffBuilder b;
    b.Grey(w, h, 8)
        .Double(33550, {10, 10, 0})
        .Double(33922, {0, 0, 0, 500000, 4000000, 0})
        .Short(34735, std::move(keys));
    return b;
}

}  // namespace

// Tag 302 holds the centres of the corner pixels.
TEST(Georeference, TiepointAndScaleGiveTheCentresOfTheCornerPixels) {
    Geo area;
    ASSERT_EQ(area.Read(Scaled(100, 50, tifftest::ProjectedKeys(32633))), 1);
    const double* v = area.g.Frame().v;
    // The frame lists upper left, upper right, lower left and lower right, each as northing then
    // easting. With 10-unit pixels the first centre is half a pixel in: 4000000 - 5 and 500000 +
    // 5. The last column lies at 500000 + 99.5 * 10 = 500995 and the last row at 4000000 - 49.5 *
    // 10 = 3999505.
    const double expect[8] = {3999995, 500005, 3999995, 500995, 3999505, 500005, 3999505, 500995};
    for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(v[i], expect[i]) << i;

    // PixelIsPoint: the tiepoint names the first pixel's centre.
    Geo point;
    ASSERT_EQ(
        point.Read(Scaled(100, 50, {1, 1, 0, 3, 1024, 0, 1, 1, 1025, 0, 1, 2, 3072, 0, 1, 32633})),
        1);
    EXPECT_DOUBLE_EQ(point.g.Frame().v[0], 4000000);
    EXPECT_DOUBLE_EQ(point.g.Frame().v[1], 500000);
    // No half pixel is added here, so the last column is 99 whole pixels on: 500000 + 99 * 10 =
    // 500990.
    EXPECT_DOUBLE_EQ(point.g.Frame().v[7], 500990);
}

TEST(Georeference, ProjectedAndGeographicCodes) {
    // For UTM the first number is the hemisphere, 1 for north and -1 for south, and the second is
    // the zone: 32733 gives -1 and 33. Geographic systems leave both at 0.
    struct Case {
        std::vector<uint16_t> keys;
        const char* projection;
        const char* datum;
        int fe, fn;
    };
    // The fourth case reaches the same result as 32733 by another way: key 3072 says user-defined
    // (32767), the datum comes from key 2048 and the UTM zone from the code 16133 in key 3074.
    const std::vector<Case> cases = {
        {tifftest::ProjectedKeys(32633), "UTM", "WGS 84", 1, 33},
        {tifftest::ProjectedKeys(32733), "UTM", "WGS 84", -1, 33},
        {tifftest::ProjectedKeys(26711), "UTM", "NAD 27", 1, 11},
        {{1, 1, 0, 4, 1024, 0, 1, 1, 2048, 0, 1, 4326, 3072, 0, 1, 32767, 3074, 0, 1, 16133},
         "UTM",
         "WGS 84",
         -1,
         33},
        {tifftest::GeographicKeys(4326), "Geographic", "WGS 84", 0, 0},
        {{1, 1, 0, 2, 2048, 0, 1, 4267, 2056, 0, 1, 7019}, "Geographic", "GRS 80", 0, 0},
    };
    for (const Case& c : cases) {
        Geo geo;
        // The result is kept and checked after the branch, because one case is expected to fail
        // although its keys are readable.
        const int got = geo.Read(Scaled(4, 4, c.keys));
        if (std::string(c.datum) == "GRS 80") {
            // GRS80 is not in the datum catalogue and there is no ModelTransformation.
            EXPECT_EQ(got, 0);
            continue;
        }
        ASSERT_EQ(got, 1) << c.projection << " " << c.fn;
        EXPECT_EQ(Name(geo.g.Projection().name, 50), c.projection);
        EXPECT_EQ(Name(geo.g.Datum().datumName, 50), c.datum);
        EXPECT_EQ(int{geo.g.Projection().iparam1}, c.fe);
        EXPECT_EQ(int{geo.g.Projection().iparam2}, c.fn);
        EXPECT_GT(double{geo.g.Datum().axisKm}, 6000.0) << "datum filled from the catalogue";
    }
}

TEST(Georeference, RefusedSystems) {
    const std::vector<std::vector<uint16_t>> refused = {
        tifftest::ProjectedKeys(26947),  // UTM without a datum name
        tifftest::ProjectedKeys(3031),   // polar stereographic
        tifftest::GeographicKeys(4999),
        {1, 1, 0, 1, 1024, 0, 1, 1},  // no system at all
        // User-defined transverse Mercator of its own parameters: the projection record
        // cannot hold them.
        {1, 1, 0, 4, 1024, 0, 1, 1, 2048, 0, 1, 4326, 3072, 0, 1, 32767, 3075, 0, 1, 1},
        {1, 1, 0, 3, 1024, 0, 1, 1, 2048, 0, 1, 4326, 3072, 0, 1, 32767},
        // A geostationary or other projection of user-defined keys on WGS 84.
        {1, 1, 0, 2, 1024, 0, 1, 32767, 2048, 0, 1, 4326},
        {1, 1, 0, 2, 1024, 0, 1, 1, 2048, 0, 1, 4326},
    };
    for (const auto& keys : refused) {
        Geo geo;
        // The expected value is 0 and not -1: these files open and their tags are accepted, and
        // only the coordinate system is turned down.
        EXPECT_EQ(geo.Read(Scaled(4, 4, keys)), 0) << keys.back();
    }
}

TEST(Georeference, ModelTransformationFoldsGeographicLongitudes) {
    TiffBuilder b;
    // The matrix gives longitude = x + 175 and latitude = 10 - 0.5 * y. The centre of the last
    // column, x = 9.5, comes to 184.5, which must be brought back by 360 to -175.5. The last row,
    // y = 9.5, gives 10 - 4.75 = 5.25.
    b.Grey(10, 10, 8)
        .Double(34264, {1, 0, 0, 175, 0, -0.5, 0, 10, 0, 0, 0, 0, 0, 0, 0, 1})
        .Short(34735, tifftest::GeographicKeys(4326));
    Geo geo;
    ASSERT_EQ(geo.Read(b), 1);
    const double* v = geo.g.Frame().v;
    EXPECT_DOUBLE_EQ(v[1], 175.5);      // upper-left centre
    EXPECT_DOUBLE_EQ(v[3], -175.5);     // 184.5 folded
    EXPECT_DOUBLE_EQ(v[4], 10 - 4.75);  // lower-left latitude
}

TEST(Georeference, TiepointsWithoutScaleOnlyAtTheRasterCorners) {
    // Two tiepoints (as in byte_gcp): no third is read and there is no georeference.
    TiffBuilder two;
    two.Grey(20, 20, 8)
        .Double(33922, {0, 0, 0, 10, 50, 0, 1, 1, 0, 11, 49, 0})
        .Short(34735, tifftest::GeographicKeys(4326));
    Geo a;
    EXPECT_EQ(a.Read(two), 0);

    // Points down column 0 (as the ICEYE GCPs) do not give the corners either.
    TiffBuilder column;
    // Four tiepoints are present, but all in column 0, so the count alone must not be taken as
    // proof that the corners are known.
    column.Grey(20, 20, 8)
        .Double(33922,
                {0, 0, 0, 10, 50, 0, 0, 5, 0, 10, 49, 0, 0, 10, 0, 10, 48, 0, 0, 20, 0, 10, 47, 0})
        .Short(34735, tifftest::GeographicKeys(4326));
    Geo b;
    EXPECT_EQ(b.Read(column), 0);

    TiffBuilder corners;
    // The raster of 20 x 10 pixels covers 2 degrees of longitude and 1 of latitude, so a pixel is
    // 0.1 degree. The tiepoints name the outer corners, and the frame moves half a pixel, 0.05,
    // inwards to the centres.
    corners.Grey(20, 10, 8)
        .Double(33922, {0, 0,  0, 10, 50, 0, 20, 0,  0, 12, 50, 0,
                        0, 10, 0, 10, 49, 0, 20, 10, 0, 12, 49, 0})
        .Short(34735, tifftest::GeographicKeys(4326));
    Geo c;
    ASSERT_EQ(c.Read(corners), 1);
    EXPECT_DOUBLE_EQ(c.g.Frame().v[0], 50 - 0.05);
    EXPECT_DOUBLE_EQ(c.g.Frame().v[1], 10 + 0.05);
    EXPECT_DOUBLE_EQ(c.g.Frame().v[7], 12 - 0.05);

    // The same corners of a PixelIsPoint file, half a pixel off its raster positions (as
    // GDAL writes them): the same frame.
    TiffBuilder point;
    point.Grey(20, 10, 8)
        .Double(33922, {-0.5, -0.5, 0, 10, 50, 0, 19.5, -0.5, 0, 12, 50, 0,
                        -0.5, 9.5,  0, 10, 49, 0, 19.5, 9.5,  0, 12, 49, 0})
        .Short(34735, {1, 1, 0, 3, 1024, 0, 1, 2, 1025, 0, 1, 2, 2048, 0, 1, 4326});
    Geo d;
    ASSERT_EQ(d.Read(point), 1);
    // The half-pixel shift is done in floating point, so the two frames are compared with a small
    // tolerance.
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(d.g.Frame().v[i], c.g.Frame().v[i], 1e-12) << i;
}

TEST(Georeference, RpcCoefficientsAreCopiedWithTheGeoreference) {
    TiffBuilder b = Scaled(4, 4, tifftest::ProjectedKeys(32633));
    // The set is complete only with 92 values. Checking the last one, 91 * 0.5 = 45.5, shows that
    // the copy reaches the end.
    std::vector<double> rpc(92);
    for (int i = 0; i < 92; ++i) rpc[i] = i * 0.5;
    b.Double(50844, rpc);
    Geo geo;
    ASSERT_EQ(geo.Read(b), 1);
    EXPECT_EQ(int{geo.g.Rpc().valid}, 1);
    EXPECT_EQ(double{geo.g.Rpc().c[91]}, 45.5);
}

TEST(Georeference, EpsgCodeOnWriting) {
    // The numbers fe and fn are hemisphere and zone for UTM, as in the reading test. The model is
    // 1 for projected and 2 for geographic systems, and code 0 means that none was found.
    struct Case {
        const char* datum;
        const char* projection;
        int fe, fn, model;
        int code;
    };
    // The region in a datum name can change the code, but only for some zones. NAD 83 (Alaska)
    // with zone 5 gives 26935, while zone 12 gives the plain UTM code 26900 + 12 = 26912. WGS 84
    // south follows 32700 + 60 = 32760.
    for (Case c :
         {Case{"NAD 83 (Missouri)", "UTM", 1, 3, 1, 26998},
          Case{"NAD 27 (Minnesota)", "UTM", 1, 3, 1, 26793},
          Case{"WGS 84", "UTM", -1, 60, 1, 32760}, Case{"NAD 83 (Alaska)", "UTM", 1, 5, 1, 26935},
          Case{"NAD 83 (Alaska)", "UTM", 1, 12, 1, 26912},
          Case{"Bessel 1841 (Namibia)", "Geographic", 0, 0, 2, 4006},
          Case{"Bessel 1841", "Geographic", 0, 0, 2, 4004},
          Case{"Pulkovo 1942", "Gauss-Kruger", 1, 5, 1, 0}}) {
        CGeoTiffClass g;
        // No file is opened: the records that reading would fill are set by hand. The names are
        // copied without a length check, so a new case must fit the fixed-size fields, terminator
        // included.
        std::strcpy(g.Datum().datumName, c.datum);
        std::strcpy(g.Projection().name, c.projection);
        g.Projection().iparam1 = c.fe;
        g.Projection().iparam2 = c.fn;
        EXPECT_EQ(g.FillTag34735(c.model), c.code) << c.datum << " " << c.fn;
    }
}
