// Text reports of a measurement file's directory and GeoTIFF keys, and the zone-name table.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstring>
#include <filesystem>

#include "GeoTiffClass.h"
#include "PluginStrings.h"
#include "SafeGenerator.h"
#include "Samples.h"
#include "TempDir.h"
#include "tiny_tiff.h"

namespace {
using namespace tinytiff;

// A 2 x 2 UTM zone 33N image placed by a model transformation; keys 3080 to 3083 and 3092
// carry distinct values so that each report line shows which key it holds.
std::vector<Entry> UtmEntries(uint16_t projected, bool transformation = true) {
    // The position in this list is the entry number the directory report prints, and
    // MeaningsOfOtherValues replaces entries 3, 4, 5 and 10 by index, so a new entry belongs after
    // these. Each of the two strips holds one row of two 16-bit samples, 4 bytes, at offsets 8 and
    // 12, right after the 8-byte TIFF header.
    std::vector<Entry> e = {
        Long(256, {2}), Long(257, {2}), Short(258, {16}), Short(259, {1}), Short(262, {1}),
        Long(273, {8, 12}), Short(274, {4}), Short(277, {1}), Long(278, {1}), Long(279, {4, 4}),
        Short(284, {1})};
    // The matrix is stored row by row: x = 10 * column + 500000 and y = -10 * row + 5000000, so
    // column 1, row 1 lies at (500010, 4999990).
    if (transformation)
        e.push_back(Double(34264, {10, 0, 0, 500000, 0, -10, 0, 5000000, 0, 0, 0, 0, 0, 0, 0, 1}));
    // The first four numbers are the directory's header, whose last one, 9, must equal the number
    // of keys that follow. Each key is id, location, count, value. Location 0 means the value
    // stands in the key itself; 34736 means it is an index into the doubles below, so 3092 with
    // index 3 reads 0.9996. Keys left out, such as 2048, 2052 and 3083, show up as 0 in the key
    // report.
    e.push_back(Short(34735, {1, 1, 0, 9,                 //
                              1024, 0, 1, 1,              //
                              1025, 0, 1, 1,              //
                              2054, 0, 1, 9102,           //
                              3072, 0, 1, projected,      //
                              3075, 0, 1, 1,              //
                              3080, 34736, 1, 0,          //
                              3081, 34736, 1, 1,          //
                              3082, 34736, 1, 2,          //
                              3092, 34736, 1, 3}));
    e.push_back(Double(34736, {15.0, 0.5, 500000.0, 0.9996}));
    // The closing bar is the GeoTIFF end mark of a string; the directory report prints the text
    // without it.
    e.push_back(Ascii(34737, "WGS 84 / UTM zone 33N|"));
    return e;
}

// Writes the bytes to a temporary file and opens it. Members are destroyed in reverse order, so
// tiff goes before dir removes the file under it; keep dir declared first.
struct Opened {
    TempDir dir;
    CGeoTiffClass tiff;
    int opened = 0;
    explicit Opened(const std::vector<uint8_t>& bytes) {
        const std::string path = dir.Write("r.tif", std::string(bytes.begin(), bytes.end()));
        // FillRDPParameters runs only after a successful open, and opened becomes 1 only when both
        // return 1.
        opened = tiff.OpenGeoTiff(path.c_str()) == 1 && tiff.FillRDPParameters() == 1;
    }
};

}  // namespace

