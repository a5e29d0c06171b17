// The coregistration job's geometry against GDAL's GCP polynomial (the transformer that
// gdaltransform -order 1 uses) fitted to the same tie points, and the job's refusals.
#include <gtest/gtest.h>

#include <gdal_alg.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <cmath>
#include <vector>

#include "CoregGCP.h"
#include "FileLayer.h"
#include "GCPToolDlgEx.h"
#include "plat/ui/app.h"
#include "plat/ui/msgbox.h"
#include "plat/ui/wnd.h"
#include "CoregJob.h"
#include "MathRectif.h"
#include "WindowedTest.h"

namespace {

struct Pair {
    double mx, my, sx, sy;  // master and slave, 0-based column and row
};

// A slave image rotated, scaled and shifted against the master, with a little noise so the
// least-squares fit is not exact.
std::vector<Pair> tiePoints() {
    const double pts[][2] = {{12, 9}, {310, 25}, {44, 260}, {290, 280}, {160, 140}, {75, 190}};
    const double noise[][2] = {{0.3, -0.2}, {-0.4, 0.1}, {0.2, 0.5}, {-0.1, -0.3}, {0.0, 0.2}, {0.25, -0.15}};
    std::vector<Pair> out;
    for (size_t k = 0; k < std::size(pts); ++k) {
        const double x = pts[k][0], y = pts[k][1];
        out.push_back({x, y, -20 + 0.97 * x + 0.05 * y + noise[k][0], 14 - 0.04 * x + 1.02 * y + noise[k][1]});
    }
    return out;
}

void fit(const std::vector<Pair>& pairs, CMathRectif& r) {
    GCPArrayEx master, slave;
    for (const Pair& p : pairs) {
        GCPDataEx m, s;
        m.fileX = p.mx;
        m.fileY = p.my;
        s.fXMap = p.sx;
        s.fYMap = p.sy;
        master.Add(m);
        slave.Add(s);
    }
    r.SetMaxI(1000);
    r.SetMaxJ(1000);
    const int n = static_cast<int>(pairs.size());
    ASSERT_EQ(FitCoregPairs(master, slave, n, n, r).fitted, 1);
}

// Slave (column, row) to master (column, row), 0-based, by GDAL's first-order GCP polynomial.
struct GdalFit {
    explicit GdalFit(const std::vector<Pair>& pairs) {
        std::vector<GDAL_GCP> gcps(pairs.size());
        for (size_t k = 0; k < pairs.size(); ++k) {
            gcps[k] = GDAL_GCP{};
            gcps[k].pszId = const_cast<char*>("");
            gcps[k].pszInfo = const_cast<char*>("");
            gcps[k].dfGCPPixel = pairs[k].sx;
            gcps[k].dfGCPLine = pairs[k].sy;
            gcps[k].dfGCPX = pairs[k].mx;
            gcps[k].dfGCPY = pairs[k].my;
        }
        handle = GDALCreateGCPTransformer(static_cast<int>(gcps.size()), gcps.data(), 1, FALSE);
    }
    ~GdalFit() {
        if (handle) GDALDestroyGCPTransformer(handle);
    }
    void map(double& x, double& y) const {
        double z = 0;
        int ok = 0;
        GDALGCPTransform(handle, FALSE, 1, &x, &y, &z, &ok);
        ASSERT_TRUE(ok);
    }
    void* handle = nullptr;
};

TEST(CoregJob, SlaveCornersAndTransformMatchGdalFirstOrderFit) {
    const std::vector<Pair> pairs = tiePoints();
    CMathRectif r;
    fit(pairs, r);
    if (::testing::Test::HasFatalFailure()) return;
    GdalFit gdal(pairs);
    ASSERT_NE(gdal.handle, nullptr);

    // A large master: only the top corners, above its first row, are limited.
    const double W = 200, H = 150;
    Kadr_Corners_Struct corners{};
    TransformMatrix t{};
    ASSERT_EQ(MapSlaveFrame(r, W, H, 2000, 2000, corners, t), 1);
    const double sx[4] = {0, W - 1, 0, W - 1}, sy[4] = {0, 0, H - 1, H - 1};
    double minCol = 1e9, minRow = 1e9;
    for (int k = 0; k < 4; ++k) {
        double x = sx[k], y = sy[k];
        gdal.map(x, y);
        if (k < 2) {
            EXPECT_LT(y, 0) << "the fixture maps the slave's first row above the master";
        }
        x = std::clamp(x, 0.0, 1999.0);
        y = std::clamp(y, 0.0, 1999.0);
        EXPECT_NEAR(corners.c[2 * k], x, 1e-6) << "corner " << k << " column";
        EXPECT_NEAR(corners.c[2 * k + 1], y, 1e-6) << "corner " << k << " row";
        minCol = std::min(minCol, x);
        minRow = std::min(minRow, y);
    }
    // The transform takes 1-based slave pixels to 1-based master pixels of the covered part.
    // It inverts the master-to-slave fit, so it agrees with GDAL's slave-to-master fit only
    // up to the fit's residual scatter: compare at the tie points' spread.
    for (const Pair& p : pairs) {
        double x = p.sx, y = p.sy;
        gdal.map(x, y);
        const double col = t.a11 * (p.sx + 1) + t.a12 * (p.sy + 1) + t.b1;
        const double row = t.a21 * (p.sx + 1) + t.a22 * (p.sy + 1) + t.b2;
        EXPECT_NEAR(col, x + 1 - std::floor(minCol), 0.5);
        EXPECT_NEAR(row, y + 1 - std::floor(minRow), 0.5);
    }
}

TEST(CoregJob, CornersAreLimitedToTheMasterImage) {
    const std::vector<Pair> pairs = tiePoints();
    CMathRectif r;
    fit(pairs, r);
    if (::testing::Test::HasFatalFailure()) return;
    Kadr_Corners_Struct corners{};
    TransformMatrix t{};
    // Slave corner (1, 1) maps left of and above... the master; the far corner beyond it.
    ASSERT_EQ(MapSlaveFrame(r, 400, 400, 100, 80, corners, t), 1);
    for (int k = 0; k < 4; ++k) {
        EXPECT_GE(corners.c[2 * k], 0);
        EXPECT_LE(corners.c[2 * k], 99);
        EXPECT_GE(corners.c[2 * k + 1], 0);
        EXPECT_LE(corners.c[2 * k + 1], 79);
    }
    EXPECT_EQ(corners.c[6], 99);  // (W, H) lies beyond the master's last column and row
    EXPECT_EQ(corners.c[7], 79);
}

TEST(CoregJob, RefusesPolynomialsWithoutInverseAndKeepsTheRecords) {
    CMathRectif fresh;  // never fitted: every polynomial is constant
    Kadr_Corners_Struct corners{};
    corners.c[0] = 7;
    TransformMatrix t{1, 2, 3, 4, 5, 6};
    EXPECT_EQ(MapSlaveFrame(fresh, 100, 100, 100, 100, corners, t), 0);
    EXPECT_EQ(corners.c[0], 7);
    EXPECT_EQ(t.b2, 6);
}

TEST(CoregJob, MissingFileStoresNothing) {
    const std::vector<Pair> pairs = tiePoints();
    CMathRectif r;
    fit(pairs, r);
    if (::testing::Test::HasFatalFailure()) return;
    Kadr_Corners_Struct corners{};
    corners.c[3] = 42;
    TransformMatrix t{1, 0, 0, 1, 0, 0};
    auto* job = new CoregJobRecord;
    job->masterPath = "/nonexistent/master.rdp";
    job->slavePath = "/nonexistent/slave.rdp";
    job->slaveWidth = 10;
    job->slaveHeight = 10;
    job->rectif = &r;
    job->corners = &corners;
    job->transform = &t;
    EXPECT_EQ(CoregistrationJob(job), 0);
    EXPECT_EQ(corners.c[3], 42);
    EXPECT_EQ(t.a11, 1);
}

}  // namespace

