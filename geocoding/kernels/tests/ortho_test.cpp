// Orthorectification over synthetic elevation models: the table kernels against the generic
// path for a table of pixel types, the auxiliary elevation output, and the additional maps
// of a plane of known slope against their closed forms.
#include <cstring>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "ExtraMaps.h"
#include "kernel_scene.h"

namespace {

struct Ortho : ::testing::Test {
    TempDir dir;
    Scene scene{2e-4, 3e-4, 48, 48};

    // An elevation model on the output grid with one cell more on every side:
    // height(col, row) in output cells.
    std::string WriteDem(const std::string& name, int type,
                         std::function<double(int, int)> height) {
        const GeoCoordTag corners = scene.GridCorners(1);
        RasterRecipe recipe;
        recipe.type = type;
        recipe.width = scene.W + 2;
        recipe.height = scene.H + 2;
        recipe.value = [height](int x, int y, double& re, double&) { re = height(x - 1, y - 1); };
        recipe.corners = &corners;
        recipe.statsMin = -1000;
        recipe.statsMax = 9000;
        return WriteRaster(dir.File(name), recipe);
    }
};

// Input values of a type: positive, above the background of 5, varied over the scene.
void InputValue(int x, int y, double& re, double& im) {
    re = 7 + (x * 7 + y * 3) % 90;
    im = ((x + y) % 2 ? 1 : -1) * (6 + (x * 5 + y) % 40);
}

struct TypeCase {
    int in, out, dem;
};

}  // namespace

TEST_F(Ortho, TableKernelsAgreeWithTheGenericPath) {
    const TypeCase cases[] = {{1, 1, 3},   {3, 7, 7},   {7, 1, 4},   {8, 8, 8},  {4, 6, 2},
                              {2, 5, 1},   {9, 7, 3},   {14, 3, 7},  {10, 8, 6}, {9, 9, 4},
                              {14, 12, 7}, {10, 16, 8}, {16, 10, 5}, {12, 14, 3}};
    const std::string dem = WriteDem("dem.rdp", 7, [](int x, int y) { return 3.0 * x + 2 * y; });
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.in << " -> " << c.out << " over " << c.dem);
        const std::string demPath = WriteDem("dem" + std::to_string(c.dem) + ".rdp", c.dem,
                                             [](int x, int y) { return 3.0 * x + 2 * y + 1; });
        RasterRecipe recipe;
        recipe.type = c.in;
        recipe.width = recipe.height = 201;
        recipe.value = InputValue;
        recipe.statsMin = 5;
        recipe.statsMax = 200;
        const std::string inPath = WriteRaster(dir.File("in.rdp"), recipe);
        RasterValues results[2], heights[2];
        for (int generic = 0; generic < 2; ++generic) {
            CFileLayer in, d, out, aux;
            ASSERT_TRUE(OpenLayer(in, inPath));
            ASSERT_TRUE(OpenLayer(d, demPath));
            scene.files.output = dir.File(generic ? "g.rdp" : "k.rdp");
            const std::string auxPath = dir.File(generic ? "ga.rdp" : "ka.rdp");
            ASSERT_TRUE(CreateLayer(out, scene.files.output, scene.W, scene.H, c.out));
            ASSERT_TRUE(CreateLayer(aux, auxPath, scene.W, scene.H, c.dem));
            CFileLayer none;
            const int r = generic ? scene.model.Orthorectification_Ex_OpenMP_Src(
                                        in, d, out, aux, none, scene.files, scene.datum, nullptr, 1)
                                  : scene.Run(true, in, &d, out, &aux);
            ASSERT_EQ(r, 1);
            out.Close();
            aux.Close();
            results[generic] = ReadValues(scene.files.output);
            heights[generic] = ReadValues(auxPath);
        }
        ASSERT_EQ(results[0].re.size(), results[1].re.size());
        // Both find the nearest input sample of each cell; the searches start from other
        // times, so a cell whose position lies on a half sample may round the other way.
        size_t differ = 0, inside = 0;
        for (size_t i = 0; i < results[0].re.size(); ++i) {
            const bool same =
                results[0].re[i] == results[1].re[i] && results[0].im[i] == results[1].im[i];
            differ += !same;
            inside += heights[0].re[i] != 0;
            EXPECT_EQ(heights[0].re[i], heights[1].re[i]) << i;
        }
        EXPECT_GT(inside, results[0].re.size() / 2);
        EXPECT_LE(differ, results[0].re.size() / 200) << differ;
    }
}