// Compares the whole report as one string, so a change of order, spacing or number format fails
// here. Both byte orders must give the same text.
TEST(GeoTiffReport, KeyValuesOfAUtmFile) {
    for (const bool be : {false, true}) {
        Opened f(TinyTiff(UtmEntries(32633), be));
        ASSERT_TRUE(f.opened) << be;
        // get_key_val appends to what the string already holds, which is why the expected text
        // begins with "kept ".
        CString text("kept ");
        f.tiff.get_key_val(text);
        const std::string want =
            "kept \n\nTIFF keys\n\n"
            "ImageWidth (256)\n2\n"
            "ImageLength (257)\n2\n"
            "Orientation (274)\n4 - 0ROW-BOTTOM, 0COL-LEFT\n"
            "Compression (259)\n1 - No compression\n"
            "SamplesPerPixel (277)\n1\n"
            "BitsPerSample (258)\n16\n"
            "RowsPerStrip (278)\n1\n"
            "PlanarConfiguration (284)\n1 - Chunky format\n"
            "PhotometricInterpretation (262)\n1 - BlackIsZero\n"
            "\n\nGeoTIFF keys\n\n"
            "ModelTransformationTag\n\n\n"
            "  1.00e+01    0.00e+00    0.00e+00    5.00e+05\n\n"
            "  0.00e+00   -1.00e+01    0.00e+00    5.00e+06\n\n"
            "  0.00e+00    0.00e+00    0.00e+00    0.00e+00\n\n"
            "  0.00e+00    0.00e+00    0.00e+00    1.00e+00\n\n"
            "GTModelTypeGeoKey (1024)\n1 - Projection coordinate System\n"
            "GTRasterTypeGeoKey (1025)\n1 - RasterPixelIsArea\n"
            "GeographicTypeGeoKey (2048)\n0 - WGS 84\n"
            "GeogLinearUnitsGeoKey (2052)\n0 - undefined\n"
            "GeogAngularUnitsGeoKey (2054)\n9102 - Angular_Degree\n"
            "ProjectedCSTypeGeoKey (3072)\n32633 - PCS_WGS84_UTM_zone_33N\n"
            "ProjCoordTransGeoKey (3075)\n1 - CT_TransverseMercator\n"
            "ProjNatOriginLongGeoKey (3080)\n15.000000\n"
            "ProjNatOriginLatGeoKey (3081)\n0.500000\n"
            "ProjScaleAtNatOriginGeoKey (3092)\n0.999600\n"
            "ProjFalseEastingGeoKey (3082)\n500000.000000\n"
            "ProjFalseNorthingGeoKey (3083)\n0.000000\n"
            "\n\nReference system\n\n"
            "GCS\n4326/WGS 84\n"
            "Datum\n6326/World Geodetic System 1984\n"
            "Ellipsoid\n7030/WGS 84 (6378137.00,6356752.31)\n"
            "Prime Meridian\n8901/Greenwich (0.000000/ 0d 0' 0.00\"E)\n";
        EXPECT_EQ(text.str(), want) << (be ? "big-endian" : "little-endian");
    }
}

// Each case looks for one passage of the report. The passages include the line end or the start of
// the next key, so that a bare 26910 cannot match a number followed by a name.
TEST(GeoTiffReport, KeyValuesWithoutATableNameOrATransformation) {
    struct Case {
        uint16_t projected;
        bool transformation;
        const char* line;
    } cases[] = {
        {26910, true, "ProjectedCSTypeGeoKey (3072)\n26910\n"},  // not in the zone table
        {32760, true, "ProjectedCSTypeGeoKey (3072)\n32760 - PCS_WGS84_UTM_zone_60S\n"},
        {32633, false, "ModelTransformationTag\n\n\nNULL\nGTModelTypeGeoKey (1024)\n"},
    };
    for (const Case& c : cases) {
        Opened f(TinyTiff(UtmEntries(c.projected, c.transformation), false));
        ASSERT_TRUE(f.opened);
        CString text;
        f.tiff.get_key_val(text);
        EXPECT_NE(text.str().find(c.line), std::string::npos) << c.line << "\n--\n" << text.str();
    }
    // A matrix of the wrong size, and one of the wrong type.
    for (const auto& [entry, line] :
         {std::pair{Double(34264, {1, 2, 3}), "ModelTransformationTag\n\n\nerror size\n"},
          std::pair{Long(34264, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}),
                    "ModelTransformationTag\n\n\nerror\n"}}) {
        // The base is built without its matrix so that the pushed entry is the only tag 34264.
        // Three doubles have the right type but not the 16 elements; sixteen longs have the count
        // but not the type.
        std::vector<Entry> e = UtmEntries(32633, false);
        e.push_back(entry);
        Opened f(TinyTiff(e, false));
        ASSERT_TRUE(f.opened);
        CString text;
        f.tiff.get_key_val(text);
        EXPECT_NE(text.str().find(line), std::string::npos) << line;
    }
}