namespace {

// A window that keeps the fit and job reports it gets.
class Owner : public CWnd {
public:
    int fitted = 0, done = 0;
    Kadr_Corners_Struct* corners = nullptr;
    double cornerAtDone = -1;
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
        if (m == WM_GCP_FITTED) ++fitted;
        if (m == WM_COREG_DONE && w == 1) {
            ++done;
            cornerAtDone = corners ? corners->c[6] : -1;
        }
        return CWnd::WindowProc(m, w, l);
    }
};

std::string blankRaster(const std::filesystem::path& dir, const char* name, int w, int h) {
    const std::string path = (dir / name).string();
    CFileLayer layer;
    if (!layer.Create(path.c_str(), w, h, 1, 273, 7)) return {};
    std::vector<BYTE> row(static_cast<size_t>(w), 100);
    for (int y = 0; y < h; ++y) layer.WriteRow(row.data(), 0, y, w, 0);
    layer.Close();
    return path;
}

class CoregStart : public WindowedTest {
protected:
    void SetUp() override {
        WindowedTest::SetUp();
        if (HasFatalFailure()) return;
        dir = std::filesystem::temp_directory_path() /
              ("darur-coreg-job-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(owner.Create("CoregOwner", "owner", WS_OVERLAPPEDWINDOW, RECT{0, 0, 10, 10}, nullptr, 0));
        owner.corners = &corners;
        for (const Pair& p : tiePoints()) {
            GCPDataEx m, s;
            m.fileX = p.mx;
            m.fileY = p.my;
            s.fXMap = p.sx;
            s.fYMap = p.sy;
            master.Add(m);
            slave.Add(s);
        }
        r.SetMaxI(1000);
        r.SetMaxJ(1000);
    }
    void TearDown() override {
        owner.DestroyWindow();
        std::filesystem::remove_all(dir);
        WindowedTest::TearDown();
    }
    CoregJobRecord* record(const std::string& m, const std::string& s) {
        auto* rec = new CoregJobRecord;
        rec->masterPath = m;
        rec->slavePath = s;
        rec->slaveWidth = 60;
        rec->slaveHeight = 50;
        rec->rectif = &r;
        rec->corners = &corners;
        rec->transform = &transform;
        rec->owner = owner.GetSafeHwnd();
        return rec;
    }
    bool waitDone() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (owner.done == 0 && std::chrono::steady_clock::now() < end) plat::ui::ProcessEvents(10);
        return owner.done > 0;
    }
    std::filesystem::path dir;
    Owner owner;
    GCPArrayEx master, slave;
    CMathRectif r;
    Kadr_Corners_Struct corners{};
    TransformMatrix transform{1, 0, 0, 1, 0, 0};
};

