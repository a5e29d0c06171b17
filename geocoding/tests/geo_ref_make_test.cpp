// Ground-range reference images: the target keeps its ground position through the adapted
// record, tags, narrow frames, failures and cancellation.
#include <gtest/gtest.h>

#include <filesystem>

#include "GeoRef.h"
#include "RecordingMeter.h"
#include "ResourceStrings.h"
#include "image_scene.h"

namespace {

struct Reference : Scene {
    std::string in;
    int appType = 0;
    void SetUp() override {
        appType = g_iSetTypeApp(2);  // messages answered without a window
        Scene::SetUp();
        files.record.range_line_spacing = 0.00676;
        files.frame.step1 = 0.01;  // output line and pixel spacing, km
        files.frame.step2 = 0.01;
        in = MakeInput(3, 10, 1000);
        files.input = in;
    }
    void TearDown() override { g_iSetTypeApp(appType); }
    // Distance (km) between the ground points of the output's brightest spot (through its
    // own tag 309) and of the input target.
    double TargetShift() {
        int w, h;
        const std::vector<double> v = ReadAll(files.output, &w, &h);
        double c, r;
        EXPECT_TRUE(Centroid(v, w, 500, &c, &r));
        Geocod_Data_Struct out;
        COrthogen o;
        unsigned char tag[kGeocodingTagSize];
        EXPECT_EQ(o.GetGeocodDataTag(files.output.c_str(), 0, tag), 1);
        EXPECT_EQ(GeocodingTagFromBytes(tag, sizeof tag, &out), 1);
        EXPECT_EQ(out.flag_gnd_projection, 1);
        const Geopoint a = o.Calculate_Ground_Pos(r + out.subset_azimuth_start, c, &out);
        const Geopoint b =
            COrthogen().Calculate_Ground_Pos(kTargetLine, kTargetPixel, &files.record);
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                         (a.z - b.z) * (a.z - b.z));
    }
};

}  // namespace

TEST_F(Reference, GroundRangeImageKeepsTheTarget) {
    const Geocod_Data_Struct original = files.record;
    CGeoRef ref;
    CFileLayer input(nullptr), output(nullptr);
    ASSERT_EQ(ref.Make_Ref(input, output, files, nullptr), 1);
    output.Close();
    input.Close();
    EXPECT_LT(TargetShift(), 0.02);
    // The ground-to-slant polynomial of the run, its inverse beside it.
    EXPECT_NE(files.record.gnd2slt_coeffs[1], 0);
    double g0 = 0, R0 = files.record.gnd2slt_coeffs[0];
    for (int k = 4; k >= 0; --k) g0 = g0 * R0 + files.slantToGround[k];
    EXPECT_NEAR(g0, 0, 1e-3);  // the slant range of ground 0 maps back to ground 0
    int32_t head[3];
    ASSERT_GT(GetSizeTag(files.output.c_str(), 0, kRowCoordTagId), 12);
    ASSERT_EQ(GetTag(files.output.c_str(), 0, kRowCoordTagId, 12, head), 1);
    int w, h;
    ReadAll(files.output, &w, &h);
    EXPECT_EQ(head[2], h);
    EXPECT_EQ(head[0], 48 * h + 12);
    std::vector<double> rows(size_t(6) * h + 2);
    ASSERT_EQ(GetTag(files.output.c_str(), 0, kRowCoordTagId, head[0], rows.data()), 1);
    double first[6];
    std::memcpy(first, reinterpret_cast<const unsigned char*>(rows.data()) + 12, sizeof first);
    // The first pixel of the first row lies on the frame (radians in files.frame).
    const double toDeg = 180 / 3.14159265358979323846;
    EXPECT_NEAR(first[0], (files.frame.top - files.frame.extent1 / 2) * toDeg, 0.05);
    EXPECT_NEAR(first[3], (files.frame.left + files.frame.extent2 / 2) * toDeg, 0.05);
    TransformTagRecord t308;
    ASSERT_EQ(GetTag(files.output.c_str(), 0, kTransformTagId, 56, &t308), 1);
    const double b1 = t308.m.b1;
    EXPECT_EQ(b1, 0);
    EXPECT_EQ(GetSizeTag(files.output.c_str(), 0, kGeoCoordTagId), 72);
    (void)original;
}

TEST_F(Reference, ArcLengthImageKeepsTheTarget) {
    CGeoRef_Dem ref;
    CFileLayer input(nullptr), output(nullptr);
    files.elevation = dir.File("missing-dem.rdp");
    ASSERT_EQ(ref.Make_Ref_Dem(input, output, files, nullptr), 1);
    output.Close();
    input.Close();
    EXPECT_LT(TargetShift(), 0.02);
    EXPECT_EQ(files.elevation, dir.File("missing-dem.rdp"));  // the caller's path is kept
}

TEST_F(Reference, NarrowSpansSampleEveryPixelWithinTheBuffer) {
    // Spans below 19 and from 38 to 360 pixels: bounded sampling, fits still made.
    for (int width : {6, 12, 40, 200, 359}) {
        Geocod_Data_Struct r = files.record;
        r.num_samples = width;
        CGeoRef ref;
        ref.m_model.InitLagrange(0, r);
        double s[5], g[5], l[5], lo = 0;
        const double hi = ref.Calculate_Ground_Range(&r, 100, s, g, l, &lo);
        ASSERT_GT(hi, lo) << width;
        const double slantLast = ref.m_model.data_Rsl(width - 1, &r);
        EXPECT_NEAR(s[0] + s[1] * (hi - lo) + s[2] * std::pow(hi - lo, 2) +
                        s[3] * std::pow(hi - lo, 3) + s[4] * std::pow(hi - lo, 4),
                    slantLast, 1e-3)
            << width;
        CGeoRef_Dem dem;
        dem.m_model.InitLagrange(0, r);
        EXPECT_GT(dem.Calculate_Ground_Range(&r, 100, s, g, l, &lo), lo) << width;
    }
}

TEST_F(Reference, MissingInputAndCancellation) {
    CGeoRef ref;
    CFileLayer input(nullptr), output(nullptr);
    files.input = dir.File("none.rdp");
    EXPECT_EQ(ref.Make_Ref(input, output, files, nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(files.output));

    files.input = in;
    RecordingMeter meter;
    meter.cancelAfter = 3;
    try {
        ref.Make_Ref(input, output, files, &meter);
        ADD_FAILURE() << "not cancelled";
    } catch (CRDPExcept* e) {
        e->Delete();
    }
    EXPECT_FALSE(input.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(files.output));
    CGeoRef_Dem dem;
    files.record = SceneRecord();
    files.record.range_line_spacing = 0.00676;
    files.frame.step1 = files.frame.step2 = 0.01;
    RecordingMeter meter2;
    meter2.cancelAfter = 3;
    try {
        dem.Make_Ref_Dem(input, output, files, &meter2);
        ADD_FAILURE() << "not cancelled";
    } catch (CRDPExcept* e) {
        e->Delete();
    }
    EXPECT_FALSE(std::filesystem::exists(files.output));
}