// The report has two parts: a table with one row per entry (index, tag in decimal and hexadecimal,
// element size, type, count), then the values under the same indices. Tag 34264 is 85D8 in
// hexadecimal, with 16 elements of type 12 at 8 bytes each.
TEST(GeoTiffReport, DirectoryEntriesWithTheirMeanings) {
    for (const bool be : {false, true}) {
        Opened f(TinyTiff(UtmEntries(32633), be));
        ASSERT_TRUE(f.opened);
        CString text("old text");
        EXPECT_EQ(f.tiff.GetStringInfo(text), 0);
        const std::string t = text.str();
        // StripOffsets holds 8 and 12, but the report shows just the first element.
        const char* lines[] = {
            "   Image 0\r\n  Tag | GeoKey ID    |  size  | type  |  count |\r\n"
            "    0 |   256 ( 100) |      4 |     4 |      1 |\r\n",
            "   11 | 34264 (85D8) |      8 |    12 |     16 |\r\n",
            "\r\n  0 ImageWidth = 2\r\n  1 ImageLength = 2\r\n  2 BitsPerSample = 16\r\n"
            "  3 Compression = 1 - No compression.\r\n"
            "  4 PhotometricInterpretation = 1 - BlackIsZero.\r\n"
            "  5 StripOffsets = 8\r\n  6 Orientation = 4\r\n  7 SamplesPerPixel = 1\r\n"
            "  8 RowsPerStrip = 1\r\n  9 StripByteCounts = 4\r\n"
            " 10 PlanarConfiguration = 1 - Chunky format.\r\n",
            // The matrix from its last element to its first.
            " 11 ModelTransformationTag\r\n  1.00000e+00  0.00000e+00  0.00000e+00  0.00000e+00"
            "\r\n  0.00000e+00  0.00000e+00  0.00000e+00  0.00000e+00"
            "\r\n  5.00000e+06  0.00000e+00  -1.00000e+01  0.00000e+00"
            "\r\n  5.00000e+05  0.00000e+00  0.00000e+00  1.00000e+01\r\n",
            " 12 GeoKeyDirectoryTag  1  1  0  9  1024  0  1  1 ",
            // GeoDoubleParams has no description; the text loses its last character; the
            // report's closing line.
            " 13 \r\n 14 GeoAsciiParamsTag = 'WGS 84 / UTM zone 33N'\r\n\r\n",
        };
        for (const char* l : lines)
            EXPECT_NE(t.find(l), std::string::npos) << (be ? "BE " : "LE ") << l << "\n--\n" << t;
    }
    // A class on which no file was opened. GetStringInfo returns 0 here as it does for an open
    // file, so the emptied text is what tells the two apart; get_key_val then adds nothing.
    CGeoTiffClass closed;
    CString text("old text");
    EXPECT_EQ(closed.GetStringInfo(text), 0);
    EXPECT_TRUE(text.IsEmpty());
    closed.get_key_val(text);
    EXPECT_TRUE(text.IsEmpty());
}

