// Point shapefiles and projection files, checked byte by byte and through OGR.
#include <gtest/gtest.h>

#include "DBFRead.h"
#include "PointShapeExport.h"
#include "fixtures.h"

#ifdef DARUR_HAVE_GDAL
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>
#endif

namespace {

// Writes point lists as shapefiles and a projection file, then reads them back at three levels:
// raw bytes, the program's own table reader and, where GDAL is built in, OGR. Integers in a
// shapefile come in both byte orders, so there is one reader for each, all taking a byte offset.
// The raw checks pin down sizes, offsets and bounds, the table checks pin down the text of the
// values, and OGR confirms that an independent reader understands the result.
int32_t Big(const std::vector<uint8_t>& b, size_t at) {
    return int32_t(uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]);
}
int32_t Little(const std::vector<uint8_t>& b, size_t at) {
    int32_t v;
    // memcpy allows any offset, aligned or not, but takes the bytes in the machine's own order, so
    // the result is right only on a little-endian machine.
    std::memcpy(&v, &b[at], 4);
    return v;
}
double Double(const std::vector<uint8_t>& b, size_t at) {
    double v;
    std::memcpy(&v, &b[at], 8);
    return v;
}

PointObject Point(const char* name, COLORREF color, double fx, double fy, double lon, double lat, float feature) {
    PointObject p;
    p.name = name;
    p.color = color;
    p.fileX = fx;
    p.fileY = fy;
    p.longitude = lon;
    p.latitude = lat;
    p.feature = feature;
    return p;
}

TEST(PointShapeExportTest, OnePointGivesTheStandardLayout) {
    TempDir dir;
    CArray<PointObject> points;
    points.Add(Point("Moscow", RGB(0, 128, 255), 10.5, 20.25, 37.6, 55.75, 3));
    // The given extension is replaced: a path ending in .txt yields .shp, .shx and .dbf files of
    // the same base name.
    ASSERT_EQ(1, Points_to_shape((dir / "pts.txt").c_str(), 1, points));
    const auto shp = ReadBytes(dir / "pts.shp"), shx = ReadBytes(dir / "pts.shx");
    // 100 bytes of file header, 8 of record header and 20 of content (a type and two doubles). The
    // index has the same 100 plus one 8-byte entry.
    ASSERT_EQ(128u, shp.size());
    ASSERT_EQ(108u, shx.size());
    // Both files share the header layout and differ only in the length at offset 24, checked after
    // the loop.
    for (const auto* f : {&shp, &shx}) {
        EXPECT_EQ(9994, Big(*f, 0));
        for (size_t at = 4; at < 24; at += 4) EXPECT_EQ(0, Big(*f, at));
        EXPECT_EQ(1000, Little(*f, 28));
        EXPECT_EQ(1, Little(*f, 32));
        // Minimum x and y, then maximum x and y; with a single point both corners coincide.
        EXPECT_EQ(37.6, Double(*f, 36));
        EXPECT_EQ(55.75, Double(*f, 44));
        EXPECT_EQ(37.6, Double(*f, 52));
        EXPECT_EQ(55.75, Double(*f, 60));
        // Plain points have no Z or M values, and a number this far below zero marks those ranges
        // as holding no data.
        for (size_t at : {68, 76, 84, 92}) EXPECT_EQ(-1e40, Double(*f, at));
    }
    // Lengths count 16-bit words: 128 / 2 = 64 and 108 / 2 = 54. Likewise the record length 10
    // means 20 bytes, and the index offset 50 means byte 100.
    EXPECT_EQ(64, Big(shp, 24));
    EXPECT_EQ(54, Big(shx, 24));
    EXPECT_EQ(1, Big(shp, 100));
    EXPECT_EQ(10, Big(shp, 104));
    EXPECT_EQ(1, Little(shp, 108));
    EXPECT_EQ(37.6, Double(shp, 112));
    EXPECT_EQ(55.75, Double(shp, 120));
    EXPECT_EQ(50, Big(shx, 100));
    EXPECT_EQ(10, Big(shx, 104));

    CDBFRead table;
    ASSERT_TRUE(table.Open((dir / "pts.dbf").c_str(), 1));
    ASSERT_EQ(7, table.GetNumFields());
    ASSERT_EQ(1, table.NumRecord());
    ASSERT_TRUE(table.MoveBeg());
    // Numbers are written with six decimals, and the colour as its red, green and blue parts in
    // brackets.
    const char* expected[7] = {"Moscow", "(0,128,255)", "10.500000", "20.250000", "37.600000", "55.750000", "3.000000"};
    for (int f = 0; f < 7; ++f) EXPECT_STREQ(expected[f], static_cast<const char*>(table.GetStringItem(f))) << f;
}

TEST(PointShapeExportTest, PathWithoutExtensionAndNothingToWrite) {
    TempDir dir;
    CArray<PointObject> points;
    points.Add(Point("a", 0, 0, 0, 1, 2, 0));
    points.Add(Point("b", 0, 0, 0, -3, 4, 0));
    ASSERT_EQ(1, Points_to_shape((dir / "bare").c_str(), 2, points));
    for (const char* ext : {".shp", ".shx", ".dbf"}) EXPECT_TRUE(std::filesystem::exists(dir / (std::string("bare") + ext)));
    const auto shp = ReadBytes(dir / "bare.shp");
    // 100 + 2 * 28 bytes.
    EXPECT_EQ(156u, shp.size());
    // The box is gathered over both points, (1, 2) and (-3, 4), so its minimum corner (-3, 2) is
    // neither of them.
    EXPECT_EQ(-3, Double(shp, 36));
    EXPECT_EQ(2, Double(shp, 44));
    EXPECT_EQ(1, Double(shp, 52));
    EXPECT_EQ(4, Double(shp, 60));

    // A count of 0 is a success that creates no file, while an empty path or a count beyond the
    // list is a failure.
    EXPECT_EQ(1, Points_to_shape((dir / "none").c_str(), 0, points));
    EXPECT_FALSE(std::filesystem::exists(dir / "none.shp"));
    EXPECT_EQ(0, Points_to_shape("", 1, points));
    EXPECT_EQ(0, Points_to_shape((dir / "more").c_str(), 3, points));  // more than the list holds
    // Folders that do not exist are not created on the way.
    EXPECT_EQ(0, Points_to_shape((dir / "missing/dir/x").c_str(), 1, points));
}