TEST_F(Ortho, AuxiliaryOutputHoldsTheHeightsUnderTheScene) {
    // Heights up to -40 m below the ellipsoid: they enter with their sign.
    const std::string demPath = WriteDem("dem.rdp", 4, [](int x, int) { return x - 40.0; });
    RasterRecipe recipe;
    recipe.type = 7;
    recipe.width = recipe.height = 201;
    recipe.value = InputValue;
    recipe.statsMin = 5;
    const std::string inPath = WriteRaster(dir.File("in.rdp"), recipe);
    CFileLayer in, d, out, aux;
    ASSERT_TRUE(OpenLayer(in, inPath));
    ASSERT_TRUE(OpenLayer(d, demPath));
    scene.files.output = dir.File("o.rdp");
    ASSERT_TRUE(CreateLayer(out, scene.files.output, scene.W, scene.H, 7));
    ASSERT_TRUE(CreateLayer(aux, dir.File("a.rdp"), scene.W, scene.H, 4));
    ASSERT_EQ(scene.Run(true, in, &d, out, &aux), 1);
    out.Close();
    aux.Close();
    const RasterValues h = ReadValues(dir.File("a.rdp"));
    int negative = 0;
    for (int y = 0; y < h.height; ++y)
        for (int x = 0; x < h.width; ++x)
            if (h.Re(x, y) != 0) {
                // Heights truncate toward zero into 16 bits.
                EXPECT_NEAR(h.Re(x, y), x - 40.0, 1.0) << x << " " << y;
                negative += h.Re(x, y) < 0;
            }
    EXPECT_GT(negative, 0);
    GeoCoordTag t;
    EXPECT_TRUE(GetTag(dir.File("a.rdp").c_str(), kGeoCoordTagId, sizeof t, &t));
}

// A signed 16-bit model's voids (-32768) are cells without height, as outside the model:
// they take the record's target height (0 here), so the scene over a model with a band of
// voids in 0 m terrain is the scene over 0 m everywhere; the auxiliary output holds 0 there,
// never a height of -32768 m. Both paths alike.
TEST_F(Ortho, VoidsOfTheElevationModelAreMissingHeights) {
    const std::string voids = WriteDem("voids.rdp", 4, [](int x, int) { return x >= 10 && x < 20 ? -32768.0 : 0.0; });
    const std::string flat = WriteDem("flat.rdp", 4, [](int, int) { return 0.0; });
    RasterRecipe recipe;
    recipe.type = 7;
    recipe.width = recipe.height = 201;
    recipe.value = InputValue;
    recipe.statsMin = 5;
    const std::string inPath = WriteRaster(dir.File("in.rdp"), recipe);
    for (int generic = 0; generic < 2; ++generic) {
        SCOPED_TRACE(generic ? "generic path" : "table kernel");
        RasterValues images[2], heights[2];
        for (int k = 0; k < 2; ++k) {
            CFileLayer in, d, out, aux;
            ASSERT_TRUE(OpenLayer(in, inPath));
            ASSERT_TRUE(OpenLayer(d, k ? flat : voids));
            scene.files.output = dir.File("o" + std::to_string(k) + ".rdp");
            const std::string auxPath = dir.File("a" + std::to_string(k) + ".rdp");
            ASSERT_TRUE(CreateLayer(out, scene.files.output, scene.W, scene.H, 7));
            ASSERT_TRUE(CreateLayer(aux, auxPath, scene.W, scene.H, 4));
            CFileLayer none;
            const int r = generic ? scene.model.Orthorectification_Ex_OpenMP_Src(
                                        in, d, out, aux, none, scene.files, scene.datum, nullptr, 1)
                                  : scene.Run(true, in, &d, out, &aux);
            ASSERT_EQ(r, 1);
            out.Close();
            aux.Close();
            images[k] = ReadValues(scene.files.output);
            heights[k] = ReadValues(auxPath);
        }
        ASSERT_EQ(images[0].re.size(), images[1].re.size());
        int background = 0;
        for (size_t i = 0; i < images[0].re.size(); ++i) {
            EXPECT_EQ(images[0].re[i], images[1].re[i]) << i;
            EXPECT_EQ(heights[0].re[i], 0) << i;
            background += images[1].re[i] == 0;
        }
        EXPECT_LT(background, int(images[1].re.size()) / 4);
    }
}

