// The view of an internal raster file: statistics, pixel placement, subsets, palette, frame
// georeference and row coordinates read from files the tests write.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "GeoReferenceData.h"
#include "TempDir.h"
#include "ViewRasterRDP.h"
#include "fixtures.h"

using namespace rasterpane;

namespace {

std::unique_ptr<CViewRasterRDP> Open(const std::string& path, CreateViewStruct request, int* ok) {
    auto view = std::make_unique<CViewRasterRDP>();
    *ok = view->Create(path.c_str(), &request, nullptr, 1);
    return view;
}

CreateViewStruct NoPyramid() {
    CreateViewStruct r{};
    r.uOptions = 0x8;
    return r;
}

}  // namespace

TEST(RdpPixelPlacement, HeaderAlignmentAndOlderTags) {
    struct Case {
        bool marker;
        int align;
        int pad;
        int64_t first;
        int64_t stride;
    };
    const Case cases[] = {
        {true, 3, 100, 1000 + 128, 104},  // 100 rounded up to 8
        {true, 0, 0, 1000 + 28, 100},     // no alignment
        {true, 11, 4, 1000 + 32, 100},    // outside 1..10: no alignment
        {true, 10, 0, 1000 + 28, 1024},
        {false, 3, 100, 1000 + 4, 100},   // an older tag: its length, then the rows
    };
    for (const Case& c : cases) {
        PixelDataHead head{};
        std::memcpy(head.marker, c.marker ? "RDP DATA 64b" : "RDP DATA 32b", 12);
        head.align_log2 = c.align;
        head.pad = c.pad;
        const PixelPlacement p = PlacePixels(1000, reinterpret_cast<unsigned char*>(&head), sizeof head, 100);
        EXPECT_EQ(p.first, c.first) << c.align << " " << c.pad;
        EXPECT_EQ(p.rowStride, c.stride) << c.align << " " << c.pad;
    }
    // A head cut short by the end of the file is an older tag.
    PixelDataHead head{};
    std::memcpy(head.marker, "RDP DATA 64b", 12);
    EXPECT_EQ(PlacePixels(1000, reinterpret_cast<unsigned char*>(&head), 27, 100).first, 1004);
}

TEST(RdpFrame, AntimeridianShiftAndNormalisation) {
    // North-up frame: upper longitudes 170 and 179, lower -179 and -170.
    double crossing[4][2] = {{10, 170}, {10, 179}, {0, -179}, {0, -170}};
    EXPECT_TRUE(NormaliseFrame(crossing));
    EXPECT_DOUBLE_EQ(crossing[0][1], 530);
    EXPECT_DOUBLE_EQ(crossing[2][1], 181);
    double plain[4][2] = {{10, 20}, {10, 21}, {0, 20}, {0, 21}};
    EXPECT_FALSE(NormaliseFrame(plain));
    EXPECT_DOUBLE_EQ(plain[1][1], 21);
    double east[4][2] = {{10, 190}, {10, 191}, {0, 190}, {0, 191}};  // stored above 180
    EXPECT_FALSE(NormaliseFrame(east));
    EXPECT_DOUBLE_EQ(east[0][1], -170);
}

