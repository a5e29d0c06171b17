// The image locator on small rasters written here: each source (rows of tag 321, the sensor
// model, the frame corners), windows of a larger frame, the rows shaped by the model, projected
// corners, the in-memory form and queries from many threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "FileLayer.h"
#include "ImageGeolocation.h"
#include "MemoryMapRDP.h"
#include "Orthogen.h"
#include "RDPTagFunctions.h"
#include "TempDir.h"
#include "synthetic_record.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

using Bytes = std::vector<uint8_t>;

Bytes Record(size_t size) {
    Bytes b(size, 0);
    const int32_t head[2] = {static_cast<int32_t>(size), 1};
    std::memcpy(b.data(), head, sizeof head);
    return b;
}

template <class T>
void Put(Bytes& b, size_t offset, T v) {
    std::memcpy(b.data() + offset, &v, sizeof v);
}

Bytes Corners(const double (&c)[8]) {
    Bytes b = Record(72);
    std::memcpy(b.data() + 8, c, sizeof c);
    return b;
}

Bytes Window(int fw, int fh, int x0, int y0) {
    Bytes b = Record(24);
    Put<int32_t>(b, 8, fw);
    Put<int32_t>(b, 12, fh);
    Put<int32_t>(b, 16, x0);
    Put<int32_t>(b, 20, y0);
    return b;
}

Bytes Shift(int x0, int y0) {
    Bytes b = Record(56);
    const double m[6] = {1, 0, 0, 1, -double(x0), -double(y0)};
    std::memcpy(b.data() + 8, m, sizeof m);
    return b;
}

// Tag 321 from lat(row, t) and lon(row, t) at t = 0, 0.5, 1 of each row.
template <class F, class G>
Bytes Rows(int n, F lat, G lon) {
    Bytes b = Record(12 + 48 * size_t(n));
    Put<int32_t>(b, 8, n);
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < 3; ++j) {
            Put<double>(b, 12 + 48 * size_t(k) + 8 * j, lat(k, j / 2.0));
            Put<double>(b, 12 + 48 * size_t(k) + 24 + 8 * j, lon(k, j / 2.0));
        }
    return b;
}

Bytes Projection(const char* name, int hemisphere = 0, int zone = 0) {
    Bytes b = Record(170);
    std::strncpy(reinterpret_cast<char*>(b.data() + 8), name, 49);
    Put<int32_t>(b, 82, hemisphere);
    Put<int32_t>(b, 86, zone);
    return b;
}

Bytes Wgs84() {
    Bytes b = Record(136);
    std::strcpy(reinterpret_cast<char*>(b.data() + 8), "WGS 84");
    std::strcpy(reinterpret_cast<char*>(b.data() + 58), "WGS 84");
    Put<double>(b, 108, 6378.137);
    Put<double>(b, 116, 298.257223563);
    return b;
}

struct Raster {
    TempDir dir;
    std::string path;
    Raster(int w, int h) {
        path = dir.File("r.rdp");
        CFileLayer layer(nullptr);
        layer.Create(path.c_str(), w, h, 1, 273, 0);
        layer.Close();
    }
    void Set(int id, const Bytes& b) const {
        ASSERT_EQ(SetTag(path.c_str(), 0, id, static_cast<int>(b.size()), b.data()), 1) << id;
    }
    void SetRecord(const Geocod_Data_Struct& r) const {
        ASSERT_EQ(COrthogen().SetGeocodDataTag(path.c_str(), 0, r), 1);
    }
};

// The member form of the model at a frame line and pixel, in degrees.
void ModelAt(Geocod_Data_Struct r, double line, double pixel, double* lat, double* lon) {
    COrthogen o;
    const Geopoint p = o.Calculate_Ground_Pos(line, pixel, &r);
    ASSERT_NE(p.kind, -1);
    *lat = p.latitude * 180 / kPi;
    *lon = p.longitude * 180 / kPi;
    if (*lon > 180) *lon -= 360;
}

}  // namespace

TEST(ImageGeolocation, NothingToLocateBy) {
    Raster r(4, 3);
    CImageGeolocation g;
    EXPECT_EQ(g.Load(r.path.c_str(), 0), 0);
    EXPECT_EQ(g.Source(), CImageGeolocation::kNone);
    double lat = 1, lon = 1;
    EXPECT_FALSE(g.ToGeographic(0, 0, &lat, &lon));
    EXPECT_EQ(g.Load((r.path + ".absent").c_str(), 0), 0);
    EXPECT_EQ(g.Load(static_cast<const char*>(nullptr), 0), 0);
}