// Covers what the UTM file cannot: another compression, a top-left orientation and a geographic
// model. The pixels are all zero, as only the tags are reported.
TEST(GeoTiffReport, MeaningsOfOtherValues) {
    auto bytes = safegen::TiffBytes(3, 2, 2, 1, 32773, false, [](int, uint8_t* o) { std::memset(o, 0, 6); });
    Opened f(bytes);
    ASSERT_TRUE(f.opened);
    CString info, keys;
    f.tiff.GetStringInfo(info);
    f.tiff.get_key_val(keys);
    EXPECT_NE(info.str().find(
                  "Compression = 32773 - PackBits compression, a simple byte-oriented run length "
                  "scheme..\r\n"),
              std::string::npos);
    EXPECT_NE(keys.str().find("Compression (259)\n32773 - PackBits compression, a simple "
                              "byte-oriented run length scheme\n"),
              std::string::npos);
    EXPECT_NE(keys.str().find("Orientation (274)\n1 - 0ROW-TOP, 0COL-LEFT\n"), std::string::npos);
    EXPECT_NE(keys.str().find("GTModelTypeGeoKey (1024)\n2 - Geographic latitude-logitude System\n"),
              std::string::npos);
    EXPECT_NE(keys.str().find("GeographicTypeGeoKey (2048)\n4326 - WGS 84\n"), std::string::npos);
    // The file has no projected system, so the code 0 is printed without a dash and a name.
    EXPECT_NE(keys.str().find("ProjectedCSTypeGeoKey (3072)\n0\n"), std::string::npos);
    // A value without a listed meaning is shown alone; a strip offset of another type is an error.
    std::vector<Entry> e = UtmEntries(32633);
    // The indices follow the order in UtmEntries. Storing the strip offsets as doubles still lets
    // the file open; the type shows up only as "error" in the report.
    e[3] = Short(259, {7});
    e[4] = Short(262, {5});
    e[5] = Double(273, {8, 12});
    e[10] = Short(284, {3});
    Opened g(TinyTiff(e, false));
    ASSERT_TRUE(g.opened);
    CString t;
    g.tiff.GetStringInfo(t);
    for (const char* l : {"  3 Compression = 7\r\n", "  4 PhotometricInterpretation = 5\r\n",
                          "  5 StripOffsets = error\r\n", " 10 PlanarConfiguration = 3\r\n"})
        EXPECT_NE(t.str().find(l), std::string::npos) << l;
}

// Takes the expected width, height and compression from libtiff, so the class is checked against
// an independent reader.
TEST(GeoTiffReport, ARealMeasurementFile) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(SamplesDir()) / "sentinel1" /
                         "S1B_IW_GRDH_1SDV_20210401T052623_20210401T052648_026269_032297_ECC8.SAFE" /
                         "measurement";
    // With an error code a missing folder gives an empty iteration instead of an exception, and
    // the test ends in the skip below. If the folder holds several .tiff files, the last one
    // visited is used.
    std::error_code ec;
    fs::path tiffPath;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".tiff") tiffPath = e.path();
    if (tiffPath.empty()) GTEST_SKIP() << "IW GRD measurement absent under " << dir;
    TIFF* t = TIFFOpen(tiffPath.c_str(), "r");
    ASSERT_TRUE(t);
    // TIFFGetField writes through untyped variable arguments, so these widths must match the tags:
    // 32 bits for the dimensions, 16 for the compression.
    uint32_t w = 0, h = 0;
    uint16_t compression = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(t, TIFFTAG_COMPRESSION, &compression);
    TIFFClose(t);
    CGeoTiffClass g;
    ASSERT_EQ(g.OpenGeoTiff(tiffPath.c_str()), 1);
    ASSERT_EQ(g.FillRDPParameters(), 1);
    CString info, keys;
    g.GetStringInfo(info);
    g.get_key_val(keys);
    const std::string width = std::to_string(w), height = std::to_string(h);
    EXPECT_NE(info.str().find("ImageWidth = " + width + "\r\n"), std::string::npos);
    EXPECT_NE(info.str().find("ImageLength = " + height + "\r\n"), std::string::npos);
    EXPECT_NE(info.str().find("Compression = " + std::to_string(compression) + "\r\n"),
              std::string::npos);  // ZSTD has no listed meaning
    EXPECT_NE(keys.str().find("ImageWidth (256)\n" + width + "\nImageLength (257)\n" + height + "\n"),
              std::string::npos);
    EXPECT_NE(keys.str().find("GeographicTypeGeoKey (2048)\n4326 - WGS 84\n"), std::string::npos);
    EXPECT_NE(info.str().find("GeoAsciiParamsTag = 'WGS 84'\r\n"), std::string::npos);
}