TEST_F(Ortho, AuxiliaryOutputOfAnotherSizeIsRefused) {
    const std::string demPath = WriteDem("dem.rdp", 3, [](int, int) { return 100.0; });
    RasterRecipe recipe;
    recipe.type = 1;
    recipe.width = recipe.height = 201;
    recipe.value = InputValue;
    recipe.statsMin = 5;
    const std::string inPath = WriteRaster(dir.File("in.rdp"), recipe);
    for (int generic = 0; generic < 2; ++generic) {
        CFileLayer in, d, out, aux, none;
        ASSERT_TRUE(OpenLayer(in, inPath));
        ASSERT_TRUE(OpenLayer(d, demPath));
        scene.files.output = dir.File("o.rdp");
        ASSERT_TRUE(CreateLayer(out, scene.files.output, scene.W, scene.H, 1));
        ASSERT_TRUE(CreateLayer(aux, dir.File("a.rdp"), scene.W - 1, scene.H, 3));
        const int r = generic ? scene.model.Orthorectification_Ex_OpenMP_Src(
                                    in, d, out, aux, none, scene.files, scene.datum, nullptr, 1)
                              : scene.Run(true, in, &d, out, &aux);
        EXPECT_EQ(r, 0) << generic;
        out.DestroyLayer();
        aux.DestroyLayer();
    }
}

TEST_F(Ortho, MapsWithoutAKernelAreRefused) {
    // Real input into a complex output has no kernel; the generic path takes layers only.
    RasterRecipe recipe;
    recipe.type = 1;
    recipe.width = recipe.height = 201;
    recipe.value = InputValue;
    recipe.statsMin = 5;
    CMemoryMapRDP inMap, outMap;
    FillMap(inMap, recipe);
    outMap.bCreateDataOfType(scene.W, scene.H, 9, 5);
    scene.files.output = dir.File("o.rdp");
    CFileLayer in, out;
    EXPECT_EQ(scene.Run(false, in, nullptr, out, nullptr, 0, 0, &inMap, &outMap), 0);
    EXPECT_FALSE(std::filesystem::exists(scene.files.output));
}

TEST_F(Ortho, MapOutputIsSavedWithItsTags) {
    const std::string demPath = WriteDem("dem.rdp", 7, [](int x, int) { return 10.0 * x; });
    RasterRecipe recipe;
    recipe.type = 14;
    recipe.width = recipe.height = 201;
    recipe.value = InputValue;
    recipe.statsMin = 5;
    CMemoryMapRDP inMap, outMap, demMap;
    FillMap(inMap, recipe);
    ASSERT_EQ(demMap.iRDPOpenAndLoad(demPath.c_str(), 0, nullptr), 0);
    outMap.bCreateDataOfType(scene.W, scene.H, 7, 5);
    scene.files.output = dir.File("map.rdp");
    CFileLayer in, out;
    ASSERT_EQ(scene.Run(true, in, nullptr, out, nullptr, 0, 0, &inMap, &outMap, &demMap), 1);
    GeoCoordTag t;
    EXPECT_TRUE(GetTag(scene.files.output.c_str(), kGeoCoordTagId, sizeof t, &t));
    StatsTag st;
    ASSERT_TRUE(GetTag(scene.files.output.c_str(), kRDPTagStats, sizeof st, &st));
    EXPECT_GE(st.min, 5);
}

namespace {

struct MapSet {
    RasterValues incidence, layover, shadow, slope;
};

}  // namespace

// A plane rising k metres per output column toward the east (far range of a right-looking
// sensor heading north).
static MapSet SlopeMaps(Ortho& t, double k) {
    const std::string demPath = t.WriteDem("dem.rdp", 7, [k](int x, int) { return 500 + k * x; });
    RasterRecipe recipe;
    recipe.type = 7;
    recipe.width = recipe.height = 201;
    recipe.value = InputValue;
    recipe.statsMin = 5;
    const std::string inPath = WriteRaster(t.dir.File("in.rdp"), recipe);
    CFileLayer in, d, out;
    EXPECT_TRUE(OpenLayer(in, inPath));
    EXPECT_TRUE(OpenLayer(d, demPath));
    t.scene.files.output = t.dir.File("o.rdp");
    EXPECT_TRUE(CreateLayer(out, t.scene.files.output, t.scene.W, t.scene.H, 7));
    EXPECT_EQ(t.scene.Run(true, in, &d, out, nullptr, 15), 1);
    out.Close();
    MapSet m;
    m.incidence = ReadValues(t.dir.File("o_incidence.rdp"));
    m.layover = ReadValues(t.dir.File("o_layover.rdp"));
    m.shadow = ReadValues(t.dir.File("o_shadow.rdp"));
    m.slope = ReadValues(t.dir.File("o_slope.rdp"));
    return m;
}

