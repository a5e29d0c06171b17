// The geolocation grid an import keeps as tie points (tag 336): the grid points in the written
// raster's pixels for whole images, windows and merged bursts, checked against the annotation
// read apart with libxml2 (real products) and against the rows a synthetic product writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AnnotationXml.h"
#include "ImportUnits.h"
#include "NullMeter.h"
#include "SafeGenerator.h"
#include "Samples.h"
#include "SentinelPlugin.h"
#include "SentinelReader.h"
#include "TempDir.h"
#include "Tops.h"
#include "geolocation_accuracy.h"
#include "helpers.h"

using namespace sentinel;

namespace {

// One point of tag 336 as stored.
struct Tie {
    double active, col, row, lon, lat, height;
};

// The points of tag 336; empty without the tag. The record must be 12 + 48 n bytes, version 1.
std::vector<Tie> TiePoints(const std::string& rdp) {
    const auto head = Tag(rdp, 336, 12);
    if (head.empty()) return {};
    const int32_t n = At<int32_t>(head, 8);
    EXPECT_EQ(At<int32_t>(head, 0), 12 + 48 * n);
    EXPECT_EQ(At<int32_t>(head, 4), 1);
    EXPECT_EQ(GetSizeTag(rdp.c_str(), 0, 336), 12 + 48 * n);
    const auto all = Tag(rdp, 336, 12 + 48 * n);
    std::vector<Tie> out(size_t(std::max(n, 0)));
    std::memcpy(out.data(), all.data() + 12, out.size() * sizeof(Tie));
    return out;
}

// The grid of an annotation as the XML holds it, in document order.
struct XmlGrid {
    std::vector<double> pixel, line, lat, lon, height;
    std::vector<std::string> time;
    explicit XmlGrid(const testxml::XmlDoc& a) {
        const std::string p = "//geolocationGrid/geolocationGridPointList/geolocationGridPoint/";
        pixel = a.Nums(p + "pixel");
        line = a.Nums(p + "line");
        lat = a.Nums(p + "latitude");
        lon = a.Nums(p + "longitude");
        height = a.Nums(p + "height");
        time = a.All(p + "azimuthTime");
    }
    size_t size() const { return pixel.size(); }
};

// The grid positions of v that reach over first .. last: from the last at or before first to the
// first at or after last.
std::pair<double, double> Around(std::vector<double> v, double first, double last) {
    std::sort(v.begin(), v.end());
    double lo = v.front(), hi = v.back();
    for (double x : v)
        if (x <= first) lo = x;
    for (auto it = v.rbegin(); it != v.rend(); ++it)
        if (*it >= last) hi = *it;
    return {lo, hi};
}

// Every annotation of the sample products (SAFE folders and zipped products) that parses:
// f(entry, annotation) under a trace of its path.
template <class F>
void ForEachAnnotation(const TempDir& scratch, F f) {
    for (const auto& m :
         geoacc::Manifests(SamplePath("sentinel1"), scratch.Path().string(), nullptr)) {
        auto reader = ReadSafeManifest(m);
        ASSERT_TRUE(reader) << m;
        for (const auto& e : static_cast<SentinelPlug*>(reader.get())->Manifest().entries) {
            if (!e.annotation) continue;
            testxml::XmlDoc a(e.annotationPath);
            ASSERT_TRUE(a.Ok()) << e.annotationPath;
            SCOPED_TRACE(e.annotationPath);
            f(e, a);
        }
    }
}

}  // namespace