// Corners are pixel centres: the corner pixels give them back, the raster's place in a larger
// frame (tags 303 and 308) moves the raster inside the frame's corners, longitudes come back in
// (-180, 180] and a system named but not geographic WGS 84 is converted.
TEST(ImageGeolocation, CornersOverTheFrame) {
    const double c[8] = {50, 179.5, 50, 180.5, 49, 179.5, 49, 180.5};  // LU, RU, LD, RD
    struct Case {
        const char* what;
        int w, h;
        bool window;  // a 5 x 3 window at (10, 20) of a 21 x 41 frame
        double col, row, lat, lon;
    };
    const Case cases[] = {
        {"upper left", 11, 21, false, 0, 0, 50, 179.5},
        {"lower right", 11, 21, false, 10, 20, 49, -179.5},
        {"centre", 11, 21, false, 5, 10, 49.5, 180},
        {"half a pixel out", 11, 21, false, -0.5, -0.5, 50 + 0.5 / 20, 179.5 - 0.5 / 10},
        {"window origin", 5, 3, true, 0, 0, 50 - 20.0 / 40, 179.5 + 10.0 / 20},
        {"window end", 5, 3, true, 4, 2, 50 - 22.0 / 40, 179.5 + 14.0 / 20},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Raster r(k.w, k.h);
        r.Set(302, Corners(c));
        r.Set(1000, Projection("Geographic"));
        r.Set(1001, Wgs84());
        if (k.window) {
            r.Set(303, Window(21, 41, 10, 20));
            r.Set(308, Shift(10, 20));
        }
        CImageGeolocation g;
        ASSERT_EQ(g.Load(r.path.c_str(), 0), 1);
        EXPECT_EQ(g.Source(), CImageGeolocation::kCorners);
        double lat, lon;
        ASSERT_TRUE(g.ToGeographic(k.col, k.row, &lat, &lon));
        EXPECT_NEAR(lat, k.lat, 1e-12);
        EXPECT_NEAR(std::remainder(lon - k.lon, 360), 0, 1e-12);
        EXPECT_TRUE(lon > -180 && lon <= 180) << lon;
    }
}

TEST(ImageGeolocation, ProjectedCornersComeBackInDegrees) {
    // UTM 33 N: the central meridian's point at 42 N lies 4649776.22 m north of the equator.
    Raster r(3, 3);
    const double n = 4649776.224, e = 500000;
    const double c[8] = {n + 100, e - 100, n + 100, e + 100, n - 100, e - 100, n - 100, e + 100};
    r.Set(302, Corners(c));
    r.Set(1000, Projection("UTM", 1, 33));
    r.Set(1001, Wgs84());
    CImageGeolocation g;
    ASSERT_EQ(g.Load(r.path.c_str(), 0), 1);
    EXPECT_EQ(g.Source(), CImageGeolocation::kCorners);
    double lat, lon;
    ASSERT_TRUE(g.ToGeographic(1, 1, &lat, &lon));
    EXPECT_NEAR(lat, 42, 1e-6);
    EXPECT_NEAR(lon, 15, 1e-9);
    // The same raster with rows in metres: rows of a projected system are not taken.
    r.Set(321, Rows(3, [&](int, double) { return n; }, [&](int, double) { return e; }));
    ASSERT_EQ(g.Load(r.path.c_str(), 0), 1);
    EXPECT_EQ(g.Source(), CImageGeolocation::kCorners);
}