// East size of a cell in metres at the scene's latitude.
static double CellSize(const Scene& s) {
    return s.files.frame.step2 * 6370000.0 * std::cos(s.latC);
}

// The look angle at the scene centre from the satellite and the ground point.
static double LookAngle(Scene& s, double heightKm) {
    Geopoint P;
    P.latitude = s.latC;
    P.longitude = s.lonC;
    P.height = heightKm;
    CalcCartesian(P);
    double t = s.rec.StartTime() + 0.1;
    const double R = s.model.Reverse_Geocoding(P, &t, 7);
    const double sat = s.model.m_kepleria.dGetSat_radius();
    const double p2 = P.x * P.x + P.y * P.y + P.z * P.z;
    return std::acos((sat * sat + R * R - p2) / (2 * sat * R));
}

TEST_F(Ortho, GentleSlopeGivesIncidenceOfLookMinusSlope) {
    const double px = CellSize(scene);
    const double k = std::tan(10 * kDeg) * px;  // 10 degrees toward far range
    const MapSet m = SlopeMaps(*this, k);
    ASSERT_EQ(m.incidence.width, scene.W);

    const int c = scene.W / 2, r = scene.H / 2;
    const double slope = std::atan(k / px);
    EXPECT_NEAR(m.slope.Re(c, r), slope, 0.01 * slope);
    const double look = LookAngle(scene, (500 + k * c) / 1000);
    EXPECT_NEAR(m.incidence.Re(c, r), look - slope, 2e-3);
    EXPECT_EQ(m.layover.Re(c, r), 0);
    EXPECT_EQ(m.shadow.Re(c, r), 0);
    // The slope file's statistics are statistics, not raw sums.
    StatsTag st;
    ASSERT_TRUE(GetTag(dir.File("o_slope.rdp").c_str(), kRDPTagStats, sizeof st, &st));
    EXPECT_EQ(st.stats_ready, 1);
    EXPECT_NEAR(st.mean, slope, 0.02 * slope);
}

TEST_F(Ortho, SlopeSteeperThanTheLookAngleLaysOver) {
    const double px = CellSize(scene);
    const double look = LookAngle(scene, 0.5);
    const double k = std::tan(look + 8 * kDeg) * px;
    const MapSet m = SlopeMaps(*this, k);
    for (int r = 1; r < scene.H - 1; r += 5)
        for (int c = 1; c < scene.W - 1; c += 5) {
            EXPECT_EQ(m.layover.Re(c, r), 1) << c << " " << r;
            EXPECT_LT(m.incidence.Re(c, r), 0) << c << " " << r;
        }
}

TEST_F(Ortho, SlopeFacingAwayBeyondGrazingIsInShadow) {
    const double px = CellSize(scene);
    const double look = LookAngle(scene, 0.5);
    const double k = -std::tan(kPi / 2 - look + 8 * kDeg) * px;
    const MapSet m = SlopeMaps(*this, k);
    for (int r = 1; r < scene.H - 1; r += 5)
        for (int c = 1; c < scene.W - 1; c += 5) {
            EXPECT_EQ(m.shadow.Re(c, r), 1) << c << " " << r;
            EXPECT_EQ(m.layover.Re(c, r), 0) << c << " " << r;
            EXPECT_GE(m.incidence.Re(c, r), kPi / 2) << c << " " << r;
        }
}

TEST(ExtraMapNames, FollowTheOutputsExtension) {
    EXPECT_EQ(ExtraMapPath("/a/b/out.TIF", "_slope"), "/a/b/out_slope.TIF");
    EXPECT_EQ(ExtraMapPath("/a/b/out.img", "_shadow"), "/a/b/out_shadow.img");
    EXPECT_EQ(ExtraMapPath("/a/b/out.xyz", "_layover"), "/a/b/out_layover.rdp");
    EXPECT_EQ(ExtraMapPath("/a.b/out", "_incidence"), "/a.b/out_incidence.rdp");
}