// 120 lines are 60 northern zones, 32601 to 32660, and 60 southern ones, 32701 to 32760. Newlines
// are counted, so the last line needs one too.
TEST(ZoneTable, NamesOfTheWgs84UtmZones) {
    const std::string table = sentinel::PlugResource(sentinel::kUtmZoneTableId);
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 120);
    // rfind with position 0 can match only at the start, so this checks that the table begins with
    // zone 01N.
    EXPECT_EQ(table.rfind("PCS_WGS84_UTM_zone_01N= 32601", 0), 0u);
    EXPECT_NE(table.find("PCS_WGS84_UTM_zone_60N= 32660"), std::string::npos);
    EXPECT_NE(table.find("PCS_WGS84_UTM_zone_01S= 32701"), std::string::npos);
    // 32661 and 32700 lie just outside the two ranges; codes without a zone give an empty name.
    struct {
        int code;
        const char* name;
    } cases[] = {{32633, "PCS_WGS84_UTM_zone_33N"}, {32601, "PCS_WGS84_UTM_zone_01N"},
                 {32760, "PCS_WGS84_UTM_zone_60S"}, {32733, "PCS_WGS84_UTM_zone_33S"},
                 {32661, ""}, {32700, ""}, {26910, ""}, {0, ""}};
    for (const auto& c : cases) EXPECT_EQ(ProjectedCsName(c.code), c.name) << c.code;
}

TEST(ZoneTable, MalformedTablesAreReadWithinBounds) {
    // The long line carries the same code as the line after it, so getting "short" back shows that
    // the long one was passed over.
    const std::string longLine = std::string(300, 'x') + "= 9\n";
    std::string many;
    for (int i = 0; i < 5000; ++i) many += "n= 1\n";
    // Each table is paired with a code and the name expected for it, an empty name meaning not
    // found. Blanks around name and number do not count. The table with a NUL is given its length,
    // 11, because a plain literal would end at the NUL; with it "b= 2" stays part of the first
    // line and code 2 is not found.
    struct {
        std::string table;
        int code;
        const char* name;
    } cases[] = {
        {"no equals sign 5\n \t\r\n  name=  7\r\n", 7, "name"},
        {"a= 99999999999999999999\nb= -3\n", -3, "b"},  // an overflowing number is skipped
        {"a=\nb=x\nc= 4", 4, "c"},                       // last line without an end
        {longLine + "short= 9\n", 9, "short"},           // an overlong line is not read
        {many + "late= 2\n", 2, ""},                      // beyond the line limit
        {"", 1, ""},
        {std::string("a= 1\0b= 2\n", 11), 2, ""},        // a NUL ends no line
    };
    // Only the first 40 characters go into a failure message, since one table has over 5000 lines.
    for (const auto& c : cases) EXPECT_EQ(CodeNameFromTable(c.table, c.code), c.name) << c.table.substr(0, 40);
}

// The cases pair TIFF type codes with their element sizes: 1 byte for 1 and 2, 2 for 3 and 8, 4
// for 4 and 11, 8 for 5 and 12. For 0, 13 and -1 nothing may be copied.
TEST(GeoTiffKeys, ReadKeyDataCopiesOneElementOfTheType) {
    // No source byte is zero, so a byte that was copied differs from one left untouched in dst.
    const uint8_t src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    struct {
        int type;
        int bytes;
    } cases[] = {{1, 1}, {2, 1}, {3, 2}, {8, 2}, {4, 4}, {11, 4}, {5, 8}, {12, 8}, {0, 0}, {13, 0}, {-1, 0}};
    for (const auto& c : cases) {
        uint8_t dst[8] = {};
        CGeoTiffClass::ReadKeyData(src, dst, c.type);
        // Checks all 8 bytes, not just the element: for type 3, bytes 0 and 1 equal the source and
        // bytes 2 to 7 must still be 0.
        for (int i = 0; i < 8; ++i) EXPECT_EQ(dst[i], i < c.bytes ? src[i] : 0) << c.type << " " << i;
    }
}