TEST(RdpView, ReadsTheFileAndItsPixelsLineUp) {
    TempDir dir;
    const std::string path = dir.File("img.rdp");
    ASSERT_TRUE(rptest::WriteFloatImage(path, 37, 23));
    int ok = 0;
    auto view = Open(path, NoPyramid(), &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_STREQ(view->GetFileFormatName(), "Internal format");
    EXPECT_STREQ(view->GetFileFormatExt(), "rdp");
    EXPECT_EQ(view->GetNumChannel(), 1);
    EXPECT_EQ(view->GetChannelPixelType(0), 7);
    EXPECT_EQ(view->GetChannelPixelType(1), 0);
    EXPECT_EQ(view->GetChannelView(0), view.get());
    EXPECT_EQ(view->GetChannelView(1), nullptr);
    EXPECT_DOUBLE_EQ(view->Min(1), 0);
    EXPECT_DOUBLE_EQ(view->Max(1), 36 + 22000);
    EXPECT_DOUBLE_EQ(view->Max(0), 0);
    char name[64];
    view->GetChannelName(name, sizeof name, 0);
    EXPECT_STREQ(name, "img.rdp");
    view->GetChannelName(name, 4, 0);
    EXPECT_STREQ(name, "img");  // cut within the buffer
    view->GetChannelName(name, sizeof name, 1);
    EXPECT_STREQ(name, "");
    view->GetChannelPathName(name, sizeof name, 0);
    EXPECT_EQ(std::string(name), path.substr(0, 63));
    // The first pixel of each row lies where Create says: compare with the file's bytes.
    std::ifstream in(path, std::ios::binary);
    for (int y : {0, 11, 22}) {
        float v = -1;
        in.seekg(view->DataOffset() + int64_t{y} * view->RowStride() + 5 * 4);
        in.read(reinterpret_cast<char*>(&v), 4);
        EXPECT_EQ(v, 5 + 1000.0f * y) << y;
    }
    EXPECT_EQ(view->RowStride() % 32, 0);  // rows of a new file are aligned to 32 bytes
    EXPECT_EQ(view->GeoTagExist(0), 0);
}

TEST(RdpView, SubsetAndDecimationMoveTheFirstPixel) {
    TempDir dir;
    const std::string path = dir.File("sub.rdp");
    ASSERT_TRUE(rptest::WriteFloatImage(path, 64, 64));
    int ok = 0;
    auto whole = Open(path, NoPyramid(), &ok);
    ASSERT_EQ(ok, 1);
    CreateViewStruct r = NoPyramid();
    r.iLeft = 10;
    r.iTop = 20;
    r.iWidth = 40;
    r.iHeight = 40;
    r.iStep = 4;
    auto sub = Open(path, r, &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(sub->DataOffset(), whole->DataOffset() + 20 * whole->RowStride() + 10 * 4);
    EXPECT_EQ(sub->RowStride(), 4 * whole->RowStride());
    EXPECT_EQ(sub->PixelBytes(), 16);
    EXPECT_EQ(sub->ImageWidth(), 10);
    EXPECT_EQ(sub->GetOffsetStep(), 4);
    EXPECT_EQ(sub->GetSubsetBegX(), 10);
    // A subset reaching past the image is refused.
    r.iTop = 40;
    r.iStep = 1;
    Open(path, r, &ok);
    EXPECT_EQ(ok, 0);
}

TEST(RdpView, StatisticsFallbacks) {
    TempDir dir;
    const std::string complex = dir.File("c.rdp");
    ASSERT_TRUE(rptest::WriteComplexImage(complex, 8, 6));  // no statistics tags
    int ok = 0;
    CreateViewStruct phase = NoPyramid();
    phase.uOptions |= 0x1;
    auto v = Open(complex, phase, &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_DOUBLE_EQ(v->Min(1), 0);
    EXPECT_DOUBLE_EQ(v->Max(1), 6.283185307179586);
    EXPECT_DOUBLE_EQ(v->GetPseudoMin(1), 0);
    EXPECT_DOUBLE_EQ(v->GetPseudoMax(1), 6.283185307179586);
    EXPECT_DOUBLE_EQ(v->StDev(1), 3.141592653589793);

    CreateViewStruct fixed = NoPyramid();
    fixed.iStretchMode = 4;
    fixed.dLower = 2;
    fixed.dUpper = 10;
    v = Open(complex, fixed, &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_DOUBLE_EQ(v->Mean(1), 6);
    EXPECT_DOUBLE_EQ(v->StDev(1), 4);
    EXPECT_DOUBLE_EQ(v->GetPseudoMin(1), 2);
    EXPECT_DOUBLE_EQ(v->GetPseudoMax(1), 10);
    for (int mode : {0, 1, 2, 3}) {
        CreateViewStruct other = NoPyramid();
        other.iStretchMode = mode;
        Open(complex, other, &ok);
        EXPECT_EQ(ok, 0) << mode;
    }
}

TEST(RdpView, PaletteFromTag201) {
    TempDir dir;
    const std::string path = dir.File("p.rdp");
    ASSERT_TRUE(rptest::WriteFloatImage(path, 8, 8));
    int ok = 0;
    auto grey = Open(path, NoPyramid(), &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(grey->GetInfoEx() & 0x100, 0);
    RDPPaletteTag pal;
    pal.entries[5][0] = 200;
    ASSERT_TRUE(rptest::Put(path, kRDPTagPalette, pal));
    auto colour = Open(path, NoPyramid(), &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(colour->GetInfoEx() & 0x100, 0x100);
    PaletteBlock block{};
    colour->ViewProc(3, &block, 1);
    EXPECT_EQ(block.palette[5], 200u);
    EXPECT_EQ(block.reference[5], 200u);
}

TEST(RdpView, FrameCornersGiveTheGeoreference) {
    TempDir dir;
    const std::string path = dir.File("geo.rdp");
    ASSERT_TRUE(rptest::WriteFloatImage(path, 101, 51));
    FrameCornersTag frame;
    const double corners[4][2] = {{10, 170}, {10, 179}, {0, -179}, {0, -170}};
    std::memcpy(frame.corner, corners, sizeof corners);
    FrameSizeTag size;
    size.width = 101;
    size.height = 51;
    ASSERT_TRUE(rptest::Put(path, kTagFrameCorners, frame));
    int ok = 0;
    auto without = Open(path, NoPyramid(), &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(without->GeoTagExist(0), 0);  // tag 303 missing
    ASSERT_TRUE(rptest::Put(path, kTagFrameSize, size));
    auto view = Open(path, NoPyramid(), &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(view->GeoTagExist(0), 3);
    EXPECT_EQ(view->ProjectionFlag(), 0);
    // The map-to-image transform takes the shifted left upper corner to (0, 0) and the right
    // upper one to (100, 0).
    TransformMatrix m = view->MapToImage();
    SPoint lu{530, 10}, ru{539, 10}, out;
    DirectTransformPoint(&m, &lu, &out);
    EXPECT_NEAR(out.x, 0, 1e-9);
    EXPECT_NEAR(out.y, 0, 1e-9);
    DirectTransformPoint(&m, &ru, &out);
    EXPECT_NEAR(out.x, 100, 1e-9);
    EXPECT_NEAR(out.y, 0, 1e-9);
}

TEST(RdpView, RowCoordinatesReadOnlyWhenTheyFit) {
    TempDir dir;
    const std::string path = dir.File("rows.rdp");
    ASSERT_TRUE(rptest::WriteFloatImage(path, 9, 4));
    auto table = [](int rows, int length) {
        std::vector<unsigned char> t(size_t(12 + 48 * rows));
        RowTableHeader h{length, 1, rows};
        std::memcpy(t.data(), &h, 12);
        for (int r = 0; r < rows; ++r)
            for (int i = 0; i < 6; ++i) {
                const double v = r * 10 + i;
                std::memcpy(t.data() + 12 + 48 * r + 8 * i, &v, 8);
            }
        return t;
    };
    auto good = table(4, 12 + 48 * 4);
    ASSERT_EQ(SetTag(path.c_str(), 0, kTagRowCoordinates, static_cast<int>(good.size()), good.data()), 1);
    int ok = 0;
    auto view = Open(path, NoPyramid(), &ok);
    ASSERT_EQ(ok, 1);
    ASSERT_EQ(view->RowCount(), 4);
    EXPECT_DOUBLE_EQ(view->RowLatitudes()[3 * 2 + 1], 21);
    EXPECT_DOUBLE_EQ(view->RowLongitudes()[3 * 3 + 2], 35);

    TempDir other;
    for (auto [rows, length] : {std::pair{3, 12 + 48 * 3}, {4, 12 + 48 * 2}}) {
        const std::string p = other.File("r" + std::to_string(rows) + std::to_string(length) + ".rdp");
        ASSERT_TRUE(rptest::WriteFloatImage(p, 9, 4));
        auto t = table(rows, length);
        t.resize(std::min<size_t>(t.size(), size_t(length)));
        ASSERT_EQ(SetTag(p.c_str(), 0, kTagRowCoordinates, static_cast<int>(t.size()), t.data()), 1);
        auto v = Open(p, NoPyramid(), &ok);
        ASSERT_EQ(ok, 1);
        EXPECT_EQ(v->RowCount(), 0) << rows << " " << length;
    }
}

TEST(RdpView, PyramidMadeWhenAsked) {
    TempDir dir;
    const std::string path = dir.File("pyr.rdp");
    ASSERT_TRUE(rptest::WriteFloatImage(path, 300, 200));
    int ok = 0;
    CreateViewStruct r{};
    r.iStretchMode = 1;
    auto view = Open(path, r, &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_TRUE(view->HasPyramid());
}

TEST(RdpView, GeographicSystemSpanningTheAntimeridian) {
    TempDir dir;
    const std::string path = dir.File("geog.rdp");
    ASSERT_TRUE(rptest::WriteFloatImage(path, 101, 51));
    FrameCornersTag frame;
    const double corners[4][2] = {{10, 170}, {10, 179}, {0, -179}, {0, -170}};
    std::memcpy(frame.corner, corners, sizeof corners);
    FrameSizeTag size;
    size.width = 101;
    size.height = 51;
    ProjectionParamTag projection{};
    projection.size = kProjectionTagSize;
    projection.version = 1;
    std::strcpy(projection.name, "Geographic");
    DatumParamTag datum{};
    datum.size = kDatumTagSize;
    datum.version = 1;
    std::strcpy(datum.datumName, "WGS 84");
    std::strcpy(datum.ellipsName, "WGS 84");
    datum.axisKm = 6378.137;
    datum.invFlattening = 298.257223563;
    ASSERT_TRUE(rptest::Put(path, kTagFrameCorners, frame));
    ASSERT_TRUE(rptest::Put(path, kTagFrameSize, size));
    ASSERT_TRUE(rptest::Put(path, kTagProjection, projection));
    ASSERT_TRUE(rptest::Put(path, kTagDatum, datum));
    int ok = 0;
    auto view = Open(path, NoPyramid(), &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(view->ProjectionFlag(), 1);
    EXPECT_EQ(view->GeoTagExist(0), 1);  // corners as read, no 360 shift of the frame
    // The negative longitudes of the geographic frame were moved by 360: the left lower corner
    // (-179 stored) maps to image row 50 as 181.
    TransformMatrix m = view->MapToImage();
    SPoint ll{181, 0}, out;
    DirectTransformPoint(&m, &ll, &out);
    EXPECT_NEAR(out.x, 0, 1e-9);
    EXPECT_NEAR(out.y, 50, 1e-9);
}

TEST(RdpView, PixelsFromMemoryWhenNoPathIsKept) {
    TempDir dir;
    const std::string path = dir.File("mem.rdp");
    ASSERT_TRUE(rptest::WriteFloatImage(path, 4, 3));
    std::vector<float> pixels(12);
    for (int i = 0; i < 12; ++i) pixels[i] = 0.5f * i;
    CViewRasterRDP view;
    CreateViewStruct r{};
    ASSERT_EQ(view.Create(path.c_str(), &r, pixels.data(), 0), 1);
    EXPECT_STREQ(view.GetFileName(1), "");
    EXPECT_STREQ(view.GetTitle(), path.c_str());
    EXPECT_FALSE(view.HasPyramid());
    double re = 0, im = 0;
    view.GetComplexValue(re, im, 2, 1);
    EXPECT_DOUBLE_EQ(re, 3.0);
}

namespace {

// One projected file: its coordinate system, its corner map points (easting, northing of the
// left upper and right lower pixel centres of a 101 x 51 frame) and pixels with the latitude
// and longitude that gdaltransform gives for them (EPSG:32618, EPSG:3031, EPSG:3413 and
// EPSG:26711 to EPSG:4326). The south polar frame lies where its northings are positive: a
// negative south polar northing with no false origin is refused by the projection engine (it
// may be the hemisphere-marker form of the mirrored point).
struct ProjectedCase {
    const char* name;
    const char* projection;
    double param1, param2;
    int hemisphere, zone;
    const char* datum;
    const char* ellipsoid;
    double axisKm, invFlattening;
    short shift[3];
    double east0, north0, east1, north1;
    struct Pixel {
        double x, y, lat, lon;
    } pixels[3];
    double tolerance;  // degrees: the datum shift is a three-parameter model
};

const ProjectedCase kProjected[] = {
    {"UtmNorthWgs84", "UTM", 0, 0, 1, 18, "WGS 84", "WGS 84", 6378.137, 298.257223563, {0, 0, 0},
     102135.019, 2826764.979, 339164.981, 2611635.021,
     {{0, 0, 25.5047761352991, -78.957116341422},
      {50, 25, 24.5615832853328, -77.7579062525457},
      {100, 50, 23.607286621265, -76.5764098511431}},
     1e-7},
    {"PolarSouthWgs84", "Polar Stereographic", 0, -71, 0, 0, "WGS 84", "WGS 84", 6378.137,
     298.257223563, {0, 0, 0}, 170960, 424660, 590960, 6660,
     {{0, 0, -85.7885604360162, 21.9287735165662},
      {50, 25, -85.972535995278, 60.4859655353566},
      {100, 50, -84.5645756568381, 89.354315456624}},
     1e-7},
    {"PolarNorthWgs84", "Polar Stereographic", -45, 70, 0, 0, "WGS 84", "WGS 84", 6378.137,
     298.257223563, {0, 0, 0}, -1200000, -500000, 400000, -2000000,
     {{0, 0, 78.0411835730772, -112.38013505196},
      {50, 25, 77.9275501469054, -62.7446716250569},
      {100, 50, 71.332047762561, -33.6900675259798}},
     1e-7},
    {"UtmNad27", "UTM", 0, 0, 1, 11, "North American 1927", "Clarke 1866", 6378.2064, 294.9786982,
     {-8, 160, 176}, 440750, 3751290, 441890, 3750150,
     {{0, 0, 33.9020995051024, -117.641716297623},
      {50, 25, 33.896990897255, -117.635513268245},
      {100, 50, 33.891881964389, -117.629310978566}},
     5e-5},
};

void PrintTo(const ProjectedCase& c, std::ostream* os) { *os << c.name; }

class RdpProjected : public ::testing::TestWithParam<ProjectedCase> {};

}  // namespace

// A 101 x 51 float file with the frame and the coordinate system of the case.
bool WriteProjected(const std::string& path, const ProjectedCase& c) {
    if (!rptest::WriteFloatImage(path, 101, 51)) return false;
    FrameCornersTag frame;
    const double corners[4][2] = {{c.north0, c.east0}, {c.north0, c.east1}, {c.north1, c.east0}, {c.north1, c.east1}};
    std::memcpy(frame.corner, corners, sizeof corners);
    FrameSizeTag size;
    size.width = 101;
    size.height = 51;
    ProjectionParamTag projection{};
    projection.size = kProjectionTagSize;
    projection.version = 1;
    std::strcpy(projection.name, c.projection);
    projection.param1 = c.param1;
    projection.param2 = c.param2;
    projection.iparam1 = c.hemisphere;
    projection.iparam2 = c.zone;
    DatumParamTag datum{};
    datum.size = kDatumTagSize;
    datum.version = 1;
    std::strcpy(datum.datumName, c.datum);
    std::strcpy(datum.ellipsName, c.ellipsoid);
    datum.axisKm = c.axisKm;
    datum.invFlattening = c.invFlattening;
    std::memcpy(datum.shift1, c.shift, sizeof c.shift);
    return rptest::Put(path, kTagFrameCorners, frame) && rptest::Put(path, kTagFrameSize, size) &&
           rptest::Put(path, kTagProjection, projection) && rptest::Put(path, kTagDatum, datum);
}

// A file in a projected system answers its map points in degrees (and takes degrees back), as
// every view does: the corners of its frame are eastings and northings.
TEST_P(RdpProjected, MapPointsAreDegrees) {
    const ProjectedCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("projected.rdp");
    ASSERT_TRUE(WriteProjected(path, c));
    int ok = 0;
    auto view = Open(path, NoPyramid(), &ok);
    ASSERT_EQ(ok, 1);
    ASSERT_EQ(view->ProjectionFlag(), 1);
    ASSERT_EQ(view->GeoTagExist(0), 1);
    for (const auto& px : c.pixels) {
        SPoint p{px.x, px.y};
        ASSERT_EQ(view->FileToMap(p, 0, false), 1);
        EXPECT_NEAR(p.y, px.lat, c.tolerance) << px.x << ", " << px.y;
        EXPECT_NEAR(p.x, px.lon, c.tolerance) << px.x << ", " << px.y;
        SPoint back{px.lon, px.lat};
        ASSERT_EQ(view->MapToFile(back, 0, false), 1);
        EXPECT_NEAR(back.x, px.x, c.tolerance * 1e4);
        EXPECT_NEAR(back.y, px.y, c.tolerance * 1e4);
    }
}

INSTANTIATE_TEST_SUITE_P(Systems, RdpProjected, ::testing::ValuesIn(kProjected),
                         [](const auto& info) { return std::string(info.param.name); });

// The geographic box of a projected file is that of its edges, which the projection bends,
// and holds every longitude and the pole's latitude when the pole lies in the image
// (gdaltransform EPSG:3413 to EPSG:4326).
TEST(RdpView, ProjectedExtentFollowsTheEdgesAndHoldsThePole) {
    TempDir dir;
    int ok = 0;
    ProjectedCase side = kProjected[2];  // top edge passes 500 km from the pole
    ASSERT_STREQ(side.name, "PolarNorthWgs84");
    ASSERT_TRUE(WriteProjected(dir.File("side.rdp"), side));
    auto view = Open(dir.File("side.rdp"), NoPyramid(), &ok);
    ASSERT_EQ(ok, 1);
    SPoint lo, hi;
    ASSERT_EQ(view->GetMinMaxGeoCoord(lo, hi, 0, false), 1);
    EXPECT_NEAR(hi.y, 85.3867523218732, 1e-6);  // (0, -500000): the corners reach 84.2 only
    EXPECT_NEAR(lo.y, 68.7077078409969, 1e-6);  // the left lower corner
    EXPECT_NEAR(lo.x, -112.38013505196, 1e-6);
    ProjectedCase around = side;
    around.east0 = -1000000, around.north0 = 1000000, around.east1 = 1000000, around.north1 = -1000000;
    ASSERT_TRUE(WriteProjected(dir.File("pole.rdp"), around));
    view = Open(dir.File("pole.rdp"), NoPyramid(), &ok);
    ASSERT_EQ(ok, 1);
    ASSERT_EQ(view->GetMinMaxGeoCoord(lo, hi, 0, false), 1);
    EXPECT_EQ(hi.y, 90);
    EXPECT_EQ(lo.x, -180);
    EXPECT_EQ(hi.x, 180);
    EXPECT_NEAR(lo.y, 76.9988155316827, 1e-6);  // the corners
}
