// Scene corners from a format module (command 0x40000): the corner and affine models, a scene
// across the 180th meridian, and the per-row table taken only when it fits the image.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "FormatSupport.h"
#include "TempDir.h"
#include "ViewRaster.h"

namespace {

// Ten column steps and five row steps, which puts the middle of the scene at column 5, row 2.5.
constexpr int kW = 11, kH = 6;

// What the test module answers.
struct Answer {
    // Latitude comes before longitude, in the order first row left and right, then last row left
    // and right. SPoint is the other way round, with longitude in x.
    double corners[4][2];
    int tableRows = 0;       // 0: no table
    int statedLength = -1;   // -1: the true length
    int calls = 0;
    int lastWidth = 0, lastHeight = 0;
    int geocodingLength = 0;
};
// Shared by the tests and TestFormat, which takes its answers from here and records the request. A
// test resets it before opening a view, or counts and table settings carry over.
Answer g_answer;

// Other commands and flags get 0 before anything is counted, so calls holds scene corner requests
// alone. The request comes through data, while param carries the address of the reply.
unsigned long TestFormat(int, const char*, int command, void* data, int64_t param, void*, int flag) {
    if (command != kSceneCornersCommand || flag != 1) return 0;
    auto* req = static_cast<SceneCornersRequest*>(data);
    auto* reply = reinterpret_cast<SceneCornersReply*>(param);
    ++g_answer.calls;
    g_answer.lastWidth = req->width;
    g_answer.lastHeight = req->height;
    g_answer.geocodingLength = reply->geocodingLength;
    std::memcpy(reply->corners, g_answer.corners, sizeof reply->corners);
    if (g_answer.tableRows) {
        // A header of three 32-bit numbers and six doubles per row: 6 rows take 12 + 6 * 48 = 300
        // bytes.
        const int length = 12 + g_answer.tableRows * 48;
        // Allocated at the stated length only, as a careless module might.
        const int stated = g_answer.statedLength < 0 ? length : g_answer.statedLength;
        // At least 12 bytes are allocated, so the header fits whatever length is stated. The block
        // is handed over through the reply and not freed here.
        reply->rowTable = new unsigned char[static_cast<size_t>(std::max(stated, 12))]();
        const int32_t head[3] = {stated, 0, g_answer.tableRows};
        std::memcpy(reply->rowTable, head, sizeof head);
        // Rows are written only as far as the stated length reaches: with 108 bytes rows 0 and 1
        // fit, and row 2 would need 156. The doubles start at offset 12, not a multiple of 8,
        // hence memcpy.
        for (int r = 0; r < g_answer.tableRows && 12 + (r + 1) * 48 <= stated; ++r) {
            // Latitude 50 - r, longitude 20 .. 21 .. 24 (a parabola along the row).
            const double v[6] = {50.0 - r, 50.0 - r, 50.0 - r, 20, 21, 24};
            std::memcpy(reply->rowTable + 12 + r * 48, v, sizeof v);
        }
    }
    return 1;
}

// The options carry the address of format, so the fixture is declared before the view in each test
// and outlives it.
struct Fixture {
    TempDir dir;
    FormatItem format;
    std::string path;
    Fixture() {
        format.info = &TestFormat;
        format.caps = kSceneCornersCommand;
        path = dir.File("scene.raw");
        std::vector<char> bytes(kW * kH, 1);
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // A failing ASSERT in here returns from Open alone; the calling test still runs on.
    void Open(CViewRaster& v) {
        CreateViewStruct o;
        std::memset(&o, 0, sizeof o);
        o.pFormat = &format;
        o.iWidth = kW;
        o.iHeight = kH;
        o.aiRawType[0] = 1;
        o.aiRawPixelStride[0] = 1;
        o.aiRawRowStride[0] = kW;
        o.uOptions = 0x8;
        ASSERT_EQ(v.Create(path.c_str(), &o), 1);
        ASSERT_EQ(v.PrepareImage(nullptr, nullptr), 1);
    }
};

void SetCorners(double lat0, double lon0, double lat1, double lon1, double lat2, double lon2, double lat3, double lon3) {
    const double c[4][2] = {{lat0, lon0}, {lat1, lon1}, {lat2, lon2}, {lat3, lon3}};
    std::memcpy(g_answer.corners, c, sizeof c);
}

}  // namespace

TEST(SceneCorners, CornerModelThroughTheFormatCommand) {
    g_answer = Answer{};
    SetCorners(50, 10, 50, 20, 45, 10, 45, 20);
    Fixture f;
    CViewRaster v;
    f.Open(v);
    EXPECT_EQ(g_answer.calls, 1);
    EXPECT_EQ(g_answer.lastWidth, kW);
    EXPECT_EQ(g_answer.geocodingLength, 984);
    EXPECT_EQ(v.GeoTagExist(0), 1);
    EXPECT_EQ(v.GeoTagExist(1), 0);
    SPoint p{kW - 1, kH - 1};
    ASSERT_EQ(v.FileToMap(p, 0, false), 1);
    EXPECT_NEAR(p.x, 20, 1e-9);
    EXPECT_NEAR(p.y, 45, 1e-9);
    // The middle of the scene maps to a fractional row, 2.5, which the last argument true lets
    // through.
    SPoint q{15, 47.5};
    ASSERT_EQ(v.MapToFile(q, 0, true), 1);
    EXPECT_NEAR(q.x, (kW - 1) / 2.0, 1e-9);
    EXPECT_NEAR(q.y, (kH - 1) / 2.0, 1e-9);
}

TEST(SceneCorners, SceneAcrossTheDateLine) {
    g_answer = Answer{};
    // Rows from 175 east to 175 west, the last row north of the first.
    SetCorners(5, 175, 5, -175, 10, 175, 10, -175);
    Fixture f;
    CViewRaster v;
    f.Open(v);
    EXPECT_EQ(v.GeoTagExist(0), 3);
    SPoint right{kW - 1, 0};
    ASSERT_EQ(v.FileToMap(right, 0, false), 1);
    EXPECT_NEAR(right.x, -175, 1e-9);
    SPoint mid{(kW - 1) / 2.0, 0};
    ASSERT_EQ(v.FileToMap(mid, 0, false), 1);
    // The sign is dropped because 180 and -180 are the same meridian.
    EXPECT_NEAR(std::fabs(mid.x), 180, 1e-9);
    SPoint back{-176, 7.5};
    ASSERT_EQ(v.MapToFile(back, 0, true), 1);
    // -176 lies 9 degrees east of 175 in a scene 10 degrees wide, so the column is 10 * 9 / 10 =
    // 9.
    EXPECT_NEAR(back.x, (kW - 1) * 9.0 / 10.0, 1e-9);
    SPoint mn, mx;
    ASSERT_EQ(v.GetMinMaxGeoCoord(mn, mx, 0, false), 1);
    // The minimum is the western edge and the maximum the eastern one, so across the meridian mn.x
    // is greater than mx.x.
    EXPECT_NEAR(mn.x, 175, 1e-9);
    EXPECT_NEAR(mx.x, -175, 1e-9);
}

TEST(SceneCorners, RowTableUsedOnlyWhenItFits) {
    SetCorners(50, 10, 50, 20, 45, 10, 45, 20);
    const struct {
        int rows, stated;
        bool used;
    } cases[] = {{kH, -1, true}, {kH - 1, -1, false}, {kH + 1, -1, false}, {kH, 12 + 48 * 2, false}};
    for (const auto& c : cases) {
        // The reset also clears the corners, so they are set again after it.
        g_answer = Answer{};
        SetCorners(50, 10, 50, 20, 45, 10, 45, 20);
        g_answer.tableRows = c.rows;
        g_answer.statedLength = c.stated;
        Fixture f;
        CViewRaster v;
        f.Open(v);
        EXPECT_EQ(v.HasRowModel(), c.used ? 1 : 0) << c.rows << " " << c.stated;
        SPoint p{kW - 1, 2};
        ASSERT_EQ(v.FileToMap(p, 0, false), 1);
        if (c.used) {
            // The corner model would give 20 here, so the longitude tells which model answered.
            EXPECT_NEAR(p.x, 24, 1e-9);  // the row's last longitude
            EXPECT_NEAR(p.y, 48, 1e-9);
            SPoint m{(kW - 1) / 2.0, 2};
            v.FileToMap(m, 0, false);
            // The middle column gives 21, where a straight line from 20 to 24 would give 22, so
            // the middle value of the row is really used.
            EXPECT_NEAR(m.x, 21, 1e-9);
            // Back through the row model: the pixel itself, and the border outside the scene.
            for (int r = 0; r < kH; ++r)
                for (int x = 0; x < kW; ++x) {
                    SPoint q{double(x), double(r)};
                    v.FileToMap(q, 0, false);
                    ASSERT_EQ(v.MapToFile(q, 0, false), 1);
                    // Compared exactly, since with the last argument false the result is a whole
                    // pixel.
                    EXPECT_EQ(q.x, x) << x << "," << r;
                    EXPECT_EQ(q.y, r) << x << "," << r;
                }
            SPoint north{22, 60};
            v.MapToFile(north, 0, false);
            // Latitude 60 lies north of the first row's 50, and the row comes back as -1 instead
            // of being held at 0.
            EXPECT_EQ(north.y, -1);
        } else {
            EXPECT_NEAR(p.x, 20, 1e-9);  // the corner model
        }
    }
}