// Every real annotation whose rows are written as stored (ground range, stripmap, IW SLC not
// merged): the whole image, a window and a window inside one grid cell keep the grid points
// from the grid line and column at or before the raster's first pixel to those at or after its
// last, in the raster's pixels, with the annotation's coordinates and heights.
TEST(SentinelTiePoints, GridInTheWrittenRastersPixels) {
    TempDir scratch;
    int checked = 0;
    ForEachAnnotation(scratch, [&](const ManifestFileEntry& e, const testxml::XmlDoc& a) {
        const XmlGrid g(a);
        if (g.size() < 4) return;  // a cut-down annotation
        const int samples = int(a.Num("//imageAnnotation/imageInformation/numberOfSamples"));
        const int lines = int(a.Num("//imageAnnotation/imageInformation/numberOfLines"));
        std::vector<double> columns = g.pixel, rows = g.line;
        std::sort(columns.begin(), columns.end());
        columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        const GeoTiffSubset windows[] = {
            {0, 0, samples, lines},
            {samples / 3, lines / 3, samples / 4, lines / 5},
            {int(columns[1]) + 5, int(rows[1]) + 5, 10, 10},
        };
        for (const GeoTiffSubset& w : windows) {
            SCOPED_TRACE(std::to_string(w.x) + " " + std::to_string(w.y) + " " +
                         std::to_string(w.width) + " " + std::to_string(w.height));
            const std::string rdp = geoacc::BlankRaster(scratch.File("tags.rdp"));
            WriteSentinelGeoreference(rdp, w, e);
            const std::vector<Tie> t = TiePoints(rdp);
            const auto [x0, x1] = Around(g.pixel, w.x, w.x + w.width - 1);
            const auto [y0, y1] = Around(g.line, w.y, w.y + w.height - 1);
            size_t k = 0;
            for (size_t i = 0; i < g.size(); ++i) {
                if (g.pixel[i] < x0 || g.pixel[i] > x1 || g.line[i] < y0 || g.line[i] > y1)
                    continue;
                ASSERT_LT(k, t.size());
                EXPECT_EQ(t[k].active, 1);
                EXPECT_EQ(t[k].col, g.pixel[i] - w.x);
                EXPECT_EQ(t[k].row, g.line[i] - w.y);
                EXPECT_EQ(t[k].lat, g.lat[i]);
                EXPECT_EQ(t[k].lon, g.lon[i]);
                EXPECT_EQ(t[k].height, g.height[i]);
                ++k;
            }
            EXPECT_EQ(k, t.size());
            if (w.width == samples) {
                EXPECT_EQ(t.size(), g.size());
            }
            if (w.width == 10) {
                EXPECT_EQ(t.size(), 4u);  // the cell around the window
            }
        }
        ++checked;
    });
    if (!checked) GTEST_SKIP() << "no Sentinel-1 annotation under " << SamplePath("sentinel1");
}

// The real IW SLC swaths merged as the import merges them: each grid point lies on the written
// row whose time (its burst's azimuth time and its line in the burst, from the annotation) is
// the grid point's own azimuth time, within half a line; its column counts from the first
// column kept.
TEST(SentinelTiePoints, MergedBurstsPlaceTheGridByTime) {
    TempDir scratch;
    int checked = 0;
    ForEachAnnotation(scratch, [&](const ManifestFileEntry& e, const testxml::XmlDoc& a) {
        if (a.One("//adsHeader/mode") != "IW" || a.One("//adsHeader/productType") != "SLC") return;
        const int samples = int(a.Num("//imageAnnotation/imageInformation/numberOfSamples"));
        DeburstPlan plan;
        ASSERT_TRUE(PlanDeburstFrom(e, 0, samples - 1, plan));
        WrittenRows written;
        written.debursted = true;
        written.rowCount = int(plan.rows.size());
        written.sourceRows = plan.rows;
        written.firstRowOffset = StoredRowTime(e, plan.rows.front());
        const GeoTiffSubset used{plan.firstColumn, 0, plan.lastColumn - plan.firstColumn + 1,
                                 int(plan.rows.size())};
        const std::string rdp = geoacc::BlankRaster(scratch.File("merged.rdp"));
        WriteSentinelGeoreference(rdp, used, e, &written);
        const std::vector<Tie> t = TiePoints(rdp);
        const XmlGrid g(a);
        ASSERT_EQ(t.size(), g.size());  // the merged swath spans the whole grid

        // Row times from the annotation: burst azimuth time plus the line in the burst.
        const int L = int(a.Num("//swathTiming/linesPerBurst"));
        const double dt = a.Num("//imageAnnotation/imageInformation/azimuthTimeInterval");
        const auto bursts = a.All("//swathTiming/burstList/burst/azimuthTime");
        const auto rowTime = [&](double k) {
            const size_t i = std::min(size_t(std::max(0.0, std::floor(k))), plan.rows.size() - 1);
            const int r = plan.rows[i];
            return testxml::IsoSeconds(bursts[size_t(r / L)]) + (r % L) * dt + (k - double(i)) * dt;
        };
        double worst = 0;
        for (size_t i = 0; i < g.size(); ++i) {
            EXPECT_EQ(t[i].col, g.pixel[i] - plan.firstColumn);
            EXPECT_EQ(t[i].lat, g.lat[i]);
            EXPECT_EQ(t[i].height, g.height[i]);
            worst =
                std::max(worst, std::fabs(rowTime(t[i].row) - testxml::IsoSeconds(g.time[i])) / dt);
        }
        EXPECT_LT(worst, 0.5);
        std::printf("%s: %zu grid points on %d merged rows, worst %.3f lines from their times\n",
                    e.annotationPath.c_str(), t.size(), written.rowCount, worst);
        ++checked;
    });
    if (!checked) GTEST_SKIP() << "no IW SLC annotation under " << SamplePath("sentinel1");
}

