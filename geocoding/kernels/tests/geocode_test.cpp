// Geocoding of a synthetic SAR scene through the exported entry points: a point target, a
// grid of ground control points, the output's georeference tags and statistics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "MeterInfo.h"
#include "RecordingMeter.h"
#include "kernel_scene.h"

namespace {

struct Geocode : ::testing::Test {
    TempDir dir;
    Scene scene;

    // Geocodes the input recipe into an output layer of the given type; the values read back.
    RasterValues GeocodeToLayer(const RasterRecipe& recipe, int outType, int* result,
                                const std::string& name = "out.rdp") {
        const std::string inPath = WriteRaster(dir.File("in.rdp"), recipe);
        CFileLayer in, out;
        EXPECT_TRUE(OpenLayer(in, inPath));
        scene.files.output = dir.File(name);
        EXPECT_TRUE(CreateLayer(out, scene.files.output, scene.W, scene.H, outType));
        *result = scene.Run(false, in, nullptr, out, nullptr);
        out.Close();
        return ReadValues(scene.files.output);
    }

    // Where the forward model puts input (line, pixel) on the output grid.
    void GridCell(double line, double pixel, double* row, double* col) const {
        COrthogen forward;
        Geocod_Data_Struct r = scene.rec;
        const Geopoint g = forward.Calculate_Ground_Pos(line, pixel, &r);
        double lon = g.longitude;
        if (lon > kPi) lon -= 2 * kPi;
        *row = (scene.files.frame.top - g.latitude) / scene.files.frame.step1;
        *col = (lon - scene.files.frame.left) / scene.files.frame.step2;
    }
};

}  // namespace

TEST_F(Geocode, PointTargetLandsWhereTheForwardModelPutsIt) {
    RasterRecipe recipe;
    recipe.type = 7;
    recipe.width = recipe.height = 201;
    // A target of 5 x 5 samples: the output cells are larger than a sample.
    recipe.value = [](int x, int y, double& re, double&) {
        re = std::abs(x - 120) <= 2 && std::abs(y - 60) <= 2 ? 200 : 10;
    };
    recipe.statsMin = 10;
    recipe.statsMax = 200;
    int result = 0;
    const RasterValues v = GeocodeToLayer(recipe, 1, &result);
    ASSERT_EQ(result, 1);
    ASSERT_EQ(v.width, scene.W);
    double row = 0, col = 0;
    GridCell(60, 120, &row, &col);
    int bright = 0;
    for (int y = 0; y < v.height; ++y)
        for (int x = 0; x < v.width; ++x)
            if (v.Re(x, y) == 200) {
                ++bright;
                EXPECT_LE(std::fabs(y - row), 1.5) << x << " " << y;
                EXPECT_LE(std::fabs(x - col), 1.5) << x << " " << y;
            }
    EXPECT_GE(bright, 1);
    // Everything else is the background: inside at 10, outside the frame 10 as well.
    for (double value : v.re) EXPECT_TRUE(value == 10 || value == 200) << value;
}

TEST_F(Geocode, ControlPointGridMatchesTheForwardModel) {
    // Each input pixel holds its own line and pixel.
    RasterRecipe recipe;
    recipe.type = 8;
    recipe.width = recipe.height = 201;
    recipe.value = [](int x, int y, double& re, double&) { re = 1000.0 * y + x + 1; };
    recipe.statsMin = 1;
    recipe.statsMax = 201201;
    int result = 0;
    const RasterValues v = GeocodeToLayer(recipe, 8, &result);
    ASSERT_EQ(result, 1);
    int checked = 0, outside = 0;
    for (int y = 0; y < v.height; y += 8)
        for (int x = 0; x < v.width; x += 8) {
            const double value = v.Re(x, y);
            if (value == 1) {
                ++outside;
                continue;
            }
            const double line = std::floor((value - 1) / 1000), pixel = value - 1 - 1000 * line;
            double row = 0, col = 0;
            GridCell(line, pixel, &row, &col);
            // The nearest input sample lies within a sample of the cell (cells are larger).
            EXPECT_LE(std::fabs(row - y), 0.6) << x << " " << y;
            EXPECT_LE(std::fabs(col - x), 0.6) << x << " " << y;
            ++checked;
        }
    EXPECT_GT(checked, 40);
    EXPECT_GT(outside, 0);  // the grid reaches past the scene in latitude
}

