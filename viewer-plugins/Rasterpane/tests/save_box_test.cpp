// SaveBox: a box of an internal raster file as a new file, its pixels and its adjusted
// georeferencing tags read back; failures leave no file.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "RecordingMeter.h"
#include "TempDir.h"
#include "ViewRasterRDP.h"
#include "fixtures.h"

using namespace rasterpane;

namespace {

// Builds a small raster with known pixels and tags, copies a box of it through a view, and
// compares what the new file holds with values worked out by hand. WriteSource makes the input,
// View opens it, and TiePoints decodes one tag of the result. A pixel holds x + 1000 y, and the
// width is below 1000, so a wrong column or row shows directly in the value. The tests share no
// state: each writes its own source into its own temporary folder, and the source must exist
// before the view opens it.
constexpr int kW = 200, kH = 100;

// The source: kW x kH floats with frame corners, frame size, a transform, a geocoding record,
// a row table whose values are quadratic along each row and tie points.
std::string WriteSource(const TempDir& dir) {
    const std::string path = dir.File("src.rdp");
    if (!rptest::WriteFloatImage(path, kW, kH)) return "";
    FrameCornersTag frame;
    const double corners[4][2] = {{50, 10}, {50, 12}, {49, 10}, {49, 12}};
    std::memcpy(frame.corner, corners, sizeof corners);
    FrameSizeTag size;
    size.width = kW;
    size.height = kH;
    // Nonzero on purpose: the box's file must come out with offset 0, which a plain copy of this
    // tag would not give.
    size.offset_x = 3;
    TransformTagRecord transform;
    // Not the identity, so the test can tell a reset transform from a copied one.
    transform.m = {2, 0, 0, 2, 5, 5};
    std::vector<unsigned char> geocoding(kGeocodingTagSize, 0);
    const int32_t head[2] = {kGeocodingTagSize, 1};
    std::memcpy(geocoding.data(), head, 8);
    // First and last column, then first and last row, of a larger image: 200 columns span 100 to
    // 299 and 100 rows span 1000 to 1099, so one pixel is one unit.
    const double starts[4] = {100, 299, 1000, 1099};
    std::memcpy(geocoding.data() + kGeoSubsetRangeStart, starts, sizeof starts);
    // A 12-byte header, then 48 bytes a row: three latitudes followed by three longitudes, all
    // doubles. The reads further down rely on the same layout.
    std::vector<unsigned char> rows(size_t(12 + 48 * kH));
    const RowTableHeader rh{12 + 48 * kH, 1, kH};
    std::memcpy(rows.data(), &rh, 12);
    const double w1 = kW - 1;
    for (int r = 0; r < kH; ++r) {
        // Latitude 50 - r / 100 + x^2 / 1e5 and longitude 10 + x / 100 at x = 0, (W-1)/2, W-1.
        const double xs[3] = {0, w1 / 2, w1};
        for (int i = 0; i < 3; ++i) {
            const double lat = 50 - r / 100.0 + xs[i] * xs[i] / 1e5, lon = 10 + xs[i] / 100;
            std::memcpy(rows.data() + 12 + 48 * r + 8 * i, &lat, 8);
            std::memcpy(rows.data() + 12 + 48 * r + 24 + 8 * i, &lon, 8);
        }
    }
    // Tie points: three with their column, row and height.
    std::vector<double> ties = {1, 10, 10, 10.1, 49.9, 100, 1, 109, 59, 12.0, 49.4, 200, 1, 0, 0, 10, 50, 300};
    std::vector<unsigned char> tieTag(12 + ties.size() * 8);
    const int32_t th[3] = {int32_t(tieTag.size()), 1, 3};
    std::memcpy(tieTag.data(), th, 12);
    std::memcpy(tieTag.data() + 12, ties.data(), ties.size() * 8);
    // The chain stops at the first tag that fails to write, and the empty path returned then fails
    // the caller's assertion.
    bool ok = SetTag(path.c_str(), 0, kTagTiePoints, int(tieTag.size()), tieTag.data()) == 1 &&
              rptest::Put(path, kTagFrameCorners, frame) && rptest::Put(path, kTagFrameSize, size) &&
              rptest::Put(path, kTagTransform, transform) &&
              SetTag(path.c_str(), 0, kTagGeocoding, kGeocodingTagSize, geocoding.data()) == 1 &&
              SetTag(path.c_str(), 0, kTagRowCoordinates, static_cast<int>(rows.size()), rows.data()) == 1;
    return ok ? path : "";
}

// Column, row and height of each tie point of tag 336.
std::vector<std::array<double, 3>> TiePoints(const std::string& path) {
    // The header is read alone first because it gives the tag's length (head[0]) and the number of
    // points (head[2]), which size the buffers for the full read. A failed read returns an empty
    // list, which matches no expected list.
    int32_t head[3] = {0, 0, 0};
    if (!GetTag(path.c_str(), 0, kTagTiePoints, sizeof head, head)) return {};
    std::vector<double> v(size_t(head[2]) * 6);
    std::vector<unsigned char> all(static_cast<size_t>(head[0]));
    if (!GetTag(path.c_str(), 0, kTagTiePoints, head[0], all.data())) return {};
    std::memcpy(v.data(), all.data() + 12, v.size() * 8);
    std::vector<std::array<double, 3>> out;
    for (size_t i = 0; i < size_t(head[2]); ++i) out.push_back({v[6 * i + 1], v[6 * i + 2], v[6 * i + 5]});
    return out;
}

std::unique_ptr<CViewRasterRDP> View(const std::string& path) {
    auto view = std::make_unique<CViewRasterRDP>();
    CreateViewStruct r{};
    r.uOptions = 0x8;
    // The request has no subset or step, so view pixels are file pixels. Null stands for a file
    // that did not open.
    if (!view->Create(path.c_str(), &r, nullptr, 1)) return nullptr;
    return view;
}

}  // namespace

