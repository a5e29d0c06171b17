/*
 * Checks the transform functions against matrices and points worked out by hand, first in memory
 * and then through tag 308. The matrix tests cover order of composition, inversion and solving
 * from three points; the bilinear tests map points forward and solve them back. The file tests
 * chain steps through small rasters in a temporary directory, while the set tests do the same
 * between in-memory rasters. The last test covers the view-opening record, which shares nothing
 * with the transforms.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "CreateViewStruct.h"
#include "MemoryMapRDP.h"
#include "RDPTagFunctions.h"
#include "RasterTransform.h"
#include "ReducedCopy.h"

namespace {

// Takes its arguments by value so that tests can pass temporaries to an interface that wants
// non-const pointers.
SPoint Apply(TransformMatrix m, SPoint p) {
    SPoint q;
    DirectTransformPoint(&m, &p, &q);
    return q;
}

// A tolerance is needed because the sine and cosine of multiples of pi are not exact in floating
// point.
void ExpectMatrix(const TransformMatrix& m, TransformMatrix e) {
    EXPECT_NEAR(m.a11, e.a11, 1e-12);
    EXPECT_NEAR(m.a12, e.a12, 1e-12);
    EXPECT_NEAR(m.a21, e.a21, 1e-12);
    EXPECT_NEAR(m.a22, e.a22, 1e-12);
    EXPECT_NEAR(m.b1, e.b1, 1e-12);
    EXPECT_NEAR(m.b2, e.b2, 1e-12);
}

// A quarter turn takes the point one column right of the centre to one row above it, (10, 19),
// which fixes the sign convention of the angle.
TEST(RasterTransform, RotationAboutACentre) {
    SPoint c{10, 20};
    TransformMatrix m;
    RotateTransform(&c, M_PI / 2, &m);
    const SPoint a = Apply(m, {11, 20});
    EXPECT_NEAR(a.x, 10, 1e-12);
    EXPECT_NEAR(a.y, 19, 1e-12);
    const SPoint f = Apply(m, c);
    EXPECT_NEAR(f.x, 10, 1e-12);
    EXPECT_NEAR(f.y, 20, 1e-12);
}

TEST(RasterTransform, ComposeInvertAndSolve) {
    SPoint o{5, 7};
    TransformMatrix s, d, r;
    SubsetTransform(&o, &s);
    DegradeTransform(0.5, 0.5, &d);
    CalcMultiplicationTransform(&s, &d, &r);
    // Subset first, then degrade: (15, 27) - (5, 7) = (10, 20), halved to (5, 10). The opposite
    // order would give (2.5, 6.5), so this catches swapped operands.
    const SPoint p = Apply(r, {15, 27});
    EXPECT_DOUBLE_EQ(p.x, 5);
    EXPECT_DOUBLE_EQ(p.y, 10);
    CalcMultiplicationTransform(&r, &d, &r);  // in place
    EXPECT_DOUBLE_EQ(Apply(r, {15, 27}).x, 2.5);

    TransformMatrix g, inv;
    DegradeTransform(2, 4, &g);
    CalcInverseTransform(&g, &inv);
    ExpectMatrix(inv, {0.5, 0, 0, 0.25, 0, 0});
    SPoint q{2, 4}, back;
    InverseTransformPoint(&g, &q, &back);
    EXPECT_DOUBLE_EQ(back.x, 1);
    EXPECT_DOUBLE_EQ(back.y, 1);

    // The unit triangle is stretched by 2 and 3 and moved by (5, 5), so the expected matrix can be
    // read straight from the points.
    SPoint p1{0, 0}, p2{1, 0}, p3{0, 1}, q1{5, 5}, q2{7, 5}, q3{5, 8};
    TransformMatrix c;
    CalculationTransform(&p1, &p2, &p3, &q1, &q2, &q3, &c);
    ExpectMatrix(c, {2, 0, 0, 3, 5, 5});

    TransformMatrix u, e;
    UnitTransform(&u);
    EquateTransform(&c, &e);
    ExpectMatrix(u, {1, 0, 0, 1, 0, 0});
    ExpectMatrix(e, c);
}

TEST(RasterTransform, RotationComposedWithItsInverseIsIdentity) {
    SPoint c{3.5, -2};
    TransformMatrix m, inv, id;
    RotateTransform(&c, 0.7, &m);
    CalcInverseTransform(&m, &inv);
    CalcMultiplicationTransform(&m, &inv, &id);
    ExpectMatrix(id, {1, 0, 0, 1, 0, 0});
}

// Builds the mapping of a 10 x 10 raster whose corner pixels, at indices 0 and 9, go to m0 to m3.
BilinearInterpMatrix Grid(SPoint m0, SPoint m1, SPoint m2, SPoint m3) {
    SPoint g0{0, 0}, g1{9, 0}, g2{0, 9}, g3{9, 9};
    BilinearInterpMatrix b;
    BilinearInterpolationCoefficients(&m0, &m1, &m2, &m3, &g0, &g1, &g2, &g3, &b);
    return b;
}

TEST(RasterTransform, BilinearMappingAndItsInverse) {
    // A parallelogram: the linear case.
    BilinearInterpMatrix b = Grid({100, 200}, {118, 203}, {104, 227}, {122, 230});
    EXPECT_NEAR(b.c3, 0, 1e-12);
    EXPECT_NEAR(b.d3, 0, 1e-12);
    EXPECT_EQ(b.width, 10);
    EXPECT_EQ(b.height, 10);
    SPoint corner{9, 9}, mapped;
    InverseTransformPoint2(&b, &corner, &mapped);
    EXPECT_NEAR(mapped.x, 122, 1e-9);
    EXPECT_NEAR(mapped.y, 230, 1e-9);
    // p starts at a point that is not the answer, so a solver that returned 1 without writing p
    // would fail the round trip.
    SPoint q{111, 214.5}, p{-7, -7};
    ASSERT_EQ(DirectTransformPoint2(&b, &q, &p), 1);
    SPoint round;
    InverseTransformPoint2(&b, &p, &round);
    EXPECT_NEAR(round.x, q.x, 1e-9);
    EXPECT_NEAR(round.y, q.y, 1e-9);

    // A general quadrilateral: the quadratic case.
    BilinearInterpMatrix k = Grid({0, 0}, {10, 1}, {1, 12}, {14, 15});
    EXPECT_NE(k.c3, 0);
    // The sample points include one on the raster border, where a root must still be accepted.
    for (SPoint raster : {SPoint{2, 3}, SPoint{8.5, 0.5}, SPoint{0, 9}}) {
        SPoint geo, solved;
        InverseTransformPoint2(&k, &raster, &geo);
        ASSERT_EQ(DirectTransformPoint2(&k, &geo, &solved), 1);
        EXPECT_NEAR(solved.x, raster.x, 1e-9);
        EXPECT_NEAR(solved.y, raster.y, 1e-9);
    }
}

TEST(RasterTransform, NoSolutionIsReportedAndLeavesThePoint) {
    BilinearInterpMatrix b = Grid({0, 0}, {9, 0}, {0, 9}, {9, 9});
    // The search bound is 1.5 x 10 = 15 in each direction, so the solution (1000, 1000) is
    // rejected and p keeps its value.
    SPoint far{1000, 1000}, p{-3, 4};
    EXPECT_EQ(DirectTransformPoint2(&b, &far, &p), 0);
    EXPECT_EQ(p.x, -3);
    EXPECT_EQ(p.y, 4);
    // With all coefficients 0 both the squared and the linear term vanish, which takes the final
    // return of the solver.
    BilinearInterpMatrix flat{};  // maps everything to (0, 0)
    SPoint q{1, 1};
    EXPECT_EQ(DirectTransformPoint2(&flat, &q, &p), 0);
    SPoint origin{0, 0};
    BilinearInterpMatrix id = Grid({0, 0}, {9, 0}, {0, 9}, {9, 9});
    ASSERT_EQ(DirectTransformPoint2(&id, &origin, &p), 1);  // (0, 0) is a real answer
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 0, 1e-12);
}

// The grid is stretched by 2 across and 3 down, so subset corner (5, 5) becomes (10, 15) and (1,
// 1) becomes (2, 3).
TEST(RasterTransform, SubsetCorners) {
    SubsetParameters s{};
    s.G[0] = {0, 0}, s.G[1] = {10, 0}, s.G[2] = {0, 10}, s.G[3] = {10, 10};
    s.M[0] = {0, 0}, s.M[1] = {20, 0}, s.M[2] = {0, 30}, s.M[3] = {20, 30};
    s.S[0] = {1, 1}, s.S[1] = {5, 1}, s.S[2] = {1, 5}, s.S[3] = {5, 5};
    GetSubsetCornersCoords(&s);
    EXPECT_NEAR(s.R[3].x, 10, 1e-12);
    EXPECT_NEAR(s.R[3].y, 15, 1e-12);
    EXPECT_NEAR(s.R[0].x, 2, 1e-12);
    EXPECT_NEAR(s.R[0].y, 3, 1e-12);
}

// Gives each test its own directory with a random number in the name, so that parallel runs are
// unlikely to meet, and removes it afterwards.
class TransformFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("darur-geometry-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Raster(const char* name) {
        // The two calls report success differently: creation returns 1, writing returns 0.
        CMemoryMapRDP r;
        EXPECT_EQ(r.bCreateDataOfType(4, 3, 1, 5), 1);
        const std::string p = (dir / name).string();
        EXPECT_EQ(r.iWriteRDP(p.c_str()), 0);
        return p;
    }
    std::filesystem::path dir;
};

TEST_F(TransformFiles, StepsComposeInTheFileTag) {
    const std::string a = Raster("a.rdp"), b = Raster("b.rdp"), c = Raster("c.rdp");
    ASSERT_EQ(SaveSubsetTransform(SPoint{100, 50}, a.c_str(), b.c_str()), 1);
    ASSERT_EQ(SaveDegradeTransform(0.5, 0.5, b.c_str(), c.c_str()), 1);
    const TransformTagRecord t = GetTransformTag(c.c_str());
    EXPECT_EQ(t.copyFlag, 1);
    // The shift (-100, -50) is scaled by the later factor 0.5, hence the offsets -50 and -25.
    ExpectMatrix(t.m, {0.5, 0, 0, 0.5, -50, -25});
    // Source and destination are the same file, which works because the old tag is read before the
    // new one is written. A half turn about (0, 0) negates every entry.
    ASSERT_EQ(SaveRotateTransform(SPoint{0, 0}, M_PI, c.c_str(), c.c_str()), 1);
    ExpectMatrix(GetTransformTag(c.c_str()).m, {-0.5, 0, 0, -0.5, 50, 25});
}

TEST_F(TransformFiles, FailedWritesAreReported) {
    const std::string a = Raster("a.rdp");
    EXPECT_EQ(SaveSubsetTransform(SPoint{1, 1}, a.c_str(), (dir / "none.rdp").string().c_str()), 0);
    EXPECT_EQ(
        SaveRotateTransform(SPoint{1, 1}, 1.0, a.c_str(), (dir / "none.rdp").string().c_str()), 0);
    // A missing source starts from the identity.
    ASSERT_EQ(SaveSubsetTransform(SPoint{2, 3}, (dir / "none.rdp").string().c_str(), a.c_str()), 1);
    ExpectMatrix(GetTransformTag(a.c_str()).m, {1, 0, 0, 1, -2, -3});
}

TEST(TransformSets, InMemoryStepsUseTheGivenSets) {
    CMemoryMapRDP src, dst;
    SPoint o{4, 6};
    EXPECT_EQ(SaveSubsetTransform(o, &src, 0, nullptr, 0), 0);
    EXPECT_EQ(SaveSubsetTransform(o, nullptr, 0, &dst, 0), 0);
    // Source and destination may be one raster with different sets; the next step then starts from
    // set 1.
    ASSERT_EQ(SaveSubsetTransform(o, &src, 0, &src, 1), 1);
    ASSERT_EQ(dst.SaveDegradeTransform(2, 3, &src, 1, 0), 1);
    // The shift (-4, -6) stored in set 1 is scaled by 2 and 3, giving (-8, -18).
    ExpectMatrix(GetTransformTag(dst, 0).m, {2, 0, 0, 3, -8, -18});
    // Writing set 0 must leave set 1 without a tag, which reads as the identity.
    ExpectMatrix(GetTransformTag(dst, 1).m, {1, 0, 0, 1, 0, 0});
    ASSERT_EQ(dst.SaveDegradeTransform(0.25, 0.5, nullptr, 0, 1), 1);
    ExpectMatrix(GetTransformTag(dst, 1).m, {0.25, 0, 0, 0.5, 0, 0});
    // Only sets 0 and 1 can be written.
    EXPECT_EQ(dst.SaveDegradeTransform(1, 1, nullptr, 0, 2), 0);
}

TEST(CreateViewStruct, IndexMoveAndStretchKinds) {
    CreateViewStruct r;
    // Zeroing the whole record gives the bytes between fields a known value too, since the record
    // is later compared with memcmp.
    std::memset(&r, 0, sizeof r);
    // Each field gets its own range of values, so a value copied from the wrong field or channel
    // shows up.
    for (int c = 0; c < 3; ++c) {
        r.aiBand[c] = 10 + c;
        r.aiRawType[c] = 20 + c;
        r.ai64RawOffset[c] = 30 + c;
        r.aiRawRowStride[c] = 40 + c;
        r.aiRawPixelStride[c] = 50 + c;
    }
    // Only slot 2 has a function, so a non-null slot 0 after the move proves that the pointer was
    // copied.
    r.apfnPixel[2] = [](int, void*) -> unsigned char { return 7; };
    CreateViewStruct same = r;
    CreateViewStructIndexMove(&r, 0);
    EXPECT_EQ(std::memcmp(&r, &same, sizeof r), 0);
    CreateViewStructIndexMove(&r, 2);
    EXPECT_EQ(r.aiBand[0], 12);
    EXPECT_EQ(r.aiRawType[0], 22);
    EXPECT_EQ(r.ai64RawOffset[0], 32);
    EXPECT_EQ(r.aiRawRowStride[0], 42);
    EXPECT_EQ(r.aiRawPixelStride[0], 52);
    ASSERT_NE(r.apfnPixel[0], nullptr);
    EXPECT_EQ(r.apfnPixel[0](0, nullptr), 7);
    // An out-of-range channel and a null record must simply return.
    CreateViewStructIndexMove(&r, 3);
    CreateViewStructIndexMove(nullptr, 1);
    EXPECT_EQ(iCreateViewStretchKind(3), 1);
    EXPECT_EQ(iCreateViewStretchKind(4), 6);
    EXPECT_EQ(iCreateViewStretchKind(0), 0);
}

}  // namespace