TEST_F(CoregStart, AcceptedFitRunsTheJobWhichReportsOnceItsResultsAreStored) {
    const std::string m = blankRaster(dir, "master.rdp", 400, 300), s = blankRaster(dir, "slave.rdp", 60, 50);
    ASSERT_FALSE(m.empty());
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(StartCoregistration(record(m, s), master, slave, 6, 6, nullptr), 1);
    EXPECT_EQ(owner.fitted, 1);
    ASSERT_TRUE(waitDone()) << (boxes.empty() ? "" : boxes[0]);
    EXPECT_EQ(owner.done, 1);
    // The corner record was complete when 6984 arrived: (60, 50) of the slave in the master.
    EXPECT_NEAR(owner.cornerAtDone, r.GetFileY(60, 50), 1e-9);
    EXPECT_NE(transform.a11, 1);
    EXPECT_TRUE(boxes.empty());
}

// A refused fit after an accepted one: the object still holds the old polynomials, and no job
// may report them as the coregistration of the new pairs.
TEST_F(CoregStart, RefusedFitStartsNoJob) {
    const std::string m = blankRaster(dir, "master.rdp", 400, 300), s = blankRaster(dir, "slave.rdp", 60, 50);
    ASSERT_EQ(FitCoregPairs(master, slave, 6, 6, r).fitted, 1);
    struct Case {
        const char* what;
        int masterCount;
        double maxI;
    } cases[] = {{"no pairs", 0, 1000}, {"two pairs", 2, 1000}, {"master column beyond the limit", 6, 100}};
    for (const Case& c : cases) {
        boxes.clear();
        r.SetMaxI(c.maxI);
        GCPFitResult fit;
        EXPECT_EQ(StartCoregistration(record(m, s), master, slave, c.masterCount, 6, nullptr, &fit), 0) << c.what;
        EXPECT_EQ(fit.fitted, 0) << c.what;
        EXPECT_EQ(boxes.size(), 1u) << c.what;
    }
    plat::ui::ProcessEvents(200);
    EXPECT_EQ(owner.done, 0);
    EXPECT_EQ(owner.fitted, 0);
    EXPECT_EQ(transform.a11, 1);
}

TEST_F(CoregStart, EmptyPathsAreRefusedAfterTheFit) {
    EXPECT_EQ(StartCoregistration(record("", "slave.rdp"), master, slave, 6, 6, nullptr), 0);
    EXPECT_EQ(StartCoregistration(record("master.rdp", ""), master, slave, 6, 6, nullptr), 0);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "Error !: Choose input filename!");
    EXPECT_EQ(boxes[1], "Error !: Choose output filename!");
    plat::ui::ProcessEvents(100);
    EXPECT_EQ(owner.done, 0);
}

}  // namespace