TEST(RdpSaveBox, BoxWithAdjustedTags) {
    TempDir dir;
    const std::string source = WriteSource(dir);
    ASSERT_FALSE(source.empty());
    auto view = View(source);
    ASSERT_TRUE(view);
    const std::string out = dir.File("box.rdp");
    // Both ends are inclusive: 109 - 10 + 1 = 100 columns and 59 - 10 + 1 = 50 rows.
    RECT box{10, 10, 109, 59};
    ASSERT_EQ(view->WriteBox(out.c_str(), box, 0, nullptr), 1);

    const auto image = rptest::Get<RDPImageTag>(out, kRDPTagImage);
    EXPECT_EQ(image.width, 100);
    EXPECT_EQ(image.height, 50);
    EXPECT_EQ(image.type_data, 7);
    // Output (42, 17) is source (52, 27), so 27052. These whole numbers are exact in a float,
    // hence the plain equality.
    for (auto [x, y] : {std::pair{0, 0}, {99, 49}, {42, 17}})
        EXPECT_EQ(rptest::PixelAt(out, x, y), static_cast<float>(10 + x + 1000 * (10 + y))) << x << "," << y;
    const auto stats = rptest::Get<StatsTag>(out, kRDPTagStats);
    EXPECT_EQ(stats.stats_ready, 1);
    // The maximum of the box's last pixel, not the source's 99199, so statistics carried over from
    // the source would fail here.
    EXPECT_DOUBLE_EQ(stats.max, 109 + 59000);

    const auto size = rptest::Get<FrameSizeTag>(out, kTagFrameSize);
    EXPECT_EQ(size.width, 100);
    EXPECT_EQ(size.height, 50);
    EXPECT_EQ(size.offset_x, 0);
    const auto transform = rptest::Get<TransformTagRecord>(out, kTagTransform);
    EXPECT_EQ(transform.m.a11, 1);
    EXPECT_EQ(transform.m.b1, 0);
    EXPECT_EQ(transform.m.a22, 1);

    std::vector<unsigned char> g(kGeocodingTagSize);
    ASSERT_TRUE(GetTag(out.c_str(), 0, kTagGeocoding, kGeocodingTagSize, g.data()));
    int32_t flag;
    double sub[4];
    std::memcpy(&flag, g.data() + kGeoFlagImageSubset, 4);
    std::memcpy(sub, g.data() + kGeoSubsetRangeStart, sizeof sub);
    EXPECT_EQ(flag, 1);
    // Source ranges moved by the box: 100 + 10 and 100 + 109 for columns, 1000 + 10 and 1000 + 59
    // for rows.
    EXPECT_DOUBLE_EQ(sub[0], 110);
    EXPECT_DOUBLE_EQ(sub[1], 209);
    EXPECT_DOUBLE_EQ(sub[2], 1010);
    EXPECT_DOUBLE_EQ(sub[3], 1059);

    // Frame corners at the box corners: the source's bilinear mapping, computed here by hand.
    const auto frame = rptest::Get<FrameCornersTag>(out, kTagFrameCorners);
    // The source corners belong to the centres of the first and last pixels, so the divisors are
    // 99 and 199, not the image size. Row 59 gives 50 - 59 / 99.
    auto lat = [](double, double y) { return 50 - y / (kH - 1.0); };
    auto lon = [](double x, double) { return 10 + 2 * x / (kW - 1.0); };
    const double bx[4] = {10, 109, 10, 109}, by[4] = {10, 10, 59, 59};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(frame.corner[i][0], lat(bx[i], by[i]), 1e-9) << i;
        EXPECT_NEAR(frame.corner[i][1], lon(bx[i], by[i]), 1e-9) << i;
    }

    // Row table: 50 rows, each the source row's quadratic at the box's first, middle and last
    // column.
    RowTableHeader head;
    ASSERT_TRUE(GetTag(out.c_str(), 0, kTagRowCoordinates, sizeof head, &head));
    EXPECT_EQ(head.rows, 50);
    // The tag may be longer than its rows need; only the 50 rows are read and compared.
    EXPECT_GE(head.length, 12 + 48 * 50);
    std::vector<unsigned char> rows(size_t(12 + 48 * 50));
    ASSERT_TRUE(GetTag(out.c_str(), 0, kTagRowCoordinates, static_cast<int>(rows.size()), rows.data()));
    for (int k : {0, 49}) {
        double v[6];
        std::memcpy(v, rows.data() + 12 + 48 * k, sizeof v);
        // The middle sample is the mean of columns 10 and 109. At row 10 its latitude is 50 - 0.1
        // + 0.0354; averaging the two ends would add 0.0599 instead, so linear interpolation fails
        // this check.
        const double xs[3] = {10, 59.5, 109};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(v[i], 50 - (10 + k) / 100.0 + xs[i] * xs[i] / 1e5, 1e-9) << k << " " << i;
            EXPECT_NEAR(v[3 + i], 10 + xs[i] / 100, 1e-9) << k << " " << i;
        }
    }
    // Tie points in the box's pixels.
    EXPECT_EQ(TiePoints(out), (std::vector<std::array<double, 3>>{{0, 0, 100}, {99, 49, 200}, {-10, -10, 300}}));
    // The new file opens as a view of its own.
    auto reopened = View(out);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->RowCount(), 50);
    EXPECT_EQ(reopened->GeoTagExist(0), 1);
}

