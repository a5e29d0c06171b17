// Coregistration tie points: their file and the first-order fit between master and slave.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "CoregGCP.h"
#include "MathRectif.h"

namespace {

// Fills one coordinate pair: map fields for a slave point, file fields for a master point. The
// colour has red in its low byte, which is why the file shows (255, 0, 0).
GCPDataEx side(const char* name, double x, double y, bool slave) {
    GCPDataEx p;
    p.name = name;
    p.active = 1;
    p.color = 0x0000FF;
    (slave ? p.fXMap : p.fileX) = x;
    (slave ? p.fYMap : p.fileY) = y;
    return p;
}

class CoregFile : public ::testing::Test {
protected:
    // The directory carries the test's name, so tests of this fixture do not share files.
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("darur-coreg-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir);
        path = (dir / "pairs.gcp").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    std::string path;
};

TEST_F(CoregFile, TwoMasterAndOneSlavePointWriteTwoSectionsAndReadBack) {
    GCPArrayEx master, slave;
    master.Add(side("a", 10.25, 20.5, false));
    master.Add(side("b", 30, 40, false));
    slave.Add(side("s", 1.125, 2, true));
    ASSERT_EQ(SaveCoregGCPArray(path.c_str(), master, slave, 2, 1), 1);
    // Binary mode keeps the carriage returns visible to the comparisons below.
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[record 2]\r\nname = 'b'\r\nactive = '1'\r\ncolor = '(255, 0, 0)'\r\nfileX = '30.000000'"),
              std::string::npos);
    EXPECT_NE(text.find("[recMap 1]\r\nnMap = 's'\r\nactivMap = '1'\r\ncolMap = '(255, 0, 0)'\r\nfXMap = '1.125000'\r\n"
                        "fYMap = '2.000000'\r\nlongitude = '0'\r\nlatitude = '0'\r\nheight = '0'\r\n"),
              std::string::npos);
    // Two master points and one slave point must not produce a second, empty slave section.
    EXPECT_EQ(text.find("[recMap 2]"), std::string::npos);
    GCPArrayEx m2, s2;
    int nm = -1, ns = -1;
    ASSERT_EQ(LoadCoregGCPArray(m2, s2, &nm, &ns, path.c_str()), 1);
    ASSERT_EQ(nm, 2);
    ASSERT_EQ(ns, 1);
    EXPECT_DOUBLE_EQ(m2[0].fileX, 10.25);
    // Master and slave points load separately: the first master point does not pick up the map
    // position of the first slave point.
    EXPECT_DOUBLE_EQ(m2[0].fXMap, 0);
    EXPECT_DOUBLE_EQ(s2[0].fXMap, 1.125);
    EXPECT_EQ(s2[0].name, "s");
}

TEST_F(CoregFile, BlocksLoadInFileOrderActiveAndPlainFilesGiveMasterPointsOnly) {
    // The section numbers run 5, 2, 3 to show that file order decides, not the number. The third
    // block has a colour without parentheses and is left out, so two points are expected.
    std::ofstream(path) << "[record 5]\nname = 'five'\nactive = '0'\ncolor = '(1, 2, 3)'\nfileX = '5'\nfileY = '6'\n\n"
                           "[record 2]\nname = 'two'\nactive = '0'\ncolor = '(1, 2, 3)'\nfileX = '2'\nfileY = '3'\n"
                           "longitude = '1'\nlatitude = '2'\nheight = '3'\n\n"
                           "[record 3]\nname = 'broken'\nactive = '1'\ncolor = '1, 2, 3'\nfileX = '1'\nfileY = '1'\n";
    GCPArrayEx m, s;
    int nm = 0, ns = 0;
    ASSERT_EQ(LoadCoregGCPArray(m, s, &nm, &ns, path.c_str()), 1);
    ASSERT_EQ(nm, 2);
    EXPECT_EQ(ns, 0);
    EXPECT_EQ(m[0].name, "five");
    EXPECT_EQ(m[1].name, "two");
    // The file says active = '0', yet loaded points are expected to be active.
    EXPECT_EQ(m[0].active, 1);
    EXPECT_EQ(m[1].color, 0x030201u);
    // A missing file gives 0 rather than an empty success.
    EXPECT_EQ(LoadCoregGCPArray(m, s, &nm, &ns, (dir / "none.gcp").string().c_str()), 0);
}

// Slave = affine function of master: the fit recovers it both ways.
TEST(CoregFit, FirstOrderPairsBothWaysAndRefusals) {
    GCPArrayEx master, slave;
    const double pts[][2] = {{10, 10}, {300, 20}, {40, 250}, {280, 270}, {150, 140}};
    for (const auto& p : pts) {
        master.Add(side("m", p[0], p[1], false));
        // The master point (10, 10) gives 5 + 9.8 - 0.2 = 14.6 and -3 + 0.1 + 10.1 = 7.2. With
        // exact affine pairs a first-order fit should leave no residual.
        slave.Add(side("s", 5 + 0.98 * p[0] - 0.02 * p[1], -3 + 0.01 * p[0] + 1.01 * p[1], true));
    }
    CMathRectif r;
    r.SetMaxI(400);
    r.SetMaxJ(400);
    const GCPFitResult fit = FitCoregPairs(master, slave, 5, 5, r);
    ASSERT_EQ(fit.fitted, 1);
    // rfind with position 0 tests that the summary starts with this text.
    EXPECT_EQ(fit.summary.str().rfind("transformations of the 1st-order  XR = 0.00", 0), 0u) << fit.summary.str();
    // Slave pixel (1-based) back to the master file position (0-based); the rectification
    // object's GetFileX gives the row (j) polynomial and GetFileY the column (i) one.
    const double sx = 5 + 0.98 * 100 - 0.02 * 200 + 1, sy = -3 + 0.01 * 100 + 1.01 * 200 + 1;
    // Master (100, 200) maps to slave (99, 200), which is (100, 201) when counted from 1. Feeding
    // that in must return the original master position.
    EXPECT_NEAR(r.GetFileY(sx, sy), 100, 1e-6);
    EXPECT_NEAR(r.GetFileX(sx, sy), 200, 1e-6);
    // The forward direction takes the master position counted from 1, hence 101 and 201, and must
    // return sx = 100.
    EXPECT_NEAR(r.GetMapX(101, 201), sx, 1e-6);

    // Each row departs from the successful call above in one respect and names the text id
    // expected for the refusal. Two pairs cannot settle the three coefficients a first-order
    // polynomial has per coordinate. Column 300 becomes 301 when counted from 1 and exceeds a
    // limit of 300.
    struct Case {
        const char* what;
        int masterCount, slaveCount;
        double maxI;
        int sameSlave;
        int message;
    } cases[] = {
        {"no pairs", 0, 5, 400, 0, 1946},
        {"two pairs", 2, 5, 400, 0, 2332},
        {"master column beyond the limit", 5, 5, 300, 0, 1939},
        {"shared slave position", 5, 5, 400, 1, 1941},
    };
    for (const Case& c : cases) {
        // A fresh copy per case keeps the duplicated position from leaking into other cases.
        GCPArrayEx s2 = slave;
        if (c.sameSlave) {
            // Points 1 and 3 now share a slave position while their master positions still differ.
            s2[3].fXMap = s2[1].fXMap;
            s2[3].fYMap = s2[1].fYMap;
        }
        CMathRectif q;
        q.SetMaxI(c.maxI);
        q.SetMaxJ(400);
        const GCPFitResult f = FitCoregPairs(master, s2, c.masterCount, c.slaveCount, q);
        EXPECT_EQ(f.fitted, 0) << c.what;
        EXPECT_EQ(f.message, c.message) << c.what;
    }
    // Checks the boundary itself: a position equal to the limit is accepted, one beyond it is
    // refused.
    CMathRectif edge;
    edge.SetMaxI(301);  // column 300 + 1 equals the limit
    edge.SetMaxJ(400);
    EXPECT_EQ(FitCoregPairs(master, slave, 5, 5, edge).fitted, 1);
}

}  // namespace