// A synthetic product through the import: a window of a ground-range image and a merged IW SLC
// swath (3 bursts of 16 lines 12 apart, 2 invalid lines at each end, valid columns 3 .. 60).
// The four grid points at its corners lie around the raster.
TEST(SentinelTiePoints, ImportedWindowAndMergedSwath) {
    TempDir dir;
    NullMeter meter;
    {
        safegen::Recipe recipe;
        recipe.productType = "GRD";
        recipe.complex = false;
        recipe.projection = "Ground Range";
        const std::string m = safegen::WriteSafe(dir.File("grd.SAFE"), recipe);
        auto reader = ReadSafeManifest(m);
        ASSERT_TRUE(reader);
        OutputUnitSentinel unit(static_cast<SentinelPlug*>(reader.get())->Manifest().entries[0],
                                dir.File("w.rdp"));
        ASSERT_TRUE(unit.Convert({10, 5, 30, 20}, &meter));
        const std::vector<Tie> t = TiePoints(dir.File("w.rdp"));
        ASSERT_EQ(t.size(), 4u);
        const double at[4][2] = {{-10, -5}, {53, -5}, {-10, 42}, {53, 42}};
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(t[k].col, at[k][0]) << k;
            EXPECT_EQ(t[k].row, at[k][1]) << k;
        }
        EXPECT_EQ(t[0].lat, 50.2);
        EXPECT_EQ(t[1].lon, 10.3);
    }
    {
        safegen::Recipe recipe;
        const std::string m = safegen::WriteSafe(dir.File("slc.SAFE"), recipe);
        auto reader = ReadSafeManifest(m);
        ASSERT_TRUE(reader);
        OutputUnitSentinel unit(static_cast<SentinelPlug*>(reader.get())->Manifest().entries[0],
                                dir.File("iw.rdp"));
        unit.SetDeburst(1);
        ASSERT_TRUE(unit.Convert({0, 0, 0, 0}, &meter));
        ASSERT_EQ(ReadRaster(dir.File("iw.rdp")).height, 36);
        const std::vector<Tie> t = TiePoints(dir.File("iw.rdp"));
        ASSERT_EQ(t.size(), 4u);
        // Line 0 is two rows before the first written one (line 2 of burst 0); line 47 (line 15
        // of burst 2, at 24 + 15 lines' time) two rows after the last (line 13 of burst 2).
        const double at[4][2] = {{-3, -2}, {60, -2}, {-3, 37}, {60, 37}};
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(t[k].col, at[k][0]) << k;
            EXPECT_NEAR(t[k].row, at[k][1], 1e-6) << k;
        }
    }
}