TEST_F(Geocode, GeoreferenceTagsDescribeTheGrid) {
    RasterRecipe recipe;
    recipe.type = 1;
    recipe.width = recipe.height = 201;
    recipe.value = [](int, int, double& re, double&) { re = 50; };
    recipe.statsMin = 50;
    int result = 0;
    GeocodeToLayer(recipe, 1, &result);
    ASSERT_EQ(result, 1);
    const char* p = scene.files.output.c_str();
    GeoCoordTag t302;
    ASSERT_TRUE(GetTag(p, kGeoCoordTagId, sizeof t302, &t302));
    const double top = scene.files.frame.top / kDeg, left = scene.files.frame.left / kDeg;
    const double right = left + (scene.W - 1) * scene.files.frame.step2 / kDeg;
    const double bottom = top - (scene.H - 1) * scene.files.frame.step1 / kDeg;
    const double expect[8] = {top, left, top, right, bottom, left, bottom, right};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(t302.c[i], expect[i], 1e-12) << i;
    FrameSizeTag t303;
    ASSERT_TRUE(GetTag(p, kFrameSizeTagId, sizeof t303, &t303));
    EXPECT_EQ(t303.width, scene.W);
    EXPECT_EQ(t303.height, scene.H);
    ProjectionParamTag t1000;
    ASSERT_TRUE(GetTag(p, kProjectionParamTagId, sizeof t1000, &t1000));
    EXPECT_STREQ(t1000.name, "Geographic");
    DatumParamTag t1001;
    ASSERT_TRUE(GetTag(p, kDatumParamTagId, sizeof t1001, &t1001));
    EXPECT_STREQ(t1001.datumName, "WGS 84");
    EXPECT_STREQ(t1001.ellipsName, "WGS 84");
    EXPECT_NEAR(t1001.axisKm, 6378.137, 1e-9);
    EXPECT_NEAR(t1001.invFlattening, 298.257223563, 1e-6);
    EXPECT_STREQ(scene.datum.datumName, "WGS 84");  // the caller's record was completed
}

TEST_F(Geocode, StatisticsCountOnlyTheCellsThatHoldData) {
    RasterRecipe recipe;
    recipe.type = 7;
    recipe.width = recipe.height = 201;
    recipe.value = [](int x, int, double& re, double&) { re = x < 100 ? 20 : 60; };
    recipe.statsMin = 5;  // below every sample: the cells outside the scene hold 5
    recipe.statsMax = 60;
    int result = 0;
    const RasterValues v = GeocodeToLayer(recipe, 7, &result);
    ASSERT_EQ(result, 1);
    double sum = 0;
    int n = 0, nodata = 0;
    for (double x : v.re) {
        if (x == 5) {
            ++nodata;
            continue;
        }
        sum += x;
        ++n;
    }
    ASSERT_GT(nodata, 0);
    ASSERT_GT(n, 0);
    StatsTag st;
    ASSERT_TRUE(GetTag(scene.files.output.c_str(), kRDPTagStats, sizeof st, &st));
    EXPECT_EQ(st.stats_ready, 1);
    EXPECT_DOUBLE_EQ(st.min, 20);
    EXPECT_DOUBLE_EQ(st.max, 60);
    EXPECT_NEAR(st.mean, sum / n, 1e-9);
}