TEST(PointShapeExportTest, LongValuesAreNotCut) {
    TempDir dir;
    CArray<PointObject> points;
    points.Add(Point("A rather long point name", 0, 123456.5, -98765.25, -179.123456, -89.5, 12345678));
    ASSERT_EQ(1, Points_to_shape((dir / "long.shp").c_str(), 1, points));
    CDBFRead table;
    ASSERT_TRUE(table.Open((dir / "long.dbf").c_str(), 1));
    ASSERT_TRUE(table.MoveBeg());
    const char* expected[7] = {"A rather long point name", "(0,0,0)", "123456.500000", "-98765.250000",
                               "-179.123456", "-89.500000", "12345678.000000"};
    for (int f = 0; f < 7; ++f) EXPECT_STREQ(expected[f], static_cast<const char*>(table.GetStringItem(f))) << f;
    // Field 1 is the colour, here only 7 characters. Columns grow for long values such as the
    // 24-character name, but do not shrink below 11.
    EXPECT_EQ(11, table.GetFieldLength(1));  // short values keep the standard width
}

TEST(PointShapeExportTest, ProjectionFile) {
    TempDir dir;
    const std::string path = dir / "out.prj";
    WriteBytes(path, std::vector<uint8_t>(500, 'x'));  // replaced, not appended to
    ASSERT_EQ(1, PrjFileGeneration(path.c_str()));
    const auto bytes = ReadBytes(path);
    // The whole file is compared, so any leftover of the 500 bytes put there before would show.
    EXPECT_EQ(std::string(kWgs84PrjText), std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(0, PrjFileGeneration((dir / "no/such/dir.prj").c_str()));
}

#ifdef DARUR_HAVE_GDAL
TEST(PointShapeExportTest, OgrReadsTheWrittenLayer) {
    TempDir dir;
    CArray<PointObject> points;
    points.Add(Point("North", RGB(255, 0, 0), 1, 2, 37.6, 55.75, 1));
    points.Add(Point("South", RGB(0, 255, 0), 3, 4, -70.25, -33.5, 2));
    points.Add(Point("East", RGB(0, 0, 255), 5, 6, 151.2, -33.875, 3));
    ASSERT_EQ(1, Points_to_shape((dir / "ogr.shp").c_str(), 3, points));
    // Needs the same base name as the shapefile, because OGR takes the spatial reference from the
    // .prj beside it.
    ASSERT_EQ(1, PrjFileGeneration((dir / "ogr.prj").c_str()));
    // The drivers have to be registered before GDALOpenEx can recognise the file.
    GDALAllRegister();
    auto* ds = static_cast<GDALDataset*>(GDALOpenEx((dir / "ogr.shp").c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
    ASSERT_NE(nullptr, ds);
    OGRLayer* layer = ds->GetLayer(0);
    ASSERT_EQ(3, layer->GetFeatureCount());
    // wkbFlatten strips any Z or M flag, so only the basic geometry type is compared.
    EXPECT_EQ(wkbPoint, wkbFlatten(layer->GetGeomType()));
    const OGRFeatureDefn* defn = layer->GetLayerDefn();
    ASSERT_EQ(7, defn->GetFieldCount());
    const char* names[7] = {"Name", "Color", "file X", "file Y", "Longitude", "Latitude", "Feature"};
    for (int f = 0; f < 7; ++f) {
        EXPECT_STREQ(names[f], defn->GetFieldDefn(f)->GetNameRef());
        // Name and colour are text; the other five columns have to arrive as real numbers.
        EXPECT_EQ(f < 2 ? OFTString : OFTReal, defn->GetFieldDefn(f)->GetType()) << names[f];
    }
    const OGRSpatialReference* srs = layer->GetSpatialRef();
    ASSERT_NE(nullptr, srs);
    EXPECT_TRUE(srs->IsGeographic());
    OGRSpatialReference wgs84;
    wgs84.importFromEPSG(4326);
    EXPECT_TRUE(srs->IsSameGeogCS(&wgs84));
    const char* colors[3] = {"(255,0,0)", "(0,255,0)", "(0,0,255)"};
    int k = 0;
    // Features come in the order they were written, so k pairs each one with its source point.
    for (auto& feature : *layer) {
        EXPECT_STREQ(colors[k], feature->GetFieldAsString(1));
        const auto* pt = feature->GetGeometryRef()->toPoint();
        EXPECT_DOUBLE_EQ(points[k].longitude, pt->getX());
        EXPECT_DOUBLE_EQ(points[k].latitude, pt->getY());
        EXPECT_STREQ(static_cast<const char*>(points[k].name), feature->GetFieldAsString(0));
        // The coordinates used have at most three decimals, so six decimals of text bring back the
        // same double.
        EXPECT_DOUBLE_EQ(points[k].longitude, feature->GetFieldAsDouble(4));
        EXPECT_DOUBLE_EQ(points[k].latitude, feature->GetFieldAsDouble(5));
        ++k;
    }
    // Comes last because the layer, its definition and its spatial reference belong to the
    // dataset.
    GDALClose(ds);
}
#endif

}  // namespace