TEST(RdpSaveBox, SamplingStepKeepsEveryStepthPixelAndItsGrid) {
    TempDir dir;
    const std::string source = WriteSource(dir);
    ASSERT_FALSE(source.empty());
    auto view = View(source);
    ASSERT_TRUE(view);
    // 100 x 50 at step 3: columns 10, 13, ..., 109 and rows 10, 13, ..., 58.
    const std::string out = dir.File("step.rdp");
    RECT box{10, 10, 109, 59};
    // The result is judged from the written file: the image tag's size is asserted before anything
    // else is compared.
    view->SaveBox(out.c_str(), box, 3, 0, 0, nullptr);
    const auto image = rptest::Get<RDPImageTag>(out, kRDPTagImage);
    // 99 / 3 + 1 = 34 columns, and 49 / 3 rounded down + 1 = 17 rows.
    ASSERT_EQ(image.width, 34);
    ASSERT_EQ(image.height, 17);
    for (auto [x, y] : {std::pair{0, 0}, {33, 16}, {7, 11}})
        EXPECT_EQ(rptest::PixelAt(out, x, y), static_cast<float>(10 + 3 * x + 1000 * (10 + 3 * y))) << x << "," << y;
    const auto size = rptest::Get<FrameSizeTag>(out, kTagFrameSize);
    EXPECT_EQ(size.width, 34);
    EXPECT_EQ(size.height, 17);

    std::vector<unsigned char> g(kGeocodingTagSize);
    ASSERT_TRUE(GetTag(out.c_str(), 0, kTagGeocoding, kGeocodingTagSize, g.data()));
    double sub[4];
    std::memcpy(sub, g.data() + kGeoSubsetRangeStart, sizeof sub);
    EXPECT_DOUBLE_EQ(sub[0], 110);
    EXPECT_DOUBLE_EQ(sub[1], 209);
    EXPECT_DOUBLE_EQ(sub[2], 1010);
    // The range ends at the last kept row, 58, not at the box's edge, 59. Column 109 falls on the
    // grid, so the column range is the same as without a step.
    EXPECT_DOUBLE_EQ(sub[3], 1058);

    // Corners at the first and last kept pixels.
    const auto frame = rptest::Get<FrameCornersTag>(out, kTagFrameCorners);
    const double bx[4] = {10, 109, 10, 109}, by[4] = {10, 10, 58, 58};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(frame.corner[i][0], 50 - by[i] / (kH - 1.0), 1e-9) << i;
        EXPECT_NEAR(frame.corner[i][1], 10 + 2 * bx[i] / (kW - 1.0), 1e-9) << i;
    }
    // Row k of the table is source row 10 + 3 k.
    RowTableHeader head;
    ASSERT_TRUE(GetTag(out.c_str(), 0, kTagRowCoordinates, sizeof head, &head));
    EXPECT_EQ(head.rows, 17);
    std::vector<unsigned char> rows(size_t(12 + 48 * 17));
    ASSERT_TRUE(GetTag(out.c_str(), 0, kTagRowCoordinates, static_cast<int>(rows.size()), rows.data()));
    for (int k : {0, 16}) {
        double v[6];
        std::memcpy(v, rows.data() + 12 + 48 * k, sizeof v);
        const double xs[3] = {10, 59.5, 109};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(v[i], 50 - (10 + 3 * k) / 100.0 + xs[i] * xs[i] / 1e5, 1e-9) << k << " " << i;
            EXPECT_NEAR(v[3 + i], 10 + xs[i] / 100, 1e-9) << k << " " << i;
        }
    }
    // Tie points in the sampled grid's pixels.
    EXPECT_EQ(TiePoints(out), (std::vector<std::array<double, 3>>{{0, 0, 100}, {33, 49 / 3.0, 200},
                                                                   {-10 / 3.0, -10 / 3.0, 300}}));
    // A step as wide as the box keeps its first pixel; a cancelled sampled copy leaves no file.
    const std::string corner = dir.File("corner.rdp");
    // 99 / 100 rounds down to 0, plus 1 leaves a single column, holding source pixel (10, 10).
    ASSERT_EQ(view->WriteBox(corner.c_str(), box, 0, nullptr, 100), 1);
    EXPECT_EQ(rptest::Get<RDPImageTag>(corner, kRDPTagImage).width, 1);
    EXPECT_EQ(rptest::PixelAt(corner, 0, 0), 10010.0f);
    RecordingMeter meter;
    meter.cancelAfter = 3;
    const std::string cancelled = dir.File("cancelled.rdp");
    // Cancellation has its own result, -2, and the step of 2 puts the sampled copy under test.
    EXPECT_EQ(view->WriteBox(cancelled.c_str(), box, 0, &meter, 2), -2);
    EXPECT_FALSE(std::filesystem::exists(cancelled));
}