TEST_F(Geocode, WithoutStatisticsCellsOutsideAreZeroAndNothingIsClamped) {
    RasterRecipe recipe;
    recipe.type = 7;
    recipe.width = recipe.height = 201;
    recipe.value = [](int, int, double& re, double&) { re = -3.5; };
    recipe.stats = false;
    CMemoryMapRDP inMap;
    FillMap(inMap, recipe);
    CFileLayer in, out;
    scene.files.output = dir.File("nostats.rdp");
    ASSERT_TRUE(CreateLayer(out, scene.files.output, scene.W, scene.H, 7));
    ASSERT_EQ(scene.Run(false, in, nullptr, out, nullptr, 0, 0, &inMap), 1);
    out.Close();
    const RasterValues v = ReadValues(scene.files.output);
    int zeros = 0, data = 0;
    for (double x : v.re) {
        EXPECT_TRUE(x == 0 || x == -3.5) << x;
        zeros += x == 0;
        data += x == -3.5;
    }
    EXPECT_GT(zeros, 0);
    EXPECT_GT(data, 0);
}

TEST_F(Geocode, IntegerOutputsSaturate) {
    RasterRecipe recipe;
    recipe.type = 7;
    recipe.width = recipe.height = 201;
    recipe.value = [](int x, int, double& re, double&) { re = x < 100 ? 300.7 : -20; };
    recipe.statsMin = -20;
    recipe.statsMax = 300.7;
    int result = 0;
    const RasterValues v = GeocodeToLayer(recipe, 1, &result);
    ASSERT_EQ(result, 1);
    bool high = false, low = false;
    for (double x : v.re) {
        EXPECT_TRUE(x == 255 || x == 0) << x;
        high |= x == 255;
        low |= x == 0;
    }
    EXPECT_TRUE(high);
    EXPECT_TRUE(low);
}

TEST_F(Geocode, FrameInDegreesGivesTheSameOutput) {
    RasterRecipe recipe;
    recipe.type = 3;
    recipe.width = recipe.height = 201;
    recipe.value = [](int x, int y, double& re, double&) { re = x + 2 * y + 1; };
    recipe.statsMin = 1;
    recipe.statsMax = 604;
    int result = 0;
    const RasterValues radians = GeocodeToLayer(recipe, 3, &result, "rad.rdp");
    ASSERT_EQ(result, 1);
    ImgFrameStruct& f = scene.files.frame;
    f.top /= kDeg;
    f.left /= kDeg;
    f.step1 /= kDeg;
    f.step2 /= kDeg;
    const std::string inPath = WriteRaster(dir.File("in2.rdp"), recipe);
    CFileLayer in, out;
    ASSERT_TRUE(OpenLayer(in, inPath));
    scene.files.output = dir.File("deg.rdp");
    ASSERT_TRUE(CreateLayer(out, scene.files.output, scene.W, scene.H, 3));
    ASSERT_EQ(scene.Run(false, in, nullptr, out, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr,
                        4, kFrameUnitsDegrees),
              1);
    out.Close();
    const RasterValues degrees = ReadValues(scene.files.output);
    EXPECT_EQ(degrees.re, radians.re);
}

TEST_F(Geocode, RpcModelOfTag310) {
    // An affine RPC: sample = 10 + (lon - lon0) * k, line = 20 + (lat0 - lat) * k.
    RFM_Struct rpc;
    rpc.RFM_flag = 1;
    rpc.lon_offset = scene.files.frame.left / kDeg;
    rpc.lat_offset = scene.files.frame.top / kDeg;
    rpc.lon_scale = rpc.lat_scale = 1;
    rpc.height_scale = 1;
    rpc.pixel_offset = 10;
    rpc.line_offset = 20;
    rpc.pixel_scale = 1 / (scene.files.frame.step2 / kDeg);
    rpc.line_scale = -1 / (scene.files.frame.step1 / kDeg);
    rpc.pixNum[1] = 1;
    rpc.pixDen[0] = 1;
    rpc.lineNum[2] = 1;
    rpc.lineDen[0] = 1;
    RasterRecipe recipe;
    recipe.type = 8;
    recipe.width = recipe.height = 201;
    recipe.value = [](int x, int y, double& re, double&) { re = 1000.0 * y + x + 1; };
    recipe.statsMin = 1;
    recipe.statsMax = 201201;
    recipe.rpc = &rpc;
    const std::string inPath = WriteRaster(dir.File("rpc.rdp"), recipe);
    CFileLayer in, out;
    ASSERT_TRUE(OpenLayer(in, inPath));
    scene.files.output = dir.File("rpcout.rdp");
    ASSERT_TRUE(CreateLayer(out, scene.files.output, scene.W, scene.H, 8));
    ASSERT_EQ(scene.Run(false, in, nullptr, out, nullptr, 0, 1), 1);
    out.Close();
    const RasterValues v = ReadValues(scene.files.output);
    for (int y = 0; y < v.height; y += 7)
        for (int x = 0; x < v.width; x += 7) EXPECT_EQ(v.Re(x, y), 1000.0 * (20 + y) + 10 + x + 1);
}