TEST(ExtraMaps, RefusesMissingOrMismatchedMaps) {
    ImgFilesStruct files;
    OutputGeoTags tags{};
    DatumParamTag datum{};
    KernelContext ctx;
    CMemoryMapRDP h, r, l;
    EXPECT_EQ(RunExtraMaps(0, &h, &r, &l, &l, files, tags, datum, &ctx, 1, nullptr), 1);
    EXPECT_EQ(RunExtraMaps(16, &h, &r, &l, &l, files, tags, datum, &ctx, 1, nullptr), 1);
    EXPECT_EQ(RunExtraMaps(3, &h, &r, &l, &l, files, tags, datum, &ctx, 1, nullptr), 10);
    h.bCreateDataOfType(4, 4, 7, 5);
    r.bCreateDataOfType(4, 4, 7, 5);
    EXPECT_EQ(RunExtraMaps(3, &h, &r, &l, &l, files, tags, datum, &ctx, 1, nullptr), 20);
    l.bCreateDataOfType(4, 5, 7, 5);
    EXPECT_EQ(RunExtraMaps(3, &h, &r, &l, &l, files, tags, datum, &ctx, 1, nullptr), 20);
}

TEST(ExtraMaps, AnyFailedSaveIsReported) {
    TempDir dir;
    ImgFilesStruct files;
    files.output = dir.File("o.rdp");
    // The slope file cannot be written (a folder has its name); the shadow file can.
    std::filesystem::create_directories(dir.File("o_slope.rdp"));
    OutputGeoTags tags{};
    DatumParamTag datum{};
    // Records that carry their lengths, as the geocoding fills them: a save may complete.
    auto length = [](auto& record) {
        const int32_t n = sizeof record;
        std::memcpy(static_cast<void*>(&record), &n, sizeof n);
    };
    length(tags.t302);
    length(tags.t303);
    length(tags.t1000);
    length(datum);
    KernelContext ctx;
    CMemoryMapRDP h, r, l, d;
    for (CMemoryMapRDP* m : {&h, &r, &l, &d}) {
        m->bCreateDataOfType(8, 8, 7, 5);
        m->SetValue(0.5);
    }
    EXPECT_EQ(RunExtraMaps(9, &h, &r, &l, &d, files, tags, datum, &ctx, 1, nullptr), 1000);
    EXPECT_TRUE(std::filesystem::exists(dir.File("o_shadow.rdp")));
}

TEST_F(Ortho, ElevationModelWithUnusableTagsLeavesTheDefaultHeight) {
    RasterRecipe recipe;
    recipe.type = 7;
    recipe.width = recipe.height = 201;
    recipe.value = InputValue;
    recipe.statsMin = 5;
    CMemoryMapRDP inMap;
    FillMap(inMap, recipe);
    // Reference: no elevation model at all.
    CFileLayer in, out, none;
    CMemoryMapRDP plain;
    plain.bCreateDataOfType(scene.W, scene.H, 7, 5);
    scene.files.output = dir.File("plain.rdp");
    ASSERT_EQ(scene.Run(false, in, nullptr, out, nullptr, 0, 0, &inMap, &plain), 1);
    const RasterValues expect = ReadValues(plain);
    GeoCoordTag nanCorners;
    for (double& c : nanCorners.c) c = std::nan("");
    GeoCoordTag flat = scene.GridCorners();
    flat.c[3] = flat.c[1];  // no longitude extent
    struct Case {
        const GeoCoordTag* t302;
        int t303width;
        int t302size;
    } cases[] = {{&nanCorners, 48, 72},
                 {&flat, 48, 72},
                 {&flat, 0, 72},
                 {&nanCorners, 48, 40},
                 {nullptr, 48, 0}};
    for (const Case& c : cases) {
        CMemoryMapRDP demMap, outMap;
        demMap.bCreateDataOfType(scene.W, scene.H, 4, 5);
        demMap.SetValue(2000);
        if (c.t302) demMap.SetTag(0, kGeoCoordTagId, c.t302size, c.t302);
        FrameSizeTag t303;
        t303.width = c.t303width;
        t303.height = 48;
        demMap.SetTag(0, kFrameSizeTagId, sizeof t303, &t303);
        outMap.bCreateDataOfType(scene.W, scene.H, 7, 5);
        scene.files.output = dir.File("hostile.rdp");
        ASSERT_EQ(scene.Run(true, in, nullptr, out, nullptr, 0, 0, &inMap, &outMap, &demMap), 1);
        // Without a usable georeference the model gives no heights.
        EXPECT_EQ(ReadValues(outMap).re, expect.re);
    }
}