TEST(RdpSaveBox, NothingAskedOrRefused) {
    TempDir dir;
    const std::string source = WriteSource(dir);
    ASSERT_FALSE(source.empty());
    auto view = View(source);
    ASSERT_TRUE(view);
    const std::string out = dir.File("x.rdp");
    RECT box{0, 0, 9, 9};
    // A nonzero fourth argument and a null path both return 0, with nothing written.
    EXPECT_EQ(view->WriteBox(out.c_str(), box, 1, nullptr), 0);
    EXPECT_EQ(view->WriteBox(nullptr, box, 0, nullptr), 0);
    // The left upper corner is inside the image, but column 200 is one past the last, 199. Such a
    // box is refused, not clipped.
    RECT outside{150, 50, 200, 60};  // right beyond the last column
    EXPECT_EQ(view->WriteBox(out.c_str(), outside, 0, nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(out));
    // A file that cannot be created gives -1, distinct from the 0 of a refused request.
    EXPECT_EQ(view->WriteBox(dir.File("no/such/folder/x.rdp").c_str(), box, 0, nullptr), -1);
}

TEST(RdpSaveBox, OnePixelBoxAndCancellation) {
    TempDir dir;
    const std::string source = WriteSource(dir);
    ASSERT_FALSE(source.empty());
    auto view = View(source);
    ASSERT_TRUE(view);
    const std::string one = dir.File("one.rdp");
    // Equal edges still mean one pixel, since both ends are inclusive.
    RECT pixel{5, 7, 5, 7};
    ASSERT_EQ(view->WriteBox(one.c_str(), pixel, 0, nullptr), 1);
    EXPECT_EQ(rptest::PixelAt(one, 0, 0), 7005.0f);
    RowTableHeader head;
    ASSERT_TRUE(GetTag(one.c_str(), 0, kTagRowCoordinates, sizeof head, &head));
    EXPECT_EQ(head.rows, 1);
    std::vector<unsigned char> row(60);
    ASSERT_TRUE(GetTag(one.c_str(), 0, kTagRowCoordinates, 60, row.data()));
    double v[6];
    std::memcpy(v, row.data() + 12, sizeof v);
    // The first, middle and last columns coincide here, so width - 1 is 0 and a division by it
    // would leave NaN or infinity in the row.
    for (double x : v) EXPECT_TRUE(std::isfinite(x));
    // Column 5 squared is 25, so the latitude is 50 - 0.07 + 0.00025.
    EXPECT_NEAR(v[0], 50 - 7 / 100.0 + 25 / 1e5, 1e-9);

    RecordingMeter meter;
    // Set before the copy is called, unlike the sampled copy above, which uses cancelAfter.
    meter.cancelled = true;
    const std::string cancelled = dir.File("cancelled.rdp");
    RECT box{0, 0, 99, 49};
    EXPECT_EQ(view->WriteBox(cancelled.c_str(), box, 0, &meter), -2);
    EXPECT_FALSE(std::filesystem::exists(cancelled));
}