TEST_F(Geocode, CancellationInsideTheRowsLeavesTheRun) {
    RasterRecipe recipe;
    recipe.type = 7;
    recipe.width = recipe.height = 201;
    recipe.value = [](int, int, double& re, double&) { re = 30; };
    recipe.statsMin = 30;
    CMemoryMapRDP inMap;
    FillMap(inMap, recipe);
    CFileLayer in, out, none1, none2, none3;
    scene.files.output = dir.File("cancel.rdp");
    ASSERT_TRUE(CreateLayer(out, scene.files.output, scene.W, scene.H, 7));
    RecordingMeter meter;
    meter.cancelAfter = 3;  // the first positions pass, a later one inside the rows throws
    bool cancelled = false;
    try {
        scene.model.Geocoding_OpenMP(in, &inMap, 0, none1, nullptr, 0, out, nullptr, none2, nullptr,
                                     none3, nullptr, scene.files, scene.datum, 2, nullptr, &meter,
                                     1, 0, 0);
    } catch (CException* e) {
        cancelled = true;
        e->Delete();
    }
    EXPECT_TRUE(cancelled);
    // Nothing was written: the output carries no georeference.
    out.DestroyLayer();
    GeoCoordTag t;
    EXPECT_FALSE(GetTag(scene.files.output.c_str(), kGeoCoordTagId, sizeof t, &t));
}

TEST_F(Geocode, ComplexSamplesUnderTheBackgroundRule) {
    // Every input sample is (3, 4), magnitude 5. A positive minimum raises it to 12 along its
    // phase; a minimum of 0 leaves it and gives 0 outside the scene.
    struct Case {
        int out;
        double min;
        double inRe, inIm, outRe, outIm;
    } cases[] = {{7, 12, 12, 0, 12, 0}, {7, 0, 5, 0, 0, 0},    {9, 12, 7.2, 9.6, 12, 0},
                 {9, 0, 3, 4, 0, 0},    {14, 12, 7, 9, 12, 0}, {3, 12, 12, 0, 12, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.out << " min " << c.min);
        RasterRecipe recipe;
        recipe.type = 9;
        recipe.width = recipe.height = 201;
        recipe.value = [](int, int, double& re, double& im) {
            re = 3;
            im = 4;
        };
        recipe.statsMin = c.min;
        recipe.statsMax = 50;
        CMemoryMapRDP inMap, outMap;
        FillMap(inMap, recipe);
        outMap.bCreateDataOfType(scene.W, scene.H, c.out, 5);
        scene.files.output = dir.File("complex.rdp");
        CFileLayer in, out;
        ASSERT_EQ(scene.Run(false, in, nullptr, out, nullptr, 0, 0, &inMap, &outMap), 1);
        const RasterValues v = ReadValues(outMap);
        int inside = 0, outside = 0;
        for (size_t i = 0; i < v.re.size(); ++i) {
            const bool isIn =
                std::fabs(v.re[i] - c.inRe) < 1e-5 && std::fabs(v.im[i] - c.inIm) < 1e-5;
            const bool isOut =
                std::fabs(v.re[i] - c.outRe) < 1e-5 && std::fabs(v.im[i] - c.outIm) < 1e-5;
            EXPECT_TRUE(isIn || isOut) << v.re[i] << " " << v.im[i];
            inside += isIn;
            outside += isOut && !isIn;
        }
        EXPECT_GT(inside, 0);
        if (c.outRe != c.inRe || c.outIm != c.inIm) {
            EXPECT_GT(outside, 0);
        }
    }
}