// Rows: exact at the three pixels of each row, the quadratic between them, linear between rows;
// a table of the frame's rows (an Envisat window) is read in the frame.
TEST(ImageGeolocation, RowsOfTheRasterAndOfItsFrame) {
    auto lat = [](int k, double t) { return 40 + 0.01 * k + 0.2 * t; };
    auto lon = [](int k, double t) { return 12 - 0.002 * k + t + 0.3 * t * t; };
    {
        Raster r(9, 5);
        r.Set(321, Rows(5, lat, lon));
        const double c[8] = {0, 0, 0, 1, 1, 0, 1, 1};
        r.Set(302, Corners(c));
        CImageGeolocation g;
        ASSERT_EQ(g.Load(r.path.c_str(), 0), 1);
        EXPECT_EQ(g.Source(), CImageGeolocation::kRows);
        const double points[][2] = {{0, 0}, {4, 2}, {8, 4}, {2, 1}, {6.5, 3.25}};
        for (const auto& p : points) {
            double a, b;
            ASSERT_TRUE(g.ToGeographic(p[0], p[1], &a, &b));
            const double t = p[0] / 8;
            EXPECT_NEAR(a, 40 + 0.01 * p[1] + 0.2 * t, 1e-12) << p[0] << " " << p[1];
            EXPECT_NEAR(b, 12 - 0.002 * p[1] + t + 0.3 * t * t, 1e-12) << p[0] << " " << p[1];
        }
    }
    {
        // A 3 x 2 window at (2, 1) of a 9 x 5 frame whose rows the tag holds.
        Raster r(3, 2);
        r.Set(321, Rows(5, lat, lon));
        r.Set(303, Window(9, 5, 2, 1));
        r.Set(308, Shift(2, 1));
        CImageGeolocation g;
        ASSERT_EQ(g.Load(r.path.c_str(), 0), 1);
        EXPECT_EQ(g.Source(), CImageGeolocation::kRows);
        double a, b;
        ASSERT_TRUE(g.ToGeographic(2, 1, &a, &b));  // frame pixel (4, 2)
        EXPECT_NEAR(a, lat(2, 0.5), 1e-12);
        EXPECT_NEAR(b, lon(2, 0.5), 1e-12);
    }
    {
        // Rows that fit neither the raster nor its frame are not taken.
        Raster r(3, 2);
        r.Set(321, Rows(4, lat, lon));
        CImageGeolocation g;
        EXPECT_EQ(g.Load(r.path.c_str(), 0), 0);
    }
}

// The model at the raster point of its frame (the record's subset start), at the record's
// height or the height asked for, as COrthogen's member form gives it.
TEST(ImageGeolocation, SensorModelInTheRecordsFrame) {
    Geocod_Data_Struct rec = SyntheticRecord();
    rec.flag_image_subset = 1;
    rec.subset_range_start = 200;
    rec.subset_azimuth_start = 100;
    Raster r(40, 30);
    r.SetRecord(rec);
    const double c[8] = {0, 0, 0, 1, 1, 0, 1, 1};
    r.Set(302, Corners(c));
    CImageGeolocation g;
    ASSERT_EQ(g.Load(r.path.c_str(), 0), 1);
    EXPECT_EQ(g.Source(), CImageGeolocation::kSensorModel);
    for (const auto& p : std::vector<std::pair<double, double>>{{0, 0}, {39, 29}, {7.25, 3.5}}) {
        double lat, lon, want[2];
        ASSERT_TRUE(g.ToGeographic(p.first, p.second, &lat, &lon));
        ModelAt(rec, p.second + 100, p.first + 200, &want[0], &want[1]);
        EXPECT_NEAR(lat, want[0], 1e-10);
        EXPECT_NEAR(lon, want[1], 1e-10);
    }
    double lat, lon, want[2];
    ASSERT_TRUE(g.ToGeographic(5, 5, 1500.0, &lat, &lon));
    Geocod_Data_Struct high = rec;
    high.target_height = 1.5;
    ModelAt(high, 105, 205, &want[0], &want[1]);
    EXPECT_NEAR(lat, want[0], 1e-10);
    EXPECT_NEAR(lon, want[1], 1e-10);
    double low[2];
    ASSERT_TRUE(g.ToGeographic(5, 5, &low[0], &low[1]));
    EXPECT_GT(std::fabs(low[1] - lon), 1e-4);  // 1.5 km up moves the point toward the track
}

// Rows beside a model: the model gives the shape across the row, the rows its place. Rows that
// are the model plus a constant offset come back as such between their three pixels (the
// quadratic alone is tens of metres off there), and the model's agreement picks the reading
// of the table when a window is as high as its frame but narrower.
TEST(ImageGeolocation, RowsShapedByTheModel) {
    Geocod_Data_Struct rec = SyntheticRecord();
    rec.flag_image_subset = 1;
    rec.subset_range_start = 1000;
    rec.subset_azimuth_start = 0;
    rec.num_lines = 40;
    const int frameW = 8000, frameH = 40;
    const double dLat = 0.001, dLon = -0.002;
    auto table = [&](double x0, double width) {
        return Rows(
            frameH,
            [&](int k, double t) {
                double a, b;
                ModelAt(rec, k, x0 + t * (width - 1), &a, &b);
                return a + dLat;
            },
            [&](int k, double t) {
                double a, b;
                ModelAt(rec, k, x0 + t * (width - 1), &a, &b);
                return b + dLon;
            });
    };
    struct Case {
        const char* what;
        bool frameTable;  // rows of the whole frame, else of the window's own columns
    };
    for (const Case& k : {Case{"frame rows", true}, Case{"window rows", false}}) {
        SCOPED_TRACE(k.what);
        Raster r(3000, frameH);  // columns 1000 .. 3999 of the frame
        r.SetRecord(rec);
        r.Set(303, Window(frameW, frameH, 1000, 0));
        r.Set(308, Shift(1000, 0));
        r.Set(321, k.frameTable ? table(0, frameW) : table(1000, 3000));
        CImageGeolocation g;
        ASSERT_EQ(g.Load(r.path.c_str(), 0), 1);
        EXPECT_EQ(g.Source(), CImageGeolocation::kRows);
        for (const auto& p : std::vector<std::pair<double, double>>{{0, 0}, {777, 13}, {2999, 39}, {1500.5, 20.5}}) {
            double lat, lon, want[2];
            ASSERT_TRUE(g.ToGeographic(p.first, p.second, &lat, &lon));
            ModelAt(rec, p.second, p.first + 1000, &want[0], &want[1]);
            EXPECT_NEAR(lat, want[0] + dLat, 1e-8) << p.first << " " << p.second;
            EXPECT_NEAR(lon, want[1] + dLon, 1e-8) << p.first << " " << p.second;
        }
    }
}

