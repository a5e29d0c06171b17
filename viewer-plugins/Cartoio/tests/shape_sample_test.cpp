// The real shapefile samples, made geographic by OGR, read by the direct reader and by OGR.
#include <gtest/gtest.h>

#include "MapShp.h"
#include "Samples.h"
#include "ShapeGeometry.h"
#include "ShapeLabels.h"
#include "fixtures.h"
#include "plat/ui/msgbox.h"

#ifdef DARUR_HAVE_GDAL
#include <gdal_utils.h>
#include <ogrsf_frmts.h>

namespace {

// A geographic (EPSG:4326) copy of a sample shapefile in dir; empty when the sample is absent.
std::string GeographicCopy(const TempDir& dir, const std::string& name) {
    // A missing sample, a source GDAL cannot open and a failed translation all give an empty
    // string, which the tests turn into a skip rather than a failure.
    const std::string src = SamplePath("vector/shapefile/" + name + ".shp");
    if (!std::filesystem::exists(src)) return {};
    GDALAllRegister();
    GDALDatasetH in = GDALOpenEx(src.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
    if (!in) return {};
    // The argument list must end with a null pointer, since GDAL takes no count. The cast in the
    // next statement is needed because the C function asks for non-const strings.
    const char* args[] = {"-t_srs", "EPSG:4326", "-f", "ESRI Shapefile", nullptr};
    GDALVectorTranslateOptions* options = GDALVectorTranslateOptionsNew(const_cast<char**>(args), nullptr);
    const std::string out = dir / (name + ".shp");
    int failed = 0;
    GDALDatasetH result = GDALVectorTranslate(out.c_str(), nullptr, 1, &in, options, &failed);
    GDALVectorTranslateOptionsFree(options);
    GDALClose(in);
    if (!result) return {};
    // Closing the result flushes the .shp and .dbf to disk, so it has to happen before a reader
    // opens the copy.
    GDALClose(result);
    // The path goes back without an extension: callers add ".shp" or ".dbf", and ReadShapeGeometry
    // takes it bare.
    return (dir.path / name).string();
}

struct OgrFeature {
    std::vector<int> ringSizes;  // points of every ring, closing point included
    SPoint first;                // first vertex of the first ring
    std::vector<std::string> fields;
};

// Features come back in layer order, so index i can be compared with record i of the reader. If
// the dataset does not open, the result is empty and extent is left as it was. The check on
// GetExtent is an EXPECT because gtest's ASSERT macros work only in functions returning void.
std::vector<OgrFeature> ReadWithOgr(const std::string& base, OGREnvelope& extent) {
    std::vector<OgrFeature> features;
    auto* ds = static_cast<GDALDataset*>(GDALOpenEx((base + ".shp").c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
    if (!ds) return features;
    OGRLayer* layer = ds->GetLayer(0);
    EXPECT_EQ(layer->GetExtent(&extent), OGRERR_NONE);
    for (auto& f : *layer) {
        OgrFeature out;
        const OGRGeometry* g = f->GetGeometryRef();
        auto addPolygon = [&](const OGRPolygon* p) {
            for (const OGRLinearRing* ring : *p) {
                // Iterating a polygon gives its exterior ring first, so this keeps the starting
                // vertex of the first polygon's outer ring; later rings find ringSizes filled and
                // leave it alone.
                if (out.ringSizes.empty()) out.first = {ring->getX(0), ring->getY(0)};
                out.ringSizes.push_back(ring->getNumPoints());
            }
        };
        // wkbFlatten drops the Z and M variants of the type, so a polygon with heights is still
        // handled as a polygon.
        if (wkbFlatten(g->getGeometryType()) == wkbPolygon)
            addPolygon(g->toPolygon());
        else if (wkbFlatten(g->getGeometryType()) == wkbMultiPolygon)
            for (const OGRPolygon* p : *g->toMultiPolygon()) addPolygon(p);
        for (int i = 0; i < f->GetFieldCount(); ++i) out.fields.push_back(f->GetFieldAsString(i));
        features.push_back(out);
    }
    GDALClose(ds);
    return features;
}

// Strips spaces only, not tabs. "  12 " becomes "12 " and then "12". For a string of spaces the
// first search gives npos, which erases everything; the second gives npos + 1, that is 0, which is
// harmless on the empty string.
std::string Trim(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

class ShapeSampleTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ShapeSampleTest, ReadsAsOgrReadsIt) {
    TempDir dir;
    const std::string base = GeographicCopy(dir, GetParam());
    if (base.empty()) GTEST_SKIP() << "sample " << GetParam() << " absent or not convertible";
    OGREnvelope env;
    const auto features = ReadWithOgr(base, env);
    ASSERT_FALSE(features.empty());

    // A view one step wider than the layer on each side, so every vertex lies inside.
    const int size = 2001;
    // The longer side of the extent takes 1998 steps. With the origin moved one step west and
    // north, the layer lies between offsets 1 and 1999 of a grid numbered 0 to 2000.
    const double step = std::max(env.MaxX - env.MinX, env.MaxY - env.MinY) / (size - 3);
    GridView view(size, size, env.MinX - step, env.MaxY + step, step);
    ShapeGeometryRecord image;
    CArray<int, int> numbers;
    // Both start at values other than the expected ones, so the checks below prove that the call
    // set them.
    int type = 0, error = -1;
    ASSERT_EQ(1, ReadShapeGeometry(&image, &numbers, &view, base.c_str(), &type, &error));
    EXPECT_EQ(0, error);
    EXPECT_EQ(5, type);
    // These size checks are ASSERTs because the loop below indexes all three containers by
    // feature.
    ASSERT_EQ(features.size(), image.polygons.size());
    ASSERT_EQ(features.size(), image.labels.size());
    ASSERT_EQ(INT_PTR(features.size()), numbers.GetSize());
    for (size_t i = 0; i < features.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(int(i), numbers[INT_PTR(i)]);
        auto rings = features[i].ringSizes, parts = image.polygons[i].partSizes;
        // Ring order may differ between the two readers, so the sizes are compared sorted: {12, 5}
        // and {5, 12} agree.
        std::sort(rings.begin(), rings.end());
        std::sort(parts.begin(), parts.end());
        EXPECT_EQ(rings, std::vector<int>(parts.begin(), parts.end()));
        // The first vertex at the pixel OGR's coordinates give, truncated as the reader does.
        SPoint p = features[i].first;
        // MapToFile converts p in place; from here on it holds file coordinates instead of
        // degrees.
        ASSERT_TRUE(view.MapToFile(p, 0, false));
        const auto& xy = image.polygons[i].xy;
        const bool matches = (xy[0] == int32_t(p.x) && xy[1] == int32_t(p.y));
        // OGR may reorder the rings of one shape; then the vertex is somewhere in the shape.
        bool found = matches;
        // xy holds x and y alternately, so k moves by two and k + 1 must stay inside the vector.
        for (size_t k = 0; !found && k + 1 < xy.size(); k += 2) found = xy[k] == int32_t(p.x) && xy[k + 1] == int32_t(p.y);
        EXPECT_TRUE(found);
    }

    // Label texts of every field as OGR reads the attribute table.
    for (size_t field = 0; field < features[0].fields.size(); ++field) {
        const auto labels = ReadShapeLabels(base + ".dbf", int(field), numbers);
        ASSERT_EQ(features.size(), labels.size());
        for (size_t i = 0; i < features.size(); ++i) {
            const std::string ours = Trim(labels[i].text), theirs = features[i].fields[field];
            // Numeric columns are compared as values, since the same number may be written
            // differently, such as "1.50" and "1.5".
            if (labels[i].kind == 'N' || labels[i].kind == 'F')
                EXPECT_DOUBLE_EQ(std::stod(theirs), std::stod(ours)) << "field " << field << " row " << i;
            else
                EXPECT_EQ(theirs, ours) << "field " << field << " row " << i;
        }
    }
}

TEST_P(ShapeSampleTest, HalfTheExtentKeepsWhatTouchesIt) {
    TempDir dir;
    const std::string base = GeographicCopy(dir, GetParam());
    if (base.empty()) GTEST_SKIP() << "sample " << GetParam() << " absent or not convertible";
    OGREnvelope env;
    const auto features = ReadWithOgr(base, env);
    // The western half of the layer: OGR's own filter by the same rectangle picks the shapes
    // whose boxes meet it, which is the reader's record test.
    const double midX = (env.MinX + env.MaxX) / 2;
    const int w = 1001, h = 1001;
    // The step must fit the full height as well as half the width. For a layer 10 wide and 8 high
    // it is 8 / 1000, so the view reaches 8 units east, past the middle at 5. The expected shapes
    // are therefore picked with the rectangle the view itself reports, not with midX.
    const double step = std::max(midX - env.MinX, env.MaxY - env.MinY) / (w - 1);
    GridView view(w, h, env.MinX, env.MaxY, step);
    SPoint lo, hi;
    ASSERT_TRUE(view.GetMinMaxGeoCoord(lo, hi, 0, false));
    auto* ds = static_cast<GDALDataset*>(GDALOpenEx((base + ".shp").c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
    ASSERT_NE(nullptr, ds);
    OGRLayer* layer = ds->GetLayer(0);
    std::vector<int> expected;
    for (auto& f : *layer) {
        OGREnvelope e;
        f->GetGeometryRef()->getEnvelope(&e);
        // The comparisons are inclusive, so a box that only touches the edge counts. The feature
        // ids are collected in file order, and the final comparison checks that order too.
        if (e.MaxX >= lo.x && e.MinX <= hi.x && e.MaxY >= lo.y && e.MinY <= hi.y) expected.push_back(int(f->GetFID()));
    }
    GDALClose(ds);
    ShapeGeometryRecord image;
    CArray<int, int> numbers;
    int type = 0, error = -1;
    ASSERT_EQ(1, ReadShapeGeometry(&image, &numbers, &view, base.c_str(), &type, &error));
    std::vector<int> got;
    for (INT_PTR i = 0; i < numbers.GetSize(); ++i) got.push_back(numbers[i]);
    EXPECT_EQ(expected, got);
}

// The vector layer reads the sample as it stands (projected) through the vector library: every
// feature, every ring and the attribute values OGR gives, as labels of each field in turn.
TEST_P(ShapeSampleTest, TheVectorLayerReadsTheSampleAsOgrDoes) {
    TempDir dir;
    const std::string src = SamplePath(std::string("vector/shapefile/") + GetParam() + ".shp");
    const std::string base = GeographicCopy(dir, GetParam());
    if (base.empty()) GTEST_SKIP() << "sample " << GetParam() << " absent or not convertible";
    OGREnvelope env;
    // The geographic copy serves only to place the view in degrees; the layer itself loads the
    // projected source.
    const auto geographic = ReadWithOgr(base, env);
    ASSERT_FALSE(geographic.empty());
    std::vector<std::string> boxes;
    plat::ui::SetMessageBoxHook([&](const plat::ui::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return plat::ui::DefaultMessageBoxAnswer(r.type);
    });
    const int size = 2001;
    const double step = std::max(env.MaxX - env.MinX, env.MaxY - env.MinY) / (size - 3);
    GridView view(size, size, env.MinX - step, env.MaxY + step, step);
    CMapShp layer(nullptr, &view);
    const int loaded = layer.LoadMap(src.c_str(), nullptr, nullptr);
    // The hook refers to the local boxes, so it is removed before the ASSERT below, which could
    // leave the test early with the hook still set.
    plat::ui::SetMessageBoxHook({});
    ASSERT_EQ(1, loaded);
    // gtest evaluates the streamed message only on failure, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(boxes.empty()) << boxes.front();

    auto* ds = static_cast<GDALDataset*>(GDALOpenEx(src.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
    ASSERT_NE(nullptr, ds);
    OGRLayer* ogr = ds->GetLayer(0);
    // The map sorts by field name, so the index given to TextValue below counts fields
    // alphabetically, not in table order: with columns B and A, 0 selects A. Only the first ten
    // columns of the table take part.
    std::map<std::string, std::vector<std::string>> values;  // by field name, in feature order
    size_t rings = 0, count = 0;
    for (auto& f : *ogr) {
        ++count;
        for (int i = 0; i < f->GetFieldCount() && i < 10; ++i)
            values[f->GetFieldDefnRef(i)->GetNameRef()].push_back(f->GetFieldAsString(i));
        const OGRGeometry* g = f->GetGeometryRef();
        // Each polygon counts one exterior ring plus its holes, so a multipolygon of two parts
        // with one hole between them adds 3.
        if (wkbFlatten(g->getGeometryType()) == wkbPolygon)
            rings += 1 + size_t(g->toPolygon()->getNumInteriorRings());
        else
            for (const OGRPolygon* p : *g->toMultiPolygon()) rings += 1 + size_t(p->getNumInteriorRings());
    }
    GDALClose(ds);

    MapTema& t = layer.Layers()[0];
    EXPECT_EQ(5, t.shapeType);
    ASSERT_EQ(count, t.features.size());
    EXPECT_TRUE(t.hasAttributes);
    ASSERT_NE(nullptr, t.image->ClosedLines(0));
    EXPECT_EQ(rings, t.image->ClosedLines(0)->size());
    EXPECT_EQ(int(count), t.image->GetImageHeader(1)->numTexts);
    int index = 0;
    for (const auto& [field, column] : values) {
        SCOPED_TRACE(field);
        t.TextValue = index++;
        // TextValue must be set before this call, which refills t.labels for the chosen field. The
        // texts are then compared untrimmed, unlike in the first test.
        layer.ReadLabels(t);
        ASSERT_EQ(count, t.labels.size());
        for (size_t i = 0; i < count; ++i) EXPECT_EQ(column[i], t.labels[i].text) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, ShapeSampleTest, ::testing::Values("poly", "Stacks"));

}  // namespace
#endif