TEST(ImageGeolocation, InMemoryRasterAgreesWithItsFile) {
    Geocod_Data_Struct rec = SyntheticRecord();
    Raster r(11, 21);
    r.SetRecord(rec);
    CMemoryMapRDP map;
    ASSERT_TRUE(map.bCreateDataOfType(11, 21, 1, 5));
    unsigned char t[kGeocodingTagSize];
    ASSERT_EQ(GetTag(r.path.c_str(), 0, kGeocodingTagId, sizeof t, t), 1);
    map.SetTag(0, kGeocodingTagId, sizeof t, t);
    CImageGeolocation a, b;
    ASSERT_EQ(a.Load(&map, 0), 1);
    ASSERT_EQ(b.Load(r.path.c_str(), 0), 1);
    EXPECT_EQ(a.Source(), CImageGeolocation::kSensorModel);
    EXPECT_EQ(a.Width(), 11);
    EXPECT_EQ(a.Height(), 21);
    double lat1, lon1, lat2, lon2;
    ASSERT_TRUE(a.ToGeographic(3, 17, &lat1, &lon1));
    ASSERT_TRUE(b.ToGeographic(3, 17, &lat2, &lon2));
    EXPECT_EQ(lat1, lat2);
    EXPECT_EQ(lon1, lon2);
}

// One locator, many threads: every answer is the one a single thread gets (the model alone, and
// rows shaped by it, whose offsets are computed on first use).
TEST(ImageGeolocation, QueriesFromManyThreads) {
    Geocod_Data_Struct rec = SyntheticRecord();
    rec.num_lines = 60;
    const int W = 500, H = 60;
    Raster model(W, H), shaped(W, H);
    model.SetRecord(rec);
    shaped.SetRecord(rec);
    auto at = [&](int k, double t, int which) {
        double a, b;
        ModelAt(rec, k, t * (W - 1), &a, &b);
        return (which ? b : a) + 0.0005;
    };
    shaped.Set(321, Rows(H, [&](int k, double t) { return at(k, t, 0); },
                         [&](int k, double t) { return at(k, t, 1); }));
    for (const Raster* r : {&model, &shaped}) {
        CImageGeolocation g;
        ASSERT_EQ(g.Load(r->path.c_str(), 0), 1);
        EXPECT_EQ(g.Source(), r == &model ? CImageGeolocation::kSensorModel : CImageGeolocation::kRows);
        constexpr int n = 120;
        auto point = [](int i) { return std::pair<double, double>(i * 4.1, i * 0.49); };
        std::vector<double> want(2 * n);
        {
            // The answers of a locator of its own, on this thread.
            CImageGeolocation one;
            ASSERT_EQ(one.Load(r->path.c_str(), 0), 1);
            for (int i = 0; i < n; ++i)
                ASSERT_TRUE(one.ToGeographic(point(i).first, point(i).second, &want[2 * i], &want[2 * i + 1]));
        }
        std::vector<int> wrong(8, 0);
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&, t] {
                for (int pass = 0; pass < 2; ++pass)
                    for (int i = (t * 37) % n, c = 0; c < n; ++c, i = (i + 1) % n) {
                        double lat, lon;
                        if (!g.ToGeographic(point(i).first, point(i).second, &lat, &lon) ||
                            lat != want[2 * i] || lon != want[2 * i + 1])
                            ++wrong[size_t(t)];
                    }
            });
        for (auto& t : threads) t.join();
        for (int t = 0; t < 8; ++t) EXPECT_EQ(wrong[size_t(t)], 0) << "thread " << t;
    }
}
